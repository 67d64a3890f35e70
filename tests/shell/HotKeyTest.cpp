// The hot keys with the system object's window, offscreen: the key table under its
// conditions, the window-mode key, screenshots and the quick save and load.
#include "support/StoryScene.h"
#include "SysWindowFixture.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/FileTestDir.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/ScanCodes.h"
#include "render/VideoConfig.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "scene/DrawSwitches.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/EndMonth.h"
#include "script/DialogSystem.h"
#include "shell/DemoScreen.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "shell/ProgramEntry.h"
#include "ui/PopUpWin.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"
#include "shell/MouseCursor.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

namespace {
constexpr uint16_t ALT = KEY_MOD_LEFT_ALT;
constexpr uint16_t CTRL = KEY_MOD_LEFT_CTRL;
constexpr uint16_t SHIFT = KEY_MOD_LEFT_SHIFT;
constexpr int32_t KEY_S = 0x1F, KEY_L = 0x26, KEY_F = 0x21, KEY_PRINT = 0xB7;

// Text entries that take the keyboard (focusing one needs no set-up).
TextBox typing_box;
TextArea typing_area;

// Everything the hot keys look at, as a running city game leaves it.
void reset_game_state() {
    std::fill(std::begin(object_type_enabled), std::end(object_type_enabled), uint8_t(1));
    draw_planes_kind10 = draw_planes_kind3 = 1;
    draw_extra_lists = 1;
    dev_keys_enabled = 0;
    present_hold_frames = 0;
    tutorial_state.tutorial_number = 0;
    typing_box.unfocus();
    typing_area.unfocus();
    rt_popup_window.state = 0;
    main_menu.visible = select_campaign_panel.visible = sand_box_panel.visible = 0;
    credits_screen.visible = end_of_month_report.visible = end_of_month_report.created = 0;
    demo_screen.is_open = 0;
    // A game a case loaded is released, not only marked gone: its cities would make the next
    // quick load fail as loaded twice.
    cur_game.deinit_game();
    cur_game.busy = cur_game.in_game = 0;
    option_menu.save_allowed = 1;
    dialog_system.del_all_dialog();
    // The restaurant the keys look at is the test's own, not the floor of an earlier game.
    place_view.place_id = 0;
    place_view.shown_place = nullptr;
    // Nor does the city view name a city of an earlier test's game: a quick save without one
    // would name a city the load cannot find.
    city_view.city_index = 0;
    city_view.shown_city = nullptr;
    city_view.selected_occupier = city_view.open_floor = city_view.selected_room = 0;
    sys.view_mode = VIEW_MODE_CITY;
}

class HotKeys : public SysWindowFixture {
protected:
    void SetUp() override {
        SysWindowFixture::SetUp();
        reset_game_state();
        game_file_array.init(); // as the resource load does
    }
    void TearDown() override {
        reset_game_state();
        game_file_array.scan(".\\", 1);
        SysWindowFixture::TearDown();
    }

    // One frame in which the key goes down with those modifiers held.
    static void press(int32_t scan, uint16_t mods) {
        input_device.flush();
        const uint16_t held = input_device.key_mods;
        input_device.key_mods = mods;
        input_device.push_key_down(scan, 1000);
        input_device.key_mods = held;
        sys.process_hotkeys();
    }

    bool quick_save_exists() const { return std::filesystem::exists(dir.path("save/SAVE/QUICKSAV.SAV")); }
    void write_quick_save() {
        GameFile file;
        std::strcpy(file.file_name, "SAVE\\QUICKSAV.SAV");
        ASSERT_EQ(file.save("Quick"), 1);
        game_file_array.scan(".\\", 1);
    }
};
} // namespace

