/*
 * Holds the state of one crossing light and paints it on the lamp materials of its actor.
 * set_state stores the state, finds the row of colours through lamp_colours and writes them into
 * the mesh; without an actor only the state is kept, to be shown later. The shadow rule is a free
 * function, so it can be asked without a light.
 */
#include "traffic/TrafficLight.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "mesh/Actor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "view/BaseView.h"
#include "view/CityView.h"

namespace {
constexpr uint32_t G = TrafficLight::GREEN, R = TrafficLight::RED, Y = TrafficLight::YELLOW,
                   D = TrafficLight::DARK;
// Materials 1 to 5 of the car light and 1 to 2 of the pedestrian light, by state.
constexpr uint32_t CAR_COLOURS[3][5] = {{G, D, D, D, R}, {D, R, D, Y, D}, {D, R, G, D, D}};
// Amber and go show the same pedestrian green.
constexpr uint32_t PEDESTRIAN_COLOURS[3][2] = {{D, R}, {G, D}, {G, D}};
// Within this camera distance the lower shadow details still let the lights cast shadows.
constexpr float NEAR_SHADOW_DISTANCE = 2500.0f;
} // namespace

void TrafficLight::init(int32_t city, int32_t road, int16_t model_number, uint8_t light_kind) {
    if (active) return;
    city_id = city;
    road_piece = road;
    model = model_number;
    kind = light_kind;
    active = 1;
}

float* TrafficLight::set_position(float nx, float ny, float nz) {
    x = nx, y = ny, z = nz;
    return &x;
}

bool street_object_casts_shadow(const View3D* view) {
    if (!view || !view->shadow_pass) return true;
    switch (game_option.shadow_detail) {
    case 0:
        return false;
    case 1:
    case 2: {
        // The distance is that of the city view's own camera, not of the shadow view passed in. At
        // exactly 2500 the object still casts; beyond that, or with no city view, it does not.
        const View3D* city = city_view.view3d ? city_view.view3d : city_view.view;
        return city && city->camera.distance <= NEAR_SHADOW_DISTANCE;
    }
    default:
        return true;
    }
}

bool TrafficLight::casts_shadow(const View3D* view) const {
    return street_object_casts_shadow(view);
}

uint8_t TrafficLight::can_draw_in_view(const View3D* view, int32_t) {
    return casts_shadow(view) ? 1 : 0;
}

City* TrafficLight::get_city() const {
    return city_array.get_city(city_id);
}

RoadPiece* TrafficLight::get_road_piece() const {
    City* city = get_city();
    return city ? city->get_road(road_piece) : nullptr;
}

const uint32_t* TrafficLight::lamp_colours(uint8_t light_kind, uint8_t s, int32_t* count) {
    *count = 0;
    if (s > GO) return nullptr;
    if (light_kind == KIND_CAR) {
        *count = 5;
        return CAR_COLOURS[s];
    }
    if (light_kind == KIND_PEDESTRIAN) {
        *count = 2;
        return PEDESTRIAN_COLOURS[s];
    }
    return nullptr;
}

void TrafficLight::set_state(uint8_t s) {
    if (s == state && s != SHOW_AGAIN) return;
    // SHOW_AGAIN is not stored here: it only gets past the test for an unchanged state, so that a
    // newly made actor can be painted with the state already held.
    if (s != SHOW_AGAIN) state = s;
    Actor* a = BaseView::get_actor(actor);
    Plane* mesh = a ? a->plane : nullptr;
    if (!mesh) return;
    if (kind != KIND_CAR && kind != KIND_PEDESTRIAN) return;
    int32_t count = 0;
    // Material 0 is left as it is, and a mesh with fewer materials takes fewer colours: with 4
    // materials a car light paints 1 to 3 from colours 0 to 2.
    if (const uint32_t* colours = lamp_colours(kind, state, &count))
        for (int32_t m = 1; m <= count && m < mesh->material_count; ++m) {
            mesh->materials[m].set_emissive(colours[m - 1]);
            mesh->materials[m].set_ambient(colours[m - 1]);
        }
    mesh->set_changed(Plane::CHANGED_MATERIALS);
}
