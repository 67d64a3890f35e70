/*
 * Drives a car along the path graph of its map sector and saves and restores it. The car keeps a
 * window of four nodes joined by three links and travels the middle link, with one node behind it
 * and one ahead. Each step fills the empty end of the window, spends the distance to travel along
 * a spline, and shifts the window when the middle link is finished. Along the way the car is
 * counted on the link it occupies and listed with the road piece it is on, and both have to be
 * undone when it goes. Loading checks the whole record against the city before it changes the car.
 */
#include "traffic/Car.h"
#include "traffic/TrafficLight.h"

#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/File.h"
#include "core/Misc.h"
#include "core/TurnAngle.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "traffic/CarArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/PathSpline.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cmath>
#include <cstring>

namespace {
// Start values that `Car::init` copies into the car's lights, entry by entry in the same order.
struct LightLook {
    uint8_t colour[4];
    float size_x, size_y;
};
// Head lights, indicators, brake lights and the rear lamp.
constexpr LightLook LIGHT_LOOKS[Car::LIGHT_COUNT] = {
    {{255, 255, 255, 125}, 40, 40}, {{255, 255, 255, 125}, 40, 40}, {{255, 128, 0, 125}, 28, 20},
    {{255, 128, 0, 125}, 28, 20},   {{255, 128, 0, 125}, 28, 20},   {{255, 128, 0, 125}, 28, 20},
    {{255, 0, 0, 125}, 40, 30},     {{255, 0, 0, 125}, 40, 30},     {{255, 0, 0, 125}, 28, 20},
};


// A read that refuses what the file no longer holds.
bool get(File* file, void* out, uint32_t n) {
    // Worked out in 64 bits, so a position past the end gives a negative rest and not a huge one.
    // A short file fails here before anything is read.
    const int64_t left = int64_t(uint32_t(file->file_size())) - file->file_pos();
    return left >= int64_t(n) && file->file_read(out, n);
}

bool put(File* file, const void* data, uint32_t n) {
    return file->file_write(data, n) != 0;
}

// The car record after the world object's 32 bytes, in its stored order.
struct CarRecord {
    int32_t initialised;
    int32_t node_ids[4];
    int32_t link_ids[3];
    PathSplineRecord spline;
    uint32_t hidden_since;
    int32_t kind;
    int32_t recno;
    int32_t city_id;
    uint8_t remove_mark;
    uint32_t last_tick;
    int32_t piece_id;
    uint8_t on_link;
    float link_pos, link_len, speed;
};

bool is_flag(int32_t v) {
    return v == 0 || v == 1;
}
} // namespace

void CarLight::set_on(uint8_t flag) {
    on = flag;
    if (!flag && actor_id) {
        // The id may outlive its actor, so it is looked up before the delete; it is zeroed either
        // way. Switching on only sets the flag.
        if (BaseView::get_actor(actor_id)) city_view.delete_actor(actor_id);
        actor_id = 0;
    }
}

Car::Car() {
    type = OBJECT_TYPE;
    for (int32_t i = 0; i < LIGHT_COUNT; ++i)
        lights[i].type = OBJECT_TYPE + 1 + i;
}

Car::~Car() {
    // Does nothing for a car that is not initialised, which can still own a spline after a load,
    // hence the delete that follows.
    Car::deinit();
    delete spline;
}

City* Car::get_city() const {
    return city_array.get_city(int16_t(city_id));
}

NodePathGraph* Car::graph() const {
    return map_node ? map_node->path_graph : nullptr;
}

PathLink* Car::get_link(int32_t slot) const {
    NodePathGraph* g = graph();
    return g && link_ids[slot] ? g->get_link(link_ids[slot]) : nullptr;
}

void Car::init(RoadPiece* piece, float px, float py, float pz, int32_t car_kind, int32_t city) {
    // A live car keeps its state; `deinit` has to run before it can be set up again.
    if (initialised == 1) return;
    kind = car_kind;
    city_id = city;
    City* c = get_city();
    // Any missing step leaves the map node null. Such a car has no graph, so it finds no path and
    // `process_move` drops its travel.
    city_map = c ? c->city_map : nullptr;
    map_node = city_map ? city_map->find_sector({px, py, pz}) : nullptr;
    road = piece;
    set_position(px, py, pz);
    for (int32_t i = 0; i < LIGHT_COUNT; ++i) {
        std::memcpy(lights[i].colour, LIGHT_LOOKS[i].colour, 4);
        lights[i].size_x = LIGHT_LOOKS[i].size_x;
        lights[i].size_y = LIGHT_LOOKS[i].size_y;
    }
    delete spline;
    spline = new PathSpline;
    initialised = 1;
}

