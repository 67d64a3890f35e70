/*
 * Writes short resource texts to a scratch directory, loads them through DialogTextRes and checks
 * the resulting records, lookups and replacements. The well-formed and damaged samples go through
 * Loaded, whose constructor writes the file and expects the load to succeed. The message box log
 * and the CodePageText mode are shared state, so the log is reset before it is counted and the
 * mode is put back to 0 after use.
 */
#include "core/CodePageText.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "script/DialogTextRes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Copies by the stored lengths, not up to a terminator, so a wrong length shows up in the
// comparison.
std::vector<std::pair<std::string, std::string>> records(const DialogTextRes& res) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const DialogTextRes::Entry& e : res.entries)
        out.emplace_back(std::string(e.code, size_t(e.code_length)),
                         std::string(e.text, size_t(e.text_length)));
    return out;
}

struct Loaded {
    FileTestDir dir;
    DialogTextRes res;
    explicit Loaded(const std::string& content) {
        dir.write_text("t.res", content);
        EXPECT_EQ(res.load(dir.path("t.res").c_str()), 1);
    }
};
} // namespace

TEST(DialogTextRes, EverySeparatorGivesTheSameRecords) {
    const std::vector<std::pair<std::string, std::string>> expected = {{"Hello there", "Bonjour"},
                                                                       {"Bye", "Salut"}};
    // With "~" as the separator the record mark melts into a run of three, so empty pieces between
    // separators must not become fields.
    for (const char* sep : {"\r\n", "\n", "~"}) {
        const std::string s = sep;
        Loaded l("001" + s + "Hello there" + s + "Bonjour" + s + "~" + s + "002" + s + "Bye" + s + "Salut" +
                 s + "~" + s);
        EXPECT_EQ(records(l.res), expected) << int(sep[0]);
    }
}

TEST(DialogTextRes, LookupIgnoresCaseNotLengthAndTheFirstOfTwoWins) {
    Loaded l("1\nHello\nFirst\n~\n2\nHELLO\nSecond\n");
    EXPECT_EQ(l.res.find_code("hELLo"), 1);
    EXPECT_EQ(l.res.find_code("Hello "), 0);
    char text[401] = "HELLO";
    l.res.localize(text);
    EXPECT_STREQ(text, "First");
    char other[401] = "Unknown";
    l.res.localize(other);
    EXPECT_STREQ(other, "Unknown");
    DialogTextRes empty;
    empty.localize(text);
    EXPECT_STREQ(text, "First");
}

TEST(DialogTextRes, TextsOver400CharactersAreReportedAndCut) {
    platform_message_box_reset_log();
    Loaded fits("1\ncode\n" + std::string(400, 'a') + "\n");
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    Loaded over("1\ncode\n" + std::string(401, 'b') + "\n");
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text().substr(0, 70),
              "DialogTextRes:: Dialog Text - String Length longer then MAX_STR_LEN 40");
    // The entry keeps all 401 characters; the cut to 400 shows when localize fills the buffer,
    // whose last byte is the terminator.
    EXPECT_EQ(over.res.entries[0].text_length, 401);
    char text[401] = "code";
    over.res.localize(text);
    EXPECT_EQ(std::string(text), std::string(400, 'b'));
}

TEST(DialogTextRes, ShortAndOddFilesNeitherHangNorOverrun) {
    // The second record lacks its text, and in the next line its code too, so only the first one
    // counts.
    EXPECT_TRUE(records(Loaded("1\nA\nB\n~\n2\nC").res).size() == 1);
    EXPECT_TRUE(records(Loaded("1\nA\nB\n~\n2").res).size() == 1);
    EXPECT_TRUE(records(Loaded("\r\n~~\n\r").res).empty());
    EXPECT_TRUE(records(Loaded("").res).empty());
    // Fixed two-byte characters: a separator inside a character does not split, and a last
    // character cut in half does not step past the buffer.
    CodePageText::set_mode(2);
    // Read in pairs this is 11, two newlines, AA, two newlines, B~, two newlines and half a
    // character. The ~ is the second byte of its pair, so it stays in the text.
    EXPECT_EQ(records(Loaded("11\n\nAA\n\nB~\n\nC").res),
              (std::vector<std::pair<std::string, std::string>>{{"AA", "B~"}}));
    CodePageText::set_mode(0);
    DialogTextRes missing;
    EXPECT_EQ(missing.load("/nonexistent/x.res"), 0);
    EXPECT_EQ(missing.loaded, 0);
}
