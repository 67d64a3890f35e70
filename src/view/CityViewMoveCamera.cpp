/*
 * Moves the camera's target to a world point clamped to the city's edges, then limits and applies
 * the camera; without a city or a view nothing happens.
 */
#include "city/City.h"
#include "interior/Occupier.h"
#include "scene/View3D.h"
#include "view/CityView.h"

#include <algorithm>

void CityView::move_camera_to(float world_x, float world_y, bool jump) {
    const City* city = get_city();
    if (!city || !view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    const float cell = float(Occupier::CELL_SIZE);
    camera.target.x = std::clamp(world_x, 0.0f, float(city->width) * cell);
    camera.target.y = std::clamp(world_y, 0.0f, float(city->height) * cell);
    limit_camera(&camera);
    apply_camera(camera, jump);
}
