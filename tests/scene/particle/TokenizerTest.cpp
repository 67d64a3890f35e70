/*
 * Feeds short texts to the tokenizer and checks the tokens, their line numbers, the reuse of text
 * memory after a reset, and the handling of words past the length limit. Most cases go through
 * scan, which collects the tokens in a Tokenizer subclass and returns their words without the
 * lines. Tests that depend on message boxes run under a fixture whose hook copies each box text
 * into a shared list.
 */
#include "scene/particle/Tokenizer.h"

#include "core/ErrorReport.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
// Keeps every non-empty token with its line.
class TokenList : public Tokenizer {
public:
    using Tokenizer::Tokenizer;
    std::vector<std::pair<std::string, int>> tokens;
    // Null and empty tokens are dropped here, so an expected list cannot show whether the
    // tokenizer handed one over.
    void add_token(const char* text, int32_t line) override {
        if (text && *text) tokens.emplace_back(text, line);
    }
    // Without the clear, a second tokenize would add its words after those of the first text.
    void reset() override {
        Tokenizer::reset();
        tokens.clear();
    }
    std::vector<std::string> words() const {
        std::vector<std::string> out;
        for (const auto& t : tokens)
            out.push_back(t.first);
        return out;
    }
};

std::vector<std::string> scan(const std::string& text, Tokenizer::Rules rules = {}) {
    TokenList list(rules);
    list.tokenize(text.c_str());
    return list.words();
}

std::vector<std::string> boxes;
void keep_box_text() {
    boxes.push_back(platform_message_box_last_text());
}

class TokenizerBoxes : public ::testing::Test {
protected:
    // The log and the list are emptied before the hook goes in, so a test counts its own boxes
    // alone.
    void SetUp() override {
        platform_message_box_reset_log();
        boxes.clear();
        error_report.hook_after_box = keep_box_text;
    }
    void TearDown() override { error_report.hook_after_box = nullptr; }
};

using V = std::vector<std::string>;
} // namespace

TEST(Tokenizer, SplitsWordsDelimitersQuotesAndComments) {
    struct Case {
        const char* text;
        V tokens;
    } cases[] = {
        {"EventSequence \"Smoke\" {", {"EventSequence", "\"Smoke\"", "{"}},
        {"SIZE = Random(1.5, 2)", {"SIZE", "=", "Random", "(", "1.5", ",", "2", ")"}},
        {"a/b:c", {"a", "/", "b", ":", "c"}},
        // A delimiter after white space keeps what follows; a word before it does not.
        {"Random (1", {"Random", "(1"}},
        {"x=1 -2", {"x=1", "-2"}},
        {"", {}},
        {" \t\r\n // only a comment\r\n   // and another", {}},
        {"a //", {"a"}},
        {"word// comment\nnext", {"word", "next"}},
        {"x }// comment", {"x", "}"}},
        {"a \"abc", {"a", "\"abc"}},
        {"\"two words\" \"a\"b", {"\"two words\"", "\"a\"", "b"}},
        {"\"open\r\nnext", {"\"open\r", "next"}},
        {"\xe9t\xe9 caf\xe9", {"\xe9t\xe9", "caf\xe9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scan(c.text), c.tokens) << c.text;
}

TEST(Tokenizer, LinesCountAtLineFeeds) {
    TokenList list;
    list.tokenize("one\r\n\"quoted\r\nthree // c\r\n\r\n  five\nsix");
    const std::vector<std::pair<std::string, int>> want = {
        {"one", 1}, {"\"quoted\r", 2}, {"three", 3}, {"five", 5}, {"six", 6}};
    EXPECT_EQ(list.tokens, want);
}

TEST(Tokenizer, EventScriptRulesSplitEveryDelimiter) {
    const Tokenizer::Rules event_rules{true, Tokenizer::BUFFER_SIZE - 1};
    EXPECT_EQ(scan("IF (a == 1)", event_rules), (V{"IF", "(", "a", "==", "1", ")"}));
    EXPECT_EQ(scan("IF (a == 1)"), (V{"IF", "(a", "==", "1", ")"}));
    EXPECT_EQ(scan("f(\"x\" ,y) // c", event_rules), (V{"f", "(", "\"x\"", ",", "y", ")"}));
}

TEST(Tokenizer, ResetRewindsThePool) {
    TokenList list;
    list.tokenize("alpha beta");
    // Kept as an address: the comparison at the end is between pointers, not letters.
    const char* first = list.texts.first_chunk->text;
    list.reset();
    EXPECT_EQ(list.texts.total_used(), 0);
    list.tokenize("gamma");
    ASSERT_EQ(list.words(), V{"gamma"});
    EXPECT_EQ(list.texts.first_chunk->text, first); // the same memory again
}

TEST_F(TokenizerBoxes, LongWordIsReportedOnceAndCut) {
    const std::string fits(2048, 'w');
    EXPECT_EQ(scan(fits + " x"), (V{fits, "x"}));
    EXPECT_TRUE(boxes.empty());

    // The 2952 letters past the first 2048 are dropped up to the space, not passed on as a second
    // word.
    const std::string text = std::string(5000, 'w') + " x";
    EXPECT_EQ(scan(text), (V{fits, "x"}));
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "Tokenize Error");
    EXPECT_EQ(boxes[1], "Length:2048 MaxLength:2048");
    // The prefix takes 13 of the 255 characters compared, leaving 242 letters of the text.
    EXPECT_EQ(boxes[2], ("OriginalText:" + text).substr(0, 255));
    EXPECT_EQ(boxes[3], ("Token String:" + fits).substr(0, 255));

    boxes.clear();
    // Texts already shown are not shown again, so without this the count below would fall short.
    error_report.shown_texts.clear();
    scan(std::string(2049, 'a') + " " + std::string(2049, 'b'));
    // The second word repeats the heading, the length and the original text, which are shown
    // once: only its own token string is new.
    EXPECT_EQ(boxes.size(), 5u);

    boxes.clear();
    error_report.shown_texts.clear();
    // The limit is one lower here, so a length that passed under the default rules is now
    // reported.
    scan(std::string(2048, 'a'), {true, Tokenizer::BUFFER_SIZE - 1});
    EXPECT_EQ(boxes.size(), 4u);
}

TEST_F(TokenizerBoxes, LongQuotedTextDropsSilently) {
    const std::string body(3000, 'q');
    const auto tokens = scan("\"" + body + "\" after");
    ASSERT_EQ(tokens.size(), 2u);
    // The opening quote and 2047 letters fill the 2048 characters; the other 953 letters vanish
    // without a box.
    EXPECT_EQ(tokens[0], "\"" + body.substr(0, 2047)); // the closing quote came too late
    EXPECT_EQ(tokens[1], "after");
    EXPECT_TRUE(boxes.empty());
}
