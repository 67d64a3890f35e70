#include "scene/Sector.h"

#include "core/Mem.h"

Sector::~Sector() {
    mem_del(attached_planes);
}

void Sector::add_attached_plane(Plane* plane) {
    if (attached_count == attached_capacity) {
        attached_capacity += 4;
        attached_planes =
            static_cast<Plane**>(mem_resize(attached_planes, sizeof(Plane*) * attached_capacity));
    }
    attached_planes[attached_count++] = plane;
}

void Sector::remove_attached_plane(Plane* plane) {
    for (int32_t i = attached_count - 1; i >= 0; --i)
        if (attached_planes[i] == plane) {
            attached_planes[i] = attached_planes[--attached_count];
            return;
        }
}
