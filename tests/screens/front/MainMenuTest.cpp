// The title menu: the logo's drop and bounce at H = 768, the rows at 1024 x 768, input during
// the drop, the buttons' actions and the panels they toggle, the background camera, the close,
// the start of a campaign, and the screen compared with its reference picture.
#include "support/TestPaths.h"
#include "FrontFixture.h"
#include "audio/SoundMan.h"
#include "core/CallLog.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/GameOption.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class TitleMenu : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        sys.game_time_ms = 1000;
        ASSERT_EQ(main_menu.create(0, 0, 800, 600, 1, 1, 1), 1);
        sand_box_panel_res.load("SANDBOXP");
        ASSERT_EQ(sand_box_panel.create(0, 0, 1024, 768, 0, 1, 0), 1);
        game_option_res.load("GAMEOPTI");
        game_option_ex_res.load("GAMEOPEX");
        performance_panel_res.load("PERFIN");
        // Made at load in the game: hidden, taking input.
        ASSERT_EQ(game_option_ex.create(-1, -1, 0, 0, 0, 1, 0), 1);
        game_option_menu.init();
        sand_box_panel.visible = credits_screen.visible = select_campaign_panel.visible = 0;
        // One stage keeps the roll running until Escape.
        credits_screen.stage_infos.assign(1, StageInfo{});
        sys.quit = 0;
    }
    void TearDown() override {
        credits_screen.stage_infos.clear();
        main_menu.destroy();
        game_option_menu.deinit();
        game_option_res.free();
        sand_box_panel.destroy();
        sand_box_panel_res.free();
        select_campaign_panel.texture.release_all(); // the book's texture goes with this device
        if (game_option_ex.visible) game_option_ex.close();
        game_option_ex.destroy();
        game_option_ex_res.free();
        performance_panel_res.free();
        main_menu.visible = 0;
        loading_progress.end();
        sys.quit = 0;
        FrontFixture::TearDown();
    }
    // The logo at rest and the rows drawn once, so the buttons take input.
    static void rest_and_draw() {
        main_menu.logo_stage = 0;
        main_menu.step_logo_drop();
        main_menu.disp(1);
        view_2d.clear();
    }
    static void press_row(int32_t n) {
        left_press(MainMenu::column_x(1024) + 100, MainMenu::row_top(768, n) + 10);
    }
};
} // namespace

// Offset, speed after the step and stage after the step, one line per 60 ms step.
TEST_F(TitleMenu, TheLogoDropsAndBouncesIntoPlace) {
    EXPECT_EQ(main_menu.logo_target, 129);
    EXPECT_EQ(main_menu.logo_stage, 1);
    EXPECT_FLOAT_EQ(main_menu.logo_offset, 0.0f);
    struct Step {
        int offset, speed, stage;
    };
    const Step steps[] = {
        {1, 6, 1},    {7, 11, 1},   {18, 16, 1},  {34, 21, 1},  {55, 26, 1},  {81, 31, 1}, {112, 36, 1},
        {148, 41, 2}, {107, 31, 2}, {76, 21, 2},  {55, 11, 2},  {44, 1, 2},   {43, -9, 3}, {34, -4, 3},
        {30, 1, 3},   {31, 6, 3},   {37, 11, 3},  {48, 16, 3},  {64, 21, 3},  {85, 26, 3}, {111, 31, 3},
        {142, 36, 4}, {106, 22, 4}, {84, 8, 4},   {76, -6, 5},  {70, -1, 5},  {69, 4, 5},  {73, 9, 5},
        {82, 14, 5},  {96, 19, 5},  {115, 24, 5}, {139, 29, 6}, {110, 11, 6}, {99, -7, 7}, {92, -2, 7},
        {90, 3, 7},   {93, 8, 7},   {101, 13, 7}, {114, 18, 7}, {129, 23, 0},
    };
    main_menu.logo_step_time = sys.game_time_ms;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.offset);
        main_menu.step_logo_drop(); // too soon: 60 ms have not passed
        sys.game_time_ms += 61;
        main_menu.step_logo_drop();
        EXPECT_FLOAT_EQ(main_menu.logo_offset, float(s.offset));
        EXPECT_EQ(MainMenu::logo_speed, s.speed);
        EXPECT_EQ(main_menu.logo_stage, s.stage);
    }
    // The logo rests at (768 - 124) / 2 - 300 = 22; it started 129 pixels higher.
    EXPECT_EQ((768 - 124) / 2 - 300 + int(main_menu.logo_offset - 768 * 0.169f), 22);

    // A second drop starts with the speed the first ended with.
    main_menu.load_textures();
    EXPECT_EQ(main_menu.logo_stage, 1);
    sys.game_time_ms += 61;
    main_menu.step_logo_drop();
    EXPECT_FLOAT_EQ(main_menu.logo_offset, 23.0f);

    // Game speed 0: the game clock stands, so does the logo.
    const float before = main_menu.logo_offset;
    main_menu.step_logo_drop();
    EXPECT_FLOAT_EQ(main_menu.logo_offset, before);
}

