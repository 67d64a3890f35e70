// The kitchen porter's carry list, its saved block, its job choice setting, the washing
// figures of its skill and the carrying pose.
#include "people/UnitPorter.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "food/FoodOrderArray.h"
#include "game/GameTime.h"
#include "interior/Occupier.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "shell/Sys.h"
#include "tables/StaffConstants.h"
#include "tables/TuningValue.h"

#include <climits>
#include <cmath>

// ---- life ----

UnitPorter::~UnitPorter() {
    // The list is emptied before it is dropped, because its entries are what leads back to the
    // orders marked with this porter. A capacity of 0 then leaves no list at all.
    purge_carried_orders(false);
    set_carry_capacity(0);
}

// carrying_pose() tells whether it has set a pose; only when it has not does the usual staff pose
// apply.
void UnitPorter::update_pose() {
    if (!staff_carry::carrying_pose(*this)) UnitStaff::update_pose();
}

void UnitPorter::set_job_mode(uint8_t mode) {
    // Choosing the job already set keeps the old time, so `job_mode_time` marks a real change.
    if (mode == job_mode) return;
    job_mode = mode;
    job_mode_time = int32_t(sys.game_time_ms);
}

// ---- the saved block ----

int32_t UnitPorter::write_role(File* file) {
    if (!UnitStaff::write_role(file)) return 0;
    // The values are given by position and must stay in the field order of PorterSaved. The first
    // is 1 exactly when a list exists.
    const PorterSaved b{carry_list ? 1 : 0,        carry_count,       carry_capacity, washing_count,
                        preferred_wash_item,       last_counter_item, last_lift_item, job_mode,
                        job_mode_time};
    if (!file->file_write(&b, sizeof b)) return 0;
    return carried().write_entries(file) ? 1 : 0;
}

int32_t UnitPorter::read_role(File* file) {
    if (!UnitStaff::read_role(file)) return 0;
    PorterSaved b{};
    // The length is checked before the read, so a file cut short is reported and fails the load.
    if (!file_holds_record(file, sizeof b) || !file->file_read(&b, sizeof b)) {
        error_report.show("%s: a kitchen porter's record is damaged (cut short).", file->file_name);
        return 0;
    }
    // `job_mode` is unsigned, so an upper bound is enough: 2 passes, 3 is refused. The list's own
    // figures are checked by read_entries().
    if (b.washing_count < 0 || b.job_mode > JOB_DELIVER_ONLY) {
        error_report.show("%s: a kitchen porter's record is damaged (%d washing, job %d).", file->file_name,
                          int(b.washing_count), int(b.job_mode));
        return 0;
    }
    if (!carried().read_entries(file, b.list_present, b.carry_count, b.carry_capacity, "kitchen porter"))
        return 0;
    // These fields are set only after the entries have been read, so a load that fails earlier
    // leaves them unchanged.
    washing_count = b.washing_count;
    preferred_wash_item = b.preferred_wash_item;
    last_counter_item = b.last_counter_item;
    last_lift_item = b.last_lift_item;
    job_mode = b.job_mode;
    job_mode_time = b.job_mode_time;
    return 1;
}

// ---- the carry list ----

staff_carry::List UnitPorter::carried() {
    // Made anew for each call from the porter's list fields. `&FoodOrder::porter` names the order
    // field in which this role leaves its `recno`.
    return {carry_list, carry_count, carry_capacity, &FoodOrder::porter, recno};
}

void UnitPorter::set_carry_capacity(int32_t n) {
    carried().set_capacity(n);
}

int32_t UnitPorter::capacity_for_skill(float skill) {
    return staff_carry::capacity_for_skill(staff_constants.porter_delivery, skill);
}

void UnitPorter::add_carried_order(int32_t order_id, float stamp) {
    carried().add(order_id, stamp);
}

// Positions count from 1: position 1 is `carry_list[0]`.
void UnitPorter::remove_carried_order(int32_t position) {
    carried().remove(position);
}

