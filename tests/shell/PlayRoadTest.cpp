// A started game on the whole program over the sample data, as the player meets it: a free
// game begun from the sandbox set-up shows the bottom bar along the bottom with the date and
// time running; the bar's speed buttons pause and speed up the clock; its panel buttons light
// while their panels are open; the recipe button (and F3) open the recipe book on the
// restaurant's recipes with a recipe shown and its dish turning; the arrows and tabs change it;
// the book's add-to-menu button puts the shown dish on the menu and its menu button opens the
// food-menu book on the dish's spread; the food-menu book's next-page button turns the page in
// 3D; its chef button opens the chef assignment window, which puts the chef and a
// lot of his stock on the dish; the customer button lists the restaurant's guests with their
// gauges and a row shows one guest with a live figure; the book's beverage button opens the
// beverage window, whose ticked beer (after the licence is bought) stands in the book's drinks.
// Every input goes through the frame loop: an event pushed, then a frame that hears it.
#include "ScreenPixel.h"
#include "SysWindowFixture.h"
#include "shell/DisplayMode.h"
#include "city/City.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/IngreRes.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/ScanCodes.h"
#include "scene/View3D.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "people/UnitChef.h"
#include "screens/hud/BotBar.h"
#include "screens/build/BeverIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "tables/BeverageRes.h"
#include "tables/TuningValue.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenuBeverage.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/CustomIn.h"
#include "item/ModelRes.h"
#include "people/UnitCustomer.h"
#include "food/OpinionArray.h"
#include "unit/UnitArray.h"
#include "screens/menu/RecipeIn.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_RECIPE.h"
#include "view/CityView.h"

#include <filesystem>

namespace {
class PlayRoad : public SysWindowFixture {
protected:
    uint32_t input_time = 100000;

    void prepare_folder() override {
        namespace fs = std::filesystem;
        for (const char* sub : {"CITY", "FIRM", "FLX", "SCRIPT", "MUSIC", "TUTORIAL", "ITEM"})
            if (fs::exists(fs::path(MV_GAME_DIR) / sub))
                fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(dir.dir) / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    // One frame of the loop with its tick due.
    static void frame() {
        prev_frame_end = Misc::get_time() - 20;
        sys.frame_step();
    }
    // Input is read only on frames that are drawn, and at a high game speed a slow frame may
    // not be presented: step until one is, so that a queued press or release is heard.
    static void input_frame() {
        const auto drawn = sys.frame_count;
        for (int32_t i = 0; i < 50 && sys.frame_count == drawn; ++i)
            frame();
    }
    // A press and a release at a place, each heard by a frame of its own; far apart in time
    // from the last click, so that no two make a double click.
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        InputEvent e = {};
        e.time = input_time;
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        e.kind = EVENT_LEFT_PRESS;
        input_device.push_event(e);
        input_frame();
        e.kind = EVENT_LEFT_RELEASE;
        e.time = input_time + 80;
        input_device.push_event(e);
        input_frame();
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    void key(int32_t scan) {
        input_time += 2000;
        input_device.push_key_down(scan, input_time);
        input_frame();
        input_device.push_key_up(scan, input_time + 50);
        input_frame();
    }
    static Button& bar_button(int32_t id) { return bot_menu_bar.bar_buttons[id]; }

    // The program's start, then the sandbox set-up's Play with a player, a cuisine and a company name.
    void start_free_game() {
        cur_game.init();
        cur_game.load_resources();
        cur_game.new_game();
        sys.set_mode(VIEW_MODE_CITY, 1);
        loading_progress.end();
        sys.begin_loop(0);
        sys.active = 1;
        main_menu.close();
        sand_box_panel.open();
        // American cooking: the free game's starting recipes include two American dishes.
        sand_box_panel.cuisine = 1;
        sand_box_panel.set_player_name("Ana");
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        frame();
    }
    // The player's restaurant, chosen in the city as a click on it would.
    static Firm* select_own_restaurant() {
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP) {
                city_view.select_occupier(firm->recno, 0);
                return firm;
            }
        return nullptr;
    }
    // The drawn frame's pixel, 0xRRGGBB.
    static uint32_t pixel(int32_t x, int32_t y) { return read_screen_pixel(x, y) & 0xFFFFFF; }
    static float dish_heading() {
        ViewCamera camera;
        recipe_menu_interface.view3d->get_camera(&camera);
        return camera.heading;
    }
};
} // namespace

