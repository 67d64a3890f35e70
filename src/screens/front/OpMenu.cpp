/*
 * Runs the pause menu of a running game: a framed column of rows, four confirmation windows and a
 * box offering two ways to restart. open pauses the game and close undoes that. In between, detect
 * offers the frame's input to an open window first and otherwise to the rows, whose action act
 * starts. Drawing and hit testing take their layout from the same geometry and rows, so they agree
 * on where a row lies. disp must run its bitmap pass before its text pass, because the first
 * leaves the row colours for the second.
 */
#include "screens/front/OpMenu.h"

#include "audio/SoundMan.h"
#include "contest/TileGameIn.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/WinLosIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_WINLOS.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t GREY = 0xFF808080;
// Glyphs take the text's colour: texture times colour (a brighter stage would turn grey white).
constexpr int16_t TEXT_STAGES = 2;
constexpr int32_t MUSIC_STOP = 1;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t GAME_OP_EX_IN_GAME = 2;
constexpr int32_t SAVE_PAGE = 1, LOAD_PAGE = 0;
const char* const CLICK_SOUND = "I_BUTTON";
const char* const QUIT_STEP = "QuitWin";
const char* const QUIT_TO_TITLE_STEP = "QuitMain";

struct RowLook {
    const char* highlighted;
    const char* normal;
    char key; // upper case; 0 none
};
// Indexed by the Row value, not by the position on screen, so the entries must keep the order of
// the enum.
constexpr RowLook LOOKS[OpMenu::MAX_ROWS] = {
    {"optionO", "optionU", 'O'}, {"saveO", "saveU", 'S'}, {"loadO", "loadU", 'L'},
    {"restartO", "restartU", 0}, {"mainO", "mainU", 0},   {"winO", "winU", 0},
    {"contO", "contU", 0},
};

bool chapter_runs() {
    return cur_game.scenario_id != 0;
}

bool tutorial_runs() {
    return tutorial_state.tutorial_number != 0;
}

// x2 and y2 give the far edge of a piece that spans a distance; corners and icons leave them at
// -1.
void draw(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

const char* row_text(OpMenu::Row row) {
    switch (row) {
    case OpMenu::ROW_OPTIONS:
        return t_gameop.opmenu_1();
    case OpMenu::ROW_SAVE:
        // The save row changes its text under the same condition that changes its icon in disp.
        return OpMenu::skip_shown() ? t_new2.opmenu_1() : t_gameop.opmenu_2();
    case OpMenu::ROW_LOAD:
        return t_gameop.opmenu_3();
    case OpMenu::ROW_RESTART:
        return t_gameop.opmenu_4();
    case OpMenu::ROW_MAIN:
        return t_gameop.opmenu_5();
    case OpMenu::ROW_QUIT:
        return t_gameop.opmenu_6();
    case OpMenu::ROW_CONTINUE:
        return t_gameop.opmenu_7();
    }
    // Reached only for a value outside the enum, since each row returns above.
    return "";
}

// A confirmation window: centred, OK and cancel, working while a tutorial holds the menu open.
void init_window(PopUpWin& window, int32_t width, int32_t height, uint8_t has_ok, const char* text) {
    // Centred for the display size at the time of the call: on a screen 1024 wide, a window 311
    // wide starts at (1024 - 311) / 2 = 356.
    window.init(int16_t((cur_display_mode.width - width) / 2),
                int16_t((cur_display_mode.height - height) / 2), int16_t(width), int16_t(height), 1,
                &font_verdana_12_bold, has_ok, 200);
    window.set_text(text);
    window.state = 0;
    window.option_menu_popup = 1;
}

// Both buttons are put up again, so the window looks fresh however it was left the last time.
void show_window(PopUpWin& window) {
    window.state |= PopUpWin::OPEN;
    window.ok_button.pressed = 0;
    window.cancel_button.pressed = 0;
}

// Clears the OPEN bit alone and keeps the other state bits; the cast is needed because ~ widens
// its operand to int.
void hide_window(PopUpWin& window) {
    window.state &= uint8_t(~PopUpWin::OPEN);
}

bool window_open(const PopUpWin& window) {
    return (window.state & PopUpWin::OPEN) != 0;
}
} // namespace

