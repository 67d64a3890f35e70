// The tile game's rules on hand-made boards with a seeded random source: the cell predicates,
// the first fill, the run scan, clearing, falling, the move search, the turn flow, the tools
// and the clock.
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "item/PerformanceStage.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Letters in the hand-made maps stop at "F" for this reason. It also sizes goals and collected,
// where type t is stored at index t - 1, and it makes type 7 the first one that set_type refuses.
constexpr int32_t TILE_TEST_TYPES = 6;

// Works on the program's global objects, not on local copies, so what a test leaves behind would
// reach the next one. SetUp and TearDown therefore reset the game, its panels and the performance
// stage around each test.
class TileBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixed seed makes fills, refills and tool draws repeat from run to run. The clock
        // below is a plain number that moves only when a test moves it, so no test depends on real
        // time.
        misc.set_random_seed(1234);
        sys.game_time_ms = 100000;
        sys.elapsed_ms = 33;
        tile_game_panel.reset_state();
        start_fresh();
    }
    void TearDown() override {
        tile_game.reset(false);
        tile_game_panel.visible = 0;
        tile_game_win_lose_panel.visible = 0;
        tile_game_win_lose_panel.results_set = 0;
        performance_stage.deinit();
    }
    // Also called in the middle of a test, to drop what the case before it left: goals, score,
    // charges, matches. It touches neither the clock nor the seed, so a test that needs a certain
    // seed sets it again.
    void start_fresh() {
        tile_game.reset(false);
        tile_game.type_count = TILE_TEST_TYPES;
        tile_game.goals.assign(TILE_TEST_TYPES, 0);
        tile_game.collected.assign(TILE_TEST_TYPES, 0);
        // Plain tiles are drawn from these four only. Type 6 is left to the optional tile that
        // `board` sets up, and type 5 never arrives by a refill, which a later test uses for a
        // goal that can't be met.
        tile_game.tile_types = {1, 2, 3, 4};
        TileTuning& t = tile_game.tuning;
        t = {};
        t.perc1 = 100;
        t.swap_sp = 50, t.drop_sp = 50;
        t.sp_perc = 20, t.sp_time = 20000, t.min_combo = 2;
        // The scores expected below come from these numbers. A cleared tile gives 10, with 5 more
        // in a long match and 3 more if its type has a goal: three goal tiles give 3 x 13 = 39, a
        // row of five without a goal gives 5 x 15 = 75.
        t.match3 = 10, t.match4_b = 5, t.basic_b = 3, t.opt_b = 100, t.full_time = 1000;
    }
    // Rows top first. "A".."F" a plain tile of type 1..6, "a".."f" the same under one layer of
    // ice, "1".."6" under two; "." an empty cell; "#" a gap; "x" no cell; "O" an optional tile
    // of type 6.
    void board(const std::vector<std::string>& map) {
        const int32_t n = int32_t(map.size());
        tile_game.rows = n;
        tile_game.columns = int32_t(map[0].size());
        for (int32_t i = 0; i < n; ++i)
            for (int32_t c = 0; c < tile_game.columns; ++c) {
                const char ch = map[size_t(i)][size_t(c)];
                TileCell& cell = tile_game.cells[n - 1 - i][c];
                cell.reset();
                cell.init(n - 1 - i, c, ch == 'x' ? 'x' : ch == '#' ? '#' : '0');
                // Layers count the tile itself: 1 is a bare tile, 2 a tile under one layer of ice,
                // 3 under two. The type is written straight into the field, past the range check
                // of set_type.
                if (ch >= 'A' && ch <= 'F') cell.set_layers(1), cell.type = ch - 'A' + 1;
                if (ch >= 'a' && ch <= 'f') cell.set_layers(2), cell.type = ch - 'a' + 1;
                if (ch >= '1' && ch <= '6') cell.set_layers(3), cell.type = ch - '0';
                if (ch == 'O') cell.set_layers(1), cell.type = 6, cell.optional = 1;
            }
        // Both calls read the finished cells and the board size, so they come after the loop.
        // Goals, score, combo and charges are left alone, which lets a test put down a second
        // board and go on with the same level.
        tile_game.find_column_ends();
        tile_game_panel.layout_board();
        tile_game.optional_types = {6};
    }
    // The board as `board` writes it.
    std::vector<std::string> picture() const {
        std::vector<std::string> out;
        for (int32_t r = tile_game.rows - 1; r >= 0; --r) {
            std::string line;
            for (int32_t c = 0; c < tile_game.columns; ++c) {
                const TileCell& cell = tile_game.cells[r][c];
                char ch = '.';
                // The order of these tests matters. A gap is drawn as "#" only while it is empty,
                // so a tile that is passing through shows as its own letter. An optional tile
                // shows as "O" whatever its layers, so it has to be tested before the plain
                // letters.
                if (!cell.holds_tiles) ch = 'x';
                else if (cell.gap && cell.is_empty()) ch = '#';
                else if (cell.optional && cell.type) ch = 'O';
                else if (cell.type && cell.layers == 1) ch = char('A' + cell.type - 1);
                else if (cell.type && cell.layers == 2) ch = char('a' + cell.type - 1);
                else if (cell.type && cell.layers == 3) ch = char('0' + cell.type);
                line += ch;
            }
            out.push_back(line);
        }
        return out;
    }
    void ticks(int32_t n, int32_t ms_each = 33) {
        for (int32_t i = 0; i < n; ++i) {
            // The clock moves before the game runs, so each call of process already sees the new
            // time. One tick with a large ms_each is a single long step, not many short ones.
            sys.game_time_ms += uint32_t(ms_each);
            tile_game.process();
        }
    }
    // Runs the cascade until the level waits again (or ends).
    int32_t settle(int32_t limit = 2000) {
        int32_t n = 0;
        // A paused game has to end the loop, because a reshuffle goes on only when the panel is
        // updated too, and this loop doesn't do that. The limit stops a cascade that never
        // settles; the caller then finds the state still unfinished.
        while (n < limit && tile_game.state != TileGame::READY && tile_game.state != TileGame::WON &&
               tile_game.state != TileGame::TIME_UP && !tile_game.paused) {
            ticks(1);
            ++n;
        }
        return n;
    }
};

