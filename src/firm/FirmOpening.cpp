// A player restaurant's hours: it opens by the clock while the player has it switched on,
// stops taking guests at the last-order time, and closes when its hours end: first letting
// the guests inside finish, then asking them out, at last by force. Closing sends the staff
// outdoors, dims the lights and clears the tables. The alcohol licence is a one-off fee.
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "food/FoodOrder.h"
#include "game/GameTime.h"
#include "game/MessageRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemDiningChair.h"
#include "item/PerformGroup.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "screens/build/BIngreIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "script/DialogSystem.h"
#include "tables/TuningValue.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
constexpr int32_t TYPE_RECEPTIONIST = 11;
constexpr int32_t ROOM_KITCHEN = 1;
constexpr float DAY_MINUTES = 1440;
// Item types that closing takes away for good: what the guests left on the tables.
constexpr int32_t CLEARED_TYPE_A = 128, CLEARED_TYPE_B = 130;

// A time of day on the restaurant's clock: times before the earliest opening belong to the
// day before, so hours may run past midnight.
float business_time(float t) {
    // The earliest opening itself is not shifted. With an earliest opening of 360, 01:00 (60)
    // becomes 1500 and sorts after 23:00 (1380), while 360 stays 360.
    return t < firm_tuning.earliest_open_minute ? t + DAY_MINUTES : t;
}

bool is_kitchen_role(int32_t type) {
    return type == 2 || type == 3 || type == 9;
}

// Together with the kitchen roles this covers types 2 to 11. A unit of another type gets neither
// treatment in open_up and stays where its start location put it.
bool is_front_role(int32_t type) {
    return (type >= 4 && type <= 8) || type == 10 || type == 11;
}
} // namespace

bool Firm::is_open_time() const {
    const float now = business_time(game_time.minutes);
    // Both ends are shifted before comparing, and the closing minute itself is already outside.
    // With an earliest opening of 360 and hours 660 to 120, the range is 660 to 1560, so 01:00
    // (1500) is open and 02:00 (1560) is not.
    return business_time(opening_time) <= now && now < business_time(closing_time);
}

bool Firm::is_after_last_order() const {
    const float now = business_time(game_time.minutes);
    // This turns false again once the closing time is reached, so false can mean "before last
    // orders" as well as "after hours". Callers tell the two apart with is_open_time.
    return business_time(last_order_time) <= now && now < business_time(closing_time);
}

int32_t Firm::count_customers_inside() const {
    int32_t n = 0;
    for (int32_t i = 1; i <= units.count; ++i)
        if (const Unit* unit = get_unit(i); unit && unit->is_customer()) ++n;
    return n;
}

// State 0 is open, 3 is closing with guests inside, and 2 is closed. Between the last order and
// the closing time no branch acts while the player's switch is on, so an open restaurant stays
// open and a closed one stays closed.
void Firm::process_operation_hours() {
    if (open_for_business < 1) {
        // Switching the restaurant off skips the gradual closing and clears the guests out at
        // once. The state test keeps close_down from running again on every step.
        if (opening_state != 2) close_down();
    } else if (is_open_time() && !is_after_last_order()) {
        // State 3 also leads here, so a restaurant still letting guests out goes back to open when
        // its hours come round.
        if (opening_state != 0) open_up();
    } else if (!is_after_last_order()) {
        if (opening_state == 0) {
            begin_closing();
        } else if (opening_state == 3) {
            // KickCusT is the patience, in minutes after the closing time, before the guests still
            // inside are removed by close_down. Until then each step makes another attempt at a
            // gentle closing.
            if (game_time.get_elapsed_minutes(closing_time) >= tuning_real("OPHOUR", "KickCusT"))
                close_down();
            else
                continue_closing();
        }
    }
    closed_at_time = std::max(closed_at_time, closing_time);
}

