#pragma once
// A unit of the game world. Only its record number, its kind, the staff record it is hired as,
// its gender and the test for chefs stand here.
#include "core/CallLog.h"
#include "scene/WorldObject.h"
#include "unit/InventoryEntry.h"
#include "unit/UnitOrder.h"

#include <cstdint>
#include <string>
#include <vector>

class Actor;
class Chef;
class Firm;
class Place;

extern std::vector<int32_t> unit_female_kinds;

// A unit's accessory as a world object of its own: the owner of the accessory's actor.
class UnitAccessory : public WorldObject {
public:
    int32_t unit_id = 0;
    int32_t actor_id = 0;
};

class Unit : public WorldObject {
public:
    static constexpr uint8_t TYPE_CUSTOMER = 1;
    static constexpr uint8_t TYPE_CHEF = 2;

    int32_t recno = 0;
    uint8_t unit_type = 0; // 1 customer, 2 chef, ...
    int32_t staff_id = 0;  // record in `staff_res`, 0 none
    uint8_t gender = 1;    // 1 male, 2 female
    int16_t firm_site = 0; // the site of the firm on whose floor it stands, 0 when none
    uint8_t facing = 0;    // byte angle on its floor

    // The model kinds that are women; every other kind is a man (the list is a global of its
    // own, `unit_female_kinds`, defined with the others).
    inline static std::vector<int32_t>& female_kinds = unit_female_kinds;

    // 1 male, 2 female.
    static int32_t get_gender(const Unit* unit) { return unit ? unit->gender : 1; }
    static int32_t gender_of_kind(int32_t model_kind) {
        for (int32_t k : female_kinds)
            if (k == model_kind) return 2;
        return 1;
    }

    virtual ~Unit() = default;
    // The unit as a chef, null for every other kind of unit.
    virtual Chef* as_chef() { return nullptr; }

    // What the event scripts address a unit by: its shown name, the place its floor
    // belongs to (null on a city floor), its seated state, the restaurant it belongs to
    // and its actors.
    std::string name;
    Place* place = nullptr;
    uint8_t seated = 0;
    Firm* firm = nullptr;
    Actor* main_actor = nullptr;
    Actor* second_actor = nullptr;
    // Its actors in the views' actor array (0 none): the body and the accessory.
    int32_t actor_recno = 0;
    int32_t actor_aux = 0;
    UnitAccessory accessory;
    int16_t room_id = 0;            // the room under the unit
    uint8_t move_count[2] = {};     // the two movement counters
    uint32_t relight_time = 0;      // display-clock ms of its actors' last light choice
    // Items held: left hand in slots 1-4, right hand in 5-8 (item numbers, 0 empty).
    static constexpr int32_t HAND_SLOTS = 8;
    int32_t hand_items[HAND_SLOTS] = {};
    // Moves a hand's items to its first slots, in order; how many it holds.
    int32_t count_left_hand_items() { return compact_hand(0); }
    int32_t count_right_hand_items() { return compact_hand(4); }
    int32_t compact_hand(int32_t first) {
        int32_t n = 0;
        for (int32_t i = first; i < first + 4; ++i)
            if (hand_items[i]) hand_items[first + n++] = hand_items[i];
        for (int32_t i = first + n; i < first + 4; ++i)
            hand_items[i] = 0;
        return n;
    }
    int32_t cust_anim_value = 0; // the custom animation's current value in `cust_anim_res`
    int32_t visitor_link = 0;    // a customer's random-customer record, 0 none

    // ---- what the views' actor refresh reads (its position is the base's, floor-local) ----
    static constexpr uint8_t BLOB_SHADOW = 0x10; // in `view_flags`: draw a blob shadow
    int32_t floor_id = 0;
    int16_t action = 0;          // the current action
    int16_t body_model = 0;      // `model_res` body record, 0 none
    int16_t unique_model = 0;    // a story character's `model_res` unique record, 0 none
    int16_t head_variant = 0;    // `model_res` texture record put on the body, 0 none
    int16_t accessory_model = 0; // `model_res` body record of the accessory, 0 none
    uint8_t accessory_kind = 0;  // the accessory model's kind byte
    uint8_t view_flags = 0;
    struct HandAttach {
        uint8_t kind = 0;  // 1-3, 0 none
        uint8_t state = 0; // 2: put down at a table while serving
        float offset[3] = {};
        float values[3] = {};
    };
    HandAttach hand_attach[HAND_SLOTS];
    std::vector<int32_t> carried_items; // item numbers
    uint32_t animation_time = 0;        // when its action's animation was last (re)started
    bool is_story_character() const { return unique_model != 0; }
    bool is_customer() const { return unit_type == TYPE_CUSTOMER; }
    int16_t task = 0, task_step = 0;
    // Carrying to a table: task 10 or 12 at a step other than 0, 11, 18 and 20.
    bool is_serving() const {
        return (task == 10 || task == 12) && task_step != 0 && task_step != 11 && task_step != 18 &&
               task_step != 20;
    }
    // What a drawn body runs: a customer's own step and the morph script's step.
    void customer_drawn() {}
    void morph_step() {}
    // Starts (or keeps) the current action's animation on the actor.
    void set_animation(Actor*, uint32_t time) { animation_time = time; }
    // Hangs an actor on the unit in an attach mode at an offset.
    void attach(Actor* actor, int32_t mode, const float offset[3], const float values[3]);

