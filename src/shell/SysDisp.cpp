// Frame display and hot keys of the application object: one frame is either a full-screen
// video or the current view with its interface; right after it the global keys switch the
// window mode, take screenshots, quick-save and quick-load, skip videos and flip the
// developer switches, and then the frame's input goes to the current view.
#include "shell/Sys.h"

#include "audio/SoundMan.h"
#include "audio/Video.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "item/PerformanceStage.h"
#include "render/Sys3D.h"
#include "render/TextureManager.h"
#include "render/VideoConfig.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/RecoverySave.h"
#include "scene/DrawSwitches.h"
#include "scene/View3D.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/ScreenFader.h"
#include "script/DialogSystem.h"
#include "shell/DebugHooks.h"
#include "shell/DebugMenu.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "shell/MouseCursor.h"
#include "tables/T_RG.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CinematicsPanel.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
const char* const QUICK_SAVE_FILE = "SAVE\\QUICKSAV.SAV";
constexpr int32_t KEY_PRINT_SCREEN = 0xB7;
constexpr uint16_t CHAR_ESCAPE = 27;
constexpr uint16_t CHAR_ENTER = 13;
constexpr uint16_t CHAR_F11 = 0x5700;
constexpr int32_t MUSIC_MENU = 2;
constexpr int32_t MUSIC_GAME = 1;
constexpr uint32_t COLOUR_BLACK = 0xFF000000;
constexpr uint32_t COLOUR_WHITE = 0x00FFFFFF; // without alpha

// Rules words of the key tests: the modifier that must be held, the other one not; Shift
// and the keypad do not matter unless said.
constexpr uint16_t RULES_ALT = KEY_RULE_ALT | KEY_RULES_TYPED;
constexpr uint16_t RULES_CTRL = KEY_RULE_CTRL | KEY_RULES_TYPED;
constexpr uint16_t RULES_NO_SHIFT = KEY_RULE_ANY_CTRL | KEY_RULE_ANY_ALT | KEY_RULE_ANY_KEYPAD;
constexpr uint16_t RULES_ALT_SHIFT = KEY_RULE_ALT | KEY_RULE_SHIFT | KEY_RULE_LOWER_CASE;

// The world-object types each developer key Ctrl+1 to Ctrl+4 shows or hides.
struct TypeRange {
    int first, last;
};
constexpr TypeRange developer_type_keys[] = {{40, 41}, {48, 49}, {38, 39}, {28, 37}};

// Non-zero when the frame's key press is `wanted` under `rules`.
bool key_is(uint16_t wanted, uint16_t rules) {
    return input_device.event_key &&
           key_to_char(input_device.event_key, input_device.event_mods, wanted, rules);
}

bool tutorial_running() {
    return tutorial_state.tutorial_number != 0;
}

bool typing() {
    return focused_text_box || focused_text_area;
}

// The screens over which neither quick key acts, and the game's own busy state.
bool quick_keys_blocked() {
    return select_campaign_panel.is_visible() || sand_box_panel.is_visible() || credits_screen.is_visible() ||
           demo_screen.is_open || cur_game.busy || end_of_month_report.is_visible();
}

void flip(uint8_t& flag) {
    flag = !flag;
}

void run_developer_keys() {
    for (int n = 0; n < 4; ++n) {
        if (!key_is(static_cast<uint16_t>('1' + n), RULES_CTRL)) continue;
        for (int t = developer_type_keys[n].first; t <= developer_type_keys[n].last; ++t)
            flip(object_type_enabled[t]);
    }
    if (key_is('5', RULES_CTRL)) flip(draw_planes_kind10);
    if (key_is('6', RULES_CTRL)) draw_extra_lists = !draw_extra_lists;
    if (key_is('7', RULES_CTRL)) flip(draw_planes_kind3);
}

// Alt+Shift+F in a restaurant whose cooking contest runs and allows it.
void raise_contest_bonus() {
    if (sys.view_mode != VIEW_MODE_PLACE || !place_view.get_place()) return;
    CookCont* contest = place_view.get_place()->cook_contest;
    if (contest->phase != CookCont::PHASE_COOKING) return;
    const CookContDesc* desc = contest->get_desc();
    if (desc && desc->no_cheat) return;
    // The bonus is 16-bit: it stops at its largest value instead of turning negative.
    contest->cheat_bonus = int16_t(std::min(int32_t(contest->cheat_bonus) + 10, int32_t(INT16_MAX)));
}
// The frame's queued 2D drawing is drawn, or dropped when the 2D view cannot draw.
void submit_2d() {
    if (view_2d.can_render())
        view_2d.render();
    else
        view_2d.clear();
}

} // namespace

