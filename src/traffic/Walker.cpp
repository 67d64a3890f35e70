/*
 * Walks the people of a city's streets along the path graph of their map sector. A pass of process
 * turns the elapsed game time into a distance and a turning budget and spends them link by link:
 * the path is filled ahead, a target point set, the walker steps to it and the path shifts down.
 * Party members choose no way of their own; their leader places them around itself. Link occupancy
 * and the road pieces' walker lists are shared, so entering and leaving must stay paired.
 */
#include "traffic/Walker.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/ModelRes.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/TrafficLight.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TWO_PI = 2 * PI;

// (side, back) by party size, slot and variant; unlisted entries are never used.
constexpr int8_t FORMATION[4][4][3][2] = {
    {{{1, 0}, {1, 0}, {1, 0}}},
    {{{1, 0}, {1, 0}, {1, 0}}, {{-1, 0}, {-1, 0}, {-1, 0}}},
    {{{1, 0}, {1, 0}, {1, 0}}, {{-1, 0}, {-1, 0}, {-1, 0}}, {{1, -1}, {0, -1}, {-1, -1}}},
    {{{1, 0}, {1, 0}, {1, 0}},
     {{-1, 0}, {-1, 0}, {-1, 0}},
     {{1, -1}, {1, -1}, {1, -1}},
     {{-1, -1}, {-1, -1}, {-1, -1}}},
};

City* city_of(int32_t id) {
    return city_array.get_city(id);
}

RoadPiece* road_piece(int32_t city_id, int32_t id) {
    City* city = city_of(city_id);
    return city && city->road_array && id ? city->road_array->get(id) : nullptr;
}

// Piece 0 owns nothing: 0 marks an empty owner slot, and two nodes with one would otherwise seem
// to share a piece.
bool owns(const PathNode* n, int16_t piece) {
    return piece && (n->owners[0] == piece || n->owners[1] == piece);
}

} // namespace

// Size and slot are clamped to the table; the variant is only reduced modulo 3 and must not be
// negative. Size 3, slot 2, variant 1 reads (0, -1): centred behind the other two.
void formation_entry(int32_t size, int32_t slot, int32_t variant, int8_t& side, int8_t& back) {
    size = size < 1 ? 1 : size > 4 ? 4 : size;
    slot = slot < 0 ? 0 : slot > 3 ? 3 : slot;
    side = FORMATION[size - 1][slot][variant % 3][0];
    back = FORMATION[size - 1][slot][variant % 3][1];
}

Walker::Walker() {
    type = UNIT_KIND;
    attachment.type = UNIT_KIND + 1;
    static_cast<WalkerBlock&>(*this) = WalkerBlock{};
}

Walker::~Walker() {
    deinit();
}

void Walker::deinit() {
    anim_set = nullptr;
    members.clear();
    // The shift moves the link being walked into links[0] and gives back its occupancy. clear_path
    // only zeroes the ids, so clearing first would leave the link counted as occupied.
    shift_path();
    clear_path();
    free_route();
    if (city_of(city_id) && road_piece_id) {
        if (RoadPiece* piece = road_piece(city_id, road_piece_id))
            piece->remove_walker(id);
        else
            error_report.show("Walker linkout error");
        road_piece_id = 0;
    }
}

uint8_t Walker::is_type_enabled() {
    return WorldObject::is_type_enabled();
}

bool Walker::casts_shadow(const View3D* view) const {
    return street_object_casts_shadow(view);
}

uint8_t Walker::can_draw_in_view(const View3D* view, int32_t) {
    return casts_shadow(view) ? 1 : 0;
}

uint8_t WalkerAttachment::is_type_enabled() {
    Walker* w = walker_array.get(walker_id);
    return w ? w->is_type_enabled() : WorldObject::is_type_enabled();
}

uint8_t WalkerAttachment::can_draw_in_view(const View3D* view, int32_t) {
    return street_object_casts_shadow(view) ? 1 : 0;
}