TEST_F(TileBoard, CellPredicatesAndSetters) {
    // The first line is row 1 and the second is row 0. An ice-covered tile is matchable though it
    // can't move, an optional tile is not matchable, and a place without a cell is neither empty
    // nor matchable.
    board({"A.#x", "aO1B"});
    struct Case {
        int32_t row, column;
        bool empty, matchable;
    } cases[] = {{1, 0, false, true}, {1, 1, true, false}, {1, 2, true, false}, {1, 3, false, false},
                 {0, 0, false, true}, {0, 1, false, false}, {0, 2, false, true}, {0, 3, false, true}};
    for (const Case& c : cases) {
        const TileCell* cell = tile_game.get_cell(c.row, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->is_empty(), c.empty) << c.row << "," << c.column;
        EXPECT_EQ(cell->is_matchable(), c.matchable) << c.row << "," << c.column;
    }
    EXPECT_EQ(tile_game.get_cell(2, 0), nullptr);
    EXPECT_EQ(tile_game.get_cell(0, 4), nullptr);
    TileCell* cell = tile_game.get_cell(1, 0);
    // Values out of range are refused and leave the cell as it was: 4 and -1 for the layers, 7 and
    // -2 for the type. Type 0 is accepted.
    EXPECT_FALSE(cell->set_layers(4));
    EXPECT_FALSE(cell->set_layers(-1));
    EXPECT_EQ(cell->layers, 1);
    EXPECT_FALSE(cell->set_type(TILE_TEST_TYPES + 1));
    EXPECT_FALSE(cell->set_type(-2));
    EXPECT_EQ(cell->type, 1);
    EXPECT_TRUE(cell->set_type(0));
    TileCell* none = tile_game.get_cell(1, 3);
    // Giving layers to a place without a cell turns it into a real one that holds tiles and is
    // shown.
    EXPECT_TRUE(none->set_layers(3));
    EXPECT_EQ(none->holds_tiles, 1);
    EXPECT_EQ(none->shown, 1);
}

TEST_F(TileBoard, FirstFillLeavesNoRunOfThree) {
    for (int32_t seed : {1, 7, 99, 12345}) {
        start_fresh();
        misc.set_random_seed(seed);
        // Three types are enough to fill the board without a run. The two neighbours already
        // placed in the row can rule out one type and the two in the column another, so one is
        // still left.
        tile_game.tile_types = {1, 2, 3};
        board({"......", "......", "......", "......", "......", "......"});
        tile_game.fill_board();
        for (int32_t r = 0; r < 6; ++r)
            EXPECT_EQ(tile_game.scan_row(r, 0, 5, false), 0) << seed;
        for (int32_t c = 0; c < 6; ++c)
            EXPECT_EQ(tile_game.scan_column(c, 5, 0, false), 0) << seed;
        EXPECT_TRUE(tile_game.matches.empty());
    }
    // With one type every third cell of a line has no allowed type and stays empty.
    start_fresh();
    // Traced along a row: B, B, then a third B would make a run, so the cell stays empty. The hole
    // breaks the run and the fourth cell takes B again. Columns are only two high and rule nothing
    // out.
    tile_game.tile_types = {2};
    board({"....", "...."});
    tile_game.fill_board();
    EXPECT_EQ(picture(), (std::vector<std::string>{"BB.B", "BB.B"}));
}