TEST_F(PlayRoad, TheBarRunsTheClockAndOpensThePanels) {
    start_free_game();
    ASSERT_TRUE(cur_game.in_game);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    frame();
    // The bar along the bottom, its buttons drawn there, the clock running at x1.
    EXPECT_TRUE(bot_menu_bar.shown);
    EXPECT_EQ(bot_menu_bar.area.y1, cur_display_mode.height - BotBar::HEIGHT);
    EXPECT_TRUE(bot_menu_bar.drawn_now[BotBar::RECIPE_BOOK]);
    EXPECT_TRUE(bot_menu_bar.drawn_now[BotBar::PLAY]) << "time runs, so the play face shows";
    const float start = game_time.minutes;
    const int32_t start_day = game_time.day_no;
    for (int32_t i = 0; i < 30; ++i)
        frame();
    EXPECT_TRUE(game_time.minutes > start || game_time.day_no > start_day) << "the time on the bar runs";

    // Play pauses; the clock stands still.
    click(bar_button(BotBar::PLAY));
    EXPECT_EQ(sys.running, 0);
    const float paused_at = game_time.minutes;
    for (int32_t i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(game_time.minutes, paused_at);
    EXPECT_TRUE(bot_menu_bar.drawn_now[BotBar::STOP]);

    // x4 starts time again, four times as fast: its light and the one below it come on.
    click(bar_button(BotBar::SPEED_3));
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 4);
    frame();
    EXPECT_TRUE(bot_menu_bar.speed_lit(2));
    EXPECT_TRUE(bot_menu_bar.speed_lit(3));
    EXPECT_FALSE(bot_menu_bar.speed_lit(4));
    click(bar_button(BotBar::SPEED_1));
    EXPECT_EQ(sys.game_speed, 1);

    // A panel button lights while its panel is open, and a second click closes it.
    ASSERT_NE(select_own_restaurant(), nullptr);
    frame();
    click(bar_button(BotBar::RECIPE_BOOK));
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    frame();
    EXPECT_EQ(bar_button(BotBar::RECIPE_BOOK).pressed, 1);
    click(bar_button(BotBar::RECIPE_BOOK));
    EXPECT_EQ(recipe_menu_interface.is_open, 0);
    frame();
    EXPECT_EQ(bar_button(BotBar::RECIPE_BOOK).pressed, 0);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

TEST_F(PlayRoad, TheRecipeBookShowsTheRestaurantsRecipesWithItsDishTurning) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    // The company starts with two American main courses, the peppers and the beef stew.
    frame();

    // F3 opens the book on a shown recipe; F3 again closes it.
    key(KEY_F1 + 2);
    ASSERT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_NE(recipe_menu_interface.current_recipe, 0);
    key(KEY_F1 + 2);
    EXPECT_EQ(recipe_menu_interface.is_open, 0);

    // The bar's recipe button: a recipe shown, its dish in the preview, turning frame by frame.
    click(bar_button(BotBar::RECIPE_BOOK));
    ASSERT_EQ(recipe_menu_interface.is_open, 1);
    const int32_t first = recipe_menu_interface.current_recipe;
    EXPECT_NE(first, 0);
    ASSERT_NE(recipe_menu_interface.view3d, nullptr);
    EXPECT_NE(recipe_menu_interface.dish_actor, nullptr) << "the dish stands in the preview";
    const float heading = dish_heading();
    for (int32_t i = 0; i < 20; ++i)
        frame();
    EXPECT_NE(dish_heading(), heading) << "the dish turns";

    // Another category's tab shows a recipe of that category: the main courses.
    // A category tab stands for a cuisine type (from 0).
    const int32_t mains = recipe_res.find_type("MAIN") - 1;
    ASSERT_NE(recipe_menu_interface.current_category, mains) << "the book opens on the soup and starters";
    const CategorySlot& main_courses = recipe_menu_interface.category_slots[mains];
    ASSERT_EQ(main_courses.count(), 3) << "the American main courses the company knows: peppers, stew, frittata";
    click(main_courses.button);
    EXPECT_EQ(recipe_menu_interface.current_category, mains);
    const int32_t main_shown = recipe_menu_interface.current_recipe;
    EXPECT_NE(main_shown, first);

    // The arrows step along the category's list, round to its start.
    click(recipe_menu_interface.next_recipe_button);
    EXPECT_NE(recipe_menu_interface.current_recipe, main_shown) << "the next main course";
    for (int32_t n = 2; n < main_courses.count(); ++n)
        click(recipe_menu_interface.next_recipe_button);
    click(recipe_menu_interface.next_recipe_button);
    EXPECT_EQ(recipe_menu_interface.current_recipe, main_shown) << "past the last, the first again";
    click(recipe_menu_interface.prev_recipe_button);
    EXPECT_NE(recipe_menu_interface.current_recipe, main_shown);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The book's add-to-menu button puts the shown main course on the restaurant's menu with its
// message, and the menu button opens the food-menu book on the spread that lists the dish.
TEST_F(PlayRoad, TheRecipeBookPutsADishOnTheMenuAndLeadsToItsPageInTheFoodMenuBook) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    FoodMenu* menu = own->get_food_menu();
    ASSERT_NE(menu, nullptr);
    frame();
    key(KEY_F1 + 2);
    ASSERT_EQ(recipe_menu_interface.is_open, 1);
    const int32_t mains = recipe_res.find_type("MAIN") - 1;
    click(recipe_menu_interface.category_slots[mains].button);
    ASSERT_EQ(recipe_menu_interface.current_category, mains);
    const int32_t shown = recipe_menu_interface.current_recipe;
    const std::string name = recipe_array.get(shown)->name;
    const bool was_on_menu = menu->find_dish(shown) != 0;

    click(recipe_menu_interface.add_to_menu_button);
    ASSERT_NE(menu->find_dish(shown), 0) << "the dish is on the menu";
    EXPECT_FLOAT_EQ(menu->get_dish(menu->find_dish(shown))->price, recipe_menu_interface.shown_price);
    ASSERT_TRUE(recipe_menu_interface.message_popup.state & PopUpWin::OPEN);
    EXPECT_STREQ(recipe_menu_interface.message_popup.text,
                 was_on_menu ? t_recipe.recipein_19(name.c_str()) : t_recipe.recipein_18(name.c_str()));
    frame();
    click(recipe_menu_interface.message_popup.ok_button);
    ASSERT_FALSE(recipe_menu_interface.message_popup.state & PopUpWin::OPEN);

    click(recipe_menu_interface.open_menu_button);
    EXPECT_EQ(recipe_menu_interface.is_open, 0);
    ASSERT_EQ(food_menu_interface.is_open, 1);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    const FdMenuLine* line = nullptr;
    for (int32_t s = 1; s <= 15 && !line; ++s)
        for (int32_t k = 1; k <= food_menu_interface.sections[s].count(); ++k)
            if (const FdMenuLine* l = food_menu_interface.sections[s].line(k);
                l->kind == FdMenuLine::DISH && l->index == menu->find_dish(shown))
                line = l;
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(food_menu_interface.is_page_shown(line->page)) << "the spread of the dish's page";
    // The dish's line is written on the page: dark letters on the light paper.
    const Button& b = line->item_button;
    int32_t letters = 0;
    for (int32_t y = b.y1; y <= b.y2; ++y)
        for (int32_t x = b.x1; x <= b.x2; ++x) {
            const uint32_t c = pixel(x, y);
            letters += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255) < 240;
        }
    EXPECT_GT(letters, 30);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

