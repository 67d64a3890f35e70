// The CPU-usage profiler: its call tree, the three-second averaging, the 60-frame history
// and both report writers.
#include "TextFile.h"
#include "core/FileTestDir.h"
#include "shell/CpuUsage.h"
#include "shell/ProfileDef.h"
#include "shell/ProfileEdge.h"
#include "shell/ProfileNames.h"
#include "shell/ProfileNode.h"
#include "shell/ProfileScope.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {
// Keeps the frame loop's clock as it was.
struct FrameClock {
    // Read when the guard is made, so it has to be declared before the test's first write to the
    // clock. The destructor also runs when a failed ASSERT leaves the test early.
    uint32_t saved = sys.frame_time_ms;
    ~FrameClock() { sys.frame_time_ms = saved; }
};

} // namespace

TEST(CpuUsage, NamesComeFromBothTables) {
    ProfileNames names;
    names.register_all();
    // The ids run from 0 to 191 without a gap: 90 is the last of the first table, 91 starts the
    // next names, and the eleven CPU_DUMMY names fill 181 to 191.
    EXPECT_EQ(names.count, 192);
    EXPECT_EQ(names.registered, 1);
    EXPECT_STREQ(names.get(0), "Grand total");
    EXPECT_STREQ(names.get(90), "dummy 4");
    EXPECT_STREQ(names.get(91), "CPU USAGE VH TEST");
    EXPECT_STREQ(names.get(180), "SoundMan::try_play_sound");
    EXPECT_STREQ(names.get(181), "CPU_DUMMY_0");
    EXPECT_STREQ(names.get(191), "CPU_DUMMY_10");
    // The full name has 52 characters and is kept cut to 50, so it ends in "waiting_ar".
    EXPECT_EQ(std::string(names.get(152)),
              std::string("Walker::process_move_from_restaurant_to_waiting_area", 50));
    // An id past either end gives an empty string, not a null pointer, so callers can print the
    // result directly.
    EXPECT_STREQ(names.get(192), "");
    EXPECT_STREQ(names.get(-1), "");
    EXPECT_STREQ(get_engine_profile_name(91), "");
    EXPECT_STREQ(get_profile_name(90), "");
}

TEST(CpuUsage, RecursionThroughAnotherSectionIsFatal) {
    // Section 1 is still open below section 2 when it begins again. The block runs in a child
    // process, so the exit with code 254 does not end the test program.
    EXPECT_EXIT(
        {
            CpuUsage cpu;
            cpu.init(nullptr);
            cpu.begin(1);
            cpu.begin(2);
            cpu.begin(1);
        },
        ::testing::ExitedWithCode(254), "Cannot profile recursive function");
}

