// The hand-over between the street and a restaurant: a party bound for a restaurant walks
// from its entrance node to the door and becomes customer units inside; leaving customers
// get walkers again, gather at a waiting spot before the door and walk back to the road as
// one party. Also how a restaurant's party is started on an unseen sidewalk near it.
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDoor.h"
#include "platform/math/MathLib.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadModel.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {
constexpr float DOOR_STEP = 40;            // the door point lies this far out in the firm's local y
constexpr uint32_t REGROUP_WAIT_MS = 3000; // each person stands this long before the party leaves
constexpr int32_t START_BUDGET = 1200;     // path length searched for start nodes
constexpr int32_t ROUTE_LIMIT = 50;        // iterations of the route search to the entrance
constexpr int32_t SPOT_RADIUS = 10;        // cells searched around the door for a customer

Firm* firm_of_id(int32_t occupier_id) {
    return occupier_id ? firm_of(occupier_array.get(occupier_id)) : nullptr;
}

RoadArray* roads_of(int32_t city_id) {
    City* city = city_array.get_city(city_id);
    return city ? city->road_array : nullptr;
}

NodePathGraph* graph_of(int32_t city_id) {
    RoadArray* roads = roads_of(city_id);
    return roads ? roads->path_graph : nullptr;
}

// The door point of the firm in its own frame, moved `out` further in local y.
D3DVECTOR door_point(const Item& door, float dx, float dy) {
    // Cells are 16 units wide, so this is the middle of the door: x1 = x2 = 10 gives (10 + 10 + 1)
    // * 8 = 168, halfway between 160 and 176. dx and dy are still in the firm's frame and turn
    // with it in to_world.
    return {float((door.x1 + door.x2 + 1) * 8) + dx, float((door.y1 + door.y2 + 1) * 8) + dy, 0.0f};
}

void to_world(const Firm& firm, D3DVECTOR& p) {
    point_transform(p, firm.model_matrix);
}

// The building-entrance node of the occupier in the city's graph, null when none.
PathNode* building_entrance_node(int32_t city_id, int32_t occupier_id) {
    RoadArray* roads = roads_of(city_id);
    NodePathGraph* graph = roads ? roads->path_graph : nullptr;
    const RoadEntrance* e = roads ? roads->find_entrance(occupier_id) : nullptr;
    return graph && e ? graph->get_node(e->node_a) : nullptr;
}

// The from nodes of the links that end at `node` and lie within `budget` of path, with the
// road filter: only pieces that are no crossing and have no actor in the view. A node is
// searched again only when reached with more budget left, so the result is the same as a
// plain walk of every branch, without its cost.
void collect_start_nodes(const RoadArray& roads, PathNode* node, float budget, bool road_filter,
                         std::vector<PathNode*>& out, std::map<int32_t, float>& best_budget) {
    for (int32_t i = 0; i < node->link_count; ++i) {
        PathLink* l = node->links[i];
        // Links that leave the node and loops onto itself are skipped, so the search runs against
        // the direction of travel.
        if (l->to != node || l->from == node) continue;
        PathNode* from = l->from;
        if (std::find(out.begin(), out.end(), from) != out.end()) continue;
        bool take = true;
        if (road_filter) {
            const RoadPiece* piece = roads.get(l->common_owner());
            take = piece && piece->road_model && piece->road_model->lane_set_count() <= 1 && !piece->actor_id;
        }
        // Kept in id order, so that which node stands at a given index depends on the set found
        // and not on the order in which the links were walked.
        if (take) out.insert(std::upper_bound(out.begin(), out.end(), from,
                                              [](const PathNode* a, const PathNode* b) { return a->id < b->id; }),
                             from);
        // The from node was judged before its link is paid for, so the budget only limits how far
        // the search goes beyond it: with 1200, a link of 500 leaves 700, while one of 1200 or
        // more ends the branch there.
        const float left = budget - l->length;
        if (left <= 0) continue;
        auto [it, fresh] = best_budget.emplace(from->id, left);
        if (!fresh) {
            // Equal budget is refused too, which ends the search on a ring of links even if their
            // lengths were 0.
            if (it->second >= left) continue;
            it->second = left;
        }
        collect_start_nodes(roads, from, left, road_filter, out, best_budget);
    }
}
} // namespace

