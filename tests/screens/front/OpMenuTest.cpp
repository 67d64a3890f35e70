// The in-game option menu: its frame and rows in and out of a chapter, keys and row presses,
// the greyed rows, the skip row, restart availability, the order in which its windows take the
// input, pausing and the cursor, and the return to the title menu step by step.
#include "FrontFixture.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/CallLog.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/WinLosIn.h"
#include "tables/EndCondRes.h"
#include "shell/MouseCursor.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
class OptionMenu : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        ASSERT_EQ(option_menu.create(1024 - 224, 768 - 312, 216, 256, 0, 1, 0), 1);
        cur_game.scenario_id = 0;
        tutorial_state.tutorial_number = 0;
        tile_game_panel.visible = 0;
        tile_game.tutorial = 0;
        cur_game.free_end_conds();
        game_option_menu.visible = game_option_ex.visible = 0;
        sys.quit = 0;
    }
    void TearDown() override {
        call_log.stop();
        loading_progress.step_observer = nullptr;
        option_menu.destroy();
        option_menu.visible = 0;
        main_menu.visible = 0;
        cur_game.scenario_id = 0;
        cur_game.deinit_game();
        tutorial_state.tutorial_number = 0;
        loading_progress.end();
        sys.quit = 0;
        sys.view_mode = 0;
        game_play_res.free();
        FrontFixture::TearDown();
    }
    static int32_t ask() { return option_menu.detect(0); }
    // The recorded calls but the hover help the drawn buttons register.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const std::string& l : call_log.lines())
            if (l.rfind("Help::", 0) != 0) out.push_back(l);
        return out;
    }
    static void open_menu() {
        option_menu.load_textures();
        option_menu.open();
        option_menu.disp(1);
    }
    // A press on row k's hit area.
    static int32_t press_row(int32_t k) {
        left_press(option_menu.x1 + 100, option_menu.row_top(k) + 10);
        const int32_t r = ask();
        idle();
        return r;
    }
    static int32_t press_key(uint16_t ch) {
        key(ch);
        const int32_t r = ask();
        input_device.event_char = 0;
        return r;
    }
};
} // namespace

TEST_F(OptionMenu, TheFrameAndRowsInAndOutOfAChapter) {
    struct Case {
        int16_t chapter;
        bool interior;
        int32_t height, top, rows;
    };
    const int32_t y1 = 768 - 312;
    const Case cases[] = {
        {0, false, 244, y1 + 32, 6},
        {0, true, 244, y1 + 32, 6}, // outside a chapter the interior changes nothing
        {2, false, 276, y1, 7},
        {2, true, 276, y1 + 40, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        cur_game.scenario_id = c.chapter;
        if (c.interior)
            option_menu.enter_interior();
        else
            option_menu.leave_interior();
        const OpMenu::Geometry g = option_menu.geometry();
        EXPECT_EQ(g.width, 226);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.top, c.top);
        OpMenu::Row rows[OpMenu::MAX_ROWS];
        EXPECT_EQ(option_menu.rows(rows), c.rows);
        EXPECT_EQ(option_menu.row_top(1), c.top + 16 + 35);
        EXPECT_EQ(rows[c.rows - 1], OpMenu::ROW_CONTINUE);
    }
    option_menu.leave_interior();
}

// The menu pauses through the shared guard: a game paused before stays paused after.
TEST_F(OptionMenu, OpeningPausesAndClosingResumesOnlyWhatItPaused) {
    sys.pause_game();
    open_menu();
    EXPECT_EQ(option_menu.pause.paused_game, 0);
    option_menu.close();
    EXPECT_EQ(sys.running, 0);
    sys.resume_game();
    open_menu();
    EXPECT_EQ(sys.running, 0);
    option_menu.close();
    EXPECT_EQ(sys.running, 1);
}

