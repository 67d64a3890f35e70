// Mysterious items: the table's rows, the company's stock in code order, using an item on
// staff with each of its results, the effect's four steps and the stock's saved section.
#include "firm/FirmTestSupport.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "item/MysItRes.h"
#include "item/MysItemArray.h"
#include "people/UnitChef.h"
#include "people/UnitServer.h"
#include "platform/MessageBox.h"
#include "tables/StaffConstants.h"
#include "unit/UnitArray.h"

#include "../save/SectionKit.h"
#include "game/SampleSetTest.h"
#include "tables/TableFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Runs the mysterious items from table row to saved stock. The fixture fills the global table,
// staff and recipe types by hand. Its tests add items to the stock, use them on staff through one
// call that returns a result code, and compare the stock as one string of codes and counts.
// Separate tests read a raw row, a written table and the sample set. Because the tables and arrays
// are globals, SetUp must fill them and TearDown must empty them around each fixture test. These
// four numbers are row numbers and must follow the order of the list in SetUp.
constexpr int32_t VASE = 1, KNIFE = 2, APRON = 3, CAKE = 4;

// The braces zero the whole record first, so the cuisine bonuses and the row number stay 0 until
// SetUp sets them. snprintf cuts a code that is too long and always ends it with a zero byte.
MysteriousItem item(const char* code, int32_t all_staff, int32_t target, float morale, float progress) {
    MysteriousItem m{};
    std::snprintf(m.code, sizeof m.code, "%s", code);
    m.all_staff = all_staff;
    m.target_kind = target;
    m.morale_bonus = morale;
    m.skill_progress_bonus = progress;
    return m;
}

// One restaurant with a chef and a server, a second with one server, a customer; four items:
// VASE for any one member, KNIFE for one chef, APRON for one member who is no chef, CAKE for
// the whole staff.
class MysItems : public ::testing::Test {
protected:
    // No unit is ever placed in the third restaurant, so it serves as the one where a whole-staff
    // item finds nobody.
    Firm firm, other, empty;
    UnitChef chef;
    UnitServer server, stranger;
    Unit customer;
    // Copied when the fixture is built, before SetUp changes the global constants; TearDown puts
    // this copy back.
    StaffConstants saved = staff_constants;

