#pragma once
// A kitchen porter: washes the restaurant's dirty dishes at the kitchens' washing places, and
// in a restaurant with food lifts takes ready dishes whose guests sit on another storey than
// the kitchen and puts them into a food lift, from which a server on the guests' storey
// serves them. Its main task chooses one job a pass and runs it as a stacked task.
#include "food/FoodOrder.h"
#include "people/CarryEntry.h"
#include "people/StaffCarry.h"
#include "people/UnitStaff.h"

#include <vector>

class Item;

#pragma pack(push, 1)
// The porter's own block in the saved game, after the staff block; `carry_count` entries
// follow it when the list slot is 1.
struct PorterSaved {
    int32_t list_present; // 1 when entries follow, 0 when there is no list
    int16_t carry_count;
    int16_t carry_capacity;
    int16_t washing_count;
    int32_t preferred_wash_item;
    int32_t last_counter_item;
    int32_t last_lift_item;
    uint8_t job_mode;
    int32_t job_mode_time;
};
#pragma pack(pop)
static_assert(sizeof(PorterSaved) == 27, "the porter block");

class UnitPorter : public UnitStaff {
public:
    static constexpr int32_t TASK_MAIN = 15, TASK_WASH = 16, TASK_DELIVER = 17, TASK_GO_FLOOR = 18;
    enum : int32_t {
        STEP_CHOOSE = 62,
        STEP_DELIVER = 63,
        STEP_WASH = 64,
        STEP_DONE = 65,
        STEP_WASH_START = 66,
        STEP_WASH_PLACE = 67,
        STEP_WASH_ASIDE = 68,
        STEP_WASH_RELEASE = 69,
        STEP_DELIVER_START = 70,
        STEP_TAKE_FOOD = 71,
        STEP_INTO_LIFT = 72,
        STEP_DELIVER_ASIDE = 73,
        STEP_DELIVER_RELEASE = 74
    };
    // What the washing step leaves in the task parameter for its event.
    enum : int16_t { WASH_NO_PLACE = 0, WASH_OTHER_STOREY = 1, WASH_WASHING = 2, WASH_NOTHING_DIRTY = 3 };
    // What the delivery steps leave there.
    enum : int16_t { TAKE_NOTHING = 0, TAKE_OTHER_STOREY = 1, TAKE_AT_COUNTER = 2, TAKE_NO_COUNTER = 3 };
    enum : int16_t { LIFT_NONE = 0, LIFT_PUTTING = 1 };
    // Its job choice on the staff screen.
    enum : uint8_t { JOB_BOTH = 0, JOB_WASH_ONLY = 1, JOB_DELIVER_ONLY = 2 };
    static constexpr uint8_t RETRIES = 3;
    // Washing places: the sink (type 21, washed by hand) and the dishwasher (type 13).
    static constexpr int16_t TYPE_SINK = 21, TYPE_DISHWASHER = 13;
    static constexpr int32_t ORDER_WASH_BY_HAND = 48, ORDER_DISHWASHER = 49, ORDER_TAKE_FOOD = 41,
                             ORDER_INTO_LIFT = 57;
    static constexpr int16_t ROOM_KITCHEN = 1, ROOM_SERVING = 4;

    CarryEntry* carry_list = nullptr; // `carry_capacity` entries, null when 0
    int16_t carry_count = 0;
    int16_t carry_capacity = 0;
    int16_t washing_count = 0; // dishes off the pile for the wash in progress
    int32_t preferred_wash_item = 0;
    int32_t last_counter_item = 0;
    int32_t last_lift_item = 0;
    uint8_t job_mode = JOB_BOTH;
    int32_t job_mode_time = 0; // game ms of the last change

    static const UnitTaskHandlers TASKS[4];
    static const UnitTaskTable TASK_TABLE;

    UnitPorter() = default;
    ~UnitPorter() override;
    UnitPorter(const UnitPorter&) = delete;
    UnitPorter& operator=(const UnitPorter&) = delete;

    UnitPorter* as_porter() override { return this; }
    const UnitTaskTable* task_table() const override { return &TASK_TABLE; }
    int32_t get_task_count() override { return 4; }
    int32_t is_role_unit() override { return 1; }
    void init_role(int32_t staff, int32_t, int32_t) override {
        if (staff) init_staff(staff);
    }
    void update_pose() override;

    // The staff block, its own 27 bytes and the carried entries. A damaged block (a count
    // above the capacity, either negative, a list slot other than 0 or 1) fails the load with
    // a message naming the file, and nothing past it is read.
    int32_t write_role(File* file) override;
    int32_t read_role(File* file) override;

    // The staff screen's choice; the time of a change is kept.
    void set_job_mode(uint8_t mode);

    // ---- the carry list (entries mark their orders' `porter`)
    void set_carry_capacity(int32_t n);
    // trunc(DDCF x skill ^ DDCP + DDCT) of "UPORTER".
    static int32_t capacity_for_skill(float skill);
    void add_carried_order(int32_t order_id, float stamp);
    void remove_carried_order(int32_t position);
    CarryEntry* get_carried_order(int32_t position, bool check);
    CarryEntry* find_carried_order(int32_t state, bool check);
    void purge_carried_orders(bool only_invalid);
    // Ready dishes of its restaurant whose guests sit on another storey than the kitchen, at
    // most `carry_capacity`.
    void collect_deliverable_orders(std::vector<FoodOrder*>& list);

    // The order's tableware on the tray in the right hand; null puts down what it holds.
    void hold_dish(const FoodOrder* order);
    // After taking food: the dish it is on its way to take, or nothing.
    void show_taken_food();

    // Washing cycles and dishes per wash at a dishwasher (true) or a sink: trunc(F x skill ^
    // P + T); at skill 0 with P not above 0 the power term is left out.
    int32_t get_wash_cycles(bool dishwasher) const;
    int32_t get_wash_count(bool dishwasher) const;
    static int32_t wash_terms(const float* terms, float skill);

    // "DelivDel" of "UPORTER": read on first use, then kept (below 0 until read).
    static float delivery_delay_minutes;
    static float delivery_delay();

    // ---- the tasks' handlers
    void main_begin();
    void main_process();
    void main_event(int16_t ok);
    void choose_job();
    void wash_begin();
    void wash_process();
    void wash_event(int16_t ok);
    void wash_end();
    void deliver_begin();
    void deliver_process();
    void deliver_event(int16_t ok);
    void deliver_end();

private:
    staff_carry::List carried();
    void go_to_storey(int32_t storey);
    void release_used_item();
    void put_down_all();
    void step_aside();
    void choose_wash_place();
    void take_food();
    void put_into_lift();
    void food_taken();
    void food_in_lift();
};
