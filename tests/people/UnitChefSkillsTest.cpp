// What a chef knows and how it learns: recipe and cuisine skills, learning by cooking and from
// colleagues, the effective skill, the ingredient draw, apprentices, awards, fame and the
// saved block.
#include "core/File.h"
#include "firm/FirmTestSupport.h"
#include "food/FoodMenuDish.h"
#include "food/IngreRes.h"
#include "food/MenuKitchen.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "item/InventoryArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitChefTuning.h"
#include "platform/MessageBox.h"
#include "tables/StaffConstants.h"
#include "unit/UnitArray.h"

#include "../core/FileTestDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace menu_kitchen;

// Exercises a chef's skills, apprentices, awards, fame, hat and saved record by calling UnitChef
// directly on five chefs of one firm, or on loose ones. SetUp fixes the staff constants and the
// tuning, so that expected figures can be worked by hand, and enters the chefs in the global unit
// list and in firm 0, where colleagues, masters and messages are looked up. TearDown undoes this,
// since those tables outlive a test. Two kinds of recipe id are in use: recipe_skills is keyed by
// catalogue ids such as SOUP, while learn_recipe, finish_dish and get_skill_for_recipe take the id
// that recipe_array.add_recipe returns.
class ChefSkills : public World {
protected:
    UnitChef a, b, c, d, e;
    // Copied while the fixture is being constructed, before SetUp overwrites the globals, so
    // TearDown can put the earlier values back.
    StaffConstants saved_constants = staff_constants;
    ChefTuning saved_tuning = ChefTuning::values();
    // message_res points at this array during a test, so the pointer has to be dropped before the
    // fixture is destroyed.
    MessageInfo types[30] = {};
    FileTestDir tmp;

    void SetUp() override {
        World::SetUp();
        staff_constants.cuisine_skill_per_average = 1;
        staff_constants.cuisine_skill_per_recipe = 0;
        staff_constants.performance_offset = 0;
        staff_constants.performance_divisor = 100;
        // The expected figures below rest on these values: the 2 is what one cooking adds to a
        // recipe skill, and the 4 divides the gap to the best colleague.
        ChefTuning::values() = ChefTuning{2, 1, 4, 1, true};
        // Reduces each message's text to its bare figure, so last_text can be compared with a
        // string such as "10".
        for (MessageInfo& t : types) t.text_template = "%1d";
        message_res.rec_array = types;
        message_res.rec_count = 30;
        for (UnitChef* u : {&a, &b, &c, &d, &e}) {
            unit_array.units.push_back(u);
            // A recno is the unit's position counted from 1, so it is taken after the push.
            u->recno = int32_t(unit_array.units.size());
            u->unit_type = Unit::TYPE_CHEF;
            stand_on_test_storey(*u, firms[0]);
            u->morale = 100;
            list_test_unit(firms[0], *u);
        }
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // The lists hold pointers to the fixture's own chefs, so they are emptied while those
        // chefs still exist.
        unit_array.units.clear();
        firms[0].units.clear();
        firms[0].messages.clear();
        message_array.clear();
        message_res.rec_array = nullptr;
        message_res.rec_count = 0;
        staff_constants = saved_constants;
        ChefTuning::values() = saved_tuning;
        inventory_array.free_all();
        World::TearDown();
    }
    // Catalogue recipes R01.. of class 1 and type 1, the new ids.
    static std::vector<int16_t> more_recipes(int n) {
        std::vector<int16_t> ids;
        for (int i = 1; i <= n; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "R%02d", i);
            add(code, 1, 50, {1}, {1}, {TOMATO}, {10}, {0}, {1});
            // A new recipe goes to the end of the catalogue, so the count just after adding it is
            // its id.
            ids.push_back(int16_t(recipe_res.get_count()));
        }
        return ids;
    }
    static float skill_of(const UnitChef& u, int32_t recipe) {
        // An unknown recipe is found at position 0, for which get_recipe_skill gives null. The
        // answer is then -1, which keeps "not known" apart from a known recipe at skill 0.
        const UnitChef::RecipeSkill* s = u.get_recipe_skill(u.find_recipe_skill(recipe));
        return s ? s->skill : -1;
    }
    // The types of the messages in firm 0's list, in list order. The list is read from position 1
    // and holds numbers into message_array.
    std::vector<int32_t> posted() {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= firms[0].get_message_count(); ++n)
            out.push_back(message_array[firms[0].get_message(n)]->type);
        return out;
    }
    // Text of the last message in firm 0's list, or an empty string when there is no message or it
    // has no text.
    std::string last_text() {
        const int32_t n = firms[0].get_message_count();
        const Message* m = n ? message_array[firms[0].get_message(n)] : nullptr;
        return m && m->text ? m->text : "";
    }
};
} // namespace

