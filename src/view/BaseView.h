#pragma once
// The base of the city and interior views. Only the shared actor array of the views stands
// here: every actor the views create for world objects, addressed by 1-based slot.
#include <cstdint>

class Actor;
class ActorArray;

class BaseView {
public:
    // The actor of that slot of the shared array, null outside or while it is not made.
    static Actor* get_actor(int32_t slot);
};

// Made when the resources are loaded; null before.
extern ActorArray* base_view_actors;