void Car::deinit() {
    if (!initialised) return;
    // Gives up the car's place on its link while the window still names it; otherwise the link
    // would stay counted as occupied.
    shift_path();
    delete spline;
    spline = nullptr;
    if (road) road->remove_car(recno);
    initialised = 0;
}

float* Car::set_position(float new_x, float new_y, float new_z) {
    return WorldObject::set_position(new_x, new_y, new_z);
}

uint8_t Car::is_type_enabled() {
    return WorldObject::is_type_enabled() && object_type_enabled[OBJECT_TYPE];
}

void Car::process() {
    // A tick of 0 marks a car not yet processed. It gets its first path and a move of zero length,
    // which counts it on the link and places it at the start of the curve.
    if (last_tick == 0) {
        last_tick = sys.game_time_ms;
        speed = car_array.start_spd;
        process_find_next_paths();
        float none = 0;
        process_move(none);
    }
    // Tried again on each call until the car has an actor and its city a scene.
    if (!bounds_known) take_bounds();
    // Limits the passes below, 20 of them at game speed 2; travel left after that is dropped.
    // Links of no length use up no travel, so without the limit a ring of them would never end.
    int32_t sub_steps = 10 * sys.game_speed;
    float travel = 0;
    process_speed(travel);
    while (travel > 0 && sub_steps > 0) {
        // Each finished link empties the far end of the window, so it is refilled before the next
        // move.
        process_find_next_paths();
        process_move(travel);
        --sub_steps;
    }
    process_car_signal();
    last_tick = sys.game_time_ms;
}

void Car::take_bounds() {
    City* c = get_city();
    Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (!c || !actor || !c->get_scene()) return;
    D3DVECTOR centre{};
    float r = 0;
    actor->get_bound_sphere(&centre, &r, 0);
    // The box is the cube around the bounding sphere: a centre at 10 with radius 3 spans 7 to 13
    // on that axis.
    bounds[0] = centre.x - r, bounds[1] = centre.y - r, bounds[2] = centre.z - r;
    bounds[3] = centre.x + r, bounds[4] = centre.y + r, bounds[5] = centre.z + r;
    bounds_known = 1;
}

void Car::process_find_next_paths() {
    // Succeeds only when the current link had no end node, as at the start or after a dead end. In
    // steady driving that node arrives by the shift, and `process_move` sets the length itself.
    if (fill_node(2)) {
        take_road_of_current_node();
        if (PathLink* l = get_link(1)) link_len = l->length;
    }
    fill_node(3);
}

bool Car::fill_node(int32_t slot) {
    NodePathGraph* g = graph();
    // A slot already filled is left alone, so a choice once made is not drawn again. The node
    // before it must be known, since the new link leaves from there.
    if (!g || !spline || !node_ids[slot - 1] || node_ids[slot]) return false;
    PathNode* from = g->get_node(node_ids[slot - 1]);
    if (!from) return false;
    // The (k + 1)-th leaving link of an open flag, k drawn among those that match.
    auto pick = [from](int8_t state) -> PathLink* {
        int32_t n = 0;
        for (int32_t i = 0; i < from->link_count; ++i)
            if (from->links[i]->from == from && from->links[i]->signal_state == state) ++n;
        if (n == 0) return nullptr;
        int32_t k = misc.random(n);
        for (int32_t i = 0; i < from->link_count; ++i)
            if (from->links[i]->from == from && from->links[i]->signal_state == state && k-- == 0)
                return from->links[i];
        return nullptr;
    };
    PathLink* green = pick(1);
    PathLink* red = pick(0);
    // With links of both states open, red is taken when the draw of 3 gives 0, else green. Links
    // of state -1 are tried only when neither state is found.
    PathLink* taken = green && red ? (misc.random(3) == 0 ? red : green) : green ? green : red;
    if (!taken) taken = pick(-1);
    if (!taken) return false;
    // Link i joins nodes i and i + 1; `read` refuses a record that breaks this.
    set_node(slot, taken->to->id);
    link_ids[slot - 1] = taken->id;
    return true;
}

