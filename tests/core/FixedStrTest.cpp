/*
 * Checks FixedStr, a text with room for 400 characters: what goes beyond is cut without an error.
 * The other cases cover number formatting, repeating, substrings, case and searching.
 */
#include "core/FixedStr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FixedStr, CopiesAndAppendsCutAtCapacity) {
    std::string long_text(450, 'a');
    // Marks the last character that fits, to show that the first 400 are kept.
    long_text[399] = 'z';
    FixedStr s(long_text.c_str());
    EXPECT_EQ(std::strlen(s), 400u);
    EXPECT_EQ(s.text[399], 'z');

    FixedStr t(std::string(390, 'b').c_str());
    t.append(std::string(30, 'c').c_str());
    // 390 + 30 is 420, so only ten of the c's fit.
    EXPECT_EQ(std::strlen(t), 400u);
    EXPECT_EQ(t.text[390], 'c');
    t.append_char('x'); // full: nothing more
    EXPECT_EQ(std::strlen(t), 400u);

    FixedStr u("ab");
    u.append_char('c');
    u.append_str(FixedStr("de"));
    EXPECT_STREQ(u, "abcde");
    FixedStr copy(u);
    FixedStr other;
    other.assign(u);
    EXPECT_STREQ(copy, "abcde");
    EXPECT_STREQ(other, "abcde");
    u.clear();
    EXPECT_STREQ(u, "");
}

TEST(FixedStr, Numbers) {
    FixedStr s;
    s.set_number(-1234567);
    EXPECT_STREQ(s, "(1,234,567)");
    s.set("Cash: ");
    s.append_number(25000);
    EXPECT_STREQ(s, "Cash: 25,000");
}

TEST(FixedStr, Repeat) {
    FixedStr s("ab");
    s.repeat(3);
    EXPECT_STREQ(s, "ababab");
    // Counts of 1 and 0 both leave the text alone; 0 does not empty it.
    s.repeat(1);
    EXPECT_STREQ(s, "ababab");
    s.repeat(0);
    EXPECT_STREQ(s, "ababab");
    FixedStr big(std::string(150, 'q').c_str());
    big.repeat(1000000);
    // Two whole copies and 100 characters of a third.
    EXPECT_EQ(std::strlen(big), 400u);
}

TEST(FixedStr, SubstrCaseAndFind) {
    FixedStr s("abcdefg");
    EXPECT_STREQ(s.substr(2, 3), "cde");
    const char* rest = s.substr(2, 10);
    EXPECT_EQ(rest, s.text + 2); // the rest, inside the text itself
    EXPECT_STREQ(s.substr(7, 1), "");
    EXPECT_STREQ(s.substr(9, 1), "");
    // A count of 0 means everything up to the end.
    EXPECT_STREQ(s.substr(4, 0), "efg");
    EXPECT_STREQ(s.substr(4, 3), "efg");

    FixedStr mixed("Chef Ramon 2");
    EXPECT_STREQ(mixed.upper(), "CHEF RAMON 2");
    EXPECT_STREQ(mixed.lower(), "chef ramon 2");
    // Both conversions leave the source text unchanged.
    EXPECT_STREQ(mixed, "Chef Ramon 2");

    EXPECT_EQ(s.find("xyz"), -1);
    EXPECT_EQ(s.find("abcdefg"), 0);
    EXPECT_EQ(s.find("de"), 3);
}
