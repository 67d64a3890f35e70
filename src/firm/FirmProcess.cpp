// One step of one restaurant: its food orders, floors, units, hired performers, statistics,
// entrance door, lighting and opening hours. Computer-run restaurants only exchange demand.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodOrderArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "item/PerformGroupArray.h"
#include "people/UnitChef.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "scene/Sector.h"
#include "shell/Sys.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr float UNIT_SLICE = 15;        // longest walking piece of one unit step
constexpr float THROTTLE_MINUTES = 5;   // after deselection, before units step in turn
constexpr float UNIT_STEP_SHARE = 5.0f; // with the divisor below: 50 unit steps a tick in all
constexpr float UNIT_STEP_DIVISOR = 0.1f;

bool is_open_state(int32_t state) {
    // Closing (3) counts as open here, so that guests and staff keep moving while the last meals
    // are finished.
    return state == 0 || state == 3;
}
} // namespace

// The order matters: units are stepped before the opening hours are checked, so guests flagged by
// close_down leave on a later step, and orders cancelled by begin_closing are deleted on the next
// one.
void Firm::process() {
    if (!is_ai_firm()) {
        // Detail level 1 gives every unit a turn on each step. Once the restaurant has been
        // deselected for more than five minutes it drops to 2, where units take turns in small
        // groups.
        if (!is_selected && detail_level == 1 &&
            game_time.get_elapsed_minutes(deselected_at) > THROTTLE_MINUTES)
            detail_level = 2;
        process_food_orders();
        process_floors();
        process_units();
        process_perform_groups();
        store_satisfaction();
        update_attraction();
        if (ItemDoor* door = get_entrance_door()) door->process();
        process_lighting();
        process_operation_hours();
        sample_seat_use();
        calc_profit_rate();
    }
    exchange_demand();
}

void Firm::process_food_orders() {
    // Counting down keeps the entries still to be visited in place when entry n is deleted.
    for (int32_t n = food_orders.count; n >= 1; --n) {
        const FoodOrder* order = get_food_order(n);
        if (!order) continue;
        if (order->state == FoodOrder::STATE_SERVED || order->state == FoodOrder::STATE_CANCELLED ||
            order->check() != 0) {
            // A served order must be recorded before the deletion below; orders dropped for any
            // other reason leave no record.
            if (order->state == FoodOrder::STATE_SERVED) add_completed_food_order(*order);
            del_food_order(n);
        }
    }
}

void Firm::process_floors() {
    for (int32_t n = floors.count; n >= 1; --n)
        if (Floor* floor = get_floor(n)) floor->process();
}