// Ctrl+1 to Ctrl+7: object types and scene switches; Shift does not matter, Alt does.
TEST_F(HotKeys, DeveloperKeysFlipTheirSwitches) {
    struct Case {
        int32_t scan;
        uint16_t mods;
        std::vector<int> types;
        uint8_t kind10, kind3;
        int32_t lists;
    } cases[] = {
        {KEY_1, CTRL, {40, 41}, 1, 1, 1},
        {KEY_1 + 1, CTRL | SHIFT, {48, 49}, 1, 1, 1},
        {KEY_1 + 2, CTRL, {38, 39}, 1, 1, 1},
        {KEY_1 + 3, CTRL, {28, 29, 30, 31, 32, 33, 34, 35, 36, 37}, 1, 1, 1},
        {KEY_1 + 4, CTRL, {}, 0, 1, 1},
        {KEY_1 + 5, CTRL, {}, 1, 1, 0},
        {KEY_1 + 6, CTRL, {}, 1, 0, 1},
        {KEY_1 + 7, CTRL, {}, 1, 1, 1},   // Ctrl+8 is nothing
        {KEY_1, CTRL | ALT, {}, 1, 1, 1}, // Alt held too
        {KEY_1, 0, {}, 1, 1, 1},          // no Ctrl
    };
    for (const Case& c : cases) {
        reset_game_state();
        press(c.scan, c.mods);
        for (int t = 0; t < OBJECT_TYPE_COUNT; ++t) {
            const bool flipped = std::find(c.types.begin(), c.types.end(), t) != c.types.end();
            EXPECT_EQ(object_type_enabled[t], flipped ? 0 : 1) << "key " << c.scan << " type " << t;
        }
        EXPECT_EQ(draw_planes_kind10, c.kind10) << "key " << c.scan;
        EXPECT_EQ(draw_planes_kind3, c.kind3) << "key " << c.scan;
        EXPECT_EQ(draw_extra_lists, c.lists) << "key " << c.scan;
    }
    reset_game_state();
    press(KEY_1, CTRL);
    press(KEY_1, CTRL);
    EXPECT_EQ(object_type_enabled[40], 1); // twice is back
}

