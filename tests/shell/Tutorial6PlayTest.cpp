// Tutorial 6 (rooms, decoration, dishes, chefs and customers) played on the whole program over
// the sample data and its tutorial text, in the second campaign's Bay Loft (the first
// campaign's early chapters keep the rooms locked): its room steps followed box by box with the
// clicks and the drag they ask for, from the catalogue's walls-and-floors tab to a women's
// restroom drawn in the storey and the tools that change and remove rooms, the restroom removed
// again, a standing lamp bought and set down beside the dining tables, a table's flowers and the
// marinade on the menu; then, in a second run, the marinade's chef, the suppliers and a guest's
// complaints to the tutorial's end.
#include "LoftTutorialPlay.h"
#include "food/FoodMenu.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/CustomIn.h"
#include "screens/hud/SuppList.h"
#include "food/OpinionArray.h"
#include "item/ModelRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "shell/Sys.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "tables/SupplierRes.h"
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
    // Step 17: the spicy marinade added to the food menu from the recipe book.
    void add_the_marinade() {
        click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
        ASSERT_TRUE(recipe_menu_interface.is_open);
        ASSERT_TRUE(turn_book_to("SPICYMAR")) << "the company knows the marinade";
        click(recipe_menu_interface.add_to_menu_button);
        if (recipe_menu_interface.message_popup.state & PopUpWin::OPEN)
            click(recipe_menu_interface.message_popup.ok_button);
        await_past(17);
        ASSERT_EQ(step_now(), 18) << "the marinade on the menu";
    }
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
                if (x < 0 || y < 0 || x >= storey->width || y >= storey->height ||
                    storey->get_room_at(x, y) || storey->get_item_overlapping(x, y, nullptr))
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
    // Up to the dining room (the storey buttons work at this step, not at the next ones), the
    // lamp bought from the catalogue and set down on its free floor.
    click(bot_menu_bar.bar_buttons[BotBar::FLOOR_UP]);
    Floor* upstairs = loft()->get_floor(2);
    ASSERT_EQ(city_view.get_place(), upstairs);
    look_down_on(upstairs);
    if (!interior_panel.visible) click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    ASSERT_TRUE(catalogue().pick_anywhere(lamp)) << "the catalogue offers the lamp";
    ASSERT_EQ(city_view.mode, CV_MODE_ITEM_PLACE);
    const auto open_around = [&](int32_t x0, int32_t y0) {
        for (int32_t y = y0 - 2; y <= y0 + 2; ++y)
            for (int32_t x = x0 - 2; x <= x0 + 2; ++x)
                if (x < 0 || y < 0 || x >= upstairs->width || y >= upstairs->height ||
                    upstairs->get_room_at(x, y) != upstairs->get_room_at(x0, y0) ||
                    upstairs->get_item_overlapping(x, y, nullptr))
                    return false;
        return true;
    };
    int32_t lx = 0, ly = 0;
    for (int32_t y = upstairs->height / 2; y < upstairs->height && !loft()->count_items(0, 71); ++y)
        for (int32_t x = upstairs->width / 2; x < upstairs->width && !loft()->count_items(0, 71); ++x)
            if (open_around(x, y) && storey_cell_point(upstairs, x, y, lx, ly)) {
                hover(lx, ly);
                hover(lx, ly);
                click_at(lx, ly);
            }
    await_past(10);
    EXPECT_GT(loft()->count_items(0, 71), 0) << "the lamp placed: " << city_view.edit_message;
    ASSERT_EQ(step_now(), 11);

    // Step 11: a dining table double-clicked opens its panel.
    click(interior_panel.close_button);
    const ItemRef* table = nullptr;
    for (const ItemRef& ref : upstairs->items)
        if (ref.item_type == 123 && !table) table = &ref;
    ASSERT_NE(table, nullptr);
    int32_t tx = 0, ty = 0;
    // A point of its top clear of what stands on it: the place settings fill the middles of its
    // cells, the top shows between them.
    bool on_table = false;
    const float top = float(item_res.get_item(item_res.find_item("TABLE"))->surface_height);
    for (float y = float(table->y1); y <= float(table->y2 + 1) && !on_table; y += 0.25f)
        for (float x = float(table->x1); x <= float(table->x2 + 1) && !on_table; x += 0.25f) {
            D3DVECTOR p{x * 16, y * 16, top}, w;
            point_transform(w, p, upstairs->matrix);
            float depth = 0;
            on_table = city_view.view3d->project(w, &tx, &ty, &depth) && city_view.pick_item_type(tx, ty) == 123;
        }
    ASSERT_TRUE(on_table);
    double_click_at(tx, ty);
    await_past(11);
    ASSERT_EQ(step_now(), 12) << "the table's panel";
    EXPECT_TRUE(item_detail_panel.visible);
    next();
    // Step 13: the ornaments turned to the flowers (type 70); 14 Next; 15 the confirm puts them
    // on the tables.
    for (int32_t i = 0; i < 12 && step_now() == 13; ++i)
        click(item_detail_panel.ornament_next_button);
    ASSERT_EQ(step_now(), 14) << "the flowers chosen";
    next();
    click(item_detail_panel.confirm_button);
    await_past(15);
    ASSERT_EQ(step_now(), 16) << "the flowers put on the tables";
    next();

    add_the_marinade();
    if (HasFatalFailure()) return;
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// Its later steps, from the dish on the menu to its end (the steps before it have their test
// above; here the tutorial is moved on to step 17 as its Next would).
TEST_F(Tutorial6Play, ItsDishChefSupplierAndCustomerStepsAreFollowedToItsEnd) {
    into_the_loft_with_tutorial(6);
    if (HasFatalFailure()) return;
    while (step_now() < 17)
        tutorial_state.next_step();
    input_frame();
    Firm* firm = loft();
    FoodMenu* menu = firm->get_food_menu();
    ASSERT_NE(menu, nullptr);

    add_the_marinade();
    if (HasFatalFailure()) return;
    const int16_t marinade = recipe_array.find_recipe(recipe_res.find_recipe("SPICYMAR"));
    const int32_t dish_no = menu->find_dish(marinade);
    ASSERT_NE(dish_no, 0);
    click(recipe_menu_interface.close_button);

    // Step 18: the chef assignment opened from the dish's line of the food-menu book.
    click(bot_menu_bar.bar_buttons[BotBar::FOOD_MENU]);
    ASSERT_EQ(food_menu_interface.is_open, 1);
    input_frame();
    FdMenuLine* line = nullptr;
    for (int32_t s = 1; s < FdMenuIn::SECTION_COUNT && !line; ++s)
        for (int32_t k = 1; k <= food_menu_interface.sections[s].count(); ++k)
            if (FdMenuLine* l = food_menu_interface.sections[s].line(k);
                l->kind == FdMenuLine::DISH && l->index == dish_no)
                line = l;
    ASSERT_NE(line, nullptr);
    for (int32_t i = 0; i < 8 && !food_menu_interface.is_page_shown(line->page); ++i)
        click(food_menu_interface.next_page_button);
    ASSERT_TRUE(food_menu_interface.is_page_shown(line->page));
    click_at(line->item_button.x1 + 100, line->item_button.y1 + 10);
    input_frame();
    click(line->chef_button);
    ChefAss& w = chef_assignment_panel;
    ASSERT_EQ(w.visible, 1);
    await_past(18);
    ASSERT_EQ(step_now(), 19) << "the chef assignment open";
    // Step 19: its assign box; 20: a chef's lot chosen from its list; 21: Next; 22: ok gives
    // the dish its chef.
    input_frame();
    click(w.assign_box);
    await_past(19);
    ASSERT_EQ(step_now(), 20) << "the assign box pressed";
    // The tutorial's chef, who was given a lot of capers when it started, shown.
    for (size_t n = 0; n < w.chefs.size() && w.slot_count() < 1; ++n)
        click(w.next_button);
    ASSERT_GE(w.slot_count(), 1) << "a lot to choose";
    click_at(w.x1 + 184 + 40, w.y1 + 46 + 16);
    await_past(20);
    ASSERT_EQ(step_now(), 21) << "an entry chosen";
    next();
    click(w.ok_button);
    await_past(22);
    ASSERT_EQ(step_now(), 23) << "the dish has its chef";
    EXPECT_NE(menu->get_dish(dish_no)->chef, 0);
    next();
    click(food_menu_interface.close_button);

    // Step 24: the suppliers' list, opened from an ingredient row of the marinade in the recipe
    // book; 25: Next pauses the game. The row offers it for an ingredient that a supplier the
    // company knows sells: Northbay's script has the company know the market from the start.
    Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);
    ASSERT_TRUE(company->knows_supplier(supplier_res.find("MARKET")));
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(turn_book_to("SPICYMAR"));
    input_frame();
    RecipeIn& book = recipe_menu_interface;
    for (DynArray* rows : {book.base_rows, book.extra_rows})
        for (int32_t n = 1; rows && n <= rows->count && step_now() == 24; ++n)
            if (IngredientRow* row = *static_cast<IngredientRow**>(rows->get(n));
                row->supplier_button.drawn) {
                click(row->supplier_button);
                await_past(24);
            }
    ASSERT_EQ(step_now(), 25) << "the suppliers' list open";
    EXPECT_TRUE(supplier_panel.visible);
    next();
    EXPECT_FALSE(sys.running) << "the game paused";
    supplier_panel.close();
    click(book.close_button);

    // Step 26: the customer panel; 27: a guest's page from its list; 28: the guest's
    // complaints. A guest in the loft, with a complaint.
    const int32_t guest = unit_array.add_unit(Unit::TYPE_CUSTOMER);
    ASSERT_NE(guest, 0);
    Unit* g = unit_array.get_unit(guest);
    g->unit_type = Unit::TYPE_CUSTOMER;
    g->appearance.body = int16_t(model_res.find_body("BODY_M", 0));
    g->appearance.head = int16_t(model_res.find_head("HEAD_M", 0));
    firm->add_unit_to_list(guest);
    opinion_array.add_opinion(1, guest, firm->recno);
    click(bot_menu_bar.bar_buttons[BotBar::CUSTOMERS]);
    await_past(26);
    ASSERT_EQ(step_now(), 27) << "the customer panel open";
    CustomIn& panel = customer_panel;
    const int32_t row = panel.find_row(guest);
    ASSERT_NE(row, 0);
    click(panel.customer_rows[row].row_button);
    await_past(27);
    ASSERT_EQ(step_now(), 28) << "the guest's page";
    click(panel.complaint_tab_button);
    await_past(28);
    ASSERT_EQ(step_now(), 29) << "the guest's complaints";
    for (int32_t s = 29; s < 33; ++s)
        next();
    // The last step ends the tutorial with its complete button.
    input_frame();
    click(tutorial_panel.complete_button);
    EXPECT_EQ(tutorial_state.tutorial_number, 0) << "tutorial 6 finished";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
