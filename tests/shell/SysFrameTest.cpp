// The frame loop's clocks, present skipping, the tick, game speed and view modes, without
// a window.
#include "SysTestReset.h"
#include "core/Misc.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
class SysFrame : public ::testing::Test {
protected:
    void SetUp() override {
        reset_sys_clocks();
        load_sample_tuning();
    }
    void TearDown() override {
        sys.active = 0;
        game_play_res.free();
        reset_sys_clocks();
    }
};
} // namespace

TEST_F(SysFrame, FrameTimeCases) {
    // A frame's real time is owed to the world's steps; the game time moves in the steps.
    struct Case {
        const char* what;
        uint32_t prev, now;
        int16_t speed;
        uint32_t elapsed;
        float factor;
        uint32_t owed;
    };
    const Case cases[] = {
        {"stall of 2 s: one tick's steps owed", 1000, 3000, 1, 1000, 5.0f, 200},
        {"stall at speed 4", 1000, 3000, 4, 1000, 5.0f, 200},
        {"same millisecond", 500, 500, 1, 0, 1.0f, 0},
        {"one frame of 1/30 s", 0, 33, 1, 33, 0.99f, 33},
        {"100 ms at speed 12", 0, 100, 12, 100, 3.0f, 100},
        {"factor capped at 5", 0, 200, 2, 200, 5.0f, 200},
        {"paused: nothing owed", 0, 50, 0, 50, 1.5f, 0},
        {"clock wraps", 0xFFFFFFF0u, 0x10, 1, 0x20, 0.96f, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prev_frame_end = c.prev;
        sys.game_speed = c.speed;
        sys.game_time_ms = 7000;
        sys.world_debt_ms = 0;
        sys.update_frame_time(c.now);
        EXPECT_EQ(sys.elapsed_ms, c.elapsed);
        EXPECT_NEAR(sys.frame_factor, c.factor, 1e-5);
        EXPECT_EQ(sys.world_debt_ms, c.owed);
        EXPECT_EQ(sys.game_time_ms, 7000u);
        EXPECT_EQ(sys.frame_time_ms, c.now);
        EXPECT_EQ(prev_frame_end, c.now);
    }
}

TEST_F(SysFrame, TheWorldStepsThroughRealTimeWhateverTheFrames) {
    // The same second of play in frames of 20, 50 and 140 ms, and in one stalled frame: the
    // world takes 20 ms steps at the game's speed, as many as the time owes, the rest kept for
    // the next frame; a stall gives at most a tick's steps.
    struct Case {
        const char* what;
        uint32_t frame_ms;
        int32_t frames;
        uint32_t game_ms; // game time the second added
    };
    const Case cases[] = {
        {"fifty frames a second", 20, 50, 4000},
        {"twenty frames a second", 50, 20, 4000},
        {"seven frames a second", 140, 7, 3920}, // 980 ms; 0 owed
        {"one frame of a second", 1000, 1, 800},
    };
    // An observer of the world's steps sees each of them, however many a frame holds.
    static int32_t watched = 0;
    sys.world_step_watch = [] { ++watched; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys.game_speed = 4;
        sys.game_time_ms = 1000;
        sys.world_debt_ms = 0;
        prev_frame_end = 5000;
        watched = 0;
        uint32_t now = 5000;
        for (int32_t i = 0; i < c.frames; ++i) {
            now += c.frame_ms;
            sys.update_frame_time(now);
            sys.process_world_steps();
            EXPECT_EQ(sys.elapsed_ms, std::min(c.frame_ms, 1000u)) << "the rest of the tick sees the frame";
            EXPECT_EQ(sys.world_debt_ms % WORLD_STEP_MS, (i + 1) * c.frame_ms % WORLD_STEP_MS);
        }
        EXPECT_EQ(sys.game_time_ms, 1000 + c.game_ms);
        EXPECT_EQ(uint32_t(watched), c.game_ms / (4 * WORLD_STEP_MS));
    }
    sys.world_step_watch = nullptr;
    // Paused, the world owes nothing: no burst of steps when the clock runs again.
    sys.game_speed = 0;
    sys.update_frame_time(prev_frame_end + 100);
    EXPECT_EQ(sys.world_debt_ms, 0u);
}

TEST_F(SysFrame, PresentSkipRule) {
    struct Case {
        const char* what;
        int16_t speed;
        uint32_t anchor, game_time;
        int16_t skipped;
        bool allowed;
    };
    min_present_duration = 100;
    max_present_skips = 4;
    present_tuning_read = 1;
    const Case cases[] = {
        {"skipping off", 4, 0, 5000, 0, true},
        {"paused", 0, 1000, 5000, 0, true},
        {"no time passed", 4, 1000, 1000, 0, true},
        {"game time ran ahead, nothing skipped", 4, 1000, 1001, 0, false},
        {"within 100 ms per skipped frame", 4, 1000, 1200, 2, true},
        {"beyond 100 ms per skipped frame", 4, 1000, 1201, 2, false},
        {"after the most skips in a row", 12, 1000, 90000, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys.game_speed = c.speed;
        sys.skip_anchor = c.anchor;
        sys.game_time_ms = c.game_time;
        sys.skip_count = c.skipped;
        EXPECT_EQ(sys.is_present_allowed(), c.allowed);
        EXPECT_EQ(sys.is_present_skip_active(), c.speed > 0 && c.anchor != 0);
    }
}

TEST_F(SysFrame, TickRunsEveryDueFrameEvenWhenPaused) {
    sys.active = 1;
    sys.game_speed = 0;
    sys.game_time_ms = 4242;
    prev_frame_end = Misc::get_time() - 20;
    sys.frame_step();
    EXPECT_EQ(sys.tick_count, 1);
    EXPECT_EQ(sys.frame_count, 1); // drawn
    EXPECT_EQ(sys.game_time_ms, 4242u);
    EXPECT_EQ(draw_pending, 1);
}

TEST_F(SysFrame, InactiveGameNeitherDrawsNorTicks) {
    sys.active = 0;
    sys.game_time_ms = 100;
    sys.frame_step();
    sys.active = 1;
    sys.suspended = 1;
    sys.frame_step();
    sys.suspended = 0;
    EXPECT_EQ(sys.tick_count, 0);
    EXPECT_EQ(sys.frame_count, 0);
    EXPECT_EQ(sys.game_time_ms, 100u);

    // Back again after a long absence: at most one tick's world steps of game time.
    prev_frame_end = Misc::get_time() - 60000;
    sys.frame_step();
    EXPECT_EQ(sys.tick_count, 1);
    EXPECT_EQ(sys.game_time_ms, 100u + sys.game_speed * WORLD_STEP_MS * MAX_WORLD_STEPS);
}

TEST_F(SysFrame, CloseRequestEndsTheLoopAfterTheTick) {
    sys.process();
    EXPECT_EQ(sys.quit, 0);
    sys.close_requested = 1;
    sys.process();
    EXPECT_EQ(sys.quit, 1);
}

TEST_F(SysFrame, CloseRequestIsHeardWhileMinimised) {
    sys.active = 0;
    sys.close_requested = 1;
    sys.frame_step();
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(sys.tick_count, 0);
}

TEST_F(SysFrame, PresentHoldCountsDownOverFrames) {
    sys.active = 1;
    present_hold_frames = 2;
    sys.frame_step();
    EXPECT_EQ(present_hold_frames, 1);
    sys.frame_step();
    sys.frame_step();
    EXPECT_EQ(present_hold_frames, 0);
}

TEST_F(SysFrame, PresentSkippingCountsSkippedFrames) {
    sys.active = 1;
    min_present_duration = 100;
    max_present_skips = 3;
    present_tuning_read = 1;
    sys.game_speed = 12;
    sys.game_time_ms = 1000;
    sys.set_game_speed(12, 1);
    ASSERT_EQ(sys.skip_anchor, 1000u);

    // 20 ms at speed 12 is 240 ms of game time: more than 100 per skipped frame, so the
    // picture is left out until the most skips in a row are reached.
    const int32_t expect_count[] = {1, 2, 0};
    const int32_t expect_drawn[] = {1, 1, 1};
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        prev_frame_end = Misc::get_time() - 20;
        sys.frame_step();
        EXPECT_EQ(sys.skip_count, expect_count[frame]);
        EXPECT_EQ(sys.frame_count, expect_drawn[frame]);
    }
    EXPECT_EQ(sys.skip_anchor, sys.game_time_ms);
    EXPECT_EQ(draw_pending, 1); // the frame after the reset is drawn
    prev_frame_end = Misc::get_time() - 20;
    sys.frame_step();
    EXPECT_EQ(sys.frame_count, 2);
}

TEST_F(SysFrame, PauseResumeAndSpeeds) {
    sys.game_time_ms = 3000;
    sys.set_game_speed(4, 1);
    EXPECT_EQ(sys.prev_speed, 1);
    EXPECT_EQ(sys.skip_anchor, 3000u);
    const uint32_t anchor = sys.skip_anchor;

    sys.set_game_speed(0, 0); // the same as a pause
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(sys.paused_speed, 4);
    EXPECT_EQ(sys.skip_anchor, 0u);
    EXPECT_EQ(sys.saved_anchor, anchor);

    sys.pause_game(); // a second pause changes nothing
    EXPECT_EQ(sys.paused_speed, 4);
    EXPECT_EQ(sys.saved_anchor, anchor);

    sys.resume_game(); // the speed and its present skipping come back
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 4);
    EXPECT_EQ(sys.skip_anchor, anchor);
    EXPECT_EQ(sys.skip_count, 0);
    sys.resume_game();
    EXPECT_EQ(sys.game_speed, 4);
}

