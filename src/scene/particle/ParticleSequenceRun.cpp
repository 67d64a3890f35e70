// The per-frame life of a sequence's particles: motion, texture frames, gravity, circling,
// events, and emission into dead and new slots.
#include "core/ByteAngle.h"
#include "core/Misc.h"
#include "core/Saturate.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Color.h"
#include "scene/particle/ParticleEvent.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
constexpr float TURN = 6.2831855f;
constexpr float DEGREE = 0.017453292f;
constexpr float HALF_PI = 1.5707964f;
constexpr float PI = 3.1415927f;
// An EVENTTIMER that sends the clock back may meet another that sends it forward again; a
// particle's events restart at most this often in one frame.
constexpr int MAX_EVENT_RESTARTS = 16;

bool is_zero(const D3DVECTOR& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

// The angle between two vectors, 0 when either is zero.
float angle_between(const D3DVECTOR& a, const D3DVECTOR& b) {
    const float la = length(a), lb = length(b);
    if (la == 0 || lb == 0) return 0;
    float c = dot_product(a, b) / (la * lb);
    // Rounding can carry the quotient just past 1 or -1, where acos returns NaN.
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c);
}
} // namespace

// The source takes the low four bits and the destination the next four, so a source above 15 would
// run into the destination. Source 5 and destination 2 give 0x10025.
int32_t ParticleSequence::blend_word(int16_t source_blend, int16_t dest_blend) {
    return source_blend | 0x10000 | (dest_blend << 4);
}

// Looks the model up on first need and keeps the result in the sequence. A lookup that yields null
// is tried again on the next call; a sequence with a model_handle is not looked up by name at all.
ActorDef* ParticleSequence::get_model() {
    if (!model && model_handle == 0 && model_name[0]) {
        const std::string path = std::string("MODEL\\") + model_name;
        model = find_particle_model(path.c_str(), 0, 0);
    }
    return static_cast<ActorDef*>(model);
}

// Walks the events from next_event until one lies in the future. Stopping there is right only when
// the events are sorted by time, so sort_events has to come first.
void ParticleSequence::apply_events(Particle& p) const {
    const int32_t n = events.count;
    int32_t i = p.next_event > 0 ? p.next_event : 1;
    int restarts = 0;
    while (i <= n) {
        const ParticleEvent* e = event(i);
        if (e->time > p.event_time) break;
        const float before = p.event_time;
        e->apply(p);
        ++i;
        if (p.event_time != before) {
            // When the limit is passed the loop stops after the event just applied, and next_event
            // resumes from the one behind it on the next call.
            if (++restarts > MAX_EVENT_RESTARTS) break;
            // The event moved the particle's clock, so the walk goes on at the first event not
            // earlier than the new time. With events at 0, 100 and 200, a third event that sets
            // the clock to 100 leads back to event 2, which applies again; the third then waits.
            // If the new time is past the whole list, i stays and the remaining events all run as
            // due.
            int32_t j = 1;
            while (j <= n && event(j)->time < p.event_time)
                ++j;
            if (j <= n) i = j;
        }
    }
    p.next_event = int16_t(i > INT16_MAX ? INT16_MAX : i);
}

