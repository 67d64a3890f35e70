// The screen text tables: every accessor's manifest against the sample data, the accessor
// forms, and the texts picked by flags, by range and by the calendar.
#include "support/TestPaths.h"
#include "core/DateInfo.h"
#include "core/FileTestDir.h"
#include "tables/T_ADVENT.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_CKCONT.h"
#include "tables/T_CUST4.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_ERROR.h"
#include "tables/T_GAMEOP.h"
#include "tables/T_HELP.h"
#include "tables/T_HELP2.h"
#include "tables/T_HELP3.h"
#include "tables/T_IDETAIL.h"
#include "tables/T_INTER.h"
#include "tables/T_MESS.h"
#include "tables/T_NEW.h"
#include "tables/T_NEW2.h"
#include "tables/T_PROGRE.h"
#include "tables/T_RECIPE.h"
#include "tables/T_RESTIN.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/T_TGAME.h"
#include "tables/T_TIPSIN.h"
#include "tables/T_WINLOS.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Checks text tables in two ways. For the sample files, each table's manifest is walked: every
// text it names must exist, be non-empty and use only placeholders that fit the values its
// accessor passes, and a number of accessors are then compared with their exact wording. For spans
// and dates, a small generated T_BASIC has texts that print their own group, number and three
// values, so one string comparison shows both which text was picked and what was passed to it.
std::string sample(const char* name) {
    return std::string(MV_GAME_DIR) + "/RESOURCE/" + name + ".TXR";
}

// With a group, both group and number must match; with a null group, the number is taken as the
// entry's id. The first match in file order wins, and null means there is none.
const TxtResEntry* find_entry(const TxtRes& table, const char* group, int32_t number) {
    for (int32_t i = 0; i < table.count; ++i) {
        const TxtResEntry& e = table.entries[i];
        if (group ? e.number == number && !std::strcmp(e.group, group) : e.id == number) return &e;
    }
    return nullptr;
}

// What is wrong with a text's placeholders for the values passed, or "".
std::string placeholder_fault(const char* text, const std::string& kinds) {
    for (const char* p = text; *p; ++p) {
        if (*p != '%') continue;
        // A doubled percent sign is a literal one. Both are skipped, or the second could be taken
        // for the start of a placeholder.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        // A percent sign with no digit after it is plain text, as in "50% off".
        if (!std::isdigit(static_cast<unsigned char>(p[1]))) continue;
        int n = 0;
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p)
            n = n * 10 + (*p - '0');
        // Steps over a comma and the digits after it, so in "%1,2f" p ends on the f.
        if (*p == ',')
            while (std::isdigit(static_cast<unsigned char>(*++p))) {
            }
        const char letter = *p;
        // The end of the text is tested first because strchr also finds the terminating zero,
        // which would let a text ending in "%1" pass.
        if (!letter || !std::strchr("dzrfs?pqj", letter)) return "unknown placeholder letter";
        if (n < 1 || n > int(kinds.size())) return "placeholder %" + std::to_string(n) + " has no value";
        // One character for each value passed, in order, while placeholders count from 1: %2 looks
        // at kinds[1]. Of the kinds, only 'h' and 'r' limit the letter here.
        const char kind = kinds[size_t(n - 1)];
        if (kind == 'h' && letter == 's') return "a whole number shown as a text";
        if (kind == 'r' && !std::strchr("fdz", letter)) return "a real shown as neither number";
        // Passes over the braced part up to its closing brace, so percent signs inside it are not
        // checked. With no closing brace the scan stops at the text's last character.
        if (std::strchr("?pqj", letter) && p[1] == '{')
            while (p[1] && p[1] != '}')
                ++p;
        if (!*p) break;
    }
    return "";
}

// An ASSERT failure returns from this function only, so a missing text ends the check of this
// table while the caller goes on to the next.
template <class Table> void check_manifest(const char* name) {
    SCOPED_TRACE(name);
    Table table;
    table.load(sample(name).c_str());
    ASSERT_GT(table.count, 0);
    for (int32_t i = 0; i < table.count; ++i) {
        const TxtResEntry& e = table.entries[i];
        const std::string line =
            std::to_string(e.id) + "|" + e.group + "|" + std::to_string(e.number) + "|" + e.text;
        EXPECT_LT(line.size(), 260u) << line;
    }
    // An accessor that picks from a range of texts has every number checked, last_number included.
    for (const TextManifestEntry& m : Table::manifest())
        for (int32_t n = m.number; n <= m.last_number; ++n) {
            SCOPED_TRACE(testing::Message() << m.accessor << ": " << (m.group ? m.group : "id") << " " << n);
            const TxtResEntry* e = find_entry(table, m.group, n);
            ASSERT_NE(e, nullptr) << "missing";
            EXPECT_NE(e->text[0], 0);
            EXPECT_EQ(placeholder_fault(e->text, m.kinds), "") << e->text;
        }
}

