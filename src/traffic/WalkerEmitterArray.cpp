#include "traffic/WalkerEmitterArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/VisitorArray.h"

#include <cstring>

void WalkerEmitter::clear_visitors() {
    visitors.clear();
    visitors.resize_capacity(VISITOR_GROW_STEP);
}

int32_t WalkerEmitter::get_visitor_id(int32_t i) const {
    int32_t id = 0;
    if (const void* p = visitors.get(i)) std::memcpy(&id, p, sizeof id);
    return id;
}

Visitor* WalkerEmitter::get_visitor(int32_t i) const {
    return visitor_array.get(get_visitor_id(i));
}

void WalkerEmitter::add_visitor(int32_t visitor_id) {
    visitors.add(&visitor_id);
}

void WalkerEmitter::remove_visitor(int32_t visitor_id) {
    for (int32_t i = visitors.count; i >= 1; --i)
        if (get_visitor_id(i) == visitor_id) {
            visitors.remove_at(i);
            return;
        }
}

int32_t WalkerEmitter::get_population_share() const {
    if (capacity_weight == 0) return 0;
    const City* city = city_array.get_city(city_id);
    if (!city) return 0;
    int64_t total = 0;
    for (int32_t i = 1; i <= city->get_walker_emitter_count(); ++i)
        if (const WalkerEmitter* e = city->get_walker_emitter(i)) total += e->capacity_weight;
    if (total == 0) return 0;
    return int32_t(int64_t(city->population) * capacity_weight / total);
}

PathNode* WalkerEmitter::get_spawn_node() const {
    const City* city = city_array.get_city(city_id);
    if (!city || !city->city_map) return nullptr;
    return city->city_map->find_path_point(2, x, y, 0);
}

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
