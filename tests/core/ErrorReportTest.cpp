/*
 * Checks error reports and message boxes through a log that keeps the number of boxes and the last
 * text, with answers scripted ahead of the questions. The fixture resets that log around its
 * tests, since the log and error_report outlive a single test. Fatal reports end the process, so
 * they run as death tests, judged by exit code and printed text.
 */
#include "core/ErrorReport.h"
#include "platform/HardwareCursor.h"
#include "platform/MessageBox.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class ErrorBoxes : public ::testing::Test {
protected:
    void SetUp() override { platform_message_box_reset_log(); }
    void TearDown() override {
        // The hook sits on the shared error_report; left set, it would still be there for the next
        // test's reports.
        error_report.hook_after_box = nullptr;
        platform_message_box_reset_log();
    }
};

// Run through hook_after_box, this raises a second report while the first is still being handled.
void report_from_hook() {
    error_report.show("nested %d", 1);
}
} // namespace

TEST_F(ErrorBoxes, ShowReturnsAndCanRepeat) {
    error_report.show("first %s", "box");
    EXPECT_EQ(platform_message_box_last_text(), "first box");
    error_report.show("second");
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    EXPECT_EQ(error_box_active, 0);
}

TEST_F(ErrorBoxes, ReportInsideReportShowsNothing) {
    error_report.hook_after_box = report_from_hook;
    error_report.show("outer");
    // A nested box would make this 2 and leave "nested 1" as the last text.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(), "outer");
}

TEST_F(ErrorBoxes, LongTextIsCut) {
    std::string longer(400, 'x');
    error_report.show("%s", longer.c_str());
    EXPECT_EQ(platform_message_box_last_text().size(), 255u);
}

TEST_F(ErrorBoxes, AskMapsAnswers) {
    // Answers are used up in order, one per question: YES and OK give 1, NO and CANCEL give 0.
    platform_message_box_script({MBA_YES, MBA_NO, MBA_OK, MBA_CANCEL});
    EXPECT_EQ(msg_box.ask("q1"), 1);
    EXPECT_EQ(msg_box.ask("q2"), 0);
    EXPECT_EQ(msg_box.ask("q3", nullptr, MBT_OK_CANCEL), 1);
    EXPECT_EQ(msg_box.ask("q4", nullptr, MBT_OK_CANCEL), 0);
}

TEST_F(ErrorBoxes, HeadlessQuestionsTakeTheSafeAnswer) {
    ASSERT_TRUE(platform_message_box_headless());
    EXPECT_EQ(msg_box.ask("Retry?"), 0);
    EXPECT_EQ(platform_message_box_default(MBT_RETRY_CANCEL), MBA_CANCEL);
    EXPECT_EQ(platform_message_box_default(MBT_ABORT_RETRY_IGNORE), MBA_ABORT);
    EXPECT_EQ(platform_message_box_default(MBT_OK), MBA_OK);
    msg_box.show("note"); // returns at once
    // The two are the "Retry?" question and the note; asking for a default adds nothing to the
    // count.
    EXPECT_EQ(platform_message_box_shown_count(), 2);
    // A question that names its own answer for nobody takes that one; a scripted answer wins.
    EXPECT_EQ(msg_box.ask("Go on?", nullptr, MBT_YES_NO, MBA_YES), 1);
    platform_message_box_script({MBA_NO});
    EXPECT_EQ(msg_box.ask("Go on?", nullptr, MBT_YES_NO, MBA_YES), 0);
}

TEST(ErrorReportDeath, FatalFormsAndExitCode) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so its exit does not end the test. The expected text
    // is a regular expression, hence the escaped dots.
    EXPECT_EXIT(error_report.fatal_at(nullptr, "game.cpp", 12), ::testing::ExitedWithCode(254),
                "Error on File : game\\.cpp\nLine : 12");
    EXPECT_EXIT(error_report.fatal_at("bad", "game.cpp", 13), ::testing::ExitedWithCode(254),
                "Error : bad\nFile : game\\.cpp\nLine : 13");
    EXPECT_EXIT(error_report.fatal("stop %d", 5), ::testing::ExitedWithCode(254), "stop 5");
    EXPECT_EXIT(error_report.out_of_memory(), ::testing::ExitedWithCode(254),
                "Insufficient Memory, execution interrupt\\.");
}

// Without a display the guard around a box leaves the pointer, the game cursor and the
// queued input as they are.
TEST_F(ErrorBoxes, HeadlessBoxesLeaveCursorAndMouseAlone) {
    ASSERT_TRUE(platform_message_box_headless());
    mouse_cursor.hidden = 0;
    input_device.mouse_x = 17;
    // Taken before the box and compared afterwards, so the test does not depend on the starting
    // count.
    const int32_t count = hardware_cursor_state().display_count;
    msg_box.show("note");
    EXPECT_EQ(mouse_cursor.hidden, 0);
    EXPECT_EQ(input_device.mouse_x, 17);
    EXPECT_EQ(hardware_cursor_state().display_count, count);
}
