// The sandbox's own restaurant in real play: a free game begun from the sandbox set-up gives
// the player a furnished restaurant with the player's chef; the player hires a captain and a
// server through the staff screen, puts dishes on the menu through the recipe book, opens the
// doors with the bottom bar's Open and lets the days run at the top speed. Guests are seated,
// order, are served, eat and pay; the company's cash rises, the month's income is booked, and
// the summary after the night shows the revenue.
#include "ServeInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "people/UnitCustomer.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefIn.h"
#include "ui/PopUpWin.h"
#include "shell/InputDevice.h"
#include "tables/BeverageRes.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "ui/Font2D.h"
#include "tables/T_RECIPE.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/report/IncomeStatement.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "script/DialogSystem.h"
#include "script/DialogEntry.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/hud/TopBar.h"
#include "food/RecipeRes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
class SandboxServe : public ServeInput {
protected:
    // A free game begun as the player begins it; `restaurant` the one it gives the player.
    void start_free_game() {
        play_sandbox_from_title();
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f);
                firm && firm->group_recno == BotBar::PLAYER_GROUP && !restaurant)
                restaurant = firm;
    }
    // Space steps through the player's restaurants to `restaurant`; the view goes in.
    void go_to_restaurant() {
        for (int32_t i = 0; i < 6 && city_view.get_selected_firm() != restaurant; ++i)
            key(KEY_SPACE);
        ASSERT_EQ(city_view.get_selected_firm(), restaurant);
    }
    static float cash() { return company_cash(); }
};
} // namespace

