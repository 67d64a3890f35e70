/*
 * Keeps heap-made actors by slot: adding creates and starts one, removing shuts it down and
 * deletes it, and the whole-array passes skip empty slots.
 */
#include "scene/ActorArray.h"

#include "mesh/Actor.h"

Actor* ActorArray::get_actor(int32_t slot) const {
    auto* p = static_cast<Actor**>(get(slot));
    return p ? *p : nullptr;
}

int32_t ActorArray::add(ActorDef* def) {
    auto* actor = new Actor;
    actor->def = def;
    actor->part_owner = 0;
    actor->init();
    DynArrayB::add(&actor);
    // The base add leaves the slot it filled in `current`, so `init` has already run before the
    // actor knows its slot.
    actor->slot = current;
    return current;
}

void ActorArray::remove(int32_t slot) {
    Actor* actor = get_actor(slot);
    // An empty slot is already queued for reuse; queueing it again would hand it out twice.
    if (!actor && slot >= 1 && slot <= count) return;
    if (actor) {
        actor->deinit();
        delete actor;
    }
    DynArrayB::remove_at(slot);
}

void ActorArray::clear(int shrink) {
    for (int32_t slot = count; slot >= 1; --slot)
        if (get_actor(slot)) remove(slot);
    DynArrayB::clear(shrink);
}

void ActorArray::draw_all(View3D* view, int32_t pass) {
    for (int32_t slot = count; slot >= 1; --slot)
        if (Actor* actor = get_actor(slot)) actor->draw(view, pass);
}

// An actor added above the slot being stepped waits for the next pass.
void ActorArray::step_all() {
    for (int32_t slot = count; slot >= 1; --slot)
        if (Actor* actor = get_actor(slot)) actor->step();
}
