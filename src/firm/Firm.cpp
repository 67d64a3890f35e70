/*
 * Sets a restaurant up, releases it again and keeps the id lists through which it reaches its
 * orders, rooms, messages and performers. The records sit in shared arrays while the firm holds
 * only their int16 recnos, so adding or deleting usually touches both the array and the list. List
 * positions count from 1, and a lookup outside a list yields recno 0. The live flag links init and
 * deinit: it decides whether there is anything beyond the script and the building to release.
 * Chain membership is kept on both sides, by franchise_recno here and by the chain's own list of
 * firms.
 */
#include "firm/Firm.h"

#include "core/CallLog.h"
#include "firm/FirmArray.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrderArray.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageArray.h"
#include "interior/FloorArray.h"
#include "interior/Floor.h"
#include "item/PerformGroupArray.h"
#include "tables/AiFirmScript.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TuningValue.h"
#include "traffic/RoadNameRes.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <cstring>
#include <string>

// The lists hold two-byte elements, so the recno is narrowed before its address is handed over;
// passing the int32_t itself would give the list the wrong width. Recnos must therefore fit in an
// int16_t.
void id_list_add(DynArray& list, int32_t recno) {
    const int16_t value = int16_t(recno);
    list.add(&value);
}

Firm::Firm() {
    next_unit_index = 1;
    reputation_level = 1;
    detail_level = 2;
}

// After an earlier deinit, live is 0 and script is null, so just the building's part runs again.
Firm::~Firm() {
    Firm::deinit();
}

bool Firm::init(int32_t city, float px, float py, float pz, float heading, int32_t building_kind,
                int32_t storey_count_arg, int32_t first_storey_arg, int32_t group, int32_t cuisine_class_arg,
                int32_t market_group_arg, int32_t firm_kind_arg, const char* name_arg, int32_t franchise,
                int32_t layout, int32_t view) {
    first_storey = int16_t(first_storey_arg);
    group_recno = int16_t(group);
    firm_kind = uint8_t(firm_kind_arg);
    founding_date = game_time.day_no;
    // Set before the first step that can fail, so that a deinit after refused storeys takes the
    // full release path.
    live = 1;
    // is_ai_firm looks up the company through group_recno, which must be stored by now.
    if (is_ai_firm()) ai_marker = 255;
    Building::init(city, px, py, pz, heading, building_kind, storey_count_arg, view);
    if (franchise) set_franchise(franchise);
    if (!create_floors()) {
        // Refused storeys: nothing more is built on them, and the chain forgets the restaurant
        // (without the dissolving a leaving member brings; the founder takes it away).
        if (Franchise* chain = get_franchise()) chain->remove_firm(chain->find_firm(recno));
        // With the recno at 0, a later deinit finds no chain to leave, so the chain stays even if
        // this leaves it with one restaurant or none.
        franchise_recno = 0;
        return false;
    }
    apply_layout(layout);
    place_entrance_door();
    if (top_storey > 1) place_stairs();
    place_windows();
    cuisine_class = uint8_t(cuisine_class_arg); // a menu copied from the chain places by it
    create_food_menu();
    market_group = uint8_t(market_group_arg);
    // A longer name is cut to the buffer and still terminated; a null name becomes an empty one.
    std::snprintf(name, sizeof name, "%s", name_arg ? name_arg : "");
    opening_time = next_opening_time = firm_tuning.default_open_minute;
    closing_time = closed_at_time = next_closing_time = firm_tuning.default_close_minute;
    // Times are in minutes, so last orders end an hour before closing: a closing time of 1320
    // gives 1260.
    last_order_time = next_last_order_time = firm_tuning.default_close_minute - 60;
    attraction = 0;
    chain_flag_b = 1;
    chain_flag_a = 1;
    choose_default_uniforms();
    calc_service_rating();
    calc_environment_rating();
    calc_price_rating();
    ambient_open = tuning_real("LIGHT", "AMBBRIGO");
    ambient_closed = tuning_real("LIGHT", "AMBBRIGC");
    ambient_brightness = ambient_open;
    chef_attraction_step = firm_tuning.chef_attraction_step;
    close_down();
    // Stored after close_down, so that -1 replaces whatever state that step leaves.
    open_for_business = -1;
    link_to_road();
    site_width = uint8_t(get_width());
    site_height = uint8_t(get_height());
    spawn_x = px, spawn_y = py, spawn_z = pz;
    sale_mode = 1;
    road_name_id = 0;
    if (is_ai_firm()) opening_state = 0;
    return true;
}