// Living particles are updated first and emission follows, so a particle born in this call is not
// stepped until the next one. Ended particles are detached in the first loop, which lets the
// second part reuse their slots in the same frame.
void ParticleSequence::update(float elapsed, D3DVECTOR origin, D3DVECTOR displacement, float heading,
                              TransformNode* node, const D3DMATRIX& world, uint8_t attach_mode,
                              int16_t source_blend, int16_t dest_blend, Sector* sector, ParticleList& list) {
    if (attach_mode == 2) {
        // Into the emitter's frame, without its translation.
        D3DMATRIX inverse;
        matrix_inverse(inverse, world);
        vector_transform(displacement, inverse);
    }
    const bool gravity_on = !is_zero(gravity.min) || !is_zero(gravity.max);
    D3DMATRIX turn;
    matrix_rotation_z(turn, heading);
    D3DVECTOR axis;
    vector_transform(axis, rotation_axis, turn);
    const float spin_step = elapsed * 360 * DEGREE;

    for (int32_t slot = list.slot_count(); slot >= 1; --slot) {
        Particle* p = list.get(slot);
        if (!p || !p->in_use) continue;
        if (!p->step(elapsed, origin, displacement, attach_mode, follow_camera, turn)) {
            list.detach(*p);
            continue;
        }
        if (frame_count > 1 && !model_particles) {
            // A frame ends at the first update that reaches the period; the excess is dropped.
            if (p->frame_time + elapsed < frame_period) {
                p->frame_time += elapsed;
            } else {
                // At most one texture frame passes per update, however long it was. In order, the
                // frames wrap round: with 4 frames, 3 is followed by 0.
                p->frame = int16_t(random_frames ? misc.random(frame_count) : (p->frame + 1) % frame_count);
                p->frame_time = 0;
            }
        }
        if (gravity_on) {
            const D3DVECTOR g = random_vector(gravity);
            p->velocity.x += elapsed * g.x;
            p->velocity.y += elapsed * g.y;
            p->velocity.z += elapsed * g.z;
        }
        if (has_rotation) {
            const float step = spin_step * p->spin_speed;
            p->spin += step;
            if (p->spin <= -TURN)
                p->spin += TURN;
            else if (p->spin >= TURN)
                p->spin -= TURN;
            // p->spin is the whole angle turned so far, step just this update's share. The share
            // is added to a position that earlier updates have already turned; the whole angle is
            // used for models in the attached modes.
            const float angle = p->model && attach_mode != 0 ? p->spin : step;
            D3DMATRIX r;
            matrix_rotation_axis(r, axis, angle);
            const D3DVECTOR centre = vector_add(rotation_centre, origin);
            D3DVECTOR v = vector_subtract(p->position, centre);
            vector_transform(v, r);
            p->position = vector_add(v, centre);
            // The circling moved the particle after step, so its actor has to be moved as well.
            if (p->model) p->model->set_position(p->position);
        }
        apply_events(*p);
    }

    // Leaving here stops emission alone: the particles already out have been updated above and
    // live on to their end. The sum is made in double, so a large clock value keeps its
    // milliseconds.
    if (list.finished || double(list.start_time) + time_delay > double(sys.game_time_ms)) return;
    // Model particles are made only of a model that exists.
    if (model_particles && !get_model()) return;
    // A frame spawns at most MAX_SPAWN_PER_FRAME particles. What a frame is due beyond that
    // (a long frame, or a template made without the compiler's bounds) is dropped, not carried:
    // a carry that grows would convert out of range and hold every later frame at the bound.
    const float rate = misc.random_float(emit_rate.min, emit_rate.max);
    const float due = rate * elapsed;
    constexpr float SPAWN_BOUND = float(MAX_SPAWN_PER_FRAME);
    int32_t n = 0;
    // Whole particles spawn now and the fraction is carried: a rate of 50 over 0.05 seconds is due
    // 2.5, so 2 spawn and 0.5 is kept. A NaN fails both tests and spawns none.
    if (due >= -SPAWN_BOUND && due <= SPAWN_BOUND) {
        n = int32_t(due);
        list.emit_remainder += due - float(n);
    } else if (due > 0) {
        n = MAX_SPAWN_PER_FRAME;
    }
    // A carry of exactly 1 waits for the next frame. At 2.5 a frame the carry goes 0.5, 1.0, 1.5,
    // so the frames spawn 2, 2 and 3 and the carry is back at 0.5.
    if (list.emit_remainder > 1.0f) {
        const int32_t whole = saturate_int32(list.emit_remainder, 0, MAX_SPAWN_PER_FRAME);
        n = std::min(n + whole, MAX_SPAWN_PER_FRAME);
        list.emit_remainder -= float(whole);
    }
    // Kept apart because n counts down in the respawn loop, while the spacing along the path needs
    // the frame's full number.
    const int32_t drawn = n;
    // Attach modes 3 and 4 spread one frame's particles along the emitter's path.
    auto spawn_point = [&](int32_t k) {
        // With 4 drawn, the points lie at 0, 1/4, 1/2 and 3/4 of the displacement from the origin.
        if ((attach_mode != 3 && attach_mode != 4) || drawn == 0) return origin;
        return vector_add(origin, vector_mul_scalar(displacement, float(k) / float(drawn)));
    };
    auto one_shot_done = [&]() {
        // A nonzero loop means the sequence ends: emission stops for good once max_particles have
        // been born, respawns included. With 0 it goes on without counting.
        if (!loop) return false;
        if (++list.emitted < max_particles) return false;
        list.finished = 1;
        return true;
    };

    int32_t k = 0;
    // Dead slots are refilled before new ones are made, so the list grows only by what they cannot
    // take.
    for (int32_t slot = list.live_count(); slot >= 1 && n > 0; --slot) {
        const Particle* p = list.get(slot);
        if (!p || p->in_use) continue;
        respawn(spawn_point(k++), heading, elapsed, source_blend, dest_blend, attach_mode, node, sector, list,
                slot);
        --n;
        if (one_shot_done()) return;
    }
    if (n > 0 && list.live_count() < max_particles)
        list.reserve(std::min(n, max_particles - list.live_count()));
    for (k = 0; k < n; ++k) {
        if (list.live_count() >= max_particles) return;
        spawn(spawn_point(k), heading, elapsed, source_blend, dest_blend, attach_mode, node, sector, list);
        if (one_shot_done()) return;
    }
}

