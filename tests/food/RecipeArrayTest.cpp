// Known recipes: their names and prices when added, their batches, notes, popularity, the
// missing optional ingredients and the food rating with and without a chef.
#include "food/PopRank.h"
#include "people/UnitChef.h"
#include "support/TestPaths.h"
#include "tables/T_BASIC.h"

#include "MenuKitchen.h"

#include <filesystem>

using namespace menu_kitchen;

namespace {
using KnownRecipes = World;
} // namespace

// Adds catalogue recipes to the global recipe_array and checks what the known copies hold.
// add_recipe returns a slot number from 1, or 0 when it fails, and get turns that number into the
// Recipe the tests then change. The recipe's batches live in ingredient_array under their own
// numbers, and its popularity is tied to pop_rank, so some checks look at those two as well.
// Ratings combine the batches, the catalogue's base rating and, if given, a chef's skill.
TEST_F(KnownRecipes, CopiesOfOneRecipeAreNumberedInTheirNames) {
    const int16_t a = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t b = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t c = recipe_array.add_recipe(SOUP, false, 7);
    EXPECT_EQ(a, 1);
    EXPECT_STREQ(recipe_array.get(a)->name, "SOUP dish");
    EXPECT_STREQ(recipe_array.get(b)->name, "SOUP dish 2");
    EXPECT_STREQ(recipe_array.get(c)->name, "SOUP dish 3");
    EXPECT_EQ(recipe_array.get(c)->copy_number, 3);
    EXPECT_EQ(recipe_array.get(c)->origin, 7);
    EXPECT_EQ(recipe_array.get(c)->index, c);
    // Three copies match, and the one added last is found.
    EXPECT_EQ(recipe_array.find_recipe(SOUP), c);
    EXPECT_EQ(recipe_array.find_recipe(TART), 0);
    EXPECT_EQ(recipe_array.add_recipe(99, true, 0), 0) << "no such catalogue recipe";
}

// The catalogue price stands, cut to 0.2 steps; a price of 0 takes 1.4 x the batches' cost.
TEST_F(KnownRecipes, PriceIsTheCataloguePriceOrTheCostMarkUpInSteps) {
    struct Case {
        int16_t recipe;
        float price;
    };
    // PLAIN shows that the price is cut and not rounded: 9.94 is nearer to 10.0 but becomes 9.8,
    // which is 49 steps of 0.2. The tolerance is there because a float cannot hold such steps
    // exactly.
    for (const Case c : {Case{PLAIN, 9.8f} /* 1.4 x 7.10 = 9.94 */, Case{PASTA, 9.8f}, Case{SOUP, 4.0f},
                         Case{STEAK, 20.0f}}) {
        const Recipe* r = recipe_array.get(recipe_array.add_recipe(c.recipe, true, 0));
        EXPECT_NEAR(r->price, c.price, 1e-4) << c.recipe;
    }
    EXPECT_NEAR(recipe_array.get(recipe_array.find_recipe(PLAIN))->get_ingredient_cost(), 7.10f, 1e-4);
}

TEST_F(KnownRecipes, BatchesOfUnknownIngredientsAreDroppedAndTheRestSortedByName) {
    Recipe* r = recipe_array.get(recipe_array.add_recipe(PASTA, true, 0));
    ASSERT_EQ(r->get_batch_count(), 3) << "olives are not known to the company";
    EXPECT_EQ(r->find_batch(OLIVE), 0);
    EXPECT_EQ(r->get_batch(1)->ingredient_id, BASIL);
    EXPECT_EQ(r->get_batch(2)->ingredient_id, CHEESE);
    EXPECT_EQ(r->get_batch(3)->ingredient_id, TOMATO);
    EXPECT_EQ(int(r->get_batch(1)->quality), 60);
    EXPECT_EQ(r->find_missing_optional(), OLIVE);
    // TOMATO already has a batch, so its quality goes from 60 to 80 in place and it stays third by
    // name.
    r->set_ingredient(TOMATO, 80, 120, 1, 0);
    EXPECT_EQ(r->get_batch_count(), 3) << "an update, not a new batch";
    EXPECT_EQ(int(r->get_batch(3)->quality), 80);
    // Removing the recipe frees its batches' slots.
    const int32_t batches_before = ingredient_array.get(r->batches[0]) != nullptr;
    EXPECT_TRUE(batches_before);
    // The number is kept aside because r must not be used once its recipe is removed.
    const int32_t first = r->batches[0];
    recipe_array.remove(r->index);
    EXPECT_EQ(ingredient_array.get(first), nullptr);
    EXPECT_EQ(recipe_array.get(1), nullptr);
    EXPECT_EQ(recipe_array.add_recipe(SOUP, false, 0), 1) << "the freed slot is reused";
}

TEST_F(KnownRecipes, PopularityStaysWithinZeroAndAHundredAndMarksTheRankingUnsorted) {
    Recipe* r = recipe_array.get(recipe_array.add_recipe(SOUP, true, 0));
    r->popularity = 90;
    r->add_popularity(30);
    // 90 + 30 = 120 is cut to 100, and from there 100 - 120 = -20 is raised to 0.
    EXPECT_FLOAT_EQ(r->popularity, 100);
    r->add_popularity(-120);
    EXPECT_FLOAT_EQ(r->popularity, 0);
    // Cleared by hand, so that the next check shows whether a change to an unranked recipe sets
    // the mark.
    pop_rank.recipes_unsorted = 0;
    r->add_popularity(5);
    EXPECT_EQ(pop_rank.recipes_unsorted, 0) << "not ranked";
    pop_rank.add_recipe(r->index);
    EXPECT_EQ(pop_rank.get_recipe(1), r->index) << "the read sorts";
    EXPECT_EQ(pop_rank.recipes_unsorted, 0);
    r->add_popularity(5);
    EXPECT_EQ(pop_rank.recipes_unsorted, 1);
    // The ranking is a global that this test filled itself, so it is emptied here.
    pop_rank.deinit();
}