void Walker::free_route() {
    delete route;
    route = nullptr;
    route_slot = 0;
}

NodePathGraph* Walker::graph() const {
    return sector ? sector->path_graph : nullptr;
}
// Path entries are ids, 0 for none, looked up at each use. The result is also null without a
// sector or its graph, so callers test it.
PathNode* Walker::node(int32_t i) const {
    NodePathGraph* g = graph();
    return g && nodes[i] ? g->get_node(nodes[i]) : nullptr;
}
PathLink* Walker::link(int32_t i) const {
    NodePathGraph* g = graph();
    return g && links[i] ? g->get_link(links[i]) : nullptr;
}

// Puts the walker on start_node, which becomes nodes[1], the node it stands at. False for a
// missing node or city map, or a position outside the map's sectors; the visitor and map fields
// have changed by then, but no road piece has been joined.
bool Walker::init(uint8_t new_role, int32_t visitor, PathNode* start_node) {
    visitor_id = visitor;
    const Visitor* v = visitor_array.get(visitor);
    if (v) city_id = v->city_id;
    City* city = city_of(city_id);
    city_map = city ? city->city_map : nullptr;
    city_map_slot = city_map ? 1 : 0;
    if (!start_node || !city_map) return false;
    const float p[3] = {start_node->position.x, start_node->position.y, start_node->position.z};
    if (!can_stand_at(p)) return false;
    sector = city_map->find_sector(start_node->position);
    sector_slot = sector ? 1 : 0;
    shift_path();
    clear_path();
    nodes[1] = start_node->id;
    if (start_node->link_count > 0) {
        const PathLink* l = start_node->links[0];
        set_h_dir(
            std::atan2(l->to->position.y - l->from->position.y, l->to->position.x - l->from->position.x) +
            PI / 2);
    }
    set_position(p[0], p[1], p[2]);
    road_piece_id = start_node->owners[0];
    if (RoadPiece* piece = road_piece(city_id, road_piece_id)) piece->add_walker(id);
    roll_speed();
    // The order matters: the animation set is picked from the copied look's class, and set_walking
    // searches that set for the action's name.
    copy_appearance();
    pick_anim_set();
    role = new_role;
    set_walking(1);
    last_process = sys.game_time_ms;
    // From -50 to 50, a percentage of the link's width, so that walkers spread across it instead
    // of following one line.
    lateral_offset = misc.random(101) - 50;
    return true;
}

void Walker::pick_anim_set() {
    // The look's class names the animation set; a user-made body takes the class's user set
    // when it has one.
    const ModelClass* cls = model_res.get_class(appearance.model_class);
    const UnitBody* body = model_res.get_body(appearance.body);
    int32_t set = cls ? cls->anim_set : 0;
    if (cls && body && body->source == UnitBody::FROM_USER && cls->user_anim_set) set = cls->user_anim_set;
    anim_set = animation_res.get_set(set);
    anim_set_slot = anim_set ? 1 : 0;
}

void Walker::roll_speed() {
    speed = misc.random_float(walker_array.speed_min, walker_array.speed_max);
}

void Walker::copy_appearance() {
    const Visitor* v = visitor_array.get(visitor_id);
    if (v && (v->appearance.body || v->appearance.unique_model)) appearance = v->appearance;
}

// An unchanged state returns early, so update_members can repeat the leader's state without
// restarting the animation. States above 1 are recorded but leave the animation alone. anim_index
// counts from 1; 0 means the set has no such action.
void Walker::set_walking(uint8_t state) {
    if (walking == state) return;
    walking = state;
    if (state > 1) return;
    anim_kind = state;
    anim_index = 0;
    if (const auto* set = static_cast<const AnimationSet*>(anim_set))
        if (const char* name = get_action_anim_name(state, UNIT_KIND, nullptr))
            for (int32_t i = 0; i < AnimationSet::MAX_MEMBERS; ++i)
                if (set->members[i][0] && !strcasecmp(set->members[i], name)) {
                    anim_index = int16_t(i + 1);
                    break;
                }
    // Backdated by up to six seconds, so that walkers starting in the same tick do not move in
    // step.
    anim_start = sys.game_time_ms - uint32_t(misc.random(6000));
}

