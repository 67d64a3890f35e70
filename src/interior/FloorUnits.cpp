// The units standing on a floor: adding and removing them, listing them on the floor and in
// its restaurant, and the random search for a free place to stand.
#include "interior/Floor.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "tables/StaffRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

namespace {
constexpr int32_t RANDOM_TRIES = 100;

// A restaurant creates units on its own floors only while open (0) or closing (3).
bool takes_units_inside(const Firm* firm) {
    return firm->opening_state == 0 || firm->opening_state == 3;
}
} // namespace

int32_t Floor::add_unit(int32_t unit_type, int32_t x, int32_t y, const UnitAppearance& look, int32_t staff_id,
                        int32_t role_2, int32_t role_3) {
    if (Firm* f = get_firm(); f && !takes_units_inside(f))
        if (Floor* outdoor = f->get_outdoor_floor(); outdoor && outdoor != this)
            return outdoor->add_unit(unit_type, x, y, look, staff_id, role_2, role_3);
    const int32_t unit_recno = unit_array.add_unit(unit_type);
    Unit* unit = unit_array.get_unit(unit_recno);
    if (!unit) return 0;
    unit->init(unit_type, recno, x, y, look, staff_id, role_2, role_3);
    attach_unit(unit_recno, true);
    if (staff_id) {
        unit->staff_id = staff_id;
        // The staff record knows the unit working with it.
        if (StaffInfo* record = staff_res.get_staff(staff_id)) record->hired_unit = int16_t(unit_recno);
    }
    return unit_recno;
}

void Floor::attach_unit(int32_t unit_recno, bool count_in_firm) {
    units.push_back(int16_t(unit_recno));
    if (Firm* f = get_firm(); f && count_in_firm) {
        f->add_unit_to_list(unit_recno);
        f->calc_service_rating();
    }
}

void Floor::detach_unit(int32_t n, bool count_in_firm) {
    if (n < 1 || n > int32_t(units.size())) return;
    const int32_t unit_recno = units[size_t(n - 1)];
    if (Unit* unit = unit_array.get_unit(unit_recno)) {
        // Its actors leave the city view: the body, what its hands hold, the accessory.
        city_view.delete_actor(unit->actor_recno);
        const int32_t held[2] = {unit->count_left_hand_items(), unit->count_right_hand_items()};
        for (int32_t hand = 0; hand < 2; ++hand)
            for (int32_t i = held[hand] - 1; i >= 0; --i)
                if (Item* item = item_array.get(unit->hand_items[hand * 4 + i]))
                    city_view.delete_actor(item->actor_id);
        city_view.delete_actor(unit->actor_aux);
    }
    units.erase(units.begin() + (n - 1));
    if (Firm* f = get_firm(); f && count_in_firm) {
        f->remove_unit_from_list(unit_recno);
        f->calc_service_rating();
    }
}

void Floor::remove_unit(int32_t n) {
    Unit* unit = get_unit(n);
    if (!unit) return;
    const int32_t unit_recno = units[size_t(n - 1)];
    unit->cancel_task(1);
    if (unit->as_customer()) {
        if (Visitor* visitor = visitor_array.get(unit->visitor_id);
            visitor && visitor->customer_unit_id == unit_recno)
            visitor->customer_unit_id = 0;
    } else if (unit->as_staff()) {
        if (Firm* f = get_firm(); f && unit->staff_id) f->pay_wage(unit->staff_id);
    }
    if (StaffInfo* record = unit->staff_id ? staff_res.get_staff(unit->staff_id) : nullptr;
        record && record->hired_unit == unit_recno)
        record->hired_unit = 0;
    detach_unit(n, true);
    unit_array.del_unit(unit_recno);
}

Unit* Floor::get_unit(int32_t n) const {
    return n >= 1 && n <= int32_t(units.size()) ? unit_array.get_unit(units[size_t(n - 1)]) : nullptr;
}

bool Floor::find_random_free_location(int32_t& out_x, int32_t& out_y, int32_t room) const {
    if (width < 2 || height < 2) return false;
    auto fits = [&](int32_t x, int32_t y) {
        if (room >= 0 && (get_room_at(x, y) != room || get_room_at(x + 1, y + 1) != room)) return false;
        return is_rect_open(x, y, x + 1, y + 1, false);
    };
    for (int32_t i = 0; i < RANDOM_TRIES; ++i) {
        const int32_t x = misc.random(width - 1);
        const int32_t y = misc.random(height - 1);
        if (fits(x, y)) {
            out_x = x, out_y = y;
            return true;
        }
    }
    for (int32_t x = 0; x <= width - 2; ++x)
        for (int32_t y = 0; y <= height - 2; ++y)
            if (fits(x, y)) {
                out_x = x, out_y = y;
                return true;
            }
    return false;
}