TEST(CpuUsage, TheTreeReusesItsNodesAndCountsNestedCallsOnce) {
    CpuUsage cpu;
    cpu.begin(1); // before set-up: ignored
    EXPECT_EQ(cpu.root, nullptr);
    cpu.init(nullptr);
    // One less than the number of names: id 0, the grand total, is not a section, and sections run
    // from 1 to 191.
    EXPECT_EQ(cpu.section_count, 191);
    EXPECT_GT(cpu.ticks_per_second, 0u);

    cpu.begin(1);
    cpu.begin(2);
    cpu.end(2);
    cpu.end(1);
    ProfileNode* first = cpu.root->first_child;
    ASSERT_NE(first, nullptr);
    // The node is looked up by section under the current parent. A second node here would split
    // the section's time over two tree lines.
    cpu.begin(1); // again under the same parent
    EXPECT_EQ(cpu.current, first);
    cpu.end(1);
    EXPECT_EQ(cpu.root->last_child, first);
    EXPECT_EQ(cpu.current, cpu.root);
    ASSERT_NE(first->first_child, nullptr);
    EXPECT_EQ(first->first_child->id(), 2);
    // One edge 1 -> 2, reaching that one node.
    ASSERT_NE(cpu.defs[1].first_out, nullptr);
    EXPECT_EQ(cpu.defs[1].first_out, cpu.defs[1].last_out);
    EXPECT_EQ(cpu.defs[1].first_out->callee, &cpu.defs[2]);
    EXPECT_EQ(cpu.defs[1].first_out->first_node, first->first_child);
    // Both visits count in the current history slot, even though they share one node.
    EXPECT_EQ(cpu.calls_at(1, cpu.history_index), 2);

    // Section 3 nested in itself: one visit, timed from the outer begin to the outer end.
    {
        ProfileScope outer(3);
        { ProfileScope inner(3); }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(cpu.calls_at(3, cpu.history_index), 0); // the scope marks the global profiler
    // The same nesting, now on this profiler. The inner begin stays on the same node and the inner
    // end only lowers depth[3], from 2 to 1; the outer end closes the visit.
    cpu.begin(3);
    cpu.begin(3);
    ProfileNode* node = cpu.current;
    cpu.end(3);
    EXPECT_EQ(cpu.current, node);
    EXPECT_EQ(cpu.depth[3], 1);
    // The sleep lies between the inner and the outer end, so timing that stopped at the inner end
    // would come out near zero.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cpu.end(3);
    EXPECT_EQ(cpu.calls_at(3, cpu.history_index), 1);
    EXPECT_EQ(cpu.accumulated[3], cpu.elapsed[3]);
    // The bound is 1 ms below the sleep, which leaves room for a small error in the measured tick
    // rate.
    EXPECT_GE(cpu.ticks_to_ms(cpu.elapsed[3]), 19.0);
    EXPECT_GE(cpu.ticks_to_ms(node->last_ticks), 19.0);
    EXPECT_EQ(node->accumulated, node->last_ticks);

    cpu.deinit();
    EXPECT_EQ(cpu.state, 0);
    EXPECT_EQ(cpu.root, nullptr);
    cpu.begin(1); // after tear-down: ignored
    cpu.frame_end(5);
    EXPECT_EQ(cpu.frames, 0);
}

TEST(CpuUsage, FramesAverageOverThreeSecondWindowsAndKeepSixtyInHistory) {
    FrameClock clock;
    CpuUsage cpu;
    cpu.init(nullptr);
    sys.frame_time_ms = 10000;
    cpu.frame_end(0); // the first window starts here
    EXPECT_EQ(cpu.last_average_ms, 10000u);
    cpu.accumulated[1] = 900;
    sys.frame_time_ms = 10500;
    cpu.frame_end(300);
    // 2999 ms into the window, one short of the three seconds, so the averages must still be zero.
    sys.frame_time_ms = 12999;
    cpu.frame_end(300);
    EXPECT_EQ(cpu.average[1], 0u);
    EXPECT_EQ(cpu.average_frame_ticks, 0u);
    EXPECT_EQ(cpu.frames, 3);
    sys.frame_time_ms = 13000;
    cpu.frame_end(300);
    EXPECT_EQ(cpu.average[1], 300u); // 900 over the window's 3 frames
    // The closing frame is not part of the window it closes: (0 + 300 + 300) / 3 = 200. It opens
    // the next one, which is why frames is 1 and total_ticks 300 afterwards.
    EXPECT_EQ(cpu.average_frame_ticks, 200u);
    EXPECT_EQ(cpu.accumulated[1], 0u);
    EXPECT_EQ(cpu.frames, 1);
    EXPECT_EQ(cpu.total_ticks, 300u);
    EXPECT_EQ(cpu.last_average_ms, 13000u);
    // Section average over frame average: 300 / 200 is 150 percent. Nothing caps the value at 100.
    EXPECT_DOUBLE_EQ(cpu.percent_of_frame(1), 150.0);
    EXPECT_DOUBLE_EQ(cpu.percent_of_frame(2), 0.0);
    // Across the wrap of the millisecond clock the window is still measured in its width.
    cpu.last_average_ms = 0xFFFFF800u;
    // Unsigned subtraction gives 0x10 - 0xFFFFF800 = 0x810, which is 2064. A plain comparison of
    // the two times would fail across the wrap.
    sys.frame_time_ms = 0x10; // 2064 ms later
    cpu.frame_end(300);
    EXPECT_EQ(cpu.last_average_ms, 0xFFFFF800u);
    sys.frame_time_ms = 0x400; // 3072 ms later
    cpu.frame_end(300);
    EXPECT_EQ(cpu.last_average_ms, 0x400u);
    EXPECT_EQ(cpu.average_frame_ticks, 300u);

    // The history slot advances every frame; the 61st frame clears and reuses slot 0.
    const int32_t at = cpu.history_index;
    // Marks slot 0 by hand, so that the test can see exactly when it is cleared.
    cpu.history_at(1, 0) = 77;
    cpu.calls_at(1, 0) = 3;
    for (int32_t frame = at; frame < CpuUsage::HISTORY - 1; ++frame)
        cpu.frame_end(1);
    EXPECT_EQ(cpu.history_index, CpuUsage::HISTORY - 1);
    EXPECT_EQ(cpu.history_at(1, 0), 77u);
    // The index goes from 59 back to 0, and the slot is cleared on entry, so old calls do not add
    // to the new frame's.
    cpu.frame_end(1);
    EXPECT_EQ(cpu.history_index, 0);
    EXPECT_EQ(cpu.history_at(1, 0), 0u);
    EXPECT_EQ(cpu.calls_at(1, 0), 0);
}

TEST(CpuUsage, TheReportWritesItsPartsInOrder) {
    FrameClock clock;
    FileTestDir dir;
    CpuUsage cpu;
    cpu.write_report(dir.path("off.txt").c_str());
    // rfind with position 0 can only match at the start, so this is a prefix test. The date
    // follows even without set-up.
    EXPECT_EQ(read_text_file(dir.path("off.txt")).rfind("Not Inited\r\nDate: ", 0), 0u);

    cpu.init(nullptr);
    sys.frame_time_ms = 50000;
    cpu.frame_end(0);
    cpu.begin(1);
    cpu.begin(2);
    cpu.end(2);
    cpu.end(1);
    // Exactly 3000 ms after the window's start, so the next frame_end takes the averages that the
    // report prints.
    sys.frame_time_ms = 53000;
    cpu.frame_end(1000);
    // Switching the profiler off only adds the first line; the rest of the report is still
    // written.
    cpu.enabled = 0;
    cpu.write_report(dir.path("report.txt").c_str());
    const std::string text = read_text_file(dir.path("report.txt"));
    const std::string dashes(40, '-');
    std::vector<std::string> parts = {"Not Enabled\r\n",
                                      "Date: ",
                                      "  Time: ",
                                      "\r\n\r\n:  ",
                                      " ms] total disp frame\r\n:  :  ",
                                      " ms] World view display\r\n\r\n" + dashes + "\r\n\r\n",
                                      "\t[",
                                      " ms]\ttotal disp frame\r\nlast records\n1\t[",
                                      "ms]\t",
                                      "\n60\t[",
                                      "\tWorld view display\r\n",
                                      "\tCPU_DUMMY_10\r\nlast records\n",
                                      "\r\nAverage frame time : ",
                                      " ms\r\n\r\n" + dashes + "\r\n\r\nTriangle per frame: ",
                                      "\r\nDrawPrimitive calls per frame: ",
                                      "\r\nScene Actor Rendered: ",
                                      "\r\n\r\n" + dashes + "\r\n"};
    // Each search starts behind the previous match, which enforces the order. Ending at
    // text.size() proves that nothing follows the last part.
    std::size_t at = 0;
    for (const std::string& part : parts) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part;
        at = found + part.size();
    }
    EXPECT_EQ(at, text.size());
    // Each section has its 60 history lines.
    const std::size_t first = text.find("last records\n");
    const std::size_t second = text.find("last records\n", first + 1);
    const std::string block = text.substr(first, second - first);
    // One line end after "last records", sixty for the history lines, and one for the next
    // section's heading before its own "last records".
    EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), 61 + 1);
}

