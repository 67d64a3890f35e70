// Tutorial 4 (the kitchen, the storeys and a recipe) on the whole program over the sample
// data and its tutorial text, in the second campaign's two-storey Bay Loft: its first step
// lets through only a double click that falls into a room of the storey shown and waits for
// the stove at the spot double-clicked; then the storeys, the catalogue and the recipe book,
// step by step.
#include "LoftTutorialPlay.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/RecipeIn.h"
#include "view/CityView.h"

namespace {

class Tutorial4Play : public LoftTutorialPlay {
protected:
    // The screen point of the floor cell that shows highest on the screen among those the test
    // accepts, clear of the bars below.
    template <class Accept>
    static bool highest_cell(const Floor* storey, const Room* room, Accept accept, int32_t& cx, int32_t& cy,
                             int32_t& sx, int32_t& sy) {
        cx = cy = -1, sy = 1 << 30;
        for (int32_t y = room->y1; y <= room->y2; ++y)
            for (int32_t x = room->x1; x <= room->x2; ++x) {
                int32_t px = 0, py = 0;
                if (storey->get_room_at(x, y) != room->recno || !accept(x, y) ||
                    !storey_cell_point(storey, x, y, px, py) || py >= sy)
                    continue;
                cx = x, cy = y, sx = px, sy = py;
            }
        return cx >= 0;
    }
};

} // namespace