TEST_F(TileBoard, FirstFillPlacesEachOptionalTypeOnce) {
    board({"....", "...."});
    // Before the fill, the flag marks a cell as a place for an optional tile. Two cells ask and
    // only type 6 is on offer, so the first gets it and the second loses its flag and takes a
    // plain tile.
    tile_game.cells[1][0].optional = 1;
    tile_game.cells[1][3].optional = 1;
    tile_game.fill_board();
    EXPECT_EQ(tile_game.cells[1][0].type, 6);
    EXPECT_EQ(tile_game.cells[1][0].optional, 1);
    EXPECT_EQ(tile_game.cells[1][3].optional, 0) << "the only optional type is spawned already";
    EXPECT_TRUE(tile_game.cells[1][3].is_matchable());
    EXPECT_EQ(tile_game.spawned_optional, (std::vector<int32_t>{6}));
}

TEST_F(TileBoard, ScanFindsRowsColumnsAndLShapes) {
    struct Case {
        const char* name;
        std::vector<std::string> map;
        std::vector<int32_t> match_sizes;
        int32_t score;
    } cases[] = {
        // A row of five is one match; every tile takes the bonus of a long match.
        {"row of five", {"CDCDC", "AAAAA"}, {5}, 5 * (10 + 5)},
        // An L of five: the row part and the column part share the corner, which scores twice.
        {"L of five", {"ABC", "ADC", "AAA"}, {3, 3}, 6 * 10},
        {"column of three", {"BC", "BD", "BC"}, {3}, 3 * 10},
        {"nothing", {"ABA", "BAB"}, {}, 0},
    };
    // No type has a goal here, so the scores hold only the base value and the long bonus. The L
    // gets no long bonus: it is recorded as two runs of three, not as one match of five.
    for (const Case& c : cases) {
        start_fresh();
        board(c.map);
        // The scan only records runs in `matches`. Scores are paid in clear_matches, which also
        // empties the list, so the sizes must be read between the two calls.
        tile_game.scan_board();
        std::vector<int32_t> sizes;
        for (const TileMatch& m : tile_game.matches)
            sizes.push_back(m.count);
        EXPECT_EQ(sizes, c.match_sizes) << c.name;
        tile_game.clear_matches();
        EXPECT_EQ(tile_game.score, c.score) << c.name;
        EXPECT_TRUE(tile_game.matches.empty());
    }
}

TEST_F(TileBoard, ClearingScoresGoalsAndChargesTools) {
    // Index 0 is type 1, the "A" of the map. With a goal set, each A is worth 10 + 3 and counts in
    // goal_tiles_cleared as well as in tiles_cleared.
    tile_game.goals[0] = 10;
    board({"BCD", "AAA"});
    // With equal weights the random draw decides which tool is charged. The test therefore adds up
    // all charges and doesn't look for one tool.
    for (float& w : tile_game.tool_weight)
        w = 0.2f;
    tile_game.scan_board();
    tile_game.clear_matches();
    EXPECT_EQ(tile_game.score, 3 * (10 + 3));
    EXPECT_EQ(tile_game.tiles_cleared, 3);
    EXPECT_EQ(tile_game.goal_tiles_cleared, 3);
    EXPECT_EQ(tile_game.get_collected(1), 3);
    EXPECT_EQ(tile_game.cells[0][1].points, 13);
    EXPECT_EQ(tile_game.cells[0][1].popup_active, 1);
    EXPECT_EQ(tile_game.combo, 1);
    int32_t charged = 0;
    for (int32_t t = 0; t < TileGame::TOOLS; ++t)
        charged += tile_game.get_tool_charge(t);
    EXPECT_EQ(charged, 20) << "(3 - 2) x SP_PERC on one tool";
    // The second match in a row reaches MINCOMBO: the banner shows over the match.
    board({"BBB", "ACD"});
    // No start_fresh comes before this board, so the combo stands at 1 and this clear makes it 2,
    // equal to min_combo. The banner takes its height from the middle cell of the run in row 1.
    tile_game.scan_board();
    tile_game.clear_matches();
    EXPECT_EQ(tile_game_panel.combo_active, 1);
    EXPECT_EQ(tile_game_panel.combo_number, 2);
    EXPECT_EQ(tile_game_panel.combo_y1, tile_game.cells[1][1].base.y1);
}

