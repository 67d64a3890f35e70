#pragma once
// A guest of a restaurant, made from a city visitor: what it keeps of its visit (the link to
// its visitor, its name, its own event script, its patience, its order list and bill, and the
// opinions it formed), and what it decides (the dishes it orders, its favourite, whether it
// takes a dish it is offered).
#include "core/DynArray.h"
#include "unit/Unit.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DialogTextRes;
class FoodMenuDish;
class FoodOrder;
class Recipe;
class ScriptStatementCompile;
struct Visitor;

#pragma pack(push, 1)
// One dish or beverage of a customer's order list.
struct UnitCustomerOrderItem {
    enum : int32_t { CHOSEN = 0, ORDERED = 1, SERVED = 2, GONE = 3 };
    int16_t item_id;       // the firm's recipe number of a dish, the beverage id of a beverage
    int8_t kind;           // the dish's cuisine type for the firm 1-15; 16 cold, 17 hot beverage
    float price;           // charged
    int16_t food_order_id; // 0 before it is ordered
    int32_t state;
    int8_t score; // -1 not scored

    bool is_beverage() const { return kind == 16 || kind == 17; }
};

// The customer's fields as its saved block keeps them, 621 bytes. The three pointer slots
// only say whether the pointer was set (1 or 0); the pointers themselves are the class's.
struct UnitCustomerData {
    static constexpr int32_t MAX_ORDER_ITEMS = 17;
    static constexpr int32_t PATIENCE_COUNT = 6;

    uint32_t script_slot;
    uint32_t script_texts_slot;
    int16_t first_name_id;
    int16_t last_name_id;
    int8_t script_state;
    float arrival_time;
    float phase1_start;
    float phase2_start;
    float order_taken_time;
    float phase3_start;
    float eat_start_time;
    float reserved_37;
    float food_ready_time;
    float phase4_start;
    float bill_time;
    float phase5_start;
    float leave_time;
    float payment_time;
    float patience[PATIENCE_COUNT];
    int32_t saved_step;
    UnitCustomerOrderItem order_items[MAX_ORDER_ITEMS];
    UnitCustomerOrderItem first_order_items[MAX_ORDER_ITEMS];
    int16_t order_count;
    int16_t first_order_count;
    int16_t offered_recipe;
    float offered_price;
    uint32_t table_mates_slot;
    int16_t table_mate_count;
    uint8_t order_flags;
    uint8_t meal_flags;
    float wait_start_time;
    // The unit's `visitor_id` and `road_piece_id` as saved: the walker that brought the
    // customer keeps the road piece it came from in the second word.
    int32_t visitor_id_word;
    int32_t road_piece_word;
    float paid_amount;
    int16_t food_order_id;
    uint8_t reserved_605[16];
};
#pragma pack(pop)
static_assert(sizeof(UnitCustomerOrderItem) == 14 && offsetof(UnitCustomerOrderItem, kind) == 2 &&
                  offsetof(UnitCustomerOrderItem, price) == 3 &&
                  offsetof(UnitCustomerOrderItem, food_order_id) == 7 &&
                  offsetof(UnitCustomerOrderItem, state) == 9 && offsetof(UnitCustomerOrderItem, score) == 13,
              "an order item is stored as 14 bytes");
static_assert(sizeof(UnitCustomerData) == 621, "a customer's block is 621 bytes");
static_assert(offsetof(UnitCustomerData, first_name_id) == 8 && offsetof(UnitCustomerData, script_state) == 12 &&
                  offsetof(UnitCustomerData, arrival_time) == 13 &&
                  offsetof(UnitCustomerData, reserved_37) == 37 &&
                  offsetof(UnitCustomerData, food_ready_time) == 41 &&
                  offsetof(UnitCustomerData, payment_time) == 61 && offsetof(UnitCustomerData, patience) == 65 &&
                  offsetof(UnitCustomerData, saved_step) == 89 && offsetof(UnitCustomerData, order_items) == 93 &&
                  offsetof(UnitCustomerData, first_order_items) == 331 &&
                  offsetof(UnitCustomerData, order_count) == 569 &&
                  offsetof(UnitCustomerData, offered_recipe) == 573 &&
                  offsetof(UnitCustomerData, offered_price) == 575 &&
                  offsetof(UnitCustomerData, table_mates_slot) == 579 &&
                  offsetof(UnitCustomerData, table_mate_count) == 583 &&
                  offsetof(UnitCustomerData, order_flags) == 585 &&
                  offsetof(UnitCustomerData, wait_start_time) == 587 &&
                  offsetof(UnitCustomerData, visitor_id_word) == 591 &&
                  offsetof(UnitCustomerData, road_piece_word) == 595 &&
                  offsetof(UnitCustomerData, paid_amount) == 599 &&
                  offsetof(UnitCustomerData, food_order_id) == 603 &&
                  offsetof(UnitCustomerData, reserved_605) == 605,
              "customer block offsets");

