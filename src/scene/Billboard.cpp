#include "scene/Billboard.h"

#include "mesh/Plane.h"

void Billboard::deinit() {
    Plane::free_plane(plane);
    initialised = 0;
}
