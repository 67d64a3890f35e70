#pragma once
// The collision shape an actor carries, in its own frame: kind 0 none, 1 sphere (centre,
// radius), 2 box (min, max), 3 vertical cylinder (centre, radius, height).
#include <cstdint>

#pragma pack(push, 1)
struct CollisionShape {
    enum : int8_t { NONE = 0, SPHERE = 1, BOX = 2, CYLINDER = 3 };

    int8_t kind;
    float data[6];
};
#pragma pack(pop)
static_assert(sizeof(CollisionShape) == 25, "collision shape layout");