TEST_F(TileBoard, IceLosesOneLayerPerMatch) {
    // The tile at the left of row 1 is type 3 with three layers, beside two bare tiles of the same
    // type. Each round matches all three: the left one goes from 3 to 2 to 1 layer and is empty
    // after the third.
    board({"3CC", "BAD"});
    for (int32_t round = 0; round < 3; ++round) {
        tile_game.scan_board();
        tile_game.clear_matches();
        // The two bare tiles were cleared, so they are put back by hand for the next round. No
        // drop pass runs here, so nothing falls into the holes in between.
        tile_game.cells[1][1].set_layers(1), tile_game.cells[1][1].type = 3;
        tile_game.cells[1][2].set_layers(1), tile_game.cells[1][2].type = 3;
        if (round < 2) {
            EXPECT_EQ(tile_game.cells[1][0].layers, 2 - round) << round;
            EXPECT_EQ(tile_game.cells[1][0].type, 3);
        }
    }
    EXPECT_TRUE(tile_game.cells[1][0].is_empty());
    // A frozen tile counts as collected only when its last layer goes, so it adds 1 in three
    // rounds, while the two bare tiles add 2 in each: 1 + 6 = 7.
    EXPECT_EQ(tile_game.get_collected(3), 1 + 2 * 3);
}

TEST_F(TileBoard, FallingRespectsIceAndGaps) {
    // A frozen tile stays, and nothing passes it: the hole under it stays open.
    board({"A", "a", "."});
    // The tile with ice is in row 1 and the hole in row 0. The pass is quiet because the bare tile
    // rests on the frozen one and the column top is taken, so no new tile can enter either.
    EXPECT_FALSE(tile_game.can_fall(1, 0));
    EXPECT_EQ(tile_game.drop_pass(), TileGame::QUIET);
    // A tile passes a gap only when enough empty cells wait below it.
    struct Case {
        std::vector<std::string> map;
        bool falls;
    } cases[] = {{{"A", "#", "."}, true},  {{"A", "#", "B"}, false}, {{"A", "#", "#", "."}, true},
                 {{"A", "#", "B", "."}, true}, {{"A", "#", "x"}, false}};
    // In the fourth map a plain tile lies right below the gap, yet the top tile may fall: the
    // lower one will drop into the empty cell and leave its place free. In the second map the same
    // tile has nothing under it, so the gap stays closed.
    for (const Case& c : cases) {
        start_fresh();
        board(c.map);
        EXPECT_EQ(tile_game.can_fall(int32_t(c.map.size()) - 1, 0), c.falls) << c.map.size();
    }
    // Falling one row at a time, the tile goes through the gap and rests below it.
    start_fresh();
    board({"A", "#", "."});
    // Setting the state by hand enters the cascade at its falling step, without a swap or a match
    // before it. The guard ends the loop if the goal check is never reached.
    tile_game.state = TileGame::DROPPING;
    int32_t guard = 0;
    while (tile_game.state != TileGame::CHECK_GOALS && guard++ < 500)
        ticks(1);
    const std::vector<std::string> after = picture();
    // "#" is drawn only for an empty gap, so this shows that the tile went through and did not
    // stop there. Index 2 is the bottom row.
    EXPECT_EQ(after[1], "#");
    EXPECT_EQ(after[2], "A");
    EXPECT_NE(after[0], ".") << "a new tile entered at the top";
}

TEST_F(TileBoard, NewTilesEnterAtColumnTopsAndFourQuietPassesEndTheCascade) {
    // Column 0 has its only cell in row 1, above a place without a cell, and column 1 is two cells
    // high. Both tops must feed new tiles, and column 1 must pass one of them down.
    board({"..", "x."});
    tile_game.state = TileGame::DROPPING;
    std::vector<int32_t> states;
    for (int32_t i = 0; i < 400 && tile_game.state != TileGame::CHECK_GOALS; ++i) {
        ticks(1);
        states.push_back(tile_game.state);
    }
    ASSERT_EQ(tile_game.state, TileGame::CHECK_GOALS);
    EXPECT_TRUE(tile_game.cells[1][0].is_matchable());
    EXPECT_TRUE(tile_game.cells[0][1].is_matchable());
    EXPECT_TRUE(tile_game.cells[1][1].is_matchable());
    // The tail: quiet drop, scan, clear, three times, then the fourth quiet drop checks goals.
    const std::vector<int32_t> tail(states.end() - 10, states.end());
    // States are noted after each tick, so an entry names the step that the next tick will run.
    // The first SCANNING is the result of the first quiet drop, and the last DROPPING is the step
    // whose quiet pass leads on to the goal check.
    EXPECT_EQ(tail, (std::vector<int32_t>{TileGame::SCANNING, TileGame::CLEARING, TileGame::DROPPING,
                                          TileGame::SCANNING, TileGame::CLEARING, TileGame::DROPPING,
                                          TileGame::SCANNING, TileGame::CLEARING, TileGame::DROPPING,
                                          TileGame::CHECK_GOALS}));
}

