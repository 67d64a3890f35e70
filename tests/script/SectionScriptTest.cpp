/*
 * Checks how bracketed section lines are found, loaded from a pack and cut into words. A recording
 * subclass overrides the two callbacks, so parsing or loading a script leaves a list of what was
 * reported and the name it was given. The last test runs the same parsing through the order
 * script, which turns matching lines into entries.
 */
#include "ScriptPacks.h"
#include "platform/MessageBox.h"
#include "script/OrderPropScript.h"
#include "script/SectionScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Joins each report as name, rest and length, so one string comparison covers all three.
class Recorder : public SectionScript {
public:
    std::vector<std::string> sections;
    std::string name = "(none)";
    void set_name(const char* text) override { name = text; }
    void on_section(const char* name, const char* rest, int32_t length) override {
        sections.push_back(std::string(name) + "|" + rest + "|" + std::to_string(length));
    }
};

std::vector<std::string> parse(const std::string& text) {
    Recorder r;
    r.parse(text.c_str(), int32_t(text.size()));
    return r.sections;
}
} // namespace

TEST(SectionScript, SectionLinesAndTheirEnds) {
    // The reported length is one more than the rest of the line: 1 for an empty rest, 5 for " 1
    // 2".
    EXPECT_EQ(parse("[KEY]"), (std::vector<std::string>{"KEY||1"}));
    // The name runs to the last closing bracket, hence "B]x". A line starting with a tilde ends
    // the script, so [C] is not reported.
    EXPECT_EQ(parse("note\r\n[A] 1 2\r\n\r\n[B]x]y\n~\n[C]z"),
              (std::vector<std::string>{"A| 1 2|5", "B]x|y|2"}));
    EXPECT_EQ(parse("[A]1\r[B]2\n[C]3"), (std::vector<std::string>{"A|1|2", "B|2|2", "C|3|2"}));
    EXPECT_TRUE(parse("~[A]1\n[B]2").empty());
    EXPECT_TRUE(parse("[no close\n").empty());
    Recorder r;
    r.parse(nullptr, 5);
    EXPECT_TRUE(r.sections.empty());
    // A line longer than the line buffer is taken in pieces, none past the buffer.
    EXPECT_EQ(parse("[L]" + std::string(300, 'x')).size(), 1u);
}

// A restaurant's script comes from the section pack by name; the bare name goes to the script.
TEST(SectionScript, LoadsByNameFromTheSectionPack) {
    GameFolder dir;
    // The pack has to be written before script_res.init() so that the load can find it. The lookup
    // ignores case, while the name passed on keeps the caller's case and loses its extension.
    write_script_packs(dir, {{ScriptRes::SECTION, {{"GREENFRK.TXT", "[FIRMRAT]80\r\n[SEATCO]40\r\n~"}}}});
    script_res.init();
    Recorder r;
    r.load("greenfrk.txt");
    EXPECT_EQ(r.sections, (std::vector<std::string>{"FIRMRAT|80|3", "SEATCO|40|3"}));
    EXPECT_EQ(r.name, "greenfrk");
    // A missing script is reported and parses nothing.
    platform_message_box_reset_log();
    Recorder missing;
    missing.load("HARBOURG.TXT");
    EXPECT_TRUE(missing.sections.empty());
    EXPECT_EQ(missing.name, "HARBOURG");
    EXPECT_EQ(platform_message_box_last_text(), "Script file not found - FSCRIPT.RES : HARBOURG.TXT ");
    script_res.deinit();
}

TEST(SectionScript, WordsNeverRunPastTheBuffer) {
    char word[7];
    // The result is the offset just past the word: two spaces, a tab and "12" give 5.
    const char* text = "  \t12 345678901 x";
    int32_t at = SectionScript::read_word(text, 17, word, sizeof word);
    EXPECT_STREQ(word, "12");
    EXPECT_EQ(at, 5);
    // Six characters fit beside the terminator, yet the offset of 10 covers the blank and all nine
    // digits, so the cut-off tail is not read as another word.
    at = SectionScript::read_word(text + at, 17 - at, word, sizeof word);
    EXPECT_STREQ(word, "345678");
    EXPECT_EQ(at, 10);
    EXPECT_EQ(SectionScript::read_word("ab", 2, word, sizeof word), 2);
    EXPECT_STREQ(word, "ab");
    char line[8];
    // The result is one more than the characters kept, 4 for "abc" and 8 for the seven that fit.
    EXPECT_EQ(SectionScript::read_line(line, "abc\r\nd", 7), 4);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(SectionScript::read_line(line, "abcdefghij", 7), 8);
    EXPECT_STREQ(line, "abcdefg");
}

TEST(OrderPropScript, ReadsOrderLinesAndIgnoresASeventeenth) {
    OrderPropScript s;
    // The section name matches in either case and [OTHER] is skipped. An unknown prop word gives
    // code 0 and keeps its number. With these two entries, 14 of the 16 "hand" lines fill the
    // table and the last two are dropped.
    std::string text = "[orderid] WOK 12 34\n[OTHER] pan 1 2\n[ORDERID] nothing 5\n";
    for (int i = 0; i < 16; ++i)
        text += "[ORDERID] hand 1 1\n";
    s.parse(text.c_str(), int32_t(text.size()));
    EXPECT_EQ(s.entry_count, 16);
    EXPECT_EQ(s.entries[0].prop_code, 27);
    EXPECT_EQ(s.entries[0].first, 12);
    EXPECT_EQ(s.entries[0].second, 34);
    EXPECT_EQ(s.entries[1].prop_code, 0);
    EXPECT_EQ(s.entries[1].first, 5);
    EXPECT_EQ(s.entries[15].prop_code, 14);
    // A name of 17 characters leaves the field empty instead of being cut short.
    s.set_name("A_NAME_OF_17_CHAR");
    EXPECT_STREQ(s.name, "");
    s.set_name("SHORT");
    EXPECT_STREQ(s.name, "SHORT");
}
