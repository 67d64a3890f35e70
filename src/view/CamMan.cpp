/*
 * Moves a camera from one record to another over time and clears its line of sight. set_state
 * stores both records and sets progress to 0; each process step turns elapsed time into a share of
 * the move, computes current from it and ends the move at 1. While moving, a step also marks the
 * actors that block the sight line, and those no longer marked become opaque again. The marks live
 * in a linked list that ends in an empty node, so init must run before fading can work.
 */
#include "view/CamMan.h"

#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/PlaceBuilding.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float TWO_PI = 2.0f * PI;
constexpr uint32_t MAX_STEP_MS = 200;      // a longer frame moves the camera by no more
constexpr int32_t ANIMATED_MOVE_MS = 2500; // a move's length while camera animation is on
constexpr float FADE_SEARCH_HALF = 5000.0f;
constexpr float FADE_SEGMENT_HALF = 1000.0f;
constexpr uint8_t OPAQUE = 255;

float lerp(float a, float b, float p) {
    return a + (b - a) * p;
}
} // namespace

// The eye lies behind the target along the heading: distance 100 with heading and tilt 0 puts it
// at target.x - 100. A distance of 0 becomes 1, since an eye on the target would lose heading and
// tilt.
void CameraPose::set_from_orbit(const ViewCamera& cam) {
    const float d = cam.distance == 0.0f ? 1.0f : cam.distance;
    projection = cam.projection;
    target = cam.target;
    eye.x = target.x - d * std::cos(cam.tilt) * std::cos(cam.heading);
    eye.y = target.y - d * std::cos(cam.tilt) * std::sin(cam.heading);
    eye.z = target.z + d * std::sin(cam.tilt);
    roll = cam.roll;
    fov_factor = cam.fov_factor;
    ortho_scale = cam.ortho_scale;
}

// Undoes set_from_orbit. Offsets dx = 30, dy = 40 and dz = 50 give a ground distance of 50, so a
// tilt of 45 degrees.
ViewCamera* CameraPose::get_orbit(ViewCamera* out) const {
    out->projection = projection;
    out->target = target;
    const float dx = target.x - eye.x, dy = target.y - eye.y, dz = eye.z - target.z;
    out->heading = std::atan2(dy, dx);
    out->tilt = std::atan2(dz, std::sqrt(dx * dx + dy * dy));
    out->distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    out->roll = roll;
    out->fov_factor = fov_factor;
    out->ortho_scale = ortho_scale;
    return out;
}

CamMan& CamMan::operator=(const CamMan& other) {
    if (this == &other) return *this;
    // Its own nodes must be freed before the copy overwrites the pointer. The copied pointer is
    // then cleared, or both objects would delete the same nodes.
    deinit();
    std::memcpy(static_cast<void*>(this), &other, sizeof *this);
    fade_list = nullptr;
    fade_count = 0;
    return *this;
}

void CamMan::init() {
    deinit();
    reset_timing();
    progress = 1.0f;
    fade_list = new FadeNode;
    fade_count = 0;
}

void CamMan::deinit() {
    while (fade_list) {
        FadeNode* next = fade_list->next;
        delete fade_list;
        fade_list = next;
    }
    fade_count = 0;
}

void CamMan::reset_timing() {
    timing = TIMING_EASED;
    // With a duration of 0 the eased profile returns 1 at once, so the first step of process
    // reaches the target.
    duration = game_option.camera_transition_switch ? ANIMATED_MOVE_MS : 0;
    accel_share = 0.0f;
    brake_share = 0.28f;
    path = PATH_STRAIGHT;
    no_fade = 0;
}

// target_cam must not point at this object's start or current, because both are overwritten before
// it is read.
void CamMan::set_state(const ViewCamera* start_cam, const ViewCamera* target_cam) {
    reset_timing();
    start = *start_cam;
    current = start;
    target = *target_cam;
    progress = 0.0f;
    start_time = sys.frame_time_ms;
}

// Speed rises over the first share a of T, holds at v, and falls over the last share b; v is
// chosen so that the whole way is 1. With a = 0, b = 0.28 and T = 2500, braking starts at 1800 ms
// with about 0.84 done. A share of 0 never reaches the branch that divides by it.
float CamMan::eased_progress(float t, float T, float a, float b) {
    if (t >= T) return 1.0f;
    const float v = 2.0f / (2.0f - a - b) / T;
    if (t < a * T) return v * t * t * 0.5f / a / T;
    if (t < (1.0f - b) * T) return v * (t - a * T * 0.5f);
    return 1.0f - v * (T - t) * (T - t) * 0.5f / b / T;
}

