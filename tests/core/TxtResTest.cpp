#include "support/TestPaths.h"
#include "core/CodePageText.h"
#include "core/FileTestDir.h"
#include "core/TxtRes.h"
#include "platform/MbCodePage.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
struct FormatCase {
    const char* format;
    std::vector<TextArg> args;
    const char* expected;
};

std::string run(const FormatCase& c) {
    return text_format_args(c.format, c.args.data(), int32_t(c.args.size()));
}
} // namespace

TEST(TextFormat, PlaceholdersFollowTheirLettersAndStyles) {
    const FormatCase cases[] = {
        {"Costs %1,2d", {1234567}, "Costs $1,234,567"},
        {"Costs %1,2d", {-1234}, "Costs ($1,234)"},
        {"%1,4d", {1234567}, "1234567"},
        {"%1,3d", {45}, "45%"},
        {"%1,0d|%1,9d", {1000}, "1,000|1,000"},
        {"%1d", {INT32_MIN}, "(2,147,483,648)"},
        {"%2s has %1d %1p{dish|dishes}", {3, "Anna"}, "Anna has 3 dishes"},
        {"%2s has %1d %1p{dish|dishes}", {1, "Anna"}, "Anna has 1 dish"},
        {"%2s has %1d %1p{dish|dishes}", {0, "Anna"}, "Anna has 0 dish"},
        {"%1q{none|one|many}", {0}, "none"},
        {"%1q{none|one|many}", {1}, "one"},
        {"%1q{none|one|many}", {7}, "many"},
        {"%1q{none|one}", {7}, "one"}, // too few alternatives: the last one reached
        {"%1j{a|b|c}", {2}, "b"},
        {"%1j{a|b|c}", {9}, "c"},
        {"%1j{a|b|c}", {0}, "c"},
        {"%1j{a|b|c}", {-1}, "c"},
        {"%1?{on|off}", {0}, "off"},
        {"%1?{on|off}", {-5}, "on"},
        {"[%1?{a %2d|b}]", {1, 5}, "[a %2d]"}, // alternatives are copied as they stand
        {"%1?x{a|b}", {1}, "x{a|b}"},          // no group right behind the letter
        {"%10?{a|b}!", {1}, "!"},              // out of range: the group is skipped
        {"%1z", {0}, ""},
        {"%1z", {12}, "12"},
        {"%1r", {14}, "XIV"},
        {"%1r", {1999}, "MCMXCIX"},
        {"%1r", {0}, ""},
        {"%1r", {-3}, ""},
        {"%9r", {1, 2, 3, 4, 5, 6, 7, 8, 9}, ""},
        {"%1f", {12.5}, "12.50"},
        {"%1f", {0.05}, "0.05"},
        {"%1f", {-3.456}, "(3.46)"},
        {"%1f", {1234.99}, "1,234"},
        {"%1,2f", {7.0}, "$7.00"},
        {"%1,3f", {99.5}, "99.50%"},
        {"%1,4f", {1234.5}, "1,234"},
        {"100%%", {}, "100%"},
        {"50% off %1d", {2}, "50%off 2"},
        {"end%", {}, "end%"}, // no placeholder: the text itself
        {"%1d end%", {2}, "2 end"},
        {"%10d", {1}, ""},
        {"%1xy", {1}, "y"},
        {"%2s%1s", {"b", "a"}, "ab"},
        {"%1s|%2d|%3f", {}, "|0|0.00"}, // missing arguments read as nothing
        {"%1d %1f", {2.75}, "2 2.75"},  // values convert to what the letter wants
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(run(c), c.expected) << c.format;
}

TEST(TextFormat, PlainTextComesBackAsTheSamePointer) {
    const char* plain = "No placeholders here";
    EXPECT_EQ(text_format(plain), plain);
    const char* percent = "50% off";
    EXPECT_EQ(text_format(percent), percent);
    EXPECT_STREQ(text_format(nullptr), "");
}

TEST(TextFormat, ResultsLiveInARingOfEight) {
    const char* first = text_format("%1d", 1);
    for (int i = 2; i <= 8; ++i)
        text_format("%1d", i);
    EXPECT_STREQ(first, "1");
    text_format("%1d", 9); // the ninth result takes the first buffer
    EXPECT_STREQ(first, "9");

    char* n = number_ring_buffer("12345678901234567890123456789012345");
    EXPECT_EQ(std::string(n).size(), 31u);
    char* t = text_ring_buffer(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(t).size(), 255u);
}

TEST(TextFormat, LongResultsAreCutToTheBuffer) {
    std::string s(300, 'y');
    std::string out = text_format("%1s%1s", s.c_str());
    EXPECT_EQ(out.size(), 255u);
    EXPECT_LE(std::string(format_real_text(1e300, 1)).size(), 31u);
    EXPECT_LE(std::string(format_real_text(-1e300, 2)).size(), 31u);
}

TEST(TextFormat, IntoTheCallersBufferUpToItsSize) {
    // Longer than a ring buffer holds, with only the values given read.
    std::string s(400, 'y');
    const TextArg args[] = {TextArg(s.c_str())};
    char out[1000];
    text_format_args_to(out, sizeof out, "%1s %2d %s", args, 1);
    EXPECT_EQ(std::string(out), s + " 0 %");
    char small[8];
    text_format_args_to(small, sizeof small, "%1s", args, 1);
    EXPECT_EQ(std::string(small), "yyyyyyy");
    text_format_args_to(small, sizeof small, "no values", nullptr, 0);
    EXPECT_EQ(std::string(small), "no valu");
}

// In a two-byte code page a character's second byte may look like '|' or '}': the formatter
// steps whole characters, so such a character stays inside its alternative.
TEST(TextFormat, StepsWholeCharactersOfTheCodePage) {
    CodePageText::set_code_page(nullptr, 99999, 3, "81-9F,E0-FC");
    platform_message_box_reset_log();
    const char* format = "%1?{\x82|\x82}|b}\x82%";
    EXPECT_STREQ(text_format(format, 1), "\x82|\x82}\x82%");
    EXPECT_STREQ(text_format(format, 0), "b\x82%"); // 0x82 0x25 is one character, not a '%'

    EXPECT_STREQ(text_format("%1s", "\x82\xA0x"), "\x82\xA0x");
    code_page_ops = CodePageText::mode_ops(0);
    code_page_char_size = 1;
    std::memset(lead_byte_table, 0, sizeof lead_byte_table);
    platform_mb_set_code_page(0);
    // The same bytes in single-byte characters: the group ends at the first '}'.
    EXPECT_STREQ(text_format(format, 1), "\x82|b}\x82");
}

namespace {
class TxtResTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    TxtRes res;
    void load(const std::string& text) {
        tmp.write_text("T_TEST.TXR", text);
        res.load(tmp.path("T_TEST.TXR").c_str());
    }
};
} // namespace

