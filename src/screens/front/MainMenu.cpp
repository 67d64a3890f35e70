/*
 * Runs the title menu: it draws the logo and the rows, turns the camera over the background city
 * and opens what each row leads to. init places the buttons and starts the logo's drop; while the
 * menu is visible, update turns the camera and advances the drop, and disp shows the rows only
 * once logo_stage is 0. The same stage decides in detect whether a click cuts the drop short or
 * picks a row, which act then carries out. Starting a campaign tears down the running game and
 * builds the new one in a fixed order.
 */
#include "screens/front/MainMenu.h"

#include "audio/SoundMan.h"
#include "city/CityRes.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/TuningValue.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstring>
#include <string>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr float LOGO_DROP_SHARE = 0.169f; // of the screen height
constexpr int32_t MUSIC_FADE_OUT_TITLE = 2;
constexpr int32_t GAME_OPTI_LOAD_PAGE = 0;
constexpr int32_t GAME_OP_EX_TITLE_PLACEMENT = 1;
constexpr float HEADING_WRAP = 3.14259f; // not pi: the turn wraps a little past it

struct RowBitmaps {
    const char* icon;
    const char* label;
};
constexpr RowBitmaps ROWS[MainMenu::ROW_COUNT] = {
    {"newI", "newF"}, {"sandboxI", "sandboxF"}, {"loadI", "loadF"},
    {"optI", "optF"}, {"credI", "credF"},       {"exitI", "exitF"},
};

// The background cities' camera presets 1 to 3; index 0 serves when no city is shown.
struct CameraPreset {
    float target_x, target_y, pitch, distance;
};
constexpr CameraPreset PRESETS[4] = {
    {5300.0f, 4300.0f, 0.7f, 3500.0f},
    {4300.0f, 4900.0f, 0.8f, 4500.0f},
    {5100.0f, 5100.0f, 0.8f, 3500.0f},
    {5300.0f, 4300.0f, 0.7f, 3500.0f},
};

void draw(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// The version line: the text's first "%s" takes the version; any other '%' stays as it is, so
// a text file cannot make the program read arguments it never passed.
std::string with_version(const char* format, const char* version) {
    std::string out = format ? format : "";
    const size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, version);
    return out;
}

void stop_all_sounds() {
    sound_man.stop_all(false, true);
}
} // namespace