TEST_F(OptionMenu, KeysAndRowPressesAndTheGreyedSaveRow) {
    call_log.start();
    option_menu.allow_save();
    open_menu();
    EXPECT_EQ(press_key('s'), 1);
    EXPECT_TRUE(game_option_menu.is_visible());
    EXPECT_EQ(game_option_menu.page, 1);
    EXPECT_FALSE(option_menu.is_visible()); // all panels closed, this menu among them
    game_option_menu.close();

    open_menu();
    EXPECT_EQ(press_key('L'), 1);
    EXPECT_EQ(game_option_menu.page, 0);
    game_option_menu.close();

    open_menu();
    EXPECT_EQ(press_row(0), 1); // Options
    EXPECT_TRUE(game_option_ex.visible);
    EXPECT_EQ(game_option_ex.mode, 2); // at (8, 32), in the game
    EXPECT_FALSE(option_menu.is_visible());
    game_option_ex.close();

    // In the interior saving is forbidden: the Save row and its key do nothing.
    option_menu.forbid_save();
    open_menu();
    EXPECT_EQ(press_key('s'), 0);
    EXPECT_EQ(press_row(1), 0);
    EXPECT_FALSE(game_option_menu.is_visible());
    EXPECT_EQ(option_menu.row_colours[1], 0xFF808080u);
    EXPECT_TRUE(option_menu.is_visible());
    option_menu.allow_save();

    // Continue closes; a second Esc-free frame takes nothing.
    EXPECT_EQ(press_row(5), 1);
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_EQ(ask(), 0);
    // Esc closes the menu.
    open_menu();
    EXPECT_EQ(press_key(27), 1);
    EXPECT_FALSE(option_menu.is_visible());
}

TEST_F(OptionMenu, TheSaveRowSkipsARunningTutorial) {
    option_menu.forbid_save();
    cur_game.scenario_id = 1;
    tutorial_state.tutorial_number = 3;
    EXPECT_TRUE(OpMenu::skip_shown());
    open_menu();
    EXPECT_EQ(press_key('s'), 1);
    ASSERT_TRUE(option_menu.skip_window.state & PopUpWin::OPEN);
    call_log.start();
    click(option_menu.skip_window.ok_button, ask);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial_state.finished, 1);
    EXPECT_EQ(option_menu.save_allowed, 1); // clearing the tutorial allows saving again
    EXPECT_FALSE(option_menu.is_visible());

    // Outside a story tutorial the tile game's tutorial is skipped.
    cur_game.scenario_id = 0;
    option_menu.forbid_save();
    // The tutorial box finishes: the slot's own level starts without the tutorial.
    cur_game.clear_tile_games();
    cur_game.set_tile_game(0, "HARBOUR1.TXT", 1, 1);
    tile_game_panel.slot = 0;
    tile_game_panel.visible = 1;
    tile_game.tutorial = 1;
    tile_game_panel.tutorial_box.page = 3;
    open_menu();
    EXPECT_EQ(press_key('S'), 1);
    click(option_menu.skip_window.ok_button, ask);
    EXPECT_STREQ(cur_game.tile_games[0].level, "HARBOUR1.TXT");
    EXPECT_EQ(cur_game.tile_games[0].mode, 1) << "from file, as the slot kept it";
    EXPECT_EQ(int(cur_game.tile_games[0].started), 1);
    EXPECT_EQ(tile_game_panel.tutorial_box.page, 0);
    tile_game_panel.close();
    cur_game.clear_tile_games();
}

TEST_F(OptionMenu, RestartIsAllowedWithTheAutosaveOrInChapterOne) {
    cur_game.scenario_id = 2;
    option_menu.update();
    EXPECT_EQ(option_menu.restart_allowed, 0);
    EXPECT_FALSE(option_menu.row_enabled(OpMenu::ROW_RESTART));
    cur_game.scenario_id = 1;
    option_menu.update();
    EXPECT_EQ(option_menu.restart_allowed, 1);
    cur_game.scenario_id = 2;
    std::strcpy(autosave_file_name, "SAVE\\MVAUTO.SAV");
    GameFile* autosave = game_file_array.get(game_file_array.add(nullptr));
    std::strcpy(autosave->file_name, autosave_file_name);
    option_menu.update();
    EXPECT_EQ(option_menu.restart_allowed, 1);
    autosave->file_name[0] = 0; // out of the list's way
    autosave_file_name[0] = 0;
}

