// The tile game's screen over the offscreen device at 1024 x 768 with the sample bitmap sets:
// the cell under a point, the player's selections, swaps and tools, the timed animations, the
// frozen-tile note, the tutorial pages, the result window, and the board in pixels drawn through
// the interior view's first pass.
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "food/IngreRes.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/TutorialPanel.h"
#include "screens/ScreenFixture.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "view/PlaceView.h"

#include <fstream>
#include <string>
#include <vector>

namespace {
class TileScreen : public ScreenFixture {
protected:
    TileGameIn& s = tile_game_panel;
    int32_t tomato = 0, cheese = 0, flour = 0, beef = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        ingred_res.init();
        tile_game_res.load("TILEGAME");
        ingredient_preview_res.load("INGRPREV");
        tutorial_panel_res.load("TUTORIN");
        ASSERT_EQ(s.create(-1, -1, 0, 0, 0, 1, 0), 1);
        ASSERT_EQ(tile_game_win_lose_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        tomato = ingred_res.find_code("TOMATO"), cheese = ingred_res.find_code("CHEESE");
        flour = ingred_res.find_code("FLOUR"), beef = ingred_res.find_code("BEEF");
        campaign_var_array.clear();
        cur_game.clear_tile_games();
        sys.game_time_ms = 100000;
        sys.elapsed_ms = 33;
    }
    void TearDown() override {
        s.close();
        tile_game_win_lose_panel.destroy();
        s.destroy();
        campaign_var_array.clear();
        cur_game.clear_tile_games();
        tutorial_panel_res.free();
        ingredient_preview_res.free();
        tile_game_res.free();
        ingred_res.deinit();
        game_play_res.free();
        ScreenFixture::TearDown();
    }
    // Rows top first: "T" tomato, "C" cheese, "F" flour, "B" beef, "t" a tomato under ice, "."
    // empty, "x" no cell; the board shows, ready for the player.
    void board(const std::vector<std::string>& map, bool tutorial = false) {
        tile_game.reset(true);
        tile_game.tuning.swap_sp = 50, tile_game.tuning.drop_sp = 50, tile_game.tuning.perc1 = 100;
        tile_game.tuning.match3 = 10;
        tile_game.tile_types = {tomato, cheese, flour, beef};
        tile_game.goals[size_t(beef - 1)] = 1000;
        const int32_t n = int32_t(map.size());
        tile_game.rows = n;
        tile_game.columns = int32_t(map[0].size());
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < tile_game.columns; ++c) {
                const char ch = map[size_t(i)][size_t(c)];
                TileCell& cell = tile_game.cells[n - 1 - i][c];
                cell.init(n - 1 - i, c, ch == 'x' ? 'x' : ch == 't' ? '2' : ch == '.' ? '0' : '1');
                cell.type = ch == 'T' || ch == 't' ? tomato : ch == 'C' ? cheese : ch == 'F' ? flour : ch == 'B' ? beef : 0;
            }
        tile_game.tutorial = tutorial;
        tile_game.state = TileGame::LOADED;
        tile_game.level_valid = tile_game.validate_level();
        tile_game.started = 1;
        tile_game.start_time = sys.game_time_ms;
        tile_game.state = TileGame::READY;
        s.visible = 1;
        s.reset_state();
    }
    TileCell& cell(int32_t row, int32_t column) { return tile_game.cells[row][column]; }
    static uint32_t rgb(int32_t x, int32_t y) { return pixel(x, y) & 0xFFFFFF; }
    static int32_t cx(const TileCell& c) { return c.base.centre_x(); }
    static int32_t cy(const TileCell& c) { return c.base.centre_y(); }
    void press(int32_t x, int32_t y, int32_t kind = EVENT_LEFT_PRESS) {
        scripted::mouse(kind, x, y);
        s.detect(0);
    }
    void click(int32_t x, int32_t y) {
        press(x, y);
        press(x, y, EVENT_LEFT_RELEASE);
    }
    void right_click(int32_t x, int32_t y) {
        press(x, y, EVENT_RIGHT_PRESS);
        press(x, y, EVENT_RIGHT_RELEASE);
    }
    void ticks(int32_t n, int32_t ms = 10) {
        for (int32_t i = 0; i < n; ++i) {
            sys.game_time_ms += uint32_t(ms);
            tile_game.process();
            s.update();
        }
    }
    void frame() {
        render([](uint8_t layer) {
            for (const PlaceViewDraw& d : PlaceView::draw_pass('A'))
                d.disp(layer);
        });
    }
};