// Expects headings between -PI and PI. From 3.0 to -3.0 the difference is -6, so it turns by
// +0.283 instead; at p = 0.75 that gives 3.212, wrapped to -3.071. The projection is not written,
// so out keeps its own.
void CamMan::interpolate(ViewCamera* out, const ViewCamera& from, const ViewCamera& to, float p) {
    out->target.x = lerp(from.target.x, to.target.x, p);
    out->target.y = lerp(from.target.y, to.target.y, p);
    out->target.z = lerp(from.target.z, to.target.z, p);
    const float diff = to.heading - from.heading;
    float h;
    if (diff > PI) {
        h = from.heading + p * (diff - TWO_PI);
        if (h < -PI) h += TWO_PI;
    } else if (-diff > PI) {
        h = from.heading + p * (diff + TWO_PI);
        if (h >= PI) h -= TWO_PI;
    } else {
        h = from.heading + p * diff;
    }
    out->heading = h;
    out->tilt = lerp(from.tilt, to.tilt, p);
    out->roll = lerp(from.roll, to.roll, p);
    out->distance = lerp(from.distance, to.distance, p);
    out->fov_factor = lerp(from.fov_factor, to.fov_factor, p);
    out->ortho_scale = lerp(from.ortho_scale, to.ortho_scale, p);
}

int32_t CamMan::process() {
    if (progress == 1.0f) return 0;
    // A 500 ms frame pushes the start 300 ms later, so the move advances by only 200. The start
    // can then lie ahead of now, which the next test turns into 0 instead of an unsigned wrap.
    if (sys.elapsed_ms > MAX_STEP_MS) start_time += sys.elapsed_ms - MAX_STEP_MS;
    const uint32_t now = sys.frame_time_ms;
    const uint32_t t = now > start_time ? now - start_time : 0;
    float p = 1.0f;
    switch (timing) {
    case TIMING_LINEAR:
        p = static_cast<int64_t>(t) < duration ? float(t) / float(duration) : 1.0f;
        break;
    case TIMING_EASED:
        p = eased_progress(float(t), float(duration), accel_share, brake_share);
        break;
    case TIMING_FUNCTION:
        p = timing_fn ? timing_fn(t, this) : 1.0f;
        break;
    default:
        break;
    }
    if (path == PATH_FUNCTION && path_fn)
        path_fn(&current, this, &target, p, path_data);
    else
        interpolate(&current, start, target, p);
    // A transition ends with its time: a pose function never lands on the target record, and
    // an interpolated float need not land on it to the bit. A function that ended it (its path
    // is gone) has set the progress to 1 already.
    if (progress < 1.0f) progress = p < 1.0f ? p : 1.0f;
    // Ends a move early when the records already match byte for byte, as when start and target are
    // the same. This step still returns 1, so the final pose gets shown.
    if (std::memcmp(&current, &target, sizeof current) == 0) progress = 1.0f;
    if (no_fade == 0) fade_occluders(current);
    return 1;
}

// ---- occluder fading

