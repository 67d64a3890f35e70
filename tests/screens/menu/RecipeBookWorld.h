#pragma once
// The recipe book over the sample world of the food-menu book: further known recipes of a
// second division and a copy, the book's bitmap sets, and input a frame at a time.
#include "MenuBookWorld.h"

#include "contest/CookCont.h"
#include "../../food/FoodRecords.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "item/InventoryArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "game/Help.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/OpMenu.h"
#include "screens/menu/OfferFd.h"
#include "shell/Sys.h"
#include "tables/T_HELP3.h"
#include "tables/T_NEW2.h"
#include "tables/T_RECIPE.h"
#include "ui/Font2D.h"
#include "view/ObjectType.h"
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
using Names = std::vector<std::string>;
// Colours of the sample set's pieces.
constexpr uint32_t STAR = 0xFFD700, HALF_STAR = 0xB08800, CLOCK = 0x2040C0, NOT_OWNED = 0xC02020;
constexpr uint32_t ICON_WIN = 0xE0A000, ICON_MENU = 0x00A0E0, ICON_NEW = 0xE00060;
constexpr uint32_t TAB_UP = 0xC08040, TAB_DOWN = 0xF0F0F0, TAB_OFF = 0x707070;
constexpr uint32_t ROW_ODD = 0xE0D0B0, ROW_EVEN = 0xF0E6D0, ROW_DOWN = 0xB0D0F0;
constexpr uint32_t PREV_BAR = 0xFFF0C0, PAGE = 0xF4E8CC, PREVIEW_BACK = 0x203040;
} // namespace

class RecipeBook : public MenuBookWorld {
protected:
    // Further known recipes: a coffee of division 2, a brunch of divisions 1 and 2, and a
    // copy of Bread.
    int16_t coffee = 0, brunch = 0, bread_copy = 0;

    void SetUp() override {
        MenuBookWorld::SetUp();
        for (BmpRes* set : {&recipe_menu_res, &recipe_preview_res})
            set->free();
        recipe_menu_res.load("RECIPGEN");
        recipe_preview_res.load("RECIPREV");
        RecipeInfo& c = food::add_recipe("TCOFFEE", {6});
        std::snprintf(c.name, sizeof c.name, "Coffee");
        std::snprintf(c.display_name, sizeof c.display_name, "Coffee");
        c.class_list = {5};
        c.base_rating = 50;
        RecipeInfo& b = food::add_recipe("UBRUNCH", {1, 6});
        std::snprintf(b.name, sizeof b.name, "Brunch");
        std::snprintf(b.display_name, sizeof b.display_name, "Brunch");
        b.class_list = {1, 5};
        b.base_rating = 50;
        coffee = recipe_array.add_recipe(c.id, false, 0);
        brunch = recipe_array.add_recipe(b.id, false, 0);
        bread_copy = recipe_array.add_recipe(BREAD, false, 0);
        recipe_menu_interface.init();
        set_clock(50000);
    }
    void TearDown() override {
        recipe_menu_interface.reset();
        tutorial_state.tutorial_number = 0;
        for (BmpRes* set : {&recipe_menu_res, &recipe_preview_res})
            set->free();
        ingredient_array.deinit();
        ingred_res.ingredients.clear();
        MenuBookWorld::TearDown();
    }

    static RecipeIn& book() { return recipe_menu_interface; }
    // The names of a category's rows in list order.
    static Names rows(int32_t category) {
        Names out;
        const CategorySlot& s = book().category_slots[category];
        for (int32_t k = 1; k <= s.count(); ++k)
            out.push_back(recipe_array.get(int32_t(s.row(k)->user_word_1))->name);
        return out;
    }
    static int32_t total_rows() {
        int32_t n = 0;
        for (const CategorySlot& s : book().category_slots)
            n += s.count();
        return n;
    }
    void open_book(Firm* firm = nullptr) {
        select(firm);
        city_view.cached_selected_firm = firm;
        book().open_for_current_firm();
        book().is_open = 1;
    }
    void draw() {
        render([](uint8_t layer) {
            book().disp(layer);
            book().disp_overlay(layer);
        });
    }
    static int32_t X(int32_t x) { return book().x1 + x; }
    static int32_t Y(int32_t y) { return book().y1 + y; }
    // A press and a release at one place a second after the last input, the book asked after
    // each, with a frame drawn first so that the buttons take input.
    int32_t click_at(int32_t x, int32_t y) {
        now() += 1000;
        input_device.mouse_x = x, input_device.mouse_y = y;
        draw();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = ask();
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        used |= ask();
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The contest cooking screen hands its input to the book while this names its contest.
    CookCont* contest_input = nullptr;
    int32_t ask() { return contest_input ? book().detect_contest(contest_input, 0) : book().detect(); }
};

// The book open on Bread with its four ingredients: basil and cream weighted (cream unused),
// salt the secret ingredient, thyme plain.
class RecipeBookIngredients : public RecipeBook {
protected:
    enum : int16_t { BASIL = 1, CREAM, SALT, THYME };
    Recipe* recipe = nullptr;
    void SetUp() override {
        RecipeBook::SetUp();
        food::add_ingredient("BASIL", "Basil").weighted = 1;
        food::add_ingredient("CREAM", "Cream").weighted = 1;
        food::add_ingredient("SALT", "Salt").special = 1;
        food::add_ingredient("THYME", "Thyme");
        food::set_ingredients(*recipe_res.get_recipe(BREAD), {BASIL, CREAM, SALT, THYME}, {1, 1, 1, 1}, {0, 1, 0, 0});
        recipe = recipe_array.get(BREAD);
        recipe->set_ingredient(BASIL, 30, 1.0f, 1, 0);
        recipe->set_ingredient(CREAM, 30, 1.0f, 0, 0);
        recipe->set_ingredient(SALT, 30, 1.0f, 1, 0);
        recipe->set_ingredient(THYME, 30, 1.0f, 1, 0);
        open_book(&corner_bistro);
    }
    IngredientRow* row(DynArray* list, int32_t n) { return *static_cast<IngredientRow**>(list->get(n)); }
    Ingredient* batch(int16_t id) { return recipe->get_batch(recipe->find_batch(id)); }
};