// ---- on the way in

int32_t Walker::check_restaurant_entrance(int32_t node_id) {
    // Decides whether the party turns off the road at this node. It must be the entrance node of
    // the firm the visitor is bound for, and that firm must be taking customers and have an
    // entrance door. On success the walker queues at the door with its target before it, and the
    // firm's id is returned; each refusal returns 0 before anything is changed.
    Visitor* v = visitor_array.get(visitor_id);
    if (!v || (!v->will_go && !firm_of_id(v->target_occupier_id))) return 0;
    City* city = city_array.get_city(city_id);
    if (!city) return 0;
    Firm* firm = nullptr;
    // Runs from the end of the list, so among firms sharing the node the last one is taken. A
    // node_id of 0 matches none, even a firm whose road_node_a is 0.
    for (int32_t i = city->get_firm_count(); i >= 1 && !firm; --i)
        if (Firm* f = city->get_firm(i); f && int32_t(f->road_node_a) == node_id && node_id) firm = f;
    if (!firm || !v->target_occupier_id || v->target_occupier_id != firm->recno) return 0;
    if (!firm->is_accepting_customers()) return 0;
    ItemDoor* door = firm->get_entrance_door();
    if (!door) return 0;
    D3DVECTOR p = door_point(*door, 0, DOOR_STEP);
    to_world(*firm, p);
    float ox = 0, oy = 0;
    // The formation offset is added after to_world, so it follows the world's axes and not the
    // firm's.
    get_formation_offset(0, ox, oy);
    target[0] = p.x + ox, target[1] = p.y + oy, target[2] = p.z;
    join_door_queue(door);
    entering_occupier_id = firm->recno;
    // Members only learn where they are going; the target and the place in the door queue belong
    // to the walker that ran the check.
    for (int32_t i = 1; i <= members.count; ++i)
        if (Walker* m = get_member(i)) m->entering_occupier_id = firm->recno;
    return firm->recno;
}

void Walker::join_door_queue(ItemDoor* door) {
    if (!door) return;
    door->add_passer(id);
    door_item_id = door->recno;
}

// The door is looked up again by its id, and door_item_id is cleared even when no such door is
// found, so a second call does nothing.
void Walker::leave_door_queue() {
    if (!door_item_id) return;
    if (Item* item = item_array.get(door_item_id))
        if (ItemDoor* door = item->as_entrance_door()) door->remove_passer(id);
    door_item_id = 0;
}

void Walker::process_move_to_restaurant(float& d, float& t) {
    if (role == MEMBER) {
        d = 0;
        return;
    }
    if (step_to_target(d, t)) {
        d = 0;
        enter_restaurant();
    }
    // The role is read after enter_restaurant, which may just have turned the leader into a
    // SINGLE.
    if (role == LEADER) update_members();
}