TEST_F(Tutorial4Play, ItsStepsAreFollowedFromTheStoveToTheRecipe) {
    into_the_loft_with_tutorial(4);
    if (HasFatalFailure()) return;
    ASSERT_EQ(tutorial_state.box_count, 16) << "the sample text has a box for each step";
    Firm* firm = loft();
    Floor* ground = firm->get_floor(1);
    const Room* kitchen = nullptr;
    for (int32_t n = 1; n <= ground->room_count(); ++n)
        if (const Room* r = ground->get_room(n); r && r->kind == 1) kitchen = r;
    ASSERT_NE(kitchen, nullptr);
    look_down_on(ground);
    EXPECT_FALSE(tutorial_panel.next_button_shown()) << "the step waits for the double click";

    // Step 0. A single click on free kitchen floor is swallowed: the storey does not see it.
    int32_t cx = -1, cy = -1, sx = 0, sy = 0;
    const auto free_cell = [&](int32_t x, int32_t y) {
        if (ground->get_item_overlapping(x, y, nullptr)) return false;
        int32_t px = 0, py = 0;
        storey_cell_point(ground, x, y, px, py);
        float point[3];
        Actor* hit = nullptr;
        city_view.pick_actor(px, py, point, ~0u, ~0u, &hit);
        return hit == nullptr;
    };
    ASSERT_TRUE(highest_cell(ground, kitchen, free_cell, cx, cy, sx, sy)) << "a free cell of the kitchen";
    hover(sx, sy);
    click_at(sx, sy);
    const CityView::Pick& noted = city_view.under_mouse;
    EXPECT_FALSE(noted.on_floor && noted.cell_x == cx && noted.cell_y == cy)
        << "a single click does not reach the storey";
    // A double click there reaches it, but no stove stands at that spot.
    double_click_at(sx, sy);
    input_frame();
    EXPECT_TRUE(noted.on_floor) << "the double click reaches the storey";
    EXPECT_EQ(noted.cell_x, cx);
    EXPECT_EQ(noted.cell_y, cy);
    EXPECT_EQ(step_now(), 0) << "free floor is not the stove";

    // A double click on the stove (the item of record 1) moves on, and opens its panel.
    ASSERT_STREQ(item_res.get_item(1)->name, "STOVE01");
    const ItemRef* stove = nullptr;
    for (const ItemRef& ref : ground->items)
        if (ref.item_id == 1) stove = &ref;
    ASSERT_NE(stove, nullptr) << "the loft's kitchen has its stove";
    const auto on_stove = [&](int32_t x, int32_t y) {
        return x >= stove->x1 && x <= stove->x2 && y >= stove->y1 && y <= stove->y2;
    };
    ASSERT_TRUE(highest_cell(ground, kitchen, on_stove, cx, cy, sx, sy)) << "the stove on the screen";
    hover(sx, sy);
    double_click_at(sx, sy);
    await_past(0);
    ASSERT_EQ(step_now(), 1) << "the stove double-clicked at " << city_view.selected_x << ", "
                             << city_view.selected_y;
    EXPECT_TRUE(item_detail_panel.visible) << "the stove's panel";
    EXPECT_EQ(city_view.wall_display, 0);
    next();
    EXPECT_EQ(city_view.wall_display, 2) << "step 1 lowers the walls";
    next();
    next();

    // Step 4: up to the top storey with the bar's storey button.
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    click(bot_menu_bar.bar_buttons[BotBar::FLOOR_UP]);
    await_past(4);
    ASSERT_EQ(step_now(), 5) << "the top storey shown";
    EXPECT_EQ(city_view.get_place(), firm->get_floor(2));
    EXPECT_FALSE(interior_panel.visible);

    // Step 5: the catalogue; step 6: its sub-tab of kind 1.
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    await_past(5);
    ASSERT_EQ(step_now(), 6) << "the catalogue open";
    Button* kind1 = nullptr;
    for (Button* b : interior_panel.sub_tabs)
        if (InterIn::kind_of(b) == 1) kind1 = b;
    ASSERT_NE(kind1, nullptr) << "a sub-tab of kind 1";
    click(*kind1);
    await_past(6);
    ASSERT_EQ(step_now(), 7) << "the sub-tab of kind 1 chosen";
    next();
    next();

    // Step 9: the recipe book; step 11: the crepes in it, then down to the ground storey.
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    await_past(9);
    ASSERT_EQ(step_now(), 10) << "the recipe book open";
    next();
    ASSERT_TRUE(turn_book_to("CREPESMA")) << "the company knows the crepes";
    EXPECT_EQ(step_now(), 11) << "still on the top storey";
    click(bot_menu_bar.bar_buttons[BotBar::FLOOR_DOWN]);
    await_past(11);
    ASSERT_EQ(step_now(), 12) << "the crepes chosen on the ground storey";
    EXPECT_FALSE(recipe_menu_interface.is_open);
    EXPECT_TRUE(interior_panel.visible) << "the catalogue for the kitchen";
    EXPECT_EQ(city_view.selected_room, ground->find_room_of_kind(1));

    // Step 12: a food processor (item type 14) bought for the kitchen and set down on its free
    // floor, then the recipe book opened again.
    const int32_t processor = item_res.find_item("PROC01");
    ASSERT_GT(processor, 0);
    ASSERT_EQ(item_res.get_item(processor)->item_type, 14);
    EXPECT_EQ(firm->count_items(0, 14), 0) << "the loft has none yet";
    ASSERT_TRUE(catalogue().pick_anywhere(processor)) << "the kitchen fittings offer it";
    ASSERT_EQ(city_view.mode, CV_MODE_ITEM_PLACE);
    // The chefs' hats share its type (chefs find their hat among the items of type 14) but are
    // worn, never sold.
    for (const char* hat : {"HEAD_C_HAT", "HEAD_F_HAT"}) {
        ASSERT_EQ(item_res.get_item(item_res.find_item(hat))->item_type, 14) << hat;
        EXPECT_EQ(CataloguePick::of_kind(interior_panel.cells, item_res.find_item(hat)), nullptr) << hat;
    }
    // Set down on the first open kitchen floor, from the back of the room, where its use spot
    // (a 2 x 2 block in front of it) stays open and blocks no other item's.
    const auto open_around = [&](int32_t x, int32_t y) {
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                if (ground->get_room_at(x + dx, y + dy) != kitchen->recno || !free_cell(x + dx, y + dy))
                    return false;
        return true;
    };
    for (int32_t y = kitchen->y1; y <= kitchen->y2 && firm->count_items(0, 14) == 0; ++y)
        for (int32_t x = kitchen->x1; x <= kitchen->x2 && firm->count_items(0, 14) == 0; ++x)
            if (open_around(x, y) && storey_cell_point(ground, x, y, sx, sy)) {
                hover(sx, sy);
                hover(sx, sy);
                click_at(sx, sy);
            }
    ASSERT_EQ(firm->count_items(0, 14), 1) << city_view.edit_message;
    EXPECT_EQ(step_now(), 12) << "the step waits for the recipe book";
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    await_past(12);
    ASSERT_EQ(step_now(), 13) << "the processor bought and the book open";
    next();
    next();
    // The last step ends the tutorial with its complete button.
    ASSERT_EQ(step_now(), 15);
    input_frame();
    click(tutorial_panel.complete_button);
    EXPECT_EQ(tutorial_state.tutorial_number, 0) << "tutorial 4 finished";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
