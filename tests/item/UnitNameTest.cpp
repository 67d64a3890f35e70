// The name table: rows as read, finds by key, random draws by country, gender and kind, and
// the people the sample data names.
#include "../game/SampleSetTest.h"
#include "../tables/TableFixture.h"
#include "core/Misc.h"
#include "item/UnitNameRes.h"
#include "tables/AdventUnitRes.h"
#include "tables/CountryRes.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Seven columns, so each row below needs six commas; a row ending in a comma has an empty RESERVED
// field.
const char* const NAME = "KEY:C:15,NAME:C:15,GENDERED:C:1,COUNTRY:C:7,GENDER:C:1,KIND:C:1,RESERVED:C:1\n";

// Builds a small table whose rows each stand for one case; the number after a row is the one the
// tests use. Countries load before names because a name's country code is turned into a country
// number: BAYLAND is 1, ISLES is 2, and the unknown MOON becomes 0.
class Names : public TableFolder {
protected:
    void SetUp() override {
        TableFolder::SetUp();
        write_set({{"COUNTRY", table_of("CODE:C:8,NAME:C:20\nBAYLAND,Bayland\nISLES,Isles\n")},
                   {"NAME", table_of(std::string(NAME) + "Tom,Tom,Y,BAYLAND,M,S,\n"    // 1
                                                         "Ann,Ann,y,BAYLAND,F,s,\n"    // 2
                                                         "Eve,Eve,Y,BAYLAND,F,,\n"     // 3 not staff
                                                         "Quill,Quill,,BAYLAND,,S,\n"  // 4
                                                         "Marsh,Marsh,,BAYLAND,,S,\n"  // 5
                                                         "Boss,Boss,Y,BAYLAND,M,S,R\n" // 6 reserved
                                                         "Keep,Keep,,BAYLAND,,S,y\n"   // 7 reserved
                                                         "tom,Thom,Y,ISLES,M,S,r\n"    // 8
                                                         "Nowhere,Nobody,,MOON,,S,\n"  // 9 unknown country
                                                         "Caf\xc3\xa9,Ren\xc3\xa9,Y,ISLES,X,S,\n")}}); // 10
        open_set();
        country_res.init();
        unit_name_res.init();
    }
    void TearDown() override {
        unit_name_res.deinit();
        country_res.deinit();
        TableFolder::TearDown();
    }
};
} // namespace

// Checks how each field is stored: the gendered letter keeps its case and is 0 when blank,
// reserved becomes 1 for R or r, and a gender letter that is neither M nor F becomes ANY.
TEST_F(Names, RowsAreReadAsTheyStand) {
    ASSERT_EQ(unit_name_res.name_count(), 10);
    EXPECT_TRUE(unit_name_res.loaded);
    const UnitName* tom = unit_name_res.get(1);
    EXPECT_EQ(tom->recno, 1);
    EXPECT_EQ(tom->country, 1);
    EXPECT_EQ(tom->gendered, 'Y');
    EXPECT_EQ(tom->gender, UnitName::MALE);
    EXPECT_TRUE(tom->is_staff());
    EXPECT_EQ(unit_name_res.get(2)->gendered, 'y');
    EXPECT_EQ(unit_name_res.get(2)->gender, UnitName::FEMALE);
    EXPECT_FALSE(unit_name_res.get(3)->is_staff());
    EXPECT_EQ(unit_name_res.get(4)->gendered, 0);
    EXPECT_EQ(unit_name_res.get(6)->reserved, 1);
    EXPECT_EQ(unit_name_res.get(8)->reserved, 1);
    EXPECT_EQ(unit_name_res.get(9)->country, 0);
    EXPECT_EQ(unit_name_res.get(10)->gender, UnitName::ANY);
    // The file's two UTF-8 bytes for the accented letter become the single byte E9.
    EXPECT_STREQ(unit_name_res.get(10)->name, "Ren\xe9") << "shown in the game's code page";
    EXPECT_EQ(unit_name_res.get(11), nullptr);
    EXPECT_STREQ(unit_name_res.name_of(0), "");
    // Emptied here and again in TearDown, so deinit has to bear being called twice.
    unit_name_res.deinit();
    EXPECT_EQ(unit_name_res.name_count(), 0);
}

// Keys that differ only in case are separate rows: "Tom" is 1 and "tom" is 8. A failed search
// gives 0, which is no row's number.
TEST_F(Names, FindIsExactAndCaseSensitive) {
    EXPECT_EQ(unit_name_res.find("Tom"), 1);
    EXPECT_EQ(unit_name_res.find("tom"), 8);
    EXPECT_EQ(unit_name_res.find("TOM"), 0);
    EXPECT_EQ(unit_name_res.find("Boss"), 6) << "reserved rows are found";
    EXPECT_EQ(unit_name_res.find("Thom"), 0) << "by key, not by the shown word";
    EXPECT_EQ(unit_name_res.find(""), 0);
    // full_name takes row numbers and joins the shown words, not the keys: row 8 has the key "tom"
    // but gives "Thom".
    EXPECT_EQ(unit_name_res.full_name(1, 4), "Tom Quill");
    EXPECT_EQ(unit_name_res.full_name(8, 9), "Thom Nobody");
}

