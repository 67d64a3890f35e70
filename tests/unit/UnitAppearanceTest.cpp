/*
 * Checks how a unit gets its look, whether copied from a visitor, picked at random from the model
 * tables or changed by a uniform, and which gender and story character follow from it. The Looks
 * fixture fills the global tables with a few records before each test and empties them afterwards.
 * Records are numbered from 1 in the order they are added, and the tests rely on those numbers.
 * Where a pick is random, a test accepts each record that the filters leave.
 */
#include "core/Misc.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitServer.h"
#include "tables/UniformRes.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/AppearancePick.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
constexpr int16_t CUSTOMER = 1;

// Model tables for the tests: classes 1-14 (12 and 14 with the sex letters the cases need),
// textures, heads and bodies of customers of class 2.
class Looks : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes each test draw the same numbers on every run.
        misc.set_random_seed(1234);
        for (int n = 1; n <= 14; ++n) {
            ModelClass c{};
            c.recno = int16_t(n);
            // The first matching condition wins, so class 8 gets 'M' although its neighbours get
            // 'F'. The gender test needs that contradiction.
            c.gender = n == 8 || n == 12 ? 'M' : n == 14 ? 'F' : n <= 5 || n == 11 ? 'M' : 'F';
            model_res.classes.push_back(c);
        }
        // The repeated names are deliberate: "CLOTH" is records 1 and 3, "FACE" is 4 and 5. They
        // show which record a lookup by name settles on.
        for (const char* name : {"CLOTH", "SKIN", "CLOTH", "FACE", "FACE"}) {
            ModelTexture& t = model_res.textures.emplace_back();
            std::memset(&t, 0, sizeof t);
            t.recno = int16_t(model_res.textures.size());
            std::strcpy(t.name, name);
        }
        // The order fixes the numbers: bodies 1 and 2 belong to class 2 and body 3 to class 7,
        // while head 1 is for class 2 and head 2 for class 13.
        body(2, CUSTOMER, "CLOTH", "FACE");
        body(2, CUSTOMER, "", "");
        body(7, CUSTOMER, "", "");
        head(2, CUSTOMER);
        head(13, CUSTOMER);
    }
    void TearDown() override {
        model_res.classes.clear();
        model_res.textures.clear();
        model_res.bodies.clear();
        model_res.heads.clear();
        model_res.uniques.clear();
        // The entries can hold the address of a test's local visitor, so they must not last into
        // the next test.
        visitor_array.entries.clear();
        unit_array.free_all();
    }
    static void body(int16_t model_class, int16_t type, const char* tex1, const char* tex2) {
        UnitBody& b = model_res.bodies.emplace_back();
        // The size is read after the record was added, so the first body gets number 1.
        b.recno = int16_t(model_res.bodies.size());
        b.model_class = model_class;
        b.unit_type = type;
        // Only the first name decides whether the body counts as textured; the second is copied
        // either way.
        b.has_textures = tex1[0] != 0;
        std::strcpy(b.texture_1, tex1);
        std::strcpy(b.texture_2, tex2);
    }
    static void head(int16_t model_class, int16_t type) {
        UnitHead& h = model_res.heads.emplace_back();
        h.recno = int16_t(model_res.heads.size());
        h.model_class = model_class;
        h.unit_type = type;
        h.has_texture = 1;
        std::strcpy(h.texture, "FACE");
    }
};

// A record of a table that has style classes and special marks.
struct StyledRecord {
    // The pick function is a template that reads these members by name, so a record type of the
    // test's own works as long as the names match.
    int16_t model_class, unit_type, style_class;
    uint8_t special;
};
} // namespace

TEST_F(Looks, ACustomerCopiesItsVisitorsLook) {
    Visitor visitor;
    visitor.appearance.model_class = 7;
    visitor.appearance.body = 3;
    visitor.appearance.head_texture = 4;
    visitor_array.entries.push_back(&visitor);
    UnitCustomer guest;
    guest.unit_type = CUSTOMER;
    // Visitor ids count from 1, so this is the entry just added.
    guest.visitor_id = 1;
    guest.pick_appearance();
    EXPECT_EQ(std::memcmp(&guest.appearance, &visitor.appearance, sizeof(UnitAppearance)), 0);
    EXPECT_EQ(int16_t(guest.appearance.head), 0) << "nothing else picked";

    // A visitor without a body or unique model gives no look: one is picked.
    visitor.appearance = {};
    // The guest still wears the copied look; it is cleared so that what follows can only come from
    // a new pick.
    guest.appearance = {};
    guest.pick_appearance();
    EXPECT_EQ(int16_t(guest.appearance.model_class), 2) << "class 0 becomes 2";
    // Class 2 has a single customer head, so this pick is certain. Its texture name "FACE" fits
    // records 4 and 5, and either may come up.
    EXPECT_EQ(int16_t(guest.appearance.head), 1);
    EXPECT_EQ(guest.appearance.head_texture == 4 || guest.appearance.head_texture == 5, true);
    EXPECT_TRUE(guest.appearance.body == 1 || guest.appearance.body == 2);
}