namespace {
uint32_t page_turn_clock_ms = 0;
// A clock that moves only when the test moves it, behind the real one.
struct PageTurnClock {
    PageTurnClock() {
        page_turn_clock_ms = Misc::get_time() - 100000;
        Misc::time_source = [] { return page_turn_clock_ms; };
    }
    ~PageTurnClock() { Misc::time_source = nullptr; }
};
} // namespace

// With the default option the food-menu book's next-page button flips the page in 3D: the page
// model stands over the book while it turns, and the next spread is shown once it has turned.
TEST_F(PlayRoad, TheFoodMenuBookTurnsItsPagesIn3D) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    FoodMenu* menu = own->get_food_menu();
    ASSERT_NE(menu, nullptr);
    // Every recipe the company knows on the menu: more than one spread.
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (recipe_array.get(n) && !menu->find_dish(n)) menu->add_dish(n, recipe_array.get(n)->price, 1, "", 0);
    frame();
    game_option.page_turn = 1; // the default of a fresh option record
    key(KEY_F1 + 3);
    ASSERT_EQ(food_menu_interface.is_open, 1);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    ASSERT_EQ(food_menu_interface.left_page, 1);
    ASSERT_GE(food_menu_interface.page_count, 3) << "a second spread to turn to";
    const int32_t cx = food_menu_interface.centre_x(), y0 = food_menu_interface.origin_y();
    const auto right_page = [&] {
        std::vector<uint32_t> out;
        for (int32_t y = y0 + 10; y < y0 + 350; y += 7)
            for (int32_t x = cx + 5; x < cx + 270; x += 7)
                out.push_back(pixel(x, y));
        return out;
    };
    const std::vector<uint32_t> before = right_page();
    // The turn is watched on a steady clock, 20 ms a frame: on the real clock a slow machine's
    // frame may step from before the half-way point to past the turn's end, and a frame of a
    // game at speed that is not presented is not drawn either.
    PageTurnClock clock;
    const auto step = [] {
        const auto drawn = sys.frame_count;
        page_turn_clock_ms += 20;
        frame();
        return sys.frame_count != drawn;
    };
    click(food_menu_interface.next_page_button);
    ASSERT_EQ(food_menu_interface.turn_kind, 2);
    ASSERT_NE(food_menu_interface.turn_actor, nullptr);
    const uint32_t start = food_menu_interface.turn_start;
    const float length = food_menu_interface.turn_length(2);
    // Half-way the page model stands over the right page: the first frame drawn from there.
    for (int32_t i = 0; i < 1000; ++i)
        if (step() && sys.frame_time_ms - start >= uint32_t(length / 2)) break;
    EXPECT_NE(right_page(), before) << "the page actor's pixels over the book";
    EXPECT_EQ(food_menu_interface.left_page, 1);
    for (int32_t i = 0; i < 1000 && sys.frame_time_ms - start <= uint32_t(length) + 50; ++i)
        step();
    step();
    EXPECT_EQ(food_menu_interface.turn_kind, 0);
    EXPECT_EQ(food_menu_interface.left_page, 3) << "the next spread";
    EXPECT_EQ(food_menu_interface.turn_actor, nullptr);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