void CamMan::fade_occluders(const ViewCamera& cam) {
    if (sys.view_mode != VIEW_MODE_CITY || !city_view.shown_city || !city_view.view3d || !fade_list) return;
    Scene* scene = city_view.get_scene();
    if (!scene) return;
    // Marks are cleared first, set again for each blocker found, and whatever stays at 0 is
    // restored at the end, even if no sector was found.
    for (FadeNode* n = fade_list; n; n = n->next)
        n->seen = 0;

    BoundBox box;
    box.min = {cam.target.x - FADE_SEARCH_HALF, cam.target.y - FADE_SEARCH_HALF,
               cam.target.z - FADE_SEARCH_HALF};
    box.max = {cam.target.x + FADE_SEARCH_HALF, cam.target.y + FADE_SEARCH_HALF,
               cam.target.z + FADE_SEARCH_HALF};
    int32_t count = 0;
    Sector** sectors = scene->find_sectors_at(box, &count);

    const View3D* v = city_view.view3d;
    Segment sight;
    if (sectors && city_view.sight_line(v->x1 + v->width / 2, v->y1 + v->height / 2, sight)) {
        D3DVECTOR dir = vector_subtract(sight.p1, sight.p0);
        const float len = std::sqrt(length_sq(dir));
        if (len > 0.0f) dir = vector_mul_scalar(dir, 1.0f / len);
        const D3DVECTOR reach = vector_mul_scalar(dir, FADE_SEGMENT_HALF);
        // The mesh test uses a piece of the sight line reaching 1000 to either side of sight.p0,
        // while the sector and sphere tests before it use the whole line and spare most of the
        // costlier mesh tests.
        Segment test = {vector_subtract(sight.p0, reach), vector_add(sight.p0, reach)};
        for (int32_t i = count - 1; i >= 0; --i) {
            Sector* sector = sectors[i];
            if (!sector || !sector->box.intersects_segment(sight)) continue;
            for (Actor* a = sector->actor_head; a; a = a->sector_next) {
                const int32_t code = a->owner ? a->owner->type : 0;
                if (code != OBJ_DECOR && code != OBJ_PLACE_BUILDING) continue;
                D3DVECTOR centre;
                float radius = 0;
                a->get_bound_sphere(&centre, &radius, 1);
                if (!BaseView::segment_hits_sphere(sight, centre, radius)) continue;
                float hit = 0;
                if (!a->plane || !a->plane->intersect_segment(&hit, test, 0)) continue;
                mark_faded(a);
                a->set_alpha(FADED_ALPHA, 0);
            }
        }
    }
    restore_unfaded();
}

namespace {
// Takes a decor or building owner only: anything that is not a building is cast to Decor.
// fade_occluders filters for these two types.
int32_t owner_id_of(WorldObject* owner) {
    if (owner->type == OBJ_PLACE_BUILDING) return static_cast<PlaceBuilding*>(owner)->recno;
    return static_cast<Decor*>(owner)->decor_id;
}
} // namespace

void CamMan::mark_faded(Actor* actor) {
    if (!actor || !actor->owner || !fade_list) return;
    FadeNode* last = fade_list;
    for (FadeNode* n = fade_list; n; n = n->next) {
        if (n->actor == actor) {
            n->seen = 1;
            return;
        }
        last = n;
    }
    // The empty end node is filled and a new empty one is linked behind it, so the list always has
    // its end node and fade_count counts only filled ones.
    last->actor = actor;
    last->seen = 1;
    last->owner_type = actor->owner->type;
    last->owner_id = owner_id_of(actor->owner);
    auto* empty = new FadeNode;
    empty->prev = last;
    last->next = empty;
    ++fade_count;
}

void CamMan::restore_unfaded() {
    FadeNode* n = fade_list;
    while (n && n->actor) {
        FadeNode* next = n->next;
        if (!n->seen) {
            int32_t count = 0;
            // The actor is looked up anew through its owner, so the stored pointer, which may be
            // out of date, is never followed. If the owner is gone, the count is 0 and only the
            // node goes.
            Actor** actors = owner_actors(n, &count);
            for (int32_t i = 0; i < count; ++i)
                actors[i]->set_alpha(OPAQUE, 0);
            if (n->prev)
                n->prev->next = next;
            else
                fade_list = next;
            if (next) next->prev = n->prev;
            delete n;
            --fade_count;
        }
        n = next;
    }
}

Actor** CamMan::owner_actors(const FadeNode* node, int32_t* count) {
    static Actor* actors[10];
    *count = 0;
    City* city = city_view.shown_city;
    if (!base_view_actors || !city) return actors;
    int32_t slot = 0;
    if (node->owner_type == OBJ_PLACE_BUILDING) {
        for (int32_t i = 1; i <= city->get_place_building_count(); ++i) {
            PlaceBuilding* b = city->get_place_building(i);
            if (b && b->recno == node->owner_id) {
                slot = b->actor_id;
                break;
            }
        }
    } else if (node->owner_type == OBJ_DECOR) {
        if (Decor* d = decor_array.get(node->owner_id)) slot = d->actor_id;
    }
    if (Actor* a = BaseView::get_actor(slot)) actors[(*count)++] = a;
    return actors;
}
