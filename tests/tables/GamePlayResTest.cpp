// The tuning resource: the file format's line kinds, merging of members, sorting and the
// case-sensitive lookups, the value conversions whatever the locale, and the stop on a
// missing value.
#include "core/FileTestDir.h"
#include "support/GermanLocale.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
mvdata::Member member(const std::string& name, const std::string& text) {
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

class Tuning : public ::testing::Test {
protected:
    FileTestDir tmp;
    GamePlayRes res;

    // An archive of text members, in index order (the last one is read first).
    std::string archive(const std::vector<mvdata::Member>& members, bool long_names = false) {
        tmp.write("GAMEPLAY.RES", mvdata::archive_image(members, long_names, "test"));
        return tmp.path("GAMEPLAY.RES");
    }
    void load(const std::vector<mvdata::Member>& members, bool long_names = false) {
        res.load(archive(members, long_names).c_str(), long_names);
    }
    const char* value(const char* section, const char* key) const {
        const GamePlaySection* s = res.get_section(section);
        const GamePlayKey* k = s ? s->get_key(key) : nullptr;
        return k ? k->value : nullptr;
    }
};
} // namespace

TEST_F(Tuning, LineKindsOfAMember) {
    const std::string zero(1, '\0');
    load({member("A", std::string("/ a comment\r\n"
                                  "[EARLY]1\r\n" // before any section: skipped
                                  "{UNIT}\r\n"
                                  "[F]Y\r\n"
                                  "[G] Y\r\n"
                                  "[N] 12\r\n"
                                  "[P]1/2.5\r\n"
                                  "\r\n"
                                  " [BLANK]1\r\n"
                                  "\t[TAB]1\r\n"
                                  "[NOCLOSE 5\r\n"
                                  "[moveTime]3\n"
                                  "[MOVETIME]4\r"
                                  "[LONGNAMEKEY]7\r\n"
                                  "{SECTION_WITH_LONG_NAME}\r\n"
                                  "[K]x]y\r\n"
                                  "{BROKEN\r\n"
                                  "[LOST]1\r\n"
                                  "{UNIT}") +
                          zero + "[Z]26\r\n~\r\n[AFTER]1\r\n")});
    EXPECT_EQ(res.section_count, 2);
    EXPECT_TRUE(tuning_flag(value("UNIT", "F")));
    EXPECT_FALSE(tuning_flag(value("UNIT", "G"))); // the blank is part of the value
    EXPECT_STREQ(value("UNIT", "G"), " Y");
    EXPECT_EQ(tuning_whole(value("UNIT", "N")), 12); // a blank before a number does not matter
    float a = 0, b = 0;
    tuning_real_pair(value("UNIT", "P"), a, b);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 2.5f);
    EXPECT_EQ(tuning_whole(value("UNIT", "P")), 1);
    EXPECT_STREQ(value("UNIT", "moveTime"), "3");
    EXPECT_STREQ(value("UNIT", "MOVETIME"), "4"); // names keep their case
    EXPECT_EQ(value("UNIT", "movetime"), nullptr);
    EXPECT_EQ(value("unit", "F"), nullptr);
    EXPECT_STREQ(value("UNIT", "LONGNAME"), "7"); // names stop at 8 characters
    EXPECT_STREQ(value("SECTION_", "K"), "x]y");  // the name ends at the first "]"
    EXPECT_STREQ(value("UNIT", "Z"), "26");       // a zero byte ends a line
    for (const char* absent : {"EARLY", "BLANK", "TAB", "NOCLOSE 5", "LOST", "AFTER"}) {
        EXPECT_EQ(value("UNIT", absent), nullptr) << absent;
        EXPECT_EQ(value("SECTION_", absent), nullptr) << absent;
    }
}