TEST_F(TxtResTest, EntriesAreFoundByGroupAndNumberOrById) {
    load("title\r\n4\r\nnotes\r\n#\r\n2|DATE|1|%2d/%1d\r\n5|AMPM|1|AM\r\n7|DATE|1|second\r\n9|AMPM|2|a    b  "
         "c\r\n");
    EXPECT_EQ(res.loaded, 1);
    EXPECT_EQ(res.count, 4);
    EXPECT_STREQ(res.get_text("DATE", 1, 13, 12), "12/13");
    EXPECT_STREQ(res.get_raw("DATE", 1), "%2d/%1d"); // the first of two equal keys
    EXPECT_STREQ(res.get_raw("AMPM", 2), "a b c");   // runs of blanks squeezed
    EXPECT_STREQ(res.get_raw("date", 1), "");        // groups compare with case
    EXPECT_STREQ(res.get_raw("AMPM", 3), "");
    EXPECT_STREQ(res.get_raw_by_id(7), "second");
    EXPECT_STREQ(res.get_text_by_id(2, 1, 2), "2/1");
    EXPECT_STREQ(res.get_raw_by_id(5), "AM");
    EXPECT_STREQ(res.get_raw_by_id(9), "a b c");
    EXPECT_STREQ(res.get_raw_by_id(6), "");
    // The text of an entry lives as long as the table: no copy for an unformatted text.
    EXPECT_EQ(res.get_text("AMPM", 1), res.get_raw("AMPM", 1));
    res.free();
    EXPECT_EQ(res.loaded, 0);
    EXPECT_STREQ(res.get_raw("AMPM", 1), "");
}

