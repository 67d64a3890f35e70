/*
 * Turns a placed road tile into traffic data and stores that tile as a record. Lane points are
 * placed in the world by the piece's angles and position, then matched to path nodes by
 * build_lanes and to the points of neighbouring tiles by link_points; the per-point arrays share
 * the model's point order. The model must be set before these steps, and create_traffic_lights
 * must run before build_lanes, since the phase tables copy the light ids it stores. write and
 * read_from keep the same item order, and pointers are looked up again on reading rather than
 * stored.
 */
#include "traffic/Road.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "interior/OccupierArray.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "shell/Sys.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadStream.h"
#include "traffic/RoadIntersect.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/RoadRes2.h"
#include "traffic/TrafficLight.h"
#include "traffic/TrafficLightArray.h"

#include <cstring>
#include <vector>

namespace {
constexpr int32_t LIST_STEP = 16;
// More entries than any lane model or list holds: a count above it comes from a damaged file.
constexpr int32_t MAX_ENTRIES = 65536;

City* city_of(int32_t city_id) {
    return city_array.get_city(int16_t(city_id));
}

// Null when the city or its map is missing, so a piece can exist without a map node.
CityMapNode* map_node_at(int32_t city_id, const D3DVECTOR& p) {
    City* city = city_of(city_id);
    return city && city->city_map ? city->city_map->find_sector(p) : nullptr;
}

// Gives null for a count of zero or less, so an array pointer may be null whenever its count is 0.
template <class T> T* alloc_zero(int32_t n) {
    return n > 0 ? static_cast<T*>(mem_alloc_zero(sizeof(T) * size_t(n))) : nullptr;
}
} // namespace

int32_t RoadPiece::model_point_count() const {
    return road_model ? road_model->point_count() : 0;
}

NodePathGraph* RoadPiece::graph() const {
    return map_node ? map_node->path_graph : nullptr;
}

// The range test guards the table index; a type outside the table is not switched off by it.
uint8_t RoadPiece::is_type_enabled() {
    return WorldObject::is_type_enabled() &&
           (type < 0 || type >= OBJECT_TYPE_COUNT || object_type_enabled[type]);
}

// A second call does nothing until deinit has run. The map node may come out null here, and
// build_lanes then looks it up again.
void RoadPiece::init(int32_t city) {
    if (initialized) return;
    set_scale(1.0f);
    city_id = city;
    map_node = map_node_at(city_id, {x, y, z});
    initialized = 1;
}

// An unchanged id returns before the lookup, so road_model is fetched only when the id differs.
// deinit clears both, which lets the same id be set again afterwards.
void RoadPiece::set_model(int32_t id) {
    if (id == model_id) return;
    model_id = id;
    road_model = road_res_2.get(id);
    if (!road_model) error_report.fatal("Road init error");
}

// Needs the model, whose point count sizes the table. An existing table is kept with its contents.
void RoadPiece::alloc_point_links() {
    if (point_links || model_point_count() < 1) return;
    point_link_count = model_point_count();
    point_links = alloc_zero<int32_t>(point_link_count);
}

// Only the angles and the position enter the matrix; the piece's scale has no effect on lane
// points or light slots.
D3DVECTOR RoadPiece::world_point(float mx, float my, float mz) const {
    D3DMATRIX m;
    matrix_rotation_angles(m, h_dir, v_dir, r_dir);
    matrix_set_position(m, {x, y, z});
    D3DVECTOR out;
    point_transform(out, D3DVECTOR{mx, my, mz}, m);
    return out;
}

void RoadPiece::create_traffic_lights() {
    mem_del(traffic_light_ids);
    traffic_light_count = 0;
    if (!road_model || road_model->light_slot_count() < 1) return;
    traffic_light_count = road_model->light_slot_count();
    traffic_light_ids = alloc_zero<int32_t>(traffic_light_count);
    for (int32_t i = 0; i < traffic_light_count; ++i) {
        const LightSlot& slot = road_model->light_slots[size_t(i)];
        // The slot's type is both the light's kind and its model in the traffic-light table.
        const int32_t id = traffic_light_array.add(city_id, piece_id, int16_t(slot.type), uint8_t(slot.type));
        if (TrafficLight* light = traffic_light_array.get(id)) {
            const D3DVECTOR w = world_point(slot.x, slot.y, slot.z);
            light->set_position(w.x, w.y, w.z);
            // The slot's angle is relative to the tile: a slot at 45 on a tile turned by 90 faces
            // 135.
            light->set_h_dir(slot.angle + h_dir);
        }
        // Ids are kept in slot order, because lane sets name lights by 1-based slot: light 2 is
        // traffic_light_ids[1].
        traffic_light_ids[i] = id;
    }
}