VideoRect fit_video(int32_t screen_width, int32_t screen_height, int32_t video_width, int32_t video_height) {
    VideoRect r{};
    if (video_width <= 0 || video_height <= 0) return r;
    const float scale = std::min(static_cast<float>(screen_width) / static_cast<float>(video_width),
                                 static_cast<float>(screen_height) / static_cast<float>(video_height));
    r.width = static_cast<int32_t>(static_cast<float>(video_width) * scale);
    r.height = static_cast<int32_t>(static_cast<float>(video_height) * scale);
    r.x = (screen_width - r.width) / 2;
    r.y = (screen_height - r.height) / 2;
    return r;
}

void Sys::draw_video_frame(const VideoRect& at) {
    screen_fader.update();
    view_2d.draw_quad(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1, COLOUR_BLACK, nullptr, 0,
                      0, 0, -1, -1, -1, -1, 0, 0, 0.0f);
    const uint32_t alpha = static_cast<uint32_t>(255 - screen_fader.alpha) & 0xFF;
    view_2d.draw_texture(at.x, at.y, video_player.texture, (alpha << 24) | COLOUR_WHITE, 0, 0, 0, 0, 0,
                         video_player.width - 1, video_player.height - 1, 0, at.x + at.width - 1,
                         at.y + at.height - 1, 0.0f);
}

void Sys::disp_video() {
    uint32_t t = 0;
    if (video_start == 0) {
        video_start = game_time_ms;
        video_fade_started = 0;
        video_fade_done = 0;
    } else {
        t = game_time_ms - video_start;
    }
    const int32_t state = video_player.update(t);
    const VideoRect at =
        fit_video(cur_display_mode.width, cur_display_mode.height, video_player.width, video_player.height);
    draw_video_frame(at);

    if (video_skip_requested || state == VIDEO_STATE_ENDED || state == VIDEO_STATE_STOPPED) {
        if (!video_fade_started) {
            video_fade_start = static_cast<int32_t>(t);
            video_fade_started = 1;
            screen_fader.set_fade_out_time(1);
            screen_fader.start_fade_out();
        }
        if (video_fade_started && !video_fade_done) {
            video_player.update(t);
            if (screen_fader.is_fading_out())
                draw_video_frame(at);
            else
                video_fade_done = 1;
        }
        if (video_fade_done) {
            video_player.close();
            video_start = 0;
            video_skip_requested = 0;
            input_device.show_cursor();
            screen_fader.set_fade_in_time(1);
            screen_fader.start_fade_in();
            if (view_mode == VIEW_MODE_PLACE) place_view.exit_to_city();
        }
    }
    if (view_mode == VIEW_MODE_PLACE) {
        dialog_system.disp(7);
        for (int32_t layer : {1, 2, 4})
            cinematics_panel.disp_if_visible(layer);
    }
    submit_2d();
}

void Sys::disp_ordered() {
    sys3d.begin_frame_statistics();
    if (video_player.is_open()) {
        disp_video();
    } else {
        screen_fader.update();
        screen_fader.disp();
        if (view_mode == VIEW_MODE_CITY) city_view.render_ordered();
        if (view_mode == VIEW_MODE_PLACE) place_view.render();
    }
    // Texture housekeeping once a frame, after the view has drawn: parked textures age and
    // finished background reads complete.
    texture_manager.purge_delayed(2);
    texture_manager.pump_loads(false);
    if (view_mode == VIEW_MODE_TEST) {
        if (main_view.can_render()) main_view.render(1);
        debug_hooks.disp(7);
        debug_menu.disp(7);
        submit_2d();
    }
    performance_stage.render();
    sys3d.end_frame_statistics();
}

void Sys::post_render() {
    switch (view_mode) {
    case VIEW_MODE_CITY:
        city_view.render();
        break;
    case VIEW_MODE_PLACE:
        place_view.render_deferred();
        break;
    case VIEW_MODE_TEST:
        if (main_view.can_render()) main_view.pre_render();
        break;
    default:
        break;
    }
}

void Sys::toggle_window_mode() {
    video_config.windowed = !video_config.windowed;
    const int32_t row = sys3d.find_display_mode_row(video_config.width, video_config.height);
    if (row >= 0) set_display_mode(video_config.windowed != 0, row, 1);
    video_config.save("VCONFIG.DAT");
}