TEST_F(Looks, PicksFollowTypeClassAndExclusions) {
    // A unique model needs nothing else.
    UnitCustomer unique;
    unique.unit_type = CUSTOMER;
    unique.appearance.unique_model = 1;
    unique.pick_appearance();
    EXPECT_EQ(int16_t(unique.appearance.head), 0);
    EXPECT_EQ(int16_t(unique.appearance.body), 0);

    UnitAppearance look;
    look.model_class = 13;
    // The table does hold a customer head for class 13, so the 0 comes from the class itself and
    // not from a lack of records.
    EXPECT_EQ(look.pick_head(CUSTOMER, nullptr, 0, 0, true), 0) << "class 13 has no head";
    EXPECT_EQ(int16_t(look.head), 0);
    EXPECT_EQ(int16_t(look.head_texture), 0);

    look.clear();
    look.model_class = 2;
    // The list names body records to leave out, and its length is passed beside it. With both
    // bodies of class 2 excluded nothing is left, and the look keeps body 0.
    const int16_t all[] = {1, 2};
    EXPECT_EQ(look.pick_body(CUSTOMER, all, 2, 0, true), 0);
    EXPECT_EQ(int16_t(look.body), 0);
    EXPECT_EQ(look.pick_body(0, nullptr, 0, 0, true), 0) << "type 0 picks nothing";
    // Leaving out body 2 makes body 1 the only candidate, so the result does not depend on the
    // random draw.
    const int16_t first[] = {2};
    EXPECT_EQ(look.pick_body(CUSTOMER, first, 1, 0, true), 1);
    // The first texture is the last record of its name; the second any of its name.
    EXPECT_EQ(int16_t(look.body_texture_1), 3);
    EXPECT_TRUE(look.body_texture_2 == 4 || look.body_texture_2 == 5);
    EXPECT_EQ(int16_t(look.body_texture_3), 0);
    EXPECT_TRUE(unit_array.short_list_1.empty()) << "the scratch list is left empty";
}

TEST_F(Looks, StyleChancesDecideTheFirstPassOnly) {
    unit_constants.model_style_count = 2;
    unit_constants.model_slot_count = 2;
    std::memset(unit_constants.model_group_chance, 0, sizeof unit_constants.model_group_chance);
    // All four share unit type and model class, so only the style and the special mark can
    // separate them. A result is the record's position counted from 1.
    std::vector<StyledRecord> records = {{2, 1, 1, 0}, {2, 1, 2, 0}, {2, 1, 0, 2}, {2, 1, 2, 0}};
    std::vector<int16_t> scratch;
    // Style 2 always passes in column 1, style 1 never: the styled first pass finds 2 and 4
    // (3 has no style but is special and not allowed).
    unit_constants.model_group_chance[1][0] = 100;
    for (int i = 0; i < 50; ++i) {
        const int32_t got = appearance_pick::pick(records, 1, 2, nullptr, 0, 1, false, scratch);
        EXPECT_TRUE(got == 2 || got == 4) << got;
    }
    // With every chance 0, the second pass still picks among all of them.
    unit_constants.model_group_chance[1][0] = 0;
    bool seen[5] = {};
    // With three candidates, 200 draws make it practically certain that each turns up.
    for (int i = 0; i < 200; ++i)
        seen[appearance_pick::pick(records, 1, 2, nullptr, 0, 1, false, scratch)] = true;
    EXPECT_TRUE(seen[1] && seen[2] && seen[4]);
    EXPECT_FALSE(seen[3]) << "special records only when allowed";
    EXPECT_FALSE(seen[0]);
    // A column outside the table counts every chance as 0.
    EXPECT_EQ(appearance_pick::style_chance(1, 3), 0);
    EXPECT_EQ(appearance_pick::style_chance(3, 1), 0);
    EXPECT_TRUE(scratch.empty());
}