TEST_F(Tuning, MembersMergeAndTheFirstReadOfTwoEntriesIsFound) {
    // Index order B, A, C: C is read first, then A, then B.
    load({member("B", "{SYS}\r\n[X]b\r\n[ONLYB]1\r\n"),
          member("A", "{SYS}\r\n[X]a\r\n{CAR}\r\n[SPEED]9\r\n{SYS}\r\n[Y]a\r\n"),
          member("C", "{SYS}\r\n[X]c\r\n[X]c2\r\nStop here\r\n[LATE]1\r\n"), member("EMPTY", "")});
    ASSERT_EQ(res.section_count, 2);
    EXPECT_STREQ(res.get_section_at(1)->name, "CAR");
    EXPECT_STREQ(res.get_section_at(2)->name, "SYS");
    const GamePlaySection* sys = res.get_section("SYS");
    EXPECT_EQ(sys->key_count, 6); // X four times, Y, ONLYB
    EXPECT_STREQ(value("SYS", "X"), "c");
    EXPECT_STREQ(value("SYS", "Y"), "a");
    EXPECT_STREQ(value("SYS", "ONLYB"), "1");
    EXPECT_STREQ(value("CAR", "SPEED"), "9");
    EXPECT_EQ(value("SYS", "LATE"), nullptr); // the member ended at the line with a letter
    for (int i = 2; i <= sys->key_count; ++i)
        EXPECT_LE(std::strcmp(sys->get_key_at(i - 1)->name, sys->get_key_at(i)->name), 0);

    // A second load adds to what is there; free empties it all.
    res.load(tmp.path("GAMEPLAY.RES").c_str(), false);
    EXPECT_EQ(res.get_section("SYS")->key_count, 12);
    EXPECT_STREQ(value("SYS", "X"), "c");
    res.free();
    EXPECT_EQ(res.section_count, 0);
    EXPECT_EQ(res.get_section("SYS"), nullptr);
}

TEST_F(Tuning, LongLinesAndValuesAreCut) {
    const std::string long_value(300, 'v');
    load({member("A", "{S}\r\n[V]" + long_value + "\r\n[W]" + std::string(250, 'w') + "\r\n[NEXT]1\r\n")});
    EXPECT_EQ(std::string(value("S", "V")), std::string(255, 'v'));
    EXPECT_EQ(std::string(value("S", "W")), std::string(250, 'w'));
    EXPECT_STREQ(value("S", "NEXT"), "1"); // the rest of a long line is not a line of its own
}

TEST_F(Tuning, NoLinesNoSectionsAndLongMemberNames) {
    load({member("A", ""), member("B", "\r\n\r\n/ nothing\r\n")});
    EXPECT_EQ(res.section_count, 0);
    load({member("A_LONG_MEMBER_NAME", "{S}\r\n[K]1\r\n")}, true);
    EXPECT_STREQ(value("S", "K"), "1");
}

TEST(TuningValue, ConversionsAsTheCLibraryReadsThem) {
    EXPECT_EQ(tuning_whole("  -42xyz"), -42);
    EXPECT_EQ(tuning_whole("+7"), 7);
    EXPECT_EQ(tuning_whole("abc"), 0);
    EXPECT_EQ(tuning_whole("99999999999"), INT32_MAX);
    EXPECT_FLOAT_EQ(tuning_real(" 2.5e1 m"), 25.0f);
    EXPECT_FLOAT_EQ(tuning_real("-.5"), -0.5f);
    EXPECT_FLOAT_EQ(tuning_real("x"), 0.0f);
    EXPECT_TRUE(tuning_flag("yes"));
    EXPECT_TRUE(tuning_flag("Y"));
    EXPECT_FALSE(tuning_flag("N"));
    EXPECT_FALSE(tuning_flag(""));
    EXPECT_EQ(tuning_char("<= x"), '<');
    char c1 = 0, c2 = 0;
    tuning_char_pair("L/R", c1, c2);
    EXPECT_EQ(c1, 'L');
    EXPECT_EQ(c2, 'R');
    float lo = 0, hi = 0;
    tuning_real_range("1.5-4", lo, hi);
    EXPECT_FLOAT_EQ(lo, 1.5f);
    EXPECT_FLOAT_EQ(hi, 4.0f);
    // What does not parse stays as it was.
    float a = 7, b = 8;
    tuning_real_pair("x/2", a, b);
    EXPECT_FLOAT_EQ(a, 7.0f);
    EXPECT_FLOAT_EQ(b, 8.0f);
    tuning_real_pair("3 2", a, b);
    EXPECT_FLOAT_EQ(a, 3.0f);
    EXPECT_FLOAT_EQ(b, 8.0f);
}