void Firm::deinit() {
    delete script;
    script = nullptr;
    // The script is deleted above this test because attach_script can give one to a firm that was
    // never set up.
    if (!live) return Building::deinit(); // never set up, or released already
    live = 0;
    release_demand();
    release_walkers(1);
    free_food_menu();
    leave_franchise();
    // Counting down keeps the positions still to visit valid. Counting up through three entries
    // would remove the first, then the second of the remaining two, and stop with one left over.
    for (int32_t n = performers.count; n >= 1; --n)
        remove_perform_group(n);
    free_floors();
    free_outdoor_floor();
    for (int32_t n = food_orders.count; n >= 1; --n)
        del_food_order(n);
    for (int32_t n = completed_orders.count; n >= 1; --n)
        del_completed_order(n);
    del_all_messages();
    // Only the recnos are dropped; the opinion records themselves are not touched here.
    opinions.clear();
    // A lift left in its array would keep item numbers of slots that get reused, and be saved.
    for (int32_t n = food_lifts.count; n >= 1; --n)
        food_lift_array.remove(id_list_at(food_lifts, n));
    food_lifts.clear();
    Building::deinit();
}

// ---- identity and owners

void Firm::set_name_from_list(int32_t n) {
    // Records count from 1; a number out of range leaves both the name and name_id as they were.
    if (n < 1 || n > restaurant_name_res.rec_count) return;
    std::snprintf(name, sizeof name, "%s", restaurant_name_res[n]->display_name);
    name_id = int16_t(n);
}

const char* Firm::get_street_name() const {
    return road_name_res.get_name(road_name_id);
}

const char* Firm::get_full_name() const {
    static std::string text;
    text = name;
    // The blank is added even when the street has no name, so "Roma" then becomes "Roma " with a
    // trailing blank.
    text += ' ';
    text += get_street_name();
    return text.c_str();
}

Franchise* Firm::get_franchise() const {
    return franchise_recno ? franchise_array.get(franchise_recno) : nullptr;
}

// Does not take the firm out of a former chain, so leave_franchise has to come first when there is
// one. The parameter hides the member of the same name, hence this->recno for the firm's own
// number.
void Firm::set_franchise(int32_t recno) {
    franchise_recno = int16_t(recno);
    if (Franchise* f = get_franchise()) f->add_firm(this->recno);
}

// The chain is fetched before franchise_recno is cleared, because the lookup reads that field.
// When two restaurants share a chain and one leaves, the count drops to 1 and the other leaves by
// recursion; that inner call finds 0 members and deletes the chain. Each leaver then recalculates
// its firm rating as a restaurant without a chain.
void Firm::leave_franchise() {
    Franchise* chain = get_franchise();
    if (!franchise_recno) return;
    const int32_t chain_recno = franchise_recno;
    franchise_recno = 0;
    if (chain) {
        chain->remove_firm(chain->find_firm(recno));
        if (chain->firm_count() == 0) {
            franchise_array.del(chain_recno);
        } else if (chain->firm_count() == 1) {
            // A chain never keeps a single restaurant.
            if (Firm* last = firm_of(occupier_array.get(chain->firm_ids[0])))
                last->leave_franchise();
            else
                franchise_array.del(chain_recno);
        }
    }
    calc_firm_rating();
}

// A chain's budget replaces the restaurant's own, so a value set through set_daily_training_budget
// shows here only while the firm is in no chain. The advertising budget follows the same rule.
float Firm::get_daily_training_budget() const {
    const Franchise* chain = get_franchise();
    return chain ? chain->daily_training_budget : daily_training_budget;
}

float Firm::get_daily_advert_budget() const {
    const Franchise* chain = get_franchise();
    return chain ? chain->daily_advert_budget : daily_advert_budget;
}

void Firm::set_selected(int32_t flag) {
    // Repeating the current state changes nothing, so a second deselection does not move
    // deselected_at forward.
    if (uint8_t(flag != 0) == is_selected) return;
    is_selected = uint8_t(flag != 0);
    if (is_selected)
        detail_level = 1;
    else
        deselected_at = game_time.minutes;
}

// ---- lists

Floor* Firm::get_floor(int32_t n) const {
    return floor_array.get_floor(id_list_at(floors, n));
}

int16_t Firm::get_room(int32_t n) const {
    return id_list_at(rooms, n);
}