TEST_F(TileBoard, OptionalTilesAreCollectedAtColumnBottomsOnly) {
    // The optional tile is at the top here and in row 0 of the second board, the bottom of its
    // column.
    board({"O", ".", "B"});
    tile_game.scan_board();
    EXPECT_TRUE(tile_game.collected_optional.empty()) << "not while above the bottom";
    board({"B", "A", "O"});
    tile_game.scan_board();
    // The scan itself collects the tile, empties its cell and adds opt_b; clear_matches isn't
    // called. get_optional_collected counts from 1, and a place with nothing collected gives 0.
    EXPECT_EQ(tile_game.collected_optional, (std::vector<int32_t>{6}));
    EXPECT_EQ(tile_game.get_optional_collected(1), 6);
    EXPECT_EQ(tile_game.get_optional_collected(2), 0);
    EXPECT_TRUE(tile_game.cells[0][0].is_empty());
    EXPECT_EQ(tile_game.score, 100);
}

TEST_F(TileBoard, MoveSearchRestoresTheBoardAndIgnoresOptionalTiles) {
    // Swapping the last two tiles of the bottom row turns A A B A into A A A B, which is the pair
    // the hint must name.
    board({"CDCD", "AABA"});
    TileCell before[TileGame::MAX_SIDE][TileGame::MAX_SIDE];
    // The whole array is compared byte by byte, so the search must put back every field of a cell
    // that it changes, not only the type.
    std::memcpy(before, tile_game.cells, sizeof before);
    ASSERT_TRUE(tile_game.find_move());
    EXPECT_EQ(std::memcmp(before, tile_game.cells, sizeof before), 0);
    EXPECT_EQ(tile_game.get_hint_cell(0), &tile_game.cells[0][2]);
    EXPECT_EQ(tile_game.get_hint_cell(1), &tile_game.cells[0][3]);
    // The only move would use the optional tile: no move.
    board({"AOA", "BAB"});
    // Swapping the optional tile with the A below it would make a row of three in the top line.
    // The failed search must also drop the hint left by the board before, or the screen would
    // point at stale cells.
    EXPECT_FALSE(tile_game.find_move());
    EXPECT_EQ(tile_game.get_hint_cell(0), nullptr);
    // A frozen tile is never moved either.
    board({"AaA", "BAB"});
    EXPECT_FALSE(tile_game.find_move());
    EXPECT_EQ(tile_game.find_optional_tile(), nullptr);
    board({"AOA", "OAB"});
    // Two optional tiles are on the board, and the one in row 0, column 0 is returned before the
    // one in row 1, column 1.
    EXPECT_EQ(tile_game.find_optional_tile(), &tile_game.cells[0][0]);
}

TEST_F(TileBoard, ReshuffleKeepsOptionalAndEmptyCells) {
    // Only the two A, the B and the frozen B take part. Optional tile, empty cell, gap and missing
    // cell keep their places, and ice belongs to the cell, so it stays where it was whatever type
    // ends up under it.
    board({"AAO.", "B#xb"});
    tile_game.reshuffle();
    const std::vector<std::string> after = picture();
    EXPECT_EQ(after[0].substr(2), "O.");
    EXPECT_EQ(after[1].substr(1, 2), "#x");
    EXPECT_EQ(tile_game.cells[0][3].layers, 2) << "its ice stays";
    EXPECT_NE(after[0].substr(0, 2), "..");
}

// Adds a level in play to the board fixture: started, waiting for a move and shown on the panel.
class TileFlow : public TileBoard {
protected:
    // A limit of 0 means a level without a clock. The start time is the present moment, so the
    // full limit is left on return. Goals and tile types aren't touched and can be set before or
    // after.
    void ready(const std::vector<std::string>& map, int32_t limit_ms) {
        board(map);
        tile_game.time_limited = limit_ms > 0;
        tile_game.time_limit = limit_ms;
        tile_game.started = 1;
        tile_game.start_time = sys.game_time_ms;
        tile_game.state = TileGame::READY;
        tile_game_panel.visible = 1;
    }
};

TEST_F(TileFlow, ANonMatchingSwapGoesBackWhileTheClockRuns) {
    // Swapping the first two tiles of row 1 gives B A A B and completes no run in the rows or
    // columns, so the swap has to be undone.
    ready({"ABAB", "CDCD", "ABAB", "CCDC"}, 60000);
    const std::vector<std::string> before = picture();
    EXPECT_FALSE(tile_game.start_swap(1, 0, 2, 1)) << "not neighbours";
    ASSERT_TRUE(tile_game.start_swap(1, 0, 1, 1));
    EXPECT_EQ(tile_game.state, TileGame::SWAPPING);
    bool went_back = false;
    for (int32_t i = 0; i < 100 && tile_game.state != TileGame::READY; ++i) {
        ticks(1);
        // The state is looked at after every tick, since the way back is passed through and can't
        // be seen from the end state.
        went_back |= tile_game.state == TileGame::SWAPPING_BACK;
    }
    EXPECT_TRUE(went_back);
    EXPECT_EQ(tile_game.state, TileGame::READY);
    EXPECT_EQ(picture(), before);
    tile_game.compute_time_left();
    EXPECT_LT(tile_game.time_left, 60000);
    // The picture shows only types and layers. This checks that the drawn position has come back
    // to the cell's home place too.
    EXPECT_EQ(tile_game.cells[1][0].current, tile_game.cells[1][0].base);
}

