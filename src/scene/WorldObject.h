#pragma once
// The base of every object placed in a 3D world. So far only what meshes read of it stands
// here: its object type code.
#include <cstdint>

class WorldObject {
public:
    int32_t type = 0; // 0 until the owner of the object sets it
};
