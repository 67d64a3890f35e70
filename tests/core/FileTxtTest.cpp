/*
 * Feeds FileTxt short texts, from memory or from scratch files, and checks the tokens, lines,
 * numbers and searches it gives back. The calls of a test share one read position, so each check
 * depends on what the earlier ones consumed, and rewind is needed to start over.
 */
#include "core/FileTestDir.h"
#include "core/FileTxt.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Callers pass temporaries that are gone once this returns, so the later reads rely on FileTxt
// holding its own copy.
void open_text(FileTxt& f, const std::string& s) {
    f.file_open_mem(s.data(), int32_t(s.size()));
}

// The argument 1 consumes the token; with 0 the loop would see the first token forever.
std::vector<std::string> all_tokens(FileTxt& f) {
    std::vector<std::string> out;
    while (const char* t = f.get_token(1))
        out.emplace_back(t);
    return out;
}
} // namespace

TEST(FileTxt, TokensSkipSeparatorsAndFlowAcrossLines) {
    FileTxt f;
    open_text(f, "  width = 640, height:480\r\n\tdepth\r\n\r\n32");
    EXPECT_EQ(all_tokens(f), (std::vector<std::string>{"width", "640", "height", "480", "depth", "32"}));
    EXPECT_EQ(f.get_token(1), nullptr);
    EXPECT_EQ(*f.read_pos, FileTxt::END_MARK);

    FileTxt empty;
    open_text(empty, "");
    EXPECT_EQ(empty.get_token(1), nullptr);
    // An empty input may come without a block (the copy must not take a null source).
    FileTxt none;
    EXPECT_EQ(none.file_open_mem(nullptr, 0), 1);
    EXPECT_EQ(none.get_token(1), nullptr);
    EXPECT_EQ(empty.next_line(), nullptr);
    char buf[8];
    // With nothing to read the result is null, yet the buffer still becomes an empty string.
    EXPECT_EQ(empty.read_line(buf, 7), nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(FileTxt, PeekingLeavesThePosition) {
    FileTxt f;
    open_text(f, "Alpha beta\r\n2.5 x");
    char* seen = nullptr;
    EXPECT_STREQ(f.get_token(0), "Alpha");
    EXPECT_STREQ(f.get_token(0), "Alpha");
    EXPECT_TRUE(f.peek_token(&seen));
    EXPECT_STREQ(seen, "Alpha");
    EXPECT_FALSE(f.match_token("beta"));
    // A match ignores case and consumes the token, while the failed one above left it in place.
    // That leaves "beta" for skip_token and 2.5 for get_float.
    EXPECT_TRUE(f.match_token("ALPHA"));
    EXPECT_TRUE(f.has_token());
    EXPECT_TRUE(f.skip_token());
    EXPECT_FLOAT_EQ(f.get_float(), 2.5f);
    EXPECT_EQ(f.get_char(0), 'x');
    EXPECT_EQ(f.get_char(1), 'x');
    EXPECT_EQ(f.get_char(1), 0);
    EXPECT_FALSE(f.peek_token(&seen));
    EXPECT_EQ(seen, nullptr);
    // A missing number reads as 0, just like a written zero; peek_token tells the two apart.
    EXPECT_FLOAT_EQ(f.get_float(), 0.0f);
    f.rewind();
    EXPECT_STREQ(f.get_token(1), "Alpha");
}

TEST(FileTxt, RealsThatAreNotFiniteReadAsZero) {
    FileTxt f;
    // 1e39 is above the largest float, about 3.4e38, so it counts as infinite. Each rejected word
    // is still consumed, which makes 3.5 the fifth read.
    open_text(f, "nan inf -INFINITY 1e39 3.5");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(f.get_float(), 0.0f) << i;
    EXPECT_FLOAT_EQ(f.get_float(), 3.5f);
}

TEST(FileTxt, LongTokensAreCut) {
    FileTxt f;
    open_text(f, std::string(300, 'k') + " next");
    const char* t = f.get_token(1);
    ASSERT_NE(t, nullptr);
    // The 45 characters beyond the limit are dropped, not handed out as a second token.
    EXPECT_EQ(std::strlen(t), 255u);
    EXPECT_STREQ(f.get_token(1), "next");
}

TEST(FileTxt, LineEndsAndTheEndMark) {
    FileTxt f;
    // A line feed alone is an ordinary character; a 0x1A inside the text ends it.
    open_text(f, std::string("a\nb c\r\nlast") + char(0x1A) + "hidden");
    EXPECT_EQ(all_tokens(f), (std::vector<std::string>{"a\nb", "c", "last"}));

    FileTxt lines;
    open_text(lines, "abcdefgh\r\n, more here\r\nlast line");
    char buf[6];
    // The limit leaves out the terminator, hence 5 for a buffer of 6. The unread "fgh" is lost:
    // the next read starts on the following line, past its leading separators.
    EXPECT_NE(lines.read_line(buf, 5), nullptr);
    EXPECT_STREQ(buf, "abcde");
    char wide[40];
    lines.read_line(wide, 39);
    EXPECT_STREQ(wide, "more here");
    // The last line has no line end, so the result is null although the buffer was filled. A loop
    // that stops on null must still look at the buffer.
    EXPECT_EQ(lines.read_line(wide, 39), nullptr);
    EXPECT_STREQ(wide, "last line");

    FileTxt rest;
    open_text(rest, "key = some value, more\r\n\r\nnext:  line  ");
    EXPECT_STREQ(rest.get_token(1), "key");
    EXPECT_STREQ(rest.get_line_rest(1), "some value, more");
    EXPECT_STREQ(rest.get_line_rest(1), "next:  line  ");
    EXPECT_EQ(rest.get_line_rest(1), nullptr);
}

TEST(FileTxt, FindTextAndLineNumbers) {
    FileTxt f;
    open_text(f, "aaab\r\n[MODEL] = name\r\nx");
    const char* found = f.find_text("[MODEL]");
    ASSERT_NE(found, nullptr);
    // The result points past the label and the separators after it, at the value.
    EXPECT_EQ(std::string(found, 4), "name");
    int32_t offset = 0;
    EXPECT_EQ(f.count_lines(&offset), 1);
    ASSERT_NE(f.next_line(), nullptr);
    EXPECT_EQ(*f.read_pos, 'x');
    EXPECT_EQ(f.count_lines(&offset), 1);
    EXPECT_EQ(offset, int32_t(f.read_pos - f.text));
    // A failed search leaves the position at the end, so the searches below rewind first.
    EXPECT_EQ(f.find_text("[CURVE]"), nullptr);
    EXPECT_EQ(*f.read_pos, FileTxt::END_MARK);

    f.rewind();
    // The search takes the first two a's, fails on the third and does not back up to try the
    // second a as a start.
    EXPECT_EQ(f.find_text("aab"), nullptr); // the overlapping occurrence is missed
    f.rewind();
    EXPECT_NE(f.find_text("ab"), nullptr);
}

TEST(FileTxt, FromFilesAndParts) {
    FileTestDir tmp;
    tmp.write_text("Resource/Help.txt", "one two\r\n");
    FileTxt f;
    ASSERT_EQ(f.file_open(tmp.path("RESOURCE\\HELP.TXT").c_str()), 1);
    EXPECT_FALSE(f.is_open());
    // Seven characters and the two of the line end; the end mark is not counted.
    EXPECT_EQ(f.text_size, 9);
    EXPECT_EQ(all_tokens(f), (std::vector<std::string>{"one", "two"}));

    tmp.write_text("part.dat", "xxxxhead tail");
    File src;
    src.file_open(tmp.path("part.dat").c_str(), 1, 0);
    src.file_seek(4, 0);
    FileTxt part;
    ASSERT_EQ(part.file_open_from_file(&src, 100), 1); // short: the rest reads as the end
    EXPECT_EQ(all_tokens(part), (std::vector<std::string>{"head", "tail"}));

    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style runs this test again from its start in a child process, which file_open
    // then ends with code 254.
    EXPECT_EXIT(f.file_open(tmp.path("none.txt").c_str()), ::testing::ExitedWithCode(254),
                "Error opening file");
}

TEST(FileTxt, EntryReaderJoinsLinesUpToTheTilde) {
    FileTxt f;
    open_text(f, "  Hello\r\nworld~rest\x0B\r\nline~\r\nlong entry~");
    char buf[64];
    // The result is the stored length plus 2: 11 characters give 13, and the 9 below give 11. A
    // line end becomes a space, but after 0x0B it becomes a newline.
    EXPECT_EQ(f.read_line_mb(buf, 64), 13);
    EXPECT_STREQ(buf, "Hello world");
    EXPECT_EQ(std::string(f.read_pos, 4), "rest");
    EXPECT_EQ(f.read_line_mb(buf, 64), 11);
    EXPECT_STREQ(buf, "rest\nline");
    char small[6];
    EXPECT_EQ(f.read_line_mb(small, 6), 6); // stored bytes + 1 reached n - 1
    EXPECT_STREQ(small, "long");
    // Unlike read_line, a cut here keeps the remainder for the next call.
    EXPECT_EQ(std::string(f.read_pos, 2), " e");
}