// Turns the walker and its members into customer units one by one. Each person succeeds or fails
// alone, so a party can be split: those inside have their walkers marked FINISHED, the rest go on
// as single walkers. Without a floor everybody walks on.
void Walker::enter_restaurant() {
    Firm* firm = firm_of_id(entering_occupier_id);
    if (!firm) return;
    Floor* floor = firm->get_floor(1);
    D3DMATRIX to_local;
    matrix_inverse(to_local, firm->model_matrix);
    leave_door_queue();
    auto make_customer = [&](Walker& w) {
        Visitor* v = visitor_array.get(w.visitor_id);
        if (!v || !floor) return false;
        D3DVECTOR p{w.x, w.y, w.z};
        point_transform(p, to_local);
        // World position to floor cell: a local x of 168 gives 10.5, rounded to 11, less 1 is cell
        // 10. It is only the centre of the search for a passable cell.
        const int32_t cx = int32_t(std::lround(p.x / 16)) - 1, cy = int32_t(std::lround(p.y / 16)) - 1;
        int32_t fx = 0, fy = 0;
        if (!floor->get_best_passable_floor_location(cx, cy, fx, fy, -1, SPOT_RADIUS, 1)) return false;
        // The customer takes its taste (cuisine class, favourite dish) from the visitor as it
        // is made, so the visitor goes in with it.
        const int32_t unit_recno =
            floor->add_unit(Unit::TYPE_CUSTOMER, fx, fy, UnitAppearance{}, 0, int32_t(v->id), 0);
        Unit* unit = unit_array.get_unit(unit_recno);
        if (!unit) return false;
        unit->road_piece_id = w.road_piece_id;
        // A customer_unit_id other than 0 marks the visitor as inside; spawn_from_restaurant gives
        // it no walker until that is cleared.
        v->customer_unit_id = int16_t(unit_recno);
        if (v->in_group && v->group) v->group->seat_state = 0;
        return true;
    };
    // A person for whom the floor has no room keeps walking: it leaves the party and the
    // street takes it back as a single walker, sent home by the ordinary retire rule.
    auto walk_on_alone = [&](Walker& w) {
        Visitor* v = visitor_array.get(w.visitor_id);
        if (v) {
            // Only a companion is taken out of the leader's group; when the leader itself finds no
            // room, its group stays as it is.
            if (Visitor* leader = v->in_group ? v->get_group_leader() : nullptr; leader && leader != v &&
                                                                                 leader->group) {
                VisitorGroup& g = *leader->group;
                for (int32_t i = 0; i < g.count; ++i)
                    if (g.entries[i].visitor_id == int32_t(v->id)) {
                        // The entries stay without gaps, as loops over the group run from 0 to
                        // count - 1: A, B, C without B becomes A, C, the old last entry is emptied
                        // and count drops to 2.
                        for (int32_t k = i; k + 1 < g.count; ++k)
                            g.entries[k] = g.entries[k + 1];
                        g.entries[--g.count] = {};
                        break;
                    }
                v->group = nullptr;
                v->group_slot = 0;
                v->in_group = v->is_member = 0;
            }
            // With no target and will_go at 0, check_restaurant_entrance turns this visitor away
            // at its first test; otherwise the entrance node set below could lead it to the same
            // door again.
            v->target_occupier_id = 0;
            v->will_go = 0;
        }
        w.entering_occupier_id = 0;
        w.role = SINGLE;
        // The old path is shifted and cleared before nodes[1] names the new node, the same order
        // as in leave_waiting_area and set_route.
        w.shift_path();
        w.clear_path();
        if (const PathNode* n = graph_of(city_id) ? graph_of(city_id)->get_node(int32_t(firm->road_node_a)) : nullptr) {
            w.nodes[1] = n->id;
            w.target[0] = n->position.x, w.target[1] = n->position.y, w.target[2] = n->position.z;
        }
        w.set_walking(1);
    };
    // The leader tries for a cell first, but its own walker is dealt with last, when the members
    // have been taken off its list.
    const bool leader_in = make_customer(*this);
    // Runs backwards because remove_at takes entries out on the way; the indexes still to come are
    // not moved by it.
    for (int32_t i = members.count; i >= 1; --i) {
        Walker* m = get_member(i);
        if (!m) continue;
        members.remove_at(i);
        if (make_customer(*m)) {
            // The visitor drops the walker's id at once, since spawn_from_restaurant refuses a
            // visitor that still has one. The walker itself is only marked.
            if (Visitor* v = visitor_array.get(m->visitor_id)) v->walker_id = 0;
            m->flags |= FINISHED;
        } else {
            walk_on_alone(*m);
        }
    }
    if (leader_in) {
        if (Visitor* v = visitor_array.get(visitor_id)) v->walker_id = 0;
        flags |= FINISHED;
    } else {
        walk_on_alone(*this);
    }
}

// ---- on the way out

