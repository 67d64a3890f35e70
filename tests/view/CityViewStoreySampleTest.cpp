// The player's restaurant of the sample world, "Corner Bistro" in BAYTOWN, selected in the city
// view: the frame builds its shown storey's planes, and the storey is seen from above.
#include "city/City.h"
#include "city/SampleWorld.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Floor.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"
#include "view/CityViewRooms.h"
#include "interior/Room.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
class SampleStorey : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;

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
    }
    void TearDown() override {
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
    static Firm* corner_bistro() {
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find("CORNERB")) return f;
        return nullptr;
    }
};
} // namespace

TEST_F(SampleStorey, CornerBistroShowsItsStoreyOpenedFromAbove) {
    Firm* bistro = corner_bistro();
    ASSERT_NE(bistro, nullptr);
    Floor* storey = bistro->get_floor(1);
    ASSERT_NE(storey, nullptr);
    ASSERT_GT(storey->width, 0);

    city_view.select_occupier(bistro->recno, 1);
    ASSERT_EQ(city_view.get_open_floor(), storey);
    city_view.focus_on_occupier(bistro->recno, true, false);
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    camera.tilt = 1.3f;
    city_view.view3d->set_camera(&camera);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    city_view.render_ordered();

    ASSERT_NE(storey->sector, nullptr);
    Plane* plane = storey->sector->geometry;
    ASSERT_NE(plane, nullptr) << "the frame built the storey";
    EXPECT_GT(plane->face_count, 2 * storey->width) << "floor cells, wall strips and tops";
    EXPECT_EQ(plane->materials[plane->material_count - 1].stage_mode, 0x20011) << "the wall tops";

    // The storey's middle, seen from above, is its floor's picture, not the sky.
    int32_t sx = 0, sy = 0;
    float depth = 0;
    D3DVECTOR centre = {storey->width * 8.0f, storey->height * 8.0f, 0};
    D3DVECTOR world_centre;
    point_transform(world_centre, centre, storey->matrix);
    ASSERT_TRUE(city_view.view3d->project(world_centre, &sx, &sy, &depth));
    EXPECT_NE(pixel(sx, sy), 0xFF0000FFu);
}

namespace {
// The frame's picture at the centre of the storey's cell, after the room edit tool's frame at
// `ms` when `tool`.
uint32_t room_tool_shot(Floor& storey, int32_t x, int32_t y, bool tool, uint32_t ms,
                        uint32_t (*pixel_at)(int32_t, int32_t)) {
    if (tool)
        room_tools::edit_room_frame(
            city_view, storey, [](int32_t, int32_t, int16_t&, int16_t&) { return false; }, ms);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    city_view.render_ordered();
    D3DVECTOR p{x * 16.0f + 8, y * 16.0f + 8, 0}, w;
    point_transform(w, p, storey.matrix);
    int32_t sx = 0, sy = 0;
    float depth = 0;
    EXPECT_TRUE(city_view.view3d->project(w, &sx, &sy, &depth));
    return pixel_at(sx, sy);
}
int32_t channel(uint32_t c, int32_t shift) {
    return int32_t(c >> shift & 0xFF);
}
} // namespace

// The room edit tool over a room of the bistro: the selected room's outline blinks light grey,
// and turns red while the grabbed room may not move.
TEST_F(SampleStorey, TheSelectedRoomBlinksLightAndTurnsRedWhenItMayNotMove) {
    Firm* bistro = corner_bistro();
    ASSERT_NE(bistro, nullptr);
    Floor* storey = bistro->get_floor(1);
    ASSERT_NE(storey, nullptr);
    // A room wherever the storey allows one.
    for (int32_t y = 1; y + 9 < storey->height && !storey->room_count(); ++y)
        for (int32_t x = 1; x + 9 < storey->width && !storey->room_count(); ++x)
            if (storey->check_room_rect(x, y, x + 9, y + 9, 2, 0, 0)) storey->add_room(2, x, y, x + 9, y + 9);
    ASSERT_EQ(storey->room_count(), 1);
    city_view.select_occupier(bistro->recno, 1);
    city_view.focus_on_occupier(bistro->recno, true, false);
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    camera.tilt = 1.3f;
    city_view.view3d->set_camera(&camera);

    const Room* room = storey->get_room(1);
    // The tool's frame is run as mode 9 runs it; the view stays in mode 1 (no instruction line).
    city_view.select_room(room->recno);
    city_view.room_selected = 1;
    city_view.edit_x1 = room->x1, city_view.edit_y1 = room->y1;
    city_view.edit_x2 = room->x2, city_view.edit_y2 = room->y2;
    city_view.wall_display = 0;
    city_view.refresh(1);
    // A free cell inside the room, away from its corner handles.
    int32_t cx = -1, cy = -1;
    for (int32_t y = room->y1 + 2; y < room->y2 - 1 && cx < 0; ++y)
        for (int32_t x = room->x1 + 2; x < room->x2 - 1 && cx < 0; ++x)
            if (!storey->get_item_overlapping(x, y, nullptr)) cx = x, cy = y;
    ASSERT_GE(cx, 0);
    // Looking down at that cell.
    D3DVECTOR aim{cx * 16.0f + 8, cy * 16.0f + 8, 0};
    point_transform(aim, storey->matrix);
    city_view.view3d->get_camera(&camera);
    camera.target = aim;
    city_view.view3d->set_camera(&camera);
    const auto shot = [&](bool tool, uint32_t ms) { return room_tool_shot(*storey, cx, cy, tool, ms, &pixel); };

    shot(false, 0); // the first frame builds the storey
    const uint32_t plain = shot(false, 0);
    const uint32_t lit = shot(true, 392); // blink 199: light grey
    for (const int32_t shift : {16, 8, 0})
        EXPECT_GT(channel(lit, shift), 180) << shift;
    EXPECT_NE(lit, plain);
    // Someone stands in the room: grabbed, it may not move.
    const uint8_t kept = storey->cell(cx, cy).type;
    storey->cell(cx, cy).type = BLOCKED_UNIT;
    city_view.room_grabbed = 1;
    const uint32_t stuck = shot(true, 392);
    storey->cell(cx, cy).type = kept;
    EXPECT_EQ(city_view.room_move_state, -1);
    EXPECT_GT(channel(stuck, 16), 180);
    EXPECT_LT(channel(stuck, 8), 90);
    EXPECT_LT(channel(stuck, 0), 90);
    city_view.clear_room_edit();
}
