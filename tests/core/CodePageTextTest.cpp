/*
 * Checks text handling under the character modes: single bytes, the runtime's code page, fixed
 * two-byte characters and pairs found through a lead-byte table. The mode lives in globals shared
 * by the whole program, so a test selects it first, by set_code_page, set_mode or a file, and
 * CodePageText then reads its text by it. Refusals are seen through the platform's message box
 * log. Lengths and positions tell whether two bytes were taken as one character or two.
 */
#include "core/CodePageText.h"
#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "core/FileTxt.h"
#include "platform/MbCodePage.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {
class CodePageTest : public ::testing::Test {
protected:
    // Puts back mode 0, an empty lead-byte table, code page 0 and the C locale, since these
    // globals would otherwise carry one test's mode into the next.
    void TearDown() override {
        code_page_ops = CodePageText::mode_ops(0);
        code_page_char_size = 1;
        std::memset(lead_byte_table, 0, sizeof lead_byte_table);
        platform_mb_set_code_page(0);
        std::setlocale(LC_ALL, "C");
        platform_message_box_reset_log();
    }
    // With no locale and a code page that is refused, set_code_page falls back to the mode given,
    // here 3 with two lead-byte ranges. The refusal also shows a message, so a test that counts
    // messages has to reset the log after this.
    void mode3() {
        platform_message_box_reset_log();
        CodePageText::set_code_page(nullptr, 99999, 3, "81-9F,E0-FC");
        EXPECT_EQ(platform_message_box_last_text(), "Code Page 99999 not supported");
    }
};
} // namespace

TEST_F(CodePageTest, SingleByteByDefault) {
    const char t[] = "\xE9";
    CodePageText p(t);
    EXPECT_EQ(p.get_char(), 0xE9);
    EXPECT_EQ(p.length(), 1);
    EXPECT_EQ(p.byte_size(), 2);
}

TEST_F(CodePageTest, LeadByteTableMode) {
    mode3();
    const char t[] = "\x41\x82\xA0\x42";
    CodePageText p(t);
    EXPECT_EQ(p.length(), 3);
    EXPECT_EQ(p.get_char(), 0x41);
    // next_post() returns the position it leaves, next() the one it reaches: past the pair at t +
    // 1 that is t + 3.
    EXPECT_EQ(p.next_post(), t);
    EXPECT_EQ(p.get_char(), 0x82A0);
    EXPECT_EQ(p.next(), t + 3);
    EXPECT_EQ(p.get_char(), 0x42);
    EXPECT_EQ(CodePageText(t).advance(2), t + 3);

    const char cut[] = "\x41\x82";
    CodePageText q(cut);
    // A lead byte with only the terminator behind it counts as a character of its own, so no pair
    // swallows the end of the text.
    EXPECT_EQ(q.length(), 2);
    EXPECT_EQ(CodePageText(cut + 1).get_char(), 0x82);

    char out[8] = {};
    CodePageText w(out);
    EXPECT_EQ(w.put_char(0x82A0), out + 2);
    EXPECT_EQ(std::string(out), "\x82\xA0");

    char text[] = "AbC1";
    CodePageText(text).lower();
    EXPECT_STREQ(text, "abc1");
    EXPECT_EQ(CodePageText::lower_char(0x82A0), 0x82A0);
    EXPECT_EQ(CodePageText::upper_char('q'), 'Q');

    char dest[16] = "Z";
    // Counts are in characters: two of them, 0x41 and the pair 0x82 0xA0, are three bytes.
    CodePageText(dest).append_chars(t, 2);
    EXPECT_EQ(std::string(dest), "Z\x41\x82\xA0");
    char copy[16];
    std::memset(copy, 'x', sizeof copy);
    CodePageText(copy).copy_chars(t, 2);
    EXPECT_EQ(std::string(copy), "\x41\x82\xA0");

    // A trail byte equal to a searched character is not a match.
    const char s[] = "\x82\x41\x41";
    EXPECT_EQ(CodePageText(s).find_char(0x41), s + 2);
    EXPECT_EQ(CodePageText(s).find_char(0x8241), s);
    EXPECT_EQ(CodePageText(s).find_last_char(0x41), s + 2);
    EXPECT_EQ(CodePageText(s).find_char('z'), nullptr);
    EXPECT_EQ(CodePageText(t).compare_chars("\x41\x82\xA0\x43", 2), 0);
    EXPECT_EQ(CodePageText(t).compare_chars("\x41\x82\xA0\x43", 3), 1);
    EXPECT_EQ(CodePageText("abc").collate_nocase_chars("ABD", 2), 0);
    EXPECT_LT(CodePageText("abc").collate("abd"), 0);
}