TEST_F(PlayRoad, TheFoodMenusChefButtonPutsAChefAndALotOnTheDish) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    frame();
    // The stuffed peppers on the menu, and a lot of tomatoes in the sandbox chef's stock.
    FoodMenu* menu = own->get_food_menu();
    ASSERT_NE(menu, nullptr);
    const int16_t peppers = recipe_array.find_recipe(recipe_res.find_recipe("STUFFEDP"));
    ASSERT_NE(peppers, 0);
    if (!menu->find_dish(peppers)) menu->add_dish(peppers, recipe_array.get(peppers)->price, 1, "", 0);
    FoodMenuDish* dish = menu->get_dish(menu->find_dish(peppers));
    UnitChef* chef = nullptr;
    for (int32_t k = own->get_unit_count(); k >= 1 && !chef; --k)
        if (Unit* u = own->get_unit(k)) chef = u->as_chef();
    ASSERT_NE(chef, nullptr) << "the sandbox restaurant has its chef";
    const int32_t lot = chef->add_inventory_item(1, int16_t(ingred_res.find_code("TOMATO")), 500, 90, 0.01f);
    ASSERT_NE(lot, 0);

    // F4 opens the food-menu book on the dish's line.
    key(KEY_F1 + 3);
    ASSERT_EQ(food_menu_interface.is_open, 1);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    FdMenuLine* line = nullptr;
    for (int32_t s = 1; s <= 15 && !line; ++s)
        for (int32_t k = 1; k <= food_menu_interface.sections[s].count(); ++k)
            if (FdMenuLine* l = food_menu_interface.sections[s].line(k);
                l->kind == FdMenuLine::DISH && l->index == menu->find_dish(peppers))
                line = l;
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->chef_button.head.visible, 1);
    // The line selected first: its chef button shows on the selected line.
    click_at(line->item_button.x1 + 100, line->item_button.y1 + 10);
    frame();
    ASSERT_TRUE(line->is_selected());
    click(line->chef_button);
    ASSERT_EQ(chef_assignment_panel.visible, 1);
    frame();
    ChefAss& w = chef_assignment_panel;
    // The window over the book: its title strip, a lot row and the frame of the chef's portrait.
    EXPECT_EQ(pixel(w.x1 + 200, w.y1 + 5), 0x0E1420u);
    EXPECT_EQ(pixel(w.x1 + 186, w.y1 + 48), 0x2E3E5Eu);
    EXPECT_EQ(pixel(w.x1 + 16, w.y1 + 69), 0x101828u);

    // The chef shown, the box ticked, the lot ticked, ok.
    for (size_t n = 0; n < w.chefs.size() && w.shown_chef_recno() != chef->recno; ++n)
        click(w.next_button);
    ASSERT_EQ(w.shown_chef_recno(), chef->recno);
    click(w.assign_box);
    ASSERT_EQ(w.assign_box.pressed, 1);
    ASSERT_GE(w.slot_count(), 1) << "the tomatoes";
    click_at(w.x1 + 184 + 40, w.y1 + 46 + 16);
    frame();
    EXPECT_EQ(pixel(w.x1 + 184 + 115 + 4, w.y1 + 46 + 2 + 4), 0x30E030u) << "the lot's tick";
    click(w.ok_button);
    EXPECT_EQ(w.visible, 0);
    EXPECT_EQ(dish->chef, chef->recno);
    EXPECT_EQ(dish->batches, std::vector<int16_t>{int16_t(lot)});
    EXPECT_EQ(platform_message_box_last_text(), "");
}

