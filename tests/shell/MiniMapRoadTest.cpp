// The minimap on the whole program over the sample data: a free game begun from the title's
// sandbox row; the M key shows the map of the city with the player's restaurant in its owner's
// colour at its mirrored place, and a click on the map sends the city camera to the clicked cell.
// Every input goes through the frame loop.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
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
    const int32_t L = mini_map.panel_left, w = city->width;
    int32_t found = 0, fx = 0, fy = 0;
    for (int32_t y = own->cell_y; y < own->cell_y + own->cell_height; ++y)
        for (int32_t x = own->cell_x; x < own->cell_x + own->cell_width; ++x) {
            const int32_t sx = L + 47 + (w - 1 - x), sy = 70 + y;
            if (pixel_gap(screen_pixel(sx, sy) & 0xFFFFFF, shown) <= 8) ++found, fx = sx, fy = sy;
        }
    EXPECT_GT(found, 0) << "the restaurant's cells in its owner's colour";

    // A click on a cell of the map sends the camera there.
    const int32_t px = fx ? fx : L + 47 + w / 2, py = fy ? fy : 70 + city->height / 2;
    click_at(px, py);
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.x, float((w - (px - L - 47)) * 256));
    EXPECT_FLOAT_EQ(city_view.camera_manager.target.target.y, float((py - 70) * 256));
    key(0x32);
    EXPECT_EQ(mini_map.visible, 0);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
