/*
 * Puts one 3D actor into a 2D view by rewriting the materials of its plane and flagging them as
 * changed. The actor is either built from model files or handed over, and from then on belongs to
 * the object. Both ways overwrite the held pointer, so an actor already held has to be released
 * first.
 */
#include "ui/Actor2D.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/Sector.h"

void Actor2D::load(const char* model, const char* animation) {
    actor = new Actor;
    actor->def = new ActorDef;
    if (animation) {
        actor->anim_set = new AnimDef;
        // The set is loaded first because the definition's load takes it.
        actor->anim_set->load("ANIM\\", animation);
        actor->def->load("MODEL\\", model, 0, animation, actor->anim_set, 0);
    } else {
        actor->def->load("MODEL\\", model, 0, nullptr, nullptr, 0);
    }
    actor->init();
    actor->reflection_levels[0] = actor->reflection_levels[1] = 0;
    Plane* p = actor->plane;
    if (!p || p->material_count < 1) return;
    Material& m = p->materials[0];
    m.blend_mode = 3;
    const int32_t s = m.stage_mode;
    if (s & 0x20000) {
        int32_t mode = 0x20000;
        // Each bit pair survives only with one of its two bits set: 0x20031 becomes 0x20001.
        if ((s & 3) == 1 || (s & 3) == 2) mode |= s & 3;
        if ((s & 0x30) == 0x10 || (s & 0x30) == 0x20) mode |= s & 0x30;
        m.stage_mode = mode;
    } else if (!(s & 0x10000)) {
        m.stage_mode = 0x10002;
    }
    m.pass_kind = 2;
    p->set_changed(Plane::CHANGED_MATERIALS);
}

int32_t Actor2D::attach(Actor* new_actor) {
    actor = new_actor;
    Plane* p = actor ? actor->plane : nullptr;
    if (!p) return 0;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        // Materials with any other blend mode keep their own state.
        if (m.blend_mode != 0 && m.blend_mode != 10) continue;
        m.blend_mode = 3;
        m.stage_mode = 0x10022;
        m.pass_kind = 2;
        p->set_changed(Plane::CHANGED_MATERIALS);
    }
    return p->material_count;
}

void Actor2D::release() {
    if (!actor) return;
    if (actor->anim_set) {
        actor->anim_set->deinit();
        delete actor->anim_set;
        // Clearing the pointers keeps the actor's deinit() from meeting freed objects.
        actor->anim_set = nullptr;
    }
    if (actor->def) {
        actor->def->deinit();
        delete actor->def;
        actor->def = nullptr;
    }
    // The sector must drop the actor before it is deleted.
    if (actor->sector) actor->sector->remove_actor(actor);
    actor->deinit();
    delete actor;
    actor = nullptr;
}

void Actor2D::set_animation(const char* name, uint32_t start_time, int32_t loop, int32_t blend,
                            float blend_duration) {
    if (actor) actor->set_animation(actor->anim_set, name, start_time, loop, blend, blend_duration);
}
