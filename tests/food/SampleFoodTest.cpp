// The sample data's ingredients and recipes: they load as the game loads them, hold the codes
// the rest of the sample world names, and every model they ask for is there.
#include "core/ErrorReport.h"
#include "core/GameSet.h"
#include "food/CookingMethod.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "render/GameFolderDevice.h"
#include "tables/BeverageRes.h"
#include "tables/SupplierRes.h"

#include <strings.h>

#include <vector>

namespace {
class SampleFood : public GameFolderDevice {
protected:
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override {
        GameFolderDevice::SetUp();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        cur_game.load_tuning();
        ingred_res.init();
        recipe_res.init();
    }
    void TearDown() override {
        recipe_res.deinit();
        ingred_res.deinit();
        cur_game.free_tuning();
        game_set.deinit();
        GameFolderDevice::TearDown();
        std::filesystem::current_path(here);
    }
};
} // namespace

TEST_F(SampleFood, TheCodesTheSampleWorldNamesAreThere) {
    for (const char* code : {"STUFFEDP", "CREPESMA", "MIXEDCAS", "SPICYMAR"})
        EXPECT_GE(recipe_res.find_recipe(code), 1) << code;
    for (const char* code :
         {"TOMATO", "CHEESE", "FLOUR", "BEEF", "RICE", "TEALEAF", "COLASYR", "CAPER", "ALMOND"})
        EXPECT_GE(ingred_res.find_code(code), 1) << code;
    // The classes by number, as the screens' icons and the set-up page's labels name them.
    const char* classes[][2] = {{"AM", "American"}, {"FR", "French"},      {"IT", "Italian"},
                                {"GE", "German"},   {"CF", "Coffee shop"}, {"DS", "Dessert shop"}};
    ASSERT_EQ(recipe_res.classes.size(), 6u);
    for (int32_t c = 1; c <= 6; ++c) {
        EXPECT_STREQ(recipe_res.get_class(c)->code, classes[c - 1][0]);
        EXPECT_STREQ(recipe_res.get_class(c)->name, classes[c - 1][1]);
    }
    EXPECT_EQ(recipe_res.types.size(), 17u);
    EXPECT_GE(recipe_res.find_type("DRINK"), 16);

    // Every recipe is cooked, eaten, graded, and of a class and a type of the same division.
    for (const RecipeInfo& r : recipe_res.recipes) {
        SCOPED_TRACE(r.code);
        EXPECT_GE(r.step_count, 1);
        EXPECT_GE(r.eating_time, 5);
        EXPECT_TRUE(r.grade >= 1 && r.grade <= 5);
        EXPECT_GE(r.ingredient_count(), 1);
        EXPECT_GE(r.get_main_type(), 1);
    }
    // The first campaign's recipe holds what its scenario and scripts set, cheese optional.
    const RecipeInfo* stuffed = recipe_res.get_recipe(recipe_res.find_recipe("STUFFEDP"));
    for (const char* code : {"TOMATO", "RICE", "FLOUR", "CHEESE"})
        EXPECT_GE(stuffed->find_ingredient(ingred_res.find_code(code)), 1) << code;
    EXPECT_NE(stuffed->get_ingredient(stuffed->find_ingredient(ingred_res.find_code("CHEESE")))->optional, 0);

    int special = 0, weighted = 0, known = 0;
    for (const IngredientInfo& g : ingred_res.ingredients) {
        special += g.special;
        weighted += g.weighted;
        known += g.known_at_start;
        EXPECT_GE(g.purchase_unit, 1) << g.code;
        EXPECT_GE(g.recipe_unit, 1) << g.code;
    }
    EXPECT_EQ(special, 1);
    EXPECT_EQ(weighted, 2);
    EXPECT_GE(known, 1);
}

TEST_F(SampleFood, SuppliersAndBeveragesFindTheirIngredients) {
    supplier_res.init();
    beverage_res.init();
    for (int32_t s = 1; s <= supplier_res.rec_count; ++s)
        for (int32_t k = 1; k <= supplier_res[s]->offer_count; ++k)
            EXPECT_GE(supplier_res[s]->get_offer(k)->ingredient_id, 1) << supplier_res[s]->code << " " << k;
    for (const char* code : {"TEA", "COLA"}) {
        const BeverageInfo* drink = beverage_res[beverage_res.find(code)];
        EXPECT_GE(drink->ingredients[0], 1) << code;
        EXPECT_EQ(drink->recipe_type, recipe_res.find_type("DRINK")) << code;
    }
    beverage_res.deinit();
    supplier_res.deinit();
}

