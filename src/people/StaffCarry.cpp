// The carry list, the tray and the carrying pose of servers and kitchen porters.
#include "people/StaffCarry.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "food/FoodOrderArray.h"
#include "interior/Occupier.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "mesh/AnimDef.h"
#include "people/UnitServer.h"
#include "people/UnitStaff.h"
#include "tables/AnimationRes.h"
#include "tables/StaffConstants.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace staff_carry {
namespace {
// The right hand's first held slot.
constexpr int32_t RIGHT_HAND = Unit::HELD_LIST_SIZE;
constexpr float TRAY_LIFT[3] = {0, 0, 3.0f};
constexpr int8_t TRAY_FADE_IN = 8, TRAY_AT_ONCE = 10;
// What a carried item looks like: dishes (class 8) and kitchen things (class 1), the two
// carried item types.
constexpr int16_t CLASS_DISH = 8, CLASS_KITCHEN = 1, CARRIED_A = 106, CARRIED_B = 107;
} // namespace

// Reallocates to exactly n entries, clamped to the range an int16 `capacity` can hold. Shrinking
// keeps entries from the front: with 5 of 6 in use, a call for 3 copies the first three and lowers
// `count` to 3. Pointers from `get` or `find` do not survive a change of size.
void List::set_capacity(int32_t n) {
    n = std::clamp(n, 0, int32_t(INT16_MAX));
    if (n == capacity) return;
    CarryEntry* list = n > 0 ? new CarryEntry[size_t(n)] : nullptr;
    if (list && entries) std::copy(entries, entries + std::min<int32_t>(count, n), list);
    delete[] entries;
    entries = list;
    capacity = int16_t(n);
    if (count > capacity) count = capacity;
}

// Without a list, or with a full one, the order is dropped silently and gets no mark.
void List::add(int32_t order_id, float stamp) {
    if (!entries || count >= capacity) return;
    entries[count++] = CarryEntry{stamp, int16_t(order_id), CarryEntry::LISTED};
    if (FoodOrder* o = food_order_array.get(order_id)) o->*mark = int16_t(carrier);
}

// The mark is cleared only while the slot still holds the listed order and the mark is this
// carrier's, so an order since given to another carrier keeps that mark. Later entries close the
// gap: removing 2 of 4 moves 3 and 4 to positions 2 and 3.
void List::remove(int32_t position) {
    if (position < 1 || position > count) return;
    CarryEntry& e = entries[position - 1];
    if (FoodOrder* o = e.get_order(); o && o->*mark == carrier) o->*mark = 0;
    std::copy(entries + position, entries + count, entries + position - 1);
    --count;
}

CarryEntry* List::get(int32_t position, bool check) {
    if (position < 1 || position > count) return nullptr;
    CarryEntry& e = entries[position - 1];
    const FoodOrder* o = e.get_order();
    if (!o || (check && o->check() != FoodOrder::CHECK_OK)) return nullptr;
    return &e;
}

CarryEntry* List::find(int32_t state, bool check) {
    for (int32_t n = 1; n <= count; ++n)
        if (CarryEntry* e = get(n, check); e && e->state == state) return e;
    return nullptr;
}

void List::purge(bool only_invalid) {
    // Runs from the end because `remove` shifts later entries down; going upwards would step over
    // the entry after each removed one.
    for (int32_t n = count; n >= 1; --n)
        if (!only_invalid || !get(n, true)) remove(n);
}

bool List::write_entries(File* file) const {
    // A list that exists is one chunk of its entries, an empty chunk when none is in use.
    if (!entries) return true;
    return file->file_write(entries, int32_t(sizeof(CarryEntry)) * (count > 0 ? count : 0));
}