// The first tests settle directions along an axis, and the later ones replace them for slanted
// directions: (-1, 0, 0) gives yaw 180 degrees, (1, 1, 0) gives yaw 45, (1, 0, 1) gives pitch -45.
// A negative pitch points up.
void ParticleSequence::spawn_angles(const D3DVECTOR& o, float& yaw, float& pitch) {
    yaw = 0, pitch = 0;
    if (o.x < 0) yaw = PI;
    if (o.y > 0) yaw = HALF_PI;
    if (o.y < 0) yaw = -HALF_PI;
    if (o.z > 0) pitch = -HALF_PI;
    if (o.z < 0) pitch = HALF_PI;
    if (o.x != 0 && o.y != 0) {
        const float t = angle_between({1, 0, 0}, {o.x, o.y, 0});
        yaw = o.y >= 0 ? t : -t;
    }
    if (o.x != 0 && o.z != 0) {
        const float t = angle_between({o.x, 0, 0}, {o.x, 0, o.z});
        pitch = o.z > 0 ? -t : t;
    } else if (o.y != 0 && o.z != 0) {
        const float t = angle_between({0, o.y, 0}, {0, o.y, o.z});
        pitch = o.z > 0 ? -t : t;
    }
}

void ParticleSequence::place(Particle& p, const D3DVECTOR& at, float heading, float elapsed,
                             uint8_t attach_mode) {
    p.lifetime = misc.random_float(lifetime.min, lifetime.max);
    const D3DVECTOR r = random_vector(emit_radius);
    ByteAngle a;
    a.set_radian(heading);
    const float c = a.cos(), s = a.sin();
    // Only the random emission point turns with the emitter's heading; the fixed offset is added
    // unturned.
    const D3DVECTOR turned = {c * r.x - s * r.y, s * r.x + c * r.y, r.z};
    // In modes 3 and 4 p.offset holds the full position, spawn point included; in the others it
    // stays relative to the spawn point.
    if (attach_mode == 3 || attach_mode == 4) {
        p.offset = vector_add(vector_add(turned, offset), at);
        p.position = p.offset;
    } else {
        p.offset = vector_add(turned, offset);
        p.position = vector_add(at, p.offset);
    }
    p.velocity = random_vector(spawn_direction);
    p.spin_speed = misc.random_float(rotation_speed.min, rotation_speed.max);
    p.self_speed = misc.random_float(self_rotation_speed.min, self_rotation_speed.max);
    // Particles born in one frame do not all start at the same age.
    if (p.lifetime != 0) p.age_bonus = std::fmod(misc.random_float(0, elapsed), p.lifetime);
    // The clock and the event index go back to the start before apply_events, which applies the
    // events at time 0 at once. Size and colour are thus set before pose_model copies them to the
    // model.
    p.event_time = 0;
    p.age = 0;
    p.next_event = 1;
    apply_events(p);
}