void Car::set_node(int32_t slot, int32_t node_id) {
    if (slot < 0 || slot > 3) return;
    node_ids[slot] = node_id;
    NodePathGraph* g = graph();
    PathNode* node = g ? g->get_node(node_id) : nullptr;
    // The id is kept even when the node cannot be found; only the curve goes without the point.
    if (!spline || !node) return;
    spline->points[slot] = node->position;
    spline->valid[slot] = 1;
    // A new point also bends the curve at the point before it, so both tangents are renewed.
    spline->update_tangent(slot);
    if (slot > 0) spline->update_tangent(slot - 1);
}

void Car::clear_path() {
    std::memset(node_ids, 0, sizeof node_ids);
    std::memset(link_ids, 0, sizeof link_ids);
    // Resets the curve in place and keeps the allocation.
    if (spline) *spline = PathSpline{};
    link_pos = link_len = 0;
}

void Car::shift_path() {
    // Fetched before the ids move, because afterwards slot 1 names the next link.
    PathLink* finished = get_link(1);
    // Nodes 7, 8, 9, 4 become 8, 9, 4, 0: the far end is free for `fill_node`.
    node_ids[0] = node_ids[1], node_ids[1] = node_ids[2], node_ids[2] = node_ids[3], node_ids[3] = 0;
    link_ids[0] = link_ids[1], link_ids[1] = link_ids[2], link_ids[2] = 0;
    // A count already at 0 (a graph rebuilt under a restored car) stays there.
    if (on_link && finished && finished->occupancy > 0) finished->leave();
    on_link = 0;
    if (spline) spline->shift();
}

void Car::process_move(float& travel) {
    PathLink* l = get_link(1);
    // Zeroing the travel also ends the loop in `process`, which could make no progress here.
    if (!node_ids[1] || !node_ids[2] || sys.game_step_ms == 0 || !graph() || !l || !spline) {
        travel = 0;
        return;
    }
    // The flag makes the count go up once per link, however many steps the crossing takes, and
    // `shift_path` takes it back once.
    if (!on_link) {
        ++l->occupancy;
        on_link = 1;
    }
    if (!advance(travel)) return;
    shift_path();
    // The path ended here. With the length at 0 the car waits until `process_find_next_paths`
    // finds a new end node and sets it.
    if (!node_ids[2]) {
        link_pos = link_len = 0;
        return;
    }
    take_road_of_current_node();
    PathLink* next = get_link(1);
    link_len = next ? next->length : 0;
}

bool Car::advance(float& travel) {
    // A link of no length (two lane points merged into one node) is crossed at once.
    if (!(link_len > 0)) {
        link_pos = 0;
        wait_start = 0;
        return true;
    }
    // Positions on the curve run from 0 to 1 over the link: 30 along a link of 120 is 0.25, and a
    // travel of 12 adds 0.1.
    const float t0 = link_pos / link_len;
    float dt = travel / link_len;
    D3DVECTOR p{}, v{};
    if (!spline->evaluate(t0 + dt, p, v)) {
        travel = 0;
        return false;
    }
    // On screen the step is corrected twice so that the car moves its travel along the curve.
    if (visible)
        for (int32_t k = 0; k < 2; ++k) {
            const float dx = p.x - x, dy = p.y - y, dz = p.z - z;
            // Measures the straight distance from the present position. If a travel of 12 would
            // move the car 15, the step shrinks from 0.1 to 0.08. A distance of 0 ends the
            // correction, as it cannot be divided by.
            const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d == 0) break;
            dt = dt * travel / d;
            spline->evaluate(t0 + dt, p, v);
        }
    set_position(p.x, p.y, p.z);
    bool reached = false;
    const float t = t0 + dt;
    if (t >= 1) {
        // What the link did not use carries over to the next one: at 90 of 100 with a travel of
        // 25, 15 remain.
        travel -= link_len - link_pos;
        link_pos = 0;
        reached = true;
    } else {
        travel = 0;
        // Taken from the curve position and not by adding the travel, so the two agree after a
        // correction.
        link_pos = t <= 0 ? 0 : t * link_len;
    }
    // Only the last step of a frame turns the car; while travel remains, the next link decides the
    // heading.
    if (travel <= 0) {
        TurnAngle heading;
        heading.set_vector(v.x, v.y);
        set_h_dir(heading.get_radian());
    }
    wait_start = 0;
    return reached;
}