TEST_F(SysFrame, FastSpeedFromPauseRemembersThePausedSpeed) {
    sys.game_time_ms = 5000;
    sys.set_game_speed(4, 0);
    sys.pause_game();
    sys.set_game_speed(12, 1);
    EXPECT_EQ(sys.prev_speed, 4);
    EXPECT_EQ(sys.game_speed, 12);
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.skip_anchor, 5000u);

    sys.restore_game_speed(1);
    EXPECT_EQ(sys.game_speed, 4);
    EXPECT_EQ(sys.skip_anchor, 0u); // no present skipping

    sys.set_game_speed(2, 0); // without present skipping prev_speed stays
    EXPECT_EQ(sys.prev_speed, 4);
    sys.restore_game_speed(0);
    EXPECT_EQ(sys.game_speed, 1);
}

TEST_F(SysFrame, ModeSwitches) {
    sys.set_game_speed(12, 1);
    sys.set_mode(VIEW_MODE_CITY, 0);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_FRONT);
    EXPECT_EQ(sys.game_speed, 12); // no speed restore asked

    sys.set_mode(VIEW_MODE_PLACE, 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(sys.skip_anchor, 0u);

    // The mode already in force is left and entered again, but the previous mode stays.
    sys.set_mode(VIEW_MODE_PLACE, 0);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_CITY);

    sys.set_mode(VIEW_MODE_FRONT, 0);
    EXPECT_EQ(sys.prev_view_mode, VIEW_MODE_PLACE);
}