TEST_F(TitleMenu, SixRowsUnderTheTopPieceAt1024x768) {
    for (int n = 1; n <= MainMenu::ROW_COUNT; ++n) {
        SCOPED_TRACE(n);
        const Button& b = main_menu.buttons[n - 1];
        EXPECT_EQ(b.x1, (1024 - 247) / 2 - 8);
        EXPECT_EQ(b.y1, 403 + 48 * (n - 1));
        EXPECT_EQ(b.x2, b.x1 + 229); // sized by "bkButUp"
        EXPECT_EQ(b.y2, b.y1 + 37);
        EXPECT_STREQ(b.states[0].name, "bkButUp");
        EXPECT_STREQ(b.states[1].name, "bkButDn");
        EXPECT_STREQ(b.states[2].name, "bkButDn");
    }
    EXPECT_EQ(main_menu.visible, 1);
    EXPECT_NE(main_menu.textures.get(0), nullptr);
    EXPECT_NE(main_menu.textures.get(1), nullptr);
}

TEST_F(TitleMenu, AClickDuringTheDropEndsItAndPressesNothing) {
    press_row(1);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_EQ(main_menu.logo_stage, 0);
    EXPECT_FLOAT_EQ(main_menu.logo_offset, 129.0f);
    EXPECT_FALSE(select_campaign_panel.is_visible());
    idle();
    EXPECT_EQ(main_menu.detect(0), 0); // no press: nothing
}

TEST_F(TitleMenu, EachRowDoesItsActionAndLoadAndOptionsToggle) {
    rest_and_draw();
    // New game opens the campaign book and closes the menu.
    press_row(1);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_TRUE(select_campaign_panel.is_visible());
    EXPECT_FALSE(main_menu.is_visible());

    main_menu.open();
    rest_and_draw();
    press_row(2);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_TRUE(sand_box_panel.is_visible());
    EXPECT_FALSE(main_menu.is_visible());

    main_menu.open();
    rest_and_draw();
    press_row(5);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_TRUE(credits_screen.is_visible());

    // Load opens the panel on its Load page; the menu stays open below it.
    main_menu.open();
    rest_and_draw();
    game_option_menu.page = 1;
    press_row(3);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_TRUE(game_option_menu.is_visible());
    EXPECT_EQ(game_option_menu.page, 0);
    EXPECT_TRUE(main_menu.is_visible());
    // While the panel is open the rows do nothing.
    select_campaign_panel.visible = 0;
    press_row(1);
    EXPECT_EQ(main_menu.detect(0), 0);
    EXPECT_FALSE(select_campaign_panel.is_visible());
    game_option_menu.visible = 0;

    // Options opens the dialog in its title-menu placement, which then keeps the rows quiet.
    rest_and_draw();
    press_row(4);
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_TRUE(game_option_ex.visible);
    EXPECT_EQ(game_option_ex.mode, 1);
    EXPECT_EQ(game_option_ex.x1, (1024 - 500) / 2);
    EXPECT_EQ(game_option_ex.y1, (768 - 700) / 2);
    press_row(4);
    EXPECT_EQ(main_menu.detect(0), 0);

    // The input was handled before: nothing.
    game_option_ex.visible = 0;
    rest_and_draw();
    press_row(6);
    EXPECT_EQ(main_menu.detect(1), 0);
    EXPECT_EQ(sys.quit, 0);
    // Exit: the quit flag and the quitting picture.
    EXPECT_EQ(main_menu.detect(0), 1);
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(loading_progress.kind, LoadingProgress::KIND_QUIT);
    EXPECT_FALSE(main_menu.is_visible());
}

