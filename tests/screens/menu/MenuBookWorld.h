/*
 * Builds a small, fully known restaurant in the program's global tables and drives the food-menu
 * interface over it frame by frame. SetUp fills the tables, then the catalogue and the known
 * recipes, then the firm's menu, and TearDown takes the same globals down again before the base
 * world goes. Tests put dishes on the menu, open the book, and then send clicks or keys, each
 * helper drawing a frame first and returning what the book's detect() answered. The press and
 * release times come from one shared clock that only moves forward.
 */
#pragma once
// The food-menu book over the sample world: the restaurant "Corner Bistro" (a BISTRO of cuisine
// class 1) with a menu of its own, a handful of known recipes of the cuisine types 1 to 6,
// four beverages of both kinds, the book's bitmap sets and the sample's two papers.
#include "../SampleWorld.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodRecords.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "screens/build/BeverIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefAss.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "tables/FoodMenuBgRes.h"
#include "ui/BmpRes.h"

#include <cstdio>
#include <memory>
#include <vector>

class MenuBookWorld : public SampleWorld {
protected:
    // recipe_res records (and known-recipe positions) in code order.
    enum : int16_t { BREAD = 1, CAKE, FISH, PIE, SALAD, SOUP, STEW, TART, ICE };
    // Beverage numbers start at 1 while rec_array starts at 0, so WINE, number 4, lies in slot 3,
    // the last of the four allocated in SetUp.
    enum : int16_t { BEER = 1, COLA, TEA, WINE };
    static constexpr int16_t BISTRO_KIND = 1;

    // TearDown writes through these pointers, so each firm must still exist then. Those held by
    // owned_firms do, because the fixture's members are destroyed only after TearDown has run.
    std::vector<Firm*> extra_firms;
    // Firms a test adds live until its teardown, which closes the book over them.
    std::vector<std::unique_ptr<Firm>> owned_firms;

