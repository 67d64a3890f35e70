/*
 * Keeps the table of walkers and ties each entry to its city's id list, its visitor and its actors
 * in the city view. Spawning checks the visitor or whole party first, then adds walkers and writes
 * their ids into the visitors' walker_id, which blocks a second spawn while it is set. Each tick
 * steps the walkers and then deletes the finished ones. Retiring goes the other way: can_retire
 * does the checking, and retire hands the people back to their emitters and deletes their walkers
 * without checking again.
 */
#include "traffic/WalkerArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "mesh/Actor.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cstring>

void WalkerArray::load_tuning() {
    tuning_real_range(tuning_real_value("WALKER", "speed"), speed_min, speed_max);
    turn_rate = tuning_real("WALKER", "speedR");
}

int32_t WalkerArray::add(int32_t city_id) {
    auto* w = new Walker;
    entries.push_back(w);
    // The id is the size after the push, so the first walker gets id 1 and sits in entries[0];
    // lookups by id subtract one.
    w->id = size();
    w->attachment.walker_id = w->id;
    w->city_id = int16_t(city_id);
    if (City* city = city_array.get_city(city_id)) city->walker_ids.add(&w->id);
    return w->id;
}

void WalkerArray::del(int32_t id) {
    Walker* w = get(id);
    if (!w) return;
    // The door queue, the actors and the city's list are cleared while the walker still exists,
    // because each step reads its fields.
    w->leave_door_queue();
    if (w->second_actor_id) city_view.delete_actor(w->second_actor_id);
    if (w->actor_id) city_view.delete_actor(w->actor_id);
    if (City* city = city_array.get_city(w->city_id)) {
        DynArray& ids = city->walker_ids;
        for (int32_t i = ids.count; i >= 1; --i) {
            int32_t v = 0;
            std::memcpy(&v, ids.get(i), sizeof v);
            if (v == id) {
                ids.remove_at(i);
                break;
            }
        }
    }
    delete w; // its destructor tears it down
    entries[size_t(id - 1)] = nullptr;
}

void WalkerArray::free_all() {
    for (int32_t i = size(); i >= 1; --i) {
        // Its actors leave the view with it (when the view still has them): an actor must
        // never outlive its owner.
        if (Walker* w = entries[size_t(i - 1)])
            for (int32_t slot : {int32_t(w->second_actor_id), int32_t(w->actor_id)})
                if (slot && BaseView::get_actor(slot)) city_view.delete_actor(slot);
        delete entries[size_t(i - 1)];
        entries[size_t(i - 1)] = nullptr;
    }
    entries.clear();
}

void WalkerArray::process() {
    // At game speed 0 nothing moves and finished walkers also stay until time runs again.
    if (sys.game_speed == 0) return;
    for (int32_t i = size(); i >= 1; --i)
        if (Walker* w = get(i); w && !w->is_finished()) w->process();
    // Deleting waits for a second pass, so a walker that finishes during the first can still be
    // looked up by those stepped after it.
    for (int32_t i = size(); i >= 1; --i)
        if (Walker* w = get(i); w && w->is_finished()) del(i);
}

int32_t WalkerArray::spawn_at_node(PathNode* start_node, int32_t visitor_id) {
    Visitor* v = visitor_array.get(visitor_id);
    if (!v) return 0;
    const City* city = city_array.get_city(v->city_id);
    if (!city || !city->road_array || city->road_array->piece_count == 0) return 0;
    const bool party = v->in_group && v->group;
    if (party) {
        // One party member who already has a customer unit or a walker refuses the whole party.
        // This runs before anything is created, so there is nothing to undo.
        for (int32_t i = 0; i < v->group->count; ++i)
            if (const Visitor* o = visitor_array.get(v->group->entries[i].visitor_id);
                o && (o->customer_unit_id || o->walker_id))
                return 0;
    } else if (v->customer_unit_id || v->walker_id) {
        return 0;
    }
    const int32_t id = add(v->city_id);
    v->walker_id = id;
    Walker* lead = get(id);
    if (!lead->init(party ? Walker::LEADER : Walker::SINGLE, visitor_id, start_node)) {
        del(id);
        // Without this reset the visitor would keep the deleted walker's id and the check above
        // would refuse every later spawn.
        v->walker_id = 0;
        return 0;
    }
    if (!party) return id;
    for (int32_t i = 0; i < v->group->count; ++i) {
        Visitor* o = visitor_array.get(v->group->entries[i].visitor_id);
        if (!o || !o->is_member) continue;
        const int32_t m = add(o->city_id);
        o->walker_id = m;
        get(m)->init(Walker::MEMBER, int32_t(o->id), start_node);
        lead->members.add(&m);
    }
    lead->update_formation_centre();
    return id;
}

int32_t WalkerArray::spawn_at_emitter(int32_t emitter_id, int32_t visitor_id) {
    const WalkerEmitter* e = walker_emitter_array.get(emitter_id);
    if (!e || !e->is_out_of_view()) return 0;
    return spawn_at_node(e->get_spawn_node(), visitor_id);
}

bool WalkerArray::can_retire(const Walker* w) const {
    // The cheapest test first: the street's count asks it of every walker each tick it is over
    // its target, and a walker bound for a restaurant, or just seen, fails it here.
    if (!w || w->interval <= RETIRE_INTERVAL) return false;
    // Either actor being visible is enough to keep the walker; a slot of 0 or an actor the view no
    // longer has does not count.
    for (int32_t slot : {w->actor_id, w->second_actor_id})
        if (const Actor* a = slot ? BaseView::get_actor(slot) : nullptr; a && a->visible_now > 0)
            return false;
    // A member never retires by itself: retire on its leader takes it along.
    if (w->role == Walker::MEMBER || w->entering_occupier_id) return false;
    const Visitor* v = visitor_array.get(w->visitor_id);
    // The party must be complete: a group of 3 needs a leader with 2 listed members.
    if (w->role == Walker::LEADER && v && v->group && v->group->count != w->members.count + 1) return false;
    // Bound for a restaurant: it is not sent home on the way.
    if (v && v->target_occupier_id && firm_of(occupier_array.get(v->target_occupier_id))) return false;
    return true;
}

void WalkerArray::retire(int32_t walker_id) {
    Walker* w = get(walker_id);
    if (!w) return;
    auto send_home = [&](Visitor* v) {
        // The walker id is read first, since the visitor may be deleted before the walker is.
        const int32_t walker = v->walker_id;
        v->release_special_customer(false);
        if (!walker_emitter_array.get(v->home_emitter_id))
            visitor_array.del(int32_t(v->id));
        else
            v->enter_emitter(v->home_emitter_id);
        del(walker);
    };
    Visitor* v = visitor_array.get(w->visitor_id);
    if (!v) {
        del(walker_id);
        return;
    }
    if (w->role == Walker::LEADER && v->in_group && v->group) {
        // The ids are copied out before anyone is sent home, so the second loop does not depend on
        // the group's entries, and each visitor is looked up afresh. The leader goes last.
        int32_t members[VisitorGroup::MAX_ENTRIES];
        int32_t n = 0;
        for (int32_t i = 0; i < v->group->count; ++i)
            if (const Visitor* o = visitor_array.get(v->group->entries[i].visitor_id); o && o->is_member)
                members[n++] = int32_t(o->id);
        for (int32_t i = 0; i < n; ++i)
            if (Visitor* o = visitor_array.get(members[i])) send_home(o);
    }
    send_home(v);
}