namespace {
// One frame of the title menu: its screens drawn, the city view's input chain, then the panels'
// per-tick steps.
void title_frame() {
    ++sys.frame_count;
    main_menu.disp_if_visible(1);
    game_option_ex.disp_if_visible(1);
    sand_box_panel.disp_if_visible(1);
    game_option_menu.disp(1);
    view_2d.clear();
    city_view.process();
    game_option_menu.update();
    game_option_ex.process();
    sand_box_panel.update();
    credits_screen.update();
}

void escape() {
    input_device.flush();
    input_device.fetch_event(); // no event left: the last press is over
    input_device.event_char = 27;
}
} // namespace

// Load, Options, Sandbox and Credits each open from the title menu and close again, by Escape
// or by their close button, leaving nothing shown or paused; then Exit ends the game.
TEST_F(TitleMenu, EveryPanelOpensAndClosesAndExitThenEndsTheGame) {
    struct Case {
        const char* name;
        int32_t row;
        bool (*shown)();
        bool escape;              // else the close button
        int32_t close_x, close_y; // where the close button sits
    };
    const int32_t load_x = (1024 - 519) / 2, load_y = (768 - 407) / 2;
    const int32_t opt_x = (1024 - 500) / 2, opt_y = (768 - 700) / 2;
    const Case cases[] = {
        {"load by Escape", 3, [] { return game_option_menu.is_visible(); }, true, 0, 0},
        {"load by its button", 3, [] { return game_option_menu.is_visible(); }, false, load_x + 500,
         load_y + 5},
        {"options by Escape", 4, [] { return game_option_ex.is_visible(); }, true, 0, 0},
        {"options by Cancel", 4, [] { return game_option_ex.is_visible(); }, false, opt_x + 320, opt_y + 665},
        {"sandbox by Escape", 2, [] { return sand_box_panel.is_visible(); }, true, 0, 0},
        {"sandbox by its button", 2, [] { return sand_box_panel.is_visible(); }, false, 20, 768 - 60},
        {"credits by Escape", 5, [] { return credits_screen.is_visible(); }, true, 0, 0},
    };
    sys.running = 1;
    sys.game_speed = 1;
    top_menu_bar.shown = bot_menu_bar.shown = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main_menu.logo_stage = 0;
        main_menu.step_logo_drop();
        press_row(c.row);
        title_frame();
        ASSERT_TRUE(c.shown());
        // The frame that opened it is not its input; an empty frame leaves it open.
        idle();
        title_frame();
        ASSERT_TRUE(c.shown());
        if (c.escape) {
            escape();
        } else {
            // A press and its release: some close buttons act on the release.
            left_press(c.close_x, c.close_y);
            title_frame();
            if (c.shown()) {
                left_release(c.close_x, c.close_y);
                title_frame();
            }
        }
        title_frame();
        EXPECT_FALSE(c.shown());
        EXPECT_TRUE(main_menu.is_visible());
        EXPECT_EQ(option_menu.visible, 0) << "Escape went to the panel alone";
        EXPECT_EQ(sys.running, 1);
        EXPECT_EQ(top_menu_bar.shown, 1);
        EXPECT_EQ(bot_menu_bar.shown, 1);
        idle();
    }
    main_menu.logo_stage = 0;
    press_row(6);
    title_frame();
    EXPECT_EQ(sys.quit, 1);
    sys.running = 0;
    sys.game_speed = 0;
    top_menu_bar.shown = bot_menu_bar.shown = 0;
    // The city view's Escape takes the menu's texture before the menu refuses to open over
    // the sandbox or the credits; it goes with this device.
    option_menu.texture.release_all();
}