// The windows take the input before the rows, in their order; a window's cancel closes only
// it, and its OK runs the action.
TEST_F(OptionMenu, WindowsComeFirstAndRestartOffersTheChoiceBoxWhenGoalsCanEase) {
    cur_game.scenario_id = 1;
    option_menu.update();
    open_menu();
    EXPECT_EQ(press_row(3), 1); // Restart
    ASSERT_TRUE(option_menu.restart_window.state & PopUpWin::OPEN);
    EXPECT_EQ(press_row(6), 1); // Continue's row: the window has the input
    EXPECT_TRUE(option_menu.is_visible());
    click(option_menu.restart_window.cancel_button, ask);
    EXPECT_FALSE(option_menu.restart_window.state & PopUpWin::OPEN);
    EXPECT_TRUE(option_menu.is_visible());

    // A goal that eases: the choice box. The retry runs for real: in chapter 2 with no
    // autosave it refuses, the game staying as it was with the save list's error text.
    end_cond_res.init();
    cur_game.add_end_cond(end_cond_res.find("Number of Customers"), 0, 100, 0, 1, 0);
    EXPECT_EQ(press_row(3), 1);
    click(option_menu.restart_window.ok_button, ask);
    EXPECT_TRUE(option_menu.lost_box.state & PopUpWin::OPEN);
    game_file_array.clear_error();
    cur_game.scenario_id = 2;
    cur_game.in_game = 1;
    click(option_menu.easier_button, ask);
    EXPECT_EQ(int(cur_game.scenario_id), 2);
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_STRNE(GameFile::error_text(), "") << "the easier retry looked for the autosave";
    EXPECT_FALSE(option_menu.is_visible());

    // No goal that eases: the retry at once.
    cur_game.free_end_conds();
    end_cond_res.deinit();
    cur_game.scenario_id = 1;
    open_menu();
    EXPECT_EQ(press_row(3), 1);
    game_file_array.clear_error();
    cur_game.scenario_id = 2;
    click(option_menu.restart_window.ok_button, ask);
    EXPECT_FALSE(option_menu.lost_box.state & PopUpWin::OPEN);
    EXPECT_EQ(int(cur_game.scenario_id), 2);
    EXPECT_STRNE(GameFile::error_text(), "") << "the retry looked for the autosave";
    EXPECT_FALSE(option_menu.is_visible());
    game_file_array.clear_error();
    cur_game.in_game = 0;

    // Quit: the quit flag, the quitting picture and its two steps.
    open_menu();
    EXPECT_EQ(press_row(5), 1);
    click(option_menu.quit_windows_window.ok_button, ask);
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(loading_progress.kind, LoadingProgress::KIND_QUIT);
    EXPECT_EQ(loading_progress.step_count, 2);
}