int32_t WalkerArray::spawn_from_restaurant(int32_t visitor_id, int32_t occupier_id, int32_t road_piece_id,
                                           const float point[3], float heading, int32_t walk_out) {
    Visitor* v = visitor_array.get(visitor_id);
    if (!v) return 0;
    v->release_special_customer(true);
    Firm* firm = firm_of_id(occupier_id);
    ItemDoor* door = firm ? firm->get_entrance_door() : nullptr;
    RoadArray* roads = roads_of(v->city_id);
    NodePathGraph* graph = roads ? roads->path_graph : nullptr;
    (void)road_piece_id; // the city has one path graph: the piece names no other
    if (!firm || !graph) return 0;
    // One body at a time: a visitor that is still a unit inside or already has a walker gets no
    // second one.
    if (v->customer_unit_id || v->walker_id) return 0;
    const int32_t id = add(v->city_id);
    Walker* w = get(id);
    // The id is stored before init runs, so a failed init has to undo both the walker and the
    // visitor's link to it.
    v->walker_id = id;
    const bool party = v->in_group && v->group && v->group->count > 1;
    // A group of one counts as no party: its visitor comes out as SINGLE and will not wait for
    // others.
    const uint8_t role = party ? (v->is_member ? Walker::MEMBER : Walker::LEADER) : Walker::SINGLE;
    if (!w->init(role, visitor_id, graph->get_node(int32_t(firm->road_node_b)))) {
        del(id);
        v->walker_id = 0;
        return 0;
    }
    w->set_h_dir(heading);
    w->set_position(point[0], point[1], point[2]);
    w->waiting_occupier_id = int16_t(firm->recno);
    w->join_door_queue(door);

    // A companion already outside sets the spot: the same one, moved by the difference of
    // the two places in the formation.
    Walker* other = nullptr;
    if (party)
        for (int32_t i = 0; i < v->group->count && !other; ++i)
            if (const Visitor* o = visitor_array.get(v->group->entries[i].visitor_id); o && o != v)
                if (Walker* ow = get(o->walker_id)) other = ow;
    float ox = 0, oy = 0;
    // set_h_dir takes the heading as given, while the formation offset gets it in degrees: pi / 2
    // becomes 90.
    const float heading_deg = heading * 180.0f / 3.14159265358979f;
    if (other) {
        float mx = 0, my = 0, tx = 0, ty = 0;
        w->get_formation_offset(heading_deg, mx, my);
        other->get_formation_offset(heading_deg, tx, ty);
        // The companion's own offset is taken off and this walker's put on: a target x of 500 with
        // offsets -16 here and 16 there gives 500 - 16 - 16 = 468.
        w->target[0] = other->target[0] + mx - tx;
        w->target[1] = other->target[1] + my - ty;
        w->target[2] = other->target[2];
    } else if (const PathNode* exit = building_entrance_node(v->city_id, firm->recno)) {
        w->get_formation_offset(0, ox, oy);
        if (!party || !door) {
            w->target[0] = exit->position.x + ox, w->target[1] = exit->position.y + oy;
            w->target[2] = exit->position.z;
        } else {
            // The first of a party picks the spot at random in the firm's frame: up to 32 units to
            // either side of the door's middle and from -120 to -56 in local y, since (-2 - 5.5) *
            // 16 = -120 and (2 - 5.5) * 16 = -56. Later companions copy it through the branch
            // above.
            D3DVECTOR p = door_point(*door, misc.random_float(-2, 2) * 16 + ox,
                                     (misc.random_float(-2, 2) - 5.5f) * 16 + oy);
            to_world(*firm, p);
            w->target[0] = p.x, w->target[1] = p.y, w->target[2] = p.z;
        }
    }
    // The signs compare the target with the present position, so both must be set by now; an equal
    // coordinate counts as -1.
    w->dir_sign_x = int8_t(w->target[0] > w->x ? 1 : -1);
    w->dir_sign_y = int8_t(w->target[1] > w->y ? 1 : -1);
    v->will_go = 0;
    w->flags |= Walker::TO_WAITING_AREA;
    // Without the walk out the person stands on the spot at once, so the queue is left and the
    // waiting time started here, as arrival would do later.
    if (!walk_out) {
        w->set_position(w->target[0], w->target[1], w->target[2]);
        w->leave_door_queue();
        w->wait_since = sys.game_time_ms;
    }
    return id;
}