TEST_F(TxtResTest, TheCountOnLineTwoLimitsTheEntries) {
    // More lines than the count: the rest is not read. Fewer: only what is there counts.
    load("t\r\n2\r\n#\r\n1|G|1|one\r\n2|G|2|two\r\n3|G|3|three\r\n");
    EXPECT_EQ(res.count, 2);
    EXPECT_STREQ(res.get_raw("G", 3), "");
    load("t\r\n5\r\n#\r\n1|G|1|one|with|bars\r\n");
    EXPECT_EQ(res.count, 1);
    EXPECT_STREQ(res.get_raw("G", 1), "one|with|bars");
    EXPECT_STREQ(res.get_raw_by_id(4), "");
    load("t\r\n3\r\nno hash line\r\n");
    EXPECT_EQ(res.count, 0);
    // A damaged count far beyond the file's lines takes no more than the lines.
    load("t\r\n1111111111\r\n#\r\n1|G|1|one\r\n");
    EXPECT_EQ(res.count, 1);
    EXPECT_STREQ(res.get_raw("G", 1), "one");
}

TEST(TxtResDeath, BadFilesStopWithTheirName) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    tmp.write_text("LONG.TXR", "t\r\n1\r\n#\r\n1|G|1|" + std::string(506, 'x') + "\r\n");
    tmp.write_text("BARS.TXR", "t\r\n1\r\n#\r\n1|G\r\n");
    tmp.write_text("GROUP.TXR", "t\r\n1\r\n#\r\n1|NINECHARS|1|x\r\n");
    EXPECT_EXIT(TxtRes().load(tmp.path("LONG.TXR").c_str()), ::testing::ExitedWithCode(254),
                "Text too long!\nText Resource File name : .*LONG.TXR\nText : 1.G.1.xxx");
    EXPECT_EXIT(TxtRes().load(tmp.path("BARS.TXR").c_str()), ::testing::ExitedWithCode(254),
                "Damaged text resource file .*BARS.TXR");
    EXPECT_EXIT(TxtRes().load(tmp.path("GROUP.TXR").c_str()), ::testing::ExitedWithCode(254),
                "Damaged text resource file .*GROUP.TXR");
    EXPECT_EXIT(TxtRes().load(tmp.path("NONE.TXR").c_str()), ::testing::ExitedWithCode(254),
                "Error opening file .*NONE.TXR");
}

TEST(TxtResSample, BasicTextsOfTheSampleDataFormatDates) {
    TxtRes basic;
    basic.load((std::string(MV_GAME_DIR) + "/RESOURCE/T_BASIC.TXR").c_str());
    EXPECT_STREQ(basic.get_text("DATE", 1, 15, 3, 2002), "3/15/2002");
    EXPECT_STREQ(basic.get_text("DATE", 2, 1, 1, 2002), "January 1, 2002");
    EXPECT_STREQ(basic.get_text("DATE", 5, 7), "Sunday");
    EXPECT_STREQ(basic.get_text("AMPM", 2), "PM");
    EXPECT_STREQ(basic.get_text("DS", 2, 0, 11, 26), "11 months 26 days");
}
