// The game object's own operations: the busy bracket, the run's phases, the game script, the
// actors whose animations stay loaded and the tile-game challenge slots.
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "core/GameSet.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptVariableNode.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class GameObject : public ::testing::Test {
protected:
    fs::path here = fs::current_path();
    void SetUp() override { fs::current_path(MV_GAME_DIR); }
    void TearDown() override {
        call_log.stop();
        cur_game.deinit();
        GameRecord& record = cur_game;
        std::memset(&record, 0, sizeof record);
        cur_game.unlock_actor_anims(1, nullptr);
        sys.view_mode = 0;
        fs::current_path(here);
    }
};
} // namespace

TEST_F(GameObject, TheWaitBracketGivesBackTheCursorAndHoldsTwoMoreFrames) {
    mouse_cursor.init(2);
    for (const auto& [shape, hidden] : {std::pair<int16_t, uint8_t>{3, 1}, {1, 0}}) {
        SCOPED_TRACE(shape);
        mouse_cursor.set_cursor(shape);
        mouse_cursor.hidden = hidden;
        present_hold_frames = 5;
        cur_game.begin_wait();
        EXPECT_EQ(cur_game.busy, 1);
        EXPECT_EQ(mouse_cursor.current_shape, WAIT_CURSOR);
        EXPECT_EQ(mouse_cursor.hidden, 0);
        cur_game.end_wait();
        EXPECT_EQ(cur_game.busy, 0);
        EXPECT_EQ(mouse_cursor.current_shape, shape);
        EXPECT_EQ(mouse_cursor.hidden, hidden);
        EXPECT_EQ(present_hold_frames, 7);
    }
    mouse_cursor.deinit();
}

TEST_F(GameObject, InitialisingTwiceStartsAfreshAndDeinitFreesTheGoals) {
    cur_game.init();
    cur_game.end_conds[0].push_back(EndCond{1, 1997.0f, 0, 0, 0});
    cur_game.end_cond_slot_0 = 1;
    cur_game.end_cond_count_0 = 1;
    cur_game.init();
    EXPECT_EQ(cur_game.initialised, 1);
    EXPECT_TRUE(cur_game.end_conds[0].empty());
    EXPECT_EQ(uint32_t(cur_game.end_cond_slot_0), 0u);
    EXPECT_EQ(cur_game.end_cond_count_0, 0);
    cur_game.deinit();
    EXPECT_EQ(cur_game.initialised, 0);
}

TEST_F(GameObject, ScriptNamesTakeEffectAtTheNextTickAndRunOnlyInTheCityView) {
    const std::string longest(260, 'A');
    cur_game.set_script_file(longest.c_str());
    EXPECT_EQ(cur_game.script_reset, 1);
    EXPECT_EQ(std::string(cur_game.script_name), longest);
    // Longer names and no name are ignored and request nothing.
    cur_game.script_reset = 0;
    cur_game.set_script_file((longest + "B").c_str());
    cur_game.set_script_file(nullptr);
    EXPECT_EQ(cur_game.script_reset, 0);
    EXPECT_EQ(std::string(cur_game.script_name), longest);

    // The new name drops the running script and compiles the new one from the packs: the
    // sample game script, whose dialogue texts are the common ones.
    script_res.init();
    cur_game.set_script_file("game.txt");
    cur_game.script_root = new ScriptStatementCompile;
    sys.view_mode = VIEW_MODE_PLACE;
    cur_game.process_script();
    EXPECT_EQ(cur_game.script_reset, 0);
    ASSERT_NE(cur_game.script_root, nullptr);
    EXPECT_STREQ(cur_game.script_root->name.text, "Game");
    EXPECT_STREQ(cur_game.script_root->message.text, ScriptStatementCompile::COMPILED_MESSAGE);
    EXPECT_EQ(cur_game.script_texts, nullptr);
    // A name the packs lack leaves the game a script that runs nothing, so the pack is not
    // asked again on every tick.
    cur_game.set_script_file("SCRIPT\\RPG\\S1.TXT");
    cur_game.process_script();
    ASSERT_NE(cur_game.script_root, nullptr);
    EXPECT_STRNE(cur_game.script_root->name.text, "Game");
    script_res.deinit();

    // A compiled script runs one step per tick as the game's, in the city view only: each
    // step counts up once.
    cur_game.script_root = new ScriptStatementCompile;
    ASSERT_TRUE(cur_game.script_root->compile("\"S\" { INT n  n = ( n + 1 ) }"));
    int32_t steps = 0;
    for (const auto& [mode, runs] : {std::pair<uint8_t, bool>{VIEW_MODE_CITY, true},
                                     {VIEW_MODE_PLACE, false},
                                     {VIEW_MODE_FRONT, false},
                                     {VIEW_MODE_CITY, true}}) {
        sys.view_mode = mode;
        cur_game.process_script();
        steps += runs;
        ScriptVariableNode* n = cur_game.script_root->find_variable("N");
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(*static_cast<int32_t*>(n->get_value()), steps) << int(mode);
    }
    cur_game.free_script();
}

