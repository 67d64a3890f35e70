// The dated log writer: its file names and rollover (through a set clock), line building,
// SQL rows and copying.
#include "TextFile.h"
#include "core/FileTestDir.h"
#include "shell/LogFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {
LogFile::Clock test_clock{};

LogFile::Clock read_test_clock() {
    return test_clock;
}

// Runs a test on the set clock and puts the system's back.
struct SetClock {
    SetClock(uint32_t ms, int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
        test_clock = {ms, y, mo, d, h, mi, s};
        LogFile::now = read_test_clock;
    }
    ~SetClock() { LogFile::now = LogFile::system_now; }
};

// A scratch folder entered as the current folder: a log's prefix names its files relative to it,
// so that the prefix stays short however long the temporary folder's path is.
struct PrefixDir : FileTestDir {
    std::filesystem::path old_cwd = std::filesystem::current_path();
    PrefixDir() { std::filesystem::current_path(dir); }
    ~PrefixDir() { std::filesystem::current_path(old_cwd); }
};

} // namespace

TEST(LogFile, NamesFollowTheDayAndTheTenMinutes) {
    PrefixDir dir;
    SetClock clock(1000, 2024, 3, 7, 14, 37, 5);
    LogFile daily;
    ASSERT_EQ(daily.open_daily("logs\\s", 1, 0), 1);
    EXPECT_EQ(daily.write_line("hello", LogFile::WITH_DATE | LogFile::WITH_TIME | 2), 1);
    EXPECT_EQ(read_text_file(dir.path("logs/s20240307.log")), "  24-03-07 14:37:05 hello\r\n");

    LogFile tens;
    ASSERT_EQ(tens.open_ten_minute("t", 1, 0), 1);
    EXPECT_EQ(std::string(tens.day_folder), "t20240307\\");
    tens.write_line("a", LogFile::NO_LINE_END);
    EXPECT_EQ(read_text_file(dir.path("t20240307/1430.log")), "a");

    // The next ten minutes take effect at the first write a minute after the last reopening.
    test_clock = {61001, 2024, 3, 7, 14, 40, 0};
    tens.write_line("b", 0);
    EXPECT_EQ(read_text_file(dir.path("t20240307/1440.log")), "b\r\n");
    test_clock = {130000, 2024, 3, 8, 0, 1, 0};
    tens.write_line("c", 0);
    EXPECT_EQ(read_text_file(dir.path("t20240308/0000.log")), "c\r\n");
    EXPECT_EQ(std::string(tens.day_folder), "t20240308\\");

    LogFile fixed; // a fixed file never moves
    ASSERT_EQ(fixed.open(dir.path("fixed.log").c_str(), 1, 0), 1);
    test_clock.ms += 1000000;
    EXPECT_EQ(fixed.rollover(), 1);
    fixed.write_line("x", 0);
    EXPECT_EQ(read_text_file(dir.path("fixed.log")), "x\r\n");
}

TEST(LogFile, ADailyLogMovesToTheNewDateAMinuteAfterItsLastReopening) {
    PrefixDir dir;
    SetClock clock(500000, 2023, 12, 31, 23, 59, 30);
    LogFile log;
    ASSERT_EQ(log.open_daily("d", 1, 0), 1);
    log.write_line("before", 0);
    test_clock = {530000, 2024, 1, 1, 0, 0, 0}; // midnight, 30 s after opening
    log.write_line("midnight", 0);
    test_clock = {560000, 2024, 1, 1, 0, 0, 30}; // exactly 60 s: not more than a minute
    log.write_line("sixty", 0);
    test_clock = {560001, 2024, 1, 1, 0, 0, 30};
    log.write_line("after", 0);
    EXPECT_EQ(read_text_file(dir.path("d20231231.log")), "before\r\nmidnight\r\nsixty\r\n");
    EXPECT_EQ(read_text_file(dir.path("d20240101.log")), "after\r\n");
    EXPECT_EQ(log.last_check, 560001u);
}

