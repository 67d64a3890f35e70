// A running particle effect: start and stop, and the per-frame update of its sequences.
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "shell/Sys.h"

// Does nothing for an emitter already running, so a second call neither restarts its sequences nor
// adds its actor again.
bool ParticleEmitter::start(Sector* sector) {
    if (running) return false;
    running = 1;
    restart_sequences();
    if (actor && sector) sector->add_actor(actor);
    return true;
}

// Sets only the flag, without restarting sequences or entering a sector; true when the emitter was
// not running before.
bool ParticleEmitter::set_running() {
    const bool was = running != 0;
    running = 1;
    return !was;
}

// Lists are made on first need, one per sequence. Without sequences `lists` can stay null, which
// is why the loops here test it.
void ParticleEmitter::create_lists() {
    if (!lists && sequence_count() > 0) lists = new ParticleList[size_t(sequence_count())];
}

void ParticleEmitter::restart_sequences() {
    create_lists();
    for (int32_t i = 0; lists && i < sequence_count(); ++i) {
        lists[i].finished = 0;
        lists[i].start_time = sys.game_time_ms;
    }
}

// Particles already out are left alone. The lists are created first so that the flag also holds
// for an emitter not stepped yet.
void ParticleEmitter::stop_emitting() {
    create_lists();
    for (int32_t i = 0; lists && i < sequence_count(); ++i)
        lists[i].finished = 1;
}

void ParticleEmitter::stop() {
    running = 0;
    if (actor && actor->sector) actor->sector->remove_actor(actor);
    for (int32_t i = 0; lists && i < sequence_count(); ++i)
        lists[i].detach_all();
}

// Unlike `stop`, this leaves `running` and the actor's place in its sector as they are.
void ParticleEmitter::kill() {
    if (plane) plane->reset();
    for (int32_t i = 0; lists && i < sequence_count(); ++i) {
        lists[i].detach_all();
        lists[i].finished = 1;
    }
}

// `detach_all` leaves slots occupied, so `live_count` alone would still count them; the `busy`
// test leaves such lists out.
int32_t ParticleEmitter::count_particles() const {
    int32_t n = 0;
    for (int32_t i = 0; lists && i < sequence_count(); ++i)
        if (lists[i].busy) n += lists[i].live_count();
    return n;
}

bool ParticleEmitter::is_visible(View3D* view) const {
    if (!actor) return false;
    // An effect that has drawn nothing yet keeps running.
    if (!actor->plane || actor->plane->vertex_count == 0) return true;
    return actor->can_render() && actor->is_visible(view, 1);
}

bool ParticleEmitter::all_model_sequences() const {
    for (int32_t i = 1; i <= sequence_count(); ++i)
        if (!sequence(i)->model_particles) return false;
    return true;
}

// Runs in two passes: all sequences are stepped, then turned or drawn. With no view the particles
// still advance and only the second pass is left out.
void ParticleEmitter::update(float elapsed, View3D* view) {
    if (!running) return;
    if (plane) plane->reset();
    create_lists();
    const int32_t n = sequence_count();
    if (!lists) return;
    TransformNode* node = actor ? actor->get_root() : nullptr;
    Sector* sector = actor ? actor->sector : nullptr;
    D3DMATRIX world = matrix_identity;
    for (int32_t i = n; i >= 1; --i) {
        ParticleSequence* s = sequence(i);
        if (node) {
            node->update(1);
            world = node->world;
        }
        D3DVECTOR origin = {0, 0, 0}, displacement = {0, 0, 0};
        // In mode 0 the origin is the emitter's position and the displacement is zero. In mode 2
        // the origin is zero and the move since the previous position is passed instead. Other
        // modes split by sequence: model particles as in mode 0, the rest as in mode 2.
        if ((attach_mode == 0 || s->model_particles) && attach_mode != 2)
            origin = position; // the particles live in world coordinates
        else
            displacement = vector_subtract(previous_position, position);
        s->update(elapsed, origin, displacement, heading, node, world, attach_mode, source_blend, dest_blend,
                  sector, lists[i - 1]);
    }
    if (!view) return;
    for (int32_t i = n; i >= 1; --i) {
        ParticleSequence* s = sequence(i);
        if (s->model_particles)
            s->turn_models(view, heading, elapsed, lists[i - 1]);
        else
            s->draw(plane, view, heading, world, source_blend, dest_blend, elapsed, lists[i - 1]);
    }
}
