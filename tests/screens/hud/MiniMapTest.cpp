// The minimap over the offscreen device with the sample MINIMAP set: its layout for small and
// large cities, the overlay's colours over a small occupier fixture, the press on the map that
// sends the camera, the mode buttons, the close on a selected restaurant, the textures' delay,
// and the panel in pixels.
#include "../../firm/FirmTestSupport.h"
#include "../../shell/PushInput.h"
#include "../ScreenFixture.h"
#include "city/Building.h"
#include "city/City.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/EmptySpace.h"
#include "interior/RoadOccupier.h"
#include "platform/gfx/GfxTypes.h"
#include "render/Sys3D.h"
#include "render/Texture2D.h"
#include "scene/View3D.h"
#include "screens/hud/MiniMap.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <utility>
#include <vector>

namespace {
class MiniMapPanel : public ScreenFixture {
protected:
    City city;
    View3D view3d;
    City* saved_city = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        mini_map_res.load("MINIMAP");
        city.init(4, 3, 1);
        saved_city = city_view.shown_city;
        city_view.shown_city = &city;
        city_view.selected_firm = nullptr;
        city_view.camera_manager.progress = 1.0f;
        sys.frame_time_ms = 1000;
        mini_map.init();
    }
    void TearDown() override {
        mini_map.deinit();
        city_view.shown_city = saved_city;
        city_view.view = nullptr;
        city_view.selected_firm = nullptr;
        forget_test_firms();
        mini_map_res.free();
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }
    std::vector<uint32_t> read_overlay() {
        std::vector<uint32_t> texels;
        auto* t = static_cast<Texture2D*>(mini_map.overlay());
        GfxLockedRect r = {};
        if (!t || !t->lock_level0(&r, GFX_LOCK_READONLY)) return texels;
        for (int32_t y = 0; y < city.height; ++y)
            for (int32_t x = 0; x < city.width; ++x)
                texels.push_back(static_cast<const uint32_t*>(r.bits)[y * (r.pitch / 4) + x]);
        t->unlock_level0();
        return texels;
    }
};

TEST_F(MiniMapPanel, LaysOutByCityAndScreenSize) {
    struct Case {
        int32_t screen_w, city_w, city_h;
        int32_t left, spacing, extra_w, extra_h;
    };
    const int32_t saved_w = cur_display_mode.width;
    for (const Case& c :
         {Case{1024, 100, 100, 1024 - 65 - 104, 34, 0, 0}, Case{1024, 150, 120, 1024 - 219, 55, 50, 20},
          Case{1920, 100, 100, 1920 - 65 - 104, 34, 0, 0}, Case{1920, 150, 120, 1920 - 219, 55, 50, 20}}) {
        SCOPED_TRACE(testing::Message() << c.screen_w << " " << c.city_w << "x" << c.city_h);
        City big;
        big.init(int16_t(c.city_w), int16_t(c.city_h), 1);
        city_view.shown_city = &big;
        cur_display_mode.width = c.screen_w;
        mini_map.deinit();
        mini_map.init();
        mini_map.overlay_mode = 0;
        mini_map.relayout();
        EXPECT_EQ(mini_map.panel_right, c.screen_w - 65);
        EXPECT_EQ(mini_map.panel_left, c.left);
        EXPECT_EQ(mini_map.extra_width, c.extra_w);
        EXPECT_EQ(mini_map.extra_height, c.extra_h);
        EXPECT_EQ(mini_map.mine_button.x1 - mini_map.all_button.x1, c.spacing);
        EXPECT_EQ(mini_map.all_button.y1, 179 + c.extra_h);
        EXPECT_EQ(mini_map.all_button.x1, c.left + 24);
        EXPECT_FALSE(mini_map.opponents_button.head.enabled);
        EXPECT_EQ(mini_map.overlay_mode, 1) << "every layout shows the player's restaurants";
        EXPECT_EQ(mini_map.close_button.x1, c.screen_w - 65 + 39);
        // The map's right edge stays left of W - 22 and reaches it for wide cities.
        EXPECT_LE(mini_map.panel_left + 47 + c.city_w, c.screen_w - 22);
        mini_map.deinit();
        city_view.shown_city = &city;
    }
    cur_display_mode.width = saved_w;
    mini_map.init();
}