// Works in two passes: the lane points get their nodes first, then the lane sets become links
// between those nodes. Without a map node, its graph or a model nothing is built.
void RoadPiece::build_lanes() {
    if (!map_node) map_node = map_node_at(city_id, {x, y, z});
    NodePathGraph* g = graph();
    if (!g || !road_model) return;
    const int32_t points = model_point_count();
    if (!point_nodes && points > 0) point_nodes = alloc_zero<int32_t>(points);
    const bool several_sets = road_model->lane_set_count() > 1;
    for (int32_t i = 0; i < points; ++i) {
        const LanePoint& lp = road_model->points[size_t(i)];
        const D3DVECTOR w = world_point(lp.x, lp.y, lp.z);
        PathNode* node = nullptr;
        // Finding a node already within 3 units lets adjoining tiles share it, which is what joins
        // their lanes in the graph. Height is ignored. Offsets of 2 and 2 give 8, within the limit
        // of 9, and reuse the node; 3 and 1 give 10 and create a new one. The search runs from the
        // highest id down, so the newest node in range wins.
        for (int32_t id = g->node_count(); id >= 1 && !node; --id) {
            PathNode* n = g->get_node(id);
            const float dx = n->position.x - w.x, dy = n->position.y - w.y;
            if (dx * dx + dy * dy <= NODE_REUSE_DISTANCE_SQ) node = n;
        }
        if (!node) {
            node = g->get_node(g->create_node());
            if (!node) return;
            node->node_type = 0;
            node->position = w;
            node->radius = 0;
            node->bounds = {w, w};
            node->spawn_type = lp.type;
        }
        point_nodes[i] = node->id;
        // The piece takes the first free owner slot; when none is free the node does not record
        // it.
        for (int16_t& owner : node->owners)
            if (!owner) {
                owner = int16_t(piece_id);
                break;
            }
        // Lane points of a crossing are no place for a car or walker to appear.
        if (node->spawn_type && several_sets) node->spawn_type = 0;
    }

    // Each lane set that is not always on is one phase of the signal.
    int32_t phases = 0;
    for (const LaneSet& set : road_model->lane_sets)
        phases += set.number != LaneSet::ALWAYS_ON;
    City* city = city_of(city_id);
    RoadIntersect* intersect = nullptr;
    // 0 stands for no intersection, and stays when the model has a single lane set, has no phased
    // set, or the city is not found.
    intersection_id = 0;
    if (several_sets && phases > 0 && city) {
        intersection_id = city->intersections->add();
        intersect = city->intersections->get(intersection_id);
        intersect->set_phase_count(phases);
        intersect->key = intersection_id;
    }
    for (const LaneSet& set : road_model->lane_sets) {
        const bool phased = intersect && set.number != LaneSet::ALWAYS_ON;
        for (int32_t j = 0; j < set.lane_count(); ++j) {
            const int32_t from = set.from_points[size_t(j)], to = set.to_points[size_t(j)];
            // Lane ends are 1-based point numbers, hence the - 1 when indexing point_nodes. A lane
            // that names a point outside the model is skipped, not treated as an error.
            if (from < 1 || from > points || to < 1 || to > points) continue;
            PathLink* link = g->get_link(
                g->create_link(g->get_node(point_nodes[from - 1]), g->get_node(point_nodes[to - 1])));
            if (!link) continue;
            link->code = uint8_t(set.number);
            // A radius of zero or less leaves the width that the new link came with.
            if (set.radii[size_t(j)] > 0.0f) link->width = set.radii[size_t(j)];
            // Links under a phase start at 0, the others at 1; only the former are handed to the
            // intersection below.
            link->signal_state = phased ? 0 : 1;
            if (phased) {
                intersect->add_link(link);
                link->intersection_id = intersection_id;
                link->intersection_slot = uint8_t(intersect->phase_count);
            }
        }
    }
    if (intersect) fill_phase_tables(intersect);
}

// Copies each phase's group and light ids into the intersection. It can be run again once the
// lights exist: RoadArray::load does so after the pieces have been read.
void RoadPiece::fill_phase_tables(RoadIntersect* intersect) const {
    if (!road_model) return;
    // k counts phased sets only, matching the count build_lanes passes to set_phase_count. For
    // sets in the order always on, first phased, second phased, the phased ones get k = 0 and k =
    // 1.
    int32_t k = 0;
    for (const LaneSet& set : road_model->lane_sets) {
        if (set.number == LaneSet::ALWAYS_ON) continue;
        intersect->set_phase_group(k, set.number);
        intersect->set_phase_light_count(k, set.light_count());
        for (int32_t l = 0; l < set.light_count(); ++l) {
            // A slot number outside 1 to traffic_light_count yields id 0, which is also the result
            // for every light if create_traffic_lights has not run.
            const int32_t slot = set.lights[size_t(l)];
            intersect->set_phase_light(
                k, l, slot >= 1 && slot <= traffic_light_count ? traffic_light_ids[slot - 1] : 0);
        }
        ++k;
    }
}