int32_t OpMenu::init() {
    visible = 0;
    save_allowed = 0;
    restart_allowed = 1;
    row_offset = 0;
    bitmaps = &option_menu_res;
    const int32_t window_w = 311, window_h = 150;
    init_window(quit_title_window, window_w, window_h, 1, t_basic.opmenu_1());
    init_window(quit_windows_window, window_w, window_h, 1, t_basic.opmenu_2());
    init_window(restart_window, window_w, window_h, 1, t_gameop.opmenu_8());
    init_window(skip_window, window_w, window_h, 1, t_new.opmenu_1());
    const int32_t box_w = 200, box_h = 100;
    // Made without an OK button: the easier and retry buttons below stand in for it.
    init_window(lost_box, box_w, box_h, 0, t_winlos.winlosin_14());
    // The same centring as in init_window, so the two buttons land inside lost_box. At 800 x 600
    // the box starts at (300, 250), the easier button at (395, 325) and the retry button at (440,
    // 325).
    const int32_t bx = (cur_display_mode.width - box_w) / 2, by = (cur_display_mode.height - box_h) / 2;
    easier_button.init(int16_t(bx + 95), int16_t(by + 75), bitmaps, "easierU", "easierD", "easierO", nullptr,
                       0, 0, 0, 1, 1, 0, 0, 0);
    retry_button.init(int16_t(bx + 140), int16_t(by + 75), bitmaps, "retryU", "retryD", "retryO", nullptr, 0,
                      0, 0, 1, 1, 0, 0, 0);
    easier_button.set_help_key("EasyGoal");
    retry_button.set_help_key("TryAgain");
    return 1;
}

int32_t OpMenu::deinit() {
    texture.release_all();
    retry_button.deinit();
    easier_button.deinit();
    for (PopUpWin* w : {&quit_title_window, &quit_windows_window, &restart_window, &lost_box, &skip_window})
        w->deinit();
    return 1;
}

void OpMenu::load_textures() {
    texture.take(0, "OPMENU");
}

void OpMenu::open() {
    visible = 1;
    drawn = 0;
    pause.engage();
    if (tutorial_runs()) tutorial_panel.minimize();
}

// Hides the windows too, so that the next open starts with the bare rows.
void OpMenu::close() {
    for (PopUpWin* w : {&quit_title_window, &quit_windows_window, &restart_window, &lost_box, &skip_window})
        hide_window(*w);
    texture.closed(sys.frame_time_ms);
    visible = 0;
    drawn = 0;
    pause.release();
    // While the save and load screen is still up the tutorial panel stays minimized.
    if (tutorial_runs() && !game_option_menu.is_visible()) tutorial_panel.restore();
}

// Works only while the menu is closed, so restart_allowed cannot change under an open menu.
// Outside a chapter the flag keeps its last value, which has no effect because rows then leaves
// the restart row out.
void OpMenu::update() {
    if (visible) return;
    texture.update(false, sys.frame_time_ms);
    // The || binds tighter than the ?:, so either the autosave or scenario 1 alone is enough to
    // allow a restart.
    if (chapter_runs())
        restart_allowed = game_file_array.find(autosave_file_name) || cur_game.scenario_id == 1 ? 1 : 0;
}

// Without the restart row the frame is 32 lower in height and starts 32 further down, so its
// bottom edge stays at y1 + 276, where the chapter layout has it with a row_offset of 0. Seven
// rows end at 16 + 7 * 35 = 261 and six at 226, inside 276 and 244.
OpMenu::Geometry OpMenu::geometry() const {
    if (chapter_runs()) return {WIDTH, 276, y1 + row_offset};
    return {WIDTH, 244, y1 + 32};
}

// A position in out is not a Row value: without a chapter, position 3 holds ROW_MAIN (4) and the
// count is 6. Callers must go through out before indexing LOOKS or asking row_enabled.
int32_t OpMenu::rows(Row out[MAX_ROWS]) const {
    int32_t n = 0;
    for (int32_t r = ROW_OPTIONS; r <= ROW_CONTINUE; ++r)
        if (r != ROW_RESTART || chapter_runs()) out[n++] = Row(r);
    return n;
}

// Two separate cases: a tutorial running inside a chapter, or the tile game's own tutorial box
// being on screen. The skip window's handling in detect tells them apart again to end the right
// one.
bool OpMenu::skip_shown() {
    return (chapter_runs() && tutorial_runs()) || tile_game_panel.tutorial_box.is_shown();
}

bool OpMenu::row_enabled(Row row) const {
    if (row == ROW_SAVE) return save_allowed || skip_shown();
    if (row == ROW_RESTART) return restart_allowed != 0;
    return true;
}

bool OpMenu::any_window_open() const {
    for (const PopUpWin* w :
         {&quit_title_window, &quit_windows_window, &restart_window, &lost_box, &skip_window})
        if (window_open(*w)) return true;
    return false;
}

void OpMenu::click() {
    sound_man.try_play_sound(CLICK_SOUND, 0, 0, 0);
}