    void SetUp() override {
        MysteriousItem vase = item("VASE", 0, MysteriousItem::TARGET_ANY, 10, 20);
        // The fraction tells cutting from rounding: 5.9 must arrive as 5 in the chef's skills,
        // where rounding would give 6.
        vase.cuisine_1_bonus = 5.9f;
        MysteriousItem knife = item("KNIFE", 0, MysteriousItem::TARGET_CHEFS, 0, 0);
        knife.cuisine_2_bonus = 4;
        knife.cuisine_6_bonus = 7;
        mysterious_item_res.items = {vase, knife, item("APRON", 0, MysteriousItem::TARGET_NOT_CHEFS, 5, 0),
                                     item("CAKE", 1, MysteriousItem::TARGET_ANY, 20, 0)};
        // Row numbers count from 1 while the vector counts from 0, so VASE (1) sits at index 0 and
        // CAKE (4) at index 3.
        for (int32_t n = 1; n <= 4; ++n)
            mysterious_item_res.items[size_t(n - 1)].recno = n;
        // Set by hand because these rows are assigned directly and init() is not called.
        mysterious_item_res.loaded = 1;
        // Fifteen types cover the three divisions the effect test looks at: 1-5, 6-10 and 11-15.
        for (int16_t t = 1; t <= 15; ++t)
            recipe_res.types.push_back(RecipeType{t, "T", "Type", 0, 4, 8});
        // Round values that keep the skill step easy to check: a morale of 60 is 20 above the
        // floor, and 20 x 60 / 600 adds 2 to the skill.
        staff_constants.skill_morale_floor = 40;
        staff_constants.skill_divisor = 600;
        staff_constants.update_minutes = 60;
        // The numbers given here are chef 1, server 2 and stranger 3; the customer takes 4 below.
        // The tests pass these numbers as literals.
        UnitStaff* staff[] = {&chef, &server, &stranger};
        for (int i = 0; i < 3; ++i) {
            staff[i]->recno = i + 1;
            staff[i]->morale = 50;
            staff[i]->skill = 30;
        }
        chef.unit_type = Unit::TYPE_CHEF;
        stand_on_test_storey(chef, firm);
        server.unit_type = stranger.unit_type = UnitStaff::TYPE_SERVER;
        stand_on_test_storey(server, firm);
        stand_on_test_storey(stranger, other);
        customer.recno = 4;
        customer.unit_type = Unit::TYPE_CUSTOMER;
        stand_on_test_storey(customer, firm);
        // The order matches the unit numbers 1 to 4. The array holds the addresses of fixture
        // members, so it must be emptied before the fixture goes away.
        unit_array.units = {&chef, &server, &stranger, &customer};
    }
    // These globals outlive the fixture. Without the clearing, the next SetUp would push fifteen
    // more recipe types behind the old ones, and the unit array would point at destroyed members.
    void TearDown() override {
        forget_test_firms();
        mysterious_item_array.clear();
        mysterious_item_res.deinit();
        recipe_res.types.clear();
        unit_array.units.clear();
        staff_constants = saved;
    }
    // The stock's position of an item, 0 when not held.
    static int32_t held(int32_t item_recno) {
        // Stock positions count from 1, which leaves 0 free to mean that the item is not held.
        for (int32_t i = 1; i <= mysterious_item_array.count(); ++i)
            if (mysterious_item_array.get_item_id(i) == item_recno) return i;
        return 0;
    }
    // Writes each entry as "CODE:count " with a space behind it, so one comparison checks order,
    // content and counts together. The row is used without a null test, so every item in the stock
    // must exist in the table.
    static std::string codes() {
        std::string out;
        for (int32_t i = 1; i <= mysterious_item_array.count(); ++i)
            out += std::string(mysterious_item_res.get(mysterious_item_array.get_item_id(i))->code) + ":" +
                   std::to_string(mysterious_item_array.get(i)->count) + " ";
        return out;
    }
};
} // namespace

TEST_F(MysItems, TheStockKeepsCodeOrderAndCountsRepeats) {
    // The value returned is the entry's position in the stock, not the item's row number: CAKE is
    // row 4 but lands at position 1.
    EXPECT_EQ(mysterious_item_array.add(CAKE, 1), 1);
    EXPECT_EQ(mysterious_item_array.add(VASE, 2), 2);
    EXPECT_EQ(mysterious_item_array.add(KNIFE, 1), 2) << "KNIFE goes between CAKE and VASE";
    EXPECT_EQ(mysterious_item_array.add(CAKE, 2), 1) << "a held item adds no entry";
    EXPECT_EQ(codes(), "CAKE:3 KNIFE:1 VASE:2 ");
    // APRON sorts before CAKE, so it takes position 1 and the three entries already held move down
    // by one.
    EXPECT_EQ(mysterious_item_array.add_by_code("apron", 1), 1) << "codes without regard to case";
    // An unknown code gives 0 and adds nothing, which the comparison on the next line confirms.
    EXPECT_EQ(mysterious_item_array.add_by_code("LAMP", 1), 0);
    EXPECT_EQ(codes(), "APRON:1 CAKE:3 KNIFE:1 VASE:2 ");
    // Takes a position, not an item number. Position 2 is CAKE here, while item number 2 would be
    // KNIFE.
    mysterious_item_array.del(2);
    EXPECT_EQ(codes(), "APRON:1 KNIFE:1 VASE:2 ");
    mysterious_item_array.clear();
    EXPECT_EQ(mysterious_item_array.count(), 0);
    // The result is in code order although the table lists VASE first, so filling the stock keeps
    // the same order as single adds.
    mysterious_item_array.add_every_item(2);
    EXPECT_EQ(codes(), "APRON:2 CAKE:2 KNIFE:2 VASE:2 ");
    // The table search also ignores case. It returns the row number, with 0 for a code it lacks.
    EXPECT_EQ(mysterious_item_res.find("knife"), KNIFE);
    EXPECT_EQ(mysterious_item_res.find("LAMP"), 0);
}

