// The minimap on the whole program over the sample data: a free game begun from the title's
// sandbox row; the M key shows the map of the city with the player's restaurant in its owner's
// colour at its mirrored place and the streets, a click on the map sends the city camera to the
// clicked cell, and the new-restaurant wizard's map shows the buildings and plots on offer.
// Every input goes through the frame loop.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "screens/hud/MiniMap.h"
#include "view/CityView.h"

namespace {
class MiniMapRoad : public PlayerInput {};
} // namespace

TEST_F(MiniMapRoad, MKeyShowsTheOwnersColoursAndAClickMovesTheCamera) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    // The player's restaurant in the shown city.
    const Firm* own = nullptr;
    for (int32_t i = 1; i <= city->get_firm_count() && !own; ++i) {
        const Firm* f = city->get_firm(i);
        if (f && f->group_recno == 1) own = f;
    }
    ASSERT_NE(own, nullptr);
    key(0x32); // M
    ASSERT_EQ(mini_map.visible, 1);
    input_frame();

    const Color c = group_array.get(1)->colour;
    const uint32_t shown = uint32_t(c.b0) << 16 | uint32_t(c.b1) << 8 | c.b2; // red and blue exchanged
    const int32_t L = mini_map.panel_left, w = city->width, k = mini_map.cell_pixels();
    ASSERT_GT(k, 1) << "a small city's cells are drawn larger";
    // The middle of a cell on the screen (the map is mirrored left to right).
    auto cell_x = [&](int32_t x) { return L + 47 + (w - 1 - x) * k + k / 2; };
    auto cell_y = [&](int32_t y) { return 70 + y * k + k / 2; };
    int32_t found = 0, fx = 0, fy = 0;
    for (int32_t y = own->cell_y; y < own->cell_y + own->cell_height; ++y)
        for (int32_t x = own->cell_x; x < own->cell_x + own->cell_width; ++x)
            if (pixel_gap(screen_pixel(cell_x(x), cell_y(y)) & 0xFFFFFF, shown) <= 8)
                ++found, fx = cell_x(x), fy = cell_y(y);
    EXPECT_GT(found, 0) << "the restaurant's cells in its owner's colour";
    // The streets: every road cell dark on the map's ground.
    int32_t roads = 0, dark = 0;
    for (int32_t y = 0; y < city->height; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (city->road_cells && city->road_cells[x + y * w] && !city->cells[x + y * w]) {
                ++roads;
                dark += pixel_gap(screen_pixel(cell_x(x), cell_y(y)) & 0xFFFFFF, 0x333333) <= 8;
            }
    EXPECT_GT(roads, 10);
    // (The landmark markers and the camera's outline lie over a few of them.)
    EXPECT_GE(dark, roads * 9 / 10) << "the streets on the map";

    // A click on a cell of the map sends the camera there.
    const int32_t px = fx ? fx : cell_x(w / 2), py = fy ? fy : cell_y(city->height / 2);
    click_at(px, py);
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.x, float((w - (px - L - 47 + k - 1) / k) * 256));
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.y, float((py - 70) / k * 256));
    key(0x32);
    EXPECT_EQ(mini_map.visible, 0);

    // The wizard opens the map with the buildings and plots on offer in light grey.
    click(bot_menu_bar.bar_buttons[BotBar::BUILD]);
    ASSERT_EQ(mini_map.visible, 1);
    input_frame();
    int32_t sites = 0, grey = 0;
    for (int32_t n = 1; n <= occupier_array.size(); ++n) {
        Occupier* o = occupier_array.get(n);
        if (!o || o->city_recno != city->city_id || o->as_firm() || !(o->as_building() || o->as_empty_space()))
            continue;
        ++sites;
        grey += pixel_gap(screen_pixel(cell_x(o->cell_x), cell_y(o->cell_y)) & 0xFFFFFF, 0xC0C0C0) <= 8;
    }
    EXPECT_GE(sites, 3);
    EXPECT_EQ(grey, sites) << "every building and plot shows";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
