#pragma once
// A restaurant of cuisine class 1 in BAYTOWN (country 1, budget multiplier 2) with a menu of
// six dishes of types 1 to 5 and two beverages, its lunch and dinner set pages, and a customer
// (unit 1) made from visitor 1, a local woman of class 4. NORTHBAY is country 2 (multiplier 3).
#include "firm/FirmTestSupport.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "food/FoodMenu.h"
#include "food/MenuKitchen.h"
#include "game/GameTime.h"
#include "item/UnitNameRes.h"
#include "people/UnitCustomer.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include "../city/CityKit.h"

#include <cstring>
#include <memory>

namespace customer_world {
using namespace menu_kitchen;
// Recipes added after the kitchen's five: an appetizer, a broth, a cake (class 1) and a roast
// of class 2 (a main course outside the customer's class).
constexpr int16_t APPET = 6, BROTH = 7, CAKE = 8, ROAST = 9;
// Menu positions.
constexpr int32_t POS_SOUP = 1, POS_STEAK = 2, POS_APPET = 3, POS_BROTH = 4, POS_CAKE = 5, POS_ROAST = 6;
constexpr int32_t POS_BEER = 1, POS_COLA = 2;

class CustomerWorld : public World {
public:
    using World::firms;
    City cities[2];
    UnitCustomer guest;
    FoodMenu* menu = nullptr;
    int16_t known[10] = {}; // known-recipe number of each catalogue recipe

    void SetUp() override {
        World::SetUp();
        game_play_res.free();
        const std::string tuning = "{IMPORTAN}\r\n[CAMETHOD]1\r\n[ESSMAXI]0.8\r\n[OPTMAXI]0.2\r\n{FOODRATI}\r\n"
                                   "[NOSKILL]30\r\n{POPRANK}\r\n[RECIPOP]0.5\r\n~\r\n";
        game_play_res.read_member(reinterpret_cast<const uint8_t*>(tuning.data()), int32_t(tuning.size()));
        add("ZAPPET", 5, 50, {1}, {2}, {TOMATO}, {10}, {0}, {1});
        add("ZBROTH", 5, 50, {1}, {3}, {TOMATO}, {10}, {0}, {1});
        add("ZCAKE", 5, 50, {1}, {5}, {CHEESE}, {10}, {0}, {1});
        add("ZROAST", 10, 50, {2}, {4}, {CHEESE}, {10}, {0}, {1});
        city_kit::set_records({"BAYTOWN", "NORTHBAY"});
        city_res.rec_array[0].country = 1, city_res.rec_array[0].value_a = 2;
        city_res.rec_array[1].country = 2, city_res.rec_array[1].value_a = 3;
        cities[0].city_res_id = 1, cities[1].city_res_id = 2;
        city_kit::place({&cities[0], &cities[1]});
        firms[0].city_recno = 1;
        menu = &menu_of(1);
        for (int16_t r : {SOUP, STEAK, APPET, BROTH, CAKE, ROAST})
            known[r] = recipe_array.add_recipe(r, true, 0);
        menu->add_dish(known[SOUP], 4, 1, "", 0);
        menu->add_dish(known[STEAK], 20, 1, "", 0);
        menu->add_dish(known[APPET], 5, 1, "", 0);
        menu->add_dish(known[BROTH], 5, 1, "", 0);
        menu->add_dish(known[CAKE], 5, 1, "", 0);
        menu->add_dish(known[ROAST], 10, 1, "", 0);
        menu->add_beverage(BEER, 4);
        menu->add_beverage(COLA, 2);
        page_entry(menu->page1, known[SOUP], 1);
        page_entry(menu->page1, BEER, 16);
        menu->page1.price_total = 7;
        page_entry(menu->page2, known[STEAK], 4);
        page_entry(menu->page2, COLA, 17);
        menu->page2.price_total = 22;
        set_windows();
        set_tuning();
        add_visitor(1, Visitor::LOCAL, 4, Visitor::FEMALE);
        guest.recno = 1;
        guest.unit_type = Unit::TYPE_CUSTOMER;
        stand_on_test_storey(guest, firms[0]);
        guest.visitor_id = 1;
        unit_array.units = {&guest};
        game_time.minutes = 19 * 60; // dinner
    }

    void TearDown() override {
        unit_array.units.clear();
        visitor_array.free_all();
        unit_name_res.names.clear();
        city_kit::clear();
        World::TearDown();
    }

    static void page_entry(FoodMenuPage& page, int16_t id, int16_t kind) {
        auto e = std::make_unique<FoodMenuPageEntry>();
        e->id = id, e->kind = kind;
        page.entries.push_back(std::move(e));
    }

    static void set_windows() {
        GameTime::meal_windows[GameTime::BREAKFAST] = {6 * 60, 10 * 60, 4 * 60};
        GameTime::meal_windows[GameTime::LUNCH] = {11 * 60, 14 * 60, 3 * 60};
        GameTime::meal_windows[GameTime::AFTERNOON] = {15 * 60, 17 * 60, 2 * 60};
        GameTime::meal_windows[GameTime::DINNER] = {18 * 60, 21 * 60, 3 * 60};
    }

    // Every course drawn, the first candidate taken, no set menu, no factors but 1.
    static void set_tuning() {
        for (int16_t& p : firm_tuning.course_choice)
            p = 100;
        firm_tuning.food_randomness = 1;
        firm_tuning.set_menu_choice = 0;
        firm_tuning.min_set_rating = 0;
        firm_tuning.max_sample_count = 50;
        unit_constants.min_quality_per_price = 0;
        unit_constants.min_quality_per_price_beverage = 0;
        unit_constants.favourite_appeal = 1;
        unit_constants.unsuited_dish_appeal = 1;
        unit_constants.popular_chef_base = unit_constants.popular_recipe_base = 1;
        unit_constants.popular_chef_step = unit_constants.popular_recipe_step = 0;
    }

    // Visitor n of BAYTOWN (or the city given), spending 50, demand 0, favourite SOUP.
    Visitor& add_visitor(int32_t n, uint8_t origin, uint8_t social_class, uint8_t sex, int16_t city = 1) {
        if (int32_t(visitor_array.entries.size()) < n) visitor_array.entries.resize(size_t(n), nullptr);
        delete visitor_array.entries[size_t(n - 1)];
        auto* v = new Visitor;
        v->id = uint32_t(n);
        v->city_id = city;
        v->origin = origin;
        v->social_class = social_class;
        v->sex = sex;
        v->price_expectation = 50;
        v->food_expectation = 0;
        v->menu_byte = 1;
        v->favourite_recipe_id = SOUP;
        visitor_array.entries[size_t(n - 1)] = v;
        return *v;
    }
    Visitor& visitor() { return *visitor_array.get(1); }

    // The item ids of the order list, in order.
    std::vector<int32_t> ordered() const {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= guest.order_count; ++n)
            out.push_back(guest.get_order_item(n)->item_id);
        return out;
    }
};
} // namespace customer_world
