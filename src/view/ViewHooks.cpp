// What the views hook into the 3D view's rendering, and the brightness veil: the sky's clear
// colour from the daylight scattering, the shadow camera's reach, whether shadows are drawn.
#include "view/ViewHooks.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "firm/Firm.h"
#include "mesh/Plane.h"
#include "scene/LightSys.h"
#include "scene/ScatterParams.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Supplies the 3D view with the sky's clear colour and the shadow camera's framing, and draws the
// brightness veil over the finished picture. The colour is worked out from the current light's
// scattering values and the camera's direction. Shadow reach depends on the view mode, the shadow
// setting and, in the open city, the camera distance. The hooks write their results into the
// arguments they are given, and may leave these untouched.
constexpr float RAYLEIGH = 5.9683104f; // 100 * 3 / (16 pi)
constexpr float MIE = 7.957747f;       // 100 / (4 pi)
constexpr float PATH_LENGTH = 2000.0f;
constexpr float SELECTED_PITCH = 1.0471976f;   // 60 degrees
constexpr float SELECTED_HEADING = 0.6981317f; // 40 degrees
constexpr float INDOOR_REACH = 0.4f;
constexpr int32_t VEIL_BLEND = 3;
} // namespace

void sky_scatter_colour(const ScatterParams& s, const float view_dir[3], uint8_t rgba[4]) {
    // The height is dropped, so the colour is that of the horizon in this direction and does not
    // change with the camera's tilt. Looking straight down leaves a zero vector, which the length
    // test keeps from being divided.
    float v[3] = {view_dir[0], view_dir[1], 0.0f};
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (len > 0.0f) v[0] /= len, v[1] /= len;
    const float c = v[0] * s.sun_direction[0] + v[1] * s.sun_direction[1] + v[2] * s.sun_direction[2];
    const float s1 = s.beta1_multiplier, s2 = s.beta2_multiplier, g = s.hg_g;
    const float mie_phase = (1.0f - g * g) / std::pow(2.0f * g * c + 1.0f + g, 1.5f);
    for (int i = 0; i < 3; ++i) {
        // The factor 100 also sits inside RAYLEIGH and MIE, so the extinction and the scattered
        // light stay on the same scale; change one and the others must follow.
        const float e = (s.beta1[i] * (s1 * 100.0f) + (s.beta2_a[i] + s.beta2_b[i]) * (s2 * 100.0f)) *
                        s.extinction_multiplier;
        const float r = s.beta1[i] * (s1 * RAYLEIGH) * (1.0f + c * c);
        const float m = s.beta2_a[i] * (s2 * MIE) * mie_phase;
        float l = (r + m) * (1.0f - std::exp(-e * PATH_LENGTH)) / e * s.sun_color[i];
        l *= s.inscatter_multiplier * s.sun_intensity;
        const float byte = l * 255.0f;
        // Without any extinction the line above divides 0 by 0. NaN passes through clamp, and
        // converting it to a byte is undefined, so it becomes 0 first. Bright values saturate: 1.2
        // gives 306 and ends as 255.
        rgba[i] = std::isnan(byte) ? 0 : uint8_t(std::clamp(byte, 0.0f, 255.0f));
    }
    rgba[3] = 255;
}

void CityView::background_colour_hook(View3D* view, uint8_t rgba[4]) {
    const Scene* scene = view ? view->scene : nullptr;
    // On this early return rgba is not written, so the caller's colour stands.
    if (!scene || !scene->sky || scene->sky->material_count == 0 || scene->sky->materials[0].stage_mode != 23)
        return;
    const D3DVECTOR& target = view->camera.target;
    const float dir[3] = {target.x - view->eye[0], target.y - view->eye[1], target.z - view->eye[2]};
    sky_scatter_colour(light_sys.current.scatter, dir, rgba);
}

void BaseView::pre_shadow_hook(View3D*) {
    // Places have no scene of their own yet: the city maps' scenes are all there is to clear.
    for (int32_t i = 1; i <= city_array.size(); ++i)
        if (City* city = city_array.get_city(i); city && city->city_map && city->city_map->scene)
            city->city_map->scene->lights_off = 0;
}

float shadow_range_factor(int32_t setting, float d, float dmin, float dmax) {
    // Runs from 0 at dmin to 1 at dmax, so the factor falls as the camera moves away: setting 2 at
    // half way gives 0.7 - 0.15 = 0.55. An empty range counts as 0 instead of dividing by zero. A
    // distance outside the range is not clamped.
    const float share = dmax > dmin ? (d - dmin) / (dmax - dmin) : 0.0f;
    switch (setting) {
    case 0:
        return 0.0f;
    case 1:
        return 0.6f - 0.3f * share;
    case 2:
        return 0.7f - 0.3f * share;
    case 3:
        return 0.8f - 0.2f * share;
    case 4:
        return 1.0f - 0.2f * share;
    default:
        return 1.0f;
    }
}

int32_t BaseView::shadow_camera_hook(View3D* view, View3D*, ViewCamera* camera) {
    if (sys.view_mode == VIEW_MODE_CITY) {
        // With a firm selected, the shadow camera gets fixed angles and its scale is left as it
        // came.
        if (city_view.get_selected_firm()) {
            camera->tilt = SELECTED_PITCH;
            camera->heading = SELECTED_HEADING;
            return 0;
        }
        ViewCamera eye;
        view->get_camera(&eye);
        // The open city's distance pair (the first is the one with a restaurant selected).
        camera->ortho_scale *=
            shadow_range_factor(game_option.shadow_detail, eye.distance, cam_dist_min[1], cam_dist_max[1]);
    } else if (sys.view_mode == VIEW_MODE_PLACE) {
        camera->ortho_scale *= INDOOR_REACH;
    }
    return 0;
}

bool BaseView::shadows_enabled_hook(View3D*) {
    // render() in the interior view sets this detail to 0 for its plain path, which switches the
    // shadows off for that one drawing.
    return game_option.shadow_detail != 0;
}

void BaseView::draw_brightness_veil(int8_t level) {
    // Level 5 is neutral and draws nothing. Level 3 gives 32, a black veil of alpha 32; level 8
    // gives -48, a white one of alpha 48. The limit of 255 keeps extreme levels from spilling out
    // of the alpha byte.
    const int32_t a = (5 - level) * 16;
    const int32_t alpha = std::min(std::abs(a), 255);
    if (alpha == 0) return;
    const uint32_t colour = (uint32_t(alpha) << 24) | (a > 0 ? 0x000000u : 0xFFFFFFu);
    view_2d.draw_quad(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1, colour, nullptr, 0, 0, 0,
                      -1, -1, -1, -1, 0, VEIL_BLEND, 0.0f);
}
