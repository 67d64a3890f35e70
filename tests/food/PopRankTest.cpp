// The popularity ranking: chefs by reputation then name, recipes by whole popularity, sorted
// only when marked, positions of units, and its saved section.
#include "food/PopRank.h"
#include "people/UnitChef.h"
#include "people/UnitServer.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"

#include "../save/SectionKit.h"
#include "MenuKitchen.h"

#include <cstring>

using namespace menu_kitchen;

namespace {
// Checks the global pop_rank against a small staff table and three units, set up afresh for each
// test. Records and units refer to one another by number: a record's hired_unit is a unit's recno,
// and a unit's staff_id is the record's 1-based place in the table. The tests change a reputation,
// a popularity or a list and then read by position, which sorts first if the unsorted mark is set.
// The marks are fields read directly, so a test can look at them without causing a sort. The last
// test carries both lists through the bytes of the saved section.
class Ranking : public World {
protected:
    UnitChef hired_chef;
    UnitChef other_chef;
    UnitServer server;

    void SetUp() override {
        World::SetUp();
        // The table must start empty, as add_staff takes its ids from the table's size and the
        // units below name those ids.
        staff_res.records.clear();
        // 1 Bo and 2 al, unhired at 80; 3 Cy at 90; 4 Di hired as unit 1, its record 10 but
        // its unit 95; 5 a server; 6 a chef drawn with a head model, hired as unit 2.
        add_staff("Bo", StaffRes::CHEF, 80);
        add_staff("al", StaffRes::CHEF, 80);
        add_staff("Cy", StaffRes::CHEF, 90);
        add_staff("Di", StaffRes::CHEF, 10).hired_unit = 1;
        add_staff("Ed", 7, 99).hired_unit = 3;
        StaffInfo& headed = add_staff("Flo", StaffRes::CHEF, 100);
        headed.head_model = 3;
        headed.hired_unit = 2;
        hired_chef.recno = 1;
        hired_chef.unit_type = Unit::TYPE_CHEF;
        hired_chef.staff_id = 4;
        hired_chef.popularity = 95;
        other_chef.recno = 2;
        other_chef.unit_type = Unit::TYPE_CHEF;
        other_chef.staff_id = 6;
        other_chef.popularity = 100;
        server.recno = 3;
        server.unit_type = UnitStaff::TYPE_SERVER;
        server.staff_id = 5;
        // The units stand in recno order, 1 to 3. The array holds pointers to the fixture's own
        // members, so TearDown has to empty it before they are destroyed.
        unit_array.units = {&hired_chef, &other_chef, &server};
    }
    void TearDown() override {
        pop_rank.deinit();
        unit_array.units.clear();
        staff_res.records.clear();
        World::TearDown();
    }
    // The id is the size after the append, so the first record gets 1. The returned reference
    // points into the table and may dangle once another record is added, so a caller has to finish
    // with it before the next call.
    static StaffInfo& add_staff(const char* name, int16_t kind, int16_t reputation) {
        StaffInfo& s = staff_res.records.emplace_back();
        s.staff_id = int16_t(staff_res.records.size());
        s.unit_id = kind;
        s.reputation = reputation;
        std::snprintf(s.full_name, sizeof s.full_name, "%s", name);
        return s;
    }
    // Reads by position, from 1 to chef_count, so a marked ranking is sorted on the way.
    static std::vector<int16_t> chefs() {
        std::vector<int16_t> out;
        for (int32_t p = 1; p <= pop_rank.chef_count; ++p)
            out.push_back(pop_rank.get_chef(p));
        return out;
    }
};
} // namespace