// In these cases the sum of the ten best skills is divided by the number of recipes plus one, up
// to ten: one recipe at 80 gives 80 / 2 = 40, nine give 720 / 10 = 72, and from ten on the divisor
// stays 10.
TEST_F(ChefSkills, TheCuisineSkillAveragesTheTenBestRecipesAndNeverFalls) {
    const std::vector<int16_t> ids = more_recipes(11);
    struct Case {
        int recipes;
        float skill, other, expected;
    } cases[] = {
        {1, 80, 0, 40},  // 80 / 2
        {9, 80, 0, 72},  // 720 / 10
        {10, 80, 0, 80}, // 800 / 10
        {11, 80, 10, 80}, // the eleventh (lowest) does not count
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.recipes);
        // A new chef for each case, because a cuisine cell keeps its highest value and would carry
        // over from one case to the next.
        UnitChef chef;
        for (int i = 0; i < k.recipes; ++i)
            chef.recipe_skills.push_back({ids[size_t(i)], i == 10 ? k.other : k.skill});
        EXPECT_FLOAT_EQ(chef.get_cuisine_skill(1, 1), k.expected);
    }
    UnitChef chef;
    chef.recipe_skills.push_back({ids[0], 80});
    EXPECT_FLOAT_EQ(chef.get_cuisine_skill(1, 1), 40);
    chef.recipe_skills[0].skill = 90;
    // This call matters beyond its own check: asking for the skill is what stores 90 / 2 = 45 in
    // the cell. The later drop to 10 would give only 5, and the stored 45 wins.
    EXPECT_FLOAT_EQ(chef.get_cuisine_skill(1, 1), 45);
    chef.recipe_skills[0].skill = 10;
    EXPECT_FLOAT_EQ(chef.get_cuisine_skill(1, 1), 45) << "a cuisine cell never falls";
    EXPECT_FLOAT_EQ(chef.get_cuisine_skill(1, 2), 0) << "another type";
    EXPECT_FLOAT_EQ(chef.get_cuisine_skill(7, 1), 0) << "no such class";
}