TEST_F(TitleMenu, TheBackgroundCameraCirclesItsPreset) {
    struct Case {
        const char* city;
        int32_t preset;
        float x, y, pitch, distance;
    };
    const Case cases[] = {
        {nullptr, 0, 5300, 4300, 0.7f, 3500},     {"MainMenu1", 1, 4300, 4900, 0.8f, 4500},
        {"MainMenu2", 2, 5100, 5100, 0.8f, 3500}, {"MainMenu3", 3, 5300, 4300, 0.7f, 3500},
        {"MainMenu7", 3, 5300, 4300, 0.7f, 3500}, {"MainMenu0", 1, 4300, 4900, 0.8f, 4500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        EXPECT_EQ(MainMenu::camera_preset(c.city), c.preset);
        ViewCamera cam{};
        cam.heading = 1.0f;
        MainMenu::turn_camera(cam, c.preset, 100, 2);
        EXPECT_FLOAT_EQ(cam.target.x, c.x);
        EXPECT_FLOAT_EQ(cam.target.y, c.y);
        EXPECT_FLOAT_EQ(cam.tilt, c.pitch);
        EXPECT_FLOAT_EQ(cam.distance, c.distance);
        EXPECT_FLOAT_EQ(cam.heading, c.preset ? 0.98f : 0.99f);
        // Game speed 0: a city's preset stands still, the cityless one still turns.
        MainMenu::turn_camera(cam, c.preset, 100, 0);
        EXPECT_FLOAT_EQ(cam.heading, 0.98f);
    }
    ViewCamera cam{};
    cam.heading = -3.1425f;
    MainMenu::turn_camera(cam, 0, 100, 1);
    EXPECT_FLOAT_EQ(cam.heading, 3.14259f); // wrapped past -3.14259, not at -pi

    // Each tick while shown turns the city view's camera.
    View3D city;
    city.camera.heading = 0.5f;
    city_view.view3d = &city;
    sys.elapsed_ms = 1000;
    main_menu.update();
    EXPECT_FLOAT_EQ(city.camera.heading, 0.4f);
    main_menu.close();
    main_menu.update();
    EXPECT_FLOAT_EQ(city.camera.heading, 0.4f);
    city_view.view3d = nullptr;
}

TEST_F(TitleMenu, CloseRestoresTheViewDistanceAndReleasesTheTexturesLater) {
    const int32_t distance = game_option.draw_distance;
    main_menu.saved_view_distance = 0;
    main_menu.close();
    EXPECT_EQ(int32_t(game_option.draw_distance), distance); // never stored: untouched
    main_menu.saved_view_distance = -3000;
    main_menu.saved_view_byte = 7;
    main_menu.close();
    EXPECT_EQ(int32_t(game_option.draw_distance), -3000);
    EXPECT_EQ(game_option.field_23, 7);
    game_option.draw_distance = distance;

    sys.frame_time_ms = 50000;
    main_menu.close();
    sys.frame_time_ms = 60000; // exactly 10 s: kept
    main_menu.update();
    EXPECT_NE(main_menu.textures.get(0), nullptr);
    sys.frame_time_ms = 60001;
    main_menu.update();
    EXPECT_EQ(main_menu.textures.get(0), nullptr);
    EXPECT_EQ(main_menu.textures.close_time, 0u);
}

TEST_F(TitleMenu, AChapterStartsAfterTheGameEnds) {
    load_sample_tuning();
    cur_game.in_game = 0;
    call_log.start();
    EXPECT_EQ(main_menu.start_campaign(2), 0);
    EXPECT_EQ(int(cur_game.campaign_id), 2);
    EXPECT_EQ(int(cur_game.scenario_id), 1);
    EXPECT_EQ(int(cur_game.difficulty), 0);
    EXPECT_EQ(cur_game.in_game, 1);
    // The two companies, the player's holding the campaign's starting cash in place of the
    // sandbox's.
    ASSERT_EQ(group_array.size(), 2);
    ASSERT_NE(group_array.get(1)->as_player_group(), nullptr);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash, 250000);
    call_log.stop();
    cur_game.deinit_game();
    game_play_res.free();
}

