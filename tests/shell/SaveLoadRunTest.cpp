// A newcomer's save and load, each half in a process of its own as `scripts/play` starts the
// game: the first plays the sandbox with its defaults, opens the player's restaurant and runs
// the clock at the fastest speed for ten game minutes, saves through the options menu's
// save row (the new save's row, OK, a name typed on the keyboard, Enter) and exits. The second
// starts again, loads that save from the title's Load row, and finds the restaurant, its staff
// and guests, the furniture, the cash and the date as they were saved. Every input is a
// window-system event; neither half shows a message box.
#include "ProgramRun.h"
#include "PolledPresses.h"
#include "SdlClick.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "item/ItemArray.h"
#include "platform/MessageBox.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/TopBar.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A namespace of its own: the shell tests are compiled together.
namespace save_load_run {
constexpr const char* SAVE_TITLE = "newcomer";

// What the player sees of the game: written down before the save, compared after the load.
std::string seen_now() {
    const Firm* own = nullptr;
    int staff = 0, guests = 0;
    for (int32_t n = 1; n <= firm_array.size(); ++n)
        if (Firm* f = firm_array.get_firm(n); f && f->group_recno == BotBar::PLAYER_GROUP) {
            if (!own) own = f;
            for (int32_t u = 1; u <= f->get_unit_count(); ++u)
                if (Unit* unit = f->get_unit(u)) unit->as_customer() ? ++guests : ++staff;
        }
    int items = 0;
    for (int32_t n = 1; n <= item_array.size(); ++n)
        items += item_array.get(n) != nullptr;
    const Group* g = group_array.get(1);
    std::ostringstream s;
    s << (own ? own->get_name() : "no restaurant") << ", day " << game_time.day_no << " " << game_time.minutes
      << ", cash " << (g ? long(g->cash) : 0L) << ", staff " << staff << ", guests " << guests << ", items " << items;
    return s.str();
}
double game_minutes() {
    return double(game_time.day_no) * 1440.0 + double(game_time.minutes);
}
std::string record_path() {
    return std::string(std::getenv("XDG_DATA_HOME")) + "/seen-at-save.txt";
}

struct Driver {
    int stage = 0;
    int polls = 0;
    size_t typed = 0;
    Firm* restaurant = nullptr;
    double opened_at = 0; // game minutes
};
Driver driver;
const char* const* stage_names = nullptr;
int stage_count = 0;

void next_stage() {
    ++driver.stage;
    driver.polls = 0;
    if (driver.stage < stage_count) std::fprintf(stderr, "save run: %s\n", stage_names[driver.stage]);
}
PolledPresses presses;
bool press_at(int x, int y) {
    return presses.press_at(x, y);
}
bool press(const Button& b) {
    return presses.press(b);
}
void push_key(SDL_Scancode code) {
    for (bool down : {true, false}) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = code;
        SDL_PushEvent(&ev);
    }
}
bool press_option_row(OpMenu::Row row) {
    OpMenu::Row shown[OpMenu::MAX_ROWS];
    const int32_t n = option_menu.rows(shown);
    for (int32_t k = 0; k < n; ++k)
        if (shown[k] == row) return press_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
    return false;
}
// Options, Exit and its confirmation; true once the confirmation is pressed.
bool exit_through_the_options() {
    if (option_menu.quit_windows_window.state & PopUpWin::OPEN) return press(option_menu.quit_windows_window.ok_button);
    if (!option_menu.is_open)
        press(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
    else
        press_option_row(OpMenu::ROW_QUIT);
    return false;
}
// The title's logo settles at a click; then `row` of the title menu.
bool press_title_row(int row) {
    if (!main_menu.is_visible() || !main_menu.drawn) return false;
    if (main_menu.logo_stage != 0) {
        press_at(MainMenu::column_x(cur_display_mode.width) + 100, 10);
        return false;
    }
    return press(main_menu.buttons[row]);
}
bool stuck(int limit) {
    if (++driver.polls <= limit) return false;
    std::fprintf(stderr, "save run: stuck at %s (%s)\n", stage_names[driver.stage], seen_now().c_str());
    std::fflush(stderr);
    std::_Exit(40 + driver.stage);
}

// ---- the first process: play, save, exit ----
enum SaveStage { S_TITLE, S_PAGE_1, S_PAGE_2, S_IN_GAME, S_CHOOSING, S_OPENING, S_RUNNING, S_OPTIONS, S_SAVE_ROW,
                 S_NEW_ROW, S_NAMING, S_SAVED, S_EXIT, S_COUNT };
const char* const SAVE_STAGES[S_COUNT] = {"title", "page 1",   "page 2", "in game", "choosing", "opening", "running",
                                          "options", "save row", "new row", "naming", "saved", "exit"};

Uint32 play_and_save(Uint32 interval, void*) {
    if (sys.quit) return 0;
    if (presses.release()) return interval;
    if (stuck(driver.stage == S_RUNNING ? 3000 : driver.stage <= S_IN_GAME ? 1200 : 600)) return 0;
    const int w = cur_display_mode.width, h = cur_display_mode.height;
    switch (driver.stage) {
    case S_TITLE:
        if (press_title_row(MainMenu::ROW_SANDBOX)) next_stage();
        break;
    case S_PAGE_1:
        if (!sand_box_panel.visible || !sand_box_panel.drawn) break;
        if (sand_box_panel.page == 2)
            next_stage();
        else
            press(sand_box_panel.next_button);
        break;
    case S_PAGE_2:
        if (cur_game.in_game && !sand_box_panel.visible)
            next_stage();
        else if (sand_box_panel.visible && sand_box_panel.page == 2)
            press(sand_box_panel.play_button);
        break;
    case S_IN_GAME:
        if (dialog_system.get_dialog_count() >= 1)
            press_at(w / 2, h / 2);
        else if (bot_menu_bar.shown && top_menu_bar.shown)
            next_stage();
        break;
    case S_CHOOSING: {
        Firm* firm = city_view.get_selected_firm();
        if (firm && firm->group_recno == BotBar::PLAYER_GROUP) {
            driver.restaurant = firm;
            next_stage();
        } else {
            press(top_menu_bar.bar_buttons[TopBar::FIRM_NEXT]);
        }
        break;
    }
    case S_OPENING:
        if (driver.restaurant->open_for_business) {
            driver.opened_at = game_minutes();
            press(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
            next_stage();
            break;
        }
        for (int id : {BotBar::OPEN, BotBar::REOPEN})
            if (bot_menu_bar.drawn_now[id]) {
                press(bot_menu_bar.bar_buttons[id]);
                break;
            }
        break;
    case S_RUNNING:
        // A visitor's line or offer is read or declined as in play.
        if (dialog_system.get_dialog_count() >= 1) {
            press_at(w / 2, h / 2);
        } else if (end_of_month_report.showing()) {
            press(end_of_month_report.proceed_button);
        } else if (game_minutes() - driver.opened_at >= 10) {
            next_stage();
        } else if (!sys.running || sys.game_speed == 0) {
            press(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
        }
        break;
    case S_OPTIONS:
        // The options menu stops the clock while it is open.
        if (option_menu.is_open)
            next_stage();
        else
            press(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
        break;
    case S_SAVE_ROW:
        if (game_option_menu.is_visible())
            next_stage();
        else
            press_option_row(OpMenu::ROW_SAVE);
        break;
    case S_NEW_ROW:
        if (game_option_menu.name_box_open()) {
            next_stage();
            break;
        }
        if (game_option_menu.selected_save() == nullptr && game_option_menu.selection != 1)
            press(game_option_menu.entries[0].button); // the new save's row
        else
            press(game_option_menu.ok_button);
        break;
    case S_NAMING:
        // The name on the keyboard, a key a poll, then Enter.
        if (driver.typed < std::strlen(SAVE_TITLE)) {
            push_key(SDL_Scancode(SDL_SCANCODE_A + (SAVE_TITLE[driver.typed++] - 'a')));
        } else {
            push_key(SDL_SCANCODE_RETURN);
            std::ofstream(record_path()) << seen_now();
            next_stage();
        }
        break;
    case S_SAVED:
        if (!game_option_menu.is_visible()) {
            std::fprintf(stderr, "save run: saved %s (%s)\n", seen_now().c_str(), game_file_array.error_text);
            next_stage();
        }
        break;
    case S_EXIT:
        exit_through_the_options();
        break;
    }
    return interval;
}

// ---- the second process: load from the title ----
enum LoadStage { L_TITLE, L_LIST, L_LOADING, L_EXIT, L_COUNT };
const char* const LOAD_STAGES[L_COUNT] = {"title", "load list", "loading", "exit"};

Uint32 load_from_the_title(Uint32 interval, void*) {
    if (sys.quit) return 0;
    if (presses.release()) return interval;
    if (stuck(driver.stage == L_LOADING || driver.stage == L_TITLE ? 1200 : 600)) return 0;
    switch (driver.stage) {
    case L_TITLE:
        if (game_option_menu.is_visible())
            next_stage();
        else
            press_title_row(MainMenu::ROW_LOAD);
        break;
    case L_LIST: {
        int32_t row = 0;
        for (int32_t i = 1; i <= game_option_menu.row_count() && !row; ++i)
            if (const GameFile* g = game_option_menu.save_of_row(i); g && std::strcmp(g->title, SAVE_TITLE) == 0)
                row = i;
        if (!row) {
            std::fprintf(stderr, "save run: no save titled %s in the load list of %d:", SAVE_TITLE,
                         game_option_menu.row_count());
            for (int32_t i = 1; i <= game_option_menu.row_count(); ++i)
                if (const GameFile* g = game_option_menu.save_of_row(i)) std::fprintf(stderr, " \"%s\"", g->title);
            std::fprintf(stderr, "\n");
            std::_Exit(60);
        }
        if (game_option_menu.selection != row)
            press(game_option_menu.entries[size_t(row - 1)].button);
        else if (press(game_option_menu.ok_button))
            next_stage();
        break;
    }
    case L_LOADING:
        if (cur_game.in_game && !main_menu.is_visible() && !game_option_menu.is_visible() && bot_menu_bar.shown) {
            std::ifstream in(record_path());
            std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string loaded = seen_now();
            std::fprintf(stderr, "save run: loaded %s\n", loaded.c_str());
            std::fprintf(stderr, "save run: %s\n", loaded == saved ? "as saved" : ("saved was " + saved).c_str());
            next_stage();
        }
        break;
    case L_EXIT:
        exit_through_the_options();
        break;
    }
    return interval;
}

void run_program(SDL_TimerCallback poll, const char* const* names, int count) {
    stage_names = names, stage_count = count;
    std::filesystem::current_path(MV_GAME_DIR); // where `scripts/play` starts it
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_AddTimer(100, poll, nullptr);
    static char* args[] = {const_cast<char*>("morvanta"), nullptr};
    const int code = win_main(1, args);
    std::fprintf(stderr, "save run ended at %s, %d message boxes (%s)\n", names[driver.stage],
                 platform_message_box_shown_count(), platform_message_box_last_text().c_str());
    std::exit(code);
}

} // namespace save_load_run

class SaveLoadRun : public ProgramRun {};

TEST_F(SaveLoadRun, ANewcomersSaveLoadsInTheNextRunAsItWasSaved) {
    using namespace save_load_run;
    // Each half runs in a process started afresh, which sets up its own scratch folders: both
    // take the user data folder the first process names in the environment they inherit.
    const char* shared = std::getenv("MV_SAVE_LOAD_HOME");
    const bool parent = shared == nullptr;
    const std::string data_home = parent ? home.dir + "/shared" : shared;
    if (parent) {
        std::filesystem::create_directories(data_home);
        setenv("MV_SAVE_LOAD_HOME", data_home.c_str(), 1);
    }
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    EXPECT_EXIT(run_program(play_and_save, SAVE_STAGES, S_COUNT), ::testing::ExitedWithCode(0),
                "save run: saved (.|\n)*save run ended at exit, 0 message boxes");
    EXPECT_EXIT(run_program(load_from_the_title, LOAD_STAGES, L_COUNT), ::testing::ExitedWithCode(0),
                "save run: as saved(.|\n)*save run ended at exit, 0 message boxes");
    if (parent) unsetenv("MV_SAVE_LOAD_HOME");
}