void Firm::process_units() {
    float t = Unit::get_base_walk_distance();
    if (sys.game_speed == 1) {
        // At speed 1 the first pass moves nobody and the whole distance is left for the slices at
        // the end. At other speeds the first pass takes the first slice: a distance of 40 is
        // walked as 15, then 15 and 10.
        unit_array.walk_step = 0;
    } else {
        unit_array.walk_step = std::min(t, UNIT_SLICE);
        t -= unit_array.walk_step;
    }
    const bool open = is_open_state(opening_state);
    const int16_t outdoor = outdoor_floor_recno;
    // One unit's turn; true when it left the restaurant (and the list). Inlined: a call per
    // unit with its captures spilled cost as much as the turn of a unit that does not step.
    auto handle = [&](Unit* unit) __attribute__((always_inline)) {
        // Tested before the open state, so that guests flagged when the restaurant closed can
        // still leave it.
        if (unit->flags & Unit::FLAG_DELETE) {
            release_leaving_customer(unit);
            return true;
        }
        // Staff parked on the outdoor floor are not stepped, even while the restaurant is open.
        if (open && (!outdoor || unit->floor_recno != outdoor)) {
            unit->process();
            // Units in an action frame are noted for the remaining slices; the others get just
            // this one turn. The number is kept rather than the pointer, since a unit may be gone
            // by the time the slices run.
            if (unit->action_frame_flag) unit_array.sub_step_units.push_back(int16_t(unit->recno));
        }
        return false;
    };

    if (detail_level == 1) {
        for (int32_t n = units.count; n >= 1; --n)
            if (Unit* unit = get_unit(n)) handle(unit);
    } else {
        if (const int32_t live = unit_array.get_live_count()) {
            // The restaurant's share follows its part of all live units. With 20 units here out of
            // 200 live ones, 20 * 5 / 200 / 0.1 gives 10 turns.
            const int32_t share =
                misc.round(double(float(units.count) * UNIT_STEP_SHARE / float(live) / UNIT_STEP_DIVISOR));
            // At least one turn keeps a small restaurant moving, and the upper bound stops a unit
            // from being stepped twice. With no live units the previous figure is kept.
            units_per_tick = int16_t(std::clamp(share, 1, std::max(int32_t(units.count), 1)));
        }
        int32_t handled = 0;
        while (units.count > 0) {
            // The index is kept between steps, so each step goes on where the last one stopped and
            // wraps round to the first unit at the end of the list.
            if (next_unit_index < 1 || next_unit_index > units.count) next_unit_index = 1;
            Unit* unit = get_unit(next_unit_index);
            // If the turns were sized to the whole list, a departure makes the list one shorter
            // and the number of turns follows it.
            if (unit && handle(unit) && units_per_tick == units.count + 1) --units_per_tick;
            ++next_unit_index;
            ++handled;
            if (handled >= units_per_tick || handled >= units.count) break;
        }
    }

    if (!unit_array.sub_step_units.empty())
        for (; t > 0; t -= UNIT_SLICE) {
            unit_array.walk_step = std::min(t, UNIT_SLICE);
            for (int16_t r : unit_array.sub_step_units)
                if (Unit* unit = unit_array.get_unit(r); unit && unit->action_frame_flag) unit->process();
        }
    // The list belongs to the shared unit array, so it must be empty before another restaurant is
    // processed.
    unit_array.sub_step_units.clear();
}

// The clock alone is not enough: the player may have switched the restaurant off, or open_up may
// not have run yet, and the state test covers both.
bool Firm::is_accepting_customers() const {
    // Between the last order and the closing the restaurant is still open, but takes no one.
    return !is_ai_firm() && get_entrance_door() && is_open_time() && !is_after_last_order() &&
           opening_state == 0;
}

// Takes a unit off its floor and, when it came as a visitor, puts a walker back on the street. The
// result is true only when a walker was spawned; the unit is taken off its floor either way.
bool Firm::release_leaving_customer(Unit* unit) {
    if (UnitChef* chef = unit->as_chef(); chef && chef->is_apprentice)
        for (int32_t i = 1; i <= unit_array.size(); ++i)
            if (Unit* u = unit_array.get_unit(i))
                if (UnitChef* master = u->as_chef(); master && master->is_master) {
                    master->remove_apprentice(unit->recno);
                    break;
                }

    Floor* floor = floor_array.get_floor(unit->floor_recno);
    // A place in the floor's list counted from 1, as remove_unit takes it; 0 means not found.
    int32_t entry = 0;
    if (floor)
        for (size_t i = 0; i < floor->units.size(); ++i)
            if (floor->units[i] == unit->recno) entry = int32_t(i + 1);

    const char* visitor_name = visitor_array.get_name(unit->visitor_id);
    // Going back to the street needs a named visitor and a road piece to return to. The loop below
    // rules it out when a chef here bears the visitor's name, so the same person is not in two
    // places.
    bool back = visitor_name && unit->road_piece_id;
    for (int32_t n = 1; back && n <= units.count; ++n)
        if (const Unit* u = get_unit(n); u && u->unit_type == Unit::TYPE_CHEF && u->name == visitor_name)
            back = false;

    if (!back) {
        if (floor) floor->remove_unit(entry);
        return false;
    }
    const int32_t visitor = unit->visitor_id, road_piece = unit->road_piece_id;
    // The visitor no longer waits for this customer: it may take a walker again.
    if (Visitor* v = visitor_array.get(visitor); v && v->customer_unit_id == unit->recno) v->customer_unit_id = 0;
    unit->visitor_id = 0;
    // The position and the entrance test are taken while the unit still exists, and the model
    // matrix carries the point from the restaurant's own coordinates to those the walker uses.
    // After remove_unit the unit is not touched again.
    D3DVECTOR start{unit->x + 16, unit->y + 16, unit->z};
    point_transform(start, model_matrix);
    const bool at_entrance = unit->is_at_entrance();
    if (floor) floor->remove_unit(entry);
    const float point[3] = {start.x, start.y, start.z};
    walker_array.spawn_from_restaurant(visitor, recno, road_piece, point, h_dir, at_entrance);
    return true;
}

