// A whole run of the game as `scripts/play` starts it, played as a player plays it: from the
// title menu into the sandbox set-up, Next and Play with its defaults, the player's restaurant
// chosen with the top bar's step button and opened with the bottom bar's Open, ten minutes of
// the game's clock at the fastest speed, then the options menu's Exit and its confirmation.
// Every input is a pointer event in the window system's queue; the run ends with status 0 and
// no message box on the way (the sandbox stage once reported its door's preview as an error).
// The same ten minutes end two more ways a player's process can end while the game runs: the
// session's end (SIGTERM), and a process that leaves with the game still on, so that the
// globals' destructors end it (a list made on first use during play was once gone by then, and
// the game's end freed into freed memory).
// Under the sanitized build (scripts/test --sanitize) any finding on the way ends the run with
// the sanitizer's status instead.
#include "ProgramRun.h"
#include "PolledPresses.h"
#include "SdlClick.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "platform/MessageBox.h"
#include "platform/QuitSignal.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
// The player's steps, in order; the run prints the last one it reached.
enum Stage : int {
    AT_TITLE,
    ON_PAGE_1,
    ON_PAGE_2,
    IN_GAME,
    CHOOSING,
    OPENING,
    RUNNING,
    TO_OPTIONS,
    TO_EXIT,
    CONFIRMING,
    STAGE_COUNT
};
const char* const STAGE_NAMES[STAGE_COUNT] = {"title",   "page 1",  "page 2",  "in game", "choosing",
                                              "opening", "running", "options", "exit",    "confirming"};

struct Player {
    int stage = AT_TITLE;
    int polls = 0;              // polls spent in the stage
    double started_at = -1;     // game minutes when the restaurant opened
    Firm* restaurant = nullptr; // the player's, once chosen
};
Player player;

// How the run ends after its ten minutes.
enum class Ending { EXIT_MENU, QUIT_SIGNAL };
Ending ending = Ending::EXIT_MENU;

PolledPresses presses;
bool press_at(int x, int y) {
    return presses.press_at(x, y);
}
bool press(const Button& b) {
    return presses.press(b);
}
void next_stage() {
    ++player.stage;
    player.polls = 0;
    std::fprintf(stderr, "sandbox run: %s\n", STAGE_NAMES[player.stage]);
}
double game_minutes() {
    return double(game_time.day_no) * 1440.0 + double(game_time.minutes);
}
// The player's restaurant selected in the city view, or none.
Firm* selected_own_restaurant() {
    Firm* firm = city_view.get_selected_firm();
    return firm && firm->group_recno == BotBar::PLAYER_GROUP ? firm : nullptr;
}