TEST(LogFile, LinesAreCutToTheirLength) {
    char line[LogFile::LINE_SIZE + 1];
    struct Case {
        int32_t used;
        std::size_t text;
        int32_t length;
    };
    for (const Case& c : {Case{0, 600, 508}, Case{0, 509, 509}, Case{0, 510, 508}, Case{100, 409, 509},
                          Case{507, 3, 507}, Case{507, 4, 508}, Case{506, 3, 509}}) {
        std::memset(line, '-', size_t(c.used));
        const std::string text(c.text, 'x');
        EXPECT_EQ(LogFile::append_text(line, c.used, text.c_str()), c.length) << c.used << " + " << c.text;
        EXPECT_EQ(std::strlen(line), std::size_t(c.length));
    }

    FileTestDir dir;
    LogFile log;
    ASSERT_EQ(log.open(dir.path("cut.log").c_str(), 1, 0), 1);
    EXPECT_EQ(log.write_line(std::string(600, 'y').c_str(), 0), 1);
    EXPECT_EQ(log.write_line("", LogFile::NO_LINE_END), 1); // nothing to write
    EXPECT_EQ(log.write_format(0, "%s-%d", std::string(600, 'z').c_str(), 5), 1);
    EXPECT_EQ(read_text_file(dir.path("cut.log")),
              std::string(508, 'y') + "\r\n" + std::string(509, 'z') + "\r\n");
    log.close();
    EXPECT_EQ(log.write_line("late", 0), 0); // not open: nothing happens
    EXPECT_EQ(log.write_format(0, "%d", 1), 0);
    EXPECT_EQ(log.copy_to(dir.path("copy.log").c_str()), 0);
    EXPECT_EQ(log.rollover(), 0);
}

TEST(LogFile, SqlRowsStartWithTheStatementHeadAndEscapeTheirTexts) {
    FileTestDir dir;
    SetClock clock(1, 2024, 5, 6, 7, 8, 9);
    LogFile log;
    ASSERT_EQ(log.open(dir.path("cheat.sql").c_str(), 1, 0), 1);
    log.write_format(LogFile::CHEAT_LOG_ROW | LogFile::NO_LINE_END, "%d,\"%s\")", 12, "O'Brien \"x\" \\");
    log.write_format(LogFile::CHEAT_LOG_ROW | LogFile::NO_LINE_END, "%d,\"%s\")", 13, "plain");
    EXPECT_EQ(
        read_text_file(dir.path("cheat.sql")),
        "INSERT INTO `cheatlog` ( time, userid, IP, charname, worldcode, pos_x, pos_y, pos_z, cheatcode, "
        "cheat_result, para1, para2, para3, para4, para5, para6, para7 ) VALUES\r\n"
        "(\"24-05-06 07:08:09\",12,\"O\\'Brien \\\"x\\\" \\\\\")"
        ",\r\n(\"24-05-06 07:08:09\",13,\"plain\")");

    // userlog rows carry no time stamp; outside SQL rows texts stay as they are.
    LogFile users;
    ASSERT_EQ(users.open(dir.path("user.sql").c_str(), 1, 0), 1);
    users.write_format(LogFile::USER_LOG_ROW, "(\"%s\")", "a'b");
    EXPECT_EQ(
        read_text_file(dir.path("user.sql")),
        "INSERT INTO `userlog` ( userid, login_time, logout_time, offline_reason, charname, IP, online, "
        "online_time, pts_method, game_server ) VALUES\r\n(\"a\\'b\")\r\n");
    LogFile plain;
    ASSERT_EQ(plain.open(dir.path("plain.log").c_str(), 1, 0), 1);
    plain.write_format(0, "%s", "a'b");
    EXPECT_EQ(read_text_file(dir.path("plain.log")), "a'b\r\n");
}

TEST(LogFile, CopiesItselfAndGoesOnWriting) {
    FileTestDir dir;
    LogFile log;
    ASSERT_EQ(log.open(dir.path("own.log").c_str(), 1, 0), 1);
    log.write_line("one", 0);
    EXPECT_EQ(log.copy_to(dir.path("copy.log").c_str()), 1);
    EXPECT_EQ(log.copy_to(dir.path("copy.log").c_str()), 0); // the target exists
    log.write_line("two", 0);
    EXPECT_EQ(read_text_file(dir.path("copy.log")), "one\r\n");
    EXPECT_EQ(read_text_file(dir.path("own.log")), "one\r\ntwo\r\n");
}

TEST(LogFile, PrefixesAndFilesThatCannotBeUsedStopTheProgram) {
    PrefixDir dir;
    SetClock clock(1, 2024, 1, 2, 3, 4, 5);
    std::string prefix = "p" + std::string(30, 'q');
    LogFile log;
    EXPECT_EQ(log.open_ten_minute(prefix.c_str(), 1, 0), 1);
    EXPECT_EQ(std::string(log.day_folder), prefix + "20240102\\");
    log.write_line("fits", 0);
    EXPECT_EQ(read_text_file(dir.path(prefix + "20240102/0300.log")), "fits\r\n");
    EXPECT_EXIT(log.open_daily((prefix + "q").c_str(), 1, 0), ::testing::ExitedWithCode(254),
                "log file prefix too long");
    // A folder in the file's place: the open fails as appending to it fails, naming it.
    EXPECT_EXIT(log.open(dir.path("").c_str(), 1, 0), ::testing::ExitedWithCode(254), "Error appending file");
}
