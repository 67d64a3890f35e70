#pragma once
// A restaurant: a building on a city site that a company runs, possibly in a chain. It owns
// its storeys, the people inside, its food orders, lifts, opinions, messages and hired
// performers (as id lists), its ratings, statistics and finance. A firm is named everywhere
// by its occupier recno. Computer-run restaurants keep the figures their statistics script
// sets and skip the detailed simulation.
#include "city/Building.h"
#include "core/CallLog.h"
#include "core/DynArray.h"
#include "firm/FirmData.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "firm/ReportHistory.h"
#include "unit/UnitArray.h"

#include <cstdint>
#include <cstring>
#include <vector>

class AiFirmScript;
class Floor;
class FoodLift;
class FoodMenu;
class FoodMenuBeverage;
class FoodMenuDish;
class FoodOrder;
class Franchise;
class ItemDoor;
class PerformGroup;
class Unit;

class Firm : public Building, public FirmData, public ReportHistory {
public:
    static constexpr int HISTORY_MONTHS = FirmData::HISTORY_MONTHS;
    static constexpr int THIS_MONTH = HISTORY_MONTHS - 1; // the histories' current entry

    AiFirmScript* script = nullptr; // the statistics script, null when none

    // The nine id lists (int16 recnos), in their saved order.
    DynArray floors{2, 2, 0};
    DynArray units{2, 31, 0};
    DynArray rooms{2, 20, 0};
    DynArray food_orders{2, 40, 0};
    DynArray completed_orders{2, 20, 0};
    DynArray opinions{2, 32, 0};
    DynArray food_lifts{2, 1, 0};
    DynArray messages{2, 20, 0};
    DynArray performers{2, 1, 0};

    Firm();
    ~Firm() override;
    Firm(const Firm&) = delete;
    Firm& operator=(const Firm&) = delete;

    // ---- lifecycle
    // False when the building's storey images were refused: the restaurant is not set up
    // further and its founder takes it away again.
    bool init(int32_t city, float px, float py, float pz, float heading, int32_t building_kind,
              int32_t storey_count, int32_t first_storey, int32_t group, int32_t cuisine_class,
              int32_t market_group, int32_t firm_kind, const char* name, int32_t franchise, int32_t layout,
              int32_t view_rating);
    void deinit() override;
    Firm* as_firm() override { return this; }

    // The saved record: the building's, the block, the lists and the script's name. A damaged
    // record is refused with a message naming the file; nothing is built from it.
    int32_t write(File* file) override;
    int32_t read(File* file) override;

    // ---- identity and owners
    const char* get_name() const { return name; }
    // Takes the name of `restaurant_name_res` record n.
    void set_name_from_list(int32_t n);
    // The street's name, or an empty text.
    const char* get_street_name() const;
    // The name, one blank and the street's name, in a text shared by all firms (valid until
    // the next call).
    const char* get_full_name() const;
    bool is_ai_firm() const;
    // The rating byte and the attraction, as the city's demand figures read them.
    int8_t get_rating() const { return int8_t(firm_rating); }
    int16_t get_floor_count() const { return int16_t(top_storey - first_storey + 1); }
    Franchise* get_franchise() const;
    void set_franchise(int32_t recno);
    void leave_franchise();
    float get_daily_training_budget() const;
    float get_daily_advert_budget() const;
    void set_daily_training_budget(float value) { daily_training_budget = value; }
    void set_daily_advert_budget(float value) { daily_advert_budget = value; }
    void set_detail_level(int32_t level) { detail_level = uint8_t(level); }
    // Called by the city view when it selects (1) or deselects (0) the firm.
    void set_selected(int32_t flag);

    // ---- lists: n from 1; null (or 0) for an n outside the list or a stale recno
    Floor* get_floor(int32_t n) const;
    int16_t get_room(int32_t n) const;
    int32_t add_room(int32_t room_recno);
    void del_room(int32_t n);
    Unit* get_unit(int32_t n) const;
    // Listing of the units on its floors (the floors call these).
    void add_unit_to_list(int32_t unit_recno);
    void remove_unit_from_list(int32_t unit_recno);
    int32_t get_unit_count() const { return units.count; }
    FoodOrder* get_food_order(int32_t n) const;
    int32_t add_food_order(const FoodOrder& order);
    void del_food_order(int32_t n);
    FoodOrder* get_completed_order(int32_t n) const;
    int32_t add_completed_food_order(const FoodOrder& order);
    void del_completed_order(int32_t n);
    int16_t get_opinion(int32_t n) const;
    void add_opinion(int32_t recno);
    void del_opinion(int32_t n);
    int32_t get_opinion_count() const { return opinions.count; }
    FoodLift* get_food_lift(int32_t n) const;
    int16_t get_message(int32_t n) const;
    int32_t get_message_count() const { return messages.count; }
    // Posts a message of that type (text may be null) for the firm; its number.
    int16_t add_message(int32_t type, const char* text);
    // Deletes entry n of its message list with the message and its game event.
    void del_message(int32_t n);
    // Deletes every message it holds, as a removed firm does.
    void del_all_messages();
    PerformGroup* get_perform_group(int32_t n) const;
    int32_t hire_perform_group(int32_t type);
    void remove_perform_group(int32_t n);
    FoodMenu* get_food_menu() const;