TEST_F(TileFlow, AMatchingSwapClearsAndTheBoardRefills) {
    tile_game.tile_types = {3, 4};
    // Index 4 is type 5, which is neither on the map nor among the two types that refill the
    // board.
    tile_game.goals[4] = 100; // never met: the level goes on
    ready({"ADCD", "BACD", "ACDC"}, 0);
    // The swap brings an A into column 0 between two others. New tiles are only of types 3 and 4,
    // so no later match of the cascade can add to the three A collected here.
    ASSERT_TRUE(tile_game.start_swap(1, 0, 1, 1));
    settle();
    EXPECT_EQ(tile_game.get_collected(1), 3);
    EXPECT_GT(tile_game.score, 0);
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FALSE(tile_game.cells[r][c].is_empty()) << r << "," << c;
}

TEST_F(TileFlow, SpoonScopeAndKnifeRemoveOneLayerWithoutScore) {
    struct Case {
        int32_t tool, row, column;
        std::vector<std::string> after;
    } cases[] = {
        {TileGame::SPOON, 1, 0, {"ABCD", "....", "aBCD"}},
        {TileGame::SCOPE, 0, 1, {"A.CD", "B.D1", "a.CD"}},
        {TileGame::KNIFE, 1, 1, {"...D", "...1", "A..D"}},
    };
    // The spoon works on a row, the scope on a column and the knife on the three by three cells
    // around its target. The knife at row 1, column 1 thus takes the ice off the bottom left tile
    // and leaves column 3 alone.
    for (const Case& c : cases) {
        start_fresh();
        ready({"ABCD", "BCD1", "aBCD"}, 0);
        // A tool can be used only with a charge of 100, and using it sets the charge back to 0.
        // The board is compared before any tick, while the holes are still open.
        tile_game.tool_charge[c.tool] = 100;
        ASSERT_TRUE(tile_game.use_tool(c.tool, c.row, c.column)) << c.tool;
        // The tile under two layers of ice in the spoon's row keeps one.
        std::vector<std::string> expected = c.after;
        if (c.tool == TileGame::SPOON) expected[1] = "...a";
        EXPECT_EQ(picture(), expected) << c.tool;
        EXPECT_EQ(tile_game.score, 0);
        EXPECT_EQ(tile_game.tiles_cleared, 0);
        EXPECT_EQ(tile_game.get_tool_charge(c.tool), 0);
        EXPECT_EQ(tile_game.state, TileGame::DROPPING);
    }
    // Refused outside the ready state, without charge, for a tool out of range, and for the
    // knife off the board.
    start_fresh();
    ready({"AB", "BA"}, 0);
    // start_fresh has cleared the charges, so the spoon is refused here although state and target
    // are in order. Below, index 2 is the knife, and its charge must outlast every refusal.
    EXPECT_FALSE(tile_game.use_tool(TileGame::SPOON, 0, 0));
    tile_game.tool_charge[2] = 100;
    EXPECT_FALSE(tile_game.use_tool(TileGame::KNIFE, 5, 5));
    EXPECT_FALSE(tile_game.use_tool(5, 0, 0));
    tile_game.state = TileGame::CLEARING;
    EXPECT_FALSE(tile_game.use_tool(TileGame::KNIFE, 0, 0));
    EXPECT_EQ(tile_game.get_tool_charge(2), 100);
}

TEST_F(TileFlow, TheClockToolGivesBackUsedTimeOneSecondATick) {
    ready({"AB", "BA"}, 60000);
    sys.game_time_ms += 5000;
    tile_game.tool_charge[TileGame::CLOCK] = 100;
    ASSERT_TRUE(tile_game.use_tool(TileGame::CLOCK, -1, -1));
    EXPECT_EQ(tile_game.pending_bonus, 5000);
    const uint32_t start = tile_game.start_time;
    // process is called directly so that the clock stands still and only start_time moves. Five
    // calls give back 5 x 1000 ms, the sixth finds nothing pending, and the time left is the full
    // 60000 again.
    for (int32_t i = 1; i <= 5; ++i) {
        tile_game.process();
        EXPECT_EQ(tile_game.start_time, start + uint32_t(1000 * i));
    }
    tile_game.process();
    EXPECT_EQ(tile_game.start_time, start + 5000);
    EXPECT_EQ(tile_game.compute_time_left(), 60000);
    // Without a limit it gives nothing and still uses its charge.
    start_fresh();
    ready({"AB", "BA"}, 0);
    tile_game.tool_charge[TileGame::CLOCK] = 100;
    ASSERT_TRUE(tile_game.use_tool(TileGame::CLOCK, -1, -1));
    EXPECT_EQ(tile_game.pending_bonus, 0);
    EXPECT_EQ(tile_game.get_tool_charge(TileGame::CLOCK), 0);
}

