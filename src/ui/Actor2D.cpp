#include "ui/Actor2D.h"

#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/Sector.h"

void Actor2D::load(const char*, const char*) {
    actor = new Actor;
    actor->def = new ActorDef;
    actor->init();
    Plane* p = actor->plane;
    if (!p || p->material_count < 1) return;
    Material& m = p->materials[0];
    m.blend_mode = 3;
    const int32_t s = m.stage_mode;
    if (s & 0x20000) {
        int32_t mode = 0x20000;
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
    if (actor->def) {
        actor->def->deinit();
        delete actor->def;
        actor->def = nullptr;
    }
    if (actor->sector) actor->sector->remove_actor(actor);
    actor->deinit();
    delete actor;
    actor = nullptr;
}