    // ---- the statistics script
    // Loads the script "<base>.TXT" and, when asked, applies it.
    void attach_script(const char* base_name, int32_t run);
    void run_script();

    // ---- the tick
    void process();
    void process_food_orders();
    void process_floors();
    void process_units();
    bool release_leaving_customer(Unit* unit);
    void process_perform_groups();
    int32_t find_nearest_perform_group() const;
    void process_lighting();
    void set_ambient_brightness(float value);

    // ---- steps of the restaurant's other parts (floors, menu, hours, ratings, demand ...)
    // Its storeys from the building kind's images under "FLX\" (the plan animation, else one
    // bitmap a storey); an image that does not hold the building's grid is refused with a
    // message naming it, and the restaurant is left without storeys (false; a building kind
    // without images is not a refusal).
    bool create_floors();
    // The outdoor floor (storey -1) from the plan animation with "O", else the "-1" bitmap.
    void create_outdoor_floor();
    void apply_layout(int32_t layout_file);
    void place_entrance_door();
    void place_stairs();
    void place_windows();
    void create_food_menu();
    void free_food_menu();
    void choose_default_uniforms();
    // ---- questions the opinion rules ask of the menu
    // Dishes whose recipe lacks the restaurant's cuisine class.
    int32_t count_menu_dishes_outside_cuisine() const;
    bool is_menu_within_cuisine() const;
    // The mean sale price of the dishes; 0 for a menu without dishes.
    float get_average_menu_price() const;
    // The beverages its kind of restaurant is expected to serve are on the menu.
    bool has_kind_beverages() const;
    // The menu meets the dish rule of its kind of restaurant.
    bool meets_kind_menu_rule() const;
    // Every cuisine type of its division has at least its minimum number of dishes.
    bool has_type_minimums() const;
    void close_down();
    void link_to_road();
    void release_walkers(int32_t all);
    void free_floors();
    void free_outdoor_floor();
    void process_entrance_door();
    void process_operation_hours();
    void pay_performers(int32_t n);
    // The street's side: the parties of the visitor stream it has yet to send (raised by the
    // stream, lowered by each party made for it), and whether walkers may come in now (a
    // player restaurant with an entrance door that is open for business).
    float pending_visitors = 0;
    bool is_accepting_customers() const;
    float get_daily_maintenance() const;
    void update_spending_stats();
    void update_courses_stats();
    void new_day(int32_t days);
    void new_month();
    void new_year();
    // Built on first use; null when it has no image.
    Floor* get_outdoor_floor() const;
    // The cells before the entrance door, low corner first; false without a door facing one
    // of the four main directions.
    bool get_entrance_approach(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const;
    // The stairs of its storey n, null when none.
    class ItemStair* get_floor_stairs(int32_t n) const;
    // The entrance door item, null when there is none.
    ItemDoor* get_entrance_door() const;
    // The uniform its units of that type wear, 0 none.
    int16_t get_uniform(int32_t unit_type) const;

    // ---- finance: each booking goes to the restaurant's account, then to its company when
    // that is the player's and to its chain when it has one (FirmFinance.cpp)
    void add_income(int32_t line, float amount, bool count_today = false);
    void add_expense(int32_t line, float amount, bool count_today = false);
    void add_income_no_history(int32_t line, float amount, bool count_today = false);
    void transfer_asset(int32_t to, int32_t from, float amount, bool count_today = false);
    void add_asset(int32_t category, float amount, bool count_today = false);
    // Re-books the count-today amounts for the days a step skipped, on this account only (the
    // company and the chain catch up their own).
    void apply_days(int32_t days) { account.apply_days(days); }
    float get_this_month_amount(int32_t line) const { return account.get_this_month_amount(line); }
    float get_this_year_amount(int32_t line) const { return account.get_this_year_amount(line); }
    float get_last_month_amount(int32_t line) const { return account.get_last_month_amount(line); }
    float get_last_year_amount(int32_t line) const { return account.get_last_year_amount(line); }
    // i: 0 this month, -1 the month before ... -119.
    float get_monthly_income(int32_t i) const { return account.get_monthly_income(i); }
    float get_monthly_expense(int32_t i) const { return account.get_monthly_expense(i); }
    float get_monthly_profit(int32_t i) const { return account.get_monthly_profit(i); }
    float get_last_month_profit() const { return account.get_last_month_profit(); }
    float get_line_sum(int32_t line, int32_t n) const { return account.get_line_sum(line, n); }
    float get_cost_of_sales_sum(int32_t n) const { return account.get_cost_of_sales_sum(n); }
    float get_expense_sum(int32_t n) const { return account.get_expense_sum(n); }
    // A month of this month's food and beverage costs, the daily running costs, and this
    // month's write-offs, interest and licences.
    float get_running_cost_estimate() const;
    // Unpaid wages, training, performers, advertising and maintenance of a day.
    float get_daily_running_cost() const;

    // Reads the firm tuning values (see FirmTuning.h).
    static void load_tuning();

    // ---- ratings, environment, reputation levels, attraction and demand (FirmRating.cpp,
    // FirmEnvironment.cpp, FirmReputation.cpp, FirmAttraction.cpp, FirmDemand.cpp).
    // Computer-run restaurants answer their stored figures and change nothing.
    // The figures that the chain and the company average over their restaurants.
    enum RatingFigure : uint8_t {
        FIGURE_FIRM_RATING,
        FIGURE_FOOD,
        FIGURE_SERVICE,
        FIGURE_ENVIRONMENT,
        FIGURE_PRICE,
        FIGURE_COMPLAINT,
        FIGURE_SATISFACTION,
        FIGURE_ATTRACTION,
        FIGURE_COUNT
    };
    // The chain's and the player's company's average of one figure, after it changed here.
    void refresh_rating_averages(RatingFigure figure);
    // The firm rating of the chain's other restaurants, after one that its consistency reads.
    void rate_chain_members();
    // A served order into the ratings: a beverage or a dish, unless its check failed.
    void rate_served_order(int32_t order_recno);
    // A served dish or beverage into its sales figures (a negative rating or price takes the
    // recipe's own rating or the menu price).
    void rate_dish(FoodMenuDish* dish, int16_t rating, float price, bool in_set_menu, bool update_ranks);
    void rate_beverage(FoodMenuBeverage* beverage, float price, bool in_set_menu);
    // The restaurant's food rating with one more sample (a tentative one is not kept).
    float add_food_sample(float rating, bool tentative);
    float calc_service_rating();
    // A leaving customer's satisfaction; 0 changes nothing.
    float add_satisfaction(float value);
    float add_complaint(int8_t seriousness);
    void store_satisfaction();
    int8_t calc_exclusivity_rating();
    // 0-100 from the weighted ratings, the price factor and the complaints; 100 without
    // computing while a full-screen panel suspends the city view.
    int8_t calc_firm_rating();
    // Stars 0 to 5 in half steps, this month (0) or months back.
    float get_star_rating(int32_t months_back) const;
    // Whether one of the full-screen panels that suspend the city view is open.
    static bool is_city_view_suspended();

    uint8_t calc_comfort_rating();
    uint8_t calc_decoration_rating();
    uint8_t calc_entertainment_rating();
    uint8_t calc_view_rating();
    // A show of a hired group of that type (0: only the stored value).
    uint8_t add_performance(int32_t perform_group_type);
    // The combined appeal of the hired groups; caps the performance rating.
    float calc_performance_rating();
    uint8_t calc_environment_rating();
    int16_t calc_price_rating();
    // Share 0-1 of the dining chairs in use.
    float calc_seat_use() const;
    // The noise 0-100 around a customer (0 for none).
    float calc_noise(const Unit* customer) const;

    bool is_top_level() const { return reputation_level > 9; }
    int16_t get_level_threshold() const;
    static int16_t get_threshold_of_level(int32_t level);
    bool can_level_up() const;
    void level_up();
    // Reads the level table again (after the tuning resource changed).
    static void reload_level_table();

    void update_attraction();
    uint8_t calc_restaurant_attraction();
    // The chain's attraction for a player restaurant in a chain, else its own.
    uint8_t get_restaurant_attraction() const;
    float spend_on_advertising(float amount, int32_t bonus_percent);
    float calc_top_chef_attraction();
    float calc_satisfaction_target();
    // The reputation of its chefs, highest first, at most four; the rest stay as given.
    void get_top_staff_levels(uint8_t out[4]) const;
    int16_t calc_popularity_rating() const;
    void sample_seat_use();
    void calc_profit_rate();
    void update_occupancy_stats();
    // Hours from opening to closing; a time before the earliest opening belongs to the day before.
    float get_open_hours() const;

    static constexpr float MAX_SHARE_RATIO = 5.0f;
    // The city counter of the kind entry for a firm kind.
    static int32_t get_kind_counter(int32_t kind);
    void exchange_demand();
    void give_back_demand();
    void draw_demand();
    void compete_for_demand();
    float update_market_share();
    int32_t get_base_demand() const;
    int32_t get_demand_ceiling() const;
    int32_t get_daily_demand() const;
    void count_visitor() { ++arrivals_today; }
    void release_demand();

    // ---- what the tutorials and the scripts read
    uint8_t menu_city_byte = 0; // set to 100 for the title menu's city
    // Whether a chef of the restaurant is not hidden.
    bool has_shown_chef() const;
    // Items of that class and type on all its floors (0 = any).
    int32_t count_items(int32_t item_class, int32_t item_type) const;
    // The floor and cell a new unit of that type starts on; false when there is none.
    bool get_unit_start_location(int32_t unit_type, int16_t& x, int16_t& y, int16_t& floor,
                                 int16_t& room) const;

    // 1 from its set-up or loading until its release.
    uint8_t live = 0;

    // ---- what its customers ask and count (FirmCustomers.cpp)
    // The cells before the entrance door as a rectangle (right and bottom past its last
    // cell); false without one.
    bool get_entrance_area(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    // A dish or beverage a customer ordered, into this month's figures and its company's.
    void count_ordered_item(bool is_dish);
    // A dish a customer took when it was offered.
    void count_offered_dish();

    // ---- its dining storeys and tables as its customers use them (FirmTables.cpp)
    // The lowest of its own dining storeys (the storeys below belong to the building).
    int32_t get_lowest_storey() const;
    // The floor of storey n and its position in the floor list; null and 0 when none.
    Floor* get_storey_floor(int32_t storey) const;
    int32_t get_storey_position(int32_t storey) const;
    // A party of n took its seats: the month's customers here, in its chain and its company.
    void add_seated_customers(int32_t n);
    // A dish or beverage reached its customer.
    void count_served_item();

    // ---- opening hours and closing (FirmOpening.cpp): times of day before the earliest
    // opening count as the day before, so hours may run past midnight
    bool is_open_time() const;
    bool is_after_last_order() const;
    int32_t count_customers_inside() const;
    void open_up();
    // Both answer whether the restaurant closed at once (no guest was inside).
    bool begin_closing();
    bool continue_closing();
    bool close_when_empty();
    // The one-off licence fee, booked once.
    void pay_alcohol_licence();

    // ---- staff and uniforms (FirmStaff.cpp)
    bool is_staff_below_limit(int32_t unit_type) const;
    int32_t count_units_of_type(int32_t unit_type) const;
    // The day's training budget raises the skill of its staff other than chefs.
    void spend_on_training(float amount);
    // False when all four uniform entries hold other unit types.
    bool set_uniform(int32_t unit_type, int32_t uniform);
    void change_uniform(int32_t unit_type, int32_t uniform);

    // ---- the day, month and year steps (FirmCalendar.cpp)
    // Books what a staff member has earned and not been paid (a master chef draws nothing).
    void pay_wage(int32_t unit_recno);
    void settle_completed_orders(int32_t days);
    // The menu dish that stands in for a dish taken off the menu: same cuisine type, least
    // served, no special ingredient; 0 when none fits.
    int32_t find_substitute_dish(int32_t recipe) const;
    // A random menu beverage of the same kind as `beverage`; 0 when there is none.
    int32_t find_substitute_beverage(int32_t beverage) const;
    float get_unpaid_wages() const;
    float get_performer_pay() const;
    // The master chef lets its apprentices learn the recipes it knows better.
    void teach_apprentices(class UnitChef& master);
    // A staff member leaves the restaurant as a dismissed one does.
    void dismiss_unit(int32_t unit_recno);
};

// The int16 recno of entry n of an id list; 0 outside it.
inline int16_t id_list_at(const DynArray& list, int32_t n) {
    const void* p = list.get(n);
    int16_t recno = 0;
    if (p) std::memcpy(&recno, p, 2);
    return recno;
}
void id_list_add(DynArray& list, int32_t recno);

// Inline: every step of a restaurant asks these several times.
inline bool Firm::is_ai_firm() const {
    Group* group = group_array.get(group_recno);
    return group && group->as_ai_group();
}
inline Unit* Firm::get_unit(int32_t n) const {
    return unit_array.get_unit(id_list_at(units, n));
}