void Car::take_road_of_current_node() {
    City* c = get_city();
    NodePathGraph* g = graph();
    if (!c || !g || !road || !c->road_array) return;
    const int32_t current = road->piece_id;
    int32_t found = 0;
    // With no node behind, the link's common owner names the road piece. Otherwise it comes from
    // the two owners of the node just reached, first one that the previous node shares, then
    // either one, but not the present piece: on piece 3, at a node owned by 3 and 7, the car goes
    // to 7.
    if (!node_ids[0]) {
        PathLink* l = get_link(1);
        found = l ? l->common_owner() : 0;
        if (found == current) return;
    } else {
        PathNode* p = g->get_node(node_ids[0]);
        PathNode* cn = g->get_node(node_ids[1]);
        if (!p || !cn) return;
        const int32_t c1 = cn->owners[0], c2 = cn->owners[1];
        auto of_p = [p](int32_t id) { return id == p->owners[0] || id == p->owners[1]; };
        if (c1 && c1 != current && of_p(c1))
            found = c1;
        else if (c2 && c2 != current && of_p(c2))
            found = c2;
        else if (c1 && c1 != current)
            found = c1;
        else if (c2 && c2 != current)
            found = c2;
    }
    RoadPiece* next = found ? c->road_array->get(found) : nullptr;
    // No other piece found means the car stays listed where it is.
    if (!next) return;
    // Taken off the old piece before `road` changes, so the car is in one list at a time.
    road->remove_car(recno);
    road = next;
    road->add_car(recno);
}

void Car::update_lights() {
    WorldObject::update_lights();
    Actor* actor = actor_id ? BaseView::get_actor(actor_id) : nullptr;
    if (!actor || !sys3d.glow_enabled) return;
    apply_night_glow(actor, night_glow_level(game_time.minutes));
}

void Car::set_visible(uint8_t flag) {
    if (flag) {
        last_seen = sys.frame_time_ms;
        // The stuck state is dropped only on the change from hidden to visible; repeated calls
        // while visible just renew the time.
        if (!visible) stuck = 0;
        visible = 1;
    } else {
        visible = 0;
    }
}

void Car::note_hidden(bool hidden, uint32_t now) {
    // Holds the time the present hidden spell began, 0 while not hidden; later calls in the same
    // spell do not move it.
    if (!hidden)
        hidden_since = 0;
    else if (!hidden_since)
        hidden_since = now;
}

uint8_t Car::can_draw_in_view(const View3D* view, int32_t) {
    return street_object_casts_shadow(view) ? 1 : 0;
}

int32_t Car::write(File* file) {
    if (!WorldObject::write(file)) return 0;
    // Zeroed first, so a car without a spline stores an all-zero one.
    CarRecord r{};
    r.initialised = initialised;
    std::memcpy(r.node_ids, node_ids, sizeof node_ids);
    std::memcpy(r.link_ids, link_ids, sizeof link_ids);
    if (spline) spline->to_record(r.spline);
    r.hidden_since = hidden_since;
    r.kind = kind, r.recno = recno, r.city_id = city_id;
    r.remove_mark = remove_mark;
    r.last_tick = last_tick;
    // The pointer is saved as the piece's id, 0 for none, and `read` looks it up again.
    r.piece_id = road ? road->piece_id : 0;
    r.on_link = on_link;
    r.link_pos = link_pos, r.link_len = link_len, r.speed = speed;
    // Written field by field because the struct has padding after its single bytes; order and
    // sizes must match those in `read`.
    return put(file, &r.initialised, 4) && put(file, r.node_ids, 16) && put(file, r.link_ids, 12) &&
           put(file, &r.spline, sizeof r.spline) && put(file, &r.hidden_since, 4) && put(file, &r.kind, 4) &&
           put(file, &r.recno, 4) && put(file, &r.city_id, 4) && put(file, &r.remove_mark, 1) &&
           put(file, &r.last_tick, 4) && put(file, &r.piece_id, 4) && put(file, &r.on_link, 1) &&
           put(file, &r.link_pos, 4) && put(file, &r.link_len, 4) && put(file, &r.speed, 4);
}