// Each person first walks to its spot, then stands. A single walker leaves as soon as it has
// arrived; in a party the members do nothing more and the leader decides for all of them.
void Walker::process_move_from_restaurant_to_waiting_area(float& d, float& t) {
    const uint32_t now = sys.game_time_ms;
    if (walking) {
        if (!step_to_target(d, t)) return;
        leave_door_queue();
        wait_since = now;
        if (Firm* firm = firm_of_id(waiting_occupier_id)) set_h_dir(firm->get_h_dir());
        set_walking(0);
    }
    const Visitor* v = visitor_array.get(visitor_id);
    if (role == SINGLE) {
        leave_waiting_area();
        return;
    }
    d = 0;
    if (role == MEMBER) return;
    auto waited = [&](const Walker& w) {
        // The unsigned difference stays right when the clock wraps: from 4294966296 to 1000 is
        // 2000 ms. Exactly 3000 ms is not yet enough.
        return (w.flags & TO_WAITING_AREA) && w.waiting_occupier_id == waiting_occupier_id && !w.walking &&
               now - w.wait_since > REGROUP_WAIT_MS;
    };
    if (!v || !v->group) {
        if (waited(*this)) leave_waiting_area();
        return;
    }
    for (int32_t i = 0; i < v->group->count; ++i) {
        const Visitor* o = visitor_array.get(v->group->entries[i].visitor_id);
        const Walker* w = o ? walker_array.get(o->walker_id) : nullptr;
        // One companion without a walker, such as a guest still inside, or one not yet done
        // waiting holds up the whole party until a later call.
        if (!w || !waited(*w)) return;
    }
    // The list is built anew from the group, as each companion came out as a walker of its own;
    // the leader is not a member and stays off it.
    members.clear();
    for (int32_t i = 0; i < v->group->count; ++i)
        if (const Visitor* o = visitor_array.get(v->group->entries[i].visitor_id); o && o->is_member) {
            const int32_t m = o->walker_id;
            members.add(&m);
        }
    update_formation_centre();
    leave_waiting_area();
}

void Walker::leave_waiting_area() {
    const Firm* firm = firm_of_id(waiting_occupier_id);
    if (PathNode* n = firm ? building_entrance_node(city_id, firm->recno) : nullptr) {
        const float p[3] = {n->position.x, n->position.y, n->position.z};
        // If the node is missing or cannot be stood at, path and target stay as they are, but the
        // phase below still changes.
        if (can_stand_at(p)) {
            shift_path();
            clear_path();
            nodes[1] = n->id;
            set_walking(1);
            float ox = 0, oy = 0;
            get_formation_offset(0, ox, oy);
            target[0] = p[0] + ox, target[1] = p[1] + oy, target[2] = p[2];
        }
    }
    waiting_occupier_id = 0;
    flags = uint8_t((flags & ~TO_WAITING_AREA) | WAITING_AREA_TO_ROAD);
    // Members lose the waiting flag without getting WAITING_AREA_TO_ROAD: only the walker that
    // leads the way carries that phase and clears it on arrival.
    for (int32_t i = 1; i <= members.count; ++i)
        if (Walker* m = get_member(i)) {
            m->waiting_occupier_id = 0;
            m->flags &= uint8_t(~TO_WAITING_AREA);
        }
}

void Walker::process_move_from_waiting_area_to_road(float& d, float& t) {
    if (role == MEMBER) {
        d = 0;
        return;
    }
    if (step_to_target(d, t)) flags &= uint8_t(~WAITING_AREA_TO_ROAD);
    if (role == LEADER) update_members();
}

// ---- a restaurant's party on its way

