// The player's restaurant of the sample world, "Corner Bistro" in BAYTOWN: opened at its lowest
// storey, a press in the storey selects the room under it (or none), and a cell rectangle of
// the tools colours that cell's pixels and no others.
#include "../ui/ScriptedInput.h"
#include "city/City.h"
#include "city/SampleWorld.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/ItemRes.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {
class SampleSelection : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    Firm* bistro = nullptr;
    Floor* storey = nullptr;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        base_view_init();
        city_view.init();
        ASSERT_GT(city_array.create_city_by_res(city_res.find("BAYTOWN")), 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find("CORNERB"))
                bistro = f;
        ASSERT_NE(bistro, nullptr);
        city_view.select_occupier(bistro->recno, 1);
        storey = city_view.get_open_floor();
        ASSERT_NE(storey, nullptr) << bistro->top_storey << " " << bistro->storey_count << " "
                                   << bistro->get_floor_count();
        city_view.focus_on_occupier(bistro->recno, true, false);
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        camera.tilt = 1.3f;
        city_view.view3d->set_camera(&camera);
        scripted::reset();
    }
    void TearDown() override {
        scripted::reset();
        city_view.select_occupier(0, 0);
        city_view.free_floor_sectors();
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        base_view_deinit();
        FrontFixture::TearDown();
    }
    // The screen point over the middle of a cell of the shown storey.
    void cell_point(int32_t cx, int32_t cy, int32_t& sx, int32_t& sy) const {
        D3DVECTOR p{(cx + 0.5f) * 16, (cy + 0.5f) * 16, 0}, w;
        point_transform(w, p, storey->matrix);
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(w, &sx, &sy, &depth));
    }
    void press_cell(int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        cell_point(cx, cy, sx, sy);
        scripted::reset();
        scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
        city_view.process_interior_mode();
    }
};
} // namespace

// The game's end forgets what was selected in it, so that nothing saved later names it.
TEST_F(SampleSelection, UnloadingTheMapForgetsTheSelection) {
    const int32_t mx = storey->width / 2, my = storey->height / 2;
    ASSERT_GT(storey->add_room(2, mx - 4, my - 3, mx + 3, my + 3), 0);
    press_cell(mx, my);
    ASSERT_NE(city_view.selected_room, 0);
    ASSERT_NE(city_view.open_floor, 0);
    city_view.free_floor_sectors();
    city_view.deactivate(1, 1);
    EXPECT_EQ(city_view.selected_occupier, 0);
    EXPECT_EQ(city_view.open_floor, 0);
    EXPECT_EQ(city_view.selected_room, 0);
    EXPECT_EQ(city_view.get_selected_firm(), nullptr);
}

TEST_F(SampleSelection, APressSelectsTheRoomUnderIt) {
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    // Two rooms about the storey's middle, the later one inside the earlier: the last room
    // holding a cell wins.
    const int32_t mx = storey->width / 2, my = storey->height / 2;
    ASSERT_GE(storey->width, 12);
    ASSERT_GE(storey->height, 8);
    ASSERT_GT(storey->add_room(2, mx - 4, my - 3, mx + 3, my + 3), 0);
    const int32_t inner = storey->add_room(3, mx - 2, my - 2, mx + 1, my + 1);
    ASSERT_GT(inner, 0);
    press_cell(mx, my);
    EXPECT_EQ(city_view.selected_room, storey->get_room(inner)->recno);
    press_cell(mx + 2, my + 2);
    EXPECT_EQ(city_view.selected_room, storey->get_room(inner - 1)->recno) << "the outer room";

    // A cell outside every room clears the selection.
    press_cell(std::min<int32_t>(mx + 5, storey->width - 1), my);
    EXPECT_EQ(city_view.selected_room, 0);
}

