// A car's speed step and the look-ahead along the path graph that finds what it must stop for.
#include "city/City.h"
#include "city/CityArray.h"
#include "shell/Sys.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float RIGHT_ANGLE = 1.5707964f;

// The angle between two unit directions; rounding can take their dot product past +-1.
float angle_between(const float* u, const float* w) {
    // The zero vector of two nodes at one spot gives a dot product of 0, which reads as a right
    // angle.
    const float dot = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
    return std::acos(std::clamp(dot, -1.0f, 1.0f));
}

void unit_direction(const PathLink* l, float out[3]) {
    const float dx = l->to->position.x - l->from->position.x, dy = l->to->position.y - l->from->position.y,
                dz = l->to->position.z - l->from->position.z;
    const float n = std::sqrt(dx * dx + dy * dy + dz * dz);
    out[0] = n > 0 ? dx / n : 0, out[1] = n > 0 ? dy / n : 0, out[2] = n > 0 ? dz / n : 0;
}

bool leaves(const PathLink* l, const PathNode* n) {
    return l->from == n;
}
// A link from a node to itself counts as leaving it, so no link both leaves and feeds one node.
bool feeds(const PathLink* l, const PathNode* n) {
    return l->to == n && l->from != n;
}
} // namespace

// The room to keep before a shared node: half the width over the tangent of half the angle. Width
// 2 at 60 degrees gives 1 / tan(30) = 1.73; from 90 degrees up it is half the width, the same as 1
// / tan(45).
float merge_clearance(const float* u, const float* w, float max_width) {
    const float a = angle_between(u, w);
    const float c = max_width / 2;
    return a < RIGHT_ANGLE ? c / std::tan(a / 2) : c;
}

void Car::default_bounds() {
    if (bounds_known) return;
    bounds[1] = -car_array.max_lenth / 2;
    bounds[4] = car_array.max_lenth / 2;
}

// One budget serves a whole query, its branches and back scans included, and so bounds the
// recursion where the graph forks or loops.
bool Car::scan_allowed() {
    if (scan_budget <= 0) return false;
    --scan_budget;
    return true;
}

// Sets travel, the distance for this step, and the new speed. max_decel must be negative: brake is
// then the distance a full stop takes, so speed 10 and max_decel -5 give 100 / 10 = 10.
void Car::process_speed(float& travel) {
    const CarArray& t = car_array;
    const float dt = float(sys.game_step_ms) * 0.001f;
    float v = speed;
    const float brake = -v * v / (2 * t.max_decel);
    const float step = v * dt;
    default_bounds();
    const float look = brake > MIN_LOOK ? brake : MIN_LOOK;
    float best = 0;
    int32_t kind = process_check_obstacles(best, look, MIN_LOOK, brake / 2);
    if (kind) best -= t.min_c_dist;
    if (visible) {
        // A curve counts only when nearer than the obstacle already found, whose distance limits
        // the search. Its distance is not shortened by min_c_dist.
        float d4 = 0;
        const int32_t k4 = check_curve(d4, kind ? best : look);
        if (k4 && (!kind || d4 < best)) kind = CAR_OBSTACLE_CURVE, best = d4;
    }
    // Braking starts in the step that would carry the car past the last point from which it can
    // still stop before best.
    if (kind && step + brake >= best) {
        if (best <= 0) {
            travel = 0;
            v = 0;
        } else if (best <= brake) {
            // Too near for max_decel, so the rate is the one that stops exactly at best: speed 10
            // with 5 left gives -100 / 10 = -10.
            const float a = -v * v / (2 * best);
            travel = (v + a * dt / 2) * dt;
            v += a * dt;
        } else {
            travel = (best - brake) + (v + t.max_decel * dt / 2) * dt;
            v += t.max_decel * dt;
        }
        if (v < 0) v = 0;
    } else if (v < t.max_spd) {
        const float next = v + t.max_accel * dt;
        if (next > t.max_spd) {
            // Top speed is reached within the step: one part accelerates, the rest runs at
            // max_spd. From 9 to 10 at rate 4 in 0.5 s that is 19 / 8 + 0.25 * 10 = 4.875.
            travel = (t.max_spd * t.max_spd - v * v) / (2 * t.max_accel) +
                     (dt - (t.max_spd - v) / t.max_accel) * t.max_spd;
            v = t.max_spd;
        } else {
            travel = (v + t.max_accel * dt / 2) * dt;
            v = next;
        }
        if (v > t.max_spd) v = t.max_spd;
    } else {
        travel = step;
    }
    if (kind && best < travel) travel = best;
    if (travel < 0) travel = 0; // an obstacle already passed never drives the car backwards
    if (v <= t.max_c_wai_s) {
        if (wait_start == 0)
            wait_start = sys.game_time_ms;
        else if (float(sys.game_time_ms - wait_start) > t.max_c_wait)
            stuck = 1;
    }
    speed = v;
}