TEST_F(Ranking, ChefsByReputationThenNameWithoutRegardToCase) {
    pop_rank.init();
    // The reputations are 95, 90, 80 and 80: Di counts with the unit's 95, not the record's 10.
    // Comparing raw characters would put Bo before al, since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(chefs(), (std::vector<int16_t>{4, 3, 2, 1})) << "Di's unit, Cy, al before Bo; no server, no headed chef";
    EXPECT_EQ(pop_rank.chefs_unsorted, 0);
    EXPECT_EQ(pop_rank.get_chef_position(hired_chef.recno), 1);
    EXPECT_EQ(pop_rank.get_chef_position(server.recno), 0) << "not a chef";
    EXPECT_EQ(pop_rank.get_chef_position(other_chef.recno), 0) << "a chef that is not ranked";
    EXPECT_EQ(pop_rank.get_chef_position(99), 0) << "no such unit";
    // The hired chef's unit loses its fame: the next read sorts again.
    hired_chef.set_popularity(50);
    EXPECT_EQ(pop_rank.chefs_unsorted, 1);
    // With 50 Di falls behind 90, 80 and 80, to place 4.
    EXPECT_EQ(pop_rank.get_chef_position(hired_chef.recno), 4);
    // The new entry goes to the end, place 5; the read after it moves Flo to the front with the
    // unit's 100.
    EXPECT_EQ(pop_rank.add_chef(6), 5);
    EXPECT_EQ(pop_rank.get_chef(1), 6) << "a staff id added by hand ranks like any other";
    EXPECT_EQ(pop_rank.get_chef_position(other_chef.recno), 1);
    // The report lists' helpers.
    EXPECT_EQ(PopRank::get_chef_unit(4), &hired_chef);
    EXPECT_EQ(PopRank::get_chef_unit(1), nullptr);
    // Staff 4 is hired, so the unit's new 50 counts. Staff 3 has no unit, and the record's 90 is
    // taken.
    EXPECT_EQ(PopRank::get_chef_reputation(4), 50);
    EXPECT_EQ(PopRank::get_chef_reputation(3), 90);
    hired_chef.add_recipe_skill(SOUP, 40);
    int32_t recipe = 0;
    float skill = 0;
    // The second argument is a 1-based place among the unit's recipe skills. One skill was added,
    // so place 1 answers and place 2 gives false.
    EXPECT_TRUE(PopRank::get_chef_recipe_skill(4, 1, recipe, skill));
    EXPECT_EQ(recipe, SOUP);
    EXPECT_FLOAT_EQ(skill, 40);
    EXPECT_FALSE(PopRank::get_chef_recipe_skill(4, 2, recipe, skill));
    EXPECT_FALSE(PopRank::get_chef_recipe_skill(1, 1, recipe, skill)) << "not hired";
    pop_rank.deinit();
    EXPECT_EQ(pop_rank.chef_count, 0);
    EXPECT_EQ(pop_rank.chefs, nullptr);
}

TEST_F(Ranking, RecipesByWholePopularitySortedOnlyWhenMarked) {
    const int16_t a = recipe_array.add_recipe(SOUP, false, 0);
    const int16_t b = recipe_array.add_recipe(STEAK, false, 0);
    const int16_t c = recipe_array.add_recipe(PASTA, false, 0);
    recipe_array.get(a)->popularity = 55.9f;
    recipe_array.get(b)->popularity = 55.2f;
    recipe_array.get(c)->popularity = 70;
    // The result is the place at the end of the list, before sorting: c gets 3 although it is the
    // most popular.
    EXPECT_EQ(pop_rank.add_recipe(a), 1);
    EXPECT_EQ(pop_rank.add_recipe(b), 2);
    EXPECT_EQ(pop_rank.add_recipe(c), 3);
    EXPECT_EQ(pop_rank.find_recipe(c), 1);
    EXPECT_EQ(PopRank::get_recipe_popularity(a), PopRank::get_recipe_popularity(b)) << "55.2 and 55.9 are equal";
    EXPECT_EQ(pop_rank.find_recipe(TART), 0);
    // A change that nobody marks leaves the order as it was.
    recipe_array.get(a)->popularity = 90;
    // The 90 went straight into the field, so the ranking still has c with 70 in front.
    EXPECT_EQ(pop_rank.get_recipe(1), c);
    // Through the recipe, the ranking is marked and the next read sees the new order.
    recipe_array.get(a)->add_popularity(1);
    // The mark has to be checked before the next read, which sorts and clears it.
    EXPECT_EQ(pop_rank.recipes_unsorted, 1);
    EXPECT_EQ(pop_rank.find_recipe(a), 1);
    EXPECT_EQ(pop_rank.get_recipe(2), c);
    recipe_array.get(a)->add_note("crisp");
    EXPECT_STREQ(PopRank::get_recipe_note(a, 1), "crisp");
    EXPECT_EQ(PopRank::get_known_recipe(99), nullptr);
}

