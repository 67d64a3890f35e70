#pragma once
// Known recipes put in place by tests that only need their catalogue numbers, ingredients and
// names: each ingredient gets a batch of quality 60 and amount 1.
#include "firm/Firm.h"
#include "food/FoodMenuArray.h"
#include "food/IngredientArray.h"
#include "food/RecipeArray.h"

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct TestKnownRecipe {
    int16_t recipe = 0; // catalogue number
    std::vector<int16_t> ingredients{};
    std::string name{};
};

inline void clear_test_known_recipes() {
    recipe_array.deinit();
    ingredient_array.deinit();
}

// Known recipes 1..n, in order.
inline void set_test_known_recipes(std::initializer_list<TestKnownRecipe> list) {
    clear_test_known_recipes();
    for (const TestKnownRecipe& k : list) {
        auto r = std::make_unique<Recipe>();
        r->recipe = k.recipe;
        std::snprintf(r->name, sizeof r->name, "%s", k.name.c_str());
        Recipe* raw = r.get();
        recipe_array.add(std::move(r));
        for (int16_t id : k.ingredients)
            raw->set_ingredient(id, 60, 1, 1, 0);
    }
}

// The firm's menu (made when it has none) holds one dish for each catalogue recipe given, in
// order (a known recipe is made for one not known yet), the chefs given assigned in order,
// and `beverages` beverages numbered from 1.
inline FoodMenu& set_test_menu(Firm& firm, std::initializer_list<int16_t> recipes,
                               std::initializer_list<int16_t> chefs = {}, int32_t beverages = 0) {
    if (!food_menu_array.get(firm.food_menu_recno))
        firm.food_menu_recno = food_menu_array.add(firm.recno, firm.firm_kind);
    FoodMenu& menu = *food_menu_array.get(firm.food_menu_recno);
    menu.deinit();
    size_t i = 0;
    for (int16_t id : recipes) {
        int16_t known = recipe_array.find_recipe(id);
        if (!known) {
            auto r = std::make_unique<Recipe>();
            r->recipe = id;
            known = recipe_array.add(std::move(r));
        }
        auto d = std::make_unique<FoodMenuDish>();
        d->recipe = known;
        d->menu = menu.id;
        d->chef = i < chefs.size() ? chefs.begin()[i] : int16_t(0);
        menu.dishes.push_back(std::move(d));
        ++i;
    }
    for (int32_t b = 1; b <= beverages; ++b) {
        auto nb = std::make_unique<FoodMenuBeverage>();
        nb->beverage = int16_t(b);
        nb->menu = menu.id;
        menu.beverages.push_back(std::move(nb));
    }
    return menu;
}