// The quick save is checked before the game in progress ends: a damaged file leaves a
// message and the game running. The game in progress is set aside before the load, so a
// fault found only inside a section brings it back with the message.
void Sys::quick_load() {
    GameFile* entry = game_file_array.find(QUICK_SAVE_FILE);
    if (!entry) return;
    game_file_array.clear_error();
    const bool keep_game = cur_game.in_game && !main_menu.is_visible();
    if (!recovery_save::check_and_keep(entry->file_name, keep_game)) {
        error_report.answer("%s", GameFile::error_text());
        return;
    }
    cur_game.begin_wait();
    loading_progress.begin(2);
    loading_progress.step("LoadGame");
    loading_progress.step("LoadGame");
    if (main_menu.is_visible()) {
        main_menu.close();
        sound_man.play_music(MUSIC_MENU);
    } else {
        sound_man.play_music(MUSIC_GAME);
    }
    sound_man.stop_all(0, 0);
    set_mode(VIEW_MODE_FRONT, 0);
    cur_game.deinit_game();
    const int32_t loaded = entry->load(0);
    if (!loaded) error_report.answer("%s", GameFile::error_text());
    if (loaded || (keep_game && recovery_save::bring_back())) {
        if (loaded && keep_game) recovery_save::discard();
        cur_game.in_game = 1;
        if (loaded) cur_game.game_result = 0;
        tutorial_panel.reset();
        game_option_menu.close();
    } else {
        // What the load read before the fault is released as a game of its own, and the
        // title menu comes up over a fresh background game.
        cur_game.in_game = 1;
        option_menu.quit_to_title(0);
    }
    loading_progress.end();
    cur_game.end_wait();
}

// The save replaces the old file only when it is complete, so a failure leaves the last
// quick save as it was; a picture that cannot be made costs only the picture.
void Sys::quick_save() {
    game_file_array.clear_error();
    GameFile* entry = game_file_array.find(QUICK_SAVE_FILE);
    if (!entry) {
        entry = game_file_array.get(game_file_array.add(nullptr));
        std::strncpy(entry->file_name, QUICK_SAVE_FILE, GameFile::NAME_SIZE - 1);
    }
    if (!entry->save(t_rg.id_13())) {
        error_report.answer("%s", GameFile::error_text());
    } else {
        entry->save_thumbnail(view_mode == VIEW_MODE_CITY ? city_view.view3d : place_view.view3d);
    }
    game_file_array.scan(".\\", 1);
    game_option_menu.clear_selection();
    game_option_menu.rebuild_list(game_file_array.number_of(game_file_array.find(QUICK_SAVE_FILE)));
}

void Sys::process_hotkeys() {
    // The wait shape belongs to a wait in progress: once none runs (the loading has ended, a
    // mode switch or a screen's opening is done) the arrow comes back, as it does once the
    // player has entered the city.
    if ((city_view.entered || !cur_game.busy) && mouse_cursor.current_shape == WAIT_CURSOR)
        mouse_cursor.set_cursor(POINTER_CURSOR);

    input_device.fetch_event();

    if (video_player.is_open() &&
        (input_device.get_press_count(BUTTON_LEFT) || input_device.event_char == CHAR_ESCAPE) &&
        !screen_fader.is_fading_out() && !screen_fader.is_fading_in()) {
        video_skip_requested = 1;
        input_device.show_cursor();
    }

    if (rt_popup_window.detect() || (rt_popup_window.state & PopUpWin::OPEN) || debug_hooks.takes_input())
        return;

    if (key_is(CHAR_ENTER, RULES_ALT)) toggle_window_mode();
    if (key_is('S', RULES_ALT)) capture_screen();
    if (input_device.event_key == KEY_PRINT_SCREEN) capture_screen();
    run_developer_keys();

    if (view_mode == VIEW_MODE_CITY) city_view.process();
    if (view_mode == VIEW_MODE_PLACE) place_view.process();

    if (tutorial_running() || typing()) return;

    if (key_is(CHAR_F11, RULES_NO_SHIFT)) flip(dev_keys_enabled);

    if (key_is('L', RULES_CTRL) && !quick_keys_blocked() &&
        !(view_mode == VIEW_MODE_PLACE && place_view.is_intro_scene()))
        quick_load();
    if (key_is('S', RULES_CTRL) && option_menu.save_allowed && !main_menu.is_visible() &&
        !quick_keys_blocked() && view_mode != VIEW_MODE_PLACE &&
        !(view_mode == VIEW_MODE_CITY && dialog_system.get_dialog_count() != 0))
        quick_save();

    if (key_is('F', RULES_ALT_SHIFT)) raise_contest_bonus();
}
