#pragma once
// A walker of the city's streets. Only what the views keep of it stands here: its body actor,
// its look and the member it carries.
#include "scene/WorldObject.h"
#include "unit/UnitAppearance.h"

#include <cstdint>

// What a walker carries, as a world object of its own: the owner of the member's actor.
class WalkerMember : public WorldObject {
public:
    int32_t walker_id = 0;
    int32_t actor_id = 0;
    int16_t model = 0; // `model_res` body record of what is carried, 0 none
};

class Walker : public WorldObject {
public:
    int32_t id = 0;
    int32_t actor_id = 0; // its body, 0 none
    WalkerMember member;
    UnitAppearance appearance;
    int32_t hand_bone = 0; // the body bone the member hangs from

    virtual ~Walker() = default;
};