    bool is_seated() const { return seated != 0; }
    Firm* get_firm() const { return firm; }
    // The script's speaker name: empty for a unit nobody names.
    const char* get_name() const { return name.c_str(); }
    // 0 refused, 1 queued, 2 started.
    int32_t set_order(const UnitOrder& order) {
        call_log.add("Unit::set_order(%d, %d, %d, %d, %d, %d)", recno, order.order_id, order.target, order.x,
                     order.y, order.extra);
        return 0;
    }
    // Runs a group of `cust_anim_res` on the unit under the custom order; the order's answer
    // (0 refused, 1 queued, 2 started).
    int32_t start_custom_animation(int32_t group) {
        call_log.add("Unit::start_custom_animation(%d, %d)", recno, group);
        return 0;
    }
    void end_custom_animation() { call_log.add("Unit::end_custom_animation(%d)", recno); }
    // Removes every inventory entry, from the last to the first.
    void del_all_inventory() { call_log.add("Unit::del_all_inventory(%d)", recno); }

    // What a restaurant's tick asks: the per-frame step (recorded), the flag asking for another
    // walking step in the same frame, the visitor it came in as (0 none) with the road piece its
    // walker came from, and whether it stood in the entrance approach.
    uint8_t action_frame_flag = 0;
    int32_t visitor_id = 0;
    int32_t road_piece_id = 0;
    uint8_t at_entrance = 0;
    void process() { call_log.add("Unit::process(%d)", recno); }
    bool is_at_entrance() const { return at_entrance != 0; }
    // This frame's walking distance; set by the frame until units walk.
    inline static float base_walk_distance = 0;
    static float get_base_walk_distance() { return base_walk_distance; }

    // What the place scripts do with a unit.
    static constexpr int32_t ARROW_ITEM_TYPE = 87;
    enum : uint8_t { FLAG_DELETE = 0x01 }; // marked for deletion (a customer: leaving)
    uint8_t flags = 0;
    float position[3] = {};     // world position; a cell is 16 units wide
    int32_t held_item_type = 0; // of the item in the right hand, 0 none
    void move_to_cell(int16_t x, int16_t y) { call_log.add("Unit::move_to_cell(%d, %d, %d)", recno, x, y); }
    void set_heading(uint8_t angle) { call_log.add("Unit::set_heading(%d, %d)", recno, angle); }
    void set_script(const char* script) { call_log.add("Unit::set_script(%d, %s)", recno, script); }
    // A new item of that item type in the right (0) or left hand.
    void take_item(int32_t item_type, int32_t hand, uint8_t flag) {
        call_log.add("Unit::take_item(%d, %d, %d, %d)", recno, item_type, hand, flag);
    }
    // Releases the held items, right hand first.
    void release_items(int32_t code, uint8_t flag) {
        call_log.add("Unit::release_items(%d, %d, %d)", recno, code, flag);
    }
    void end_tasks(int32_t force) { call_log.add("Unit::end_tasks(%d, %d)", recno, force); }
    bool can_talk_now() const { return false; }
    void set_arrow_colour(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
        call_log.add("Unit::set_arrow_colour(%d, %d, %d, %d, %d)", recno, blue, green, red, alpha);
    }

    // What the event scripts' orders, tasks and looks read and give: the order step's idle
    // states, the current task, the position on the floor plane and the head-look angles.
    uint8_t order_idle = 1;
    uint8_t seated_idle = 0;
    int32_t task_id = 0;
    float world_x = 0, world_y = 0;
    float head_look[3] = {0, 0, 0};