class UnitCustomer : public Unit, public UnitCustomerData {
public:
    // What the customer's script sees of its meal.
    enum : int8_t { STARTING = 0, WAITING = 1, EATING = 2, EATEN = 4, LEAVING = 8 };
    // Its tasks.
    static constexpr int32_t TASK_HAVE_MEAL = 1, TASK_GO_FLOOR = 2, TASK_ENTER = 3, TASK_LEAVE = 4,
                             TASK_SIT_TALK = 5, TASK_GO_RESTROOM = 6, TASK_CELEBRATE = 7, TASK_DEBUG_MEAL = 8;
    // The item every complaining customer of the game holds, drawn at the first complaint
    // (0 before); a new game draws its own.
    static int32_t complaint_item;
    static void forget_complaint_item() { complaint_item = 0; }
    // The steps of its tasks; staff read the meal's steps 5, 8, 10, 12 and 14.
    enum : int32_t {
        STEP_MENU_CHECK = 2,
        STEP_FIND_DESK = 3,
        STEP_GO_TO_DESK = 4,
        STEP_WAIT_AT_DESK = 5,
        STEP_GET_TABLE = 6,
        STEP_SIT_DOWN = 7,
        STEP_WAIT_ORDER = 8,
        STEP_ORDER = 9,
        STEP_WAIT_DISH = 10,
        STEP_EAT = 11,
        STEP_WAIT_BILL = 12,
        STEP_PAY = 13,
        STEP_LEAVE_TABLE = 14,
        STEP_RESTROOM = 15,
        STEP_LEAVE = 16,
        STEP_FLOOR_STAND_UP = 17,
        STEP_FLOOR_STAIRS = 18,
        STEP_ENTER_WALK = 19,
        STEP_ENTER_FLOOR = 20,
        STEP_LEAVE_DOWN = 21,
        STEP_LEAVE_WALK = 22,
        STEP_SIT_TALK = 23,
        STEP_FIND_TOILET = 24,
        STEP_GO_TO_TOILET = 25,
        STEP_USE_TOILET = 26,
        STEP_USE_SINK = 27,
        STEP_CELEBRATE = 28,
        STEP_CUT_CAKE = 29,
    };
    // The meal task's param: why a step ended, or what staff did.
    enum : int16_t {
        PARAM_NONE = 0,
        PARAM_LEAVE_AT_ONCE = 1, // step 3; at step 4 a floor change came first
        PARAM_STAFF = 2,         // the desk walk, the captain at 8 and 12, the dish at 10
        PARAM_GIVE_UP = 4,
        PARAM_PARTY_DONE = 5, // the party ordered or paid; at step 10 no valid food order
        PARAM_FOOD_COMPLAINT = 6,
        PARAM_COMPLAINT_1 = 16,
        PARAM_COMPLAINT_2 = 17,
    };
    // The party's flag word (`VisitorGroup::seat_state`).
    enum : uint16_t {
        PARTY_NOTHING_ON_MENU = 0x0001,
        PARTY_DESK_GIVEN = 0x0002,
        PARTY_NO_DESK = 0x0004,
        PARTY_LEAVES = 0x0008,
        PARTY_TABLE_FOUND = 0x0010,
        PARTY_NO_TABLE = 0x0020,
        PARTY_ORDERED = 0x0040,
        PARTY_PAID = 0x0080,
        PARTY_READY = 0x0100,
        PARTY_ORDER_WAIT_1 = 0x0200,
        PARTY_ORDER_WAIT_2 = 0x0400,
        PARTY_BILL_WAIT_1 = 0x0800,
        PARTY_BILL_WAIT_2 = 0x1000,
        PARTY_CAPTAIN = 0x2000,
    };
    // Bits of `meal_flags`; the single customer's party bits among them.
    static constexpr uint8_t MEAL_MENU_SHORT = 0x01, MEAL_ORDER_WAIT_1 = 0x02, MEAL_ORDER_WAIT_2 = 0x04,
                             MEAL_FOOD_COMPLAINT = 0x08, MEAL_BILL_WAIT_1 = 0x10, MEAL_BILL_WAIT_2 = 0x20;
    // Bits of `order_flags` the meal sets.
    static constexpr uint8_t ORDER_CANCELLED = 0x04, ORDER_MENU_NOTHING = 0x08, ORDER_PAYMENT_SHOWN = 0x20;
    // Messages to the restaurant.
    static constexpr int32_t MESSAGE_LEFT_HUNGRY = 18, MESSAGE_MENU_NOTHING = 19, MESSAGE_MENU_SHORT = 20,
                             MESSAGE_NO_TABLE = 21;
    static constexpr int32_t TABLE_MATE_SLOTS = 4;
    // Bits of `order_flags`.
    static constexpr uint8_t SET_MENU_BITS = 0x03, OFFER_ANSWER_SHIFT = 6;
    // Answers to a dish offer.
    enum : int32_t { OFFER_UNDECIDED = 0, OFFER_ACCEPT = 1, OFFER_REFUSE = 2 };
    // What a customer holds while it takes a serious opinion badly.
    static constexpr int32_t COMPLAINT_ITEM_TYPE = 89;
    static constexpr int32_t SERIOUS_OPINION = 4;