int32_t MainMenu::init() {
    bitmaps = &main_menu_res;
    textures.release_all();
    textures.close_time = 0;
    logo_speed = 1;
    logo_direction = 1;
    // The buttons get their places once, from the present screen size, while disp_rows works out
    // its places on each draw. After a change of size init has to run again, or clicks and
    // pictures no longer match.
    const int32_t x = column_x(cur_display_mode.width);
    for (int32_t n = 1; n <= ROW_COUNT; ++n)
        buttons[n - 1].init(int16_t(x), int16_t(row_top(cur_display_mode.height, n)), bitmaps, "bkButUp",
                            "bkButDn", "bkButDn", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    // The whole pixels the logo has to fall: on a screen 768 high 768 * 0.169 is 129.8, cut to
    // 129.
    logo_target = int16_t(float(cur_display_mode.height) * LOGO_DROP_SHARE);
    load_textures();
    open();
    return 1;
}

int32_t MainMenu::deinit() {
    for (Button& b : buttons)
        b.deinit();
    textures.release_all();
    return 1;
}

void MainMenu::load_textures() {
    textures.take(0, "MAINTITL");
    textures.take(1, "MAINMENU");
    // Restarts the drop from the top but leaves logo_speed alone; only init sets that back to 1.
    logo_stage = 1;
    logo_direction = 1;
    logo_offset = 0;
}

void MainMenu::open() {
    // Showing the menu again does not replay the drop, since the logo's state is left as it was.
    visible = 1;
    drawn = 0;
}

void MainMenu::close() {
    textures.closed(sys.frame_time_ms);
    // Zero means that no view settings were saved, so the options keep their present values.
    if (saved_view_distance != 0) {
        game_option.draw_distance = saved_view_distance;
        game_option.field_23 = saved_view_byte;
    }
    visible = 0;
    drawn = 0;
}

int32_t MainMenu::disp(uint8_t layer) {
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    if (layer & 1) {
        const int32_t rest = (h - 124) / 2 - 300;
        // The offset counts down from a start above the resting place. At height 768 rest is 22:
        // offset 0 draws the logo at 22 - 129 = -107, and the final offset 129 leaves -0.8, which
        // the cast cuts to 0, so it stands at 22.
        draw((w - 425) / 2, rest + int32_t(logo_offset - float(h) * LOGO_DROP_SHARE), "Logo", bitmaps);
    }
    if (layer & 2)
        view_2d.draw_quad(0, h - 32, w - 1, h - 1, BLACK, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    if (layer & 4) {
        font_verdana_10.put_centre(0, int16_t(h - 42), int16_t(w - 1), int16_t(h), t_basic.mainmenu_1(),
                                   WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        const std::string version = with_version(t_basic.get_raw("MAINMENU", 10), VERSION);
        font_verdana_10.put_centre(0, int16_t(h - 16), int16_t(w - 1), int16_t(h), version.c_str(), WHITE, 0,
                                   0, 0, 0, 1.0f, 1.0f);
    }
    if (logo_stage == 0 && (layer & 1)) disp_rows();
    return 1;
}

void MainMenu::disp_rows() {
    const int32_t x = column_x(cur_display_mode.width);
    const int32_t top = (cur_display_mode.height - 124) / 2;
    for (int32_t n = 1; n <= ROW_COUNT; ++n) {
        // Rows are 48 apart: a separator runs from r + 38 to r + 47 and the next row starts at r +
        // 48. At height 768 the first row is at 403 and the sixth at 643.
        const int32_t r = row_top(cur_display_mode.height, n);
        buttons[n - 1].disp(1);
        draw(x + 4, r + 2, ROWS[n - 1].icon, bitmaps);
        draw(x + 70, r + 12, ROWS[n - 1].label, bitmaps);
        draw(x + 230, r, "bkSptR", bitmaps, -1, r + 37);
        if (n < ROW_COUNT)
            draw(x, r + 38, "bkSpt", bitmaps, -1, r + 47);
        else
            draw(x, r + 38, "bkBot", bitmaps);
    }
    draw(x, top, "bkTop", bitmaps);
}

int32_t MainMenu::detect(uint8_t already_handled) {
    if (logo_stage != 0) {
        // While the logo moves, a left click only ends the drop and is reported as handled, so the
        // same click cannot also pick a row. Keys do nothing until then.
        if (!input_device.get_press_count(BUTTON_LEFT)) return 0;
        logo_stage = 0;
        logo_offset = logo_target;
        return 1;
    }
    // The load and options rows leave this menu visible under their dialogs, so it must ignore
    // input while either one is open.
    if (game_option_menu.is_visible() || game_option_ex.is_visible()) return 0;
    if (already_handled) return 0;

    // A click on a row, in the order the rows are tested, or the letter its badge shows.
    int32_t row = -1;
    // The first button hit wins and the later ones are not asked; the key is looked at only when
    // no button was hit.
    for (int32_t r : {ROW_SANDBOX, ROW_CREDITS, ROW_LOAD, ROW_NEW, ROW_EXIT, ROW_OPTIONS})
        if (row < 0 && buttons[r].detect()) row = r;
    if (row < 0) row = row_of_key(input_device.event_char);
    if (row < 0) return 0;
    act(row);
    return 1;
}

int32_t MainMenu::row_of_key(int32_t key) {
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    for (int32_t r = 0; r < ROW_COUNT; ++r)
        if (key == ROW_KEYS[r]) return r;
    return -1;
}

// Sandbox, credits, new game and exit hide the menu. Load and options leave it shown and act as
// toggles, closing their dialog if it is already open.
void MainMenu::act(int32_t row) {
    switch (row) {
    case ROW_SANDBOX:
        stop_all_sounds();
        close();
        mouse_cursor.set_cursor(WAIT_CURSOR);
        sand_box_panel.open();
        break;
    case ROW_CREDITS:
        mouse_cursor.set_cursor(WAIT_CURSOR);
        stop_all_sounds();
        close();
        credits_screen.open();
        break;
    case ROW_LOAD:
        mouse_cursor.set_cursor(WAIT_CURSOR);
        if (game_option_menu.is_visible()) {
            game_option_menu.close();
        } else {
            game_option_menu.set_page(GAME_OPTI_LOAD_PAGE);
            game_option_menu.open();
        }
        break;
    case ROW_NEW:
        select_campaign_panel.open();
        close();
        break;
    case ROW_EXIT:
        mouse_cursor.set_cursor(WAIT_CURSOR);
        sound_man.play_music(MUSIC_FADE_OUT_TITLE);
        stop_all_sounds();
        close();
        sys.quit = 1;
        // The kind has to be set before the shutdown reports its steps, because the loading screen
        // ignores steps while its kind is 0.
        loading_progress.begin(LoadingProgress::KIND_QUIT);
        break;
    case ROW_OPTIONS:
        mouse_cursor.set_cursor(WAIT_CURSOR);
        if (game_option_ex.is_visible())
            game_option_ex.close();
        else
            game_option_ex.open(GAME_OP_EX_TITLE_PLACEMENT);
        break;
    default:
        break;
    }
}

int32_t MainMenu::camera_preset(const char* city_name) {
    if (!city_name) return 0;
    // The ninth character is read only if the name is long enough. "MainMenu2" gives 2,
    // "MainMenu7" is held to 3, and a name without a ninth character falls to 1.
    const int32_t digit = std::strlen(city_name) >= 9 ? city_name[8] - '0' : 0;
    return digit < 1 ? 1 : digit > 3 ? 3 : digit;
}

void MainMenu::turn_camera(ViewCamera& camera, int32_t preset, uint32_t elapsed_ms, int32_t game_speed) {
    const CameraPreset& p = PRESETS[preset >= 1 && preset <= 3 ? preset : 0];
    camera.target.x = p.target_x;
    camera.target.y = p.target_y;
    camera.tilt = p.pitch;
    camera.distance = p.distance;
    // A tenth of a radian per second: 20 ms turn the camera by 0.002 at game speed 1 and by 0.004
    // at speed 2. Without a city the game speed is left out.
    float turn = float(elapsed_ms) / 10000.0f;
    if (preset != 0) turn *= float(game_speed);
    camera.heading -= turn;
    if (camera.heading < -HEADING_WRAP) camera.heading = HEADING_WRAP;
}

int32_t MainMenu::update() {
    // A hidden menu must leave the camera alone, since the same view then serves the game; only
    // the texture hold is kept up to date.
    if (!visible) {
        textures.update(false, sys.frame_time_ms);
        return 0;
    }
    if (View3D* view = city_view.view3d) {
        City* city = city_view.get_city();
        ViewCamera camera;
        // The heading is kept nowhere but in the view's camera, so it is read, turned and written
        // back on each update.
        view->get_camera(&camera);
        turn_camera(camera, camera_preset(city ? city_res.name_of(city) : nullptr), sys.elapsed_ms,
                    sys.game_speed);
        view->set_camera(&camera);
    }
    step_logo_drop();
    return 0;
}

void MainMenu::step_logo_drop() {
    // At most one step is made per update, and time beyond the 60 ms is not caught up, so slow
    // frames lengthen the drop instead of making it jump.
    if (logo_stage >= 1 && logo_stage <= 7 && sys.game_time_ms - logo_step_time > DROP_STEP_MS) {
        logo_step_time = sys.game_time_ms;
        bool advance = false;
        if (logo_direction == 1) {
            // With target 129 and starting speed 1 the offset runs 1, 7, 18, 34, 55, 81, 112, 148;
            // the eighth step passes the target and turns the logo upward at speed 41.
            logo_offset += float(logo_speed);
            logo_speed += 5;
            if (float(logo_target) <= logo_offset) {
                logo_direction = 2;
                advance = true;
            }
        } else {
            logo_offset -= float(logo_speed);
            // Rising happens in the even stages, and the braking grows with them: 10, 14, then 18
            // per step, so later bounces slow sooner. The speed can end below zero, in which case
            // the next fall first rises a little further.
            logo_speed -= 2 * logo_stage + 6;
            if (logo_speed <= 0) {
                logo_direction = 1;
                advance = true;
            }
        }
        if (advance) logo_stage = logo_stage < 7 ? int16_t(logo_stage + 1) : int16_t(0);
    }
    // The last fall usually overshoots the target, so the logo is set exactly on it in the same
    // call that ends stage 7.
    if (logo_stage == 0 && logo_offset != float(logo_target)) logo_offset = logo_target;
}

int32_t MainMenu::start_campaign(int32_t campaign) {
    // Set first because start_first_chapter takes no campaign of its own and leaves this field to
    // its caller.
    cur_game.campaign_id = int16_t(campaign);
    return start_first_chapter(0);
}

int32_t MainMenu::start_first_chapter(int32_t difficulty) {
    mouse_cursor.set_cursor(WAIT_CURSOR);
    // The old game is taken down before new data are set up, and the groups, scenario and
    // difficulty are in place before start_scenario runs.
    cur_game.deinit_game();
    cur_game.init_game_data();
    // A new game's city cues its music at once, as the program's first game does, not when
    // the interval since the last game's cue has run out (a loaded game goes on as saved).
    city_music_cue_time = 0;
    cur_game.in_game = 1;
    cur_game.create_groups();
    cur_game.scenario_id = 1;
    cur_game.difficulty = int16_t(difficulty);
    cur_game.start_scenario();
    // Written after start_scenario, so the tuning table's amount replaces whatever cash group 1
    // held by then.
    group_array.set_cash(1, float(tuning_whole("GROUP", "CASHRPG")));
    return cur_game.create_emitter_visitors();
}