// Distances count from link_pos - rear(), and d is left alone when nothing is found. A car ahead
// on the own link ends the search, since whatever lies past the end node is farther.
int32_t Car::process_check_obstacles(float& d, float look_ahead, float look_back, float brake_half) {
    PathLink* l = current_link();
    if (!l) return CAR_OBSTACLE_NONE;
    scan_budget = SCAN_LINK_LIMIT;
    const float remain = link_len - link_pos;
    float q = 0;
    if (find_car_ahead(q, l, true)) {
        d = q - link_pos + rear();
        return CAR_OBSTACLE_CAR;
    }
    // On a link whose signal_state is 0 or less the car counts as past the stop line, so the lines
    // of the links ahead are ignored.
    const bool past = l->signal_state <= 0;
    PathNode* e = l->to;
    int32_t kind = 0;
    float best = 0, best3 = 0, clearance = 0;
    bool has_best = false, has3 = false;
    for (int32_t i = 0; i < e->link_count; ++i) {
        PathLink* k = e->links[i];
        if (k == l) continue;
        if (leaves(k, e)) {
            if (k->to == e) continue; // a link back into its own node leads nowhere
            float dk = remain;
            const int32_t found =
                scan_forward(dk, look_ahead - remain, look_back, k, past, brake_half - remain);
            if (found && (!has_best || dk + remain < best)) best = dk + remain, kind = found, has_best = true;
        } else if (feeds(k, e)) {
            float d3 = 0;
            if (scan_back(d3, look_back, k) && (!has3 || d3 < best3)) {
                best3 = d3, has3 = true;
                float u[3], w[3];
                unit_direction(l, u);
                unit_direction(k, w);
                clearance = merge_clearance(u, w, car_array.max_width);
            }
        }
    }
    // The car nearer to the shared node goes first; equal distances hold neither. With remain +
    // rear() = 10, clearance 3 and the other car 8 away, this one has 7 left.
    if (has3 && best3 < remain + rear()) {
        const float y = remain + rear() - clearance;
        if (!has_best || y < best) kind = CAR_OBSTACLE_MERGE, best = y, has_best = true;
    }
    // A car already over the line while its own link shows 1 drives on instead of halting on it.
    if (l->signal_state == 1 && kind == CAR_OBSTACLE_STOP_LINE && best <= 0) kind = 0;
    if (kind) d = best;
    return kind;
}

// Walks the links ahead depth first. d goes in as the distance from the car to the start of link
// and comes out as the obstacle's distance from that start, so each caller adds the length before
// it.
int32_t Car::scan_forward(float& d, float look_ahead, float look_back, PathLink* link, bool past_stop_line,
                          float brake_half) {
    if (look_ahead <= 0 || !scan_allowed()) return 0;
    const float d_in = d;
    const float len = link->length;
    int32_t kind = 0;
    float best = 0, q = 0;
    if (find_car_ahead(q, link, false)) kind = CAR_OBSTACLE_CAR, best = q + rear();
    if (!past_stop_line && link->signal_state <= 0) {
        const float s = rear();
        // State 0 holds the car in any case; a negative state holds it only if the line is farther
        // than half the braking distance. Each level has taken the length before it off
        // brake_half, so s compares directly.
        if ((link->signal_state == 0 || s > brake_half) && (!kind || s < best))
            kind = CAR_OBSTACLE_STOP_LINE, best = s;
    }
    if (kind) {
        d = best;
        return kind;
    }
    PathNode* f = link->to;
    float best3 = 0, clearance = 0;
    bool has3 = false;
    for (int32_t i = 0; i < f->link_count; ++i) {
        PathLink* m = f->links[i];
        if (m == link) continue;
        if (leaves(m, f)) {
            if (m->to == f) continue;
            float dm = len + d_in;
            const int32_t found =
                scan_forward(dm, look_ahead - len, look_back, m, past_stop_line, brake_half - len);
            if (found && (!kind || dm + len < best)) best = dm + len, kind = found;
        } else if (feeds(m, f)) {
            float d3 = 0;
            if (scan_back(d3, look_back, m) && (!has3 || d3 < best3)) {
                best3 = d3, has3 = true;
                clearance = merge_clearance(&link->direction.x, &m->direction.x, car_array.max_width);
            }
        }
    }
    if (has3 && best3 < len + d_in + rear()) {
        const float y = len + rear() - clearance;
        if (!kind || y < best) kind = CAR_OBSTACLE_MERGE, best = y;
    }
    if (kind) d = best;
    return kind;
}

// Finds the car nearest to the link's end node, searching against the direction of travel. Links
// further back are tried only if this one is empty, as their cars are farther away.
int32_t Car::scan_back(float& d, float look_back, PathLink* link) {
    if (look_back <= 0 || !scan_allowed()) return 0;
    const float d_in = d;
    const float len = link->length;
    float e = 0;
    if (find_car_to_node(e, link)) {
        d = e;
        return CAR_OBSTACLE_CAR;
    }
    PathNode* s = link->from;
    bool found = false;
    float best = 0;
    for (int32_t i = 0; i < s->link_count; ++i) {
        PathLink* j = s->links[i];
        if (j == link || leaves(j, s) || !feeds(j, s)) continue;
        float dj = len + d_in;
        if (scan_back(dj, look_back - len, j) && (!found || dj + len < best)) best = dj + len, found = true;
    }
    if (!found) return 0;
    d = best;
    return CAR_OBSTACLE_CAR;
}