// Layer bit 1 paints frame, highlight and icons, bit 4 the row texts.
int32_t OpMenu::disp(uint8_t layer) {
    const Geometry g = geometry();
    w = int16_t(g.width);
    h = int16_t(g.height);
    const int32_t x = x1, a = g.top, fw = g.width, fh = g.height;
    Row shown[MAX_ROWS];
    const int32_t n = rows(shown);
    if (layer & 1) {
        draw(x, a, "ltc", bitmaps);
        draw(x + fw - 24, a, "rtc", bitmaps);
        draw(x, a + fh - 24, "lbc", bitmaps);
        draw(x + fw - 24, a + fh - 24, "rbc", bitmaps);
        // The right corner starts at x + fw - 24, so the edge pieces stop one pixel before it:
        // with a width of 226 the corner begins at x + 202 and the top edge ends at x + 201.
        draw(x + 16, a, "tc", bitmaps, x + fw - 25);
        draw(x + 16, a + fh - 24, "bc", bitmaps, x + fw - 25);
        draw(x, a + 16, "l", bitmaps, -1, a + fh - 25);
        draw(x + fw - 24, a + 16, "r", bitmaps, -1, a + fh - 25);
        draw(x + 16, a + 16, "c", bitmaps, x + fw - 25, a + fh - 25);
        for (int32_t k = 0; k < n; ++k) {
            const int32_t top = row_top(k);
            const bool enabled = row_enabled(shown[k]);
            // The same rectangle that detect tests for a press. It reaches 32 below the row's top
            // while rows are 35 apart, so two rows can never be hovered together. A disabled row
            // never lights up.
            const bool over = enabled && input_device.mouse_x >= x + 8 &&
                              input_device.mouse_x <= x + fw - 24 && input_device.mouse_y >= top &&
                              input_device.mouse_y <= top + 32;
            const RowLook& look = LOOKS[shown[k]];
            const char* icon = shown[k] == ROW_SAVE && skip_shown() ? (over ? "skipO" : "skipU")
                               : over                               ? look.highlighted
                                                                    : look.normal;
            if (over) {
                draw(x + 8, top, "lo", bitmaps);
                draw(x + 16, top, "ro", bitmaps, x + fw - 17, top + 31);
            }
            draw(x + 16, top, icon, bitmaps);
            // Kept for the text pass, which does not test the mouse or the row's state again.
            row_colours[k] = !enabled ? GREY : over ? WHITE : BLACK;
        }
    }
    if (layer & 4)
        for (int32_t k = 0; k < n; ++k)
            font_verdana_12_bold.put(int16_t(x + 50), int16_t(row_top(k) + 7), row_text(shown[k]),
                                     row_colours[k], -1, 0, TEXT_STAGES, TEXT_STAGES, 0, 1.0f, 1.0f);
    return 1;
}

void OpMenu::disp_popups(uint8_t layer) {
    for (PopUpWin* w : {&quit_title_window, &quit_windows_window, &restart_window, &lost_box, &skip_window})
        w->disp(layer);
    // The two restart buttons belong to lost_box and are drawn after it, so they lie on top.
    if (window_open(lost_box)) {
        retry_button.disp(layer);
        easier_button.disp(layer);
    }
}

void OpMenu::end_tutorial() {
    tutorial_panel.reset();
    tutorial_state.set_finished();
    tutorial_state.on_end();
    tutorial_state.reset(); // which allows saving again
}

