/*
 * Holds the places in a city that have a weight and a list of visitor ids, and gives each a share
 * of the city's population by weight. List entries count from 1 and 0 marks a hole; a visitor's
 * emitter_slot hints at its own entry, so a removal normally needs no search. Removing leaves a
 * hole to keep the other hints true, and packing closes the holes and writes the hints anew. The
 * array owns the emitters while each city lists their ids, so add and del change both sides.
 */
#include "traffic/WalkerEmitterArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include <algorithm>
#include <cstring>

void WalkerEmitter::clear_visitors() {
    visitors.clear();
    visitors.resize_capacity(VISITOR_GROW_STEP);
    visitor_total = 0;
}

// Gives 0 both for a hole and for an index at which the list returns nothing, so callers test one
// value.
int32_t WalkerEmitter::get_visitor_id(int32_t i) const {
    int32_t id = 0;
    if (const void* p = visitors.get(i)) std::memcpy(&id, p, sizeof id);
    return id;
}

Visitor* WalkerEmitter::get_visitor(int32_t i) const {
    const int32_t id = get_visitor_id(i);
    return id ? visitor_array.get(id) : nullptr;
}

void WalkerEmitter::add_visitor(int32_t visitor_id) {
    visitors.add(&visitor_id);
    ++visitor_total;
    if (Visitor* v = visitor_array.get(visitor_id)) v->emitter_slot = visitors.count;
}

namespace {
// Every listed visitor learns its entry again; a list read from a save holds no hints.
void reindex_emitter_visitors(const WalkerEmitter& e) {
    for (int32_t i = 1; i <= e.visitors.count; ++i)
        if (Visitor* v = e.get_visitor(i)) v->emitter_slot = i;
}
} // namespace

void WalkerEmitter::remove_visitor(int32_t visitor_id) {
    if (!visitor_id) return;
    Visitor* v = visitor_array.get(visitor_id);
    int32_t slot = v ? v->emitter_slot : 0;
    // The hint counts only if the entry it points at still holds this very id; visitor_id is not 0
    // here, so a hole cannot match.
    if (get_visitor_id(slot) != visitor_id) {
        // No good hint (a list read from a save, or a visitor the array no longer holds):
        // one search, and with a visitor the hints of the whole list are set again.
        slot = 0;
        for (int32_t i = visitors.count; i >= 1 && !slot; --i)
            if (get_visitor_id(i) == visitor_id) slot = i;
        if (!slot) return;
        if (v) reindex_emitter_visitors(*this);
    }
    const int32_t none = 0;
    visitors.update_at(&none, slot);
    --visitor_total;
    if (v) v->emitter_slot = 0;
    // Empty entries at the end go at once; the others when they outnumber the visitors, so
    // that the list's length stays within twice its visitors.
    while (visitors.count > 0 && get_visitor_id(visitors.count) == 0)
        --visitors.count;
    if (visitors.current > visitors.count) visitors.current = visitors.count;
    // With 100 visitors and a grow step no larger than that, 100 holes are still kept and the
    // 101st starts the packing.
    if (visitors.count - visitor_total > std::max(visitor_total, int32_t(VISITOR_GROW_STEP))) pack_visitors();
}

void WalkerEmitter::pack_visitors() {
    int32_t kept = 0;
    for (int32_t i = 1; i <= visitors.count; ++i) {
        const int32_t id = get_visitor_id(i);
        if (!id) continue;
        ++kept;
        // kept never passes i, so an entry is overwritten only after it was read: 5, 0, 7, 0, 9
        // becomes 5, 7, 9 with hints 1, 2, 3.
        if (kept != i) visitors.update_at(&id, kept);
        if (Visitor* v = visitor_array.get(id)) v->emitter_slot = kept;
    }
    visitors.count = kept;
    visitor_total = kept;
    if (visitors.current > visitors.count) visitors.current = visitors.count;
}

int32_t WalkerEmitter::get_population_share() const {
    if (capacity_weight == 0) return 0;
    const City* city = city_array.get_city(city_id);
    if (!city) return 0;
    int64_t total = 0;
    for (int32_t i = 1; i <= city->get_walker_emitter_count(); ++i)
        if (const WalkerEmitter* e = city->get_walker_emitter(i)) total += e->capacity_weight;
    if (total == 0) return 0;
    // The product is formed in 64 bits and the division drops the remainder: three emitters of
    // weight 100 in a city of 1000 get 333 each, one short of the population.
    return int32_t(int64_t(city->population) * capacity_weight / total);
}

PathNode* WalkerEmitter::get_spawn_node() const {
    const City* city = city_array.get_city(city_id);
    if (!city || !city->city_map) return nullptr;
    return city->city_map->find_path_point(2, x, y, 0);
}

// An unknown city, a missing node or a node without a first owner counts as in view. Otherwise one
// owning piece with a visible actor is enough for false; empty owner slots are skipped.
bool WalkerEmitter::is_out_of_view() const {
    const City* city = city_array.get_city(city_id);
    if (!city) return false;
    const PathNode* node = get_spawn_node();
    if (!node || !node->owners[0]) return false;
    for (int16_t owner : node->owners) {
        if (!owner || !city->road_array) continue;
        const RoadPiece* piece = city->road_array->get(owner);
        if (piece && piece->actor_id && piece->visible) return false;
    }
    return true;
}

int32_t WalkerEmitterArray::add(int32_t city_id, float x, float y) {
    City* city = city_array.get_city(city_id);
    if (!city) return 0;
    auto* emitter = new WalkerEmitter;
    emitter->city_id = int16_t(city_id);
    emitter->x = x;
    emitter->y = y;
    emitter->kind = WalkerEmitter::RESIDENTIAL;
    emitter->capacity_weight = 100;
    emitter->selected = 0;
    entries.push_back(emitter);
    // The emitter was just appended, so the new size is its id and id - 1 its index; slots emptied
    // by del are not filled here.
    emitter->id = int16_t(size());
    const int16_t id = emitter->id;
    city->walker_emitter_ids.add(&id);
    return id;
}

void WalkerEmitterArray::del(int32_t id) {
    WalkerEmitter* emitter = get(id);
    if (!emitter) return;
    if (City* city = city_array.get_city(emitter->city_id)) {
        DynArray& ids = city->walker_emitter_ids;
        for (int32_t i = ids.count; i >= 1; --i) {
            int16_t v = 0;
            std::memcpy(&v, ids.get(i), sizeof v);
            if (v == id) {
                ids.remove_at(i);
                break;
            }
        }
    }
    emitter->clear_visitors();
    delete emitter;
    entries[size_t(id - 1)] = nullptr;
}

void WalkerEmitterArray::free_all() {
    for (int32_t i = size(); i >= 1; --i) {
        delete entries[size_t(i - 1)];
        entries[size_t(i - 1)] = nullptr;
    }
    entries.clear();
}
