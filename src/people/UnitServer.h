#pragma once
// A server: carries ready dishes and beverages from the kitchen counters and the food lifts
// to the customers' chairs, a batch at a time, clears empty places and pours water. It keeps
// the orders it carries in a list of its own; the serve task runs its working life.
#include "food/FoodOrder.h"
#include "people/CarryEntry.h"
#include "people/StaffCarry.h"
#include "people/UnitStaff.h"

#include <vector>

class ItemDiningChair;

#pragma pack(push, 1)
// The server's own block in the saved game, after the staff block; `carry_count` entries
// follow it when the list slot is 1.
struct ServerSaved {
    int32_t list_present; // 1 when entries follow, 0 when there is no list
    int16_t carry_count;
    int16_t carry_capacity;
    int16_t assigned_storey;
};
#pragma pack(pop)
static_assert(sizeof(ServerSaved) == 10, "the server block");

class UnitServer : public UnitStaff {
public:
    // Its tasks: serving (the default) and going to another storey.
    static constexpr int32_t TASK_SERVE = 13, TASK_GO_FLOOR = 14;
    // The serve task's steps.
    enum : int32_t {
        STEP_START = 49,
        STEP_LOOK = 50,
        STEP_TO_PICKUP = 51,
        STEP_TAKE = 52,
        STEP_TO_CUSTOMER = 53,
        STEP_SERVE = 54,
        STEP_TO_CLEAR = 55,
        STEP_CLEAR = 56,
        STEP_TO_POUR = 57,
        STEP_POUR = 58,
        STEP_ASIDE = 59
    };
    // What a step leaves in the task parameter for its event.
    enum : int16_t {
        PARAM_SERVING = 7,
        PARAM_NOTHING_TO_SERVE = 8,
        PARAM_ALL_IN_HAND = 10,
        PARAM_AT_COUNTER = 11,
        PARAM_AT_LIFT = 12,
        PARAM_NOTHING_CARRIED = 13,
        PARAM_TAKE_FAILED = 14,
        PARAM_BATCH = 21,
        PARAM_CLEAR = 22,
        PARAM_POUR = 23
    };
    static constexpr float IDLE_MINUTES = 3.0f;
    static constexpr uint8_t RETRIES = 3;
    static constexpr int32_t SERVICE_OPINION = 33;
    // Counters: a serving counter (class 19) taken whole, a kitchen counter by user slot 1.
    static constexpr int16_t TYPE_BAR = 19, TYPE_COUNTER = 12;
    static constexpr int32_t COUNTER_SLOT = 1;
    static constexpr int16_t TRAY_TYPE = 82;
    // Place-setting kinds: the water glass, the served beverage, the dish, the side piece, the
    // plate.
    static constexpr int32_t SET_WATER = 133, SET_DRINK = 1, SET_SIDE = 2, SET_DISH = 65, SET_PLATE = 131;

    CarryEntry* carry_list = nullptr; // `carry_capacity` entries, null when 0
    int16_t carry_count = 0;
    int16_t carry_capacity = 0;
    // 0 every storey; else the storey the player assigned it to.
    int16_t assigned_storey = 0;

    static const UnitTaskHandlers TASKS[2];
    static const UnitTaskTable TASK_TABLE;

    UnitServer() = default;
    ~UnitServer() override;
    UnitServer(const UnitServer&) = delete;
    UnitServer& operator=(const UnitServer&) = delete;

    UnitServer* as_server() override { return this; }
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t get_task_count() override { return 2; }
    int32_t is_role_unit() override { return 1; }
    void update_pose() override;
    // The server's row hooks: the fifth and sixth handler of its current task's row; the
    // second hook gives it its serve task straight away.
    void role_hook_a() override;
    void role_hook_b() override;
    void role_hook_c() override;

    // The staff block, its own 10 bytes and the carried entries. A damaged block (a count
    // above the capacity, either negative, a list slot other than 0 or 1) fails the load with
    // a message naming the file, and nothing past it is read.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

    // ---- the carry list
    // The list resized to n entries (freed at 0); called only while it is empty.
    void set_carry_capacity(int32_t n);
    // trunc(DDCF x skill ^ DDCP + DDCT) of "USERVER"; below 0 (or not a number) is 0, an
    // unbounded result is the largest the field keeps.
    static int32_t capacity_for_skill(float skill);
    void add_carried_order(int32_t order_id, float stamp);
    // Entry `position` (1-based) removed: its order lets go of the server.
    void remove_carried_order(int32_t position);
    // Entry `position` while its order is alive (and, with `check`, still stands).
    CarryEntry* get_carried_order(int32_t position, bool check);
    CarryEntry* find_carried_order(int32_t state, bool check);
    // Every entry, or those whose orders are gone or no longer stand.
    void purge_carried_orders(bool only_invalid);
    // The restaurant's ready orders this server can take now, in one batch.
    void collect_servable_orders(std::vector<FoodOrder*>& list);
    // The dish already on the tray first, then by table and chair.
    void sort_carried_orders();

    // ---- serving
    // The order's tableware on the tray in the right hand; null puts down what it holds.
    void hold_dish(const FoodOrder* order);
    void serve_dish(FoodOrder& order);
    void serve_beverage(FoodOrder& order);
    // Everything of the chair's place setting away, counted as dirty dishes.
    void clear_place_setting(int32_t chair_item);
    // A ready order set down at its customer's chair: the dish, or the beverage.
    static void put_dish_on_chair(FoodOrder& order);
    static void put_beverage_on_chair(FoodOrder& order);
    // The item record that shows the order on a tray or at the table, 0 none.
    static int32_t get_order_tableware_type(const FoodOrder& order);

    // ---- chairs that want work
    ItemDiningChair* find_chair_to_clear();
    ItemDiningChair* find_chair_to_pour();
    // Whether the chair holds anything to clear, and whether water can be poured there.
    static bool has_tableware_to_clear(ItemDiningChair& chair);
    static bool wants_water(ItemDiningChair& chair);

    // ---- the serve task
    void serve_begin();
    void serve_process();
    void serve_event(int16_t ok);
    void serve_end();

    // "DelivDel" of "USERVER": read on first use, then kept (below 0 until read).
    static float delivery_delay_minutes;
    static float delivery_delay();
    // The storey of a floor in its restaurant, 0 when not listed.
    int32_t storey_of_floor(int32_t floor) const;

private:
    staff_carry::List carried();
    ItemDiningChair* find_chair(bool to_clear);
    void go_to_storey(int32_t storey);
    void release_chair();
    void release_counter();
    void drop_all();
    void mark_served(const FoodOrder& served);
    void judge(int32_t customer);
    void step_serve_process();
    void step_take_process();
    bool chair_ready_to_clear(ItemDiningChair*& chair);
    bool chair_ready_to_pour(ItemDiningChair*& chair);
};