// Moves the path down after an arrival: nodes[1] is again the node stood at, nodes[2] the next,
// and links[i] joins nodes[i] to nodes[i + 1].
void Walker::shift_path() {
    nodes[0] = nodes[1];
    nodes[1] = nodes[2];
    nodes[2] = nodes[3];
    nodes[3] = 0;
    links[0] = links[1];
    links[1] = links[2];
    links[2] = 0;
    // The link that enter_link counted as links[1] is in links[0] by now, so the leave must follow
    // the shift.
    if (on_link) {
        if (PathLink* l = link(0)) l->leave();
        on_link = 0;
    }
}

void Walker::clear_path() {
    std::memset(nodes, 0, sizeof nodes);
    std::memset(links, 0, sizeof links);
    reserved_2 = 0;
}

void Walker::enter_link() {
    if (PathLink* l = link(1)) ++l->occupancy;
}

// The point to walk to at node i, moved by the formation offset and sideways along link k: a
// lateral_offset of -50 on a width of 40 gives -20 along the link's side. A missing node gives
// zeros.
void Walker::get_link_target(int32_t i, int32_t k, float out[3]) const {
    out[0] = out[1] = out[2] = 0;
    const PathNode* n = node(i);
    if (!n) return;
    out[0] = n->position.x + formation_offset[0];
    out[1] = n->position.y + formation_offset[1];
    out[2] = n->position.z + formation_offset[2];
    if (lateral_offset)
        if (const PathLink* l = link(k)) {
            const float f = float(lateral_offset) * l->width / 100.0f;
            out[0] += l->side.x * f;
            out[1] += l->side.y * f;
        }
}

bool Walker::can_stand_at(const float p[3]) const {
    return city_map && city_map->find_sector(D3DVECTOR{p[0], p[1], p[2]}) != nullptr;
}

int32_t Walker::get_member_id(int32_t i) const {
    int32_t v = 0;
    if (const void* p = members.get(i)) std::memcpy(&v, p, sizeof v);
    return v;
}

Walker* Walker::get_member(int32_t i) const {
    return walker_array.get(get_member_id(i));
}

// Bits 3..5 of flags cache the slot plus one, so 0 means not yet counted, and a later change of
// the party goes unnoticed. A member's slot is 1 plus the number of members with smaller visitor
// ids: with leader 7 and members 9 and 12, visitor 12 gets slot 2.
int32_t Walker::get_formation_slot() {
    if (const int32_t cached = (flags >> 3) & 7) return cached - 1;
    int32_t slot = 0;
    const Visitor* v = visitor_array.get(visitor_id);
    if (role == MEMBER && v && v->in_group && v->group && v->group->count > 1) {
        slot = 1;
        for (int32_t i = 0; i < v->group->count; ++i) {
            const int32_t other = v->group->entries[i].visitor_id;
            const Visitor* o = visitor_array.get(other);
            if (other != visitor_id && o && o->is_member && other < visitor_id) ++slot;
        }
    }
    flags = uint8_t((flags & 7) | ((slot + 1) << 3));
    return slot;
}