// One move: the flour of the bottom row swapped with the beef above it.
const std::vector<std::string> TILE_SIX = {"TCFBTC", "CFBTCF", "FBTCFB", "TCFBTC", "CFBBCF", "BTCFBB"};

TEST_F(TileScreen, TheCellUnderAPointTakesEdgesToTheLowerIndex) {
    for (int32_t columns : {3, 8, 10}) {
        board({std::string(size_t(columns), 'T'), std::string(size_t(columns), 'C')});
        const int32_t left = (440 - 44 * columns) / 2 + (1024 - 440) / 2;
        EXPECT_EQ(s.board_left, left) << columns;
        if (columns == 3) {
            EXPECT_EQ(s.board_left, 154 + (1024 - 440) / 2);
        }
        const int32_t y = cy(cell(0, 0));
        EXPECT_EQ(s.cell_at(left, y), &cell(0, 0));
        EXPECT_EQ(s.cell_at(left + 44, y), &cell(0, 0)) << "the line between two cells";
        EXPECT_EQ(s.cell_at(left + 45, y), &cell(0, 1));
        EXPECT_EQ(s.cell_at(left + 44 * columns, y), &cell(0, columns - 1));
        EXPECT_EQ(s.cell_at(left + 44 * columns + 1, y), nullptr);
        EXPECT_EQ(s.cell_at(left - 1, y), nullptr);
        // Rows count from the bottom: the line between rows 0 and 1 belongs to row 0.
        EXPECT_EQ(s.cell_at(left + 5, s.board_bottom - 44), &cell(0, 0));
        EXPECT_EQ(s.cell_at(left + 5, s.board_bottom - 45), &cell(1, 0));
    }
}

TEST_F(TileScreen, SelectSwapDragAndRightClick) {
    board(TILE_SIX);
    // A click selects, a second click on a neighbour swaps.
    click(cx(cell(0, 0)), cy(cell(0, 0)));
    EXPECT_EQ(s.cell_selected, 1);
    EXPECT_EQ(s.select_row, 0);
    click(cx(cell(0, 1)), cy(cell(0, 1)));
    EXPECT_EQ(tile_game.state, TileGame::SWAPPING);
    EXPECT_EQ(s.cell_selected, 0);
    tile_game.state = TileGame::READY;
    cell(0, 0).swapping = cell(0, 1).swapping = 0;
    // A second click on a far cell only clears the selection.
    click(cx(cell(2, 2)), cy(cell(2, 2)));
    click(cx(cell(5, 5)), cy(cell(5, 5)));
    EXPECT_EQ(s.cell_selected, 0);
    EXPECT_EQ(tile_game.state, TileGame::READY);
    // Dragging onto a far tile moves the selection; onto a neighbour it swaps at once.
    press(cx(cell(2, 2)), cy(cell(2, 2)));
    scripted::move(cx(cell(4, 4)), cy(cell(4, 4)));
    s.detect(0);
    EXPECT_EQ(s.select_row, 4);
    EXPECT_EQ(s.select_column, 4);
    scripted::move(cx(cell(4, 5)), cy(cell(4, 5)));
    s.detect(0);
    EXPECT_EQ(tile_game.state, TileGame::SWAPPING);
    EXPECT_EQ(tile_game.swap_column2, 5);
    press(cx(cell(4, 5)), cy(cell(4, 5)), EVENT_LEFT_RELEASE);
    tile_game.state = TileGame::READY;
    // A right click clears the selection; a click outside the cells selects nothing.
    click(cx(cell(1, 1)), cy(cell(1, 1)));
    right_click(cx(cell(1, 1)), cy(cell(1, 1)));
    EXPECT_EQ(s.cell_selected, 0);
    click(s.board_left - 30, cy(cell(1, 1)));
    EXPECT_EQ(s.cell_selected, 0);
}