    ScriptStatementCompile* script = nullptr;
    DialogTextRes* script_texts = nullptr;
    Unit** table_mates = nullptr; // four slots
    int16_t loaded_mate_count = 0; // the party's size as a saved game read it, until gathered
    DynArray opinions{2, 20, 0};  // `opinion_array` numbers, int16

    UnitCustomer();
    ~UnitCustomer() override;
    UnitCustomer(const UnitCustomer&) = delete;
    UnitCustomer& operator=(const UnitCustomer&) = delete;

    // ---- the role interface
    void init_role(int32_t, int32_t visitor, int32_t) override;
    void pre_process_role() override;
    UnitCustomer* as_customer() override { return this; }
    int32_t get_task_count() override { return 8; }
    // Its tasks 1-8 (UnitCustomerTasks.cpp).
    const UnitTaskTable* task_table() const override;
    // The meal while the firm takes customers, else leaving.
    void ensure_default_task() override;
    void task_process() override;
    // A woman's walk and turn show the female walk.
    void update_pose() override;

    // ---- the saved block after the unit's: the 621 bytes, then the opinion list
    int32_t write_role(File* file) override;
    // A damaged block is refused with a message naming the file; the customer stays as it was.
    int32_t read_role(File* file) override;

    // ---- the visitor it came as
    Visitor* get_visitor() const;
    int8_t get_cuisine_class() const;
    int8_t get_quality_demand() const;
    int16_t get_spending() const;
    // Writes into the visitor within its record's ranges: demand 0-100, spending 16-bit.
    void set_quality_demand(int32_t demand);
    void set_spending(int32_t spending);
    int16_t get_favourite_recipe() const;
    void set_favourite_recipe(int32_t recipe_id);
    bool is_special() const;
    bool has_script() const;
    bool is_group_leader() const;
    bool is_group_follower() const { return !is_group_leader(); }
    // The visitor's link word (its special customer record), 0 none.
    int16_t get_visitor_link() const;
    // The spending figure times the home city's budget multiplier.
    float get_budget() const;
    Visitor* get_group_leader() const;
    UnitCustomer* get_group_leader_customer();
    // The party's genders, the customer's own first; how many were written (at most 4).
    int32_t get_party_genders(uint8_t* genders) const;
    bool is_male() const;
    // The home city's country, 0 when unknown.
    int32_t get_country() const;

    // ---- names
    void choose_names();
    // The name the screens and scripts show.
    std::string get_full_name() const;

    // ---- small queries
    static int32_t script_state_from_name(const char* name);
    bool is_in_entrance_area() const;
    // A free toilet of the customer's kind of restroom, its own storey first; 0 none.
    int32_t find_restroom_fixture();
    int32_t find_free_item_type18();

    // ---- its event script
    void load_script();
    void unload_script();
    void run_script();

    // ---- patience (UnitCustomerVisit.cpp)
    void set_patience(int32_t index);
    int32_t check_patience(int32_t phase) const;
    void spread_patience_overrun(int32_t phase);
    float get_phase_start(int32_t phase) const;