TEST_F(ChefSkills, RecipeSkillsAreBoundedSortedByNameAndAddedOnlyInPlay) {
    // Raising an unknown recipe adds it to the list. The three go in as steak, soup, pasta, so the
    // order checked below can't come from the order of adding.
    a.raise_recipe_skill(STEAK, 70);
    a.raise_recipe_skill(SOUP, 30);
    a.raise_recipe_skill(PASTA, 10);
    ASSERT_EQ(a.get_recipe_skill_count(), 3);
    EXPECT_EQ(a.get_recipe_skill(1)->recipe_id, PASTA) << "sorted by name";
    EXPECT_EQ(a.get_recipe_skill(2)->recipe_id, SOUP);
    EXPECT_EQ(a.get_recipe_skill(3)->recipe_id, STEAK);
    a.raise_recipe_skill(STEAK, 50);
    EXPECT_FLOAT_EQ(skill_of(a, STEAK), 100) << "bounded at 100";
    // 30 - 50 would be -20. The skill stops at 0 and the recipe stays in the list, at position 2.
    a.raise_recipe_skill(SOUP, -50);
    EXPECT_FLOAT_EQ(skill_of(a, SOUP), 0) << "bounded at 0";
    EXPECT_EQ(a.add_recipe_skill(SOUP, 90), 2) << "a listed recipe answers its position";
    EXPECT_FLOAT_EQ(skill_of(a, SOUP), 0) << "and keeps its skill";
    EXPECT_EQ(a.get_recipe_skill(0), nullptr);
    EXPECT_EQ(a.get_recipe_skill(4), nullptr);
    // Holds only when the catalogue has fewer than five classes in play; otherwise the tart could
    // be learned and the check is passed over.
    if (recipe_res.get_class_count() < 5) {
        a.raise_recipe_skill(TART, 20); // class 5 is not in play
        EXPECT_EQ(a.find_recipe_skill(TART), 0);
    }
    // Removes by position, not by recipe id; position 1 is the pasta, the first by name.
    a.remove_recipe_skill(1);
    EXPECT_EQ(a.find_recipe_skill(PASTA), 0);
    EXPECT_EQ(a.get_recipe_skill_count(), 2);
}

TEST_F(ChefSkills, ClassSkillRaisesTheClassRecipesAndTheDivisionsCells) {
    a.recipe_skills = {{SOUP, 95}, {TART, 10}};
    // The cells are indexed from 0, so [0][2] is class 1, type 3. It starts at 98 so that adding
    // 10 runs into the bound of 100.
    a.cuisine_skill[0][2] = 98;
    // Unlike raise_recipe_skill, this doesn't bound the recipe skills: 95 + 10 stays 105, while
    // the cell stops at 100.
    a.add_class_skill(1, 10);
    EXPECT_FLOAT_EQ(skill_of(a, SOUP), 105) << "recipes of the class, without bound";
    EXPECT_FLOAT_EQ(skill_of(a, TART), 10);
    EXPECT_FLOAT_EQ(a.cuisine_skill[0][0], 10);
    EXPECT_FLOAT_EQ(a.cuisine_skill[0][2], 100) << "cells bounded";
    EXPECT_FLOAT_EQ(a.cuisine_skill[0][5], 0) << "type 6 is of another division";
}

TEST_F(ChefSkills, CookingTeachesFoodconsAndAShareOfTheBestColleagueInTheRoom) {
    const int32_t soup = recipe_array.add_recipe(SOUP, true, 0);
    // Done before a colleague is given any skill in the soup, so the 4 comes from cooking alone.
    a.learn_recipe(soup);
    a.learn_recipe(soup);
    EXPECT_FLOAT_EQ(skill_of(a, SOUP), 4) << "FOODCONS 2, twice";

    b.recipe_skills = {{SOUP, 20}};
    c.recipe_skills = {{SOUP, 80}};
    d.recipe_skills = {{SOUP, 95}};
    b.room_recno = c.room_recno = 3;
    d.room_recno = 4; // better, but elsewhere
    a.room_recno = 5;
    // The cooking gain comes first and the gap is measured after it: 20 + 2 = 22, then a quarter
    // of 80 - 22 adds 14.5. The chef with 95 is in another room and doesn't count.
    b.learn_recipe(soup);
    EXPECT_FLOAT_EQ(skill_of(b, SOUP), 36.5f) << "20 + 2 + (80 - 22) / 4";
    c.learn_recipe(soup);
    EXPECT_FLOAT_EQ(skill_of(c, SOUP), 82) << "the best learns only by cooking";
}