TEST_F(TileScreen, ToolsArmAboveNinetyNineAndShowTheirReach) {
    board(TILE_SIX);
    Button& spoon = s.tool_buttons[TileGame::SPOON];
    tile_game.tool_charge[TileGame::SPOON] = 99;
    frame();
    click((spoon.x1 + spoon.x2) / 2, (spoon.y1 + spoon.y2) / 2);
    EXPECT_EQ(s.tool_mode, TileGameIn::NO_TOOL);
    tile_game.tool_charge[TileGame::SPOON] = 100;
    frame();
    click((spoon.x1 + spoon.x2) / 2, (spoon.y1 + spoon.y2) / 2);
    EXPECT_EQ(s.tool_mode, TileGame::SPOON);
    // A right click disarms and is not passed on.
    scripted::mouse(EVENT_RIGHT_PRESS, 10, 10);
    EXPECT_EQ(s.detect(0), 1);
    scripted::mouse(EVENT_RIGHT_RELEASE, 10, 10);
    EXPECT_EQ(s.tool_mode, TileGameIn::NO_TOOL);
    // The clock acts at once.
    Button& clock = s.tool_buttons[TileGame::CLOCK];
    tile_game.tool_charge[TileGame::CLOCK] = 100;
    frame();
    click((clock.x1 + clock.x2) / 2, (clock.y1 + clock.y2) / 2);
    EXPECT_EQ(tile_game.get_tool_charge(TileGame::CLOCK), 0);
    EXPECT_EQ(s.tool_mode, TileGameIn::NO_TOOL);
    // The knife waits for its cell, then clears around it.
    Button& knife = s.tool_buttons[TileGame::KNIFE];
    tile_game.tool_charge[TileGame::KNIFE] = 100;
    frame();
    click((knife.x1 + knife.x2) / 2, (knife.y1 + knife.y2) / 2);
    ASSERT_EQ(s.tool_mode, TileGame::KNIFE);
    // Its reach under the mouse glows green: the 3 x 3 block, not beyond.
    scripted::move(cx(cell(3, 3)), cy(cell(3, 3)));
    s.glow_alpha = 255;
    frame();
    const uint32_t green = 0x40C040;
    EXPECT_TRUE(near(rgb(cell(2, 2).base.x1 + 39, cell(2, 2).base.y1 + 39), green, 12));
    EXPECT_FALSE(near(rgb(cell(0, 0).base.x1 + 39, cell(0, 0).base.y1 + 39), green, 12));
    click(cx(cell(3, 3)), cy(cell(3, 3)));
    EXPECT_EQ(s.tool_mode, TileGameIn::NO_TOOL);
    EXPECT_TRUE(cell(3, 3).is_empty());
    EXPECT_TRUE(cell(2, 4).is_empty());
    EXPECT_FALSE(cell(1, 1).is_empty());
}

TEST_F(TileScreen, HintsBlinkAfterFiveIdleSecondsButNeverInTheTutorial) {
    board(TILE_SIX);
    ASSERT_TRUE(tile_game.find_move());
    ticks(500); // 5000 ms
    EXPECT_EQ(s.hint_shown, 0);
    ticks(1);
    EXPECT_EQ(s.hint_shown, 1);
    ticks(150);
    EXPECT_EQ(s.hint_shown, 0) << "hidden after 1.5 s";
    ticks(100);
    EXPECT_EQ(s.hint_shown, 0) << "at least 1 s hidden";
    ticks(1);
    EXPECT_EQ(s.hint_shown, 1);
    board(TILE_SIX, true);
    s.tutorial_box.page = 3;
    ticks(700);
    EXPECT_EQ(s.hint_shown, 0);
}