TEST_F(Ranking, TheSectionKeepsBothListsAndTheirMarks) {
    section_kit::Stream stream;
    // An empty ranking: only the 15 bytes.
    const std::vector<uint8_t> empty = stream.write([](File* f) { return pop_rank.write_save(f); });
    const uint8_t zero[15] = {};
    EXPECT_EQ(empty, section_kit::Bytes().chunk(zero, 15).b);

    pop_rank.add_chef(2);
    pop_rank.add_chef(1);
    pop_rank.add_recipe(recipe_array.add_recipe(SOUP, false, 0));
    const std::vector<uint8_t> saved = stream.write([](File* f) { return pop_rank.write_save(f); });
    // chefs 2 (count), 1 (unsorted), recipes 1, 1 (unsorted), both lists present.
    const uint8_t block[15] = {2, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    // Ids are stored as 16-bit numbers in the order of adding, so two chefs take 4 bytes and one
    // recipe 2. Those byte lengths stand before the lists in chunks of their own.
    const int16_t chef_list[2] = {2, 1};
    const int16_t recipe_list[1] = {1};
    const std::vector<uint8_t> want = section_kit::Bytes()
                                          .chunk(block, 15)
                                          .chunk_of(int32_t(4))
                                          .chunk(chef_list, 4)
                                          .chunk_of(int32_t(2))
                                          .chunk(recipe_list, 2)
                                          .b;
    EXPECT_EQ(saved, want);
    section_kit::corpus("poprank", 0, "two_chefs_one_recipe", saved);
    section_kit::corpus("poprank", 0, "empty", empty);
    ASSERT_EQ(stream.read(saved, [](File* f) { return pop_rank.read_save(f); }), 1);
    EXPECT_EQ(pop_rank.chef_count, 2);
    EXPECT_EQ(pop_rank.chefs_unsorted, 1) << "the marks come back as saved";
    // This reads the array itself: get_chef would sort and clear the mark, and the second write
    // below would then differ from the first.
    EXPECT_EQ(pop_rank.chefs[0], 2);
    EXPECT_EQ(pop_rank.recipe_count, 1);
    EXPECT_EQ(stream.write([](File* f) { return pop_rank.write_save(f); }), saved);

    // Damaged copies: each is refused and leaves both rankings empty.
    const size_t chef_length = 17 + 2; // the length chunk's own bytes after its 2-byte size
    struct Bad {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Offsets into the block add 2 for its size: the chef count is at 2 and 3, where FE FF reads
    // as -2. A length of 3 splits an id, and 6 means three ids for a count of 2. The chef ids
    // start at 25, so byte 27 turns the second id from 1 into 99. Keeping 24 bytes cuts the size
    // of the chef list's chunk in half.
    const std::vector<Bad> bad = {
        {"a list length of odd bytes", section_kit::with_byte(saved, chef_length, 3)},
        {"a list length past its count", section_kit::with_byte(saved, chef_length, 6)},
        {"a negative count", section_kit::with_byte(section_kit::with_byte(saved, 3, 0xFF), 2, 0xFE)},
        {"a list marker of 2", section_kit::with_byte(saved, 2 + 7, 2)},
        {"a count whose list is missing", section_kit::with_byte(saved, 2 + 7, 0)},
        {"a staff id outside the table", section_kit::with_byte(saved, 25 + 2, 99)},
        {"cut off", std::vector<uint8_t>(saved.begin(), saved.begin() + 24)},
    };
    // The first copy meets the lists of the good read above, so a refusal has to drop what was
    // loaded before as well.
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(stream.read(b.bytes, [](File* f) { return pop_rank.read_save(f); }), 0);
        EXPECT_EQ(pop_rank.chef_count, 0);
        EXPECT_EQ(pop_rank.recipe_count, 0);
        EXPECT_EQ(pop_rank.chefs, nullptr);
    }
}