// A T_BASIC of the span and date texts only, each showing its name and all three values.
class BasicTexts : public ::testing::Test {
protected:
    FileTestDir tmp;
    T_BASIC basic;
    // Each pair is a group and how many texts it gets, with ids running on across groups. The
    // first line comes out as "1|TS|1|TS1 %1d %2d %3d". The header states the number of entries,
    // 25 here, so it is put together after the body.
    void SetUp() override {
        const char* const groups[][2] = {{"TS", "3"}, {"T", "1"},   {"TSA", "4"}, {"T-A", "1"}, {"DS", "3"},
                                         {"D", "1"},  {"DSA", "3"}, {"D-A", "1"}, {"DATE", "8"}};
        std::string body;
        int id = 0;
        for (const auto& g : groups)
            for (int n = 1; n <= std::atoi(g[1]); ++n)
                body += std::to_string(++id) + "|" + g[0] + "|" + std::to_string(n) + "|" + g[0] +
                        std::to_string(n) + " %1d %2d %3d\r\n";
        tmp.write_text("T_BASIC.TXR", "spans\r\n" + std::to_string(id) + "\r\n#\r\n" + body);
        basic.load(tmp.path("T_BASIC.TXR").c_str());
    }
};
} // namespace

TEST(TextTables, EveryAccessorFindsItsTextWithPlaceholdersForItsValues) {
    check_manifest<T_ADVENT>("T_ADVENT");
    check_manifest<T_BASIC>("T_BASIC");
    check_manifest<T_BOTBAR>("T_BOTBAR");
    check_manifest<T_CHEFAS>("T_CHEFAS");
    check_manifest<T_CHEFIN>("T_CHEFIN");
    check_manifest<T_CKCONT>("T_CKCONT");
    check_manifest<T_CUST4>("T_CUST4");
    check_manifest<T_CUSTIN>("T_CUSTIN");
    check_manifest<T_ERROR>("T_ERROR");
    check_manifest<T_GAMEOP>("T_GAMEOP");
    check_manifest<T_HELP>("T_HELP");
    check_manifest<T_HELP2>("T_HELP2");
    check_manifest<T_HELP3>("T_HELP3");
    check_manifest<T_IDETAIL>("T_IDETAIL");
    check_manifest<T_INTER>("T_INTER");
    check_manifest<T_MESS>("T_MESS");
    check_manifest<T_NEW>("T_NEW");
    check_manifest<T_NEW2>("T_NEW2");
    check_manifest<T_PROGRE>("T_PROGRE");
    check_manifest<T_RECIPE>("T_RECIPE");
    check_manifest<T_RESTIN>("T_RESTIN");
    check_manifest<T_RG>("T_RG");
    check_manifest<T_SANDB>("T_SANDB");
    check_manifest<T_TGAME>("T_TGAME");
    check_manifest<T_TIPSIN>("T_TIPSIN");
    check_manifest<T_WINLOS>("T_WINLOS");
}