TEST_F(ChefSkills, TheSkillForARecipeIsTheBestOfItsOwnAndItsCuisinesScaledByMorale) {
    const int32_t soup = recipe_array.add_recipe(SOUP, true, 0);
    a.recipe_skills = {{SOUP, 60.7f}};
    // The fraction is dropped, not rounded: 60.7 gives 60.
    EXPECT_EQ(a.get_skill_for_recipe(soup, 0), 60);
    a.cuisine_skill[0][0] = 75;
    EXPECT_EQ(a.get_skill_for_recipe(soup, 0), 75) << "the cuisine skill is higher";
    a.morale = a.target_morale = 50;
    // With 1 as the second argument the result goes through get_performance, so at morale 50 the
    // same 75 comes out lower.
    EXPECT_EQ(a.get_skill_for_recipe(soup, 1), a.get_performance(75));
    EXPECT_LT(a.get_skill_for_recipe(soup, 1), 75);
    EXPECT_EQ(a.get_skill_for_recipe(999, 0), 0) << "no such known recipe";
}

// The stock belongs to chef a and is tied to the dish as a batch, so each step reads a's item to
// see whether finish_dish took anything. Only the dish's chef field and the stock change between
// the first steps.
TEST_F(ChefSkills, OnlyTheDishsAssignedChefDrawsItsIngredients) {
    const int32_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& menu = menu_of(1);
    menu.add_dish(soup, 4, 1, "", 0);
    FoodMenuDish* dish = menu.get_dish(1);
    const int32_t pos = a.add_inventory_item(1, TOMATO, 10, 70, 1);
    ASSERT_TRUE(pos);
    // Inventory positions count from 1, the vector from 0.
    dish->add_batch(a.inventory[size_t(pos - 1)]);
    const float need = ingred_res.get_ingredient(TOMATO)->to_purchase_amount(200);
    b.finish_dish(soup, false);
    EXPECT_FLOAT_EQ(a.get_inventory_item(pos)->quantity, 10) << "no assigned chef: nothing drawn";
    dish->chef = int16_t(b.recno);
    a.finish_dish(soup, false);
    EXPECT_FLOAT_EQ(a.get_inventory_item(pos)->quantity, 10) << "another chef's dish";
    EXPECT_FLOAT_EQ(skill_of(a, SOUP), 2) << "it still learns";
    dish->chef = int16_t(a.recno);
    a.finish_dish(soup, false);
    EXPECT_FLOAT_EQ(a.get_inventory_item(pos)->quantity, 10 - need);
    // Leaves half of what one dish needs. The draw is all or nothing, so the remainder stays
    // untouched instead of being used up.
    a.get_inventory_item(pos)->quantity = need / 2;
    a.finish_dish(soup, false);
    EXPECT_FLOAT_EQ(a.get_inventory_item(pos)->quantity, need / 2) << "too little is not drawn";
    a.finish_dish(soup, true);
    EXPECT_FLOAT_EQ(a.get_inventory_item(pos)->quantity, need / 2) << "no contest shown";
}

