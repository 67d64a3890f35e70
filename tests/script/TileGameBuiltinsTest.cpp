// The tile-game built-ins of the scripts start a sample level that the shell's tick then plays.
#include "../game/SampleSetTest.h"
#include "ScriptSupport.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "food/IngreRes.h"
#include "game/Game.h"
#include "script/ScriptRes.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

namespace {
class TileGameBuiltins : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        ingred_res.init();
        script_res.init();
        cur_game.clear_tile_games();
    }
    void TearDown() override {
        tile_game_panel.close();
        cur_game.clear_tile_games();
        script_res.deinit();
        ingred_res.deinit();
        game_play_res.free();
        sys.running = 0;
        SampleSetTest::TearDown();
    }
};

TEST_F(TileGameBuiltins, AStartedLevelIsSteppedByTheTick) {
    Compiled s = compile("\"S\" { FUNC(\"set_tile_game\", \"HARBOUR1.TXT\", 0, 0) FUNC(\"start_tile_game\", 0) }");
    ASSERT_TRUE(s.ok);
    s.root->run(4, nullptr);
    EXPECT_EQ(tile_game_panel.visible, 1);
    EXPECT_EQ(tile_game.level_source, "HARBOUR1.TXT");
    EXPECT_EQ(tile_game.state, TileGame::LOADED);
    EXPECT_FALSE(cur_game.is_tile_game_done(0));
    sys.view_mode = VIEW_MODE_FRONT;
    sys.running = 1;
    for (int32_t i = 0; i < 3; ++i)
        sys.process();
    EXPECT_GT(tile_game.state, TileGame::LOADED);
    EXPECT_EQ(tile_game.started, 1);
    // Finishing the level stores the score shown so far in the slot, which the script waits on.
    tile_game.shown_score = 40;
    tile_game_panel.finish_won();
    EXPECT_TRUE(cur_game.is_tile_game_done(0));
    EXPECT_EQ(int32_t(cur_game.tile_games[0].result), 40);
}
} // namespace