// Every ingredient and every level of every dish has a model: its own or the fallback.
TEST_F(SampleFood, EveryModelIsFound) {
    for (IngredientInfo& g : ingred_res.ingredients) {
        ActorDef* def = g.get_model();
        ASSERT_NE(def, nullptr);
        EXPECT_TRUE(def->loaded && def->get_mesh()) << g.code;
        EXPECT_EQ(g.get_model(), def); // loaded once
    }
    const char* suffix[] = {"-H", "-L1", "-L2", "-L3"};
    for (RecipeInfo& r : recipe_res.recipes)
        for (int32_t level = 0; level < RecipeInfo::MODEL_LEVELS; ++level) {
            ActorDef* def = r.get_dish_model(level);
            ASSERT_NE(def, nullptr);
            EXPECT_TRUE(def->loaded && def->get_mesh()) << r.code << " " << level;
            const std::string own = std::string(r.code) + suffix[level];
            const std::string fallback = level == 0 ? "ALMONDWA-H" : "ALMONDWA-L1";
            // The contest's dishes have a full-detail model of their own.
            const bool contest_dish = !std::strcmp(r.code, "STUFFEDP") || !std::strcmp(r.code, "PIZZAMAR") ||
                                      !std::strcmp(r.code, "RISOTTO");
            const bool has_own = !std::strcmp(r.code, "TOMSOUP") || (contest_dish && level == 0);
            EXPECT_NE(strcasestr(def->model->name, (has_own ? own : fallback).c_str()), nullptr)
                << r.code << " " << level << " " << def->model->name;
        }
}

namespace {
int sample_food_error_boxes = 0;
void count_sample_food_box() {
    ++sample_food_error_boxes;
}
} // namespace

// Every course a guest of any restaurant kind can draw has a recipe of its own division, and
// every method word of the recipe and beverage rows is one the kitchen knows: an unknown word
// would only show an error box and leave a step no chef can take.
TEST_F(SampleFood, EveryCourseHasARecipeAndEveryMethodIsKnown) {
    recipe_res.deinit();
    sample_food_error_boxes = 0;
    error_report.hook_after_box = count_sample_food_box;
    recipe_res.init();
    beverage_res.init();
    error_report.hook_after_box = nullptr;
    EXPECT_EQ(sample_food_error_boxes, 0) << "a method word the kitchen does not know";

    for (int16_t type = 1; type <= 15; ++type) {
        bool found = false;
        for (const RecipeInfo& r : recipe_res.recipes)
            for (int16_t c : r.class_list)
                found |= r.find_type(type) && recipe_res.class_matches_type(c, type);
        EXPECT_TRUE(found) << "no recipe of type " << type;
    }
    for (const RecipeInfo& r : recipe_res.recipes) {
        SCOPED_TRACE(r.code);
        for (int32_t s = 0; s < r.get_steps().count; ++s) {
            const CookingStep& step = r.get_steps().steps[s];
            EXPECT_GT(step.action, 0);
            EXPECT_GT(step.appliance, 0);
            EXPECT_GE(step.time, 1);
        }
    }

    // The coffee-shop and dessert-shop recipes with their steps, each under the course its
    // name says: the staff screen's skill lists and the sales page head them with that name.
    const struct {
        const char* code;
        const char* type;
        const char* heading;
        int16_t cuisine_class;
        std::vector<int16_t> actions;
    } cases[] = {
        {"YUZUTEA", "ICEDRINK", "Iced drinks", 5, {101, 102}}, // brewed, then iced
        {"ZEBRAMOC", "HOTCOF", "Hot coffee", 5, {103, 105}},   // made at the coffee machine, then decorated
        {"ZHOTCHOC", "OTHDRINK", "Other drinks", 5, {103, 105}},
        {"YUANYANG", "TEA", "Teas", 5, {103, 105}},
        {"FRIEDRCE", "CAFEFOOD", "Cafe food", 5, {}},
        {"ZESTCAKE", "CAKE", "Cakes", 6, {108, 111}},                 // the batter mixed, then baked
        {"ZABAGLIO", "SORBET", "Sorbets", 6, {109, 110}},              // mixed, then frozen
        {"FLANPUD", "GELATO", "Puddings and gelato", 6, {108, 110}},
        {"CHURROS", "PASTRY", "Pastries", 6, {}},
        {"ZSHAKE", "DSDRINK", "Dessert drinks", 6, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int32_t n = recipe_res.find_recipe(c.code);
        ASSERT_GE(n, 1);
        const RecipeInfo* r = recipe_res.get_recipe(n);
        EXPECT_EQ(r->get_first_class(), c.cuisine_class);
        EXPECT_GE(r->find_type(recipe_res.find_type(c.type)), 1);
        EXPECT_STREQ(recipe_res.get_type(r->get_main_type())->name, c.heading);
        if (c.actions.empty()) continue;
        ASSERT_EQ(r->get_steps().count, int16_t(c.actions.size()));
        for (size_t s = 0; s < c.actions.size(); ++s)
            EXPECT_EQ(r->get_steps().steps[s].action, c.actions[s]) << s;
    }

    // Tea, among the beverages, is brewed ("make_t") at the counter.
    const int32_t tea = beverage_res.find("TEA");
    ASSERT_GE(tea, 1);
    EXPECT_EQ(beverage_res[tea]->get_cooking_steps().step.action, 101);
    EXPECT_EQ(beverage_res[tea]->get_cooking_steps().step.appliance, 12);
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
        EXPECT_GT(beverage_res[b]->get_cooking_steps().step.action, 0) << beverage_res[b]->code;
    beverage_res.deinit();
}
