#pragma once
// A part of a scene. So far only its list of attached meshes stands here: the planes that a
// sector draws besides its own geometry.
#include <cstdint>

class Plane;

class Sector {
public:
    Plane** attached_planes = nullptr;
    int32_t attached_count = 0;
    int32_t attached_capacity = 0;

    Sector() = default;
    ~Sector();
    Sector(const Sector&) = delete;
    Sector& operator=(const Sector&) = delete;

    // Appends the plane; room for 4 at first, then 4 more whenever full.
    void add_attached_plane(Plane* plane);
    // Searches from the end and moves the last entry into the found place (order not kept).
    void remove_attached_plane(Plane* plane);
    int32_t get_attached_plane_count() const { return attached_count; }
    Plane* get_attached_plane(int32_t i) const { return attached_planes[i]; }
};
