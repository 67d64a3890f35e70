/*
 * Checks FrameRate's timing with made-up clock values in milliseconds, so no test really waits.
 * init sets the rates and the start time, begin_frame moves the start of the current frame,
 * wait_time tells what is left of its period, and end_frame counts it.
 */
#include "core/FrameRate.h"

#include <gtest/gtest.h>

TEST(FrameRate, PeriodsFromRates) {
    FrameRate fr;
    fr.init(30, 500, 0, 1000);
    // Periods are whole milliseconds: 1000 / 30 gives 33 and 1000 / 500 gives 2.
    EXPECT_EQ(fr.period, 33);
    EXPECT_EQ(fr.alt_period, 2);
    EXPECT_TRUE(fr.is_normal_rate());
    fr.use_alt_rate();
    EXPECT_FALSE(fr.is_normal_rate());
    EXPECT_EQ(fr.wait_time(1000), 2);
    fr.use_normal_rate();
    fr.set_rate(500);
    EXPECT_EQ(fr.period, 2);
    fr.set_alt_rate(30);
    EXPECT_EQ(fr.alt_period, 33);
}

TEST(FrameRate, WaitTimes) {
    FrameRate fr;
    fr.init(30, 30, 0, 5000);
    fr.begin_frame(5000);
    EXPECT_EQ(fr.wait_time(5000), 33);
    EXPECT_EQ(fr.wait_time(5010), 23);
    EXPECT_EQ(fr.wait_time(5033), 0);
    EXPECT_EQ(fr.wait_time(5040), 0);

    // The loop's own set-up: 500 frames per second, no skipping.
    fr.init(500, 500, 0, 100);
    fr.begin_frame(100);
    EXPECT_EQ(fr.wait_time(100), 2);
    EXPECT_EQ(fr.wait_time(101), 1);
    EXPECT_EQ(fr.wait_time(103), 0);

    // The clock wraps after 2^32 ms; differences stay unsigned.
    fr.init(30, 30, 0, 0xFFFFFFF0u);
    // The clock has wrapped to 4, but the unsigned difference is still 20, and 33 - 20 leaves 13.
    EXPECT_EQ(fr.wait_time(0xFFFFFFF0u + 20u), 13);
}

TEST(FrameRate, NeverSkipsAndCountsFrames) {
    for (int max_skip : {0, 5}) {
        FrameRate fr;
        fr.init(30, 30, max_skip, 0);
        uint32_t now = 0;
        for (int i = 0; i < 20; ++i) {
            now += 500; // far behind schedule every frame
            fr.begin_frame(now);
            EXPECT_TRUE(fr.is_frame_drawn());
            // The wait is a full period from the new start, so lateness is not made up by shorter
            // frames.
            EXPECT_EQ(fr.wait_time(now), 33);
            fr.end_frame();
        }
        EXPECT_EQ(fr.drawn_frames, 20);
        EXPECT_EQ(fr.normal_frames, 20);
        EXPECT_EQ(fr.skip_run, 0);
        EXPECT_EQ(fr.lag, 0);
    }
    FrameRate fr;
    fr.init(30, 500, 0, 0);
    fr.use_alt_rate();
    fr.begin_frame(2);
    fr.end_frame();
    // Frames at the alternative rate count as drawn but not as normal.
    EXPECT_EQ(fr.normal_frames, 0);
    EXPECT_EQ(fr.drawn_frames, 1);
}

TEST(FrameRate, PauseDoesNotCountAsLateness) {
    FrameRate fr;
    fr.init(30, 30, 0, 1000);
    fr.begin_frame(1000);
    fr.pause_begin(1010);
    fr.pause_begin(3000); // already paused: the first start counts
    fr.pause_end(6010);
    // The pause lasted 5000 ms, so the frame start moves from 1000 to 6000. Only 10 ms of the
    // frame have passed, which leaves 23.
    EXPECT_EQ(fr.last_time, 6000u);
    EXPECT_EQ(fr.paused, 0);
    EXPECT_EQ(fr.wait_time(6010), 23);
    fr.pause_end(9000); // not paused: nothing
    EXPECT_EQ(fr.last_time, 6000u);
}

TEST(FrameRate, MeasuresOncePerWindow) {
    FrameRate fr;
    fr.init(30, 30, 0, 0);
    for (int i = 0; i < 90; ++i) {
        fr.begin_frame(uint32_t(i) * 11u); // all inside the first second
        fr.end_frame();
    }
    // The last of these frames begins at 979, before the window's 1000 ms are full.
    EXPECT_FLOAT_EQ(fr.measured_fps, 0.0f);
    fr.begin_frame(3000);
    // 90 frames over the 3000 ms that really passed, not over one second.
    EXPECT_FLOAT_EQ(fr.measured_fps, 30.0f);
    EXPECT_EQ(fr.window_start, 3000u);
    EXPECT_EQ(fr.window_frames, 0);
    fr.end_frame();
    fr.begin_frame(3999); // the next window is not full yet
    EXPECT_FLOAT_EQ(fr.measured_fps, 30.0f);
    fr.begin_frame(4000);
    // Only the frame closed by end_frame counts; the begin_frame at 3999 adds none.
    EXPECT_FLOAT_EQ(fr.measured_fps, 1.0f);
}