TEST_F(TileScreen, ComboBannerAndReshuffleAnimation) {
    board(TILE_SIX);
    s.show_combo(100, 100, 144, 144, 3);
    EXPECT_EQ(s.combo_scale, 0.5f);
    EXPECT_EQ(s.combo_alpha, 0);
    ticks(150); // +1500 ms
    EXPECT_NEAR(s.combo_scale, 2.0f, 0.01f);
    EXPECT_GE(s.combo_alpha, 245) << "risen to the top, falling from the fade-in's end";
    ticks(99);
    EXPECT_EQ(s.combo_active, 1);
    EXPECT_EQ(s.combo_alpha, 0);
    ticks(1); // +2500 ms
    EXPECT_EQ(s.combo_active, 0);
    // The reshuffle: down to nothing while turning, the game resumes at 0, back up to 1.
    tile_game.state = TileGame::RESHUFFLING;
    s.request_reshuffle(true);
    tile_game.pause();
    s.detect(0);
    EXPECT_EQ(s.reshuffle_animating, 0) << "the message waits for a click on the board";
    click(cx(cell(2, 2)), cy(cell(2, 2)));
    ASSERT_EQ(s.reshuffle_animating, 1);
    EXPECT_EQ(s.no_moves_message, 0);
    s.spin_angle = 0;
    for (int32_t i = 0; i < 50; ++i)
        s.update();
    EXPECT_NEAR(s.reshuffle_scale, 0.5f, 0.01f);
    EXPECT_NEAR(s.spin_angle, 5.0f, 0.05f);
    for (int32_t i = 0; i < 50; ++i)
        s.update();
    EXPECT_EQ(s.reshuffle_scale, 0.0f);
    EXPECT_EQ(tile_game.paused, 0);
    EXPECT_EQ(s.reshuffle_pending, 0);
    for (int32_t i = 0; i < 100; ++i)
        s.update();
    EXPECT_EQ(s.reshuffle_animating, 0);
    EXPECT_EQ(s.reshuffle_scale, 1.0f);
}

TEST_F(TileScreen, TheFrozenNoteShowsOncePerCampaignAndStopsTheClock) {
    board({"TCFB", "CtBT", "FBTC"});
    ASSERT_EQ(tile_game.has_frozen, 1);
    s.update();
    EXPECT_EQ(s.frozen_note_shown, 1);
    EXPECT_EQ(tile_game.paused, 1);
    EXPECT_NE(campaign_var_array.find_var("frozen"), 0);
    const uint32_t start = tile_game.start_time;
    ticks(100);
    EXPECT_EQ(s.frozen_note_shown, 1);
    // Its next button closes it and the clock runs again from where it stood.
    frame();
    Button& next = s.tutorial_box.next_button;
    click((next.x1 + next.x2) / 2, (next.y1 + next.y2) / 2);
    EXPECT_EQ(s.frozen_note_shown, 0);
    EXPECT_EQ(tile_game.paused, 0);
    EXPECT_EQ(tile_game.start_time, start + 1000);
    // Another frozen board of the same campaign shows no note.
    board({"TCFB", "CtBT", "FBTC"});
    s.update();
    EXPECT_EQ(s.frozen_note_shown, 0);
}

TEST_F(TileScreen, TutorialPagesWaitForTheHintedSwapOrNext) {
    board({"TCFB", "CFTB", "TTCF"}, true);
    cur_game.set_tile_game(0, "HARBOUR1.TXT", 0, 1);
    cur_game.tile_games[0].started = 1;
    s.slot = 0;
    ASSERT_TRUE(tile_game.find_move());
    s.update();
    ASSERT_EQ(s.tutorial_box.page, 1);
    const int32_t r0 = s.tutorial_box.pointed_row[0], c0 = s.tutorial_box.pointed_column[0];
    const int32_t r1 = s.tutorial_box.pointed_row[1], c1 = s.tutorial_box.pointed_column[1];
    // Another cell does nothing.
    const int32_t other_r = r0 == 2 ? 0 : 2;
    click(cx(cell(other_r, 3)), cy(cell(other_r, 3)));
    EXPECT_EQ(s.cell_selected, 0);
    s.update();
    EXPECT_EQ(s.tutorial_box.page, 1);
    // The hinted pair swaps and the page moves on.
    click(cx(cell(r0, c0)), cy(cell(r0, c0)));
    click(cx(cell(r1, c1)), cy(cell(r1, c1)));
    EXPECT_EQ(s.tutorial_box.swap_done, 1);
    s.update();
    EXPECT_EQ(s.tutorial_box.page, 2);
    // Next moves on from the waiting pages; without an optional tile page 4 goes to 6.
    s.tutorial_box.page = 4;
    s.update();
    EXPECT_EQ(s.tutorial_box.page, 6);
    s.update();
    EXPECT_EQ(s.tutorial_box.page, 7);
    frame();
    Button& next = s.tutorial_box.next_button;
    click((next.x1 + next.x2) / 2, (next.y1 + next.y2) / 2);
    EXPECT_EQ(s.tutorial_box.page, 8);
    // The last page finishes: the slot plays its own level, without the tutorial.
    s.update();
    EXPECT_STREQ(cur_game.tile_games[0].level, "HARBOUR1.TXT");
    EXPECT_EQ(cur_game.tile_games[0].started, 1);
    EXPECT_EQ(s.tutorial_box.page, 0);
    EXPECT_EQ(tile_game.tutorial, 0);
}