// add_apprentice answers the new apprentice's position, 1 to 3, or 0 when refused.
// can_add_apprentice answers 0 for an unsuitable pair and -1 when all three places are taken.
TEST_F(ChefSkills, AMasterTakesThreeApprenticesAndLosingOneCostsFame) {
    a.recipe_skills = {{SOUP, 90}, {STEAK, 70}};
    e.recipe_skills = {{STEAK, 30}};
    EXPECT_EQ(a.can_add_apprentice(b.recno), 0) << "not a master";
    a.is_master = 1;
    a.fame = 50;
    EXPECT_EQ(a.can_add_apprentice(999), 0) << "no such unit";
    EXPECT_EQ(a.can_add_apprentice(a.recno), 0) << "a master is no apprentice";
    EXPECT_EQ(a.add_apprentice(b.recno), 1);
    EXPECT_EQ(a.add_apprentice(b.recno), 0) << "already one";
    EXPECT_EQ(a.add_apprentice(c.recno), 2);
    EXPECT_EQ(a.add_apprentice(e.recno), 3);
    EXPECT_EQ(a.can_add_apprentice(d.recno), -1);
    EXPECT_EQ(a.add_apprentice(d.recno), 0);
    EXPECT_TRUE(b.is_apprentice);
    EXPECT_FLOAT_EQ(skill_of(b, SOUP), 0) << "the master's recipes at 0";
    EXPECT_FLOAT_EQ(skill_of(e, STEAK), 30) << "a known recipe keeps its skill";

    // The gain grows with the gap between master and apprentice: 90 - 0 adds 5, 70 - 30 adds 3.
    a.teach_apprentices();
    EXPECT_FLOAT_EQ(skill_of(b, SOUP), 5) << "gap 90";
    EXPECT_FLOAT_EQ(skill_of(e, STEAK), 33) << "gap 40";
    // Added after the teaching so that it is still at 0 when the apprentice leaves; recipes at 0
    // are dropped then, while the soup, taught to 5, is kept.
    c.recipe_skills.push_back({PLAIN, 0});

    // Takes out the middle of three, so the last one has to move up and leave a 0 behind it. Fame
    // falls from 50 to 40, and message 26 carries the 10 lost.
    EXPECT_TRUE(a.remove_apprentice(c.recno));
    EXPECT_FALSE(c.is_apprentice);
    EXPECT_EQ(c.find_recipe_skill(PLAIN), 0) << "its untaught recipes go";
    EXPECT_FLOAT_EQ(skill_of(c, SOUP), 5) << "what it was taught stays";
    EXPECT_EQ(a.apprentice_count, 2);
    EXPECT_EQ(a.apprentice_ids[0], b.recno);
    EXPECT_EQ(a.apprentice_ids[1], e.recno);
    EXPECT_EQ(a.apprentice_ids[2], 0);
    EXPECT_EQ(a.fame, 40);
    EXPECT_EQ(posted(), std::vector<int32_t>{26});
    EXPECT_EQ(last_text(), "10");
    EXPECT_FALSE(a.remove_apprentice(d.recno)) << "not its apprentice";
    EXPECT_EQ(a.fame, 40);
}

TEST_F(ChefSkills, StatusFlagsFollowTheStaffRecordAndTheMasterFlag) {
    EXPECT_FALSE(a.is_special_chef());
    EXPECT_TRUE(a.can_be_apprentice());
    EXPECT_TRUE(a.can_do());
    // Nothing but this flag changes between the two groups of checks, so it alone turns the chef
    // special and bars it from being an apprentice.
    a.is_master = 1;
    EXPECT_TRUE(a.is_special_chef());
    EXPECT_FALSE(a.can_be_apprentice());
}

TEST_F(ChefSkills, TheEleventhAwardPushesOutTheOldest) {
    // Awards are kept newest first and counted from 1, so after eleven the first place holds
    // "award 11", the tenth "award 2", and "award 1" is gone.
    for (int i = 1; i <= 11; ++i) a.add_award(("award " + std::to_string(i)).c_str());
    EXPECT_EQ(a.award_count, 10);
    EXPECT_STREQ(a.get_award(1), "award 11");
    EXPECT_STREQ(a.get_award(10), "award 2");
    EXPECT_EQ(a.get_award(11), nullptr);
    EXPECT_EQ(a.get_award(0), nullptr);
}

// The figure in the message is the change that really took place after fame was bounded to 0..100:
// 95 + 15 stops at 100 and reports 5, and 50 - 60 stops at 0 and reports 50. A name in the wrong
// case, an empty one or null still changes fame but posts nothing.
TEST_F(ChefSkills, MediaEventsChangeFameAndPostTheirMessageOnlyByTheExactName) {
    struct Case {
        int32_t before, amount;
        const char* event;
        int32_t after, message;
        const char* figure;
    } cases[] = {
        {95, 15, "TVSHOW2", 100, 23, "5"}, {95, 15, "tvshow2", 100, 0, ""},  {50, 10, "TVSHOW1", 60, 22, "10"},
        {50, 1, "TVSHOW3", 51, 24, "1"},   {50, 5, "BOOKHIT", 55, 25, "5"},  {50, -60, "LOSEAPP", 0, 26, "50"},
        {50, -5, "LOSEGM", 45, 27, "5"},   {50, 5, nullptr, 55, 0, ""},      {50, 5, "", 55, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.event ? k.event : "(none)");
        // Emptied for each case, so that posted() lists only the message of the case at hand.
        firms[0].messages.clear();
        a.fame = k.before;
        a.apply_media_event(k.amount, k.event);
        EXPECT_EQ(a.fame, k.after);
        if (k.message) {
            EXPECT_EQ(posted(), std::vector<int32_t>{k.message});
            EXPECT_EQ(last_text(), k.figure);
        } else {
            EXPECT_TRUE(posted().empty());
        }
    }
}

