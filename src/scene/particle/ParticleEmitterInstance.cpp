/*
 * Runs one placed copy of a particle effect against the game clock. Setup gives the copy its
 * template's sequences and an actor that shows its mesh, and place fixes its time window and
 * position. Update then waits out the delay, sets the emitter running, keeps it on the actor it is
 * attached to and feeds it elapsed time until the window has closed and the last particle is gone.
 * Stop keeps the actor, so that restart can use the same copy again; deinit gives it up.
 */
#include "scene/particle/ParticleEmitterInstance.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <cmath>

void ParticleEmitterInstance::deinit() {
    // Detached while the actor is still there, since attach_to works on its root node and the
    // emitter's deinit deletes it.
    attach_to(nullptr, nullptr);
    follow(nullptr);
    emitter.deinit(0);
}

void ParticleEmitterInstance::setup(ParticleEmitter* from, const D3DVECTOR&, Sector* sector,
                                    WorldObject* owner) {
    emitter.init();
    if (from) {
        emitter.share_script(from);
        emitter.set_name(from->name);
        emitter.source_blend = from->source_blend;
        emitter.dest_blend = from->dest_blend;
        emitter.script_id = from->script_id;
        emitter.release_callback = from->release_callback;
    }
    // The model takes the quad mesh over; the emitter writes into the model's own instance.
    const float bounds[4] = {0, 0, 0, MODEL_RADIUS};
    auto* def = new ActorDef;
    def->load_from_plane(emitter.plane, bounds);
    auto* model = new Actor;
    model->def = def;
    model->init();
    model->distance_settings[0] = model->distance_settings[1] = 0;
    model->own_kind = 2; // the actor frees the definition
    WorldObject* host = owner ? owner : &emitter;
    host->type = WORLD_TYPE_EFFECT_HOST;
    model->owner = host;
    if (sector) sector->add_actor(model);
    // From here both point at the same mesh, which is how the emitter's deinit knows that it goes
    // with the actor.
    emitter.plane = model->plane;
    emitter.actor = model;
}

// Rotates l about Z by a radians, then adds o: (1, 0, 0) turned by a quarter circle at (5, 5, 0)
// gives (5, 6, 0).
D3DVECTOR ParticleEmitterInstance::turn(const D3DVECTOR& l, float a, const D3DVECTOR& o) {
    const float c = std::cos(a), s = std::sin(a);
    return {c * l.x - s * l.y + o.x, s * l.x + c * l.y + o.y, l.z + o.z};
}

void ParticleEmitterInstance::place(const D3DVECTOR& local, const D3DVECTOR& origin, uint8_t attach_mode,
                                    float heading, uint32_t delay, uint32_t duration) {
    const uint32_t now = sys.game_time_ms;
    time_scale = 1.0f;
    start_time = now + delay;
    // Counted from now, not from the end of the delay: at 1000 with delay 200 and duration 500 the
    // effect starts at 1200 and ends at 1500. 0 means no end.
    end_time = duration ? now + duration : 0;
    // 0 says that no update has run yet; the first one then takes a single frame's time.
    last_update = 0;
    local_position = local;
    angle = heading;
    const D3DVECTOR at = turn(local, heading, origin);
    emitter.attach_mode = attach_mode;
    if (attach_mode != 0 && emitter.actor) {
        emitter.actor->set_yaw(heading);
        emitter.actor->set_position(at);
    }
    emitter.heading = heading;
    // Both are set alike, so that the placing itself does not count as movement.
    emitter.previous_position = emitter.position = at;
}

void ParticleEmitterInstance::start(Sector* sector, ParticleEmitter* from, const D3DVECTOR& local,
                                    const D3DVECTOR& origin, uint8_t attach_mode, float heading,
                                    WorldObject* owner, uint32_t delay, uint32_t duration) {
    time_scale = 1.0f;
    setup(from, local, sector, owner);
    place(local, origin, attach_mode, heading, delay, duration);
    // Only the flag is set here; update sets the emitter running once the delay is over.
    mark_started();
}

void ParticleEmitterInstance::restart(Sector* sector, ParticleEmitter*, const D3DVECTOR& local,
                                      const D3DVECTOR& origin, uint8_t attach_mode, float heading,
                                      uint32_t delay, uint32_t duration) {
    place(local, origin, attach_mode, heading, delay, duration);
    // Has no effect on a copy that is still started, so stop has to come first for the emitter to
    // be started again.
    begin(sector);
}