// Side puts a walker 16 to either hand, back a full 32 behind. At angle 0, side 1 gives (-16, 0),
// side -1 gives (16, 0) and back -1 adds (0, 32). The variant comes from the leader's id, so the
// whole party agrees on one layout.
void Walker::get_formation_offset(float angle_deg, float& dx, float& dy) {
    const Visitor* v = visitor_array.get(visitor_id);
    const int32_t n = v ? v->party_size() : 1;
    const Visitor* leader = v && v->in_group ? v->get_group_leader() : v;
    const int32_t variant = leader ? int32_t(leader->id % 3) : 0;
    int8_t side = 0, back = 0;
    formation_entry(n, get_formation_slot(), variant, side, back);
    const float a = angle_deg * PI / 180.0f;
    const float c = std::cos(a) * 32, s = std::sin(a) * 32;
    dx = dy = 0;
    if (side == -1) {
        dx += c / 2;
        dy += s / 2;
    } else if (side == 1) {
        dx -= c / 2;
        dy -= s / 2;
    }
    if (back == -1) {
        dx += -s;
        dy += c;
    }
}

// Keeps this walker's distance from the centre of the party's bounding box. get_link_target adds
// it to the node, so the party's middle follows the path, not its leader. In a pair the offsets
// are -16 and 16, the centre 0 and the leader's share -16; a single gets 0.
void Walker::update_formation_centre() {
    float ox = 0, oy = 0;
    get_formation_offset(0, ox, oy);
    float lo_x = ox, hi_x = ox, lo_y = oy, hi_y = oy;
    for (int32_t i = 1; i <= members.count; ++i)
        if (Walker* m = get_member(i)) {
            float mx = 0, my = 0;
            m->get_formation_offset(0, mx, my);
            lo_x = std::min(lo_x, mx), hi_x = std::max(hi_x, mx);
            lo_y = std::min(lo_y, my), hi_y = std::max(hi_y, my);
        }
    formation_offset[0] = ox - (lo_x + hi_x) / 2;
    formation_offset[1] = oy - (lo_y + hi_y) / 2;
    formation_offset[2] = 0;
}

void Walker::process() {
    const uint32_t now = sys.game_time_ms;
    if (now - last_process < interval) return;
    // The budgets cover the game time since the last processing, so a walker processed less
    // often covers the same ground.
    const float ms = float(now - last_process);
    // 200 ms at speed 50 give a distance of 10. The turn budget is in radians.
    float d = ms * speed * 0.001f;
    float t = ms * 0.001f * walker_array.turn_rate;
    // What is left after reaching a node goes into the next link in the same pass. The cap bounds
    // the loop, since reaching a target at no distance costs nothing; distance still unspent is
    // dropped.
    for (int32_t step = 0; step < SUBSTEPS_PER_SPEED * sys.game_speed && d > 0; ++step) {
        if (entering_occupier_id)
            process_move_to_restaurant(d, t);
        else if (flags & TO_WAITING_AREA)
            process_move_from_restaurant_to_waiting_area(d, t);
        else if (flags & WAITING_AREA_TO_ROAD)
            process_move_from_waiting_area_to_road(d, t);
        else {
            update_path_target();
            process_move(d, t);
        }
    }
    last_process = now;
    const Visitor* v = visitor_array.get(visitor_id);
    if (v && v->target_occupier_id && firm_of(occupier_array.get(v->target_occupier_id))) {
        interval = 100;
        return;
    }
    // Visitors without such a target are processed ever less often: from 100 ms the interval grows
    // to 650 in the shown city and 1250 elsewhere.
    const bool shown = city_view.shown_city && city_view.shown_city == city_of(city_id);
    if (interval <= (shown ? 600u : 1200u)) interval += 50;
}