TEST_F(TileScreen, TheResultWindowWonAndLost) {
    TileWinLos& w = tile_game_win_lose_panel;
    board(TILE_SIX);
    cur_game.tile_games[2].set_up = cur_game.tile_games[2].started = 1;
    s.slot = 2;
    ASSERT_TRUE(w.open(TileWinLos::LOST));
    EXPECT_EQ(w.box_y2 - w.box_y1, 204);
    EXPECT_EQ(w.box_x2 - w.box_x1, 381);
    frame();
    // The window's frame stands where its height puts it.
    EXPECT_TRUE(near(rgb(w.box_x1 + 10, w.box_y1 + 10), 0x1E3A5A, 8));
    EXPECT_TRUE(near(rgb(w.box_x1 + 10, w.box_y1 + 100), 0x3A5878, 8) ||
                near(rgb(w.box_x1 + 200, w.box_y1 + 100), 0x3A5878, 8));
    // Easier retries the slot with one more count.
    click(w.easier_button.x1 + 5, w.easier_button.y1 + 5);
    EXPECT_EQ(w.visible, 0);
    EXPECT_EQ(int(cur_game.tile_games[2].retries), 1);
    // Give up leaves the lost level: the slot is done with no score and the screen closes.
    ASSERT_TRUE(w.open(TileWinLos::LOST));
    frame();
    EXPECT_FALSE(near(rgb(w.give_up_button.x1 + 18, w.give_up_button.y1 + 18), 0x3A5878, 8))
        << "the give-up button is drawn over the window";
    EXPECT_FALSE(cur_game.is_tile_game_done(2));
    click(w.give_up_button.x1 + 5, w.give_up_button.y1 + 5);
    EXPECT_EQ(w.visible, 0);
    EXPECT_EQ(s.visible, 0);
    EXPECT_TRUE(cur_game.is_tile_game_done(2));
    EXPECT_EQ(cur_game.tile_games[2].result, 0);
    EXPECT_EQ(int(cur_game.tile_games[2].retries), 1) << "giving up is no retry";
    cur_game.tile_games[2].finished = 0;
    board(TILE_SIX);
    w.set_results(10, 5, 1, 30000, 7, 250, 2, 22);
    ASSERT_TRUE(w.open(TileWinLos::WON));
    EXPECT_EQ(w.box_y2 - w.box_y1, 331);
    tile_game.shown_score = 250;
    cur_game.tile_games[2].started = 1;
    frame();
    click(w.next_button.x1 + 5, w.next_button.y1 + 5);
    EXPECT_EQ(w.visible, 0);
    EXPECT_EQ(s.visible, 0);
    EXPECT_TRUE(cur_game.is_tile_game_done(2));
    EXPECT_EQ(int32_t(cur_game.tile_games[2].result), 250);
}

// The texts take their own colours: the tutorial's page text and the clock in black on light
// paper, not the font's own white.
TEST_F(TileScreen, TheTextsAreDrawnInTheirColours) {
    auto count_near = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
        const Capture c = capture(x1, y1, x2, y2);
        int32_t n = 0;
        for (uint32_t v : c.rgb)
            n += near(v, colour, 96);
        return n;
    };
    board(TILE_SIX, true);
    s.tutorial_box.page = 7;
    sys.game_time_ms = 101000; // the arrows off: only the text is dark inside the box
    frame();
    const TileTutorialBox& b = s.tutorial_box;
    EXPECT_GT(count_near(b.x1 + 20, b.y1 + 40, b.x2 - 20, b.y1 + 140, 0x000000), 30) << "the page text";
    const int32_t x0 = s.panel_x0, y0 = s.panel_y0;
    EXPECT_GT(count_near(x0 + 675, y0 + 90, x0 + 735, y0 + 110, 0x000000), 10) << "the clock";
}

