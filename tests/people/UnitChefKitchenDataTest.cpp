// The sample kitchen as chefs and kitchen porters use it: every appliance type a cooking or
// making step names has an item, each appliance plays the clips its orders start, the figure
// has a clip for every kitchen move, the chefs' heads find their hats, and the coffee-shop and
// dessert-shop recipes cook on those appliances with ingredients a supplier sells.
#include "../item/SampleItemSet.h"
#include "SampleTuningKept.h"

#include "food/CookingMethod.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "mesh/AnimDef.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "tables/AnimationRes.h"
#include "item/MHBRes.h"
#include "tables/SupplierRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
class SampleKitchen : public ::testing::Test {
protected:
    SampleTuningKept kept; // the sample tuning goes with the sample tables
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        open_sample_items();
        cur_game.campaign_id = 2; // every class in play
        animation_res.init();
    }
    void TearDown() override {
        animation_res.deinit();
        close_sample_items();
        std::filesystem::current_path(here);
    }
    static const ItemInfo* item(const char* name) {
        const int32_t n = item_res.find_item(name);
        return n ? item_res.get_item(n) : nullptr;
    }
    static bool type_has_item(int32_t type) {
        for (int32_t n = 1; n <= item_res.item_count; ++n)
            if (item_res.get_item(n)->item_type == type) return true;
        return false;
    }
};

// Every method the recipe tables may name, with the appliance type its step is taken at.
const char* const KITCHEN_METHODS[] = {"boil",   "bake",     "fry",      "chop",  "sprinkle", "pour",  "heat",
                                       "grill",  "icecream", "blend_n",  "make_t", "make_i",  "make_c", "sandwich",
                                       "deco_cf", "mold",    "knead",    "mix_cake", "mix_d", "freeze_p", "bake_c",
                                       "bake_d"};
} // namespace

TEST_F(SampleKitchen, EveryApplianceTypeOfTheMethodsHasAnItem) {
    for (const char* method : KITCHEN_METHODS) {
        CookingStep step{};
        ASSERT_TRUE(parse_cooking_method(method, step)) << method;
        EXPECT_TRUE(type_has_item(step.appliance)) << method << " at type " << step.appliance;
    }
    // The grill and the microwave stand in the kitchen's list by their own types.
    EXPECT_EQ(item("GRILL01")->item_type, 16);
    EXPECT_EQ(item("MICRO01")->item_type, 17);
    EXPECT_EQ(item("PAN01")->item_type, 75) << "the frying order's pan";
    // Type 14 is the chefs' hat: no sample step asks for it, so no chef looks for it in a kitchen.
    for (const RecipeInfo& r : recipe_res.recipes)
        for (int32_t s = 0; s < r.get_steps().count; ++s) {
            const CookingStep& step = r.get_steps().steps[s];
            EXPECT_NE(step.appliance, 14) << r.code;
            EXPECT_TRUE(type_has_item(step.appliance)) << r.code << " step " << s + 1;
        }
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b) {
        const CookingStep& step = beverage_res[b]->get_cooking_steps().step;
        EXPECT_TRUE(type_has_item(step.appliance)) << beverage_res[b]->code;
    }
}

TEST_F(SampleKitchen, TheUtensilsAndWorkItemsOfTheOrdersAreThere) {
    // The chopping board, the pot, the sandwich and the making orders' moulds, doughs and
    // batters that chefs put on the counter; the containers of pouring and sprinkling.
    for (int32_t type : {130, 128, 179, 165, 167, 168, 171, 172, 174, 176, 177, 178, 2, 65})
        EXPECT_NE(item_res.pick_random_item(type, nullptr, nullptr), 0) << type;
}

TEST_F(SampleKitchen, EachApplianceHasTheClipsItsOrdersStart) {
    const struct {
        const char* item;
        int16_t type;
        std::vector<int32_t> anims;
    } cases[] = {
        {"STOVE01", 20, {17, 18}},           // baking: the oven door in and out
        {"MICRO01", 17, {20, 21}},           // heating: the microwave in and out
        {"FREEZER01", 15, {24, 25, 39, 40}}, // the freezer, and the pudding put in and out
        {"ICECRM01", 143, {30, 31, 32}},
        {"BLENDER01", 149, {33, 34, 35}},
        {"COFFEE01", 151, {36, 37}},
        {"ICETEA01", 155, {38}},
        {"LIFTBOT01", 67, {13, 14, 15, 16}}, // the food lift on the ground storey and above
        {"LIFTTOP01", 66, {13, 14, 15, 16}},
        {"DISHWASH01", 13, {26}}, // the kitchen porter's dishwasher running
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const ItemInfo* info = item(c.item);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->item_type, c.type);
        EXPECT_STREQ(info->anim_name, c.item) << "the set named after the item";
        AnimDef* set = animation_res.find_anim(info->anim_name, nullptr, nullptr, true);
        ASSERT_NE(set, nullptr);
        for (int32_t id : c.anims) {
            const char* clip = get_action_anim_name(id, 21, nullptr);
            ASSERT_NE(clip, nullptr);
            EXPECT_STRNE(clip, "idle") << id;
            int16_t subset = 0;
            EXPECT_GT(set->find_animation(clip, 0, nullptr, subset), 0) << clip;
        }
    }
}