TEST(MiniMapColours, RampsOfLandValueAndProfit) {
    struct Case {
        int32_t land;
        float profit;
        uint32_t land_colour, profit_colour;
    };
    for (const Case& c : {Case{0, -1000, 0xFF0800C4, 0xFF080002}, Case{50, 0, 0xFF690063, 0xFF690063},
                          Case{100, 1000, 0xFFCA0002, 0xFFCA00C4}, Case{100, 1e30f, 0xFFCA0002, 0xFFCA00C4},
                          Case{-5, -1e30f, 0xFF0800C4, 0xFF080002}}) {
        EXPECT_EQ(mini_map_land_colour(c.land), c.land_colour) << c.land;
        EXPECT_EQ(mini_map_profit_colour(c.profit), c.profit_colour) << c.profit;
    }
}

// A 4 x 3 city: the player's restaurant at cell (0, 0), a rival's at (3, 0), a building at
// (1, 1), a vacant lot at (2, 1), a road tile alone at (0, 2); the rest empty.
TEST_F(MiniMapPanel, OverlayColoursMirroredCellsByOwner) {
    Group* groups[2] = {new Group, new Group};
    groups[0]->colour.set_rgba_bytes(0x10, 0x20, 0x30, 0xFF);
    groups[1]->colour.set_rgba_bytes(0x40, 0x50, 0x60, 0xFF);
    const int32_t saved_groups = group_array.size();
    ASSERT_EQ(saved_groups, 0);
    group_array.groups.push_back(groups[0]);
    group_array.groups.push_back(groups[1]);
    Firm own, rival;
    own.group_recno = 1, rival.group_recno = 2;
    enter_test_firm(own);
    enter_test_firm(rival);
    Building building;
    building.occupier_type = OCCUPIER_BUILDING;
    EmptySpace lot;
    lot.occupier_type = OCCUPIER_EMPTY_SPACE;
    occupier_array.append(&building);
    occupier_array.append(&lot);
    RoadOccupier road;
    road.occupier_type = OCCUPIER_ROAD;
    road_occupier_array.append(&road);
    city.cells[0] = own.recno;
    city.cells[3] = rival.recno;
    city.cells[1 + 4] = building.recno;
    city.cells[2 + 4] = lot.recno;
    city.road_cells[0 + 8] = road.recno;

    mini_map.relayout(); // ownership view, the player's restaurants
    std::vector<uint32_t> t = read_overlay();
    ASSERT_EQ(t.size(), 12u);
    auto at = [&](int32_t x, int32_t y) { return t[size_t(y * 4 + (3 - x))]; }; // mirrored columns
    EXPECT_EQ(at(0, 0), 0xFF302010u) << "the group colour, red and blue exchanged";
    EXPECT_EQ(at(3, 0), 0x003333FFu) << "a rival under the player's filter";
    EXPECT_EQ(at(1, 1), 0x00FFFF33u);
    EXPECT_EQ(at(2, 1), 0x00F000F0u);
    EXPECT_EQ(at(0, 2), 0xFF333333u) << "a road tile with nothing over it";
    EXPECT_EQ(at(1, 2), 0x009999FFu);

    // The overlay lives in the managed pool: a lost and reset device gives the same texels back.
    device()->simulate_device_loss();
    EXPECT_EQ(sys3d.check_device(), 1);
    sys3d.reset();
    EXPECT_EQ(read_overlay(), t);

    // A second build without a release changes nothing, even with other settings.
    mini_map.overlay_mode = 0;
    mini_map.build_overlay();
    EXPECT_EQ(read_overlay(), t);

    // The wizard's view: buildings and lots grey, the rival in its colour, the player's hidden.
    building_resturant_rename_panel.visible = 1;
    mini_map.overlay_mode = 2;
    mini_map.refresh_overlay();
    t = read_overlay();
    building_resturant_rename_panel.visible = 0;
    EXPECT_EQ(at(1, 1), 0xFFC0C0C0u);
    EXPECT_EQ(at(2, 1), 0xFFC0C0C0u);
    EXPECT_EQ(at(3, 0), 0xFF605040u);
    EXPECT_EQ(at(0, 0), 0x00FF3333u);

    own.account.income_history[FinanceAccount::NOW] = 5000;
    mini_map.show_mode = 1;
    mini_map.overlay_mode = 1;
    mini_map.refresh_overlay();
    t = read_overlay();
    EXPECT_EQ(at(0, 0), 0xFFCA00C4u) << "a month's profit of 1000 or more";

    mini_map.deinit();
    road_occupier_array.slots.clear();
    group_array.groups.clear();
    delete groups[0];
    delete groups[1];
}