TEST_F(TileScreen, TheBoardInPixels) {
    board(TILE_SIX);
    frame();
    // Each tile in its ingredient's sample colour at its cell's origin.
    struct Probe {
        int32_t row, column;
        uint32_t colour;
    } probes[] = {{5, 0, 0xC04030}, {5, 1, 0xD08030}, {5, 2, 0xC0B030}, {5, 3, 0x60A040}, {0, 5, 0x60A040}};
    for (const Probe& p : probes) {
        const TileCell& c = cell(p.row, p.column);
        EXPECT_TRUE(near(rgb(c.base.x1 + 5, c.base.y1 + 5), p.colour, 12))
            << p.row << "," << p.column << ": " << std::hex << rgb(c.base.x1 + 5, c.base.y1 + 5);
    }
    // A selected tile has its yellow highlight around the picture.
    s.select_cell(2, 2);
    scripted::move(5, 5);
    frame();
    EXPECT_TRUE(near(rgb(cell(2, 2).base.x1 + 39, cell(2, 2).base.y1 + 39), 0xF0D030, 12));
    EXPECT_FALSE(near(rgb(cell(2, 3).base.x1 + 39, cell(2, 3).base.y1 + 39), 0xF0D030, 12));
    // The hint shows its arrows between the two cells.
    s.select_cell(-1, -1);
    ASSERT_TRUE(tile_game.find_move());
    s.hint_shown = 1;
    frame();
    const TileCell* a = tile_game.get_hint_cell(0);
    const TileCell* b = tile_game.get_hint_cell(1);
    ASSERT_TRUE(a && b);
    int32_t red = 0;
    for (int32_t y = std::min(a->base.y1, b->base.y1); y < std::max(a->base.y2, b->base.y2); ++y)
        for (int32_t x = std::min(a->base.x1, b->base.x1); x < std::max(a->base.x2, b->base.x2); ++x)
            red += near(rgb(x, y), 0xE02020, 10);
    EXPECT_GT(red, 20);
    // At scale 0 of the reshuffle no tile is drawn.
    s.hint_shown = 0;
    s.reshuffle_animating = 1;
    s.reshuffle_scale = 0;
    frame();
    for (const Probe& p : probes) {
        const TileCell& c = cell(p.row, p.column);
        EXPECT_FALSE(near(rgb(c.base.x1 + 5, c.base.y1 + 5), p.colour, 12)) << p.row << "," << p.column;
    }
}
} // namespace

namespace {
TEST_F(TileScreen, ASlotWhoseLevelFailsItsCheckOpensOnNothingPlayable) {
    std::ofstream("BAD.TXT", std::ios::binary) << "[MAP]\n11\n[MAP]\n[GOAL]\nTOMATO:3\n[GOAL]\n";
    cur_game.set_tile_game(1, "BAD.TXT", 1, 0);
    ASSERT_EQ(cur_game.start_tile_game(1), 1);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(tile_game.level_valid, 0);
    ticks(5);
    EXPECT_EQ(tile_game.state, TileGame::LOADED);
    frame();
    click(512, 300);
    EXPECT_EQ(s.cell_selected, 0);
    // The result window's buttons still act on the slot.
    ASSERT_TRUE(tile_game_win_lose_panel.open(TileWinLos::LOST));
    frame();
    TileWinLos& w = tile_game_win_lose_panel;
    click(w.retry_button.x1 + 5, w.retry_button.y1 + 5);
    EXPECT_EQ(int(cur_game.tile_games[1].retries), 0);
    EXPECT_EQ(cur_game.tile_games[1].started, 1);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(tile_game.level_source.substr(tile_game.level_source.size() - 7), "BAD.TXT");
}
} // namespace