TEST(TextTables, AccessorFormsOnTheSampleTexts) {
    T_BASIC basic;
    T_NEW2 new2;
    T_RECIPE recipe;
    T_TIPSIN tipsin;
    T_ERROR error;
    T_IDETAIL idetail;
    T_TGAME tgame;
    T_RG rg;
    T_MESS mess;
    // Each loads its own file of the game folder.
    const std::filesystem::path here = std::filesystem::current_path();
    // load_text takes no path and finds its file from the current folder, so that is switched for
    // the loads and put back afterwards.
    std::filesystem::current_path(MV_GAME_DIR);
    basic.load_text();
    new2.load_text();
    recipe.load_text();
    tipsin.load_text();
    error.load_text();
    idetail.load_text();
    tgame.load_text();
    rg.load_text();
    mess.load_text();
    std::filesystem::current_path(here);
    EXPECT_EQ(basic.count, 350);

    // One group and number in two files: each file answers its own.
    EXPECT_STREQ(basic.report_1(), "All Restaurants");
    EXPECT_STREQ(new2.report_1(), "Summary");
    EXPECT_STREQ(basic.report_93(5, 7), "Goal met: 5 of 7");
    EXPECT_STREQ(recipe.recipein_12(2.5f), "Ingredient cost: $2.50"); // a real
    EXPECT_STREQ(tipsin.tipsin_11(int16_t(-3), 12), "Tip (3) of 12"); // widened with its sign
    EXPECT_STREQ(error.id_12(), "The saved game file could not be opened.");
    EXPECT_STREQ(idetail.id_21(1, 2), "Orders in the lift: 1 of 2");
    EXPECT_STREQ(error.openal(2, 7), "No sound context could be made (7).");
    EXPECT_STREQ(error.dmusic(3), "A music file could not be read.");
    EXPECT_STREQ(tgame.tgame_from_5(0), "Spoon");
    EXPECT_STREQ(tgame.tgame_from_10(4), "Shuffles the board.");
    EXPECT_STREQ(tgame.tutorial_n(6), "Start playing");
    EXPECT_STREQ(rg.group_p(1), "Your restaurants");
    EXPECT_STREQ(rg.group_p(0), "Your group");
    EXPECT_STREQ(rg.group_ai(1), "Rival restaurants");
    EXPECT_STREQ(rg.group_ai(0), "Rival group");
    EXPECT_STREQ(rg.id_13(), "Quick save");

    // Picked by range.
    const std::string tenth = tipsin.get_raw("TIPSIN", 10);
    // Only 1 to 9 have a text of their own; zero, negative and larger numbers all get the tenth.
    for (int16_t n : {0, 10, 11, -5})
        EXPECT_EQ(tipsin.tipsin_n(n), tenth) << n;
    EXPECT_STREQ(tipsin.tipsin_n(1), tipsin.get_raw("TIPSIN", 1));
    EXPECT_STREQ(tipsin.tipsin_n(9), tipsin.get_raw("TIPSIN", 9));
    EXPECT_STREQ(tgame.winlose_n(7), tgame.get_raw("WINLOSE", 1));
    EXPECT_STREQ(tgame.winlose_n(3), tgame.get_raw("WINLOSE", 3));

    // The message templates come unformatted, and only within the file's entries.
    EXPECT_EQ(mess.mess(0), nullptr);
    EXPECT_EQ(mess.mess(-1), nullptr);
    EXPECT_EQ(mess.mess(mess.count + 1), nullptr);
    EXPECT_STREQ(mess.mess(1), "%1s has opened %2s in %3s.");
    // This compares pointers, not characters: mess hands out the stored text itself, as get_raw
    // does.
    EXPECT_EQ(mess.mess(1), mess.get_raw("MESS", 1));

    // The sample's own wording of a span.
    const int32_t p = date_info.date_to_day(2002, 3, 15), q = date_info.date_to_day(2003, 3, 10);
    EXPECT_STREQ(basic.date_span(p, q, 1, 1), "11 months 26 days");
    EXPECT_STREQ(basic.time_span(0, 125.5, 1, 1, 0), "2 hours 5 minutes");
}