// Point numbers are 0-based here. The tolerance of 0.01 applies to x and y separately, and z is
// not compared.
bool RoadPiece::points_coincide(RoadPiece* a, int32_t point_a, RoadPiece* b, int32_t point_b) {
    if (!a || !b || !a->road_model || !b->road_model || point_a < 0 || point_b < 0 ||
        point_a >= a->model_point_count() || point_b >= b->model_point_count())
        return false;
    const LanePoint& pa = a->road_model->points[size_t(point_a)];
    const LanePoint& pb = b->road_model->points[size_t(point_b)];
    const D3DVECTOR wa = a->world_point(pa.x, pa.y, pa.z), wb = b->world_point(pb.x, pb.y, pb.z);
    const float dx = wa.x - wb.x, dy = wa.y - wb.y;
    return dx >= -COINCIDE && dx <= COINCIDE && dy >= -COINCIDE && dy <= COINCIDE;
}

// Keeps the model's order, so entry i belongs to the same lane point as point_links[i] and
// point_nodes[i].
std::vector<D3DVECTOR> RoadPiece::world_points() const {
    std::vector<D3DVECTOR> out;
    if (!road_model) return out;
    out.reserve(road_model->points.size());
    for (const LanePoint& p : road_model->points)
        out.push_back(world_point(p.x, p.y, p.z));
    return out;
}

int32_t RoadPiece::link_points(RoadPiece* other) {
    if (!other) return link_count;
    return link_points(other, world_points(), other->world_points());
}

// Records on this piece which of its points lie on points of the other; the other piece is only
// read. `mine` must hold one entry per lane point of this model. Returns the total number of links
// the piece has, not the number added.
int32_t RoadPiece::link_points(RoadPiece* other, const std::vector<D3DVECTOR>& mine,
                               const std::vector<D3DVECTOR>& theirs) {
    const int32_t points = model_point_count();
    if (points < 1 || !other) return link_count;
    alloc_point_links();
    for (int32_t i = 0; i < points; ++i) {
        // A point linked by an earlier call keeps its neighbour, so the fatal error below is
        // reached only when two points of the same neighbour fall on this one.
        if (point_links[i]) continue;
        for (int32_t j = 0; j < int32_t(theirs.size()); ++j) {
            const float dx = mine[size_t(i)].x - theirs[size_t(j)].x,
                        dy = mine[size_t(i)].y - theirs[size_t(j)].y;
            if (dx < -COINCIDE || dx > COINCIDE || dy < -COINCIDE || dy > COINCIDE) continue;
            if (point_links[i]) error_report.fatal("Road : more than one point concide");
            if (link_count >= link_capacity) {
                links = static_cast<RoadPieceLink*>(
                    mem_resize_keep(links, sizeof(RoadPieceLink) * size_t(link_count),
                                    sizeof(RoadPieceLink) * size_t(link_capacity + LIST_STEP)));
                // The added tail is cleared: growing from 16 to 32 zeroes entries 16 to 31.
                std::memset(links + link_capacity, 0, sizeof(RoadPieceLink) * LIST_STEP);
                link_capacity += LIST_STEP;
            }
            links[link_count] = {other->piece_id, j, i};
            // The increment comes after the entry is written, so the stored index is 1-based: the
            // first link sits in links[0] and is noted as 1, leaving 0 free to mean unlinked.
            point_links[i] = ++link_count;
        }
    }
    return link_count;
}

// The per-point table is zeroed but stays allocated, while the link list is freed, so link_points
// can start afresh. With old indices left in the table it would skip those points.
void RoadPiece::clear_point_links() {
    if (point_links) std::memset(point_links, 0, sizeof(int32_t) * size_t(point_link_count));
    mem_del(links);
    link_count = link_capacity = 0;
}

// The neighbour is found through the city by its id on each call, since pieces can move in memory.
// The returned pointer holds only until the road array grows.
RoadPiece* RoadPiece::get_neighbour_at_point(int32_t point) const {
    if (!point_links || point < 0 || point >= point_link_count) return nullptr;
    const int32_t link = point_links[point];
    if (link < 1 || link > link_count) return nullptr;
    City* city = city_of(city_id);
    return city ? city->get_road(links[link - 1].piece_id) : nullptr;
}