TEST_F(Looks, GenderOfModelClasses) {
    struct Case {
        int32_t model_class, gender;
    };
    // 8 says "M" and 14 "F" in their records; 12 says "M"; 1-5 and 11 male, 6-10 female.
    for (const Case& c : {Case{1, 1}, {5, 1}, {6, 2}, {8, 2}, {10, 2}, {11, 1}, {12, 1}, {14, 2}, {99, 1}})
        EXPECT_EQ(Unit::gender_of_kind(c.model_class), c.gender) << c.model_class;
    UnitServer server;
    server.appearance.model_class = 7;
    EXPECT_EQ(server.get_gender(), 2);
    EXPECT_FALSE(server.is_base_model_class());
    server.appearance.model_class = 6;
    EXPECT_TRUE(server.is_base_model_class());
}

TEST_F(Looks, UniformsChangeTheBodyOfTheWearersGender) {
    body(5, 7, "", "");  // 4: a man's uniform body
    body(10, 7, "", ""); // 5: a woman's
    UniformInfo info{};
    // Only body 4 belongs to the uniform. Body 5 would suit a woman but is not listed, so the
    // second wearer below must keep her own body.
    info.models.append(4);
    uniform_res.rec_array = &info;
    uniform_res.rec_count = 1;
    UnitServer server;
    server.unit_type = 7;
    // The wearer's gender is taken from the class of the body worn, here body 1 of class 2.
    server.appearance.body = 1; // class 2: a man
    server.appearance.body_texture_1 = 3;
    server.put_on_uniform(1);
    EXPECT_EQ(int16_t(server.appearance.body), 4);
    EXPECT_EQ(int16_t(server.appearance.body_texture_1), 3) << "the textures stay";
    server.appearance.body = 3; // class 7: a woman; the uniform has no woman's body
    server.put_on_uniform(1);
    EXPECT_EQ(int16_t(server.appearance.body), 3);
    // Uniforms count from 1 and there is just one, so 0 and 2 lie on either side of the valid
    // range and change nothing.
    server.put_on_uniform(0);
    server.put_on_uniform(2);
    EXPECT_EQ(int16_t(server.appearance.body), 3);
    // The table points at a local record, so the pointer goes back to null before that record is
    // gone.
    uniform_res.rec_array = nullptr;
    uniform_res.rec_count = 0;
    info.models.free();
}

TEST_F(Looks, StoryCharactersByUniqueModelName) {
    struct Case {
        const char* name;
        int16_t id;
    };
    // "NORAH" is found anywhere in a model name, but "SON" must be the whole name, or "SONNY" and
    // "PERSON" would match too. Case does not matter, as "corvin" shows.
    for (const Case& c : {Case{"UNCLE", 2},
                          {"NORAH", 9},
                          {"xNORAHy", 9},
                          {"corvin", 10},
                          {"SON", 11},
                          {"BOSS", 12},
                          {"SONNY", 0},
                          {"PERSON", 0}}) {
        UniqueModel& m = model_res.uniques.emplace_back();
        std::strcpy(m.model_name, c.name);
        // Each row needs a new chef because a unit keeps the first id it works out.
        UnitChef chef;
        chef.unit_type = Unit::TYPE_CHEF;
        chef.appearance.unique_model = int16_t(model_res.uniques.size());
        EXPECT_EQ(chef.get_character_id(), c.id) << c.name;
        EXPECT_TRUE(chef.has_unique_model());
    }
    UnitChef plain;
    plain.unit_type = Unit::TYPE_CHEF;
    // This first call stores the answer even though it is 0, so the model set afterwards is not
    // looked up.
    EXPECT_EQ(plain.get_character_id(), 0);
    EXPECT_FALSE(plain.has_unique_model());
    plain.appearance.unique_model = 2; // "NORAH", but the cache holds
    EXPECT_EQ(plain.get_character_id(), 0);

    // Unlike the model names above, a person's name must begin with the character's name, so
    // "xNORAH" gives 0 here.
    EXPECT_EQ(story_character_id_by_name("norah castlemoor"), 9) << "the name's beginning";
    EXPECT_EQ(story_character_id_by_name("Boss"), 12);
    EXPECT_EQ(story_character_id_by_name("xNORAH"), 0);
    EXPECT_STREQ(story_character_code(10), "CORVIN");
    EXPECT_EQ(story_character_code(0), nullptr);
    EXPECT_EQ(story_character_code(14), nullptr);
}