void Firm::open_up() {
    // Firm::process runs the lighting before the opening hours, so a brightness set here reaches
    // the lights on the next step.
    set_ambient_brightness(ambient_open);
    Floor* ground = get_floor(1);
    int32_t receptionists = 0;
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        if (!unit || (unit->flags & Unit::FLAG_HIDDEN)) continue;
        // Counted before the outdoor test below, so a receptionist who is already indoors also
        // prevents the warning at the end.
        if (unit->unit_type == TYPE_RECEPTIONIST) ++receptionists;
        // Only units waiting on the outdoor floor are brought in. Without an outdoor floor nobody
        // was sent out at closing, so nobody is moved here.
        if (!outdoor_floor_recno || unit->floor_recno != outdoor_floor_recno || !ground) continue;
        unit->cancel_task(true);
        int32_t x = 0, y = 0, room = 0;
        // When no start location is found the unit stays outdoors, with its task already
        // cancelled.
        if (!ground->get_unit_start_location(unit->unit_type, x, y, room)) continue;
        unit->move_to_floor(ground->recno, x, y);
        if (is_kitchen_role(unit->unit_type)) {
            const Room* in = ground->get_room(room);
            // A start location in a kitchen is good enough. Otherwise the unit is moved on to its
            // own work room, which may be on another floor.
            if (in && in->kind == ROOM_KITCHEN) continue;
            if (UnitStaff* staff = unit->as_staff())
                if (const Room* work = room_array.get(staff->get_work_room()))
                    if (Floor* floor = floor_array.get_floor(work->floor_recno)) {
                        // The floor's search takes the room by its place in the floor's list.
                        int32_t index = 0;
                        // An index of 0 means the room was not found on that floor. The unit then
                        // keeps its ground-floor start location.
                        for (int32_t r = 1; r <= floor->room_count(); ++r)
                            if (floor->get_room(r) == work) index = r;
                        // The search starts at the middle of the room and reaches as far as its
                        // longer side. A room from (10, 4) to (20, 8) is searched from (15, 6).
                        const int32_t radius = std::max(work->get_width(), work->get_height());
                        int32_t bx = 0, by = 0;
                        if (index && floor->get_best_passable_floor_location((work->x1 + work->x2) / 2,
                                                                             (work->y1 + work->y2) / 2, bx, by,
                                                                             index, radius, 0))
                            unit->move_to_floor(floor->recno, bx, by);
                    }
        } else if (is_front_role(unit->unit_type) && room) {
            int32_t fx = 0, fy = 0;
            // Front staff whose start location lies in a room are scattered over free places on
            // the ground floor. If none is free they remain at the start location.
            if (ground->find_random_free_location(fx, fy, 0)) unit->set_location(ground->recno, fx, fy);
        }
    }
    // The three messages only warn: the restaurant opens whatever is lacking. This one needs both
    // counts to be zero, so either kind of item is enough.
    if (!count_items(4, 19) && !count_items(4, 12)) message_res.add_firm_message(12, recno, get_name());
    if (!count_items(15, 0)) message_res.add_firm_message(13, recno, get_name());
    if (!receptionists) message_res.add_firm_message(14, recno, get_name());
    opening_state = 0;
}

// Closes at once when no guest is inside, else goes on letting them out; true when closed.
bool Firm::close_when_empty() {
    if (!count_customers_inside()) {
        close_down();
        return true;
    }
    // Stamped anew on each call while guests remain, so the recorded time moves along with the
    // clock until close_down sets it for the last time.
    closed_at_time = game_time.minutes;
    opening_state = 3;
    return false;
}

bool Firm::begin_closing() {
    // Only orders still waiting are cancelled; those in other states may run on for the guests
    // inside. process_food_orders deletes the cancelled ones on the next step.
    for (int32_t n = 1; n <= food_orders.count; ++n)
        if (FoodOrder* order = get_food_order(n); order && order->state == FoodOrder::STATE_WAITING)
            order->state = FoodOrder::STATE_CANCELLED;
    return close_when_empty();
}

