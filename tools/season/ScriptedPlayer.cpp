/*
 * Plays the game almost wholly through its own screens: a method clicks buttons or presses keys,
 * then looks at the game's state to learn whether that worked, and fail() keeps the first reason
 * it did not. A sandbox or campaign start finds the player's restaurant, run_restaurant staffs and
 * opens it as the style asks, play_month turns frames until the month changes and reads its
 * summary, and next_chapter goes on from a won board. The member `restaurant` is the one that
 * hiring, menus and buying work on, so the campaign-two methods point it at another restaurant
 * before they call them.
 */
#include "ScriptedPlayer.h"

#include "city/City.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "contest/CCRegIn.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "people/UnitStaff.h"
#include "platform/ScanCodes.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/build/BeverIn.h"
#include "screens/build/InterIn.h"
#include "interior/Floor.h"
#include "platform/math/MathLib.h"
#include "scene/View3D.h"
#include "tables/ItemSetRes.h"
#include "tables/BeverageRes.h"
#include "tables/StaffRes.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "shell/Sys.h"
#include "ui/PopUpWin.h"
#include "ui/ScrollBar.h"
#include "unit/Unit.h"
#include "view/CinematicsPanel.h"
#include "view/CityView.h"

#include <array>
#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <map>
#include <cstring>