void ParticleSequence::spawn(const D3DVECTOR& at, float heading, float elapsed, int16_t source_blend,
                             int16_t dest_blend, uint8_t attach_mode, TransformNode* node, Sector* sector,
                             ParticleList& list) {
    const int32_t slot = list.add();
    // Fetched after add, since growing the list may move its particles.
    Particle& p = *list.get(slot);
    p.reset();
    place(p, at, heading, elapsed, attach_mode);
    if (model_particles) pose_model(p, slot, source_blend, dest_blend, attach_mode, node, sector, list);
}

void ParticleSequence::respawn(const D3DVECTOR& at, float heading, float elapsed, int16_t source_blend,
                               int16_t dest_blend, uint8_t attach_mode, TransformNode* node, Sector* sector,
                               ParticleList& list, int32_t slot) {
    Particle& p = *list.get(slot);
    // Without a reset, what place and the first events do not set carries over from the former
    // life, the actor in p.model among it.
    place(p, at, heading, elapsed, attach_mode);
    if (model_particles) {
        pose_model(p, slot, source_blend, dest_blend, attach_mode, node, sector, list);
        return;
    }
    p.model = nullptr;
    list.attach(slot, 0, nullptr);
}

void ParticleSequence::pose_model(Particle& p, int32_t slot, int16_t source_blend, int16_t dest_blend,
                                  uint8_t attach_mode, TransformNode* node, Sector* sector,
                                  ParticleList& list) {
    // A respawned particle keeps its actor.
    const bool fresh = p.model == nullptr;
    if (fresh) {
        // Checked before the actor is made, so a failure leaves p.model null and the slot
        // unattached.
        ActorDef* def = get_model();
        if (!def) return;
        p.model = new Actor;
        p.model->def = def;
        p.model->init();
        p.model->reflection_levels[0] = p.model->reflection_levels[1] = 0;
    }
    Actor* a = p.model;
    list.attach(slot, 0, sector);
    // In mode 2 the model hangs from the emitter's node and p.position counts in that node's
    // frame.
    if (attach_mode == 2 && node && a->get_root()) a->get_root()->set_parent(node);
    a->set_position(p.position);
    a->set_colour(1, 0x60FFFFFF);
    a->set_scale(p.size);
    // Materials and the spawn pose are set once per actor; a respawned one goes on with those it
    // has.
    if (!fresh) return;
    if (Plane* mesh = a->plane) {
        Color c;
        c.set_rgba_bytes(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
        mesh->color = c.get_raw();
        for (int32_t m = 0; m < mesh->material_count; ++m) {
            mesh->materials[m].blend_mode = blend_word(source_blend, dest_blend);
            mesh->materials[m].stage_mode = stage_word();
            mesh->materials[m].pass_kind = 2;
        }
        mesh->set_changed(Plane::CHANGED_MATERIALS);
    }
    // The spawn pose from the orientation.
    float yaw, pitch, roll = 0;
    spawn_angles(orientation, yaw, pitch);
    if (orientation_roll != 0) roll = orientation_roll * DEGREE;
    a->set_angles(yaw, pitch, roll);
}