// An open window keeps the input to itself: its branch returns 1 even when no button was hit, so
// nothing reaches the rows beneath. lost_box comes before restart_window because it is opened from
// that window's OK.
int32_t OpMenu::detect(uint8_t) {
    if (!visible) return 0;
    if (window_open(lost_box)) {
        if (retry_button.detect()) {
            // The tutorial is ended before close, which would bring its panel back while one still
            // ran.
            if (tutorial_runs()) end_tutorial();
            win_lose_screen.retry_scenario();
            close();
            return 1;
        }
        if (easier_button.detect()) {
            if (tutorial_runs()) end_tutorial();
            win_lose_screen.retry_scenario_easier();
            close();
            return 1;
        }
        const int32_t answer = lost_box.detect();
        if (answer == -1) hide_window(lost_box);
        return 1;
    }
    if (window_open(restart_window)) {
        const int32_t answer = restart_window.detect();
        if (answer == 1) {
            // When the goals can be eased, the player first chooses between the two kinds of
            // restart in lost_box; otherwise the chapter restarts at once.
            if (win_lose_screen.can_ease_goals()) {
                show_window(lost_box);
            } else {
                if (tutorial_runs()) end_tutorial();
                win_lose_screen.retry_scenario();
                close();
            }
        }
        return 1;
    }
    if (window_open(quit_title_window)) {
        if (quit_title_window.detect() == 1) quit_to_title(1);
        return 1;
    }
    if (window_open(quit_windows_window)) {
        if (quit_windows_window.detect() == 1) {
            // Only raises a flag, so the sounds are stopped and the progress display is begun
            // before the program ends.
            sys.quit = 1;
            mouse_cursor.set_cursor(WAIT_CURSOR);
            sound_man.play_music(MUSIC_STOP);
            sound_man.stop_all(true, true);
            loading_progress.begin(LoadingProgress::KIND_QUIT);
            loading_progress.step(QUIT_STEP);
            loading_progress.step(QUIT_STEP);
        }
        return 1;
    }
    if (window_open(skip_window)) {
        if (skip_window.detect() == 1) {
            // Read before end_tutorial resets the tutorial state, because the answer is needed
            // again after close.
            const bool lesson = chapter_runs() && tutorial_runs();
            if (lesson)
                end_tutorial();
            else if (tile_game_panel.tutorial_box.is_shown())
                tile_game_panel.tutorial_box.finish();
            close();
            // A skipped lesson lets the clock go on as its Done does: the lesson held it.
            if (lesson) sys.resume_game();
        }
        return 1;
    }
    // Reached only with no window open, so Escape here leaves the whole menu.
    if (input_device.event_char == KEY_ESCAPE) {
        close();
        return 1;
    }
    Row shown[MAX_ROWS];
    const int32_t n = rows(shown);
    // Folds lower case to upper to match LOOKS: 's' (115) becomes 115 - 97 + 65 = 83, 'S'. Other
    // characters pass unchanged.
    const int32_t key = input_device.event_char >= 'a' && input_device.event_char <= 'z'
                            ? input_device.event_char - 'a' + 'A'
                            : input_device.event_char;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t top = row_top(k);
        const bool pressed =
            input_device.get_press_count_in_area(x1 + 8, top, x1 + WIDTH - 24, top + 32, BUTTON_LEFT) != 0;
        // The first test keeps rows without a shortcut, whose key is 0, from matching an
        // event_char of 0.
        const bool keyed = LOOKS[shown[k]].key && key == LOOKS[shown[k]].key;
        // A disabled row makes act return false, so the loop goes on and the input may end up
        // reported as unhandled.
        if ((pressed || keyed) && act(shown[k])) return 1;
    }
    return 0;
}

bool OpMenu::act(Row row) {
    switch (row) {
    case ROW_OPTIONS:
        click();
        city_view.close_all_panels(true, true, false);
        game_option_ex.open(GAME_OP_EX_IN_GAME);
        return true;
    case ROW_SAVE:
        if (skip_shown() && !save_allowed) {
            click();
            show_window(skip_window);
            return true;
        }
        if (!save_allowed) return false;
        click();
        city_view.close_all_panels(true, true, false);
        // The page is chosen before opening; the load row uses the same screen with its other
        // page.
        game_option_menu.set_page(SAVE_PAGE);
        game_option_menu.open();
        return true;
    case ROW_LOAD:
        click();
        city_view.close_all_panels(true, true, false);
        game_option_menu.set_page(LOAD_PAGE);
        game_option_menu.open();
        return true;
    case ROW_RESTART:
        if (!restart_allowed) return false;
        click();
        // Nothing is restarted yet: detect does that once the window is confirmed. Both quit rows
        // work the same way.
        show_window(restart_window);
        return true;
    case ROW_MAIN:
        click();
        show_window(quit_title_window);
        return true;
    case ROW_QUIT:
        click();
        show_window(quit_windows_window);
        return true;
    case ROW_CONTINUE:
        click();
        close();
        return true;
    }
    return false;
}

// The order matters: speed and pause are given back while the old game still exists, then it is
// torn down and a new one set up before the title menu opens. Without the loading screen the wait
// calls are skipped at both ends, so they stay paired.
void OpMenu::quit_to_title(uint8_t with_loading_screen) {
    if (with_loading_screen) {
        cur_game.begin_wait();
        mouse_cursor.set_cursor(WAIT_CURSOR);
        loading_progress.begin(LoadingProgress::KIND_QUIT_TO_TITLE);
        loading_progress.step(QUIT_TO_TITLE_STEP);
        loading_progress.step(QUIT_TO_TITLE_STEP);
    }
    sys.restore_game_speed(0);
    close();
    sound_man.play_music(MUSIC_STOP);
    sound_man.stop_all(true, true);
    cur_game.deinit_game();
    cur_game.new_game();
    main_menu.load_textures();
    main_menu.open();
    // Comes after close, which may just have restored the panel of a tutorial that was still
    // running.
    tutorial_panel.reset();
    sys.set_mode(VIEW_MODE_CITY, 1);
    city_view.goto_default_camera(true);
    // With scenario_id at 0 chapter_runs turns false, and the menu falls back to its layout
    // without the restart row.
    cur_game.campaign_id = 0;
    cur_game.scenario_id = 0;
    if (with_loading_screen) cur_game.end_wait();
}