// Returns a 0-based point, or -1. Close points of one tile can share a node, and then the first of
// them is returned.
int32_t RoadPiece::find_point_by_node(int32_t node_id) const {
    if (!point_nodes) return -1;
    for (int32_t i = 0; i < model_point_count(); ++i)
        if (point_nodes[i] == node_id) return i;
    return -1;
}

RoadPiece* RoadPiece::get_neighbour_at_node(int32_t node_id) const {
    const int32_t point = find_point_by_node(node_id);
    return point < 0 ? nullptr : get_neighbour_at_point(point);
}

// An id already in the list is not added twice, which is why remove_id can stop at the first
// match.
void RoadPiece::add_id(RoadIdList& list, int32_t id) {
    for (int32_t i = 0; i < list.count; ++i)
        if (list.ids[i] == id) return;
    if (list.count >= list.capacity) {
        list.ids =
            static_cast<int32_t*>(mem_resize_keep(list.ids, sizeof(int32_t) * size_t(list.count),
                                                  sizeof(int32_t) * size_t(list.capacity + LIST_STEP)));
        std::memset(list.ids + list.capacity, 0, sizeof(int32_t) * LIST_STEP);
        list.capacity += LIST_STEP;
    }
    list.ids[list.count++] = id;
}

void RoadPiece::remove_id(RoadIdList& list, int32_t id) {
    for (int32_t i = 0; i < list.count; ++i)
        if (list.ids[i] == id) {
            // array_remove is given a 1-based position, hence i + 1. The count is lowered here,
            // and the capacity stays for later additions.
            misc.array_remove(list.ids, list.count, 4, i + 1);
            --list.count;
            return;
        }
}

// Frees the arrays the piece owns. The destructor does not, so this must run before a piece is
// dropped. Nodes, links and lights held by other arrays are not touched, only the ids of them kept
// here.
void RoadPiece::deinit() {
    if (!initialized) return;
    mem_del(point_links);
    point_link_count = 0;
    mem_del(links);
    link_count = link_capacity = 0;
    for (RoadIdList* list : {&car_ids, &walker_ids}) {
        mem_del(list->ids);
        list->count = list->capacity = 0;
    }
    mem_del(point_nodes);
    mem_del(traffic_light_ids);
    traffic_light_count = 0;
    city_id = model_id = intersection_id = 0;
    road_model = nullptr;
    initialized = 0;
}

// ---- the piece record

int32_t RoadPiece::write(File* file) {
    // The city's resource name goes into the record beside its id, so that reading can recognise
    // the city even under another id.
    char name[CityInfo::NAME_LEN] = {};
    if (const City* city = city_of(city_id))
        if (const CityInfo* info = city_res.get(city->city_res_id))
            std::memcpy(name, info->name, sizeof name);
    // Capacities are trimmed to the counts on the live piece too, so the record holds no spare
    // room. The next addition simply reallocates, adding 16 entries to the count.
    link_capacity = link_count;
    car_ids.capacity = car_ids.count;
    walker_ids.capacity = walker_ids.count;
    const float position[3] = {x, y, z};
    // The chain stops at the first failed write. The order here is the record's layout, and
    // read_from must follow any change to it.
    bool ok = file->file_write(&type, 4) && file->file_write(position, 12) && file->file_write(&h_dir, 4) &&
              file->file_write(&r_dir, 4) && file->file_write(&v_dir, 4) && file->file_write(&scale, 4) &&
              file->file_write(&initialized, 4) && file->file_write(&model_id, 4) &&
              file->file_write(&piece_id, 4) && file->file_write(&city_id, 4) &&
              (city_id <= 0 || file->file_write(name, sizeof name)) &&
              file->file_write(&intersection_id, 4) && file->file_write(&point_link_count, 4) &&
              (point_link_count <= 0 || file->file_write(point_links, 4 * uint32_t(point_link_count))) &&
              file->file_write(&link_capacity, 4) && file->file_write(&link_count, 4) &&
              (link_count <= 0 || file->file_write(links, 12 * uint32_t(link_count)));
    const int32_t points = model_point_count();
    if (ok && points > 0) {
        // The record holds no count for the node ids, because the reader takes it from the model.
        // A piece whose lanes were never built therefore writes zeros to keep the length right.
        int32_t* zeros = point_nodes ? nullptr : alloc_zero<int32_t>(points);
        ok = file->file_write(point_nodes ? point_nodes : zeros, 4 * uint32_t(points));
        mem_del(zeros);
    }
    for (RoadIdList* list : {&car_ids, &walker_ids})
        ok = ok && file->file_write(&list->capacity, 4) && file->file_write(&list->count, 4) &&
             (list->count <= 0 || file->file_write(list->ids, 4 * uint32_t(list->count)));
    return ok ? 1 : 0;
}

