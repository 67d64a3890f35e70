// Tutorial 6 (rooms, decoration, dishes, chefs and customers) played on the whole program over
// the sample data and its tutorial text, in the second campaign's Bay Loft (the first
// campaign's early chapters keep the rooms locked): its room steps followed box by box with the
// clicks and the drag they ask for, from the catalogue's walls-and-floors tab to a women's
// restroom drawn in the storey and the tools that change and remove rooms, the restroom removed
// again, up to the step that asks for a dining table and a standing lamp.
#include "LoftTutorialPlay.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/ItemRes.h"
#include "screens/build/InterIn.h"
#include "screens/hud/BotBar.h"
#include "tables/RoomRes.h"
#include "view/CityView.h"

namespace {

class Tutorial6Play : public LoftTutorialPlay {
protected:
    static Button* of_kind(const std::vector<Button*>& list, int32_t kind) {
        for (Button* b : list)
            if (InterIn::kind_of(b) == kind) return b;
        return nullptr;
    }
};

} // namespace

TEST_F(Tutorial6Play, ItsRoomStepsAreFollowedByClicksAndADrag) {
    into_the_loft_with_tutorial(6);
    if (HasFatalFailure()) return;
    ASSERT_EQ(tutorial_state.box_count, 34) << "the sample text has a box for each step";
    Floor* storey = city_view.get_place();
    ASSERT_NE(storey, nullptr);
    const int32_t rooms_before = storey->room_count();

    // Step 0: the catalogue and its walls-and-floors tab.
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    Button* walls = of_kind(interior_panel.main_tabs, 4);
    ASSERT_NE(walls, nullptr);
    click(*walls);
    await_past(0);
    ASSERT_EQ(step_now(), 1) << "the tab of kind 4";
    next();
    next();

    // Step 3: the rooms and the women's restroom: the room tool with sub-value 3.
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    Button* rooms = of_kind(interior_panel.sub_tabs, InterIn::TYPE_ROOMS);
    ASSERT_NE(rooms, nullptr);
    click(*rooms);
    const int32_t restroom = room_res.find("WOMENRM");
    ASSERT_EQ(restroom, 3);
    Button* cell = of_kind(interior_panel.cells, restroom);
    ASSERT_NE(cell, nullptr);
    click(*cell);
    await_past(3);
    ASSERT_EQ(step_now(), 4) << "mode " << int(city_view.mode) << " room kind " << city_view.room_kind_shown;
    EXPECT_EQ(city_view.mode, CV_MODE_ROOM_BUILD);

    // Step 4: the room dragged corner to corner over free floor of the storey, on the screen.
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    constexpr int32_t SIDE = 10, MARGIN = 2; // a room spans more than 8 cells each way
    const auto free_square = [&](int32_t x0, int32_t y0) {
        for (int32_t y = y0 - MARGIN; y < y0 + SIDE + MARGIN; ++y)
            for (int32_t x = x0 - MARGIN; x < x0 + SIDE + MARGIN; ++x)
                if (x < 0 || y < 0 || x >= storey->width || y >= storey->height || storey->get_room_at(x, y) ||
                    storey->get_item_overlapping(x, y, nullptr))
                    return false;
        return true;
    };
    int32_t ax = 0, ay = 0, bx = 0, by = 0, x_first = 0, y_first = 0;
    bool found = false;
    for (int32_t y0 = storey->height / 2; y0 > 0 && !found; --y0)
        for (int32_t x0 = storey->width / 2; x0 > 0 && !found; --x0)
            if (free_square(x0, y0) && storey_cell_point(storey, x0, y0, ax, ay) &&
                storey_cell_point(storey, x0 + SIDE - 1, y0 + SIDE - 1, bx, by))
                found = true, x_first = x0, y_first = y0;
    const int32_t x_last = x_first + SIDE - 1, y_last = y_first + SIDE - 1;
    ASSERT_TRUE(found) << "free floor for the room";
    hover(ax, ay);
    input_time += 2000;
    mouse(EVENT_LEFT_PRESS, ax, ay, input_time);
    hover((ax + bx) / 2, (ay + by) / 2);
    hover(bx, by);
    mouse(EVENT_LEFT_RELEASE, bx, by, input_time + 400);
    await_past(4);
    ASSERT_EQ(step_now(), 5) << "a restroom drawn: " << city_view.edit_message;
    ASSERT_EQ(storey->room_count(), rooms_before + 1);
    EXPECT_EQ(storey->get_room(storey->room_count())->kind, restroom);

    // Step 5: the tool that changes rooms (the box drawn once, which hides Next).
    input_frame();
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    click(interior_panel.change_rooms_button);
    await_past(5);
    ASSERT_EQ(step_now(), 6) << "the room-changing tool";
    EXPECT_EQ(city_view.mode, CV_MODE_ROOM_ADJUST);

    next();
    // Step 7: Next notes the restaurant's rooms; step 8: the restroom removed by a double click
    // with the tool that removes rooms, which puts the view back in its plain mode.
    next();
    input_frame();
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    click(interior_panel.delete_rooms_button);
    ASSERT_EQ(city_view.mode, CV_MODE_ROOM_DELETE);
    int32_t mx = 0, my = 0;
    ASSERT_TRUE(storey_cell_point(storey, (x_first + x_last) / 2, (y_first + y_last) / 2, mx, my));
    double_click_at(mx, my);
    await_past(8);
    ASSERT_EQ(step_now(), 9) << "the restroom removed: " << city_view.edit_message;
    EXPECT_EQ(storey->room_count(), rooms_before);
    EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR);
    // Step 9: Next lets the selected room go.
    next();
    EXPECT_EQ(city_view.selected_room, 0);

    // Step 10 waits for a dining table (type 123, upstairs in the loft) and a standing lamp
    // (type 71) in the restaurant.
    EXPECT_EQ(step_now(), 10);
    EXPECT_FALSE(tutorial_panel.next_button_shown()) << "the step waits for the furniture";
    EXPECT_GT(loft()->count_items(0, 123), 0) << "the loft's dining tables";
    const int32_t lamp = item_res.find_item("FLOORLAMP01");
    ASSERT_GT(lamp, 0);
    EXPECT_EQ(item_res.get_item(lamp)->item_type, 71) << "the standing lamp the step asks for";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