// Each poll looks at the screen as the player would and does one thing. A stage that never
// ends (a screen that does not come, a click that is not heard) ends the run with its number.
Uint32 play_sandbox(Uint32 interval, void*) {
    if (sys.quit) return 0;
    if (presses.release()) return interval;
    // The loads and the ten minutes take longest, most of all in the sanitized build.
    const int limit = player.stage == RUNNING                                ? 3000
                      : player.stage == AT_TITLE || player.stage == IN_GAME ? 1200
                                                                             : 600;
    if (++player.polls > limit) {
        std::fprintf(stderr, "sandbox run: stuck at %s (%.1f game minutes, speed %d)\n", STAGE_NAMES[player.stage],
                     player.started_at < 0 ? 0.0 : game_minutes() - player.started_at, int(sys.game_speed));
        std::fflush(stderr);
        std::_Exit(40 + player.stage);
    }
    const int w = cur_display_mode.width, h = cur_display_mode.height;
    switch (player.stage) {
    case AT_TITLE:
        if (!main_menu.is_visible() || !main_menu.drawn) break;
        if (main_menu.logo_stage != 0) {
            press_at(MainMenu::column_x(w) + 100, 10); // the logo settles at a click
        } else {
            if (press(main_menu.buttons[MainMenu::ROW_SANDBOX])) next_stage();
        }
        break;
    case ON_PAGE_1:
        if (!sand_box_panel.visible || !sand_box_panel.drawn) break;
        if (sand_box_panel.page == 2) {
            next_stage();
            break;
        }
        press(sand_box_panel.next_button);
        break;
    case ON_PAGE_2:
        if (cur_game.in_game && !sand_box_panel.visible) {
            next_stage();
            break;
        }
        if (sand_box_panel.visible && sand_box_panel.page == 2) press(sand_box_panel.play_button);
        break;
    case IN_GAME:
        // The greeting is read (a click turns its page); a lesson running is skipped from the
        // options menu.
        if (dialog_system.get_dialog_count() >= 1) {
            press_at(w / 2, h / 2);
        } else if (tutorial_state.tutorial_number != 0) {
            if (option_menu.skip_window.state & PopUpWin::OPEN) {
                press(option_menu.skip_window.ok_button);
            } else if (option_menu.is_open) {
                OpMenu::Row shown[OpMenu::MAX_ROWS];
                const int32_t n = option_menu.rows(shown);
                for (int32_t k = 0; k < n; ++k)
                    if (shown[k] == OpMenu::ROW_SAVE) press_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
            } else {
                press(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
            }
        } else if (bot_menu_bar.shown && top_menu_bar.shown) {
            next_stage();
        }
        break;
    case CHOOSING:
        if ((player.restaurant = selected_own_restaurant())) {
            next_stage();
            break;
        }
        press(top_menu_bar.bar_buttons[TopBar::FIRM_NEXT]);
        break;
    case OPENING:
        if (player.restaurant->open_for_business) {
            player.started_at = game_minutes();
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
    case RUNNING:
        if (!sys.running || sys.game_speed == 0) press(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
        if (game_minutes() - player.started_at >= 10) {
            std::fprintf(stderr, "sandbox run: ten minutes, the restaurant %s\n",
                         player.restaurant->open_for_business ? "open" : "closed");
            if (ending == Ending::QUIT_SIGNAL) {
                kill(getpid(), SIGTERM); // as the session's end sends it
                return 0;
            }
            next_stage();
        }
        break;
    case TO_OPTIONS:
        if (option_menu.is_open) {
            next_stage();
            break;
        }
        press(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
        break;
    case TO_EXIT: {
        if (option_menu.quit_windows_window.state & PopUpWin::OPEN) {
            next_stage();
            break;
        }
        if (!option_menu.is_open) {
            press(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
            break;
        }
        OpMenu::Row shown[OpMenu::MAX_ROWS];
        const int32_t n = option_menu.rows(shown);
        for (int32_t k = 0; k < n; ++k)
            if (shown[k] == OpMenu::ROW_QUIT) press_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
        break;
    }
    case CONFIRMING:
        if (option_menu.quit_windows_window.state & PopUpWin::OPEN) press(option_menu.quit_windows_window.ok_button);
        break;
    }
    return interval;
}

char* program_args[] = {const_cast<char*>("morvanta"), nullptr};

void start_player(Ending how) {
    ending = how;
    std::filesystem::current_path(MV_GAME_DIR); // where `scripts/play` starts it
    SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    SDL_AddTimer(100, play_sandbox, nullptr);
}

void run_sandbox_game(Ending how) {
    start_player(how);
    const int code = win_main(1, program_args);
    std::fprintf(stderr, "sandbox run ended at %s, %d message boxes (%s)\n", STAGE_NAMES[player.stage],
                 platform_message_box_shown_count(), platform_message_box_last_text().c_str());
    std::exit(code);
}

// The game's own start and loop, left at the quit signal with the game on: the process ends
// with the sandbox game still running, its restaurant full.
void run_sandbox_game_left_running() {
    start_player(Ending::QUIT_SIGNAL);
    platform_catch_quit_signals();
    if (!start_up(1, program_args)) std::exit(3);
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    sys.run(0);
    std::fprintf(stderr, "sandbox run left at %s with the game %s\n", STAGE_NAMES[player.stage],
                 cur_game.in_game ? "running" : "ended");
    std::exit(0);
}

class SandboxRun : public ProgramRun {};
} // namespace

TEST_F(SandboxRun, TenMinutesOfAnOpenRestaurantThenExit) {
    EXPECT_EXIT(run_sandbox_game(Ending::EXIT_MENU), ::testing::ExitedWithCode(0),
                "ten minutes, the restaurant open(.|\n)*sandbox run ended at confirming, 0 message boxes");
}

TEST_F(SandboxRun, TenMinutesOfAnOpenRestaurantThenTheSessionEnds) {
    EXPECT_EXIT(run_sandbox_game(Ending::QUIT_SIGNAL), ::testing::ExitedWithCode(0),
                "ten minutes, the restaurant open(.|\n)*sandbox run ended at running, 0 message boxes");
}

TEST_F(SandboxRun, TenMinutesOfAnOpenRestaurantThenTheProcessEndsWithTheGameOn) {
    EXPECT_EXIT(run_sandbox_game_left_running(), ::testing::ExitedWithCode(0),
                "ten minutes, the restaurant open(.|\n)*sandbox run left at running with the game running");
}