TEST_F(KnownRecipes, TheEleventhNoteDropsTheOldest) {
    Recipe* r = recipe_array.get(recipe_array.add_recipe(SOUP, true, 0));
    for (int n = 1; n <= 11; ++n)
        r->add_note(("note " + std::to_string(n)).c_str());
    EXPECT_EQ(r->note_count, 10);
    EXPECT_STREQ(r->get_note(1), "note 11");
    // Notes are read newest first, so place 10 has the oldest one left, note 2; note 1 was
    // dropped.
    EXPECT_STREQ(r->get_note(10), "note 2");
    EXPECT_EQ(r->get_note(11), nullptr);
}

// (ingredient quality + base rating + skill) / 3: the quality of tomato and cheese at 60 is
// 0.6 x 60 + 0.4 x 60 = 60, PASTA's base rating 60, no chef's skill 30 (NOSKILL).
TEST_F(KnownRecipes, FoodRatingWithAndWithoutAChef) {
    const Recipe* r = recipe_array.get(recipe_array.add_recipe(PASTA, true, 0));
    EXPECT_FLOAT_EQ(r->get_ingredient_quality(nullptr), 60);
    // (60 + 60 + 30) / 3 = 50; with the chef's 90 below it is 210 / 3 = 70.
    EXPECT_EQ(r->calc_food_rating(nullptr, 0, 1), 50);
    UnitChef chef;
    chef.recno = 9;
    chef.morale = 100; // at full morale the effective skill is the skill itself
    // The skill is stored under the catalogue number r->recipe, not under the recipe's index among
    // the known ones.
    chef.recipe_skills.push_back({r->recipe, 90});
    EXPECT_EQ(r->calc_food_rating(&chef, 0, 1), 70);
    EXPECT_EQ(r->calc_food_rating(&chef, 2, 1), 0) << "no such mode";
    // Stars: 70 is 3.5 stars; without the chef (60 + 60) / 2 = 60 is 3.
    EXPECT_FLOAT_EQ(r->get_food_rating(&chef, true, false), 3.5f);
    // A star is 20 points. Here the missing chef is left out of the average, which gives 60, while
    // calc_food_rating above counted a skill of 30 and gave 50.
    EXPECT_FLOAT_EQ(r->get_food_rating(nullptr, false, false), 3.0f);
}

TEST_F(KnownRecipes, MissingOptionalIngredientsAreListedWithTheirWrappersAndAnd) {
    const auto here = std::filesystem::current_path();
    // The joining word comes from the game's own texts, which are loaded relative to its folder.
    std::filesystem::current_path(MV_GAME_DIR);
    t_basic.load_text();
    // With false the recipe starts without batches for BASIL and OLIVE, so both count as missing.
    Recipe* r = recipe_array.get(recipe_array.add_recipe(PASTA, false, 0));
    std::string text;
    r->list_missing_optional(text, 5);
    EXPECT_EQ(text, std::string("_BASIL_ ") + t_basic.misc_1() + " _OLIVE_");
    text = "Add ";
    // The limit of 1 stops the list after BASIL, and the names are appended to what the string
    // already holds.
    r->list_missing_optional(text, 1);
    EXPECT_EQ(text, "Add _BASIL_");
    r->set_ingredient(BASIL, 60, 10, 1, 0);
    text.clear();
    r->list_missing_optional(text, 5);
    EXPECT_EQ(text, "_OLIVE_");
    t_basic.free();
    std::filesystem::current_path(here);
}

TEST_F(KnownRecipes, ScriptHelpersFindByNameAndSetAmountsAsAByte) {
    const int16_t n = recipe_array.add_recipe(PASTA, false, 0);
    // The first name matches in spite of its different case, and the second shows that the
    // recipe's script name is accepted too.
    EXPECT_EQ(recipe_array.find_by_name("pasta DISH"), n);
    EXPECT_EQ(recipe_array.find_by_name("PASTA script"), n);
    EXPECT_EQ(recipe_array.find_by_name("nothing"), 0);
    // 255 is the largest value of a byte; taken as a signed byte it would come back as -1.
    recipe_array.set_ingredient_amount(n, 2, 255); // the catalogue's second entry: cheese
    EXPECT_TRUE(recipe_array.has_ingredient(n, CHEESE));
    const Recipe* r = recipe_array.get(n);
    EXPECT_FLOAT_EQ(r->get_batch(r->find_batch(CHEESE))->amount, 255);
    // The second call changes the batch that the first one made.
    recipe_array.set_ingredient_amount(n, 2, 40);
    EXPECT_FLOAT_EQ(r->get_batch(r->find_batch(CHEESE))->amount, 40);
    EXPECT_EQ(recipe_array.get_recipe_id(n), PASTA);
    EXPECT_EQ(recipe_array.get_recipe_id(n + 1), 0);
}
