// A started game on the whole program over the sample data, as the player meets it: a free
// game begun from the sandbox set-up shows the bottom bar along the bottom with the date and
// time running; the bar's speed buttons pause and speed up the clock; its panel buttons light
// while their panels are open; the recipe button (and F3) open the recipe book on the
// restaurant's recipes with a recipe shown and its dish turning; the arrows and tabs change it.
// Every input goes through the frame loop: an event pushed, then a frame that hears it.
#include "SysWindowFixture.h"
#include "city/City.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/ScanCodes.h"
#include "scene/View3D.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/menu/RecipeIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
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
    ASSERT_EQ(main_courses.count(), 2) << "the two American main courses the company knows";
    click(main_courses.button);
    EXPECT_EQ(recipe_menu_interface.current_category, mains);
    const int32_t main_shown = recipe_menu_interface.current_recipe;
    EXPECT_NE(main_shown, first);

    // The arrows step along the category's list, round to its start.
    click(recipe_menu_interface.next_recipe_button);
    EXPECT_NE(recipe_menu_interface.current_recipe, main_shown) << "the next main course";
    click(recipe_menu_interface.next_recipe_button);
    EXPECT_EQ(recipe_menu_interface.current_recipe, main_shown) << "past the last, the first again";
    click(recipe_menu_interface.prev_recipe_button);
    EXPECT_NE(recipe_menu_interface.current_recipe, main_shown);
    EXPECT_EQ(platform_message_box_last_text(), "");
}