TEST_F(SampleKitchen, TheFigureHasAClipForEveryKitchenMove) {
    AnimDef person;
    person.load("ANIM\\", "PERSON");
    const std::pair<int32_t, int32_t> moves[] = {{127, 177}, {200, 208}, {225, 230}, {415, 465}};
    for (auto [first, last] : moves)
        for (int32_t action = first; action <= last; ++action) {
            const char* clip = get_action_anim_name(action, UnitStaff::ANIM_OWNER, nullptr);
            ASSERT_NE(clip, nullptr) << action;
            EXPECT_GE(person.find_animation_index(clip, UnitStaff::ANIM_OWNER, nullptr), 0)
                << action << " " << clip;
        }
    for (const char* own : {"ChopFood2", "CookSoup4", "GrillFood3", "MicrowaveIn1", "SuperHeat"})
        EXPECT_GE(person.find_animation_index(own, UnitStaff::ANIM_OWNER, nullptr), 0) << own;
    person.deinit();
}

TEST_F(SampleKitchen, TheChefsHeadsFindTheirHats) {
    model_head_body_res.init();
    model_res.init();
    const auto head_named = [](const char* name) {
        for (int32_t n = 1; n <= model_res.head_count(); ++n)
            if (!strcasecmp(model_res.get_head(n)->model_name, name)) return n;
        return 0;
    };
    for (const char* head : {"HEAD_C", "HEAD_F"}) {
        SCOPED_TRACE(head);
        UnitChef chef;
        chef.appearance.head = int16_t(head_named(head));
        ASSERT_GE(int16_t(chef.appearance.head), 1);
        chef.put_on_hat();
        const Item* hat = item_array.get(chef.hand_items[0]);
        ASSERT_NE(hat, nullptr);
        EXPECT_EQ(std::string(item_res.get_item(hat->item_id)->name), std::string(head) + "_HAT");
        EXPECT_EQ(chef.hand_attach[0].kind, 3) << "on the head";
        chef.release_all_held_items(-10, true);
    }
    item_array.free_all();
    model_res.deinit();
    model_head_body_res.deinit();
}

TEST_F(SampleKitchen, TheCoffeeShopAndDessertShopRecipesCookOnTheirAppliances) {
    supplier_res.init();
    const struct {
        const char* code;
        int16_t cuisine_class;
        std::vector<int16_t> methods;
    } cases[] = {
        {"YUANYANG", 5, {103, 105}}, // brewed, then decorated
        {"FLANPUD", 6, {108, 110}},  // the batter mixed, then the pudding frozen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const RecipeInfo* r = recipe_res.get_recipe(recipe_res.find_recipe(c.code));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->get_first_class(), c.cuisine_class);
        EXPECT_EQ(recipe_res.get_type_division(r->get_main_type()), recipe_res.get_class_division(c.cuisine_class));
        ASSERT_EQ(r->get_steps().count, int16_t(c.methods.size()));
        for (size_t s = 0; s < c.methods.size(); ++s)
            EXPECT_EQ(r->get_steps().steps[s].action, c.methods[s]);
        // Every ingredient is for sale.
        for (int32_t i = 1; i <= r->ingredient_count(); ++i) {
            bool sold = false;
            for (int32_t s = 1; s <= supplier_res.rec_count && !sold; ++s)
                sold = supplier_res[s]->find_ingredient(r->get_ingredient(i)->ingredient) != 0;
            EXPECT_TRUE(sold) << ingred_res.get_ingredient(r->get_ingredient(i)->ingredient)->code;
        }
    }
    // Tea is brewed at the counter.
    const BeverageInfo* tea = beverage_res[beverage_res.find("TEA")];
    EXPECT_EQ(tea->get_cooking_steps().step.action, 101);
    supplier_res.deinit();
}
