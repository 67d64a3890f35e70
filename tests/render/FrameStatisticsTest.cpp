/*
 * Checks the per-frame counters and their averages, then the text written from a frame's debug
 * records. Times are passed in by hand, so no real clock is involved.
 */
#include "core/FileTestDir.h"
#include "render/FrameStatistics.h"

#include <gtest/gtest.h>

#include <string>

TEST(FrameStatistics, AveragesOverThreeSeconds) {
    FrameStatistics s;
    s.reset();
    // The averaging period is measured from here. Ninety frames of 33 ms make 2970 ms, still short
    // of 3000; the extra frame after the loop brings 3003 and triggers the average, after which
    // the counters start again.
    s.last_average_time = 1000;
    uint32_t now = 1000;
    for (int frame = 0; frame < 90; ++frame) { // 30 frames a second
        s.begin_frame();
        s.add_triangles(100);
        now += 33;
        s.end_frame(now);
        if (now - 1000 < 3000) {
            EXPECT_EQ(s.averages[0], 0u) << frame;
        }
    }
    EXPECT_EQ(s.last[0], 100u);
    s.begin_frame();
    s.add_triangles(100);
    s.end_frame(now + 33); // past the three seconds
    EXPECT_EQ(s.averages[0], 100u);
    EXPECT_EQ(s.frame_count, 0u);
    EXPECT_EQ(s.accumulated[0], 0u);
}

TEST(FrameStatistics, DebugRecordsOfThePreviousFrame) {
    FileTestDir tmp;
    FrameStatistics s;
    s.reset();
    s.begin_frame();
    s.record_texture(nullptr);
    s.record_texture("");
    // Forty characters, of which the written record keeps the first 32.
    s.record_texture("0123456789012345678901234567890123456789");
    s.record_draw(1234567);
    s.end_frame(10);
    // Starting another frame makes the one just ended the frame that write_records() prints.
    s.begin_frame();
    s.record_texture("next frame"); // not written: the frame is still being drawn
    const std::string path = tmp.path("records.txt");
    s.write_records(path.c_str());
    const auto bytes = tmp.read("records.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "SetTexture :NULL\r\nSetTexture :(unnamed)\r\nSetTexture :01234567890123456789012345678901\r\n"
              "DrawPrimitive :1,234,567\r\n\r\n");
}