// A game ended and another begun (the old game's city freed, the panels closed as the new one
// starts): a refresh lays the map out for the city shown, not for the one it was laid out for.
TEST_F(MiniMapPanel, ARefreshFollowsTheCityShown) {
    mini_map.relayout();
    ASSERT_NE(mini_map.overlay(), nullptr);
    ASSERT_EQ(mini_map.overlay()->width, 4);
    City next;
    next.init(6, 5, 1);
    city_view.shown_city = &next;
    mini_map.refresh_overlay();
    EXPECT_EQ(mini_map.map_width(), 6);
    EXPECT_EQ(mini_map.map_height(), 5);
    ASSERT_NE(mini_map.overlay(), nullptr);
    EXPECT_EQ(mini_map.overlay()->width, 6);
    EXPECT_EQ(mini_map.overlay()->height, 5);
    mini_map.deinit();
    city_view.shown_city = &city;
}

// Cells side by side with one occupier each take the road beneath their own cell: a place
// shows the road layer's colour, cell by cell, and a lot over roads stays a lot.
TEST_F(MiniMapPanel, CellsOfOneOccupierTakeTheRoadBeneathEach) {
    EmptySpace place, lot;
    place.occupier_type = OCCUPIER_PLACE_BUILDING;
    lot.occupier_type = OCCUPIER_EMPTY_SPACE;
    occupier_array.append(&place);
    occupier_array.append(&lot);
    RoadOccupier plain, crossing;
    plain.occupier_type = OCCUPIER_ROAD;
    crossing.occupier_type = OCCUPIER_FIRM; // any road tile that is not plain
    road_occupier_array.append(&plain);
    road_occupier_array.append(&crossing);
    for (int32_t x = 0; x < 4; ++x) {
        city.cells[x] = place.recno;
        city.cells[x + 4] = lot.recno;
    }
    const int32_t roads[12] = {0, plain.recno, crossing.recno, crossing.recno, plain.recno, plain.recno, 0, 0,
                               0, 0,           plain.recno,    plain.recno};
    for (int32_t k = 0; k < 12; ++k)
        city.road_cells[k] = int16_t(roads[k]);

    mini_map.relayout();
    const std::vector<uint32_t> t = read_overlay();
    ASSERT_EQ(t.size(), 12u);
    auto at = [&](int32_t x, int32_t y) { return t[size_t(y * 4 + (3 - x))]; };
    const uint32_t none = 0x009999FF, plain_colour = 0xFF333333, other = 0xFFF000F0, empty = 0x00F000F0;
    const uint32_t expected[12] = {none,  plain_colour, other, other, empty,        empty,
                                   empty, empty,        none,  none,  plain_colour, plain_colour};
    for (int32_t k = 0; k < 12; ++k)
        EXPECT_EQ(at(k % 4, k / 4), expected[k]) << "cell " << k % 4 << ", " << k / 4;

    mini_map.deinit();
    road_occupier_array.slots.clear();
}

TEST_F(MiniMapPanel, PressOnTheMapSendsTheCameraEveryHeldFrame) {
    City wide;
    wide.init(100, 100, 1);
    city_view.shown_city = &wide;
    city_view.view = &view3d;
    mini_map.relayout();
    mini_map.open();
    const int32_t x0 = mini_map.panel_left + 47;
    auto press = [&](int32_t x, int32_t y, uint32_t time) {
        view_2d.clear();
        mini_map.disp(1);
        view_2d.clear();
        city_view.camera_manager.target.target = {-1, -1, 0};
        push_left_press(x, y, time);
        return mini_map.detect();
    };
    EXPECT_EQ(press(x0, 100, 1000), 0) << "the first column is not the map's";
    EXPECT_EQ(press(x0 + 10, 70, 3000), 0) << "nor the first row";
    EXPECT_EQ(press(x0 + 1, 71, 5000), 1);
    EXPECT_EQ(city_view.camera_manager.target.target.x, 99.0f * 256);
    EXPECT_EQ(city_view.camera_manager.target.target.y, 256.0f);
    // Held: the next frame without a new event sends it again.
    city_view.camera_manager.target.target = {-1, -1, 0};
    EXPECT_EQ(mini_map.detect(), 1);
    EXPECT_EQ(city_view.camera_manager.target.target.x, 99.0f * 256);
    city_view.view = nullptr;
    city_view.shown_city = &city;
}