    // ---- the order list (UnitCustomerOrders.cpp); items are numbered from 1
    UnitCustomerOrderItem* get_order_item(int32_t n);
    const UnitCustomerOrderItem* get_order_item(int32_t n) const;
    // Appends the menu's dish or beverage at that position; the new count. A full list, or a
    // position the menu does not hold, adds nothing.
    int32_t add_order_item(int32_t position, bool is_dish, bool count);
    void remove_order_item(int32_t n);
    void clear_order_items();
    FoodOrder* get_item_food_order(int32_t n) const;

    // ---- what the list says (UnitCustomerVisit.cpp)
    int32_t find_item_on_menu(int32_t n) const;
    int32_t find_item_by_state(int32_t state);
    bool has_been_served() const;
    bool has_ordered_favourite() const;
    int32_t get_favourite_score() const;
    int32_t get_average_score(bool beverages) const;
    int32_t get_best_scored_dish() const;
    // The last served dish whose recipe lacks an ingredient of that kind (required or
    // optional); its recipe number, 0 none.
    int32_t find_dish_missing_ingredient(bool optional) const;
    // The customer's satisfaction, 0 to 100; 0 in no restaurant (UnitCustomerSatisfaction.cpp).
    float get_satisfaction() const;
    // How well its seat is lit, 0 to 1; a seat no lamp reaches reads 0 or 1 at random.
    float get_seat_light() const;
    // The rising "$" and the amount paid over its head, for a few seconds after paying
    // (UnitCustomerPayment.cpp).
    void show_payment();
    // The amount's colour: green for a customer scoring above 50, orange for the others.
    static uint32_t payment_colour(float satisfaction, float alpha);

    // ---- food orders and the bill
    int32_t place_food_order(int32_t n, int32_t course);
    FoodOrder* get_food_order() const;
    float get_food_order_price() const;
    void pay_bill();

    // ---- opinions
    int32_t get_opinion_count() const { return opinions.count; }
    int16_t get_opinion_recno(int32_t n) const;
    void add_opinion(int32_t opinion_recno);
    int32_t get_opinion_seriousness() const;

    // ---- the dish choice (UnitCustomerChoice.cpp)
    // -1 a set menu, 0 items chosen, 1 nothing wanted, 2 too poor for its demand, 3 nothing.
    int16_t choose_order(bool count);
    int32_t choose_set_menu(bool count);
    int16_t choose_dishes_restaurant(bool count);
    int16_t choose_dishes_coffee_shop(bool count);
    int16_t choose_dishes_dessert_shop(bool count);
    struct Candidate {
        int16_t position;
        float value;
    };
    // Larger keys first; keys less than a whole unit apart are equal.
    static bool compare_candidates(const Candidate& a, const Candidate& b);
    int32_t get_set_menu_kind() const { return order_flags & SET_MENU_BITS; }

    // ---- taste and offers (UnitCustomerTaste.cpp)
    void choose_cuisine_class();
    int32_t choose_favourite_recipe();
    void pick_favourite_kind_restaurant(int32_t& cuisine_class, int32_t& type);
    void pick_favourite_kind_coffee_shop(int32_t& cuisine_class, int32_t& type);
    void pick_favourite_kind_dessert_shop(int32_t& cuisine_class, int32_t& type);
    int32_t find_offer_recipe(bool find);
    int32_t offer_dish(int32_t recipe, float price, Unit* chef);
    int32_t get_offer_answer() const { return order_flags >> OFFER_ANSWER_SHIFT; }

    // ---- the meal task (UnitCustomerMeal.cpp)
    void meal_begin();
    void meal_process();
    void meal_event(int32_t ok);
    void meal_end();
    // The party's flag word: its group's, or for a customer alone its own copy.
    uint16_t get_party_flags() const;
    bool has_party_flag(uint16_t bit) const { return (get_party_flags() & bit) != 0; }
    void set_party_flag(uint16_t bit);
    void clear_party_flag(uint16_t bit);
    bool in_group() const;
    // Gives up the chair, its table's slot and the chair's occupant mark; `use_item` is
    // cleared unless asked to keep it.
    void release_seat(bool keep_use_item = false);
    void release_desk();
    // A table activity for the meal step's wait (five, six or seven candidates); whether one
    // started.
    bool choose_table_activity(int32_t candidates);
    // Starts one of its sub-tasks after pushing the meal task.
    void start_sub_task(int32_t task_id, int16_t param);
    // Puts away a held item of that type unless it holds the arrow (type 87).
    void put_away_held(int32_t item_type);
    // Messages 19 and 20 for the menu results it collected, each once.
    void post_menu_messages();
    // The eating order's param for the served order: the plain value, or a special style's
    // mood in bits 12-15 (ate too much, likes, is satisfied with or dislikes the food).
    int32_t eating_style_param(const FoodOrder& order, int32_t value);