TEST_F(ChefSkills, AContestPrizeRaisesPopularityAndTargetMorale) {
    a.popularity = 95;
    a.target_morale = 50;
    a.apply_contest_prize(10, 5);
    EXPECT_EQ(a.popularity, 100);
    EXPECT_FLOAT_EQ(a.target_morale, 55);
    // Returns without changing the cell, which the next check relies on.
    a.add_cuisine_skill(1, 1, 50); // kept as it is: nothing
    EXPECT_FLOAT_EQ(a.cuisine_skill[0][0], 0);
}

// Writes one chef, reads it back whole, then reads damaged copies of the same bytes, each of which
// must be refused without altering the chef being loaded.
TEST_F(ChefSkills, TheSavedRecordKeepsEverythingAndRefusesDamagedCounts) {
    a.is_master = 1;
    a.fame = 77;
    a.cooking_order_id = 4;
    a.order_stamp = 612.5f;
    a.apprentice_ids[0] = 3;
    a.apprentice_count = 1;
    a.preferred_appliance[2] = 19;
    a.cuisine_skill[5][14] = 33;
    a.recipe_skills = {{PASTA, 12.5f}, {SOUP, 80}};
    a.add_award("Golden Spoon");
    a.add_award("Silver Fork");
    {
        File out;
        out.file_create(tmp.path("C.SAV").c_str(), 0);
        ASSERT_TRUE(a.write_role(&out));
        out.file_close();
    }
    const std::vector<uint8_t> bytes = tmp.read("C.SAV");
    // Puts the bytes in a file of their own and reads them into the given chef; the answer is
    // whether read_role accepted them.
    const auto load = [&](UnitChef& into, const std::vector<uint8_t>& data) {
        tmp.write("IN.SAV", data);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = into.read_role(&in) != 0;
        in.file_close();
        return ok;
    };
    UnitChef copy;
    ASSERT_TRUE(load(copy, bytes));
    EXPECT_EQ(copy.is_master, 1);
    EXPECT_EQ(copy.fame, 77);
    EXPECT_EQ(copy.cooking_order_id, 4);
    EXPECT_FLOAT_EQ(copy.order_stamp, 612.5f);
    EXPECT_EQ(copy.apprentice_ids[0], 3);
    EXPECT_EQ(copy.apprentice_count, 1);
    EXPECT_EQ(copy.preferred_appliance[2], 19);
    EXPECT_FLOAT_EQ(copy.cuisine_skill[5][14], 33);
    EXPECT_EQ(copy.get_recipe_skill_count(), 2);
    EXPECT_FLOAT_EQ(skill_of(copy, PASTA), 12.5f);
    EXPECT_EQ(copy.award_count, 2);
    EXPECT_STREQ(copy.get_award(1), "Silver Fork");
    EXPECT_STREQ(copy.get_award(2), "Golden Spoon");

    // The chef's block follows the staff block; its award count is at 11, the recipe count
    // right after the 462 bytes.
    const size_t block = bytes.size() - 2 - 2 * 6 - (4 + 12) - (4 + 13) - UnitChef::SAVED_BLOCK_SIZE;
    // The start of the block is found by counting back from the end, which needs no knowledge of
    // the staff block's length. Behind it lie a 2-byte recipe count, two 6-byte recipe entries,
    // and two awards of a 4-byte length plus text with its terminator (12 and 13 bytes). The
    // damaged counts are written low byte first, so FF FF is -1 and FF 7F is 32767.
    struct Damage {
        const char* what;
        size_t at;
        std::vector<uint8_t> put;
    } damages[] = {
        {"eleven awards", block + 11, {11, 0}},
        {"negative awards", block + 11, {0xFF, 0xFF}},
        {"four apprentices", block + 26, {4, 0, 0, 0}},
        {"negative recipe count", block + UnitChef::SAVED_BLOCK_SIZE, {0xFF, 0xFF}},
        {"huge recipe count", block + UnitChef::SAVED_BLOCK_SIZE, {0xFF, 0x7F}},
    };
    for (const Damage& k : damages) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> bad = bytes;
        std::copy(k.put.begin(), k.put.end(), bad.begin() + std::ptrdiff_t(k.at));
        UnitChef target;
        // Differs from the 77 in the file, so a record that was partly taken over before the
        // refusal would show.
        target.fame = 5;
        // Clears the boxes counted for the previous case, so the count below belongs to this load.
        platform_message_box_reset_log();
        EXPECT_FALSE(load(target, bad));
        EXPECT_EQ(target.fame, 5) << "nothing taken";
        EXPECT_EQ(target.get_recipe_skill_count(), 0);
        EXPECT_GE(platform_message_box_shown_count(), 1) << "a message names the file";
    }
    // Leaves all counts intact but ends the file inside the last award's text, so the refusal
    // comes from running out of data.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 5);
    UnitChef target;
    EXPECT_FALSE(load(target, cut));
}