int32_t ParticleEmitterInstance::mark_started() {
    if (started) return 0;
    started = 1;
    return 1;
}

int32_t ParticleEmitterInstance::begin(Sector* sector) {
    if (started) return 0;
    started = 1;
    emitter.start(sector);
    return 1;
}

void ParticleEmitterInstance::stop() {
    if (!started) return;
    started = 0;
    attach_to(nullptr, nullptr);
    follow(nullptr);
    emitter.stop();
    if (emitter.actor) {
        emitter.actor->set_yaw(0);
        emitter.actor->set_position({0, 0, 0});
    }
    emitter.heading = 0;
}

void ParticleEmitterInstance::attach_to(Actor* actor, TransformNode* node) {
    TransformNode* root = emitter.actor ? emitter.actor->get_root() : nullptr;
    if (root && (parent_actor || parent_node)) root->set_parent(nullptr);
    parent_actor = actor;
    parent_node = node;
    attached = actor ? 1 : 0;
}

void ParticleEmitterInstance::follow(Actor* actor) {
    follow_actor = actor;
    following = actor ? 1 : 0;
}

int32_t ParticleEmitterInstance::is_expired() const {
    return end_time != 0 && sys.game_time_ms > end_time;
}

float ParticleEmitterInstance::frame_seconds() const {
    return float(sys.game_step_ms) * time_scale / 1000.0f;
}

float ParticleEmitterInstance::seconds_since_last(uint32_t now) const {
    // The unsigned difference stays right when the clock wraps past zero.
    return float(now - last_update) * time_scale / 1000.0f;
}

// Returns 0 when the copy is not started or has ended with no particles left, otherwise 1.
int32_t ParticleEmitterInstance::update(View3D* view) {
    if (!started) return 0;
    const uint32_t now = sys.game_time_ms;
    Actor* model = emitter.actor;
    if (!emitter.running) {
        if (now < start_time) return 1; // waiting out its delay
        // The followed actor is read once, as the emitter starts; while it runs, this block is not
        // entered again.
        if (following && follow_actor) {
            angle = emitter.heading = follow_actor->get_yaw();
            if (emitter.attach_mode != 0 && model) model->set_yaw(angle);
            const D3DVECTOR at = turn(local_position, angle, follow_actor->get_position());
            if (model) model->set_position(at);
            emitter.previous_position = emitter.position;
            emitter.position = at;
        }
        emitter.running = 1;
        emitter.restart_sequences();
    }
    const bool ended = end_time != 0 && now > end_time;
    if (ended) {
        if (emitter.count_particles() == 0) return 0;
        emitter.stop_emitting();
    }
    if (attached && parent_actor && model) {
        TransformNode* parent = parent_node ? parent_node : parent_actor->get_root();
        D3DVECTOR at = local_position;
        if (parent) {
            parent->update(1);
            point_transform(at, parent->world);
        }
        switch (emitter.attach_mode) {
        case 1:
        case 3:
        case 4:
            model->set_position(at);
            break;
        case 2:
            // The node hierarchy carries the model.
            model->set_position(local_position);
            if (parent && model->get_root()) model->get_root()->set_parent(parent);
            break;
        default:
            attached = 0; // stays where it is from now on
            break;
        }
        // The old place is saved before it is overwritten; the pair tells how far the emitter
        // moved.
        emitter.previous_position = emitter.position;
        emitter.position = at;
        if (parent_actor->sector && model->sector != parent_actor->sector)
            parent_actor->sector->add_actor(model);
    }
    if (last_update == 0 || emitter.is_visible(view)) {
        const bool endless = int32_t(end_time) < 1;
        // A timed effect coming back into sight makes up the whole gap since its last update; an
        // endless one goes on by a single frame.
        const float dt = last_update == 0 || endless ? frame_seconds() : seconds_since_last(now);
        emitter.update(dt, view);
        // Number 5 waits for more than 10500 ms, number 20 for more than 12000.
        last_update = now;
    } else if (now - last_update > uint32_t(10000 + 100 * id)) {
        // Effects out of sight catch up in turns, spread by their number.
        const float dt = ended ? seconds_since_last(now) : frame_seconds();
        emitter.update(dt, nullptr);
        last_update = now;
    }
    // Asked again because the update above may have ended the last particles.
    if (ended) {
        if (emitter.count_particles() == 0) return 0;
        emitter.stop_emitting();
    }
    return 1;
}