TEST_F(BasicTexts, TimeSpansByFlags) {
    struct Case {
        int32_t h, m, s;
        int d, e, f;
        const char* text;
    };
    // Flags d and e choose the group: 1 1 is TS, 0 1 is T, 1 0 is TSA, 0 0 is T-A. In TS and TSA
    // the number follows the largest unit above zero, so 0 4 5 takes TS2 and 2 4 5 takes TS3. Flag
    // f sets the seconds to 0 and rules out the seconds-only text, so 0 0 5 gives "TS2 0 0 0".
    // TSA4 is the odd one: it gets the minutes as its first value. Negative hours do not count as
    // hours and print in brackets.
    const Case cases[] = {
        {0, 0, 5, 1, 1, 0, "TS1 0 0 5"},    {0, 4, 5, 1, 1, 0, "TS2 0 4 5"},
        {2, 4, 5, 1, 1, 0, "TS3 2 4 5"},    {0, 0, 5, 1, 1, 1, "TS2 0 0 0"},
        {0, 4, 5, 1, 1, 1, "TS2 0 4 0"},    {2, 4, 5, 1, 1, 1, "TS3 2 4 0"},
        {0, 4, 5, 0, 1, 0, "T1 0 4 5"},     {2, 4, 5, 0, 1, 1, "T1 2 4 0"},
        {-1, 0, 5, 1, 0, 0, "TSA1 (1) 0 5"}, {0, 4, 5, 1, 0, 0, "TSA2 0 4 5"},
        {2, 4, 5, 1, 0, 0, "TSA3 2 4 5"},   {0, 4, 5, 1, 0, 1, "TSA4 4 0 0"},
        {2, 4, 5, 1, 0, 1, "TSA3 2 4 0"},   {2, 4, 5, 0, 0, 0, "T-A1 2 4 5"},
        {2, 4, 5, 0, 0, 1, "T-A1 2 4 0"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(basic.time_span_text(c.h, c.m, c.s, c.d, c.e, c.f), c.text)
            << c.h << " " << c.m << " " << c.s << " d" << c.d << " e" << c.e << " f" << c.f;
    // 125.5 minutes in either order.
    EXPECT_STREQ(basic.time_span(125.5, 0, 0, 1, 0), "T1 2 5 30");
    // The distance counts, not the direction: 125.5 minutes is 2 hours, 5 minutes and 30 seconds.
    EXPECT_STREQ(basic.time_span(0, 125.5, 0, 1, 0), "T1 2 5 30");
    EXPECT_STREQ(basic.time_span(10.25, 10.25, 1, 1, 0), "TS1 0 0 0");
}

TEST_F(BasicTexts, DaySpansDatesAndSpansBetweenDays) {
    struct Case {
        int32_t dd, mm, yy;
        int d, e;
        const char* text; // years, months, days
    };
    // The flags choose among DS, D, DSA and D-A as for times, and years outrank months: 5 days, 0
    // months, 3 years takes DSA3. Arguments go in as days, months, years but print the other way
    // round, so 5, 2, 1 shows as "1 2 5".
    const Case cases[] = {
        {5, 0, 0, 1, 1, "DS1 0 0 5"},  {5, 2, 0, 1, 1, "DS2 0 2 5"},  {5, 2, 1, 1, 1, "DS3 1 2 5"},
        {5, 2, 1, 0, 1, "D1 1 2 5"},   {5, 0, 0, 1, 0, "DSA1 0 0 5"}, {5, 2, 0, 1, 0, "DSA2 0 2 5"},
        {5, 0, 3, 1, 0, "DSA3 3 0 5"}, {5, 2, 1, 0, 0, "D-A1 1 2 5"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(basic.day_span_text(c.dd, c.mm, c.yy, c.d, c.e), c.text);

    auto day = [](int y, int m, int d) { return date_info.date_to_day(y, m, d); };
    // From the 15th to the 10th the days fall short, so a month is borrowed: 10 - 15 + 31 = 26
    // days, and 12 - 1 = 11 months. Swapping the two days gives the same span.
    EXPECT_STREQ(basic.date_span(day(2002, 3, 15), day(2003, 3, 10), 1, 1), "DS2 0 11 26");
    EXPECT_STREQ(basic.date_span(day(2003, 3, 10), day(2002, 3, 15), 1, 1), "DS2 0 11 26");
    EXPECT_STREQ(basic.date_span(day(2002, 6, 1), day(2002, 6, 1), 1, 1), "DS1 0 0 0");
    EXPECT_STREQ(basic.date_span(day(2002, 6, 1), day(2002, 6, 1), 1, 0), "DSA1 0 0 0");
    EXPECT_STREQ(basic.date_span(day(2003, 12, 20), day(2004, 1, 5), 0, 1),
                 "D1 0 0 16"); // December runs into January
    // The borrowed month again counts 31 days, not February's 29: 1 - 31 + 31 = 1 day, leaving 2 -
    // 1 = 1 month.
    EXPECT_STREQ(basic.date_span(day(2004, 1, 31), day(2004, 3, 1), 0, 1), "D1 0 1 1");
    EXPECT_STREQ(basic.date_span(day(2002, 1, 1), day(2005, 1, 1), 1, 1), "DS3 3 0 0");

    // The two flags pick among texts 7, 3, 8 and 4, and the single flag below between 5 and 6. The
    // number given is the first value and the other two are 0.
    EXPECT_STREQ(basic.date_by_flags(4, 1, 1), "DATE7 4 0 0");
    EXPECT_STREQ(basic.date_by_flags(4, 1, 0), "DATE3 4 0 0");
    EXPECT_STREQ(basic.date_by_flags(4, 0, 1), "DATE8 4 0 0");
    EXPECT_STREQ(basic.date_by_flags(4, 0, 0), "DATE4 4 0 0");
    EXPECT_STREQ(basic.date_by_flag(2, 1), "DATE5 2 0 0");
    EXPECT_STREQ(basic.date_by_flag(2, 0), "DATE6 2 0 0");
}