bool List::read_entries(File* file, int32_t present, int16_t saved_count, int16_t saved_capacity,
                        const char* carrier_name) {
    // A list that exists has room for at least one entry, since `set_capacity` frees it at 0, so a
    // present list with capacity 0 is refused. So is count 3 with capacity 2.
    const bool listed = present == 1;
    if ((present != 0 && !listed) || saved_count < 0 || saved_capacity < 0 || saved_count > saved_capacity ||
        (listed && saved_capacity == 0) || (!listed && saved_count)) {
        error_report.show("%s: a %s's carried orders are damaged (%d of %d).", file->file_name, carrier_name,
                          int(saved_count), int(saved_capacity));
        return false;
    }
    const int64_t bytes = int64_t(sizeof(CarryEntry)) * saved_count;
    if (listed && !file_holds_record(file, bytes)) {
        error_report.show("%s: a %s's carried orders are damaged (cut short).", file->file_name, carrier_name);
        return false;
    }
    // The old orders let go of the carrier here, since `set_capacity` does not touch marks.
    // `count` then stays 0 until the read has succeeded, so a failed read leaves no half-filled
    // entries in use.
    purge(false);
    count = 0;
    set_capacity(listed ? saved_capacity : 0);
    if (listed && !file->file_read(entries, int32_t(bytes))) {
        set_capacity(0);
        error_report.show("%s: a %s's carried orders are damaged (cut short).", file->file_name, carrier_name);
        return false;
    }
    count = listed ? saved_count : 0;
    return true;
}

int32_t capacity_for_skill(const float* terms, float skill) {
    const double v = double(terms[StaffConstants::FACTOR]) *
                         std::pow(double(skill), double(terms[StaffConstants::POWER])) +
                     double(terms[StaffConstants::TERM]);
    // The negated test also sends NaN to 0, as from a negative skill with a fractional power. Both
    // bounds come before the cast, which is undefined for values out of range. With factor 0.5,
    // power 1, term 2 and skill 5, v is 4.5 and the result 4.
    if (!(v > 0)) return 0;
    if (v >= double(INT16_MAX)) return INT16_MAX;
    return int32_t(v);
}

void hold_dish(Unit& u, const FoodOrder* order) {
    if (!order) {
        u.release_hand('r', -TRAY_AT_ONCE, false);
        return;
    }
    const int32_t t = UnitServer::get_order_tableware_type(*order);
    const int32_t held = u.count_right_hand_items();
    // Tableware of the wanted type already in the hand ends the call, so repeated calls for the
    // same dish do not rebuild the tray.
    for (int32_t i = RIGHT_HAND; i < RIGHT_HAND + held; ++i)
        if (const Item* it = item_array.get(u.hand_items[i]); it && it->item_id == t) return;
    if (held) u.release_hand('r', -TRAY_AT_ONCE, false);
    const int8_t fade = held ? TRAY_AT_ONCE : TRAY_FADE_IN;
    if (t) u.attach_item(t, 0, fade, TRAY_LIFT);
    u.hold_item(UnitServer::TRAY_TYPE, 'r', fade, TRAY_LIFT);
}

bool carrying_pose(UnitStaff& u) {
    bool carrying = false;
    const int32_t held = u.count_right_hand_items();
    for (int32_t i = RIGHT_HAND; i < RIGHT_HAND + held && !carrying; ++i)
        if (const Item* it = item_array.get(u.hand_items[i]))
            carrying = it->item_class == CLASS_DISH || it->item_class == CLASS_KITCHEN ||
                       it->item_type == CARRIED_A || it->item_type == CARRIED_B;
    if (!carrying) return false;
    // The current animation must be saved before the carrying one overwrites it below.
    u.pending_anim_id = u.anim_id;
    u.pending_anim_frame = u.anim_frame;
    u.pending_anim_flag = u.anim_flag;
    int32_t mapped = -1;
    switch (u.action.action_id) {
    case 0:
        mapped = 10;
        break;
    case 11:
    case 42:
    case 44:
    case 45:
    case 46:
    case 48:
    case 49:
    case 51:
    case 52:
    case 53:
    case 55:
        mapped = 17;
        break;
    case 18:
        mapped = 19;
        break;
    case 20:
        mapped = 21;
        break;
    case 43:
    case 47:
        mapped = 70;
        break;
    case 50:
    case 54:
        mapped = 71;
        break;
    default:
        break;
    }
    // An action with no carrying counterpart keeps its animation, and the values just saved are
    // wiped. The answer is still true, so the caller does not put the ordinary pose over it.
    if (mapped < 0) {
        u.pending_anim_id = -1, u.pending_anim_frame = -1, u.pending_anim_flag = 255;
        return true;
    }
    u.anim_id = int16_t(mapped);
    int16_t subset = 0;
    u.anim_frame = int16_t(
        u.anim_set ? u.anim_set->find_animation(
                         get_action_anim_name(mapped, UnitStaff::ANIM_OWNER, u.get_actor()),
                         UnitStaff::ANIM_OWNER, u.get_actor(), subset)
                   : 0);
    u.anim_flag = uint8_t(subset);
    return true;
}
} // namespace staff_carry