void Walker::set_route(NodePath* new_route) {
    // Takes over new_route in every case: it is kept as the walker's route or, when empty, deleted
    // here, so the caller must not use or free it afterwards. Null just drops the old route.
    free_route();
    if (!new_route) return;
    if (new_route->count() == 0) {
        delete new_route;
        return;
    }
    route = new_route;
    route_slot = 1;
    route_index = 0;
    shift_path();
    clear_path();
    // Index 0 is the separate start node and may be null; the nodes added to the path count from
    // 1.
    PathNode* start = route->get(0) ? route->get(0) : route->get(1);
    if (!start) return;
    nodes[1] = start->id;
    set_position(start->position.x, start->position.y, start->position.z);
    if (RoadArray* roads = roads_of(city_id))
        if (RoadPiece* piece = start->owners[0] ? roads->get(start->owners[0]) : nullptr) {
            // The walker leaves the old piece's list before road_piece_id is overwritten, because
            // that id is the only way back to the old piece here.
            if (RoadPiece* old = road_piece_id && road_piece_id != start->owners[0] ? roads->get(road_piece_id)
                                                                                      : nullptr)
                old->remove_walker(id);
            road_piece_id = start->owners[0];
            piece->add_walker(id);
        }
}

int32_t WalkerArray::send_to_restaurant(int32_t occupier_id, int32_t visitor_id) {
    Visitor* v = visitor_array.get(visitor_id);
    Firm* firm = firm_of_id(occupier_id);
    if (!v || !firm) return 0;
    v->will_go = 1;
    // Only a size above 1 makes the loop below read the group's entries; otherwise it runs for the
    // visitor itself.
    const int32_t size = v->party_size();
    if (v->in_group && v->group)
        for (int32_t i = 0; i < v->group->count; ++i)
            if (Visitor* o = visitor_array.get(v->group->entries[i].visitor_id); o && o != v) {
                o->will_go = 1;
                o->target_occupier_id = v->target_occupier_id;
            }
    for (int32_t i = 0; i < size; ++i)
        if (Visitor* o = size > 1 ? visitor_array.get(v->group->entries[i].visitor_id) : v)
            o->assign_special_customer();

    RoadArray* roads = roads_of(v->city_id);
    NodePathGraph* graph = roads ? roads->path_graph : nullptr;
    PathNode* goal = graph ? graph->get_node(int32_t(firm->road_node_a)) : nullptr;
    if (!goal || goal->link_count == 0) return 0;
    PathNode* from = goal->links[0]->from;
    std::vector<PathNode*> candidates;
    std::map<int32_t, float> seen;
    // The first pass accepts only nodes on pieces without an actor in the view, and one of them is
    // drawn at random. The second pass drops that condition and takes the node farthest from the
    // camera's target instead.
    collect_start_nodes(*roads, from, START_BUDGET, true, candidates, seen);
    PathNode* start = nullptr;
    if (!candidates.empty()) {
        start = candidates[size_t(misc.random(int32_t(candidates.size())))];
    } else {
        // The first pass left its budgets in the map even for nodes it refused; kept, they would
        // stop the second pass from going beyond those nodes with the same budget.
        seen.clear();
        collect_start_nodes(*roads, from, START_BUDGET, false, candidates, seen);
        D3DVECTOR eye_target{0, 0, 0};
        if (city_view.view3d) eye_target = city_view.view3d->camera.target;
        // Starting below 0 lets a node exactly at the camera's target still be chosen. Squared
        // distances are enough for comparing, and on a tie the lower id stays.
        float best = -1;
        for (PathNode* n : candidates) {
            const float dx = n->position.x - eye_target.x, dy = n->position.y - eye_target.y,
                        dz = n->position.z - eye_target.z;
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (d2 > best) best = d2, start = n;
        }
    }
    if (!start) return 0;
    auto* path = new NodePath;
    PathNode* last = nullptr;
    graph->find_path(start->position, goal->position, *path, 0, ROUTE_LIMIT, &last);
    const PathNode* first = path->get(0) ? path->get(0) : path->get(1);
    // A route that begins elsewhere or stops short of the entrance is refused, so no walker is
    // made for a party that could not arrive.
    const bool fits = path->count() > 0 && first == start && path->get(path->count()) == goal;
    const int32_t id = fits ? spawn_at_node(start, visitor_id) : 0;
    if (!id) {
        delete path;
        return 0;
    }
    // From here the walker owns the path; on the failure above it was still this method's to
    // delete.
    if (Walker* w = get(id)) w->set_route(path);
    return id;
}