TEST_F(TileFlow, TheSetToolReshufflesAfterTheScreensAnimation) {
    ready({"ABAB", "BABA", "ABAB"}, 0);
    tile_game.tool_charge[TileGame::SET] = 100;
    ASSERT_TRUE(tile_game.use_tool(TileGame::SET, -1, -1));
    // The game waits in this state, paused, until the panel has played its animation. The flag for
    // the no-moves message stays 0 because the player asked for the reshuffle.
    EXPECT_EQ(tile_game.state, TileGame::RESHUFFLING);
    EXPECT_EQ(tile_game.paused, 1);
    EXPECT_EQ(tile_game_panel.reshuffle_pending, 1);
    EXPECT_EQ(tile_game_panel.no_moves_message, 0);
    // The screen starts its animation at its next input check, shrinks the board to nothing,
    // then the game runs on.
    tile_game_panel.detect(0);
    EXPECT_EQ(tile_game_panel.reshuffle_animating, 1);
    int32_t n = 0;
    // When the pause ends, the second half of the condition isn't evaluated, so n is exactly the
    // number of updates the shrinking took.
    while (tile_game.paused && n++ < 200) {
        tile_game_panel.update();
        ticks(1);
    }
    EXPECT_EQ(n, 100);
    EXPECT_EQ(tile_game_panel.reshuffle_scale, 0.0f);
    ticks(1);
    EXPECT_NE(tile_game.state, TileGame::RESHUFFLING);
}

TEST_F(TileFlow, ChargingWhenEveryToolIsFullChangesNothing) {
    ready({"AB", "BA"}, 0);
    for (int32_t& c : tile_game.tool_charge)
        c = 100;
    const int32_t seed = misc.get_random_seed();
    // Each draw that hits a full tool is repeated, but only up to five times, so the call ends
    // even when no tool can take a charge. The changed seed shows that the draws happened.
    tile_game.charge_tool(1, 5);
    for (int32_t t = 0; t < TileGame::TOOLS; ++t)
        EXPECT_EQ(tile_game.get_tool_charge(t), 100);
    EXPECT_NE(misc.get_random_seed(), seed) << "five draws were made";
    EXPECT_TRUE(performance_stage.effects.empty());
    // A charge is capped at 100.
    tile_game.tool_charge[0] = 90;
    tile_game.tool_weight[0] = 1.0f;
    tile_game.charge_tool(1, 5);
    // A match of five is worth (5 - 2) x 20 = 60, which would bring 90 to 150.
    EXPECT_EQ(tile_game.get_tool_charge(0), 100);
    tile_game.charge_tool(0, 5); // no valid type
    EXPECT_EQ(tile_game.get_tool_charge(-1), 0);
}