TEST_F(MiniMapPanel, ModeButtonsCloseOnSelectionAndTextureDelay) {
    mini_map.relayout();
    mini_map.open();
    ASSERT_NE(mini_map.overlay(), nullptr);
    // Without a held overlay the land-value button only sets the mode.
    mini_map.close();
    sys.frame_time_ms += MiniMap::TEXTURE_DELAY;
    mini_map.update();
    EXPECT_EQ(mini_map.overlay(), nullptr);
    EXPECT_EQ(mini_map.textures[MiniMap::SHEET], nullptr);
    mini_map.open();
    view_2d.clear();
    mini_map.disp(1);
    view_2d.clear();
    const Button& b = mini_map.land_value_button;
    push_left_press((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, 50000);
    EXPECT_EQ(mini_map.detect(), 1);
    EXPECT_EQ(mini_map.show_mode, 2);
    EXPECT_EQ(mini_map.overlay(), nullptr);
    mini_map.relayout();
    EXPECT_NE(mini_map.overlay(), nullptr);

    // Reopened within ten seconds the textures are the same ones.
    Texture* sheet = mini_map.textures[MiniMap::SHEET];
    mini_map.close();
    sys.frame_time_ms += MiniMap::TEXTURE_DELAY - 1;
    mini_map.update();
    mini_map.relayout();
    mini_map.open();
    EXPECT_EQ(mini_map.textures[MiniMap::SHEET], sheet);

    Firm own;
    city_view.selected_firm = &own;
    mini_map.update();
    EXPECT_EQ(mini_map.visible, 0) << "a selected restaurant closes the map";
    city_view.selected_firm = nullptr;
}

// The overlay fills the hundred pixels of the map area: the 4 x 3 city's cells are squares of
// 25 pixels, drawn sharp, over the panel's ground.
TEST_F(MiniMapPanel, DrawsThePanelAndTheOverlayACellASquare) {
    Firm own;
    own.group_recno = 1;
    Group group;
    group.colour.set_rgba_bytes(0x00, 0xFF, 0x00, 0xFF);
    group_array.groups.push_back(&group);
    enter_test_firm(own);
    city.cells[0 + 4] = own.recno; // cell (0, 1): the texel in the last column of row 1
    mini_map.relayout();
    mini_map.open();
    ASSERT_EQ(mini_map.cell_pixels(), 25);
    render([](uint8_t layer) { mini_map.disp(layer); });
    const int32_t L = mini_map.panel_left, x0 = L + 47;
    Capture c = capture(L, 32, mini_map.panel_right + 63, 220);
    for (const auto& [x, y] : {std::pair{x0 + 77, 97}, {x0 + 97, 97}, {x0 + 87, 107}, {x0 + 77, 117}})
        EXPECT_TRUE(near(c.at(x, y), 0x00FF00)) << x - x0 << ", " << y << ": " << std::hex << c.at(x, y);
    // An empty cell is clear: the panel's ground shows through, and the panel beside the map.
    EXPECT_TRUE(near(c.at(x0 + 72, 107), 0x88A868)) << std::hex << c.at(x0 + 72, 107);
    EXPECT_TRUE(near(c.at(x0 + 87, 92), 0x88A868)) << std::hex << c.at(x0 + 87, 92);
    EXPECT_TRUE(near(c.at(L + 40, 150), 0x2A3A5A)) << "the panel's left piece";
    group_array.groups.clear();
}

// On a small city's larger cells a press finds the cell under it, mirrored as the map is.
TEST_F(MiniMapPanel, APressOnASmallCitysMapFindsItsCell) {
    city_view.view = &view3d;
    mini_map.relayout();
    mini_map.open();
    const int32_t x0 = mini_map.panel_left + 47, k = mini_map.cell_pixels();
    view_2d.clear();
    mini_map.disp(1);
    view_2d.clear();
    push_left_press(x0 + 2 * k + 3, 70 + 2 * k + 3, 1000); // column 2, row 2
    EXPECT_EQ(mini_map.detect(), 1);
    EXPECT_EQ(city_view.camera_manager.target.target.x, 1.0f * 256) << "column 2 of 4 is cell 1";
    EXPECT_EQ(city_view.camera_manager.target.target.y, 2.0f * 256);
    push_left_press(x0 + 4 * k + 1, 80, 3000);
    EXPECT_EQ(mini_map.detect(), 0) << "right of the map";
    city_view.view = nullptr;
}
} // namespace