template <class F> int32_t RoadPiece::read_from(F* file) {
    auto count_ok = [](int32_t n) { return n >= 0 && n <= MAX_ENTRIES; };
    float position[3];
    // Kept apart from model_id on purpose: set_model returns early on an equal id and would leave
    // road_model null.
    int32_t stored_model = 0;
    if (!road_read(file, &type, 4) || !road_read(file, position, 12) || !road_read(file, &h_dir, 4) ||
        !road_read(file, &r_dir, 4) || !road_read(file, &v_dir, 4) || !road_read(file, &scale, 4) ||
        !road_read(file, &initialized, 4) || !road_read(file, &stored_model, 4) ||
        !road_read(file, &piece_id, 4) || !road_read(file, &city_id, 4))
        return 0;
    x = position[0], y = position[1], z = position[2];
    // One byte longer than the stored name, so the text stays terminated even when the name fills
    // its field.
    char name[CityInfo::NAME_LEN + 1] = {};
    if (city_id > 0 && !road_read(file, name, CityInfo::NAME_LEN)) return 0;
    // The stored id counts only if the city it finds now has the stored name; otherwise the city
    // is looked up by name.
    const City* city = city_of(city_id);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    if (!info || std::strncmp(info->name, name, CityInfo::NAME_LEN) != 0)
        city_id = city_array.find_by_res_name(name);
    // A model the table lacks is a damaged file here, not a map error.
    if (!road_res_2.get(stored_model)) return 0;
    // Set before anything is allocated, whatever the record says: deinit returns at once on a
    // piece that is not initialized, and a failure further down would leak the arrays.
    initialized = 1;
    if (!road_read(file, &intersection_id, 4)) return 0;
    set_model(stored_model);
    // Light ids are not in the record. The lights are made anew from the model's slots, which
    // needs the model, position and angles already read.
    create_traffic_lights();
    const int32_t points = model_point_count();
    // Either 0, for a piece never linked, or exactly the model's point count; checking it first
    // keeps a bad number from sizing the allocation.
    if (!road_read(file, &point_link_count, 4) || (point_link_count != 0 && point_link_count != points))
        return 0;
    point_links = alloc_zero<int32_t>(point_link_count);
    if (point_link_count && !road_read(file, point_links, 4 * uint32_t(point_link_count))) return 0;
    if (!road_read(file, &link_capacity, 4) || !road_read(file, &link_count, 4) || !count_ok(link_count) ||
        link_capacity < link_count || link_capacity > MAX_ENTRIES)
        return 0;
    links = alloc_zero<RoadPieceLink>(link_capacity);
    if (link_count && !road_read(file, links, 12 * uint32_t(link_count))) return 0;
    // Indices into links are 1-based, so both 0 and link_count itself are valid.
    for (int32_t i = 0; i < point_link_count; ++i)
        if (point_links[i] < 0 || point_links[i] > link_count) return 0;
    // Only this piece's end of a link can be checked now. The neighbour may not have been read
    // yet, so RoadArray::check_pieces tests the other end, along with the node ids.
    for (int32_t i = 0; i < link_count; ++i)
        if (links[i].own_point < 0 || links[i].own_point >= points) return 0;
    point_nodes = alloc_zero<int32_t>(points);
    if (points && !road_read(file, point_nodes, 4 * uint32_t(points))) return 0;
    for (RoadIdList* list : {&car_ids, &walker_ids}) {
        if (!road_read(file, &list->capacity, 4) || !road_read(file, &list->count, 4) ||
            !count_ok(list->count) || list->capacity < list->count || list->capacity > MAX_ENTRIES)
            return 0;
        list->ids = alloc_zero<int32_t>(list->capacity);
        if (list->count && !road_read(file, list->ids, 4 * uint32_t(list->count))) return 0;
    }
    map_node = map_node_at(city_id, {x, y, z});
    // Done last, so a record that fails earlier enters no occupier.
    if (!std::strstr(name, "MainMenu"))
        road_occupier_array.add_road_occupier(city_id, x, y, z, h_dir, piece_id);
    return 1;
}

int32_t RoadPiece::read(File* file) {
    return read_from(file);
}

int32_t RoadPiece::read(FileMem* file) {
    return read_from(file);
}