namespace {
// The cars standing on a link: those of the road piece whose id both its ends carry.
template <class Use> void each_car_on(const Car* self, const PathLink* link, Use use) {
    // Ends that share no owner yield no cars. A piece can list cars of several links, so
    // link_ids[1] picks out those on this one.
    const int32_t piece_id = link->common_owner();
    City* c = piece_id ? self->get_city() : nullptr;
    RoadPiece* piece = c && c->road_array ? c->road_array->get(piece_id) : nullptr;
    if (!piece) return;
    for (int32_t i = 0; i < piece->car_ids.count; ++i) {
        Car* other = car_array.get(piece->car_ids.ids[i]);
        if (!other || other == self || other->link_ids[1] != link->id) continue;
        if (!other->bounds_known) {
            other->bounds[1] = -car_array.max_lenth / 2;
            other->bounds[4] = car_array.max_lenth / 2;
        }
        use(*other);
    }
}
} // namespace

int32_t Car::find_car_ahead(float& position, PathLink* link, bool only_ahead) {
    bool found = false;
    const float my_front = link_pos - rear();
    each_car_on(this, link, [&](const Car& c) {
        if (only_ahead && !(c.link_pos - c.rear() > my_front)) return;
        const float v = c.link_pos - c.front();
        if (!found || v < position) position = v, found = true;
    });
    return found ? CAR_OBSTACLE_CAR : 0;
}

int32_t Car::find_car_to_node(float& distance, PathLink* link) {
    bool found = false;
    each_car_on(this, link, [&](const Car& c) {
        const float v = (c.link_len - c.link_pos) + c.rear();
        if (!found || v < distance) distance = v, found = true;
    });
    return found ? CAR_OBSTACLE_CAR : 0;
}

// The distance past the bend at which a car braking at max_decel would stand if it took the bend
// at the curve's top speed. Length 10 and 30 degrees give radius 5 / 0.5 = 10; with max_cent_a 4
// and max_decel -5 the squared speed is 40 and the result 4.
float Car::curve_stop(const PathLink* from, const PathLink* to) const {
    const float a = angle_between(&from->direction.x, &to->direction.x);
    const float s = std::sin(a);
    // Equal directions are no curve, and a full turn back has no radius to speak of.
    if (a == 0 || !(s > 1e-6f)) return INFINITY;
    const float radius = (to->length / 2) / s;
    const float v2 = car_array.max_cent_a * radius;
    return -v2 / (2 * car_array.max_decel);
}

int32_t Car::check_curve(float& d, float limit) {
    PathLink* l = current_link();
    if (limit <= 0 || !l) return 0;
    scan_budget = SCAN_LINK_LIMIT;
    const float remain = link_len - link_pos;
    PathLink* k = get_link(2);
    if (!k || k == l || k->from != l->to) return 0;
    float best = curve_stop(l, k) + remain;
    float dk = remain;
    if (scan_curve(dk, limit - remain, k) && dk + remain < best) best = dk + remain;
    if (!std::isfinite(best)) return 0;
    d = best;
    return CAR_OBSTACLE_CURVE;
}

int32_t Car::scan_curve(float& d, float limit, PathLink* link) {
    if (limit <= 0 || !scan_allowed()) return 0;
    const float d_in = d;
    const float len = link->length;
    PathNode* f = link->to;
    PathLink* next = nullptr;
    int32_t n = 0;
    for (int32_t i = 0; i < f->link_count; ++i)
        if (f->links[i] != link && leaves(f->links[i], f)) ++n, next = f->links[i];
    // With two or more exits the way on is not known here, so only a single exit is followed.
    if (n >= 2 || !next || next->to == f) return 0;
    float best = curve_stop(link, next) + len;
    float dm = len + d_in;
    if (scan_curve(dm, limit - len, next) && dm + len < best) best = dm + len;
    if (!std::isfinite(best)) return 0;
    d = best;
    return CAR_OBSTACLE_CURVE;
}

bool Car::check_spawn_clear() {
    default_bounds();
    PathLink* l = current_link();
    if (!l) return false;
    scan_budget = SCAN_LINK_LIMIT;
    bool has = false;
    float best = 0, d = 0;
    // Measures as if the car stood at the link's start. A look_back of 0 and past_stop_line true
    // switch off merges and signals, leaving only cars.
    if (scan_forward(d, MIN_LOOK, 0, l, true, 0)) best = d - car_array.min_c_dist, has = true;
    PathNode* s = l->from;
    for (int32_t i = 0; i < s->link_count; ++i) {
        PathLink* j = s->links[i];
        if (j == l || leaves(j, s) || !feeds(j, s)) continue;
        float e = 0;
        if (!scan_back(e, MIN_LOOK, j)) continue;
        const float v = e - front() - car_array.min_c_dist;
        if (!has || v < best) best = v, has = true;
    }
    return !(has && best <= 0);
}