// The C library reads "nan", "inf" and numbers beyond the float range: none is a number the
// game counts with, so each reads as no number and is reported as not finite.
TEST(TuningValue, NanInfinityAndHugeNumbersAreNotNumbers) {
    for (const char* text : {"nan", " NAN(12)", "inf", "-Infinity", "1e39", "-1e400"}) {
        EXPECT_FLOAT_EQ(tuning_real(text), 0.0f) << text;
        EXPECT_FALSE(tuning_real_finite(text)) << text;
    }
    for (const char* text : {"3.4e38", "-2.5", "x", "", "1e-50", "1/2", "0.5-1.5"})
        EXPECT_TRUE(tuning_real_finite(text)) << text;
    float a = 7, b = 8;
    EXPECT_FALSE(tuning_real_finite("1/nan"));
    tuning_real_pair("1/nan", a, b);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 8.0f); // left as it was
    EXPECT_FALSE(tuning_real_finite("1-inf"));
    tuning_real_range("2-inf", a, b);
    EXPECT_FLOAT_EQ(a, 2.0f);
    EXPECT_FLOAT_EQ(b, 8.0f);
    tuning_real_pair("inf/3", a, b);
    EXPECT_FLOAT_EQ(a, 2.0f);
}

// Under a locale that writes "2,5" the values still read as the file writes them.
TEST(TuningValue, ReadTheSameUnderADecimalCommaLocale) {
    ASSERT_TRUE(set_german_locale()) << "localedef could not build de_DE (package locales)";
    EXPECT_DOUBLE_EQ(std::atof("2.5"), 2.0); // the C library itself now stops at the point
    EXPECT_FLOAT_EQ(tuning_real("2.5"), 2.5f);
    float a = 0, b = 0;
    tuning_real_pair("1.25/3.5", a, b);
    EXPECT_FLOAT_EQ(a, 1.25f);
    EXPECT_FLOAT_EQ(b, 3.5f);
    tuning_real_range("0.5-1.5", a, b);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.5f);
    std::setlocale(LC_ALL, "C");
}

TEST(TuningValueDeath, AMissingValueStopsNamingTheFileTheSectionAndTheKey) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    tmp.write("TUNE.RES", mvdata::archive_image({member("A", "{SYS}\r\n[MinPDur]100\r\n")}, false, "test"));
    const std::string file = tmp.path("TUNE.RES");
    auto run = [&](const char* section, const char* key) {
        game_play_res.free();
        game_play_res.load(file.c_str(), false);
        tuning_value(section, key);
        std::exit(0);
    };
    EXPECT_EXIT(run("SYS", "MaxPSkCt"), ::testing::ExitedWithCode(254),
                "TUNE.RES: the tuning value MaxPSkCt of section SYS is missing");
    EXPECT_EXIT(run("SOUND", "musVol00"), ::testing::ExitedWithCode(254),
                "TUNE.RES: the tuning value musVol00 of section SOUND is missing");
    EXPECT_EXIT(run("SYS", "minpdur"), ::testing::ExitedWithCode(254), "minpdur of section SYS");
    EXPECT_EXIT(run("SYS", "MinPDur"), ::testing::ExitedWithCode(0), "");
}

TEST(TuningValueDeath, ARealThatIsNotFiniteStopsNamingTheFileTheSectionAndTheKey) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    FileTestDir tmp;
    tmp.write("TUNE.RES", mvdata::archive_image({member("A", "{SYS}\r\n[Speed]nan\r\n[Range]1-inf\r\n"
                                                             "[Pair]2/3\r\n")},
                                                false, "test"));
    const std::string file = tmp.path("TUNE.RES");
    auto run = [&](const char* key) {
        game_play_res.free();
        game_play_res.load(file.c_str(), false);
        tuning_real("SYS", key);
        std::exit(0);
    };
    EXPECT_EXIT(run("Speed"), ::testing::ExitedWithCode(254),
                "TUNE.RES: the tuning value Speed of section SYS is not a finite number .nan.");
    EXPECT_EXIT(run("Range"), ::testing::ExitedWithCode(254), "the tuning value Range of section SYS is not a finite");
    EXPECT_EXIT(run("Pair"), ::testing::ExitedWithCode(0), "");
}