    // ---- table activities and the tasks that go with them (UnitCustomerActivity.cpp)
    // The activities, by their place in the choice: toast, drink, talk, organiser, telephone,
    // notebook, celebration.
    static constexpr int32_t ACTIVITY_COUNT = 7;
    // The weighted choice over `count` weights (parts of 10000) for a draw r of 1 to 10000:
    // the remainder of 10000 lowered by each weight from the last, the first that falls below
    // r chosen (1-based); 0 when none does.
    static int32_t pick_weighted(const int32_t* weights, int32_t count, int32_t r);
    // The restaurant kind's activity value n (1 to 14 of its FIRMUACT row); 0 without a row.
    int32_t get_activity_weight(int32_t n) const;
    // Whether each activity may start now; the partner searches pair the two customers.
    bool find_talk_partner(bool own_party_only);
    bool has_drink_at_seat() const;
    bool find_toast_partner(bool own_party_only);
    bool is_food_wait_complaint_due() const;
    bool may_use_notebook() const;
    bool may_use_pda() const;
    bool may_use_phone() const;
    bool may_celebrate(bool own_party_only) const;
    // Each checks its activity and starts it (an order, or a sub-task for the talk and the
    // celebration), setting the meal task's param; false when the check fails.
    bool start_table_talk();
    bool start_drink();
    bool start_toast();
    bool start_food_wait_complaint();
    bool start_notebook();
    bool start_pda();
    bool start_phone();
    bool start_celebration();
    void sit_talk_begin();
    void sit_talk_process();
    void sit_talk_event(int32_t ok);
    void sit_talk_end();
    // ---- the restroom and the celebration (UnitCustomerRestroom.cpp)
    void restroom_begin();
    void restroom_process();
    void restroom_event(int32_t ok);
    void restroom_end();
    void celebrate_begin();
    void celebrate_process();
    void celebrate_event(int32_t ok);
    // The host of a celebration holds its own recno as its partner.
    bool is_celebration_host() const;

    // ---- entering, changing floors and leaving (UnitCustomerTasks.cpp)
    void go_floor_begin();
    void go_floor_process();
    void go_floor_event(int32_t ok);
    void enter_begin();
    void enter_process();
    void enter_event(int32_t ok);
    void leave_begin();
    void leave_process();
    void leave_event(int32_t ok);
    // The restaurant takes this customer's satisfaction and the unit goes.
    void report_visit();
    // The walk-in cell in front of an entrance piece facing `direction`; false for another
    // direction.
    static bool walk_in_cell(int32_t direction, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t& cell_x,
                             int32_t& cell_y);

    // ---- the party and its table (UnitCustomerTables.cpp)
    // Rebuilds `table_mates`: the party's customers inside, the customer among them.
    void collect_table_mates();
    // The party's customers inside now, the customer among them, into `mates` (TABLE_MATE_SLOTS
    // of room); how many.
    int32_t gather_table_mates(Unit** mates) const;
    // After a whole saved game is read: the customers whose party was gathered when the game
    // was saved gather it again from the loaded visitors (the file keeps no unit pointers).
    static void bind_loaded_table_mates();
    // A table with free chairs for the whole party: its recno (0 none); `table` filled and
    // chairs 1..n (in party order) written to `chairs`.
    int32_t find_table(ItemRef& table, int16_t chairs[TABLE_MATE_SLOTS]);
    UnitCustomer* get_table_mate(int32_t n) const;

    // The guest lifts its drink from the place setting into the right hand, and puts it back
    // as a fresh one (the used glass counted as a dirty dish).
    void pick_up_drink();
    void put_down_drink();

private:
    void clear_fields();
    // Gives up its slot on the toilet or sink it holds, and forgets it.
    void release_restroom_item();
    // The host ends the other celebrants' task (only those left without a piece of cake).
    void end_celebration_of_all(int8_t outcome, bool only_without_piece);
    // The firm's recipe of a dish item, null for a beverage or a recipe gone.
    const Recipe* item_recipe(const UnitCustomerOrderItem& item) const;
    // Whether a dish item's recipe is the favourite.
    bool is_favourite_item(const UnitCustomerOrderItem& item) const;
};