bool Firm::continue_closing() {
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        UnitCustomer* guest = unit ? unit->as_customer() : nullptr;
        // Ordinary guests are passed over and leave in their own time. Only a special guest held
        // by an interruption needs help, as the scene would otherwise keep him inside.
        if (!guest || !(unit->flags & Unit::FLAG_INTERRUPTED) || !guest->is_special()) continue;
        // A special guest in the middle of a scripted scene is let go of it first, with every
        // window the scene opened.
        if (Visitor* visitor = guest->get_visitor()) visitor->script[0] = 0;
        dialog_system.del_all_dialog();
        buy_ingredients_panel.close();
        customer_dialog_panel.close();
        customer_dialog_select_chef_panel.close();
        recipe_menu_interface.close();
        unit->release_all_held_items(0, true);
        city_view.focus_on_occupier(recno, true, false);
        // Resuming comes last, when the script, the windows and the held items of the scene are
        // already gone.
        unit->resume_after_interrupt();
    }
    return close_when_empty();
}

// The common end of every way of closing. It does not ask whether guests are inside, so callers
// that want them to finish must go through close_when_empty.
void Firm::close_down() {
    for (int32_t n = food_orders.count; n >= 1; --n)
        del_food_order(n);
    for (int32_t n = performers.count; n >= 1; --n)
        if (PerformGroup* group = get_perform_group(n)) {
            group->remove_units();
            group->lights_off();
        }
    for (int32_t n = units.count; n >= 1; --n) {
        Unit* unit = get_unit(n);
        if (!unit) continue;
        // The camera is let go before its unit is flagged for deletion or moved outdoors.
        if (city_view.follow_unit && city_view.follow_unit == unit->recno)
            city_view.camera_follow_unit(0, 200.0f, 0.376f);
        unit->cancel_task(true);
        if (unit->is_customer()) {
            if (Visitor* visitor = visitor_array.get(unit->visitor_id)) visitor->script[0] = 0;
            // The guest is only flagged here. process_units removes him on his turn, through
            // release_leaving_customer, which works in a closed restaurant too.
            unit->flags |= Unit::FLAG_DELETE;
        } else if (outdoor_floor_recno) {
            unit->move_to_floor(outdoor_floor_recno, -1, -1);
        }
    }
    for (int32_t f = 1; f <= floors.count; ++f) {
        Floor* floor = get_floor(f);
        if (!floor) continue;
        // This pass collects the place settings from the chairs into the tableware stock before
        // the next pass resets every item.
        for (int32_t n = 1; n <= int32_t(floor->items.size()); ++n)
            if (Item* item = floor->get_item(n))
                if (ItemDiningChair* chair = item->as_dining_chair())
                    tableware_count = int16_t(tableware_count + chair->reset_place_setting(0));
        for (int32_t n = int32_t(floor->items.size()); n >= 1; --n) {
            // The list can shrink by more than one entry in a turn, so n is pulled back to its
            // end: with n at 9 and 7 items left, the pass goes on from 7.
            n = std::min(n, int32_t(floor->items.size()));
            if (n < 1) break;
            Item* item = floor->get_item(n);
            if (!item) continue;
            item->reset();
            if (item->item_type == CLEARED_TYPE_A || item->item_type == CLEARED_TYPE_B)
                floor->remove_item(n, false, true);
        }
    }
    set_ambient_brightness(ambient_closed);
    release_walkers(0);
    closed_at_time = game_time.minutes;
    // From here process_units no longer steps the staff and process_perform_groups keeps the stage
    // lights off, until open_up sets the state back to 0.
    opening_state = 2;
}

void Firm::pay_alcohol_licence() {
    // The flag is what makes the fee one-off: a second call returns before anything is booked.
    if (alcohol_licence) return;
    const float fee = tuning_real("BEERWINE", "ALCLICEN");
    alcohol_licence = 1;
    add_expense(LINE_INTEREST_AND_LICENCES, fee, false);
}