    void SetUp() override {
        SampleWorld::SetUp();
        // The sets are globals shared by all tests in the process, so they are emptied before
        // loading.
        for (BmpRes* set : {&food_menu_res, &popup_win_res})
            set->free();
        food_menu_res.load("FOODMENU");
        popup_win_res.load("POPUPWIN");
        firm_res.init_code(); // the papers' restrictions name firm kinds
        food_menu_bg_res.init();
        struct R {
            const char* code;
            const char* name;
            int16_t type;
            float price;
        };
        const R recipes[] = {
            {"BREAD", "Bread", 1, 2.0f}, {"CAKE", "Cake", 3, 4.0f},   {"FISH", "Fish", 2, 9.0f},
            {"PIE", "Pie", 2, 6.0f},     {"SALAD", "Salad", 1, 5.0f}, {"SOUP", "Soup", 1, 3.0f},
            {"STEW", "Stew", 2, 8.0f},   {"TART", "Tart", 3, 4.5f},   {"ICE", "Ice", 5, 2.5f}};
        // The dishes use types 1, 2, 3 and 5 and the beverages kinds 16 and 17, so the loop runs
        // to 17 to give each of them a RecipeType record.
        for (int t = 1; t <= 17; ++t) {
            RecipeType type{};
            type.id = int16_t(t);
            std::snprintf(type.code, sizeof type.code, "T%d", t);
            std::snprintf(type.name, sizeof type.name, "Course %d", t);
            type.max_per_page = 10;
            type.max_on_menu = 20;
            recipe_res.types.push_back(type);
        }
        // The rows must stay in the order of the BREAD to ICE enum, since each pass adds one
        // catalogue record and one known recipe: PIE, the fourth row, has to be number 4 in both.
        for (const R& r : recipes) {
            RecipeInfo& info = food::add_recipe(r.code, {r.type});
            std::snprintf(info.display_name, sizeof info.display_name, "%s", r.name);
            std::snprintf(info.name, sizeof info.name, "%s", r.name);
            // Matches the cuisine_class of 1 given to the bistro below.
            info.class_list = {1};
            info.price = r.price;
            info.base_rating = 70;
            recipe_array.add_recipe(info.id, false, 0);
        }
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(4 * sizeof(BeverageInfo)));
        beverage_res.rec_count = 4;
        add_beverage(BEER, "Beer", 16, 4.0f);
        add_beverage(COLA, "Cola", 17, 2.0f);
        add_beverage(TEA, "Tea", 17, 1.5f);
        add_beverage(WINE, "Wine", 16, 10.0f);
        corner_bistro.cuisine_class = 1;
        corner_bistro.firm_kind = BISTRO_KIND;
        corner_bistro.create_food_menu();
        // menu() dereferences the firm's menu, so this can only follow create_food_menu().
        menu().background = 1;
        food_menu_interface.init();
    }
    void TearDown() override {
        // The screens are closed first, while the menus, recipes and firms they show still exist.
        food_menu_interface.deinit();
        beverage_panel.close();
        chef_assignment_panel.close();
        recipe_menu_interface.reset();
        food_menu_array.deinit();
        recipe_array.deinit();
        // The menus are gone by now, so the record numbers the firms still hold would refer to
        // nothing; they are zeroed here, and for the bistro below.
        for (Firm* f : extra_firms) {
            f->food_menu_recno = 0;
            f->franchise_recno = 0;
        }
        corner_bistro.food_menu_recno = 0;
        corner_bistro.franchise_recno = 0;
        franchise_array.deinit();
        beverage_res.deinit();
        recipe_res.recipes.clear();
        recipe_res.types.clear();
        food_menu_bg_res.deinit();
        firm_res.deinit();
        for (BmpRes* set : {&food_menu_res, &popup_win_res})
            set->free();
        cur_game.campaign_id = cur_game.scenario_id = 0;
        SampleWorld::TearDown();
    }

    // Fills slot n - 1, so n must lie between 1 and rec_count and the array must already be
    // allocated. The name doubles as the code.
    static void add_beverage(int16_t n, const char* name, int16_t kind, float price) {
        BeverageInfo& b = beverage_res.rec_array[n - 1];
        b.number = n;
        std::snprintf(b.code, sizeof b.code, "%s", name);
        std::snprintf(b.name, sizeof b.name, "%s", name);
        b.recipe_type = kind;
        b.marked_up_value = price;
    }

    FoodMenu& menu() { return *corner_bistro.get_food_menu(); }
    // Dishes by known-recipe position, at the recipe's price.
    void add_dishes(std::initializer_list<int16_t> recipes) {
        for (int16_t r : recipes)
            menu().add_dish(r, recipe_array.get(r)->price, 1, "", 0);
    }
    // A failed ASSERT_EQ returns from this helper only: the remaining recipes are not added, but
    // the calling test goes on.
    void add_to_set(int32_t set, std::initializer_list<int16_t> recipes) {
        for (int16_t r : recipes)
            ASSERT_EQ(menu().add_to_page(set, r, true), 1);
    }

    // Opens the book as the bottom bar does.
    void open_book() {
        food_menu_interface.set_menu(menu().id);
        food_menu_interface.is_open = 1;
        food_menu_interface.open();
        city_view.cached_selected_firm = &corner_bistro;
        food_menu_interface.update();
        draw_frame(); // the lines take their places
    }
    void draw_frame() {
        // Within each layer the pop-ups are drawn after the book, so they come out on top of it.
        render([](uint8_t layer) {
            food_menu_interface.disp(layer, 1);
            food_menu_interface.disp_popups(layer);
        });
    }
    static FdMenuSection& section(int32_t s) { return food_menu_interface.sections[s]; }
    static FdMenuLine* line(int32_t s, int32_t k) { return section(s).line(k); }
    static std::vector<int32_t> pages(int32_t s) { return {section(s).first_page, section(s).last_page}; }

    // ---- input: each press and release one frame, the book asked after each
    static uint32_t& now() {
        // Being static, the clock carries on from one test to the next instead of restarting, so a
        // test's first click is also later than the last click of the test before.
        static uint32_t t = 100000;
        return t;
    }
    static void push(int32_t kind, int32_t x, int32_t y, uint32_t time) {
        InputEvent e = {};
        e.kind = kind;
        e.time = time;
        e.x = x, e.y = y;
        // The position and the held-button state are set on the device as well as in the event,
        // before the event is fetched, so that both agree when detect() runs.
        input_device.mouse_x = x, input_device.mouse_y = y;
        if (kind == EVENT_LEFT_PRESS) input_device.left_down = 1;
        if (kind == EVENT_LEFT_RELEASE) input_device.left_down = 0;
        if (kind == EVENT_RIGHT_PRESS) input_device.right_down = 2;
        if (kind == EVENT_RIGHT_RELEASE) input_device.right_down = 0;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    // A click a second after the last one (never a double click); what the book answered.
    int32_t click_at(int32_t x, int32_t y, bool right = false) {
        // From 100000 the first press comes at 101000 and its release at 101050; the next click
        // presses at 102000.
        now() += 1000;
        draw_frame();
        push(right ? EVENT_RIGHT_PRESS : EVENT_LEFT_PRESS, x, y, now());
        int32_t used = food_menu_interface.detect();
        push(right ? EVENT_RIGHT_RELEASE : EVENT_LEFT_RELEASE, x, y, now() + 50);
        // The answers are combined, so the result is non-zero if the book used either the press or
        // the release.
        used |= food_menu_interface.detect();
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b, bool right = false) {
        // The centre is worked out before click_at draws its frame, so the button must already
        // have its place from an earlier draw.
        return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, right);
    }
    // Two left clicks 100 ms apart at one place.
    int32_t double_click_at(int32_t x, int32_t y) {
        // The clock moves once for both clicks: with now() at 101000 the presses come at 101000
        // and 101100, and the next helper's press at 102000 is still 900 ms after the second.
        now() += 1000;
        draw_frame();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = food_menu_interface.detect();
        push(EVENT_LEFT_RELEASE, x, y, now() + 40);
        used |= food_menu_interface.detect();
        push(EVENT_LEFT_PRESS, x, y, now() + 100);
        used |= food_menu_interface.detect();
        push(EVENT_LEFT_RELEASE, x, y, now() + 140);
        used |= food_menu_interface.detect();
        scripted::idle();
        return used;
    }
    // One key pressed (its character) in a frame of its own.
    int32_t key(int32_t scan) {
        draw_frame();
        scripted::key_down(scan);
        const int32_t used = food_menu_interface.detect();
        scripted::key_up(scan);
        // The book also gets a frame for the release, but its answer is dropped: unlike the click
        // helpers, the result covers the press alone.
        food_menu_interface.detect();
        return used;
    }
};
