// Tile-game levels read from texts, files and the sample archive, the built-in level, and the
// chef whose fame a won level raises; on the sample game's tables.
#include "../game/SampleSetTest.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "core/FileTestDir.h"
#include "food/IngreRes.h"
#include "game/Game.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "shell/Sys.h"
#include "city/CityRes.h"
#include "tables/CountryRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "tables/UniformRes.h"
#include "unit/UnitRes.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
// Drives the global tile_game through its level readers and compares the board, goals, limits and
// weights it ends up with. A text goes straight to the parser through parse(), a file in the test
// directory through load_level_file(), and a member name or the built-in level through
// load_level(). Each route overwrites the same tile_game, so checks see only the latest load, and
// anything to compare across loads must be copied out first. The derived fixture adds the staff
// and unit tables, so that win() can be followed from a score to a chef's fame and the result
// window.
class TileLevels : public SampleSetTest {
protected:
    FileTestDir dir;
    void SetUp() override {
        SampleSetTest::SetUp();
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        ingred_res.init();
        script_res.init();
        sys.game_time_ms = 5000;
    }
    void TearDown() override {
        // The game and its panel are globals that outlive the test, so they are cleared first,
        // while the tables are still loaded. The tables then go in the reverse order of SetUp.
        tile_game.reset(false);
        tile_game_panel.visible = 0;
        script_res.deinit();
        ingred_res.deinit();
        game_play_res.free();
        SampleSetTest::TearDown();
    }
    // A level text applied as a load by name would, without the archive.
    bool parse(const std::string& text) {
        // The reset must come first. Without it the map or goals of the previous text would
        // remain, and a text that lacks a section could pass on what its predecessor left.
        tile_game.reset(true);
        // parse_level receives only bytes and a length, so the level's name has to be set
        // separately.
        tile_game.level_source = "TEST.TXT";
        tile_game.parse_level(text.data(), int32_t(text.size()));
        return tile_game.validate_level();
    }
    // Expects text with bare LF ends; a text that already has CRLF would come out with two CRs per
    // line.
    static std::string crlf(std::string s) {
        std::string out;
        for (char c : s)
            c == '\n' ? out += "\r\n" : out += c;
        return out;
    }
    std::string file(const char* name, const std::string& text) {
        const std::string path = dir.path(name);
        // Binary mode keeps the line ends as given; text mode on Windows would turn LF into CRLF
        // and spoil the LF-only case. The temporary stream closes at the end of this statement, so
        // the file is complete when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

// Map lines run from the top down, so "xx11xx" is row 1 and "111111" is row 0. Of the three goal
// lines only TOMATO counts: BOGUS is no known code, and CHEESE, though a listed tile type, has no
// count.
const char* const TILE_TEST_LEVEL = "[MAP]\nxx11xx\n111111\n[MAP]\n[TILETYPE]\nTOMATO\nCHEESE\nFLOUR\n[TILETYPE]\n"
                                    "[GOAL]\nTOMATO:5 // five tomatoes\nBOGUS:3\nCHEESE\n[GOAL]\n";

TEST_F(TileLevels, TheMapExampleAndItsColumnEnds) {
    ASSERT_TRUE(parse(crlf(TILE_TEST_LEVEL)));
    EXPECT_EQ(tile_game.rows, 2);
    EXPECT_EQ(tile_game.columns, 6);
    // These columns have an x in row 1, so their single cell in row 0 is both the top and the
    // bottom of the column.
    for (int32_t c : {0, 1, 4, 5}) {
        EXPECT_EQ(tile_game.cells[0][c].column_top, 1) << c;
        EXPECT_EQ(tile_game.cells[0][c].column_bottom, 1) << c;
        EXPECT_EQ(tile_game.cells[1][c].holds_tiles, 0) << c;
    }
    // Here both rows hold tiles, so the top mark sits on row 1 and the bottom mark on row 0.
    for (int32_t c : {2, 3}) {
        EXPECT_EQ(tile_game.cells[1][c].column_top, 1) << c;
        EXPECT_EQ(tile_game.cells[0][c].column_top, 0) << c;
        EXPECT_EQ(tile_game.cells[0][c].column_bottom, 1) << c;
    }
    EXPECT_EQ(tile_game.column_bottoms.size(), 6u);
    EXPECT_EQ(tile_game.get_goal(ingred_res.find_code("TOMATO")), 5);
    EXPECT_EQ(tile_game.get_goal(ingred_res.find_code("CHEESE")), 0) << "no colon: ignored";
    EXPECT_EQ(tile_game.goal_type_count, 1);
    EXPECT_EQ(tile_game.time_limited, 0);
    // With no [TOOL] section every weight stays at its default.
    for (float w : tile_game.tool_weight)
        EXPECT_FLOAT_EQ(w, 0.2f);
    // The screen laid it out: cells 44 pixels apart.
    EXPECT_EQ(tile_game.cells[0][1].base.x1 - tile_game.cells[0][0].base.x1, 44);
}

TEST_F(TileLevels, LevelFieldsAndTheChecks) {
    // Complete except for a goal, so the text added by each case alone decides whether the level
    // is valid.
    const std::string base = "[MAP]\n111\n111\n[MAP]\n[TILETYPE]\nTOMATO\nCHEESE\n[TILETYPE]\n";
    struct Case {
        const char* name;
        std::string extra;
        bool valid;
    } cases[] = {
        {"goal listed", "[GOAL]\nTOMATO:3\n[GOAL]\n", true},
        {"goal not a tile type", "[GOAL]\nBEEF:3\n[GOAL]\n", false},
        {"no goal", "", false},
        {"zero time limit: none", "[GOAL]\nTOMATO:3\n[GOAL]\n[TIMELIMIT]\n0\n[TIMELIMIT]\n", true},
        {"negative time limit: none", "[GOAL]\nTOMATO:3\n[GOAL]\n[TIMELIMIT]\n-5\n[TIMELIMIT]\n", true},
        {"tools", "[GOAL]\nTOMATO:3\n[GOAL]\n[TOOL]\n0.5\n0.1\n0.3\n[TOOL]\n[TUTORIAL]\n1\n[TUTORIAL]\n", true},
    };
    // The checks just after the loop read what its last case left behind, so the "tools" case must
    // stay at the end of the table.
    for (const Case& c : cases)
        EXPECT_EQ(parse(base + c.extra), c.valid) << c.name;
    EXPECT_EQ(tile_game.tutorial, 1);
    // The text gives three weights and the other two keep 0.2. They add up to 1.3, so loading does
    // not scale them to a sum of 1.
    const float weights[5] = {0.5f, 0.1f, 0.3f, 0.2f, 0.2f};
    for (int32_t t = 0; t < 5; ++t)
        EXPECT_FLOAT_EQ(tile_game.tool_weight[t], weights[t]) << t;
    // Parsed again because later cases have replaced the result: a limit of 0 must not merely be
    // valid, it must leave the level untimed.
    ASSERT_TRUE(parse(base + "[GOAL]\nTOMATO:3\n[GOAL]\n[TIMELIMIT]\n0\n[TIMELIMIT]\n"));
    EXPECT_EQ(tile_game.time_limited, 0);
    // No map, no tile type, a map without a tile-holding cell.
    EXPECT_FALSE(parse("[TILETYPE]\nTOMATO\n[TILETYPE]\n[GOAL]\nTOMATO:3\n[GOAL]\n"));
    EXPECT_FALSE(parse("[MAP]\n11\n[MAP]\n[GOAL]\nTOMATO:3\n[GOAL]\n"));
    EXPECT_FALSE(parse("[MAP]\nx-\n[MAP]\n[TILETYPE]\nTOMATO\n[TILETYPE]\n[GOAL]\nTOMATO:3\n[GOAL]\n"));
    // The first frozen cell is remembered.
    ASSERT_TRUE(parse("[MAP]\n131\n121\n[MAP]\n[TILETYPE]\nTOMATO\n[TILETYPE]\n[GOAL]\nTOMATO:3\n[GOAL]\n"));
    // The lower line "121" is row 0, so its 2 lies at row 0, column 1.
    EXPECT_EQ(tile_game.has_frozen, 1);
    EXPECT_EQ(tile_game.frozen_row, 0);
    EXPECT_EQ(tile_game.frozen_column, 1);
}

TEST_F(TileLevels, TextsBeyondTheFormatsLimitsStayInsideTheBoard) {
    const std::string tail = "[TILETYPE]\nTOMATO\n[TILETYPE]\n[GOAL]\nTOMATO:3\n[GOAL]\n";
    // Twelve rows of twelve: ten of each are read.
    std::string big = "[MAP]\n";
    for (int32_t i = 0; i < 12; ++i)
        big += "111111111111\n";
    ASSERT_TRUE(parse(big + "[MAP]\n" + tail));
    EXPECT_EQ(tile_game.rows, 10);
    EXPECT_EQ(tile_game.columns, 10);
    // A row of another length makes the level invalid.
    EXPECT_FALSE(parse("[MAP]\n111\n11\n[MAP]\n" + tail));
    // Seven tool weights: five are read.
    ASSERT_TRUE(parse("[MAP]\n11\n[MAP]\n" + tail + "[TOOL]\n.1\n.2\n.3\n.4\n.5\n.6\n.7\n[TOOL]\n"));
    // The fifth weight is the last one kept; .6 and .7 must not displace it.
    EXPECT_FLOAT_EQ(tile_game.tool_weight[4], 0.5f);
    // A line far over the limit and a long goal code are cut, never copied whole.
    const std::string long_line(5000, '1');
    ASSERT_TRUE(parse("[MAP]\n" + long_line + "\n[MAP]\n" + tail));
    EXPECT_EQ(tile_game.columns, 10);
    // The tail already supplies TOMATO:3, so the level is still valid: the overlong code in the
    // second goal section neither counts as a goal nor removes the first.
    ASSERT_TRUE(parse("[MAP]\n11\n[MAP]\n" + tail + "[GOAL]\n" + std::string(4000, 'T') + ":4\n[GOAL]\n"));
}

TEST_F(TileLevels, LfOnlyTextsReadLikeCrLfTexts) {
    ASSERT_TRUE(parse(TILE_TEST_LEVEL));
    // Copied out because the next parse overwrites them.
    const int32_t rows = tile_game.rows, types = int32_t(tile_game.tile_types.size());
    ASSERT_TRUE(parse(crlf(TILE_TEST_LEVEL)));
    EXPECT_EQ(tile_game.rows, rows);
    EXPECT_EQ(int32_t(tile_game.tile_types.size()), types);
    // Pins the count itself, so two readings that went wrong in the same way would not pass as
    // equal.
    EXPECT_EQ(types, 3);
    const std::string path = file("LF.TXT", TILE_TEST_LEVEL);
    tile_game.load_level_file(path.c_str());
    EXPECT_EQ(tile_game.level_valid, 1);
    EXPECT_EQ(tile_game.rows, 2);
}

TEST_F(TileLevels, AnUnknownTileCodeIsAnErrorNamingTheLevel) {
    // Everything but TRUFFLE is in order, so that one code is what makes the level invalid. An
    // unknown goal code, by contrast, is skipped.
    const std::string path =
        file("BAD.TXT", "[MAP]\n11\n[MAP]\n[TILETYPE]\nTOMATO\nTRUFFLE\n[TILETYPE]\n[GOAL]\nTOMATO:2\n[GOAL]\n");
    tile_game.load_level_file(path.c_str());
    EXPECT_EQ(tile_game.level_valid, 0);
    const std::string& text = platform_message_box_last_text();
    EXPECT_NE(text.find("BAD.TXT"), std::string::npos) << text;
    EXPECT_NE(text.find("TRUFFLE"), std::string::npos) << text;
    // An invalid level must not leave LOADED however often it is processed; a valid one gets to
    // READY within the same five calls, as the HARBOUR1 run shows.
    for (int32_t i = 0; i < 5; ++i)
        tile_game.process();
    EXPECT_EQ(tile_game.state, TileGame::LOADED);
}

TEST_F(TileLevels, NamesFilesAndTheBuiltInLevel) {
    // The built-in level's name is matched by exact case: "default" selects it directly, while
    // "Default" is looked up like any other level.
    tile_game.load_level("default");
    EXPECT_EQ(tile_game.level_source, "default");
    EXPECT_EQ(tile_game.rows, 10);
    EXPECT_EQ(tile_game.tile_types.size(), 5u);
    EXPECT_EQ(tile_game.get_goal(tile_game.tile_types[0]), 100);
    EXPECT_EQ(tile_game.time_limit, 60000);
    EXPECT_EQ(tile_game.level_valid, 1);
    EXPECT_EQ(tile_game.tuning.full_time, 1000) << "tuning read";
    tile_game.load_level("");
    EXPECT_EQ(tile_game.level_source, "default");
    // "Default" is a member name: missing, so the box, then the built-in level.
    tile_game.load_level("Default");
    EXPECT_EQ(platform_message_box_last_text(), "TileGame Default does not exist! Loading the default map instead!");
    EXPECT_EQ(tile_game.level_source, "default");
    const std::string missing = dir.path("NONE.TXT");
    // A marker value: it survives only if the file load, including its fall back to the built-in
    // level, does not read the tuning again.
    tile_game.tuning.match3 = 77;
    tile_game.load_level_file(missing.c_str());
    EXPECT_EQ(platform_message_box_last_text(),
              "File " + missing + " does not exist! Loading the default map instead!");
    EXPECT_EQ(tile_game.rows, 10);
    EXPECT_EQ(tile_game.tuning.match3, 77) << "a file load keeps the tuning";
}

TEST_F(TileLevels, TheSampleLevelsLoadAndValidate) {
    // The limit is in milliseconds, with 0 for an untimed level; optional is the number of
    // optional tile types.
    struct Case {
        const char* name;
        int32_t rows, columns, limit;
        uint8_t tutorial;
        size_t optional;
    } cases[] = {{"tutorial.txt", 6, 6, 0, 1, 1},
                 {"HARBOUR1.TXT", 8, 8, 90000, 0, 0},
                 {"HARBOUR2.TXT", 10, 10, 120000, 0, 2},
                 {"HARBOUR3.TXT", 7, 7, 0, 0, 0}};
    for (const Case& c : cases) {
        tile_game.load_level(c.name);
        EXPECT_EQ(tile_game.level_source, c.name);
        EXPECT_EQ(tile_game.level_valid, 1) << c.name;
        EXPECT_EQ(tile_game.rows, c.rows) << c.name;
        EXPECT_EQ(tile_game.columns, c.columns) << c.name;
        EXPECT_EQ(tile_game.time_limit, c.limit) << c.name;
        EXPECT_EQ(tile_game.tutorial, c.tutorial) << c.name;
        EXPECT_EQ(tile_game.optional_types.size(), c.optional) << c.name;
    }
    // HARBOUR3 was loaded last, straight after HARBOUR2, which does have frozen cells. The 0
    // therefore also shows that a load clears the flag of the level before.
    EXPECT_EQ(tile_game.has_frozen, 0);
    tile_game.load_level("HARBOUR2.TXT");
    EXPECT_EQ(tile_game.has_frozen, 1);
    EXPECT_GT(tile_game.tool_weight[0], 0.2f);
    // Played from the start, the level runs to a board that waits for the player.
    tile_game.load_level("HARBOUR1.TXT");
    // The bound of five calls makes a level that never gets ready fail the next check instead of
    // looping for ever.
    for (int32_t i = 0; i < 5 && tile_game.state != TileGame::READY; ++i)
        tile_game.process();
    EXPECT_EQ(tile_game.state, TileGame::READY);
    EXPECT_EQ(tile_game.started, 1);
}

// Adds the tables needed to look up a staff member by name and to create a chef unit, on top of
// the level fixture.
class TileChef : public TileLevels {
protected:
    void SetUp() override {
        TileLevels::SetUp();
        cur_game.load_tuning();
        country_res.init();
        city_res.init();
        unit_res.init();
        model_head_body_res.init();
        model_res.init();
        uniform_res.init();
        unit_name_res.init();
        staff_res.init();
    }
    void TearDown() override {
        // Units go first, while the tables behind them are still loaded.
        unit_array.free_all();
        staff_res.deinit();
        unit_name_res.deinit();
        uniform_res.deinit();
        model_res.deinit();
        model_head_body_res.deinit();
        unit_res.deinit();
        city_res.deinit();
        country_res.deinit();
        TileLevels::TearDown();
    }
};

TEST_F(TileChef, AWonLevelRaisesCorvinDufrenesFame) {
    const int32_t staff =
        staff_res.find_by_name_ids(unit_name_res.find("Corvin"), unit_name_res.find("Dufrene"));
    ASSERT_GT(staff, 0);
    // The unit belongs to unit_array and is released by free_all() in TearDown, so the pointer
    // must not be deleted here.
    UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
    ASSERT_NE(chef, nullptr);
    // This id ties the unit to the staff member; win() raises the fame only of a chef that carries
    // the right one.
    chef->staff_id = staff;
    // The gains fit one point per full 100 of score, held to 10: 1234 gives 12, cut to 10; 455
    // gives 4; 50 gives 0.
    struct Case {
        int32_t score, gain;
    } cases[] = {{1234, 10}, {455, 4}, {50, 0}};
    for (const Case& c : cases) {
        // Set back for each case, because win() adds to the fame already there.
        chef->fame = 20;
        tile_game.load_level("HARBOUR3.TXT"); // no time limit: the total is the score
        tile_game.started = 1;
        tile_game.score = c.score;
        tile_game.win();
        EXPECT_EQ(tile_game_win_lose_panel.total, c.score);
        EXPECT_EQ(tile_game_win_lose_panel.gain, c.gain) << c.score;
        EXPECT_EQ(chef->fame, 20 + c.gain);
        // The window shows the fame after the gain: 30, 24 and 20 for the three cases.
        EXPECT_EQ(tile_game_win_lose_panel.rating, 20 + c.gain);
    }
    chef->staff_id = staff + 1; // somebody else
    tile_game.score = 1234;
    tile_game.win();
    EXPECT_EQ(tile_game_win_lose_panel.gain, 0);
    // The last case left a rating of 20, so 0 shows that win() refills the window even when no
    // chef matches.
    EXPECT_EQ(tile_game_win_lose_panel.rating, 0);
    // TearDown hides only the game's own panel, so the result window is closed here.
    tile_game_win_lose_panel.close();
}
} // namespace