CarryEntry* UnitPorter::get_carried_order(int32_t position, bool check) {
    return carried().get(position, check);
}

CarryEntry* UnitPorter::find_carried_order(int32_t state, bool check) {
    return carried().find(state, check);
}

void UnitPorter::purge_carried_orders(bool only_invalid) {
    carried().purge(only_invalid);
}

void UnitPorter::collect_deliverable_orders(std::vector<FoodOrder*>& list) {
    list.clear();
    Firm* firm = get_firm();
    if (!firm) return;
    for (int32_t n = 1; n <= firm->food_orders.count; ++n) {
        // The capacity must be set before this call, as choose_job() does; with a capacity of 0
        // the loop stops at once.
        if (int32_t(list.size()) >= carry_capacity) break;
        FoodOrder* o = firm->get_food_order(n);
        // An order marked with this porter's own number passes, one marked by another porter does
        // not. An order that has a server or is already in a lift is left out too.
        if (!o || o->served || (o->state != FoodOrder::STATE_READY && o->state != FoodOrder::STATE_CARRIED) ||
            o->course > 1 || o->server || (o->porter && o->porter != recno) || o->food_lift)
            continue;
        const Room* kitchen = room_array.get(o->kitchen_room);
        const Item* chair = item_array.get(o->chair);
        if (!kitchen || o->check() != FoodOrder::CHECK_OK) continue;
        // A missing chair counts as floor 0, so this test does not drop its order when the
        // kitchen's floor number is not 0.
        if ((chair ? chair->floor : 0) == kitchen->floor_recno) continue;
        list.push_back(o);
    }
}

// ---- the tray ----

void UnitPorter::hold_dish(const FoodOrder* order) {
    staff_carry::hold_dish(*this, order);
}

void UnitPorter::show_taken_food() {
    purge_carried_orders(true);
    // FETCHING is the state take_food() gives the dish it goes for.
    CarryEntry* e = find_carried_order(CarryEntry::FETCHING, false);
    hold_dish(e ? e->get_order() : nullptr);
}

// ---- washing figures ----

int32_t UnitPorter::wash_terms(const float* terms, float skill) {
    const float p = terms[StaffConstants::POWER], f = terms[StaffConstants::FACTOR],
                t = terms[StaffConstants::TERM];
    // 0 to a power of 0 or below has no meaning here: the skill term drops out.
    const double v = skill == 0 && !(p > 0) ? double(f) + double(t)
                                            : double(f) * std::pow(double(skill), double(p)) + double(t);
    // Written with negated tests so that NaN, as from a negative skill to a broken power, also
    // lands here and gives 0. Too large gives INT_MAX, too small gives 0. With F 2, P 0.5, T 1 and
    // skill 9 the value is 2 x 3 + 1 = 7.
    if (!(v > INT_MIN) || !(v < INT_MAX)) return v > 0 ? INT_MAX : 0;
    return int32_t(v);
}

int32_t UnitPorter::get_wash_cycles(bool dishwasher) const {
    return wash_terms(dishwasher ? staff_constants.porter_wash_cycle_sink : staff_constants.porter_wash_cycle_other,
                      skill);
}

// The figure takes no account of the pile; choose_wash_place() limits it to the dirty dishes there
// are.
int32_t UnitPorter::get_wash_count(bool dishwasher) const {
    return wash_terms(dishwasher ? staff_constants.porter_dishes_sink : staff_constants.porter_dishes_other, skill);
}

float UnitPorter::delivery_delay_minutes = -1;

float UnitPorter::delivery_delay() {
    // The value is shared by all porters. A negative setting would be read again at each call,
    // since below 0 means not read yet.
    if (delivery_delay_minutes < 0) delivery_delay_minutes = tuning_real("UPORTER", "DelivDel");
    return delivery_delay_minutes;
}