void Firm::process_perform_groups() {
    const bool open = is_open_state(opening_state);
    int32_t stepped = 0;
    for (int32_t n = performers.count; n >= 1; --n)
        if (PerformGroup* group = get_perform_group(n)) {
            if (open) {
                group->process();
                ++stepped;
            } else {
                group->lights_off();
            }
        }
    // Forgetting the group here also covers music that has run out: the search below then finds a
    // group afresh and starts it again.
    if (PerformGroup* playing = perform_group_array.get(nearest_perform_group))
        if (!open || !playing->wants_music() || !playing->is_music_playing()) {
            playing->stop_music();
            nearest_perform_group = 0;
        }
    // Without a group that was stepped there is nothing to choose from, so the camera distances
    // are not worked out.
    if (!open || !stepped) return;
    const int32_t nearest = find_nearest_perform_group();
    if (nearest == nearest_perform_group) {
        if (PerformGroup* g = perform_group_array.get(nearest); g && !g->is_music_playing()) g->start_music();
        return;
    }
    // The old group is stopped before the new one starts, so that two groups do not play over each
    // other as the camera moves.
    if (PerformGroup* old = perform_group_array.get(nearest_perform_group)) old->stop_music();
    nearest_perform_group = 0;
    if (PerformGroup* g = perform_group_array.get(nearest)) {
        g->start_music();
        nearest_perform_group = nearest;
    }
}

// Returns the record number of the group closest to the camera that wants music, or 0 when there
// is none.
int32_t Firm::find_nearest_perform_group() const {
    float camera[3];
    city_view.get_camera_position(camera);
    int32_t best = 0;
    float best_distance = 0;
    for (int32_t n = performers.count; n >= 1; --n) {
        const PerformGroup* group = get_perform_group(n);
        float at[3];
        if (!group || !group->wants_music() || !group->get_music_position(at)) continue;
        const float dx = at[0] - camera[0], dy = at[1] - camera[1], dz = at[2] - camera[2];
        // The squared distance is enough for comparing, so no root is taken: offsets of 3, 0 and 4
        // give 25. On a tie the group met first, later in the list, is kept.
        const float d = dx * dx + dy * dy + dz * dz;
        if (!best || d < best_distance) {
            best = group->recno;
            best_distance = d;
        }
    }
    return best;
}

void Firm::set_ambient_brightness(float value) {
    ambient_brightness = value;
    if (city_view.get_selected_firm() == this) lights_dirty = 1;
}

void Firm::process_lighting() {
    if (city_view.get_selected_firm() != this) {
        // A pending change is dropped when the restaurant is not the selected one;
        // ambient_brightness itself keeps its value.
        lights_dirty = 0;
        return;
    }
    if (!lights_dirty) return;
    auto relight = [this](const Sector* set) {
        if (!set) return;
        // Lights of other types keep their own intensity whatever the opening state.
        for (int32_t i = 0; i < set->light_count; ++i)
            if (Light* light = set->get_light(i); light && (light->type == 1 || light->type == 2)) {
                light->intensity = ambient_brightness;
                light->set_changed();
            }
    };
    for (int32_t n = 1; n <= floors.count; ++n)
        if (const Floor* floor = get_floor(n)) {
            relight(floor->light_set);
            for (int32_t r = 1; r <= floor->room_count(); ++r)
                if (const Room* room = floor->get_room(r)) relight(room->light_set);
        }
    lights_dirty = 0;
    // The light cache is emptied after all the lights have changed and before the view is
    // refreshed, so that the refresh does not use old values.
    city_view.clear_light_cache();
    city_view.refresh(1);
}
