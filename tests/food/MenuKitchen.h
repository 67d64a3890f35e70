#pragma once
// A small world for the known recipes, menus, orders and lifts, made in place: four
// ingredients, five recipes, seventeen types, four beverages, the player's company and up to
// three restaurants (occupiers 1-3) of cuisine class 1 (division 1) unless a test says
// otherwise.
#include "core/CallLog.h"
#include "core/Mem.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "food/IngredientArray.h"
#include "food/RecipeArray.h"
#include "food/FoodRecords.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace menu_kitchen {
// Ingredients by code order, and recipes by code order.
constexpr int16_t BASIL = 1, CHEESE = 2, OLIVE = 3, TOMATO = 4;
constexpr int16_t PASTA = 1, PLAIN = 2, SOUP = 3, STEAK = 4, TART = 5;
constexpr int16_t BEER = 1, COLA = 2, REDWINE = 3, WWINE = 4;
constexpr int16_t MAX_PER_PAGE = 2;

// The tuning values the food code reads.
inline void load_food_tuning() {
    game_play_res.free();
    const std::string text = "{IMPORTAN}\r\n[CAMETHOD]1\r\n[ESSMAXI]0.8\r\n[OPTMAXI]0.2\r\n{FOODRATI}\r\n"
                             "[NOSKILL]30\r\n{FOODLIFT}\r\n[maxOrder]4\r\n~\r\n";
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
}

inline void add_beverage(int16_t n, const char* code, int16_t kind, float cost, float price) {
    BeverageInfo& b = beverage_res.rec_array[n - 1];
    b.number = n;
    std::snprintf(b.code, sizeof b.code, "%s", code);
    std::snprintf(b.name, sizeof b.name, "%s", code);
    b.recipe_type = kind;
    b.cost = cost;
    b.marked_up_value = price;
}

class World : public ::testing::Test {
protected:
    Firm firms[3];

    void SetUp() override {
        load_food_tuning();
        // Recipe prices per gram: basil 0.05, cheese 0.02, olive 0.03, tomato 0.01.
        const float prices[] = {0.05f, 0.02f, 0.03f, 0.01f};
        const char* codes[] = {"BASIL", "CHEESE", "OLIVE", "TOMATO"};
        for (int i = 0; i < 4; ++i) {
            IngredientInfo& g = food::add_ingredient(codes[i], codes[i]);
            g.recipe_price = prices[i];
            g.purchase_price = prices[i] * 1000;
        }
        for (int t = 1; t <= 17; ++t) {
            RecipeType type{};
            type.id = int16_t(t);
            std::snprintf(type.code, sizeof type.code, "T%d", t);
            type.min_on_menu = 0;
            type.max_per_page = MAX_PER_PAGE;
            type.max_on_menu = 10;
            recipe_res.types.push_back(type);
        }
        // PASTA: Italian (class 3) type 1 and American type 2, price 9.99, tomato and cheese
        // with optional basil and olive. PLAIN: price 0, 710 g of tomato. SOUP: class 1 type 1.
        // STEAK: class 1 type 4. TART: class 5 (division 2) type 6.
        add("PASTA", 9.99f, 60, {1, 3}, {2, 1}, {TOMATO, CHEESE, BASIL, OLIVE}, {100, 50, 10, 10},
            {0, 0, 1, 1}, {0.6f, 0.4f, 0, 0});
        add("PLAIN", 0, 40, {1}, {1}, {TOMATO}, {710}, {0}, {1});
        add("SOUP", 4.00f, 50, {1}, {1}, {TOMATO}, {200}, {0}, {1});
        add("STEAK", 20.00f, 80, {1}, {4}, {CHEESE}, {10}, {0}, {1});
        add("TART", 6.00f, 50, {5}, {6}, {CHEESE}, {50}, {0}, {1});
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(4 * sizeof(BeverageInfo)));
        beverage_res.rec_count = 4;
        add_beverage(BEER, "BEER", 16, 1.0f, 4.0f);
        add_beverage(COLA, "COLA", 17, 0.5f, 2.0f);
        add_beverage(REDWINE, "REDWINE", 16, 3.0f, 10.0f);
        add_beverage(WWINE, "WWINE", 16, 3.0f, 10.0f);
        auto* company = new GroupPlayer;
        company->known_ingredients.assign(8, 1);
        company->known_ingredients[OLIVE] = 0; // the company has not learned of olives
        group_array.groups.push_back(company);
        for (int i = 0; i < 3; ++i) {
            enter_test_firm(firms[i], i + 1);
            firms[i].cuisine_class = 1;
        }
    }

    void TearDown() override {
        call_log.stop();
        call_log.clear();
        food_order_array.deinit();
        food_lift_array.deinit();
        food_menu_array.deinit();
        recipe_array.deinit();
        ingredient_array.deinit();
        for (Firm& f : firms)
            f.food_menu_recno = 0;
        forget_test_firms();
        group_array.free_all();
        beverage_res.deinit();
        recipe_res.recipes.clear();
        recipe_res.types.clear();
        ingred_res.ingredients.clear();
        game_play_res.free();
    }

    static void add(const char* code, float price, int16_t rating, std::initializer_list<int16_t> classes,
                    std::initializer_list<int16_t> types, std::initializer_list<int16_t> ids,
                    std::initializer_list<float> amounts, std::initializer_list<int16_t> optional,
                    std::initializer_list<float> weights) {
        RecipeInfo& r = food::add_recipe(code, types);
        std::snprintf(r.display_name, sizeof r.display_name, "%s dish", code);
        std::snprintf(r.name, sizeof r.name, "%s script", code);
        r.class_list = classes;
        r.price = price;
        r.base_rating = rating;
        food::set_ingredients(r, ids, amounts, optional);
        for (size_t i = 0; i < weights.size(); ++i)
            r.ingredients[i].weight = weights.begin()[i];
    }

    // A menu for restaurant n (1-3) of that kind.
    FoodMenu& menu_of(int n, int kind = 0) {
        Firm& f = firms[n - 1];
        f.firm_kind = uint8_t(kind);
        if (!f.food_menu_recno) f.create_food_menu();
        return *f.get_food_menu();
    }
};
} // namespace menu_kitchen