TEST_F(MysItems, EachUseHasItsResultAndOnlyAUseTakesFromTheStock) {
    struct Case {
        const char* what;
        int32_t item; // 0: a position outside the stock
        Firm* firm;
        // The number of the unit the item is used on; the whole-staff cases pass 0 because no
        // single member is chosen.
        int32_t unit;
        int32_t result;
    };
    // The cases give each refusal its own cause. Unit 99 is not in the array, unit 4 is the
    // customer, and unit 3 is a server who stands in the other restaurant.
    const Case cases[] = {
        {"no such entry", 0, &firm, 1, MysItemArray::NO_ITEM},
        {"no restaurant", VASE, nullptr, 1, MysItemArray::NOT_OF_FIRM},
        {"a customer", VASE, &firm, 4, MysItemArray::NOT_STAFF},
        {"no such unit", VASE, &firm, 99, MysItemArray::NOT_STAFF},
        {"another restaurant's server", VASE, &firm, 3, MysItemArray::NOT_OF_FIRM},
        {"a chefs-only item on a server", KNIFE, &firm, 2, MysItemArray::WRONG_KIND},
        {"a non-chef item on a chef", APRON, &firm, 1, MysItemArray::WRONG_KIND},
        {"a whole-staff item where nobody works", CAKE, &empty, 0, MysItemArray::NOBODY},
        {"one member", VASE, &firm, 2, MysItemArray::USED},
        {"a chef's item on a chef", KNIFE, &firm, 1, MysItemArray::USED},
        {"the whole staff", CAKE, &firm, 0, MysItemArray::USED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stock is refilled so that each case starts with two of everything. Changes to the
        // staff do carry over from case to case, but the checks here read just the result and the
        // stock.
        mysterious_item_array.clear();
        mysterious_item_array.add_every_item(2);
        // The stock has four entries, so position 9 lies outside it. Real items go through held()
        // because their position follows the code order: VASE is row 1 but position 4.
        const int32_t i = c.item ? held(c.item) : 9;
        EXPECT_EQ(mysterious_item_array.use(i, c.firm, c.unit), c.result);
        if (c.result != MysItemArray::USED) {
            EXPECT_EQ(codes(), "APRON:2 CAKE:2 KNIFE:2 VASE:2 ") << "the stock is kept";
        } else {
            // With two held, one use must leave the entry in place with a count of 1. The
            // assertion also protects the lookup below, which needs a valid position.
            ASSERT_NE(held(c.item), 0);
            EXPECT_EQ(mysterious_item_array.get(held(c.item))->count, 1);
        }
    }
}

TEST_F(MysItems, TheLastOneUsedRemovesTheEntry) {
    mysterious_item_array.add(KNIFE, 1);
    mysterious_item_array.add(VASE, 1);
    // KNIFE is at position 1 with a count of 1, so this use brings it to 0 and the whole entry
    // goes. VASE keeps its count.
    EXPECT_EQ(mysterious_item_array.use(held(KNIFE), &firm, chef.recno), MysItemArray::USED);
    EXPECT_EQ(codes(), "VASE:1 ");
}

TEST_F(MysItems, TheEffectRaisesMoraleProgressCuisineSkillsThenSkill) {
    // VASE on the chef: morale 50 + 10, progress 0 + 20, class 1's cells of division 1 + 5 (the
    // bonus cut to a whole number), then the morale above 40 turns into skill: 20 x 60 / 600.
    mysterious_item_array.add(VASE, 3);
    // VASE is the sole entry, so it is at position 1. Three are added so that the second use, on
    // the server, still finds it there.
    ASSERT_EQ(mysterious_item_array.use(1, &firm, chef.recno), MysItemArray::USED);
    EXPECT_FLOAT_EQ(chef.morale, 60);
    EXPECT_FLOAT_EQ(chef.skill_progress, 20);
    // The first index is the class less 1 and the second the recipe type less 1, so [0][0] to
    // [0][4] are class 1 in types 1 to 5.
    for (int t = 1; t <= 5; ++t)
        EXPECT_FLOAT_EQ(chef.cuisine_skill[0][t - 1], 5) << t;
    EXPECT_FLOAT_EQ(chef.cuisine_skill[0][5], 0) << "type 6 is of another division";
    EXPECT_FLOAT_EQ(chef.cuisine_skill[1][0], 0);
    // The skill step sees the morale after the bonus: 60 gives 30 + 2 = 32, while the earlier 50
    // would have given 31.
    EXPECT_FLOAT_EQ(chef.skill, 32);
    // On a server only morale and progress move; both stay within 100.
    server.morale = 95;
    // Both starting values are chosen to overshoot: 95 + 10 would be 105 and 90 + 20 would be 110,
    // so each has to stop at 100.
    server.skill_progress = 90;
    ASSERT_EQ(mysterious_item_array.use(1, &firm, server.recno), MysItemArray::USED);
    EXPECT_FLOAT_EQ(server.morale, 100);
    EXPECT_FLOAT_EQ(server.skill_progress, 100);
    // KNIFE: class 2 (division 1) and class 6 (division 3, types 11-15).
    mysterious_item_array.add(KNIFE, 1);
    // KNIFE sorts before VASE and now holds position 1, so the position has to be looked up again
    // after the add.
    ASSERT_EQ(mysterious_item_array.use(held(KNIFE), &firm, chef.recno), MysItemArray::USED);
    // Index 4 is type 5, the last of division 1. For class 6, index 10 is type 11, the first of
    // division 3, and index 9 is type 10, just outside it.
    EXPECT_FLOAT_EQ(chef.cuisine_skill[1][4], 4);
    EXPECT_FLOAT_EQ(chef.cuisine_skill[5][10], 7);
    EXPECT_FLOAT_EQ(chef.cuisine_skill[5][9], 0);
    // CAKE reaches both members of the restaurant, not the other restaurant's server.
    mysterious_item_array.add(CAKE, 1);
    // All three start level again, so 50 + 20 = 70 shows who was reached and 50 shows who was not.
    chef.morale = server.morale = stranger.morale = 50;
    ASSERT_EQ(mysterious_item_array.use(held(CAKE), &firm, 0), MysItemArray::USED);
    EXPECT_FLOAT_EQ(chef.morale, 70);
    EXPECT_FLOAT_EQ(server.morale, 70);
    EXPECT_FLOAT_EQ(stranger.morale, 50);
}

TEST_F(MysItems, TheSectionKeepsTheStockInFileOrder) {
    section_kit::Stream stream;
    mysterious_item_array.add(VASE, 2);
    mysterious_item_array.add(CAKE, 5);
    // This local hides the fixture's member of the same name; TearDown still restores the
    // constants from the member.
    const std::vector<uint8_t> saved = stream.write([](File* f) { return mysterious_item_array.write_save(f); });
    // An entry is saved as two 32-bit numbers, the item's row and its count, which makes the 8
    // bytes per chunk. A 16-bit number of entries comes first, and CAKE leads because the stock is
    // in code order although VASE was added first.
    const int32_t cake[2] = {CAKE, 5}, vase[2] = {VASE, 2};
    EXPECT_EQ(saved, section_kit::Bytes().chunk_of(int16_t(2)).chunk(cake, 8).chunk(vase, 8).b);
    section_kit::corpus("mysitem", 0, "two_items", saved);
    // The stock still holds both items at this point. Getting 5 and 2 back, not 10 and 4, shows
    // that loading replaces the stock and does not add to it.
    ASSERT_EQ(stream.read(saved, [](File* f) { return mysterious_item_array.read_save(f); }), 1);
    EXPECT_EQ(codes(), "CAKE:5 VASE:2 ");
    // The file's order stands, sorted or not.
    const std::vector<uint8_t> swapped = section_kit::Bytes().chunk_of(int16_t(2)).chunk(vase, 8).chunk(cake, 8).b;
    ASSERT_EQ(stream.read(swapped, [](File* f) { return mysterious_item_array.read_save(f); }), 1);
    EXPECT_EQ(codes(), "VASE:2 CAKE:5 ");
    // Writing does not sort either: the swapped section comes back byte for byte.
    EXPECT_EQ(stream.write([](File* f) { return mysterious_item_array.write_save(f); }), swapped);

    // Row 9 is beyond the four-row table. The second entry names a real item, so its count of 0 is
    // the sole reason to refuse it.
    const int32_t unknown[2] = {9, 1}, none[2] = {VASE, 0};
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The third case promises three entries and supplies two. The last keeps 12 bytes, less than
    // the 18 that the count and two entries need by themselves.
    const std::vector<Bad> bad = {
        {"a negative count", section_kit::Bytes().chunk_of(int16_t(-1)).b},
        {"a count past its bytes", section_kit::Bytes().chunk_of(int16_t(3)).chunk(cake, 8).chunk(vase, 8).b},
        {"an item the table lacks", section_kit::Bytes().chunk_of(int16_t(1)).chunk(unknown, 8).b},
        {"a count of none", section_kit::Bytes().chunk_of(int16_t(1)).chunk(none, 8).b},
        {"cut off", std::vector<uint8_t>(saved.begin(), saved.begin() + 12)},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        // Puts something in the stock before each load, so that the count of 0 afterwards shows
        // that a refused section empties the stock.
        mysterious_item_array.add(KNIFE, 1);
        EXPECT_EQ(stream.read(b.bytes, [](File* f) { return mysterious_item_array.read_save(f); }), 0);
        EXPECT_EQ(mysterious_item_array.count(), 0);
    }
}

TEST(MysItemRows, ARowReadsAtItsColumnsAndAnUnknownEffectIsRefused) {
    uint8_t row[MysteriousItem::ROW_WIDTH];
    // The row is fixed-width text padded with spaces, with no zero bytes between the columns, so
    // the reader has to trim each field by its width.
    std::memset(row, ' ', sizeof row);
    // Copies the letters without their closing zero and checks no width, so a text must fit the
    // column it is put into.
    const auto put = [&](size_t at, const char* text) { std::memcpy(row + at, text, std::strlen(text)); };
    put(0, "SPICEBOX");
    put(16, "Box of spices");
    put(144, "Rare spices");
    put(344, "Chefs only");
    // Fills all six characters of the price, 408 to 413, so the staff letter at 414 follows with
    // no gap. A reader that took one character too many would fail here.
    put(408, "250.50");
    // Two fields in one write: the letter at 414 tells one member from all, and the two at 415
    // name the kind of staff. Lower case must be accepted.
    put(414, "nch");
    // Eight numbers of three characters each: 417 + 24 = 441, where the picture name begins.
    put(417, "  5 10  3  2  1  4  6  9");
    put(441, "MYSPICE");
    MysteriousItem m;
    ASSERT_TRUE(MysItRes::read_row(row, m));
    EXPECT_STREQ(m.code, "SPICEBOX");
    EXPECT_STREQ(m.name, "Box of spices");
    EXPECT_STREQ(m.description, "Rare spices");
    EXPECT_STREQ(m.note, "Chefs only");
    EXPECT_FLOAT_EQ(m.price, 250.5f);
    EXPECT_EQ(int(m.all_staff), 1) << "'n': every staff member";
    EXPECT_EQ(int(m.target_kind), MysteriousItem::TARGET_CHEFS);
    // Listed in column order, where the bonus of class 1 comes after those of classes 2 and 3.
    const float want[8] = {5, 10, 3, 2, 1, 4, 6, 9};
    const float got[8] = {m.morale_bonus,    m.skill_progress_bonus, m.cuisine_2_bonus, m.cuisine_3_bonus,
                          m.cuisine_1_bonus, m.cuisine_4_bonus,      m.cuisine_5_bonus, m.cuisine_6_bonus};
    for (int k = 0; k < 8; ++k)
        EXPECT_FLOAT_EQ(got[k], want[k]) << k;
    // The lookup goes by class number, not by column: class 1 gives 1, from the fifth number, and
    // class 2 gives 3, from the third.
    EXPECT_FLOAT_EQ(m.get_cuisine_bonus(1), 1);
    EXPECT_FLOAT_EQ(m.get_cuisine_bonus(2), 3);
    EXPECT_STREQ(m.picture, "MYSPICE");
    // Overwrites bytes 414 to 416 and leaves the rest of the row as it was, so any change in the
    // result comes from these two fields.
    put(414, "YNC");
    ASSERT_TRUE(MysItRes::read_row(row, m));
    EXPECT_EQ(int(m.all_staff), 0);
    EXPECT_EQ(int(m.target_kind), MysteriousItem::TARGET_NOT_CHEFS);
    // Y is a valid first letter, so the refusal comes from the kind XX. The next case turns this
    // round, with a bad first letter before the valid kind ST.
    put(414, "YXX");
    EXPECT_FALSE(MysItRes::read_row(row, m)) << "no such kind of staff";
    put(414, "QST");
    EXPECT_FALSE(MysItRes::read_row(row, m)) << "neither one member nor all";
}

namespace {
class MysItemTable : public TableFolder {};
} // namespace

TEST_F(MysItemTable, ARowWithAnUnknownEffectIsSkippedWithAWarning) {
    // The widths add up to the offsets used in the row test: NAME starts at 16, PRICE at 408,
    // ALLSTAFF at 414 and PICTURE at 441.
    const std::string columns =
        "CODE:C:16,NAME:C:128,DESC:C:200,NOTE:C:64,PRICE:N:6:2,ALLSTAFF:C:1,TARGET:C:2,MORALE:N:3,SKILLPRG:N:3,"
        "CUIS2:N:3,CUIS3:N:3,CUIS1:N:3,CUIS4:N:3,CUIS5:N:3,CUIS6:N:3,PICTURE:C:8\n";
    // The bad row stands between two good ones, so the test shows that reading goes on after the
    // skip.
    write_set({{"MYSITEM", table_of(columns + "ONE,One,,,1.00,Y,ST,1,0,0,0,0,0,0,0,P1\n"
                                              "BAD,Bad,,,1.00,Y,ZZ,1,0,0,0,0,0,0,0,P2\n"
                                              "TWO,Two,,,2.00,N,CH,0,0,0,0,0,0,0,0,P3\n")}});
    open_set();
    // Cleared just before loading, so the count of 1 below covers the messages shown from here on.
    platform_message_box_reset_log();
    mysterious_item_res.init();
    ASSERT_EQ(mysterious_item_res.item_count(), 2);
    // TWO is the third row of the file but gets number 2, because a skipped row uses up no number.
    // The warning counts differently: its row 2 is the place of BAD in the file.
    EXPECT_EQ(mysterious_item_res.find("TWO"), 2);
    EXPECT_EQ(int(mysterious_item_res.get(2)->recno), 2);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("MYSITEM, row 2"), std::string::npos)
        << platform_message_box_last_text();
    mysterious_item_res.deinit();
    EXPECT_EQ(mysterious_item_res.get(1), nullptr);
    EXPECT_EQ(mysterious_item_res.find("ONE"), 0) << "nothing is found once released";
}

namespace {
class MysItemSample : public SampleSetTest {};
} // namespace

TEST_F(MysItemSample, TheSampleHoldsAChefsItemAndAWholeStaffItem) {
    mysterious_item_res.init();
    ASSERT_EQ(mysterious_item_res.item_count(), 2);
    const MysteriousItem* spice = mysterious_item_res.get(mysterious_item_res.find("SPICEBOX"));
    const MysteriousItem* tea = mysterious_item_res.get(mysterious_item_res.find("teapot"));
    // Stops the test before the fields are read if either code is absent from the sample.
    ASSERT_TRUE(spice && tea);
    EXPECT_EQ(int(spice->all_staff), 0);
    EXPECT_EQ(int(spice->target_kind), MysteriousItem::TARGET_CHEFS);
    EXPECT_EQ(int(tea->all_staff), 1);
    EXPECT_EQ(int(tea->target_kind), MysteriousItem::TARGET_ANY);
    EXPECT_GT(float(tea->price), 0);
    mysterious_item_res.deinit();
}