TEST_F(SandboxServe, GuestsAreSeatedServedAndPayInTheSandboxRestaurant) {
    misc.set_random_seed(1);
    use_steady_clock();
    start_free_game();
    ASSERT_NE(restaurant, nullptr);
    go_to_restaurant();

    // Stf, Hire: a captain and a server from the applicants' list.
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    ASSERT_TRUE(chef_panel.is_open);
    click(chef_panel.hire_button);
    hire(5);
    hire(7);
    click(chef_panel.close_button);
    EXPECT_FALSE(chef_panel.is_open);

    // The recipe book: every known recipe of every course turned to and added to the menu.
    FoodMenu* menu = restaurant->get_food_menu();
    ASSERT_NE(menu, nullptr);
    put_every_recipe_on_the_menu();
    EXPECT_GE(menu->get_dish_count(), 2) << "dishes on the menu";

    // Opn, then the top speed.
    click(bot_menu_bar.bar_buttons[BotBar::OPEN]);
    EXPECT_EQ(restaurant->open_for_business, 1);
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    EXPECT_EQ(sys.game_speed, 12);
    const float before = cash();
    std::set<int32_t> seated, eating, paid;
    std::map<int32_t, int64_t> last;
    for (int32_t i = 0; i < 4000 && !(cash() > before && !paid.empty()); ++i) {
        play_frame();
        for (int32_t n = 1; n <= restaurant->get_unit_count(); ++n)
            if (Unit* u = restaurant->get_unit(n);
                u && u->as_customer() && u->task.task_id == UnitCustomer::TASK_HAVE_MEAL) {
                const int32_t at = u->task.task_step;
                if (at >= UnitCustomer::STEP_WAIT_ORDER && at <= UnitCustomer::STEP_LEAVE_TABLE)
                    seated.insert(u->recno);
                if (at == UnitCustomer::STEP_EAT) eating.insert(u->recno);
                if (at == UnitCustomer::STEP_PAY) paid.insert(u->recno);
                const int64_t now = (int64_t(u->task.task_step) << 16) | int64_t(u->order.order_id);
                if (trace && last[u->recno] != now) {
                    last[u->recno] = now;
                    std::fprintf(stderr, "frame %d min %.0f guest %d step %d\n", i, game_time.minutes,
                                 u->recno, at);
                }
            }
    }
    if (trace)
        for (int32_t n = 1; n <= restaurant->get_message_count(); ++n)
            if (const Message* m = message_array[restaurant->get_message(n)])
                std::fprintf(stderr, "message %d %s\n", m->type, m->text ? m->text : "");
    EXPECT_FALSE(seated.empty()) << "guests sit down";
    EXPECT_FALSE(eating.empty()) << "are served and eat";
    EXPECT_FALSE(paid.empty()) << "and pay";
    EXPECT_GT(cash(), before) << "the company's cash rises";
    EXPECT_GT(restaurant->get_this_month_amount(0), 0) << "income booked this month";

    // The day runs on to its night: the month's summary shows the takings, and Proceed goes on;
    // F2, the report tab's income page: the month just ended shows its sales.
    EXPECT_GT(revenue_in_the_month_summary(), 0) << "revenue in the month's summary";
    guests.finish();
    guests.print("the day");
    EXPECT_GT(sales_on_the_income_page(), 0) << "the income statement shows the sales";

    // F9, the sales page: the dishes sold over a period, each on its row, and the grand total.
    RepoRepo& report = report_report_panel;
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    key(KEY_F1 + 8);
    ASSERT_TRUE(report_panel.visible);
    ASSERT_EQ(report.page, RepoRepo::PAGE_SALES);
    input_frame();
    for (int32_t i = 0; i < RepoRepo::PERIOD_COUNT && report.sales_line_count <= 0; ++i)
        click(report.next_button);
    EXPECT_GT(report.sales_line_count, 3) << "a heading, a dish and a subtotal at least";
    const Button* dish_row = nullptr;
    for (int32_t g = 1; g <= RepoRepo::dish_group_count() && !dish_row; ++g)
        for (int32_t i = 1; i <= report.sales_groups[g].rows.count && !dish_row; ++i)
            if (const Button& b = report.sales_groups[g].row(i)->button; b.drawn && b.head.enabled) dish_row = &b;
    ASSERT_NE(dish_row, nullptr) << "a dish row shown";
    EXPECT_GT(standing_out(screen_rect(x0 + 88, dish_row->y1 + 2, x0 + 238, dish_row->y1 + 14)), 20)
        << "the dish's name";
    EXPECT_GT(standing_out(screen_rect(x0 + 336, dish_row->y1 + 2, x0 + 383, dish_row->y1 + 14)), 5)
        << "the quantity sold";
    EXPECT_GT(standing_out(screen_rect(x0 + 500, y0 + 347, x0 + 592, y0 + 362)), 20) << "the grand total";
    key(KEY_F1 + 8);
    EXPECT_FALSE(report_panel.visible) << "a second F9 closes it";

    // F8, the rating page: the restaurant's overall rating as stars and as a percentage.
    key(KEY_F1 + 7);
    ASSERT_TRUE(report_panel.visible);
    ASSERT_EQ(report.page, RepoRepo::PAGE_RATING);
    input_frame();
    const ScreenRect stars = screen_rect(x0 + 450, y0 + 109, x0 + 530, y0 + 120);
    int32_t gold = 0;
    for (uint32_t p : stars.pixels)
        gold += pixel_gap(p, 0xFFC800) < 24;
    EXPECT_GT(gold, 20) << "stars of the overall rating " << int32_t(restaurant->firm_rating);
    EXPECT_GT(standing_out(screen_rect(x0 + 380, y0 + 153, x0 + 433, y0 + 166)), 5) << "the food rating";
    key(KEY_F1 + 7);
    EXPECT_FALSE(report_panel.visible) << "a second F8 closes it";

    // F10, the statistics page: the customers of last month on their row.
    report.period = PERIOD_LAST_MONTH;
    key(KEY_F10);
    ASSERT_TRUE(report_panel.visible);
    ASSERT_EQ(report.page, RepoRepo::PAGE_STAT);
    input_frame();
    EXPECT_GT(standing_out(screen_rect(x0 + 500, y0 + 114 + 16 * 10, x0 + 584, y0 + 127 + 16 * 10)), 5)
        << "last month's customers";
    key(KEY_F10);
    EXPECT_FALSE(report_panel.visible);

    // F12 with a complaint held about the restaurant: its row and its text.
    if (restaurant->get_opinion_count() == 0)
        opinion_array.get(opinion_array.add_opinion(1, 0, restaurant->recno))->level = 1;
    key(KEY_F12);
    ASSERT_TRUE(report_panel.visible);
    ASSERT_EQ(report.page, RepoRepo::PAGE_COMPLAINT);
    input_frame();
    ASSERT_GE(report.complaint_rows->count, 1);
    EXPECT_GT(standing_out(screen_rect(x0 + 96, y0 + 138, x0 + 430, y0 + 151)), 20) << "the opinion's text";
    key(KEY_F12);
    EXPECT_FALSE(report_panel.visible);

    // The graph joins the months since the start: the calendar is stepped on through the game's
    // own change of month (a second played day would double this test's time), a summary it
    // shows passed with Proceed; then G.
    for (const int32_t month = game_time.month; game_time.month == month;)
        game_time.next_calendar_day();
    input_frame();
    for (int32_t i = 0; i < 3 && end_of_month_report.showing(); ++i)
        click(end_of_month_report.proceed_button);
    key(0x22); // G
    ASSERT_TRUE(report_panel.visible);
    ASSERT_EQ(report.page, RepoRepo::PAGE_GRAPH);
    input_frame();
    const ScreenRect graph = screen_rect(x0 + 169, y0 + 121, x0 + 509, y0 + 257);
    int32_t income = 0;
    for (uint32_t p : graph.pixels)
        income += pixel_gap(p, 0xE00000) < 24;
    EXPECT_GT(income, 20) << "the income line since the start, over " << report.months_elapsed << " months";
    key(0x22);
    EXPECT_FALSE(report_panel.visible) << "a second G closes it";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// A restaurant that is not open takes a new chef in from the street: the view stays on the
// storey it shows, with the walls, floor and furniture drawn as before the staff screen opened.
TEST_F(SandboxServe, TheRestaurantStaysDrawnWhenAChefIsHired) {
    misc.set_random_seed(1);
    use_steady_clock();
    start_free_game();
    ASSERT_NE(restaurant, nullptr);
    go_to_restaurant();
    for (int32_t i = 0; i < 60 && city_view.get_open_floor() != restaurant->get_floor(1); ++i)
        input_frame();
    ASSERT_EQ(city_view.get_open_floor(), restaurant->get_floor(1));
    for (int32_t i = 0; i < 10; ++i)
        input_frame();
    const std::vector<uint32_t> before = screen_sample();

    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    ASSERT_TRUE(chef_panel.is_open);
    click(chef_panel.hire_button);
    auto& chefs = chef_panel.applicant_lists[0];
    ASSERT_FALSE(chefs.rows.empty());
    input_frame();
    const int32_t staff = restaurant->get_unit_count();
    click(chefs.rows[0].button);
    click(chef_panel.hire_ok_button);
    ASSERT_EQ(restaurant->get_unit_count(), staff + 1) << "a chef hired";
    if (chef_panel.popup_1.state & PopUpWin::OPEN) click(chef_panel.popup_1.ok_button);
    click(chef_panel.close_button);
    ASSERT_FALSE(chef_panel.is_open);
    for (int32_t i = 0; i < 10; ++i)
        input_frame();

    EXPECT_EQ(city_view.get_open_floor(), restaurant->get_floor(1)) << "the storey is still open";
    const std::vector<uint32_t> after = screen_sample();
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changed += pixel_gap(before[i], after[i]) > 40;
    EXPECT_LT(changed, before.size() / 50) << "of " << before.size() << " points, changed after the hire";
}

// What the player reads on the way from the title menu to the recipe book: the set-up's text
// fields, the staff screen's title and its applicants' names, the recipe book's labels and its
// menu line, each standing out from what it is drawn on.
TEST_F(SandboxServe, TheScreensOnTheWayRead) {
    use_steady_clock();
    start_program();
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
    click(main_menu.buttons[MainMenu::ROW_SANDBOX]);
    ASSERT_TRUE(sand_box_panel.is_visible());
    for (int32_t i = 0; i < 5; ++i)
        input_frame();
    EXPECT_GT(standing_out(screen_rect(10, 118, 217, 135)), 20) << "the player's name in its field";
    click(sand_box_panel.cuisine_buttons[0]);
    click(sand_box_panel.next_button);
    ASSERT_EQ(sand_box_panel.page, 2);
    click(sand_box_panel.next_name_button);
    for (int32_t i = 0; i < 3; ++i)
        input_frame();
    EXPECT_GT(standing_out(screen_rect(10, 118, 217, 135)), 20) << "the company's name in its field";
    EXPECT_GT(standing_out(screen_rect(34, 143, 190, 158)), 20) << "the proposed name between its arrows";
    EXPECT_GT(standing_out(screen_rect(26, 272, 123, 287)), 20) << "the starting capital in its field";
    click(sand_box_panel.play_button);
    ASSERT_TRUE(cur_game.in_game);
    input_frame();
    if (sys.running) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
    for (int32_t i = 0; i < 6 && !city_view.get_selected_firm(); ++i)
        key(KEY_SPACE);
    ASSERT_NE(city_view.get_selected_firm(), nullptr);

    // The staff screen while hiring: its one title right of the panel's edge, and every shown
    // applicant row with its name.
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    ASSERT_TRUE(chef_panel.is_open);
    click(chef_panel.hire_button);
    input_frame();
    const ScreenRect strip = screen_rect(chef_panel.panel_x1, 33, chef_panel.panel_x2, 51);
    int32_t leftmost = INT32_MAX;
    for (int32_t y = 33; y <= 51; ++y)
        for (int32_t x = chef_panel.panel_x1; x <= chef_panel.panel_x2; ++x)
            if (pixel_gap(strip.at(x, y), 0) >= 0xC0 && pixel_gap(strip.at(x, y), 0xFFFFFF) < 0x40)
                leftmost = std::min(leftmost, x);
    EXPECT_GE(leftmost, 24) << "no second title before the screen's own";
    EXPECT_LT(leftmost, 40) << "the title is drawn";
    int32_t rows = 0;
    for (const auto& group : chef_panel.applicant_lists)
        for (const auto& row : group.rows)
            if (row.button.drawn && row.button.head.enabled) {
                ++rows;
                EXPECT_GT(standing_out(screen_rect(237, row.button.y1 + 2, 495, row.button.y2 - 2)), 30)
                    << "the name on the row at " << row.button.y1;
            }
    EXPECT_GT(rows, 0) << "applicant rows shown";
    click(chef_panel.hire_cancel_button);
    click(chef_panel.close_button);
    ASSERT_FALSE(chef_panel.is_open);

    // The recipe book: its labels on the cream page, and the menu line's label and state apart.
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    input_frame();
    const int32_t bx = recipe_menu_interface.x1, by = recipe_menu_interface.y1;
    EXPECT_GT(standing_out(screen_rect(bx + 104, by + 44, bx + 244, by + 84)), 20) << "the recipe's name";
    EXPECT_GT(standing_out(screen_rect(bx + 16, by + 108, bx + 66, by + 122)), 20) << "the cost label";
    EXPECT_GT(standing_out(screen_rect(bx + 152, by + 108, bx + 247, by + 121)), 20)
        << "the cooking time label";
    const int32_t label_end =
        bx + 16 + font_verdana_10_bold.text_width(t_recipe.recipein_6(), -1, 0, 0, 1.0f);
    const int32_t state_start =
        bx + 128 - font_verdana_10_bold.text_width(t_recipe.recipein_8(), -1, 0, 0, 1.0f);
    ASSERT_LT(label_end + 3, state_start) << "the menu line's label and state side by side";
    EXPECT_GT(standing_out(screen_rect(bx + 16, by + 167, label_end, by + 180)), 10) << "the menu label";
    EXPECT_GT(standing_out(screen_rect(state_start, by + 167, bx + 127, by + 180)), 10) << "the menu state";
    EXPECT_EQ(standing_out(screen_rect(label_end + 2, by + 167, state_start - 2, by + 180)), 0)
        << "nothing between them";
}

// The recipe book reaches every recipe the company knows for the restaurant's cuisine: through
// its course tabs and the next-recipe arrow, through each course's drop-down list, and when the
// food menu's + opens it.
TEST_F(SandboxServe, TheRecipeBookReachesEveryRecipeOfTheRestaurant) {
    use_steady_clock();
    start_free_game();
    ASSERT_NE(restaurant, nullptr);
    go_to_restaurant();
    std::set<int32_t> cooked_here;
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (const Recipe* r = recipe_array.get(n))
            if (const RecipeInfo* info = recipe_res.get_recipe(r->recipe);
                info && info->find_class(restaurant->cuisine_class))
                cooked_here.insert(n);
    ASSERT_GE(cooked_here.size(), 4u)
        << "the sandbox company knows several recipes of the restaurant's cuisine";

    // Every course tab, then the arrow through its recipes and round to the first again.
    const auto turn_every_page = [&] {
        std::set<int32_t> seen;
        for (CategorySlot& course : recipe_menu_interface.category_slots) {
            if (course.count() < 1 || !course.button.drawn) continue;
            click(course.button);
            for (int32_t k = 0; k <= course.count(); ++k) {
                seen.insert(recipe_menu_interface.current_recipe);
                click(recipe_menu_interface.next_recipe_button);
            }
        }
        return seen;
    };
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    EXPECT_EQ(turn_every_page(), cooked_here) << "by the tabs and the arrow";

    // Each course's list: a click on the shown recipe's name opens it, a click on a row turns to
    // that recipe and closes the list.
    std::set<int32_t> listed;
    int32_t lists = 0;
    const int32_t bx = recipe_menu_interface.x1, by = recipe_menu_interface.y1;
    for (CategorySlot& course : recipe_menu_interface.category_slots) {
        if (course.count() < 2 || !course.button.drawn) continue;
        ++lists;
        for (int32_t k = 1; k <= course.count(); ++k) {
            click(course.button);
            click_at(bx + 140, by + 60);
            ASSERT_TRUE(recipe_menu_interface.list_open) << "the list opens";
            input_frame();
            const Button* row = course.row(k);
            click(*row);
            EXPECT_FALSE(recipe_menu_interface.list_open);
            EXPECT_EQ(recipe_menu_interface.current_recipe, int32_t(row->user_word_1)) << "row " << k;
            listed.insert(recipe_menu_interface.current_recipe);
        }
    }
    EXPECT_GT(lists, 0) << "a course with two recipes or more";
    for (int32_t n : listed)
        EXPECT_TRUE(cooked_here.count(n)) << n;
    click(recipe_menu_interface.close_button);
    ASSERT_FALSE(recipe_menu_interface.is_open);

    // The food menu's +: the book opens over it and turns the same way.
    click(bot_menu_bar.bar_buttons[BotBar::FOOD_MENU]);
    ASSERT_TRUE(food_menu_interface.is_open);
    click(food_menu_interface.add_button);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    EXPECT_EQ(turn_every_page(), cooked_here) << "from the food menu's +";
    click(recipe_menu_interface.close_button);
}

// The month's summary holds the clock; its Proceed gives it back at the speed the player chose,
// and the next day runs: the restaurant open at the top speed, the evening skipped to, the night
// that ends the month played, the summary's Proceed clicked where it is drawn.
TEST_F(SandboxServe, TheClockRunsAgainAtItsSpeedAfterTheMonthsSummary) {
    use_steady_clock();
    start_free_game();
    ASSERT_NE(restaurant, nullptr);
    go_to_restaurant();
    click(bot_menu_bar.bar_buttons[BotBar::OPEN]);
    ASSERT_EQ(restaurant->open_for_business, 1);
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    const int16_t top = sys.game_speed;
    ASSERT_GT(top, 1);
    game_time.minutes = 21 * 60; // the evening, shortly before closing
    const int32_t month = game_time.month;
    for (int32_t i = 0; i < 6000 && !end_of_month_report.showing(); ++i)
        play_frame();
    ASSERT_TRUE(end_of_month_report.showing()) << "the summary after the night";
    EXPECT_NE(game_time.month, month);
    EXPECT_EQ(sys.game_speed, 0) << "the summary holds the clock";
    const float held = game_time.minutes;
    for (int32_t i = 0; i < 20; ++i)
        play_frame();
    EXPECT_FLOAT_EQ(game_time.minutes, held) << "no time passes under it";

    for (int32_t i = 0; i < 3 && end_of_month_report.showing(); ++i)
        click(end_of_month_report.proceed_button);
    ASSERT_FALSE(end_of_month_report.visible) << "Proceed closes it";
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, top) << "at the speed the player had";
    const float from = game_time.minutes;
    for (int32_t i = 0; i < 50; ++i)
        play_frame();
    EXPECT_GT(game_time.get_elapsed_minutes(from), 5) << "the clock runs: the next day goes on";
    EXPECT_EQ(platform_message_box_last_text(), "");
}