TEST_F(GameObject, LockedActorsAreStampedEveryTickUntilUnlocked) {
    // One loaded animation per actor, each its set's own file.
    animation_res.sets = new AnimationSet[2];
    animation_res.set_count = 2;
    const char* names[2] = {"IDLE_A", "IDLE_B"};
    for (int i = 0; i < 2; ++i) {
        AnimationSet& set = animation_res.sets[i];
        set.number = int16_t(i + 1);
        set.anim_def = new AnimDef;
        std::strcpy(set.anim_def->name, names[i]);
        set.last_use = new uint32_t[1]();
    }
    auto stamp = [](int i) { return animation_res.sets[i].last_use[0]; };
    Actor a, b;
    a.has_anim_set = b.has_anim_set = 1;
    std::strcpy(a.anim.name, names[0]);
    std::strcpy(b.anim.name, names[1]);
    sys.frame_time_ms = 10;
    cur_game.lock_actor_anims(1, &a);
    cur_game.lock_actor_anims(2, &b); // only actors (kind 1)
    EXPECT_EQ(stamp(0), 10u);
    EXPECT_EQ(stamp(1), 0u);
    sys.frame_time_ms = 20;
    cur_game.lock_actor_anims(1, &a); // listed once, stamped again
    cur_game.lock_actor_anims(1, &b);
    EXPECT_EQ(stamp(0), 20u);
    EXPECT_EQ(stamp(1), 20u);
    EXPECT_EQ(cur_game.locked_actors, (std::vector<Actor*>{&a, &b}));
    sys.frame_time_ms = 30;
    cur_game.touch_locked_anims();
    EXPECT_EQ(stamp(0), 30u);
    EXPECT_EQ(stamp(1), 30u);

    // An animation kept by its set and file while no actor plays it (a screen's stage poses).
    cur_game.lock_actor_anims(1, 2, 0);
    cur_game.lock_actor_anims(1, 2, 0); // listed once
    cur_game.lock_actor_anims(2, 1, 0); // only kind 1
    cur_game.lock_actor_anims(1, 7, 0); // no such set
    EXPECT_TRUE(cur_game.is_anim_locked(2, 0));
    EXPECT_FALSE(cur_game.is_anim_locked(1, 0));
    EXPECT_EQ(cur_game.locked_anims.size(), 1u);
    const std::vector<Actor*> actors = cur_game.locked_actors;
    cur_game.locked_actors.clear();
    sys.frame_time_ms = 40;
    cur_game.touch_locked_anims();
    EXPECT_EQ(stamp(0), 30u);
    EXPECT_EQ(stamp(1), 40u);
    cur_game.unlock_actor_anims(1, 2, 0);
    EXPECT_FALSE(cur_game.is_anim_locked(2, 0));
    cur_game.locked_actors = actors;
    animation_res.deinit();
    sys.frame_time_ms = 0;
    cur_game.unlock_actor_anims(2, &a);
    cur_game.unlock_actor_anims(1, &a);
    EXPECT_EQ(cur_game.locked_actors, (std::vector<Actor*>{&b}));
    cur_game.unlock_actor_anims(1, nullptr);
    EXPECT_TRUE(cur_game.locked_actors.empty());
}

TEST_F(GameObject, TileGameSlots) {
    // Slots outside 0 to 2 change nothing and count as done.
    for (int32_t slot : {3, -1}) {
        const GameRecord before = cur_game;
        cur_game.set_tile_game(slot, "HARBOUR1.TXT", 1, 0);
        cur_game.set_tile_game_result(slot, 5);
        cur_game.retry_tile_game(slot, 1);
        EXPECT_EQ(cur_game.start_tile_game(slot), 0);
        EXPECT_EQ(std::memcmp(&before, static_cast<GameRecord*>(&cur_game), sizeof before), 0) << slot;
        EXPECT_TRUE(cur_game.is_tile_game_done(slot));
    }

    // Tutorial first: the tutorial level plays with mode 0, the level asked for waits.
    cur_game.set_tile_game(1, "HARBOUR2.TXT", 3, 1);
    const TileGameSlot& s = cur_game.tile_games[1];
    EXPECT_STREQ(s.level, "tutorial.txt");
    EXPECT_EQ(s.mode, 0);
    EXPECT_STREQ(s.next_level, "HARBOUR2.TXT");
    EXPECT_EQ(s.next_mode, 3);
    EXPECT_EQ(s.set_up, 1);
    EXPECT_TRUE(cur_game.is_tile_game_done(1)); // not started

    EXPECT_EQ(cur_game.start_tile_game(0), 0); // not set up
    EXPECT_EQ(tile_game_panel.visible, 0);
    // Without the level pack the screen opens the built-in level (60 s), after its message.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    EXPECT_EQ(cur_game.start_tile_game(1), 1);
    EXPECT_EQ(tile_game_panel.visible, 1);
    EXPECT_EQ(tile_game_panel.slot, 1);
    EXPECT_EQ(platform_message_box_last_text(), "TileGame tutorial.txt does not exist! Loading the default map instead!");
    EXPECT_EQ(tile_game.time_limit, 60000);
    EXPECT_FALSE(cur_game.is_tile_game_done(1));
    cur_game.set_tile_game_result(1, 42);
    EXPECT_TRUE(cur_game.is_tile_game_done(1));
    EXPECT_EQ(int32_t(s.result), 42);
    // A counted retry gives the level half its time more; an uncounted one keeps the count.
    cur_game.retry_tile_game(1, 1);
    EXPECT_EQ(tile_game.time_limit, 90000);
    cur_game.retry_tile_game(1, 0);
    EXPECT_EQ(tile_game.time_limit, 90000);
    tile_game_panel.close();
    game_play_res.free();
    EXPECT_EQ(int32_t(s.result), 0);
    EXPECT_EQ(s.finished, 0);
    EXPECT_EQ(s.started, 1);

    // A new level clears what the slot had.
    cur_game.set_tile_game(1, "HARBOUR3.TXT", 2, 0);
    EXPECT_STREQ(s.level, "HARBOUR3.TXT");
    EXPECT_EQ(s.mode, 2);
    EXPECT_EQ(int32_t(s.retries), 0);
    EXPECT_EQ(s.started, 0);
    cur_game.clear_tile_games();
    EXPECT_EQ(s.set_up, 0);
    EXPECT_FALSE(cur_game.get_dev_option("RecipeIn", "debugBut"));
}