// Every press on the storey marks the selected spot, the second press of a double click too;
// only a single press selects a room.
TEST_F(SampleSelection, ADoubleClickMarksTheSpotAndSelectsNoRoom) {
    const int32_t mx = storey->width / 2, my = storey->height / 2;
    const int32_t room = storey->add_room(2, mx - 4, my - 3, mx + 3, my + 3);
    ASSERT_GT(room, 0);
    press_cell(mx - 4, my - 3);
    EXPECT_EQ(city_view.selected_x, mx - 4);
    EXPECT_EQ(city_view.selected_y, my - 3);
    city_view.select_room(0);
    int32_t sx = 0, sy = 0;
    cell_point(mx + 1, my + 2, sx, sy);
    scripted::reset();
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    ASSERT_EQ(input_device.left_button.clicks, 2);
    city_view.process_interior_mode();
    EXPECT_EQ(city_view.selected_x, mx + 1) << "the double click's spot";
    EXPECT_EQ(city_view.selected_y, my + 2);
    EXPECT_EQ(city_view.selected_room, 0) << "a double click selects no room";
}

TEST_F(SampleSelection, ACellRectColoursOnlyItsCell) {
    const int32_t cx = storey->width / 2, cy = storey->height / 2;
    int32_t sx = 0, sy = 0, fx = 0, fy = 0;
    cell_point(cx, cy, sx, sy);
    cell_point(cx + 3, cy, fx, fy);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    city_view.render_ordered();
    const uint32_t before = rgb(sx, sy), far_before = rgb(fx, fy);

    const uint8_t magenta[4] = {255, 0, 255, 255};
    city_view.draw_cell_rect(int16_t(cx), int16_t(cy), int16_t(cx), int16_t(cy), magenta, storey, 2);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    city_view.render_ordered();
    EXPECT_NE(rgb(sx, sy), before) << "the cell is coloured";
    const uint32_t c = rgb(sx, sy);
    EXPECT_GT((c >> 16) & 0xFF, 0x80u) << std::hex << c;
    EXPECT_LT((c >> 8) & 0xFF, 0x80u) << std::hex << c;
    EXPECT_EQ(rgb(fx, fy), far_before) << "three cells away nothing changed";
}

TEST_F(SampleSelection, ABoughtTableIsDrawnInTheStoreyAndItsPreviewSeenThrough) {
    item_res.init();
    const int32_t table = item_res.find_item("TABLE");
    ASSERT_GT(table, 0);
    const ItemInfo& info = *item_res.get_item(table);
    const int32_t cx = storey->width / 2, cy = storey->height / 2;
    // The middle of the table's top, where its surface height puts it.
    int32_t sx = 0, sy = 0;
    D3DVECTOR top{float(cx * 16 + info.get_width(0) * 8), float(cy * 16 + info.get_height(0) * 8),
                  float(info.surface_height)};
    point_transform(top, D3DVECTOR(top), storey->matrix);
    float depth = 0;
    ASSERT_TRUE(city_view.view3d->project(top, &sx, &sy, &depth));
    const auto frame = [&] {
        for (int32_t pass = 0; pass < 2; ++pass) { // the first frame makes the item's actor
            sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
            city_view.render_ordered();
        }
        return rgb(sx, sy);
    };
    // In a dining room of its own, whose lights light it.
    ASSERT_GT(storey->add_room(2, cx - 4, cy - 3, cx + 3, cy + 3), 0);
    const uint32_t bare = frame();

    // The placement preview over the cell: drawn, and see-through.
    Actor* ghost = city_view.create_item_preview(&info, table);
    ASSERT_NE(ghost, nullptr);
    city_view.place_preview(ghost, storey, float(cx * 16 + info.get_width(0) * 8),
                            float(cy * 16 + info.get_height(0) * 8), 0, 0);
    const uint32_t previewed = frame();
    city_view.delete_item_preview(ghost);

    ASSERT_GT(storey->add_item(table, 0, cx, cy, 0, 1), 0);
    const uint32_t bought = frame();
    EXPECT_NE(bought, bare) << "the table covers its cell";
    EXPECT_NE(previewed, bare) << "the preview is drawn";
    EXPECT_NE(previewed, bought) << "the floor shows through the preview";
    item_res.deinit();
}