// choose_next_link returns 0 for an entry already filled, so the target is set only for a newly
// chosen node. After an arrival nodes[2] may come from the shift, and process_move sets the target
// itself.
void Walker::update_path_target() {
    if (role == MEMBER) return;
    if (choose_next_link(2)) {
        update_road_piece();
        get_link_target(2, 1, target);
    }
    if (choose_next_link(3) && lateral_offset) {
        const PathLink* k1 = link(1);
        const PathLink* k2 = link(2);
        if (!k1 || !k2) return;
        float dot = k1->side.x * k2->side.x + k1->side.y * k2->side.y + k1->side.z * k2->side.z;
        dot = dot > 1 ? 1 : dot < -1 ? -1 : dot;
        if (std::acos(dot) * 180.0f / PI <= 5.0f) return;
        // Cut the corner: where the way to N2 meets the offset line along K2.
        float a[3], b[3], q[3];
        get_link_target(1, 1, a);
        get_link_target(2, 1, b);
        get_link_target(2, 2, q);
        const float nx = k2->side.x, ny = k2->side.y;
        // Solves for the share s of the way from a to b where it crosses the line through q, whose
        // normal is K2's side. With a (0, 5), b (100, 5), q at x = 95 and side (1, 0), s is 0.95
        // and the target (95, 5). Without a crossing on that stretch, b stays the target.
        const float denom = (b[0] - a[0]) * nx + (b[1] - a[1]) * ny;
        if (std::fabs(denom) > 1e-6f) {
            const float s = ((q[0] - a[0]) * nx + (q[1] - a[1]) * ny) / denom;
            if (s >= 0 && s <= 1) {
                for (int i = 0; i < 3; ++i)
                    target[i] = a[i] + (b[i] - a[i]) * s;
                return;
            }
        }
        std::memcpy(target, b, sizeof target);
    }
}

// Fills nodes[a] and the link to it, links[a - 1], from the route if there is one, else by chance.
// Returns 0 when the entry before is empty, nodes[a] is taken or nothing was found.
int32_t Walker::choose_next_link(int32_t a) {
    NodePathGraph* g = graph();
    if (!g || !nodes[a - 1] || nodes[a]) return 0;
    int32_t node_id = 0, link_id = 0;
    if (route) {
        PathNode* cur = route->get(route_index);
        PathNode* next = route->get(route_index + 1);
        PathLink* found = nullptr;
        if (cur && next)
            for (int32_t i = 0; i < cur->link_count && !found; ++i)
                if (cur->links[i]->from == cur && cur->links[i]->to == next) found = cur->links[i];
        // Route nodes without a link between them end the route: this call picks nothing and the
        // next goes by chance.
        if (!found) {
            free_route();
            return 0;
        }
        node_id = next->id;
        link_id = found->id;
        ++route_index;
        if (route_index + 1 > route->count()) free_route();
    } else {
        int32_t go_node = 0, go_link = 0, stop_node = 0, stop_link = 0;
        pick_random_link(a - 2, a - 1, 1, go_node, go_link);
        pick_random_link(a - 2, a - 1, 0, stop_node, stop_link);
        // A link at signal 1 can be entered at once and one at 0 must be waited for, so the open
        // one is taken two times in three. Links at -1 are tried only when neither exists.
        if (go_node && stop_node) {
            if (misc.random(3) < 2)
                node_id = go_node, link_id = go_link;
            else
                node_id = stop_node, link_id = stop_link;
        } else if (go_node) {
            node_id = go_node, link_id = go_link;
        } else if (stop_node) {
            node_id = stop_node, link_id = stop_link;
        } else {
            pick_random_link(a - 2, a - 1, -1, node_id, link_id);
        }
    }
    if (node_id) {
        nodes[a] = node_id;
        links[a - 1] = link_id;
    }
    return node_id;
}

void Walker::pick_random_link(int32_t prev, int32_t cur, int8_t signal, int32_t& node_id, int32_t& link_id) {
    node_id = link_id = 0;
    const PathNode* n = node(cur);
    if (!n) return;
    const int32_t prev_id = prev >= 0 ? nodes[prev] : 0;
    PathLink* candidates[64];
    int32_t count = 0;
    for (int32_t i = 0; i < n->link_count && count < 64; ++i) {
        PathLink* l = n->links[i];
        if (l->signal_state == signal && l->from == n && l->to->id != prev_id) candidates[count++] = l;
    }
    bool backwards = false;
    // At a dead end the way back is excluded and nothing is found. Once process_move has marked
    // the walker stuck, links ending here count too and are walked against their direction, even
    // back to the previous node.
    if (stuck) {
        if (count)
            stuck = 0;
        else {
            for (int32_t i = 0; i < n->link_count && count < 64; ++i) {
                PathLink* l = n->links[i];
                if (l->signal_state == signal && l->to == n) candidates[count++] = l;
            }
            backwards = true;
        }
    }
    if (!count) return;
    PathLink* l = candidates[count == 1 ? 0 : misc.random(count)];
    node_id = backwards ? l->from->id : l->to->id;
    link_id = l->id;
}