// The conditions of F11, Ctrl+L and Ctrl+S, each case from a running city game.
TEST_F(HotKeys, QuickKeysAndF11RespectTheirConditions) {
    enum Effect { NOTHING, F11_TOGGLES, SAVES, LOADS };
    struct Case {
        const char* name;
        std::function<void()> setup;
        int32_t scan;
        uint16_t mods;
        Effect effect;
    };
    auto none = [] {};
    const Case cases[] = {
        {"F11", none, KEY_F11, 0, F11_TOGGLES},
        {"F11 with Ctrl", none, KEY_F11, CTRL, F11_TOGGLES},
        {"Shift+F11", none, KEY_F11, SHIFT, NOTHING},
        {"F11 in a tutorial", [] { tutorial_state.tutorial_number = 2; }, KEY_F11, 0, NOTHING},
        {"F11 while typing in a text box", [] { typing_box.focus(); }, KEY_F11, 0, NOTHING},
        {"F11 while typing in a text area", [] { typing_area.focus(); }, KEY_F11, 0, NOTHING},
        {"Ctrl+S", none, KEY_S, CTRL, SAVES},
        {"Ctrl+Shift+S", none, KEY_S, CTRL | SHIFT, SAVES},
        {"Ctrl+Alt+S", none, KEY_S, CTRL | ALT, NOTHING},
        {"Ctrl+S not allowed", [] { option_menu.save_allowed = 0; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S in a restaurant", [] { sys.view_mode = VIEW_MODE_PLACE; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S with a dialogue box", [] { dialog_system.add_dialog(0, ""); }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S with a dialogue box in the front end",
         [] {
             dialog_system.add_dialog(0, "");
             sys.view_mode = VIEW_MODE_FRONT;
         },
         KEY_S, CTRL, SAVES},
        {"Ctrl+S over the main menu", [] { main_menu.visible = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S over the campaign selection", [] { select_campaign_panel.visible = 1; }, KEY_S, CTRL,
         NOTHING},
        {"Ctrl+S over the sandbox set-up", [] { sand_box_panel.visible = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S over the credits", [] { credits_screen.visible = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S over the demo", [] { demo_screen.is_open = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S while busy", [] { cur_game.busy = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S over the month report", [] { end_of_month_report.created = end_of_month_report.visible = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S in a tutorial", [] { tutorial_state.tutorial_number = 1; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S while typing in a text box", [] { typing_box.focus(); }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S while typing in a text area", [] { typing_area.focus(); }, KEY_S, CTRL, NOTHING},
        {"Ctrl+S under an open pop-up", [] { rt_popup_window.state = PopUpWin::OPEN; }, KEY_S, CTRL, NOTHING},
        {"Ctrl+L", none, KEY_L, CTRL, LOADS},
        {"Ctrl+L over the main menu", [] { main_menu.visible = 1; }, KEY_L, CTRL, LOADS},
        {"Ctrl+L in a restaurant", [] { sys.view_mode = VIEW_MODE_PLACE; }, KEY_L, CTRL, LOADS},
        {"Ctrl+L in a restaurant's intro",
         [] {
             sys.view_mode = VIEW_MODE_PLACE;
             static Place* intro = new Place;
             make_story_scene(*intro, "Intro.txt");
             place_view.shown_place = intro;
         },
         KEY_L, CTRL, NOTHING},
        {"Ctrl+L over the credits", [] { credits_screen.visible = 1; }, KEY_L, CTRL, NOTHING},
        {"Ctrl+L over the demo", [] { demo_screen.is_open = 1; }, KEY_L, CTRL, NOTHING},
        {"Ctrl+L while busy", [] { cur_game.busy = 1; }, KEY_L, CTRL, NOTHING},
        {"Ctrl+L over the month report", [] { end_of_month_report.created = end_of_month_report.visible = 1; }, KEY_L, CTRL, NOTHING},
        {"Ctrl+L in a tutorial", [] { tutorial_state.tutorial_number = 1; }, KEY_L, CTRL, NOTHING},
        {"Alt+L", none, KEY_L, ALT, NOTHING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_game_state();
        std::filesystem::remove(dir.path("save/SAVE/QUICKSAV.SAV"));
        if (c.effect == LOADS || c.scan == KEY_L)
            write_quick_save();
        else
            game_file_array.scan(".\\", 1);
        c.setup();
        press(c.scan, c.mods);
        EXPECT_EQ(dev_keys_enabled, c.effect == F11_TOGGLES ? 1 : 0);
        if (c.scan == KEY_S) {
            EXPECT_EQ(quick_save_exists(), c.effect == SAVES);
        }
        EXPECT_EQ(cur_game.in_game, c.effect == LOADS ? 1 : 0);
        if (c.effect == LOADS) {
            EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY); // the view the quick save was made in
            EXPECT_FALSE(main_menu.is_visible());
            EXPECT_EQ(cur_game.busy, 0);
            EXPECT_EQ(present_hold_frames, 2);
        }
    }
}

// A quick save outlives its run: the first run saves and ends with its list of saved games; the
// next one lists the saved games while it loads, so Ctrl+L finds the save at once.
TEST_F(HotKeys, AQuickSaveOfOneRunIsFoundByCtrlLInTheNext) {
    press(KEY_S, CTRL);
    ASSERT_TRUE(quick_save_exists());
    game_file_array.deinit(); // the first run ends
    reset_game_state();
    EXPECT_EQ(game_file_array.find("SAVE\\QUICKSAV.SAV"), nullptr);
    game_file_array.init(); // the next run's load order
    ASSERT_NE(game_file_array.find("SAVE\\QUICKSAV.SAV"), nullptr);
    press(KEY_L, CTRL);
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY); // the view the game was saved in
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(HotKeys, QuickLoadWithoutAFileDoesNothing) {
    press(KEY_L, CTRL);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(cur_game.in_game, 0);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// A damaged quick save gives a message naming it; the game in progress runs on and the file
// stays as it was.
TEST_F(HotKeys, QuickLoadOfADamagedFileReportsAndGoesOn) {
    write_quick_save();
    std::vector<uint8_t> damaged = dir.read("save/SAVE/QUICKSAV.SAV");
    damaged.resize(damaged.size() - 3);
    dir.write("save/SAVE/QUICKSAV.SAV", damaged);
    cur_game.in_game = 1;
    press(KEY_L, CTRL);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("SAVE\\QUICKSAV.SAV"), std::string::npos);
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_EQ(cur_game.busy, 0);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_FALSE(main_menu.is_visible());
    EXPECT_EQ(sys.quit, 0);
    EXPECT_EQ(dir.read("save/SAVE/QUICKSAV.SAV"), damaged);
}

// A thumbnail that cannot be drawn (no view here) costs only the picture: the save stays.
TEST_F(HotKeys, QuickSaveKeepsTheSaveWhenTheThumbnailFails) {
    press(KEY_S, CTRL);
    ASSERT_TRUE(quick_save_exists());
    ASSERT_NE(game_file_array.find("save\\quicksav.sav"), nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    GameFile reread;
    std::strcpy(reread.file_name, "SAVE\\QUICKSAV.SAV");
    EXPECT_EQ(reread.load(0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path("save/SAVE/QUICKSAV.SAV.TMP")));
}

// A save that cannot be written reports and leaves the previous quick save whole.
TEST_F(HotKeys, AFailedQuickSaveKeepsThePreviousOne) {
    write_quick_save();
    const std::vector<uint8_t> before = dir.read("save/SAVE/QUICKSAV.SAV");
    std::filesystem::create_directory(dir.path("save/SAVE/QUICKSAV.SAV.TMP")); // the temporary cannot be made
    press(KEY_S, CTRL);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("SAVE\\QUICKSAV.SAV"), std::string::npos);
    EXPECT_EQ(dir.read("save/SAVE/QUICKSAV.SAV"), before);
}

TEST_F(HotKeys, AltShiftFRaisesARunningContestThatAllowsIt) {
    Place place;
    CookCont& contest = *place.cook_contest;
    constexpr int32_t COOKING = CookCont::PHASE_COOKING;
    struct Case {
        uint8_t mode;
        int32_t phase;
        uint8_t no_cheat;
        uint16_t mods;
        int16_t before;
        int16_t after;
    } cases[] = {
        {VIEW_MODE_PLACE, COOKING, 0, ALT | SHIFT, 0, 10},
        {VIEW_MODE_PLACE, COOKING, 0, ALT | SHIFT, 32765, 32767}, // saturates, never negative
        {VIEW_MODE_PLACE, COOKING, 0, ALT | SHIFT | CTRL, 0, 0},
        {VIEW_MODE_PLACE, COOKING, 0, ALT, 0, 0},
        {VIEW_MODE_PLACE, COOKING, 1, ALT | SHIFT, 0, 0},
        {VIEW_MODE_PLACE, CookCont::PHASE_ROUND, 0, ALT | SHIFT, 0, 0},
        {VIEW_MODE_CITY, COOKING, 0, ALT | SHIFT, 0, 0},
    };
    for (const Case& c : cases) {
        reset_game_state();
        sys.view_mode = c.mode;
        place_view.shown_place = &place;
        contest.set_contest("HOTKEY.TXT");
        contest.desc = new CookContDesc; // as if read: only its no-cheat flag counts here
        contest.desc->no_cheat = c.no_cheat;
        contest.phase = c.phase;
        contest.cheat_bonus = c.before;
        press(KEY_F, c.mods);
        EXPECT_EQ(contest.cheat_bonus, c.after) << int(c.mode) << " " << c.phase << " " << c.mods;
    }
}

TEST_F(HotKeys, AltSAndPrintScreenTakeScreenshots) {
    press(KEY_S, ALT);
    EXPECT_FALSE(dir.read("Screenshot/MV00.BMP").empty());
    press(KEY_PRINT, 0);
    EXPECT_FALSE(dir.read("Screenshot/MV01.BMP").empty());
    press(KEY_S, 0); // a plain S is no screenshot
    EXPECT_FALSE(std::filesystem::exists(dir.path("Screenshot/MV02.BMP")));
    rt_popup_window.state = PopUpWin::OPEN; // an open pop-up takes every key
    press(KEY_PRINT, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path("Screenshot/MV02.BMP")));
}

// A wait cursor left over once no wait runs (the loading ended, a screen opened) turns back to
// the arrow; during a wait it stays, unless the city view has been entered.
TEST_F(HotKeys, AWaitCursorLeftOverTurnsBackToTheArrow) {
    for (uint8_t busy : {0, 1})
        for (uint8_t entered : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "busy " << int(busy) << " entered " << int(entered));
            cur_game.busy = busy;
            city_view.entered = entered;
            mouse_cursor.set_cursor(8);
            ASSERT_EQ(mouse_cursor.current_shape, 8);
            sys.process_hotkeys();
            EXPECT_EQ(mouse_cursor.current_shape, busy && !entered ? 8 : 1);
        }
    cur_game.busy = 0;
    city_view.entered = 0;
}
// Twice back where it was; the window follows and VCONFIG.DAT keeps the flag each time.
TEST_F(HotKeys, AltEnterSwitchesWindowAndFullScreen) {
    video_config.set_defaults();
    video_config.windowed = 1;
    SDL_Window* w = sys.hwnd->sdl_window();
    press(KEY_ENTER, ALT);
    EXPECT_EQ(video_config.windowed, 0);
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
    std::vector<uint8_t> file = dir.read("save/VCONFIG.DAT");
    ASSERT_EQ(file.size(), 29u);
    EXPECT_EQ(file[28], 0);

    press(KEY_PAD_ENTER, ALT | SHIFT);
    EXPECT_EQ(video_config.windowed, 1);
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
    file = dir.read("save/VCONFIG.DAT");
    ASSERT_EQ(file.size(), 29u);
    EXPECT_EQ(file[28], 1);

    press(KEY_ENTER, ALT);
    EXPECT_EQ(video_config.windowed, 0);
    EXPECT_NE(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
    press(KEY_ENTER, ALT);
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);

    // A size that is no display mode leaves the display but still writes the flag.
    video_config.width = 1000;
    press(KEY_ENTER, ALT);
    EXPECT_EQ(SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(dir.read("save/VCONFIG.DAT")[28], 0);
}