TEST(CpuUsage, ReportLinesStopAtTheirLimitsButSkipTreeLines) {
    CpuUsage cpu;
    char lines[64][45];
    EXPECT_EQ(cpu.write_report_lines(lines[0], 45, 64), 0);
    EXPECT_STREQ(lines[0], "Not Inited");
    // The result is 0 when everything was written, 1 when the rows ran out and 2 when a line was
    // too long for the row.
    EXPECT_EQ(cpu.write_report_lines(lines[0], 45, 0), 1);
    // The text has 10 characters, and a width of 11 already counts as too narrow for it.
    EXPECT_EQ(cpu.write_report_lines(lines[0], 11, 1), 2);

    cpu.init(nullptr);
    cpu.begin(1);
    cpu.end(1);
    cpu.begin(86); // its tree line is 48 characters: skipped
    cpu.end(86);
    // Cleared so that an empty row 15 below shows that writing stopped there.
    std::memset(lines, 0, sizeof lines);
    // Section 11's line is the first that is too long.
    EXPECT_EQ(cpu.write_report_lines(lines[0], 45, 64), 2);
    // The times are zero because no frame_end has closed a window yet; the report shows averages,
    // not the visits just made.
    EXPECT_STREQ(lines[0], ":  0.00% [0.00 ms] total disp frame");
    EXPECT_STREQ(lines[1], " ");
    EXPECT_EQ(std::string(lines[2]), std::string(40, '-'));
    EXPECT_STREQ(lines[3], " ");
    EXPECT_STREQ(lines[4], " ");
    EXPECT_STREQ(lines[5], "0.00%\t[0.00 ms]\ttotal disp frame");
    EXPECT_STREQ(lines[14], "0.00%\t[0.00 ms]\tsort sector");
    EXPECT_STREQ(lines[15], "");
    EXPECT_EQ(cpu.write_report_lines(lines[0], 45, 3), 1);

    char wide[200][80];
    EXPECT_EQ(cpu.write_report_lines(wide[0], 80, 200), 0);
    EXPECT_STREQ(wide[1], ":  0.00% [0.00 ms] flip (Awaiting GPU to render)");
    // Two tree lines and four separator lines come first, so section n stands in row 5 + n, and
    // section 191 in row 196.
    EXPECT_STREQ(wide[2 + 4 + 191 - 1], "0.00%\t[0.00 ms]\tCPU_DUMMY_10");
    EXPECT_STREQ(wide[2 + 4 + 191], " ");
    EXPECT_STREQ(wide[2 + 4 + 191 + 1], "Average frame time : 0.00 ms");
}

// The counter's rate is measured over the span since the profiler was made, so a frame loop
// that starts after the program's start-up waits for nothing; the rate is the counter's own,
// however long that span.
TEST(CpuUsage, TheRateIsMeasuredSinceTheProfilerWasMade) {
    auto now_ns = [] {
        return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
    };
    // Both clocks are read before the profiler is made, which gives an independent rate over
    // nearly the same span: ticks * 1e9 / nanoseconds.
    const uint64_t counter_before = CpuUsage::read_counter(), clock_before = now_ns();
    CpuUsage made_early;
    // Longer than the calibration, so init finds its span already complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(CpuUsage::CALIBRATION_MS + 50));
    made_early.init(nullptr);
    const double plain =
        double(CpuUsage::read_counter() - counter_before) * 1e9 / double(now_ns() - clock_before);
    EXPECT_NEAR(double(made_early.ticks_per_second), plain, plain * 0.02);

    CpuUsage made_now; // waits for the rest of the calibration's length, and agrees
    made_now.init(nullptr);
    EXPECT_NEAR(double(made_now.ticks_per_second), plain, plain * 0.02);
}