void Walker::stand_still() {
    set_walking(0);
    if (role == LEADER) update_members();
}

void Walker::process_move(float& d, float& t) {
    if (role == MEMBER) {
        d = 0;
        return;
    }
    const uint32_t now = sys.game_time_ms;
    if (!nodes[1] || !nodes[2]) {
        // A stopped_since of 0 means moving, so a clock of 0 is stored as 1.
        if (!stopped_since) {
            stopped_since = now ? now : 1;
            stand_still();
        } else if (now - stopped_since > STUCK_MS) {
            stuck = 1;
        }
        d = 0;
        return;
    }
    PathLink* k1 = link(1);
    if (!graph() || !k1) {
        d = 0;
        return;
    }
    // The signal matters only before entering: on_link lets a walker finish its link when the
    // signal changes, and makes enter_link count it once.
    if (!on_link) {
        const PathLink* k0 = link(0);
        const bool wait = k1->signal_state == 0 || (k1->signal_state == -1 && k0 && k0->signal_state == 1);
        if (wait) {
            if (!stopped_since) {
                set_h_dir(std::atan2(target[1] - y, target[0] - x) + PI / 2);
                stopped_since = now ? now : 1;
                stand_still();
            }
            d = 0;
            return;
        }
        enter_link();
        on_link = 1;
        set_walking(1);
    }
    stopped_since = 0;
    if (step_to_target(d, t)) {
        shift_path();
        if (const int32_t occupier = check_restaurant_entrance(nodes[1])) {
            if (Firm* firm = firm_of(occupier_array.get(occupier)); firm && firm->get_entrance_door())
                firm->count_visitor();
            set_walking(1);
            if (role == LEADER) update_members();
            return;
        }
        if (nodes[2]) {
            update_road_piece();
            get_link_target(2, 1, target);
        }
    }
    if (role == LEADER) update_members();
}

// Turns and moves together, each on its own budget, so a walker may move before it faces its way.
// True on arrival, with d reduced by the distance covered; otherwise d is used up.
bool Walker::step_to_target(float& d, float& t) {
    const float dx = target[0] - x, dy = target[1] - y;
    const float a = std::atan2(dy, dx);
    if (t > 0) {
        const float wanted = a + PI / 2;
        float diff = std::fmod(wanted - get_h_dir(), TWO_PI);
        if (diff < 0) diff += TWO_PI;
        if (diff != 0) {
            // Above PI the shorter way is to turn back. From heading 0.5 to 6.0 diff is 5.5 and
            // the way back about 0.78; with t = 0.2 the heading becomes 0.3.
            if (diff > PI) {
                const float way = TWO_PI - diff;
                if (t > way) {
                    set_h_dir(wanted);
                    t -= way;
                } else {
                    set_h_dir(get_h_dir() - t);
                    t = 0;
                }
            } else if (t > diff) {
                set_h_dir(wanted);
                t -= diff;
            } else {
                set_h_dir(get_h_dir() + t);
                t = 0;
            }
        }
    }
    const float remaining_sq = dx * dx + dy * dy;
    const float sx = std::cos(a) * d, sy = std::sin(a) * d;
    if (sx * sx + sy * sy >= remaining_sq) {
        d -= std::sqrt(remaining_sq);
        set_position(target[0], target[1], target[2]);
        return true;
    }
    float nx = x, ny = y, nz = z;
    if (std::fabs(dx) > std::fabs(sx)) nx += sx;
    if (std::fabs(dy) > std::fabs(sy)) ny += sy;
    const float dz = target[2] - z;
    // Height follows the sine of the slope: dz 3 over a distance of 4 rises 0.6 per unit of d.
    if (dz != 0 && remaining_sq > 0) nz += std::sin(std::atan(dz / std::sqrt(remaining_sq))) * d;
    d = 0;
    set_position(nx, ny, nz);
    return false;
}