TEST_F(PlayRoad, TheCustomerButtonListsTheGuestsAndARowShowsOneWithItsFigure) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    frame();
    // A guest inside the restaurant, a man of the sample figures.
    const int32_t recno = unit_array.add_unit(Unit::TYPE_CUSTOMER);
    ASSERT_NE(recno, 0);
    Unit* guest = unit_array.get_unit(recno);
    ASSERT_NE(guest->as_customer(), nullptr);
    guest->unit_type = Unit::TYPE_CUSTOMER;
    guest->appearance.body = int16_t(model_res.find_body("BODY_M", 0));
    guest->appearance.head = int16_t(model_res.find_head("HEAD_M", 0));
    own->add_unit_to_list(recno);
    // One complaint: its gauge shows a fifth of its bar.
    opinion_array.add_opinion(1, recno, own->recno);
    ASSERT_EQ(guest->as_customer()->get_opinion_count(), 1);

    click(bar_button(BotBar::CUSTOMERS));
    ASSERT_EQ(customer_panel.is_open, 1);
    frame();
    CustomIn& p = customer_panel;
    ASSERT_GE(p.list_count, 1);
    const int32_t row = p.find_row(recno);
    ASSERT_NE(row, 0);
    const int32_t y = 72 + 16 * (row - 1);
    EXPECT_EQ(pixel(20, y + 8), row % 2 ? 0xC4CEDEu : 0xDCE3EDu) << "the guest's row";
    EXPECT_EQ(pixel(16 + 168 + 4, y + 3 + 9), 0x40D040u) << "the complaints gauge: one of five";
    EXPECT_NE(pixel(16 + 168 + 4, y + 3 + 6), 0x40D040u) << "cut at its value";
    EXPECT_EQ(pixel(10, 60), 0x22304Au) << "the panel's frame";

    // The row opens the guest's page with the live figure inside its frame.
    click(p.customer_rows[row].row_button);
    ASSERT_EQ(p.page, CustomIn::CUSTOMER_PAGE);
    EXPECT_EQ(p.shown_customer, recno);
    ASSERT_NE(p.preview.figure.body, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    int32_t figure = 0, outside = 0;
    for (int32_t py = 100; py <= 164; py += 2)
        for (int32_t px = 20; px <= 100; px += 2) {
            const uint32_t v = pixel(px, py);
            const bool in = px >= 26 && px <= 94 && py >= 106 && py <= 158;
            if (in && v != 0x5A6A8Au && v != 0x101828u) ++figure;
            if (!in && px >= 24 && px <= 95 && py >= 104 && py <= 159 && v != 0x5A6A8Au && v != 0x101828u) ++outside;
        }
    EXPECT_GT(figure, 20) << "the figure's pixels";
    EXPECT_EQ(outside, 0) << "the frame around it untouched";
    EXPECT_EQ(platform_message_box_last_text(), "");
}