int32_t Car::read(File* file) {
    // Everything is read into locals and tested there, so a return of 0 leaves this car as it was.
    WorldObject base;
    CarRecord r{};
    if (!base.read(file) || !get(file, &r.initialised, 4) || !get(file, r.node_ids, 16) ||
        !get(file, r.link_ids, 12) || !get(file, &r.spline, sizeof r.spline) ||
        !get(file, &r.hidden_since, 4) || !get(file, &r.kind, 4) || !get(file, &r.recno, 4) ||
        !get(file, &r.city_id, 4) || !get(file, &r.remove_mark, 1) || !get(file, &r.last_tick, 4) ||
        !get(file, &r.piece_id, 4) || !get(file, &r.on_link, 1) || !get(file, &r.link_pos, 4) ||
        !get(file, &r.link_len, 4) || !get(file, &r.speed, 4))
        return 0;
    // Every id must name something of the car's city, and the path must hang together.
    City* c = city_array.get_city(int16_t(r.city_id));
    if (!c || !is_flag(r.initialised) || !is_flag(r.remove_mark) || !is_flag(r.on_link)) return 0;
    for (uint8_t v : r.spline.valid)
        if (v > 1) return 0;
    if (!std::isfinite(r.link_pos) || !std::isfinite(r.link_len) || !std::isfinite(r.speed) ||
        r.link_pos < 0 || r.link_len < 0)
        return 0;
    RoadPiece* piece = nullptr;
    if (r.piece_id) {
        piece = c->road_array ? c->road_array->get(r.piece_id) : nullptr;
        if (!piece) return 0;
    }
    CityMap* cm = c->city_map;
    // The sector search is given finite coordinates only. Without a sector there is no graph, and
    // then any stored node or link id fails the tests below.
    CityMapNode* node = cm && std::isfinite(base.x) && std::isfinite(base.y) && std::isfinite(base.z)
                            ? cm->find_sector({base.x, base.y, base.z})
                            : nullptr;
    NodePathGraph* g = node ? node->path_graph : nullptr;
    for (int32_t i = 0; i < 4; ++i)
        if (r.node_ids[i] && (!g || !g->get_node(r.node_ids[i]))) return 0;
    for (int32_t i = 0; i < 3; ++i) {
        if (!r.link_ids[i]) continue;
        PathLink* l = g ? g->get_link(r.link_ids[i]) : nullptr;
        // Link 1, for example, must run from node 1 to node 2, as the driving code takes for
        // granted.
        if (!l || l->from->id != r.node_ids[i] || l->to->id != r.node_ids[i + 1]) return 0;
    }
    // A car counted on a link must name it, or the count could never be given back.
    if (r.on_link && !r.link_ids[1]) return 0;

    // Copies just the world object's part; the type is set again because the copy brings its own.
    static_cast<WorldObject&>(*this) = base;
    type = OBJECT_TYPE;
    initialised = r.initialised;
    std::memcpy(node_ids, r.node_ids, sizeof node_ids);
    std::memcpy(link_ids, r.link_ids, sizeof link_ids);
    delete spline;
    spline = new PathSpline;
    spline->from_record(r.spline);
    hidden_since = r.hidden_since;
    kind = r.kind, recno = r.recno, city_id = r.city_id;
    remove_mark = r.remove_mark;
    last_tick = r.last_tick;
    road = piece;
    on_link = r.on_link;
    link_pos = r.link_pos, link_len = r.link_len, speed = r.speed;
    city_map = cm;
    map_node = node;
    wait_start = 0;
    std::memset(bounds, 0, sizeof bounds);
    // With the bounds unknown, `process` takes them anew once there is an actor.
    bounds_known = stuck = visible = 0;
    // A loaded car counts as seen at the load: from zero every car the first frame does not
    // show would count as long unseen, and the traffic step would move it away at once.
    last_seen = sys.frame_time_ms;
    actor_id = 0;
    for (CarLight& l : lights) {
        l.on = 0;
        l.actor_id = 0;
        std::memset(l.colour, 0, 4);
        l.size_x = l.size_y = 0;
    }
    return 1;
}
