#pragma once
// The camera of a 3D view as one 40-byte record: the point it looks at, two angles in
// radians and the distance from that point.
#include <cstdint>

#pragma pack(push, 1)
struct ViewCamera {
    int32_t projection;
    float target_x, target_y, target_z;
    float angle_1, angle_2; // radians
    float angle_3;
    float distance;
    float factor_1, factor_2;
};
#pragma pack(pop)
static_assert(sizeof(ViewCamera) == 40, "camera record is 40 bytes");