namespace season {

// These words are also what parse_style accepts, so changing one changes what the tool's --players
// option takes.
const char* style_name(Style style) {
    switch (style) {
    case Style::GOOD:
        return "good";
    case Style::PASSIVE:
        return "passive";
    case Style::CARELESS:
        return "careless";
    }
    // Reached only by a value outside the three styles.
    return "?";
}

// Compares the name exactly, case included, with style_name of each style listed here; a new style
// must join this list to be found. An unknown name leaves `style` as it was.
bool parse_style(const std::string& name, Style& style) {
    for (Style s : {Style::GOOD, Style::PASSIVE, Style::CARELESS})
        if (name == style_name(s)) {
            style = s;
            return true;
        }
    return false;
}

namespace {
// Frames a game day may take at the top speed and the steady clock (some 3,500 of 20 ms).
constexpr int32_t MONTH_FRAMES = 20000;

// The first visible line, counted from 1, or null. Null does not mean that no lines are left: one
// may be queued and not yet visible, which is why read_lines asks for the count as well.
const DialogEntry* shown_dialog() {
    for (int32_t k = 1; k <= dialog_system.get_dialog_count(); ++k)
        if (const DialogEntry* d = dialog_system.get_dialog(k); d && d->visible) return d;
    return nullptr;
}
} // namespace

// Records a failure and returns false, so that a caller can write "return fail(...)"; those that
// return a count write "fail(...), 0". Only the first reason is kept, since later ones tend to
// follow from it, but each is traced.
bool ScriptedPlayer::fail(const std::string& why) {
    if (failure.empty()) {
        // What stood over the city when the player got stuck.
        char state[200];
        std::snprintf(state, sizeof state, " (lines %d, dialogue box %d, lesson %d, summary %d, board %d, view %d)",
                      dialog_system.get_dialog_count(), int(customer_dialog_panel.is_visible()),
                      int(tutorial_state.tutorial_number), int(end_of_month_report.visible),
                      int(win_lose_screen.is_visible()), int(sys.view_mode));
        failure = why + state;
    }
    note("cannot go on: %s", why.c_str());
    return false;
}

// Writes one line to stderr when tracing is on, headed by the style and the game's time: the good
// player on day 14 of month 3 at minute 615 gives "[good 3/14 615] ".
void ScriptedPlayer::note(const char* fmt, ...) const {
    if (!trace) return;
    std::va_list args;
    va_start(args, fmt);
    std::fprintf(stderr, "[%s %d/%d %.0f] ", style_name(style), game_time.month, game_time.day, game_time.minutes);
    std::vfprintf(stderr, fmt, args);
    std::fputc('\n', stderr);
    va_end(args);
}

// ---- into a game

bool ScriptedPlayer::start_sandbox() {
    // Goes from the title menu through both pages of the set-up into a running game. A click goes
    // to the middle of a button whether or not it took effect, so each stage is judged by what
    // should have changed: a panel visible, the page number, in_game.
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    if (!main_menu.is_visible()) return fail("the title menu does not show");
    // A click lets the dropping logo land at once.
    if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
    click(main_menu.buttons[MainMenu::ROW_SANDBOX]);
    if (!sand_box_panel.is_visible()) return fail("Sandbox does not open its set-up");
    for (int32_t i = 0; i < 5; ++i)
        input_frame();
    click(sand_box_panel.cuisine_buttons[0]);
    click(sand_box_panel.next_button);
    if (sand_box_panel.page != 2) return fail("the set-up's Next does not turn to its second page");
    for (int32_t i = 0; i < 5; ++i)
        input_frame();
    click(sand_box_panel.next_name_button);
    click(sand_box_panel.play_button);
    if (!cur_game.in_game) return fail("Play starts no game");
    input_frame();
    // Can be looked up only now, as the restaurant comes with the game that Play has started.
    restaurant = find_player_restaurant();
    if (!restaurant) return fail("the sandbox gives the player no restaurant");
    note("sandbox started: %s", restaurant->get_name());
    return go_to_restaurant();
}

bool ScriptedPlayer::start_campaign(int32_t campaign) {
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    if (!main_menu.is_visible()) return fail("the title menu does not show");
    if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
    click(main_menu.buttons[MainMenu::ROW_NEW]);
    if (!select_campaign_panel.is_visible()) return fail("New game does not open the campaign book");
    // The book holds the input for its first frames.
    for (int32_t i = 0; i < 30 && (i < 5 || input_hold_frames > 0); ++i)
        input_frame();
    click(campaign == 1 ? select_campaign_panel.campaign_1_button : select_campaign_panel.campaign_2_button);
    // The warning does not have to come up, so its OK is clicked only when it is open.
    if (select_campaign_panel.warning.state & PopUpWin::OPEN) click(select_campaign_panel.warning.ok_button);
    // Campaign one plays its intro scene first; the campaign starts when it is left.
    if (!settle_chapter()) return false;
    // Checked after settle_chapter rather than after the click, because the campaign's start may
    // lie behind the intro scene.
    if (cur_game.campaign_id != campaign) return fail("the campaign book starts no campaign");
    note("campaign %d started", campaign);
    return true;
}

void ScriptedPlayer::read_lines() {
    // Clicks through the lines one by one, in the middle of the dialogue box. While the input is
    // held or no line is visible yet, it lets a frame pass instead, as a click would be wasted. It
    // gives up after 200 rounds without a failure; callers look again themselves.
    for (int32_t i = 0; i < 200 && (dialog_system.get_dialog_count() || input_hold_frames > 0); ++i) {
        if (input_hold_frames > 0 || !shown_dialog())
            input_frame();
        else
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
    }
}

// Brings a chapter from its start to the point where the player is free to act, in two stages:
// lines are clicked away until the city view shows, then whatever opens over the city is dealt
// with until nothing has come up for 120 rounds in a row. play_frame uses it again for lessons
// that start later.
bool ScriptedPlayer::settle_chapter() {
    // The intro scene's lines, in its place, until the city shows.
    for (int32_t i = 0; i < 3000 && sys.view_mode != VIEW_MODE_CITY; ++i) {
        if (tile_game_panel.visible) break;
        if (input_hold_frames > 0 || !shown_dialog())
            input_frame();
        else
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
    }
    if (sys.view_mode != VIEW_MODE_CITY) return fail("the chapter's intro does not lead to the city");
    // The greeting, the harbour's scene (it runs on the clock: at least 20 s of it), the lesson.
    uint32_t quiet = 0;
    // `quiet` counts the rounds in which nothing asked for an answer. Each line, scene, lesson or
    // tile level sets it back to 0, so a line that appears after 119 quiet rounds starts the count
    // anew.
    for (int32_t i = 0; i < 20000 && quiet < 120; ++i) {
        // Lines are tested first, because one may stand over a scene or a lesson and has to go
        // before the rest can move on.
        if (shown_dialog()) {
            quiet = 0;
            read_lines();
        } else if (cinematics_panel.visible) {
            // A scene is only waited out; its own lines are read by the branch above.
            quiet = 0;
            input_frame();
        } else if (tutorial_state.tutorial_number && tutorial_panel.visible) {
            quiet = 0;
            note("lesson %d skipped from the options menu", tutorial_state.tutorial_number);
            click(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
            if (!option_menu.is_open) return fail("the options button opens no options menu");
            OpMenu::Row shown[OpMenu::MAX_ROWS];
            // rows() fills `shown` and returns how many rows the menu has now, so a row is found
            // by its kind and not by a fixed place.
            const int32_t n = option_menu.rows(shown);
            // While a lesson runs, its skip row stands in the save row's place.
            for (int32_t k = 0; k < n; ++k)
                if (shown[k] == OpMenu::ROW_SAVE) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
            if (!(option_menu.skip_window.state & PopUpWin::OPEN)) return fail("the lesson's skip is not offered");
            click(option_menu.skip_window.ok_button);
            input_frame();
        } else if (tile_game_panel.visible) {
            quiet = 0;
            // The pantry's tile level, which the chapter's script opens once its lesson is over:
            // played as its help asks, the pair the hint shows swapped, its goals then taken as
            // met (the board's own play is not the restaurant's).
            TileTutorialBox& box = tile_game_panel.tutorial_box;
            // The waits in this branch are all bounded, so a state that does not come shows up as
            // a failure at the view check below and not as a hang.
            for (int32_t k = 0; k < 400 && tile_game.state != TileGame::READY; ++k)
                input_frame();
            // The pair to swap is known only on page 1 once cells are pointed at; the wait also
            // ends when the tutorial does.
            for (int32_t k = 0; k < 400 && tile_game.tutorial && !(box.page == 1 && box.has_pointed_cells()); ++k)
                input_frame();
            // Clicks 22 pixels in from the cell's top left corner; a null cell is passed over.
            const auto tile = [this](const TileCell* c) {
                if (c) click_at(c->base.x1 + 22, c->base.y1 + 22);
            };
            if (tile_game.tutorial && box.has_pointed_cells()) {
                tile(tile_game.get_cell(box.pointed_row[0], box.pointed_column[0]));
                tile(tile_game.get_cell(box.pointed_row[1], box.pointed_column[1]));
            }
            for (int32_t k = 0; k < 400 && tile_game.tutorial && box.page < 3; ++k)
                input_frame();
            // Next is clicked up to eight times, with up to 20 drawn frames after each for the box
            // to move on. The pause is cut short on pages 5 and 7 and when the tutorial ends.
            for (int32_t k = 0; k < 8 && tile_game.tutorial; ++k) {
                click(box.next_button);
                for (int32_t j = 0; j < 20 && tile_game.tutorial && box.page != 5 && box.page != 7; ++j)
                    input_frame();
            }
            // The board must have settled again after the tutorial before the hint's pair is
            // swapped.
            for (int32_t k = 0; k < 400 && tile_game.state != TileGame::READY; ++k)
                input_frame();
            tile(tile_game.get_hint_cell(0));
            tile(tile_game.get_hint_cell(1));
            // Types count from 1 and `collected` from 0: a goal of 12 for type 3 sets collected[2]
            // to 12. Types without a goal keep their count.
            for (int32_t t = 1; t <= tile_game.type_count; ++t)
                if (tile_game.get_goal(t) > 0) tile_game.collected[size_t(t - 1)] = tile_game.get_goal(t);
            for (int32_t k = 0; k < 400 && !tile_game_win_lose_panel.visible; ++k)
                input_frame();
            // The shown score runs up to the real one; Next is clicked once the two agree.
            for (int32_t k = 0; k < 400 && tile_game.shown_score != tile_game.score; ++k)
                input_frame();
            click(tile_game_win_lose_panel.next_button);
            for (int32_t k = 0; k < 50 && sys.view_mode != VIEW_MODE_CITY; ++k)
                input_frame();
            if (sys.view_mode != VIEW_MODE_CITY) return fail("the tile level does not lead back to the city");
        } else {
            // Raised before the test below, so with the clock stopped the speed button is clicked
            // on quiet rounds 1, 11, 21 and so on, at most 12 times in the 120. The month's
            // summary and the board are left out, as they stop the clock themselves.
            ++quiet;
            // The chapter's script runs with the clock: a lesson skipped leaves it stopped.
            if (!sys.running && !end_of_month_report.visible && !win_lose_screen.is_visible() && quiet % 10 == 1)
                click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
            input_frame();
        }
    }
    // Looked up anew because another chapter brings other restaurants. After a lesson in the
    // middle of play this also points `restaurant` back at the first of the player's own.
    restaurant = find_player_restaurant();
    if (!restaurant) return fail("the chapter gives the player no restaurant");
    note("chapter %d settled: %s", cur_game.scenario_id, restaurant->get_name());
    return true;
}

Firm* ScriptedPlayer::find_player_restaurant() const {
    // The chapter's own first: the one the city view shows selected, else the first of the player's.
    Firm* first = nullptr;
    // Firm numbers start at 1 and a number may have no firm, hence the null test. The result is
    // the lowest-numbered firm of the player's group, or null.
    for (int32_t n = 1; n <= firm_array.size(); ++n)
        if (Firm* f = firm_array.get_firm(n); f && f->group_recno == BotBar::PLAYER_GROUP && !first) first = f;
    return first;
}

bool ScriptedPlayer::go_to_restaurant() {
    // Space moves the selection on, so it is pressed until the wanted restaurant comes round,
    // eight times at most and not at all when it is selected already.
    for (int32_t i = 0; i < 8 && city_view.get_selected_firm() != restaurant; ++i)
        key(KEY_SPACE);
    if (city_view.get_selected_firm() != restaurant) return fail("Space does not select the player's restaurant");
    return true;
}

// ---- the restaurant

int32_t ScriptedPlayer::staff_of(int32_t type) const {
    // Each unit of the kind adds 1, as the comparison yields 0 or 1. Without a restaurant the loop
    // does not run and the count is 0.
    int32_t n = 0;
    for (int32_t k = 1; restaurant && k <= restaurant->get_unit_count(); ++k)
        if (const Unit* u = restaurant->get_unit(k)) n += u->unit_type == type;
    return n;
}

bool ScriptedPlayer::hire(int32_t type, int32_t row) {
    // The staff screen must be open on its hiring page. The applicant lists begin with kind 2, so
    // kind 5 is found in list 3 and `type` must not be below 2.
    auto& applicants = chef_panel.applicant_lists[type - 2];
    if (int32_t(applicants.rows.size()) <= row) return fail("no applicant of kind " + std::to_string(type));
    // The hire is judged by this count: it has to be exactly one higher afterwards.
    const int32_t before = staff_of(type);
    input_frame();
    // A row scrolled out of view is not drawn, and a click on its rectangle would hit something
    // else. So the foot of the scroll bar is clicked, up to 30 times, until the row's button is
    // drawn.
    const ScrollBar& bar = chef_panel.applicant_scroll;
    for (int32_t i = 0; i < 30 && !applicants.rows[size_t(row)].button.drawn; ++i)
        click_at((bar.x1 + bar.x2) / 2, bar.y2 - 2);
    if (!applicants.rows[size_t(row)].button.drawn)
        return fail("the applicants of kind " + std::to_string(type) + " never show");
    click(applicants.rows[size_t(row)].button);
    click(chef_panel.hire_ok_button);
    // Not each hire brings this question up, so it is answered only when open.
    if (chef_panel.popup_1.state & PopUpWin::OPEN) click(chef_panel.popup_1.ok_button);
    if (staff_of(type) != before + 1) return fail("the hire of kind " + std::to_string(type) + " took no one on");
    note("hired a unit of kind %d", type);
    return true;
}

// Finds the applicant by the exact full name in the list of the given kind and leaves the hiring
// itself to hire().
bool ScriptedPlayer::hire_named(int32_t type, const char* full_name) {
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    if (!chef_panel.is_open) return fail("Stf does not open the staff screen");
    click(chef_panel.hire_button);
    input_frame();
    const auto& applicants = chef_panel.applicant_lists[type - 2];
    int32_t row = -1;
    for (size_t k = 0; k < applicants.rows.size() && row < 0; ++k)
        if (const StaffInfo* s = staff_res.get_staff(applicants.rows[k].value); s && !std::strcmp(s->full_name, full_name))
            row = int32_t(k);
    // The screen is closed before either outcome is reported, so that it does not stay over the
    // city. When hire() fails it has recorded its own reason already.
    const bool hired = row >= 0 && hire(type, row);
    click(chef_panel.close_button);
    if (row < 0) return fail(std::string(full_name) + " is not among the applicants");
    return hired;
}

// Goes through the book course by course and clicks "add" on each recipe, or on one only when
// `only_first` is set. `added` notes that the button was clicked; whether dishes arrived is judged
// at the end by the menu's count.
bool ScriptedPlayer::put_recipes_on_the_menu(bool only_first) {
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    if (!recipe_menu_interface.is_open) return fail("the recipe book does not open");
    bool added = false;
    for (const CategorySlot& course : recipe_menu_interface.category_slots) {
        // Skips a course without recipes or without a drawn button, and all the rest once the
        // single dish asked for has been added.
        if (course.count() < 1 || !course.button.drawn || (only_first && added)) continue;
        click(course.button);
        // One round of "add" and "next" for each recipe of the course; a course of four recipes
        // takes four rounds.
        for (int32_t n = 0; n < course.count() && !(only_first && added); ++n) {
            click(recipe_menu_interface.add_to_menu_button);
            // The confirmation names the dish; its OK closes it.
            if (recipe_menu_interface.message_popup.state & PopUpWin::OPEN)
                click(recipe_menu_interface.message_popup.ok_button);
            added = true;
            click(recipe_menu_interface.next_recipe_button);
        }
    }
    click(recipe_menu_interface.close_button);
    const FoodMenu* menu = restaurant->get_food_menu();
    note("dishes on the menu: %d", menu ? menu->get_dish_count() : 0);
    if (!menu || menu->get_dish_count() < 1) return fail("the recipe book put no dish on the menu");
    return true;
}

bool ScriptedPlayer::raise_first_price(float factor) {
    FoodMenu* menu = restaurant->get_food_menu();
    if (!menu || menu->get_dish_count() < 1) return fail("no dish to price");
    // A dish at 8.00 with a factor of 2 has to reach 16.00. The target is fixed before the clicks,
    // since they change the price it is taken from.
    const float target = menu->get_dish(1)->price * factor;
    click(bot_menu_bar.bar_buttons[BotBar::FOOD_MENU]);
    if (!food_menu_interface.is_open) return fail("the food menu does not open");
    for (int32_t i = 0; i < 60; ++i)
        input_frame();
    // Looks for the line that stands for dish 1 of the menu's own order, in whichever section the
    // screen shows it. Sections and lines are both searched from 1.
    FdMenuLine* line = nullptr;
    for (int32_t s = 1; s < FdMenuIn::SECTION_COUNT && !line; ++s)
        for (int32_t n = 1; n <= food_menu_interface.sections[s].count() && !line; ++n)
            if (FdMenuLine* l = food_menu_interface.sections[s].line(n); l->kind == FdMenuLine::DISH && l->index == 1)
                line = l;
    if (!line) return fail("the food menu shows no line of the first dish");
    // The line's buttons can be clicked only while its page lies open. The menu is turned back to
    // section 1 and then leafed forward, at most 60 times, with 30 drawn frames for each turn.
    if (!food_menu_interface.is_page_shown(line->page)) {
        food_menu_interface.show_section(1);
        for (int32_t i = 0; i < 60 && !food_menu_interface.is_page_shown(line->page); ++i) {
            click(food_menu_interface.next_page_button);
            for (int32_t k = 0; k < 30; ++k)
                input_frame();
        }
    }
    // After this click the price button is pressed until the menu itself reports the target or
    // more, so the size of one step need not be known. 400 clicks are the limit.
    click(line->item_button);
    for (int32_t i = 0; i < 400 && menu->get_dish(1)->price < target; ++i)
        click(line->price_up_button);
    // Read before the menu closes but judged after, so the screen is closed in either case.
    const float price = menu->get_dish(1)->price;
    click(food_menu_interface.close_button);
    for (int32_t i = 0; i < 30 && food_menu_interface.is_open; ++i)
        input_frame();
    note("first dish priced %.2f", price);
    if (price < target) return fail("the food menu's price button does not raise the price");
    return true;
}

// Ticks drinks in the food menu's drinks list and confirms them. Success means that the menu holds
// more drinks than before, so a list that was already as full as this method makes it counts as a
// failure.
bool ScriptedPlayer::put_drinks_on_the_menu() {
    FoodMenu* menu = restaurant->get_food_menu();
    if (!menu) return fail("the restaurant has no menu");
    const int32_t before = menu->get_beverage_count();
    click(bot_menu_bar.bar_buttons[BotBar::FOOD_MENU]);
    if (!food_menu_interface.is_open) return fail("the food menu does not open");
    for (int32_t i = 0; i < 60; ++i)
        input_frame();
    click(food_menu_interface.beverage_button);
    if (!beverage_panel.is_open()) return fail("the food menu's drinks button opens no drinks list");
    input_frame();
    // Ticked as far as each kind's limit allows (the list refuses a count at the limit).
    std::map<int32_t, int32_t> ticked;
    for (Button* row : beverage_panel.all_rows()) {
        // The id is checked against 1 to rec_count before it indexes the table; a row without a
        // valid drink is passed over.
        const int32_t id = BeverIn::beverage_of(*row);
        const BeverageInfo* info = id >= 1 && id <= beverage_res.rec_count ? beverage_res[id] : nullptr;
        if (!info) continue;
        const int32_t limit = BeverIn::type_limit(info->recipe_type);
        // Drinks already on the menu count towards their kind's limit as the walk meets them, and
        // are not clicked, since that would not add anything.
        if (BeverIn::is_ticked(*row)) {
            ++ticked[info->recipe_type];
            continue;
        }
        // Stops one short of the limit: with a limit of 4 the third drink is still ticked (2 + 1
        // is below 4) and the fourth is not. Flagged drinks and rows that are not drawn are
        // skipped too.
        if (info->flag || ticked[info->recipe_type] + 1 >= limit || !row->drawn) continue;
        click(*row);
        // Counted only if the tick has really appeared, so a refused click does not use up the
        // kind's allowance.
        if (BeverIn::is_ticked(*row)) ++ticked[info->recipe_type];
    }
    click(beverage_panel.confirm_button);
    if (beverage_panel.is_open()) click(beverage_panel.close_button);
    click(food_menu_interface.close_button);
    for (int32_t i = 0; i < 30 && food_menu_interface.is_open; ++i)
        input_frame();
    note("drinks on the menu: %d", menu->get_beverage_count());
    if (menu->get_beverage_count() <= before) return fail("the drinks list put no drink on the menu");
    return true;
}

// Traces one line for each restaurant of the player. Without tracing it returns at once and saves
// the walk over all units.
void ScriptedPlayer::describe_restaurants() const {
    if (!trace) return;
    for (int32_t n = 1; n <= firm_array.size(); ++n) {
        const Firm* f = firm_array.get_firm(n);
        if (!f || f->group_recno != BotBar::PLAYER_GROUP) continue;
        // Units by kind, customers left out. The map keeps the kinds in order, so one unit of kind
        // 2 and three of kind 4 read " 2x1 4x3".
        std::map<int32_t, int32_t> kinds;
        for (int32_t k = 1; k <= f->get_unit_count(); ++k)
            if (const Unit* u = f->get_unit(k); u && u->unit_type != Unit::TYPE_CUSTOMER) ++kinds[u->unit_type];
        std::string staff;
        for (const auto& [type, count] : kinds)
            staff += " " + std::to_string(type) + "x" + std::to_string(count);
        const FoodMenu* menu = f->get_food_menu();
        note("%s: open %d, storeys %d, seats %d, staff%s, dishes %d, drinks %d, takings %.0f, ratings %d/%d/%d",
             f->get_name(), int(f->open_for_business), int(f->get_floor_count()), f->count_items(3, 0),
             staff.c_str(), menu ? menu->get_dish_count() : 0, menu ? menu->get_beverage_count() : 0,
             f->get_this_month_amount(0), int(f->food_rating), int(f->service_rating), int(f->environment_rating));
    }
}

namespace {
// The first button of that kind, or null; callers use it for tabs and cells alike.
Button* of_kind(const std::vector<Button*>& list, int32_t kind) {
    for (Button* b : list)
        if (InterIn::kind_of(b) == kind) return b;
    return nullptr;
}
} // namespace

// Buys up to `count` table sets for the restaurant's first storey and returns how many were
// placed, which may be fewer when the spots run out. The restaurant must be selected: the first
// loop gives its storey up to 60 drawn frames to become the open one.
int32_t ScriptedPlayer::buy_tables(int32_t count) {
    Floor* storey = restaurant ? restaurant->get_floor(1) : nullptr;
    for (int32_t i = 0; i < 60 && storey && city_view.get_open_floor() != storey; ++i)
        input_frame();
    if (!storey || city_view.get_open_floor() != storey) return fail("the restaurant's storey is not shown"), 0;
    // The kind of table the room already has.
    int32_t set = 0;
    // The first of the two codes that the catalogue knows is taken; 0 stands for not found.
    for (const char* code : {"TABLE4WOOD", "TABLE4PLAIN"})
        if (!set) set = item_set_res.find_set(code);
    if (!set) return fail("the catalogue has no table set"), 0;
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    if (!interior_panel.visible) return fail("Int opens no catalogue"), 0;
    const int32_t before = restaurant->count_items(3, 0);
    int32_t placed = 0;
    // The floor's free spots are tried from the dining room's far corner inward.
    std::vector<std::pair<int32_t, int32_t>> spots;
    // A table needs the 8 by 8 cells from (x - 2, y - 2) to (x + 5, y + 5) open. On a storey 30
    // cells wide and high, y runs from 22 down to 2 and x from 2 up to 22, so the square ends at
    // cell 27 at the most, inside the floor.
    for (int32_t y = storey->height - 8; y >= 2; y -= 2)
        for (int32_t x = 2; x + 6 < storey->width; x += 2)
            if (storey->get_room_at(x, y) == 0 && storey->is_rect_open(x - 2, y - 2, x + 5, y + 5, false))
                spots.push_back({x, y});
    for (size_t k = 0; k < spots.size() && placed < count; ++k) {
        const auto [x, y] = spots[k];
        // Tested again because the spots lie two cells apart while a table needs eight: each table
        // placed since the list was made closes several of its neighbours.
        if (!storey->is_rect_open(x - 2, y - 2, x + 5, y + 5, false)) continue;
        // The set is picked from the catalogue only when the placing tool is not in hand, so a
        // tool that stays after a purchase is used again.
        if (city_view.mode != CV_MODE_ITEM_PLACE) {
            Button* tab = of_kind(interior_panel.main_tabs, 1);
            if (!tab) return fail("the catalogue has no furniture tab"), placed;
            click(*tab);
            if (Button* sub = of_kind(interior_panel.sub_tabs, 1); sub && sub->created) click(*sub);
            Button* cell = of_kind(interior_panel.cells, set);
            if (!cell) {
                // The failure names the kinds of all tabs and cells on offer, to show which page
                // of the catalogue was open.
                std::string offered;
                for (Button* b : interior_panel.main_tabs) offered += " tab" + std::to_string(InterIn::kind_of(b));
                for (Button* b : interior_panel.sub_tabs) offered += " sub" + std::to_string(InterIn::kind_of(b));
                for (Button* b : interior_panel.cells) offered += " " + std::to_string(InterIn::kind_of(b));
                return fail("the catalogue lists no table set:" + offered), placed;
            }
            click(*cell);
            if (city_view.mode != CV_MODE_ITEM_PLACE) return fail("the table set takes up no placing tool"), placed;
        }
        // The middle of the cell, at 16 units a cell: cell (10, 4) gives (168, 72). The storey's
        // matrix takes it into the world and the view to a point on the screen; a spot that does
        // not project is skipped.
        D3DVECTOR p{(x + 0.5f) * 16, (y + 0.5f) * 16, 0}, w;
        point_transform(w, p, storey->matrix);
        int32_t sx = 0, sy = 0;
        float depth = 0;
        if (!city_view.view3d->project(w, &sx, &sy, &depth)) continue;
        hover(sx, sy);
        hover(sx, sy);
        // A purchase shows as a higher seat count. If the game refuses the spot, the count stays
        // and the next spot is tried.
        const int32_t seats = restaurant->count_items(3, 0);
        click_at(sx, sy);
        if (restaurant->count_items(3, 0) > seats) ++placed;
    }
    // The catalogue is closed first, then Escape is pressed, up to ten times, until the placing
    // tool is gone; otherwise later clicks would go to the tool.
    if (interior_panel.visible) click(interior_panel.close_button);
    for (int32_t i = 0; i < 10 && city_view.mode == CV_MODE_ITEM_PLACE; ++i)
        key(KEY_ESCAPE);
    note("table sets bought: %d (seats %d to %d)", placed, before, restaurant->count_items(3, 0));
    return placed;
}

// Works as buy_tables does, but for any catalogue group: it takes the group's cells in turn for
// variety and needs only 5 by 5 open cells a piece. Spots are tried in one pass over the floor and
// not returned to.
int32_t ScriptedPlayer::buy_pieces(int32_t group, int32_t count) {
    Floor* storey = restaurant ? restaurant->get_floor(1) : nullptr;
    for (int32_t i = 0; i < 60 && storey && city_view.get_open_floor() != storey; ++i)
        input_frame();
    if (!storey || city_view.get_open_floor() != storey) return fail("the restaurant's storey is not shown"), 0;
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    if (!interior_panel.visible) return fail("Int opens no catalogue"), 0;
    std::vector<std::pair<int32_t, int32_t>> spots;
    for (int32_t y = 3; y + 3 < storey->height; y += 3)
        for (int32_t x = 3; x + 3 < storey->width; x += 3)
            if (storey->get_room_at(x, y) == 0 && storey->is_rect_open(x - 2, y - 2, x + 2, y + 2, false))
                spots.push_back({x, y});
    int32_t placed = 0, entry = 0;
    size_t spot = 0;
    // Bounded at six tries a piece, so a count of 4 allows 24: cells that are not drawn or give no
    // tool use up a try.
    for (int32_t tries = 0; tries < count * 6 && placed < count && spot < spots.size(); ++tries) {
        Button* tab = of_kind(interior_panel.main_tabs, group);
        // A group without a usable tab ends the buying without a failure, and what was placed so
        // far is returned.
        if (!tab || !tab->head.enabled) break;
        if (interior_panel.main_group() != group) click(*tab);
        const std::vector<Button*> cells = interior_panel.cells;
        if (cells.empty()) break;
        // `entry` rises on each try, even when the cell turns out unusable, so the next try takes
        // another one: with five cells, entry 7 is cell 2.
        Button* cell = cells[size_t(entry++) % cells.size()];
        if (!cell->drawn) continue;
        click(*cell);
        if (city_view.mode != CV_MODE_ITEM_PLACE) continue;
        // `spot` lives outside the loop over tries, so a following piece goes on where the last
        // one ended.
        for (; spot < spots.size(); ++spot) {
            const auto [x, y] = spots[spot];
            if (!storey->is_rect_open(x - 2, y - 2, x + 2, y + 2, false)) continue;
            D3DVECTOR p{(x + 0.5f) * 16, (y + 0.5f) * 16, 0}, w;
            point_transform(w, p, storey->matrix);
            int32_t sx = 0, sy = 0;
            float depth = 0;
            if (!city_view.view3d->project(w, &sx, &sy, &depth)) continue;
            hover(sx, sy);
            hover(sx, sy);
            // The storey's items are counted here and not its seats, as a piece need not be
            // something to sit on.
            const int32_t before = int32_t(storey->items.size());
            click_at(sx, sy);
            if (int32_t(storey->items.size()) > before) {
                // The spot just filled is stepped over by hand, because the break skips the loop's
                // own increment.
                ++placed, ++spot;
                break;
            }
        }
        for (int32_t i = 0; i < 4 && city_view.mode == CV_MODE_ITEM_PLACE; ++i)
            click_at(2, 2); // away from the storey: the tool is put down
    }
    if (interior_panel.visible) click(interior_panel.close_button);
    note("pieces of catalogue group %d bought: %d", group, placed);
    return placed;
}

// Sets `restaurant` up as the style demands and opens it at top speed. The good player fills each
// missing post and has at least three dishes and some drinks; the careless one hires a captain,
// makes do with one dish and doubles its price; the passive one just opens the doors. Posts
// already filled are left alone, so it also suits a restaurant the chapter has partly set up.
bool ScriptedPlayer::run_restaurant() {
    if (!restaurant) return fail("no restaurant to run");
    if (!go_to_restaurant()) return false;
    // The clock held while the restaurant is set up, as a player pauses to read the screens.
    if (sys.running) key(KEY_0);
    // Noted before the set-up, so that the open button is pressed only for a restaurant that was
    // closed.
    const bool open_already = restaurant->open_for_business == 1;
    if (style != Style::PASSIVE) {
        const bool good = style == Style::GOOD;
        struct Need {
            int32_t type;
            bool careless;
        };
        // The flag tells whether the careless player fills the post too; the good player fills all
        // three.
        const Need needs[] = {{UnitStaff::TYPE_CAPTAIN, true},
                              {UnitStaff::TYPE_SERVER, false},
                              {UnitStaff::TYPE_RECEPTIONIST, false}};
        bool screen_open = false;
        // The variable gives the total wanted, not the number to add: with one chef present and a
        // value of 3, two are hired. The staff screen opened here stays open for the posts below,
        // which `screen_open` keeps track of.
        if (const char* e = std::getenv("MVSEASON_GOOD_CHEFS"); e && good)
            while (staff_of(Unit::TYPE_CHEF) < std::atoi(e)) {
                if (!screen_open) {
                    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
                    if (!chef_panel.is_open) return fail("Stf does not open the staff screen");
                    click(chef_panel.hire_button);
                    screen_open = true;
                }
                if (!hire(Unit::TYPE_CHEF)) return false;
            }
        for (const Need& need : needs) {
            // One unit of a kind is enough for the post to count as filled.
            if (staff_of(need.type) > 0 || (!good && !need.careless)) continue;
            if (!screen_open) {
                click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
                if (!chef_panel.is_open) return fail("Stf does not open the staff screen");
                click(chef_panel.hire_button);
                screen_open = true;
            }
            if (!hire(need.type)) return false;
        }
        if (screen_open) click(chef_panel.close_button);
        const FoodMenu* menu = restaurant->get_food_menu();
        // With two dishes the good player still adds the whole recipe book; with three or more it
        // leaves the menu as it is. The careless player adds a single dish, and only to an empty
        // menu.
        if (!menu || menu->get_dish_count() < (good ? 3 : 1))
            if (!put_recipes_on_the_menu(!good)) return false;
        if (good && menu && menu->get_beverage_count() == 0 && !put_drinks_on_the_menu()) return false;
        if (!good && !raise_first_price(2.0f)) return false;
    }
    if (style == Style::GOOD)
        if (const char* e = std::getenv("MVSEASON_GOOD_TABLES")) buy_tables(std::atoi(e));
    if (style == Style::GOOD)
        if (const char* e = std::getenv("MVSEASON_GOOD_DECOR")) {
            // A value of 5 asks for five pieces of group 2 and, as the division drops the rest,
            // two of group 5.
            buy_pieces(2, std::atoi(e));
            buy_pieces(5, std::atoi(e) / 2);
        }
    if (!open_already) {
        click(bot_menu_bar.bar_buttons[BotBar::OPEN]);
        if (restaurant->open_for_business != 1) return fail("Opn does not open the restaurant");
    }
    // Also ends the pause that was set at the top of this method.
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    if (sys.game_speed != 12) return fail("the fourth speed button does not set the top speed");
    note("open at the top speed");
    describe_restaurants();
    return true;
}

// ---- campaign two

Firm* ScriptedPlayer::own_restaurant(const char* name) const {
    // Matches the exact name and the player's group, so a rival's restaurant of the same name is
    // not taken. Null when the player has none; play_frame relies on that to see whether the
    // purchase has come through.
    for (int32_t n = 1; n <= firm_array.size(); ++n)
        if (Firm* f = firm_array.get_firm(n); f && f->group_recno == BotBar::PLAYER_GROUP && !std::strcmp(f->get_name(), name))
            return f;
    return nullptr;
}

// Staffs and opens a newly bought restaurant. Failures are carried in `ok` and do not return
// early, because `restaurant` has to be put back at the end whatever happens.
bool ScriptedPlayer::set_up_bought(Firm* bought) {
    Firm* was = restaurant;
    restaurant = bought;
    note("set up %s", bought->get_name());
    bool ok = go_to_restaurant();
    if (ok && sys.running) key(KEY_0);
    if (ok) {
        click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
        ok = chef_panel.is_open || fail("Stf does not open the staff screen");
    }
    // A new restaurant's takings carry modest wages: of each kind the applicant who asks least.
    if (ok) {
        click(chef_panel.hire_button);
        input_frame();
        for (int32_t type : {int32_t(Unit::TYPE_CHEF), int32_t(UnitStaff::TYPE_CAPTAIN), int32_t(UnitStaff::TYPE_SERVER),
                             int32_t(UnitStaff::TYPE_RECEPTIONIST)}) {
            // A post that is filled already is skipped.
            if (staff_of(type) > 0) continue;
            const auto& rows = chef_panel.applicant_lists[type - 2].rows;
            // The row of the lowest salary; on a tie the earlier row stays, so salaries of 900,
            // 700 and 700 pick row 1. An empty list leaves row 0, which hire() then reports as no
            // applicant.
            int32_t best = 0;
            for (size_t k = 1; k < rows.size(); ++k) {
                const StaffInfo* a = staff_res.get_staff(rows[k].value);
                const StaffInfo* b = staff_res.get_staff(rows[size_t(best)].value);
                if (a && b && a->salary < b->salary) best = int32_t(k);
            }
            // Leaves the loop and not the method, so that the staff screen below is still closed
            // after a failed hire.
            if (!(ok = hire(type, best))) break;
        }
        click(chef_panel.close_button);
    }
    // The recipe book's dishes and the drinks, the doors opened, the top speed.
    ok = ok && run_restaurant();
    describe_restaurants();
    restaurant = was;
    // run_restaurant ends with the clock running, but a set-up that broke off may have left it
    // paused.
    if (!sys.running) click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    return ok;
}

bool ScriptedPlayer::run_two_tables() {
    // Each style runs the chapter's first restaurant; the second is extra work for the good
    // player.
    if (!run_restaurant()) return false;
    if (style != Style::GOOD) return true;
    Firm* second = own_restaurant("The First Table");
    if (!second) return fail("the chapter gives the company no First Table");
    // Its staff and drinks are the chapter's; the recipe book's dishes go on its menu.
    Firm* bistro = restaurant;
    // run_restaurant works on the member, so it is pointed at the second restaurant for the call
    // and put back before the result is returned, success or not.
    restaurant = second;
    const bool ok = run_restaurant();
    restaurant = bistro;
    return ok;
}

bool ScriptedPlayer::run_north_of_the_bay() {
    if (style != Style::GOOD) return run_restaurant();
    Firm* loft = own_restaurant("Bay Loft");
    if (!loft) return fail("the chapter's script founds no Bay Loft");
    describe_restaurants();
    // The loft first: the script's four dishes and three drinks are the start of its menu and
    // the rest of the drinks go on it (the book's fifth dish, the spicy marinade, wants chili
    // and capers that no supplier the company knows sells: its orders would go uncooked).
    restaurant = loft;
    // `restaurant` stays the loft from here on, so later play looks at it and not at the one the
    // chapter began with.
    if (!go_to_restaurant()) return false;
    if (sys.running) key(KEY_0);
    // Done here because run_restaurant adds drinks only to a menu that has none, and the loft's
    // already has some.
    if (!put_drinks_on_the_menu()) return false;
    // Bayview Kitchen stays as the chapter gives it, closed: it has no kitchen and no tables.
    // The third restaurant is bought when the chapter offers it (`play_frame`): the bottom bar
    // builds none in this campaign.
    return run_restaurant();
}

// ---- play

void ScriptedPlayer::answer_dialogs() {
    // Remembers the line that was just answered: it may stay visible for some frames, and a second
    // click on it is avoided by stepping until it goes.
    const DialogEntry* answered = nullptr;
    for (int32_t n = 0; n < 600; ++n) {
        const DialogEntry* d = shown_dialog();
        if (!d) return;
        const DialogEntry* choice = nullptr;
        // An offer is answered no (its last choice), but for the good player the chapter's offer
        // of a restaurant for sale, which it buys (its first).
        const bool buy = style == Style::GOOD && std::strstr(static_cast<const char*>(d->text), "for sale");
        // Each visible choice replaces the one before, so the last one wins; when buying, the
        // first visible one is kept. Of three visible choices that is the third, or the first for
        // a purchase.
        for (int32_t c = 1; c <= d->choice_count(); ++c)
            if (d->get_choice(c)->visible && !(buy && choice)) choice = d->get_choice(c);
        // A line with choices is answered once its text has finished; a line without any is
        // clicked on at once.
        if (d == answered || (choice && !d->finished)) {
            step();
        } else if (!choice) {
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        } else {
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            dialog_system.choice_hover_rect(*choice, &x1, &y1, &x2, &y2);
            click_at((x1 + x2) / 2, (y1 + y2) / 2);
            answered = d;
        }
    }
}

// Makes at most one click a call, and none while the input device still holds unread events, so
// clicks do not pile up over the frames. play_frame calls it each time round to move the talk
// along.
void ScriptedPlayer::answer_dialogue_box() {
    Cust4Dlg& box = customer_dialog_panel;
    if (!box.is_visible() || input_device.queue_read != input_device.queue_write) return;
    if (box.chef_line && box.chef_line->choice_count() > 0) {
        // When the chef's line offers choices the first is taken, once the line has finished;
        // until then nothing is clicked, not even the customer's line.
        const DialogEntry& first = *box.chef_line->get_choice(1);
        if (first.finished) click_at(first.x + 10, first.y + first.height / 2);
    } else if (box.customer_line) {
        click_at(box.customer_box.x + 200, box.customer_box.y + 60);
    } else if (box.chef_line) {
        click_at(box.chef_box.x + 200, box.chef_box.y + 60);
    }
}

void ScriptedPlayer::trace_unit_steps() const {
    // The last printed state by unit number, so a unit is printed only when its task, step, order
    // or action changes. A unit not seen before starts as four zeros, and is not printed while it
    // has just those.
    static std::map<int32_t, std::array<int32_t, 4>> last;
    for (int32_t n = 1; restaurant && n <= restaurant->get_unit_count(); ++n) {
        const Unit* u = restaurant->get_unit(n);
        // `trace_units` has one bit for each kind: kinds 2 and 4 together are 4 + 16 = 20.
        if (!u || !(trace_units & (1 << u->unit_type))) continue;
        const std::array<int32_t, 4> now = {u->task.task_id, u->task.task_step, u->order.order_id,
                                            u->action.action_id};
        if (last[u->recno] == now) continue;
        last[u->recno] = now;
        std::fprintf(stderr, "%d/%d %7.2f type %d unit %d task %d step %d order %d action %d at %d,%d len %.0f\n",
                     game_time.month, game_time.day, game_time.minutes, u->unit_type, u->recno, now[0], now[1], now[2],
                     now[3], u->cell_x(), u->cell_y(), u->get_anim_length());
    }
}

namespace {
// The hook in `sys` is a plain function that carries no object, so this pointer tells it which
// player to work for. There is one at a time: the player made last.
ScriptedPlayer* watching = nullptr;
} // namespace

ScriptedPlayer::ScriptedPlayer(Style s) : style(s) {
    watching = this;
    sys.world_step_watch = &ScriptedPlayer::watch_world_step;
}

ScriptedPlayer::~ScriptedPlayer() {
    // A player whose place a newer one has taken must not remove the newer one's hook.
    if (watching != this) return;
    watching = nullptr;
    sys.world_step_watch = nullptr;
}

void ScriptedPlayer::watch_world_step() {
    if (!watching) return;
    // The tally is fed from the world's steps and not from play_frame, so it also counts while
    // another method, such as settle_chapter, is turning the frames.
    watching->tally.watch();
    if (watching->trace_units) watching->trace_unit_steps();
}

// Turns one frame and then answers whatever the game has put before the player. The order matters:
// a summary or board ends the call at once, as those belong to read_month_end, and the
// registration and lessons come before ordinary lines.
void ScriptedPlayer::play_frame() {
    step();
    if (end_of_month_report.showing() || win_lose_screen.is_visible()) return;
    // The contest's registration, which the chapter's day of the contest opens: forgone (the
    // restaurant's books are this player's game, not the contest).
    if (cook_cont_reg_panel.visible && input_hold_frames == 0) {
        // The panel gets a drawn frame before its button is looked up by name. If the button is
        // not there yet, the next call tries again.
        input_frame();
        if (const ::ScreenRect* forgo = cook_cont_reg_panel.buttons.find("CCS1Forg")) {
            note("the contest's registration forgone");
            click_at((forgo->x1 + forgo->x2) / 2, (forgo->y1 + forgo->y2) / 2);
        }
        return;
    }
    // A lesson the chapter's script starts later in play, skipped as the first one was.
    if (tutorial_state.tutorial_number && tutorial_panel.visible && !shown_dialog()) {
        // The result is not used here; a reason, if there is one, stays in `failure`.
        settle_chapter();
        return;
    }
    if (shown_dialog()) answer_dialogs();
    answer_dialogue_box();
    // The restaurant the chapter sold the good player, set up once it stands.
    if (style == Style::GOOD && cur_game.campaign_id == 2 && !bought_set_up && !shown_dialog() &&
        !end_of_month_report.visible && sys.view_mode == VIEW_MODE_CITY)
        if (Firm* bought = own_restaurant("North Road House")) {
            // Set before the attempt, so that the set-up is tried once and not again on each frame
            // if it fails.
            bought_set_up = true;
            set_up_bought(bought);
        }
}

// Plays on until the month's summary comes up, clicks it and any progress board away, and starts
// the clock again. It ends when a summary has been seen and neither screen is left, or at once
// when the chapter's final board shows, which next_chapter reads.
bool ScriptedPlayer::read_month_end() {
    bool summary = false;
    for (int32_t k = 0; k < 4000; ++k) {
        if (chapter_result() != 0) return true;
        if (end_of_month_report.showing()) {
            input_frame();
            summary = true;
            // Taken before the click, so that only a line already standing then can count as the
            // one that blocks the button.
            const bool line_up = dialog_system.get_dialog_count() > 0;
            click(end_of_month_report.proceed_button);
            // The usual way gets more than 40 rounds first; only then is the line removed by force
            // and counted in `traps`.
            if (end_of_month_report.showing() && line_up && k > 40) {
                // A line of the game script holds the summary behind it, and the script that
                // takes it down waits for the clock the summary stopped: let the line go.
                ++traps;
                note("a script line traps the month's summary: the line taken down");
                dialog_system.del_all_dialog();
            }
        } else if (win_lose_screen.is_visible() && (win_lose_screen.progress_popup.state & PopUpWin::OPEN)) {
            input_frame();
            click(win_lose_screen.progress_popup.ok_button);
            if (win_lose_screen.is_visible() && dialog_system.get_dialog_count() > 0 && k > 40) {
                ++traps;
                note("a script line traps the progress board: the line taken down");
                dialog_system.del_all_dialog();
            }
        } else if (recipe_research_report.visible) {
            // The research report is given frames and no click; the loop comes back to it until it
            // has gone.
            input_frame();
        } else if (summary && !end_of_month_report.visible && !win_lose_screen.is_visible()) {
            break;
        } else {
            // While the summary has not come up yet, or something else stands in between, ordinary
            // play goes on.
            play_frame();
        }
    }
    if (!summary) return fail("no month summary after the night");
    // The clock stands while the summary is read; it runs again at the speed the player had.
    if (!sys.running) click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    return true;
}

bool ScriptedPlayer::play_month() {
    // Kept from before the month is played, because the game's date has moved on when the books
    // are closed: a December is booked under month 12 of its own year, although the clock already
    // shows January.
    const int32_t month = game_time.month, year = game_time.year;
    for (int32_t i = 0; i < MONTH_FRAMES && game_time.month == month; ++i) {
        // One round may take more than one frame, since answering a line or a lesson steps frames
        // of its own.
        play_frame();
        if (chapter_result() != 0) break;
        // The clock stopped by something the player did not ask for: set the speed again.
        if (!sys.running && !end_of_month_report.visible && !win_lose_screen.is_visible() &&
            !tutorial_state.tutorial_number && sys.view_mode == VIEW_MODE_CITY && i % 200 == 199)
            click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    }
    if (game_time.month == month) return fail("the month does not end");
    describe_restaurants();
    // The month's books are closed before the summary is read, because read_month_end can play
    // further frames that belong to the new month.
    tally.close_month(year, month);
    // With the final board up no summary needs to be clicked away here; next_chapter sees to one
    // that lies over a won board.
    if (chapter_result() != 0) return true;
    return read_month_end();
}

int32_t ScriptedPlayer::chapter_result() const {
    // 0 means that the chapter goes on. A board that only shows progress has another mode and
    // gives 0 as well, so it does not end the month's loop.
    if (!win_lose_screen.is_visible() || win_lose_screen.mode != WinLosIn::MODE_END) return 0;
    return win_lose_screen.result;
}

bool ScriptedPlayer::next_chapter() {
    // A result of 1 is a won chapter; a lost one or a chapter still in play cannot go on from
    // here.
    if (chapter_result() != 1) return fail("no won board to go on from");
    input_frame();
    input_frame();
    // The month's summary that came with the won board is read first: it lies over the board.
    for (int32_t k = 0; k < 20 && end_of_month_report.showing(); ++k) {
        // Up to 20 tries, each with a drawn frame for the summary to close, as Next on the board
        // beneath cannot be reached before that.
        click(end_of_month_report.proceed_button);
        input_frame();
    }
    click(win_lose_screen.next_button);
    if (win_lose_screen.is_visible()) return fail("the won board's Next does not close it");
    // The new chapter has its own intro, lines and lessons, and `restaurant` must be found again;
    // settle_chapter does both.
    return settle_chapter();
}

} // namespace season