    bool is_order_idle() const { return order_idle != 0; }
    bool is_seated_idle() const { return seated_idle != 0; }
    void morph_start(int32_t now) { call_log.add("Unit::morph_start(%d, %d)", recno, now); }
    void morph_end() { call_log.add("Unit::morph_end(%d)", recno); }
    int32_t set_task(int32_t id, int32_t state) {
        call_log.add("Unit::set_task(%d, %d, %d)", recno, id, state);
        return 0;
    }
    void end_task() { call_log.add("Unit::end_task(%d)", recno); }
    // Holds the unit with that order; `resume` gives back what it did before.
    int32_t pause(const UnitOrder& order) {
        call_log.add("Unit::pause(%d, %d, %d, %d, %d, %d)", recno, order.order_id, order.target, order.x,
                     order.y, order.extra);
        return 0;
    }
    void resume() { call_log.add("Unit::resume(%d)", recno); }
    void turn_towards_unit(int32_t other) { call_log.add("Unit::turn_towards_unit(%d, %d)", recno, other); }
    void look_at_unit(int32_t other) { call_log.add("Unit::look_at_unit(%d, %d)", recno, other); }

    // A staff member's own figures, and the full name a customer goes by.
    int8_t popularity = 0; // 0 to 100
    int32_t salary = 0;
    float morale = 0, target_morale = 0;
    std::string full_name;
    int32_t customer_status = 0; // a customer's: 0 starting, 1 waiting, 2 eating, 4 eaten, 8 leaving

    // Wages earned and not paid yet.
    float get_unpaid_wages() const {
        call_log.add("Unit::get_unpaid_wages(%d)", recno);
        return 0;
    }
    void set_popularity(int8_t value) {
        popularity = int8_t(value < 0 ? 0 : value > 100 ? 100 : value);
        call_log.add("Unit::set_popularity(%d, %d)", recno, popularity);
    }

    // What hiring, dismissing and hiding staff reads and sets: the floor it stands on and
    // the hidden flag.
    enum : uint8_t { FLAG_HIDDEN = 0x80 };
    int16_t floor_recno = 0; // in `floor_array`, 0 none
    // Moves it to a cell of another floor; -1, -1 keeps its cell.
    void move_to_floor(int32_t floor, int32_t x, int32_t y) {
        call_log.add("Unit::move_to_floor(%d, %d, %d, %d)", recno, floor, x, y);
    }

    // A customer's answers about its order list and its visit.
    bool has_been_served() const { // a dish (not a beverage) eaten
        call_log.add("Unit::has_been_served(%d)", recno);
        return false;
    }
    bool has_ordered_favourite() const {
        call_log.add("Unit::has_ordered_favourite(%d)", recno);
        return false;
    }
    // The truncated average score of the dishes scored, beverages counting 100 each when asked.
    int32_t get_average_score(int32_t beverages) const {
        call_log.add("Unit::get_average_score(%d, %d)", recno, beverages);
        return 0;
    }
    int32_t get_favourite_score() const {
        call_log.add("Unit::get_favourite_score(%d)", recno);
        return 0;
    }
    float get_satisfaction() const { // 0 to 100
        call_log.add("Unit::get_satisfaction(%d)", recno);
        return 0;
    }
    // The recipe position of the best scored eaten dish, and of the last eaten dish whose
    // recipe lacks an ingredient; 0 none.
    int32_t get_best_scored_dish() const {
        call_log.add("Unit::get_best_scored_dish(%d)", recno);
        return 0;
    }
    int32_t find_dish_missing_ingredient() const {
        call_log.add("Unit::find_dish_missing_ingredient(%d)", recno);
        return 0;
    }

    // The inventory of the avatar, the units the scripts add (the player view) and chefs.
    static constexpr int32_t MAX_INVENTORY = 100;
    uint8_t player_view = 0;
    int32_t staff_link = 0; // the player view's: the unit number of the staff member it stands for
    std::vector<InventoryEntry> inventory;
    inline static int16_t last_inventory_recno = 0;

    bool has_inventory() { return player_view || as_chef(); }
    // Adds to the entry of the same kind, record, quality and owner (its price becoming the
    // quantity-weighted mean) or makes a new one; the entry's number, 0 when the unit
    // already holds 100 entries.
    int32_t add_inventory_item(int16_t kind, int16_t id, float quantity, int16_t quality, float price);
    void remove_inventory_item(int32_t entry_recno);
    // The entry of that number, null when the unit holds none.
    InventoryEntry* get_inventory_item(int32_t entry_recno);
};