int32_t Firm::add_room(int32_t room_recno) {
    id_list_add(rooms, room_recno);
    // The new count is also the list position of the room just added.
    return rooms.count;
}

void Firm::del_room(int32_t n) {
    if (rooms.get(n)) rooms.remove_at(n);
}

FoodOrder* Firm::get_food_order(int32_t n) const {
    return food_order_array.get(id_list_at(food_orders, n));
}

int32_t Firm::add_food_order(const FoodOrder& order) {
    const int32_t recno = food_order_array.add(order);
    // Recno 0 means the array took no order, and it must not enter the list.
    if (recno) id_list_add(food_orders, recno);
    return recno;
}

void Firm::del_food_order(int32_t n) {
    if (!food_orders.get(n)) return;
    // The order is reached through its list entry, so the record goes before the entry. If the
    // recno is stale, just the entry is removed.
    if (const FoodOrder* order = get_food_order(n)) food_order_array.remove(order->id);
    food_orders.remove_at(n);
}

FoodOrder* Firm::get_completed_order(int32_t n) const {
    return food_order_array.get(id_list_at(completed_orders, n));
}

int32_t Firm::add_completed_food_order(const FoodOrder& order) {
    // The order passed in is const and may name another firm, so a copy is stamped with this
    // restaurant. add_food_order, in contrast, stores the order's firm field as given.
    FoodOrder copy = order;
    copy.firm = int16_t(recno);
    const int32_t added = food_order_array.add(copy);
    if (added) id_list_add(completed_orders, added);
    return added;
}

void Firm::del_completed_order(int32_t n) {
    if (!completed_orders.get(n)) return;
    if (const FoodOrder* order = get_completed_order(n)) food_order_array.remove(order->id);
    completed_orders.remove_at(n);
}

int16_t Firm::get_opinion(int32_t n) const {
    return id_list_at(opinions, n);
}

void Firm::add_opinion(int32_t opinion_recno) {
    id_list_add(opinions, opinion_recno);
}

void Firm::del_opinion(int32_t n) {
    if (opinions.get(n)) opinions.remove_at(n);
}

int32_t Firm::count_items(int32_t item_class, int32_t item_type) const {
    int32_t n = 0;
    for (int32_t k = 1; k <= floors.count; ++k)
        if (const Floor* floor = get_floor(k)) n += floor->count_items(item_class, item_type);
    return n;
}

FoodLift* Firm::get_food_lift(int32_t n) const {
    return food_lift_array.get(id_list_at(food_lifts, n));
}

int16_t Firm::get_message(int32_t n) const {
    return id_list_at(messages, n);
}

int16_t Firm::add_message(int32_t type, const char* text) {
    const int16_t n = message_array.add(type, text, recno);
    if (n) id_list_add(messages, n);
    has_new_message = 1;
    return n;
}

// The game event is found by the message's number, so it is deleted while that number still
// belongs to this message. The list entry goes last because the number was read from it.
void Firm::del_message(int32_t n) {
    if (!messages.get(n)) return;
    const int16_t message = get_message(n);
    if (game_event_sys.find_event(message, GameEventSys::KIND_MESSAGE))
        game_event_sys.del_event(message, GameEventSys::KIND_MESSAGE);
    message_array.del(message);
    messages.remove_at(n);
}

void Firm::del_all_messages() {
    for (int32_t n = messages.count; n >= 1; --n)
        del_message(n);
}

PerformGroup* Firm::get_perform_group(int32_t n) const {
    return perform_group_array.get(id_list_at(performers, n));
}

int32_t Firm::hire_perform_group(int32_t type) {
    const int32_t group = perform_group_array.add(type, recno);
    if (group) id_list_add(performers, group);
    return group;
}

// Pay comes first, since pay_performers takes the list position and needs the entry still in
// place. The performance rating is recalculated last, so that it covers only the groups that
// remain.
void Firm::remove_perform_group(int32_t n) {
    if (!performers.get(n)) return;
    pay_performers(n);
    perform_group_array.del(id_list_at(performers, n));
    performers.remove_at(n);
    calc_performance_rating();
}

// ---- the statistics script

void Firm::attach_script(const char* base_name, int32_t run) {
    delete script;
    script = new AiFirmScript;
    script->base_name = base_name;
    const std::string file = std::string(base_name) + "." + "TXT";
    script->load(file.c_str());
    if (run) run_script();
}

void Firm::run_script() {
    if (script) script->apply(this);
}
