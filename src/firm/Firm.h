#pragma once
// A restaurant firm. Its tuning reader copies the firm constants out of the tuning resource
// when the game loads; the fields and operations the goals and the scenario start read stand
// here, zero until firms are simulated.
#include "core/CallLog.h"
#include "interior/FloorArray.h"

#include <cstdint>
#include <string>
#include <vector>

class Floor;
class Unit;

class Firm {
public:
    // What the tutorial steps read: its state (2 closed for the day, 1 a restaurant of the
    // player that the tutorial lets one switch to), its open flag, the storey shown, and the
    // second count of its food menu (its beverages).
    int8_t state = 0;
    uint8_t open_flag = 0;
    Floor* shown_floor = nullptr;
    int32_t menu_second_count = 0;
    int32_t get_dish_count() const { return int32_t(menu_recipe_ids.size()); }

    static constexpr int HISTORY_MONTHS = 120; // oldest first, this month last

    static void load_tuning();
    // Whether a chef of the restaurant is not hidden.
    bool has_shown_chef() const {
        call_log.add("Firm::has_shown_chef()");
        return false;
    }

    int16_t group_id = 0;           // the owning company's position in `group_array`
    int16_t restaurant_name_id = 0; // record in `restaurant_name_res`, 0 none
    uint8_t ai_firm = 0;            // owned by a computer-run company
    uint8_t menu_city_byte = 0;     // set to 100 for the title menu's city
    float food_rating = 0;
    float service_rating = 0;
    float environment_rating = 0;
    uint8_t firm_rating_history[HISTORY_MONTHS] = {};
    float satisfaction_history[HISTORY_MONTHS] = {};
    float seat_use_history[HISTORY_MONTHS] = {};
    float operating_margin_history[HISTORY_MONTHS] = {};
    float market_share_history[HISTORY_MONTHS] = {};
    int16_t customer_count_history[HISTORY_MONTHS] = {};
    float average_spend_history[HISTORY_MONTHS] = {};
    float courses_ratio_history[HISTORY_MONTHS] = {};
    float average_profit_history[HISTORY_MONTHS] = {};
    int32_t complaint_count = 0;
    int16_t fully_satisfied_count = 0;
    std::vector<Unit*> units;             // not owned
    std::vector<int16_t> menu_recipe_ids; // the recipe of each dish of its food menu
    // Its building's two class digits, firm kind and setting, and the upgrade item records
    // installed in it (oldest first).
    int16_t building_class[2] = {0, 0};
    int16_t firm_kind = 0;
    // Its rating byte, its attraction, its cuisine class and its price level (0 high, 1
    // medium, 2 low), as the city's demand figures read them.
    int8_t rating = 0;
    int8_t restaurant_attraction = 0;
    uint8_t cuisine_class = 0; // a `recipe_res` class
    uint8_t price_level = 0;
    int8_t get_rating() const { return rating; }
    int8_t get_restaurant_attraction() const { return restaurant_attraction; }
    int16_t firm_setting = 0;
    std::vector<int16_t> upgrades;

    void install_upgrade(int32_t record) { call_log.add("Firm::install_upgrade(%d)", record); }

    // Its messages: the firm keeps the numbers so that it and `message_array` stay in step.
    int16_t site_id = 0;     // its site in `occupier_array`
    int16_t floor_count = 1; // storeys of its building
    std::string name;
    std::vector<int16_t> message_list; // numbers in `message_array`, oldest first
    uint8_t new_message_flag = 0;      // set when a message arrives, cleared by the inbox
    int32_t opinion_count = 0;         // entries of its customer-opinion list

    const char* get_name() const { return name.c_str(); }
    int32_t get_opinion_count() const { return opinion_count; }
    // Posts a message of that type (text may be null) under the firm's site; its number.
    int16_t add_message(int32_t type, const char* text);
    // Deletes entry i of its message list with the message and its game event.
    void del_message(int32_t i);
    // Deletes every message it holds, as a removed firm does.
    void del_all_messages();

    bool is_ai_firm() const { return ai_firm != 0; }
    int32_t get_unit_count() const { return int32_t(units.size()); }
    Unit* get_unit(int32_t n) const {
        return n >= 1 && n <= get_unit_count() ? units[size_t(n - 1)] : nullptr;
    }

    // Stars 0 to 5 of this month (0) or a month back (1).
    float get_star_rating(int32_t months_back) const {
        call_log.add("Firm::get_star_rating(%d)", months_back);
        return 0;
    }
    // Income of this month (0) or a month back (-1).
    float get_monthly_income(int32_t month) const {
        call_log.add("Firm::get_monthly_income(%d)", month);
        return 0;
    }
    float get_this_month_amount(int32_t line) const {
        call_log.add("Firm::get_this_month_amount(%d)", line);
        return 0;
    }
    float get_last_month_amount(int32_t line) const {
        call_log.add("Firm::get_last_month_amount(%d)", line);
        return 0;
    }
    // Items of that class and type on all its floors (0 = any).
    int32_t count_items(int32_t item_class, int32_t item_type) const {
        call_log.add("Firm::count_items(%d, %d)", item_class, item_type);
        int32_t n = 0;
        for (const HeldItems& h : held_items)
            if ((!item_class || h.item_class == item_class) && (!item_type || h.item_type == item_type))
                n += h.count;
        return n;
    }
    // Where its staff start and stay out of sight: the opening state (0 open, 3 closing), the
    // outdoor floor, the start cell of a unit type, and a chef's dishes taken off its menu.
    uint8_t opening_state = 0;
    int16_t outdoor_floor_recno = 0; // in `floor_array`, 0 none
    // Null when it has none.
    Floor* get_outdoor_floor() const { return floor_array.get_floor(outdoor_floor_recno); }
    // The floor and cell a new unit of that type starts on; false when there is none.
    bool get_unit_start_location(int32_t unit_type, int16_t& x, int16_t& y, int16_t& floor,
                                 int16_t& room) const {
        call_log.add("Firm::get_unit_start_location(%d, %d, %d, %d)", unit_type, x, y, floor);
        room = 0;
        return false;
    }
    // The dish of the food menu drops its entries cooked by that unit.
    void remove_menu_item(int32_t dish, int32_t unit) {
        call_log.add("Firm::remove_menu_item(%d, %d)", dish, unit);
    }

    // What its floors hold, by item class and type, until items are placed on floors.
    struct HeldItems {
        int32_t item_class, item_type, count;
    };
    std::vector<HeldItems> held_items;
    // The room kind (`room_res` record) of each of its rooms, and the chef unit assigned to
    // each dish of its food menu (0 none), as the tutorial steps read them.
    std::vector<int16_t> room_kinds;
    std::vector<int16_t> menu_chef_units;
    // Lays the restaurant out from a layout file of `firm_file_array`.
    void load_layout(int32_t layout_file) { call_log.add("Firm::load_layout(%d)", layout_file); }
    // The firm joins the chain.
    void set_franchise(int32_t franchise) { call_log.add("Firm::set_franchise(%d)", franchise); }
};
