// The walkers' saved section. The block stores ids and "present or not" slots; reading takes
// the map, sector, animation set and route back from the walker's city and the tables.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/File.h"
#include "save/SaveIdTable.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include <cstring>
#include <memory>

int32_t Walker::write_save(File* file) {
    if (!WorldObject::write(file)) return 0;
    if (!file->file_write(&attachment.walker_id, 4) || !attachment.WorldObject::write(file)) return 0;
    WalkerBlock b = *this;
    b.anim_set_slot = anim_set ? 1 : 0;
    b.sector_slot = sector ? 1 : 0;
    b.city_map_slot = city_map ? 1 : 0;
    b.route_slot = route ? 1 : 0;
    // The view's actors and the reserved word belong to this run: a load clears them, so the
    // file holds them cleared and a loaded game saves as the game it came from.
    b.actor_id = b.second_actor_id = 0;
    std::memset(b.reserved_1, 0, sizeof b.reserved_1);
    if (!file->file_write(&b, sizeof b) || !members.write_file(file)) return 0;
    if (!route) return 1;
    const int32_t n = route->count();
    if (!save_io::put_raw32(file, n)) return 0;
    for (int32_t i = n; i >= 0; --i) {
        const PathNode* node = route->get(i);
        if (!save_io::put_raw32(file, node ? node->id : 0)) return 0;
    }
    return 1;
}

namespace {
// The route stored as n, then node ids n..0, on the graph; null when n is outside the graph's
// node count or an id names no node.
std::unique_ptr<NodePath> read_route(File* file, const NodePathGraph* graph) {
    int32_t n = 0;
    if (!save_io::get_raw32(file, n) || !graph || n < 0 || n > graph->node_count()) return nullptr;
    auto path = std::make_unique<NodePath>();
    for (int32_t i = n; i >= 0; --i) {
        int32_t id = 0;
        PathNode* node = save_io::get_raw32(file, id) ? graph->get_node(id) : nullptr;
        if (!node) return nullptr;
        if (i > 0)
            path->add(node);
        else
            path->start = node;
    }
    return path;
}
} // namespace

int32_t Walker::read_save(File* file) {
    WorldObject base, held;
    int32_t held_walker = 0;
    WalkerBlock b{};
    if (!base.read(file) || !file->file_read(&held_walker, 4) || !held.read(file) || !file->file_read(&b, sizeof b))
        return 0;
    if (b.anim_set_slot > 1 || b.sector_slot > 1 || b.city_map_slot > 1 || b.route_slot > 1) return 0;
    if (!members.read_file(file)) return 0;
    City* city = city_array.get_city(b.city_id);
    if (!city) return 0;
    if (b.road_piece_id && !(city->road_array && city->road_array->get(b.road_piece_id))) return 0;
    std::unique_ptr<NodePath> path;
    if (b.route_slot) {
        path = read_route(file, city->road_array ? city->road_array->path_graph : nullptr);
        if (!path) return 0;
    }

    static_cast<WorldObject&>(*this) = base;
    type = UNIT_KIND;
    static_cast<WorldObject&>(attachment) = held;
    attachment.type = UNIT_KIND + 1;
    attachment.walker_id = held_walker;
    static_cast<WalkerBlock&>(*this) = b;

    repair_saved_appearance(appearance);
    pick_anim_set();
    // Actors belong to the view that made them; the view makes new ones.
    actor_id = second_actor_id = 0;
    std::memset(reserved_1, 0, sizeof reserved_1);
    // An animation state outside walking and idle is set again; the animation keeps the time
    // it started, as saved.
    const uint32_t saved_anim_start = anim_start;
    if (anim_kind < 1) {
        set_walking(1);
        set_walking(0);
    } else if (anim_kind > 2) {
        set_walking(0);
        set_walking(1);
    }
    anim_start = saved_anim_start;
    city_map = city->city_map;
    city_map_slot = city_map ? 1 : 0;
    sector = city_map ? city_map->find_sector(D3DVECTOR{x, y, z}) : nullptr;
    sector_slot = sector ? 1 : 0;
    route = path.release();
    route_slot = route ? 1 : 0;
    return 1;
}

int32_t WalkerArray::write_save(File* file) const {
    return save_io::write_id_table(file, *this, [](File* f, Walker* w) { return w->write_save(f); });
}

int32_t WalkerArray::read_save(File* file) {
    free_all();
    bool ok = save_io::read_id_table(file, *this, [](File* f, int32_t slot) -> Walker* {
        auto w = std::make_unique<Walker>();
        if (w->read_save(f) && w->id == slot) return w.release();
        // Never listed on its road piece: nothing to take it off.
        w->road_piece_id = 0;
        w->on_link = 0;
        return nullptr;
    }) != 0;
    // A member list may only name walkers of this section.
    for (int32_t i = 1; ok && i <= size(); ++i)
        if (const Walker* w = get(i))
            for (int32_t k = 1; ok && k <= w->members.count; ++k)
                ok = get(w->get_member_id(k)) != nullptr;
    if (ok) return 1;
    for (Walker* w : entries)
        if (w) w->road_piece_id = 0, w->on_link = 0;
    free_all();
    return 0;
}