TEST_F(TileFlow, ClockTextPauseAndEasier) {
    ready({"AB", "BA"}, 60000);
    char text[32];
    struct Case {
        uint32_t elapsed;
        const char* text;
    } cases[] = {{0, "1:0"}, {5000, "0:55"}, {51000, "9"}, {62000, "0"}};
    // Written as the format gives: seconds below ten after a minute take a zero.
    cases[0].text = "1:00";
    cases[1].text = "55";
    // Under a minute only the seconds are written, without a leading zero, as in "9". Past the
    // limit the text stays at "0" and doesn't turn negative.
    for (const Case& c : cases) {
        sys.game_time_ms = tile_game.start_time + c.elapsed;
        tile_game.get_time_text(text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.elapsed;
    }
    tile_game.time_limit = 125000;
    sys.game_time_ms = tile_game.start_time;
    tile_game.get_time_text(text, sizeof text);
    EXPECT_STREQ(text, "2:05");
    tile_game.time_limit = 60000;
    // A pause of 10 s leaves the time left as it was.
    sys.game_time_ms = tile_game.start_time + 20000;
    const int32_t left = tile_game.compute_time_left();
    tile_game.pause();
    sys.game_time_ms += 10000;
    // The paused game is still processed, and these ticks add 99 ms to the 10 s. On resuming, none
    // of that time may count as used.
    ticks(3);
    tile_game.resume();
    EXPECT_EQ(tile_game.compute_time_left(), left - 0);
    EXPECT_EQ(left, 40000);
    // Easier: half the limit more per step, counted from the level's own limit.
    EXPECT_EQ(tile_game.extend_time(1), 90000);
    // extend_time writes the new limit into the level, so it is set back to 60000 before the next
    // step is tried: 60000 + 2 x 30000 = 120000. A step of 0, or a level without a limit, changes
    // nothing.
    tile_game.time_limit = 60000;
    EXPECT_EQ(tile_game.extend_time(2), 120000);
    EXPECT_EQ(tile_game.extend_time(0), 120000);
    tile_game.time_limited = 0;
    EXPECT_EQ(tile_game.extend_time(1), 120000);
}

TEST_F(TileFlow, TimeUpOpensTheResultWindowAsLost) {
    ready({"AB", "BA"}, 10000);
    // One step uses up exactly the limit, so zero time left already counts as lost. The state is
    // final: further ticks don't leave it.
    ticks(1, 10000);
    EXPECT_EQ(tile_game.state, TileGame::TIME_UP);
    EXPECT_EQ(tile_game.time_up, 1);
    EXPECT_EQ(tile_game_win_lose_panel.visible, 1);
    EXPECT_EQ(tile_game_win_lose_panel.kind, TileWinLos::LOST);
    ticks(5);
    EXPECT_EQ(tile_game.state, TileGame::TIME_UP);
}

TEST_F(TileFlow, AWinWithHalfTheTimeLeftGivesHalfTheBonus) {
    ready({"AB", "BA"}, 60000);
    tile_game.goals[0] = 2;
    // Goal and count are equal, so the goal is met. Half of the 60000 ms is left, which gives half
    // of full_time: 500, and 321 + 500 = 821.
    tile_game.collected[0] = 2;
    tile_game.score = 321;
    sys.game_time_ms = tile_game.start_time + 30000;
    tile_game.state = TileGame::CHECK_GOALS;
    tile_game.process();
    EXPECT_EQ(tile_game.state, TileGame::WON);
    EXPECT_EQ(tile_game_win_lose_panel.kind, TileWinLos::WON);
    EXPECT_EQ(tile_game_win_lose_panel.bonus, 500);
    EXPECT_EQ(tile_game_win_lose_panel.total, 821);
    EXPECT_EQ(tile_game_win_lose_panel.elapsed, 30000);
    EXPECT_EQ(tile_game_win_lose_panel.gain, 0) << "no chef among the units";
    // Goals not met: the moves are checked again.
    start_fresh();
    ready({"AB", "BA"}, 0);
    tile_game.goals[0] = 2;
    tile_game.state = TileGame::CHECK_GOALS;
    tile_game.process();
    EXPECT_EQ(tile_game.state, TileGame::CHECK_MOVES);
}

TEST_F(TileFlow, FinishingStoresTheShownScoreInTheSlot) {
    cur_game.clear_tile_games();
    cur_game.tile_games[2].set_up = 1;
    cur_game.tile_games[2].started = 1;
    ready({"AB", "BA"}, 0);
    tile_game_panel.slot = 2;
    // Only the shown score is set, so the 77 found in the slot can't have come from the real
    // score. The current game isn't reset by the fixture, which is why the test clears its slots
    // at both ends.
    tile_game.shown_score = 77;
    tile_game_panel.finish_won();
    EXPECT_TRUE(cur_game.is_tile_game_done(2));
    EXPECT_EQ(int32_t(cur_game.tile_games[2].result), 77);
    EXPECT_EQ(tile_game_panel.visible, 0);
    EXPECT_EQ(tile_game.rows, -1) << "the close resets the board";
    cur_game.clear_tile_games();
}

TEST_F(TileFlow, TheResultWindowCountsUp) {
    TileWinLos& w = tile_game_win_lose_panel;
    w.results_set = 0;
    EXPECT_FALSE(w.open(TileWinLos::WON)) << "no results yet";
    EXPECT_FALSE(w.open(3));
    w.set_results(150, 40, 2, 61000, 3, 1000, 1, 20);
    ASSERT_TRUE(w.open(TileWinLos::WON));
    EXPECT_TRUE(w.title_variant == 1 || w.title_variant == 2);
    // One update moves the total by 5 and the tile count by 1. At that pace 1000 needs 200 updates
    // and 150 tiles need 150, so the 300 below are enough, and each number must stop at its
    // target.
    w.update();
    EXPECT_EQ(w.shown_total, 5);
    EXPECT_EQ(w.shown_tiles, 1);
    EXPECT_EQ(w.shown_optional, 1);
    for (int32_t i = 0; i < 300; ++i)
        w.update();
    EXPECT_EQ(w.shown_total, 1000);
    EXPECT_EQ(w.shown_tiles, 150);
    EXPECT_EQ(w.shown_bonus, 3);
    w.close();
}
} // namespace