// Members are placed by the difference of offsets at angle 0, so the formation does not turn with
// the heading. In a pair the member stands at x + 16 + 16, 32 from its leader.
void Walker::update_members() {
    float ox = 0, oy = 0;
    get_formation_offset(0, ox, oy);
    for (int32_t i = 1; i <= members.count; ++i) {
        Walker* m = get_member(i);
        if (!m) continue;
        float mx = 0, my = 0;
        m->get_formation_offset(0, mx, my);
        m->road_piece_id = road_piece_id;
        m->render_byte = render_byte;
        m->render_value = render_value;
        m->set_h_dir(get_h_dir());
        m->set_walking(walking);
        m->set_position(x - ox + mx, y - oy + my, z);
        m->stopped_since = stopped_since;
    }
}

// Prefers a new piece that owns both nodes[0] and nodes[1], then another owner of nodes[1];
// without a previous node the link's common owner decides. Candidate 0 finds no piece, and the
// present one is kept.
void Walker::update_road_piece() {
    const PathNode* n0 = node(0);
    const PathNode* n1 = node(1);
    int16_t candidate = 0;
    const int16_t current = int16_t(road_piece_id);
    if (n0 && n1) {
        if (n1->owners[0] && n1->owners[0] != current && owns(n0, n1->owners[0]))
            candidate = n1->owners[0];
        else if (n1->owners[1] && n1->owners[1] != current && owns(n0, n1->owners[1]))
            candidate = n1->owners[1];
        else if (n1->owners[0] && n1->owners[0] != current)
            candidate = n1->owners[0];
        else if (n1->owners[1] && n1->owners[1] != current)
            candidate = n1->owners[1];
    } else if (const PathLink* k1 = link(1)) {
        const int16_t common = k1->common_owner();
        if (common != current) candidate = common;
    }
    RoadPiece* to = road_piece(city_id, candidate);
    if (!to) return;
    RoadPiece* from = road_piece(city_id, road_piece_id);
    road_piece_id = candidate;
    if (from) from->remove_walker(id);
    to->add_walker(id);
    // Members return early from update_path_target and process_move, so the leader moves their
    // list entries too; update_members copies the piece's id.
    if (role == LEADER)
        for (int32_t i = 1; i <= members.count; ++i) {
            const int32_t m = get_member_id(i);
            if (from) from->remove_walker(m);
            to->add_walker(m);
        }
}

// Bytes 0..4 hold the queue and byte 5 its length; a full queue refuses the value unchanged.
bool Walker::queue_push_back(uint8_t v) {
    uint8_t& n = spare_queue[5];
    if (n >= 5) return false;
    spare_queue[n++] = v;
    return true;
}

bool Walker::queue_push_front(uint8_t v) {
    uint8_t& n = spare_queue[5];
    if (n >= 5) return false;
    std::memmove(spare_queue + 1, spare_queue, n);
    spare_queue[0] = v;
    ++n;
    return true;
}

int32_t Walker::queue_peek() const {
    return spare_queue[5] ? spare_queue[0] : -1;
}

// Entries are 0..255, so -1 can only mean empty. The move of 4 bytes stops short of the length in
// byte 5.
int32_t Walker::queue_pop() {
    uint8_t& n = spare_queue[5];
    if (!n) return -1;
    const int32_t v = spare_queue[0];
    std::memmove(spare_queue, spare_queue + 1, 4);
    --n;
    return v;
}