TEST_F(CodePageTest, TwoByteMode) {
    mode3();
    CodePageText::set_code_page(nullptr, 99999, 2, "");
    const char t[] = {0x00, 0x41, 0x00, 0x00};
    CodePageText p(t);
    EXPECT_EQ(p.get_char(), 0x0041);
    EXPECT_EQ(p.length(), 1);
    // One two-byte character is 2 bytes long, and 4 with its terminator of two zero bytes.
    EXPECT_EQ(p.byte_length(), 2);
    EXPECT_EQ(p.byte_size(), 4);
    char out[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(CodePageText(out).copy_text(t), out + 2);
    // The buffer held ones, so this zero shows that the second half of the terminator was written.
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(CodePageText(out).copy_range(t, t + 2), out + 2);
    EXPECT_EQ(CodePageText::lower_char('A'), 'a');
}

TEST_F(CodePageTest, RuntimeCodePageMode) {
    // A locale the runtime accepts selects mode 1 whatever the asked mode.
    CodePageText::set_code_page("C", 0, 3, "81-9F");
    const char t[] = "\x82\xA0";
    // The C locale has no pairs, so both bytes count alone although 0x82 lies in the range passed.
    EXPECT_EQ(CodePageText(t).length(), 2);
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // The locale is refused but code page 932 is taken, so the pair rules come from that page and
    // the mode 0 passed is not used.
    CodePageText::set_code_page("no_SUCH.locale", 932, 0, "");
    EXPECT_EQ(platform_mb_code_page(), 932);
    EXPECT_EQ(CodePageText(t).length(), 1);
    EXPECT_EQ(CodePageText(t).get_char(), 0x82A0);
    char lower[] = "AB\x82\x41";
    CodePageText(lower).lower();
    EXPECT_EQ(std::string(lower), "ab\x82\x41"); // the trail byte is not a letter
}

TEST_F(CodePageTest, SearchesSpansAndTokens) {
    char text[] = "  one,two;;three";
    CodePageText p(text);
    EXPECT_EQ(p.span_in(" "), 2);
    EXPECT_EQ(p.span_not_in(","), 5);
    EXPECT_EQ(p.find_any(",;"), text + 5);
    EXPECT_EQ(p.find_not_in(" "), text + 2);
    EXPECT_EQ(p.find_text("two"), text + 6);
    std::vector<std::string> tokens;
    // token() moves p.ptr along and leaves it null at the end, so the other searches on p come
    // first. The doubled semicolon gives no empty token.
    while (const char* t = p.token(" ,;"))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(p.ptr, nullptr);

    char field[8];
    std::memset(field, 'x', sizeof field);
    CodePageText(field).copy_field("AB  ", 4);
    EXPECT_STREQ(field, "AB");
    CodePageText(field).copy_field("ABCDEFG", 4);
    EXPECT_EQ(std::string(field, 4), "ABCD");

    CodePageText none, other(text);
    EXPECT_TRUE(none <= CodePageText());
    // A null position compares as equal to another null one but is unordered against a real one:
    // both comparisons are false.
    EXPECT_FALSE(none <= other);
    EXPECT_FALSE(other >= none);
    EXPECT_TRUE(CodePageText(text) <= other);
}

TEST_F(CodePageTest, CodePageFile) {
    FileTestDir tmp;
    EXPECT_EQ(CodePageText::load_code_page_file(tmp.path("RESOURCE\\CODEPAGE.RES").c_str()), 0);

    // Locale refused, code page refused: the file's mode and lead bytes.
    tmp.write_text("resource/codepage.res", "bogus_LOCALE\r\n99999\r\n3\r\nE0-E1\r\n");
    EXPECT_EQ(CodePageText::load_code_page_file(tmp.path("RESOURCE\\CODEPAGE.RES").c_str()), 1);
    // 0xE1 lies in the file's range and takes 0x40 with it; 0x82 lies outside and stands alone.
    EXPECT_EQ(CodePageText("\xE1\x40").length(), 1);
    EXPECT_EQ(CodePageText("\x82\x40").length(), 2);

    // Exactly three lines, and a mode that is no number: mode 0, no lead bytes.
    tmp.write_text("resource/codepage.res", "bogus_LOCALE\r\n99999\r\nthree");
    CodePageText::load_code_page_file(tmp.path("RESOURCE\\CODEPAGE.RES").c_str());
    EXPECT_EQ(CodePageText("\xE1\x40").length(), 2);
}

TEST_F(CodePageTest, EntryReaderKeepsTwoByteCharacters) {
    mode3();
    FileTxt f;
    // 0x82 0x7E is one character whose trail byte looks like the tilde.
    const std::string s = "\x82\x7E\x41~next";
    f.file_open_mem(s.data(), int32_t(s.size()));
    char buf[16];
    EXPECT_EQ(f.read_line_mb(buf, 16), 5);
    EXPECT_EQ(std::string(buf), "\x82\x7E\x41");
    // A lead byte right before the end mark stays inside the text.
    const std::string cut = "ab\x82";
    f.file_open_mem(cut.data(), int32_t(cut.size()));
    EXPECT_EQ(f.read_line_mb(buf, 16), 5);
    // Reading stops at the end mark, byte 3, and does not step over it as the trail byte of 0x82.
    EXPECT_EQ(f.read_pos, f.text + 3);
}

TEST_F(CodePageTest, ByteZeroNeverLeadsAPair) {
    FileTestDir tmp;
    std::vector<uint8_t> file = damaged_fixture("codepage/lead-range-includes-zero.txt");
    // The fixture reader gives an empty vector when the file cannot be opened, so a missing
    // fixture fails here.
    ASSERT_FALSE(file.empty());
    tmp.write("resource/codepage.res", file);
    EXPECT_EQ(CodePageText::load_code_page_file(tmp.path("RESOURCE\\CODEPAGE.RES").c_str()), 1);
    EXPECT_EQ(platform_message_box_last_text(), "Code Page 12345 not supported");
    EXPECT_EQ(lead_byte_table[0], 0); // the range 00-9F is clipped to 01-9F
    EXPECT_EQ(lead_byte_table[1], 1);
    EXPECT_EQ(lead_byte_table[0x9F], 1);

    // Every text ends at its terminator, whatever follows it.
    const char t[] = {'\x41', 0, '\x42', '\x43', 0};
    EXPECT_EQ(CodePageText(t).length(), 1);
    EXPECT_EQ(CodePageText(t).byte_length(), 1);
    EXPECT_EQ(CodePageText(t + 1).get_char(), 0);
    EXPECT_EQ(CodePageText(t).find_char('B'), nullptr);
    char out[8] = {};
    CodePageText(out).copy(t);
    EXPECT_STREQ(out, "A");
}

// Two-byte mode would read every byte text past its end: a file asking for it is refused with
// its name and the texts stay single-byte. A locale the runtime accepts still gives mode 1.
TEST_F(CodePageTest, FileNamingTwoByteModeIsRefused) {
    FileTestDir tmp;
    std::vector<uint8_t> file = damaged_fixture("codepage/mode-2.txt");
    ASSERT_FALSE(file.empty());
    tmp.write("resource/codepage.res", file);
    const std::string name = tmp.path("RESOURCE\\CODEPAGE.RES");
    EXPECT_EQ(CodePageText::load_code_page_file(name.c_str()), 1);
    EXPECT_EQ(platform_message_box_last_text(), name + ": code page mode 2 not supported");
    EXPECT_EQ(code_page_char_size, 1);
    const char t[] = "\x82z";
    EXPECT_EQ(CodePageText(t).length(), 2);
    EXPECT_EQ(CodePageText(t).find_char('z'), t + 1);

    platform_message_box_reset_log();
    tmp.write_text("resource/codepage.res", "C\r\n0\r\n2\r\n");
    EXPECT_EQ(CodePageText::load_code_page_file(name.c_str()), 1);
    EXPECT_EQ(platform_message_box_last_text(), "");
    EXPECT_EQ(code_page_char_size, 1);
}

TEST_F(CodePageTest, ModeChosenDirectly) {
    const char t[] = "\x82\xA0\x41";
    CodePageText::set_mode(3, "00-FF");
    // With every byte but zero leading, 0x82 0xA0 is one pair and 0x41, right before the
    // terminator, is the second character.
    EXPECT_EQ(CodePageText(t).length(), 2);
    EXPECT_EQ(lead_byte_table[0], 0);
    CodePageText::set_mode(2);
    EXPECT_EQ(code_page_char_size, 2);
    EXPECT_EQ(CodePageText(t).get_char(), 0x82A0);
    // Mode 1 follows the platform's current code page, so 932 is set before it is chosen: one pair
    // and one single byte.
    platform_mb_set_code_page(932);
    CodePageText::set_mode(1);
    EXPECT_EQ(CodePageText(t).length(), 2);
    CodePageText::set_mode(7); // no such mode: single bytes
    EXPECT_EQ(CodePageText(t).length(), 3);
    EXPECT_EQ(code_page_char_size, 1);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}