TEST_F(PlayRoad, TheBeverageWindowPutsATickedBeerOnTheMenuAfterSellingTheLicence) {
    start_free_game();
    Firm* own = select_own_restaurant();
    ASSERT_NE(own, nullptr);
    frame();
    FoodMenu* menu = own->get_food_menu();
    ASSERT_NE(menu, nullptr);
    const int32_t beer = beverage_res.find("BEER");
    ASSERT_GE(beer, 1);
    ASSERT_TRUE(beverage_res[beer]->flag) << "the beer needs the licence";
    if (const int32_t n = menu->find_beverage(beer)) menu->remove_beverage(n, false);
    own->alcohol_licence = 0;

    click(bar_button(BotBar::FOOD_MENU));
    ASSERT_EQ(food_menu_interface.is_open, 1);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    click(food_menu_interface.beverage_button);
    ASSERT_TRUE(beverage_panel.is_open());
    frame();
    Button* row = nullptr;
    for (Button* r : beverage_panel.all_rows())
        if (BeverIn::beverage_of(*r) == beer) row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(BeverIn::is_ticked(*row));
    click(*row);
    frame();
    ASSERT_TRUE(BeverIn::is_ticked(*row));
    EXPECT_EQ(pixel(row->x1 + 5, row->y1 + 7), 0x1E7A1Eu) << "the tick in its box";

    const float cash = group_array.get(own->group_recno)->cash;
    click(beverage_panel.confirm_button);
    ASSERT_TRUE(beverage_panel.licence_box.state & PopUpWin::OPEN) << "the licence is offered";
    frame();
    click(beverage_panel.licence_box.ok_button);
    EXPECT_FALSE(beverage_panel.is_open());
    EXPECT_EQ(own->alcohol_licence, 1);
    EXPECT_NEAR(group_array.get(own->group_recno)->cash, cash - tuning_real("BEERWINE", "ALCLICEN"), 0.5f);
    ASSERT_NE(menu->find_beverage(beer), 0);
    // The book shows the beer among its cold drinks, opened at their first spread.
    const FdMenuSection& drinks = food_menu_interface.sections[FdMenuIn::BEVERAGE_SECTION];
    bool listed = false;
    for (int32_t k = 1; k <= drinks.count(); ++k)
        listed = listed || menu->get_beverage(drinks.line(k)->index)->beverage == beer;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(food_menu_interface.is_page_shown(drinks.first_page));
    EXPECT_EQ(platform_message_box_last_text(), "");
}