TEST_F(ChefSkills, TheHatIsTheFirstType14ItemNamedAfterTheHead) {
    item_res.types.assign(20, ItemType{});
    item_res.type_count = 20;
    // Types are numbered from 1 and stored from 0, so type 14 is entry 13.
    item_res.types[13].flags |= 2; // type 14 may be held
    const auto add_item = [](const char* name, int16_t type) {
        ItemInfo& info = item_res.items.emplace_back();
        // Items are numbered by position from 1, and item_count is kept in step with the vector.
        // The order of the calls below therefore decides the ids, and the expected hat is item 3.
        info.recno = int16_t(item_res.items.size());
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.item_class = 14, info.item_type = type;
        item_res.item_count = int32_t(item_res.items.size());
    };
    add_item("CHEFHEADAX", 3);     // the right name, not a hat
    add_item("OTHERHAT", 14);      // a hat of another head
    add_item("ChefHeadA_hat", 14); // the first nine characters, case ignored
    // Also fits the head, so finding item 3 shows that the first match is taken.
    add_item("CHEFHEADA_2", 14);
    model_res.heads.resize(2);
    std::snprintf(model_res.heads[0].model_name, sizeof model_res.heads[0].model_name, "chefheada1");
    std::snprintf(model_res.heads[1].model_name, sizeof model_res.heads[1].model_name, "chefheada1");
    // Both heads have the same name, so only this field can explain why chef b gets no hat.
    model_res.heads[1].source = UnitBody::FROM_USER;
    a.appearance.head = 1;
    a.put_on_hat();
    ASSERT_NE(a.hand_items[0], 0);
    EXPECT_EQ(item_array.get(a.hand_items[0])->item_id, 3);
    EXPECT_EQ(a.hand_attach[0].kind, 3) << "on the head";
    EXPECT_EQ(a.hand_attach[0].keep, 1);
    b.appearance.head = 2; // a head of kind 2 wears none
    b.put_on_hat();
    EXPECT_EQ(b.hand_items[0], 0);
    // The hat is let go and the items are freed before the item and head tables are emptied,
    // because a held item refers to its table entry by number.
    a.release_all_held_items(-10, true);
    item_array.free_all();
    model_res.heads.clear();
    item_res.items.clear();
    item_res.item_count = 0;
    item_res.types.clear();
    item_res.type_count = 0;
}