TEST_F(OptionMenu, BackToTheTitleMenuRunsItsStepsInOrder) {
    cur_game.scenario_id = 2;
    cur_game.campaign_id = 1;
    cur_game.in_game = 1;
    sys.view_mode = VIEW_MODE_CITY;
    sys.game_speed = 4;
    main_menu.created = 1;
    open_menu();
    EXPECT_EQ(press_row(4), 1); // Main menu
    loading_progress.step_observer = [](const char* text) { call_log.add("step(%s)", text); };
    call_log.start();
    click(option_menu.quit_title_window.ok_button, ask);
    const std::vector<std::string> order = {
        "step(QuitMain)",
        "step(QuitMain)",
    };
    int32_t at = -1;
    for (const std::string& line : order) {
        SCOPED_TRACE(line);
        const std::vector<std::string>& all = call_log.lines();
        int32_t found = -1;
        for (int32_t i = at + 1; i < int32_t(all.size()) && found < 0; ++i)
            if (all[i].rfind(line, 0) == 0) found = i;
        EXPECT_GT(found, at);
        at = found;
    }
    EXPECT_EQ(loading_progress.kind, LoadingProgress::KIND_QUIT_TO_TITLE); // left up until the next begin
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_TRUE(main_menu.is_visible());
    EXPECT_EQ(main_menu.logo_stage, 1);
    EXPECT_EQ(city_view.active, 1) << "the city view active again, its city prepared";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_EQ(cur_game.busy, 0);
    EXPECT_EQ(cur_game.in_game, 1); // the fresh background game
    main_menu.created = 0;
}

// The interior view forbids saving and lowers the rows while it is shown; ending a game clears
// the tutorial, which allows saving again.
TEST_F(OptionMenu, TheInteriorViewAndTheEndOfAGameSetSaving) {
    option_menu.allow_save();
    place_view.activate();
    EXPECT_EQ(option_menu.save_allowed, 0);
    EXPECT_EQ(option_menu.row_offset, 40);
    place_view.deactivate();
    EXPECT_EQ(option_menu.save_allowed, 1);
    EXPECT_EQ(option_menu.row_offset, 0);
    option_menu.forbid_save();
    cur_game.in_game = 1;
    cur_game.deinit_game();
    EXPECT_EQ(option_menu.save_allowed, 1);
}

// The rows' texts show their colours on the panel: black, white under the pointer, grey when
// the row is disabled (saving forbidden).
TEST_F(OptionMenu, RowTextsAreBlackWhiteUnderThePointerAndGreyWhenDisabled) {
    option_menu.save_allowed = 0;
    open_menu();
    const int32_t x = option_menu.x1;
    idle(x + 100, option_menu.row_top(2) + 10); // over Load
    sys.view_mode = VIEW_MODE_CITY;
    city_view.render_ordered();
    struct Counts {
        int black = 0, white = 0, grey = 0;
    };
    auto text_band = [&](int32_t k) {
        Counts c;
        const int32_t top = option_menu.row_top(k) + 7;
        for (int32_t py = top; py < top + 14; ++py)
            for (int32_t px = x + 50; px < x + 190; ++px) {
                const uint32_t p = rgb(px, py);
                const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
                if (hi < 40) ++c.black;
                if (lo > 225) ++c.white;
                if (hi - lo < 12 && lo > 110 && hi < 150) ++c.grey;
            }
        return c;
    };
    const Counts options = text_band(0), save = text_band(1), load = text_band(2);
    EXPECT_GT(options.black, 20);
    EXPECT_EQ(options.white, 0);
    EXPECT_GT(save.grey, 20);
    EXPECT_EQ(save.white, 0);
    EXPECT_GT(load.white, 20);
    EXPECT_EQ(load.black, 0);
    option_menu.close();
}

// In a game the Load panel, opened from this menu, holds the pause; Escape goes to the panel
// alone, which closes and gives the game back.
TEST_F(OptionMenu, EscapeFromTheLoadPanelLeavesThisMenuOverAPausedGame) {
    sys.view_mode = VIEW_MODE_CITY;
    sys.running = 1;
    sys.game_speed = 2;
    open_menu();
    EXPECT_EQ(press_key('L'), 1);
    ASSERT_TRUE(game_option_menu.is_visible());
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_EQ(sys.running, 0);
    ++sys.frame_count; // the next frame: Escape
    idle();
    input_device.event_char = 27;
    city_view.process();
    game_option_menu.update();
    EXPECT_FALSE(game_option_menu.is_visible());
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 2);
    input_device.event_char = 0;
    sys.running = 0;
    sys.game_speed = 0;
}