// The whole screen at rest, drawn over the view's clear colour, against the picture made from
// the builder's sample data (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture was
// approved by comparing it with what the title menu shows at rest: the logo centred at its
// resting place 22 pixels from the top; below it the column of the six rows (new game, sandbox
// game, load game, options, credits, exit), each with its icon and its label, between the
// column's top piece and its bottom piece; the two lines of text at the foot, the second with
// the version 1.01.
TEST_F(TitleMenu, TheScreenMatchesItsReferencePicture) {
    idle(0, 0); // the mouse over no row
    rest_and_draw();
    sys.view_mode = VIEW_MODE_CITY;
    city_view.render_ordered();
    expect_screen_matches_reference("title-menu-1024x768.png");
}

// A screen whose texture or bitmap set is missing stops with a message naming it, rather than
// drawing from nothing.
TEST_F(TitleMenu, AMissingTextureOrSetIsFatalNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(take_screen_texture("NOSUCHTX"), ::testing::ExitedWithCode(254), "NOSUCHTX");
    BmpRes set;
    EXPECT_EXIT(set.load("NOSUCHST"), ::testing::ExitedWithCode(254), "NOSUCHST");
}

// The options dialog opened from the title stands centred with its frame, its tabs and its
// page; its Cancel button closes it and the title's rows answer again.
TEST_F(TitleMenu, TheOptionsDialogShowsItsPageAndCancelGivesTheRowsBack) {
    idle(0, 0);
    rest_and_draw();
    press_row(4);
    ASSERT_EQ(main_menu.detect(0), 1);
    ASSERT_TRUE(game_option_ex.visible);
    sys.view_mode = VIEW_MODE_CITY;
    city_view.render_ordered();
    const int32_t x = game_option_ex.x1, y = game_option_ex.y1;
    EXPECT_EQ(rgb(x + 100, y + 300), 0x8F86CCu) << "the dialog's body";
    EXPECT_EQ(rgb(x + 40, y + 66), 0x696799u) << "the rule under the tabs";
    const Button& cancel = game_option_ex.command_buttons[GameOpEx::CMD_CANCEL];
    EXPECT_EQ(cancel.x1, x + 311);
    EXPECT_EQ(rgb(cancel.x1 + 3, cancel.y1 + 3), 0xA03030u) << "the Cancel button";
    view_2d.clear();
    // Its press and release on the button close the dialog.
    ++sys.frame_count;
    left_press(cancel.x1 + 5, cancel.y1 + 5);
    game_option_ex.detect(0);
    EXPECT_TRUE(game_option_ex.visible);
    ++sys.frame_count;
    left_release(cancel.x1 + 5, cancel.y1 + 5);
    EXPECT_EQ(game_option_ex.detect(0), 1);
    EXPECT_FALSE(game_option_ex.visible);
    idle();
    rest_and_draw();
    press_row(1);
    EXPECT_EQ(main_menu.detect(0), 1) << "the title's rows answer again";
}