// The arguments are country, gender, whether a gendered row is wanted, and whether it must be
// staff. Comparing whole sets checks two things at once: no unfit row was ever drawn, and each fit
// one was.
TEST_F(Names, DrawsNeverTakeAReservedRowAndFollowTheGender) {
    // A fixed seed makes the draws the same in each run. With at most two rows to choose from,
    // 10000 draws leave practically no chance that a fit one is missed.
    misc.set_random_seed(12345);
    std::set<int32_t> men, women, staff_women, last, staff_last, nowhere;
    for (int i = 0; i < 10000; ++i) {
        men.insert(unit_name_res.random_name(1, UnitName::MALE, true, false));
        women.insert(unit_name_res.random_name(1, UnitName::FEMALE, true, false));
        staff_women.insert(unit_name_res.random_name(1, UnitName::FEMALE, true, true));
        last.insert(unit_name_res.random_name(1, 0, false, false));
        staff_last.insert(unit_name_res.random_name(1, 0, false, true));
        nowhere.insert(unit_name_res.random_name(0, 0, false, true));
    }
    // Row 6 is also a man of country 1 and staff, but it is reserved, which leaves row 1.
    EXPECT_EQ(men, std::set<int32_t>{1});
    // Without the staff condition Eve, whose KIND is blank, joins Ann; with it Ann alone is left,
    // her lower-case "s" counting as staff.
    EXPECT_EQ(women, (std::set<int32_t>{2, 3}));
    EXPECT_EQ(staff_women, std::set<int32_t>{2});
    // Row 7 fits by country and kind but is reserved, so two of the three ungendered rows remain.
    EXPECT_EQ(last, (std::set<int32_t>{4, 5}));
    EXPECT_EQ(staff_last, (std::set<int32_t>{4, 5}));
    EXPECT_EQ(nowhere, std::set<int32_t>{9}) << "a row of an unknown country is drawn for country 0 only";
    EXPECT_EQ(unit_name_res.random_name(2, UnitName::MALE, true, false), 0) << "only a reserved row";
    // With no name to draw, the result is an empty string and not half a name.
    EXPECT_EQ(unit_name_res.random_customer_name(2, UnitName::MALE), "");
    const std::string customer = unit_name_res.random_customer_name(1, UnitName::MALE);
    // A customer's name puts the ungendered word first, the reverse of full_name(1, 4) with its
    // "Tom Quill".
    EXPECT_TRUE(customer == "Quill Tom" || customer == "Marsh Tom") << customer;
}

namespace {
// Runs on the sample set instead of a written one. TearDown also closes advent_unit_res, which one
// of the tests opens itself; for the others that deinit meets a table never loaded.
class SampleNames : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        country_res.init();
        unit_name_res.init();
    }
    void TearDown() override {
        advent_unit_res.deinit();
        unit_name_res.deinit();
        country_res.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

// Each first and last name is looked up separately by key and then joined, so the test fails if
// either row is missing or shows another word than its key.
TEST_F(SampleNames, ThePeopleOfTheSampleWorldAreThere) {
    const std::pair<const char*, const char*> people[] = {{"Norah", "Quill"},      {"Tom", "Marsh"},
                                                          {"Norah", "Castlemoor"}, {"Sam", "Porter"},
                                                          {"Ada", "Lane"},         {"Corvin", "Dufrene"}};
    for (const auto& [first, last] : people) {
        const int32_t a = unit_name_res.find(first), b = unit_name_res.find(last);
        ASSERT_NE(a, 0) << first;
        ASSERT_NE(b, 0) << last;
        EXPECT_EQ(unit_name_res.full_name(a, b), std::string(first) + " " + last);
    }
    // Opened after the name table, as its rows refer to people by name number. A 0 in either field
    // would mean a person without a name.
    advent_unit_res.init();
    for (int32_t i = 1; i <= advent_unit_res.rec_count; ++i) {
        EXPECT_NE(advent_unit_res[i]->first_name, 0) << i;
        EXPECT_NE(advent_unit_res[i]->last_name, 0) << i;
    }
    EXPECT_TRUE(unit_name_res.get(unit_name_res.find("Corvin"))->reserved) << "a story chef's name";
}

// Checks that each country has enough names: thirty staff with no pair given twice, fifteen of
// each gender, and then two hundred customers, who may share names.
TEST_F(SampleNames, ThirtyStaffAndTwoHundredCustomersDrawInEveryCountry) {
    misc.set_random_seed(7);
    for (const char* code : {"BAYLAND", "ISLES"}) {
        const int32_t country = country_res.find(code);
        ASSERT_NE(country, 0) << code;
        // Made anew for each country, so the same pair could serve once in both.
        std::set<std::pair<int32_t, int32_t>> given;
        for (int i = 0; i < 30; ++i) {
            const uint8_t gender = i % 2 ? UnitName::MALE : UnitName::FEMALE;
            std::pair<int32_t, int32_t> pair;
            // Draws again while the pair is taken, up to 100 times. If no free pair turns up, the
            // last one is a repeat and the insert further down reports it.
            for (int attempt = 0; attempt < 100; ++attempt) {
                pair = {unit_name_res.random_name(country, gender, true, true),
                        unit_name_res.random_name(country, 0, false, true)};
                if (!given.count(pair)) break;
            }
            // 0 means that no row fitted, which would point to a gap in the sample table, not to
            // an unlucky draw.
            ASSERT_NE(pair.first, 0) << code;
            ASSERT_NE(pair.second, 0) << code;
            EXPECT_TRUE(given.insert(pair).second) << code << " staff " << i;
        }
        for (int i = 0; i < 200; ++i)
            EXPECT_NE(unit_name_res.random_customer_name(country, i % 2 ? UnitName::MALE : UnitName::FEMALE),
                      "")
                << code;
    }
}
