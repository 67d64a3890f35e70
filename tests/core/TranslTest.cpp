/*
 * Feeds small texts of "source|target~" records straight from memory into a translation table and
 * looks texts up in it. A source text matched whole, with case, gives its target. A text without a
 * match comes back as the pointer passed in, so several checks compare pointers rather than
 * characters.
 */
#include "core/FileTestDir.h"
#include "core/Transl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {
class TranslTest : public ::testing::Test {
protected:
    void load(const std::string& text) { t.load_text(text.data(), int32_t(text.size())); }
    Transl t;
};
} // namespace

TEST_F(TranslTest, WithoutTheFileTextsStayAsTheyAre) {
    FileTestDir tmp;
    // The working directory belongs to the whole process, so it is changed only around load() and
    // put back before any check.
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(tmp.dir);
    t.load();
    std::filesystem::current_path(here);
    EXPECT_EQ(t.loaded, 0);
    const char* text = "Yes";
    EXPECT_EQ(t.translate(text), text);
}

TEST_F(TranslTest, PairsAreFoundByTheirWholeSourceText) {
    load("Yes|Oui~\r\nNo|Non~\r\nNope|Nah~\r\n");
    EXPECT_EQ(t.pair_count, 3);
    EXPECT_STREQ(t.translate("No"), "Non");
    EXPECT_STREQ(t.translate("Nope"), "Nah");
    EXPECT_STREQ(t.translate("Yes"), "Oui");
    const char* maybe = "Maybe";
    EXPECT_EQ(t.translate(maybe), maybe);
    EXPECT_STREQ(t.translate("N"), "N");
    EXPECT_STREQ(t.translate("yes"), "yes");
    const char* empty = "";
    EXPECT_EQ(t.translate(empty), empty);
}

TEST_F(TranslTest, RestsOfLinesAreIgnoredAndHighBytesWork) {
    // What follows '~' is dropped up to the line end, and a lone \r ends a line too: "x" goes and
    // Z starts the third record.
    load("\xE9t\xE9|summer~ note\r\nA|B~x\rZ|Last~");
    EXPECT_EQ(t.pair_count, 3);
    EXPECT_STREQ(t.translate("\xE9t\xE9"), "summer");
    EXPECT_STREQ(t.translate("A"), "B");
    EXPECT_STREQ(t.translate("Z"), "Last");
}

TEST_F(TranslTest, MalformedFilesNeverReadOutsideTheirText) {
    // Records without '~', without '|', with two '|' and a file cut in the middle.
    for (const char* text : {"A|B\r\nC|D", "A|B|C~\r\n", "no bar~\r\nA|B~", "A|", "|~\r\n|~", "~~~|"}) {
        load(text);
        EXPECT_STREQ(t.translate("nothing"), "nothing") << text;
        // These two results are left unchecked, since only the reading matters here.
        t.translate("A");
        t.translate("");
    }
    load("A|B|C~\r\n");
    EXPECT_STREQ(t.translate("A"), "C"); // the later '|' wins
    t.free();
    EXPECT_EQ(t.loaded, 0);
}
