/*
 * Picks the active directional light whose direction has the smallest absolute dot product with
 * the third column of the view matrix, keeps its direction and colour in the state, and returns
 * it, or null when none qualifies.
 */
#include "scene/ShadowLightState.h"

#include "render/Light.h"
#include "render/Sys3D.h"
#include "render/VertexShaderManager.h"
#include "scene/View3D.h"

#include <cmath>

const Light* ShadowLightState::select(Light* const* lights, int32_t count, View3D* view) {
    *this = ShadowLightState();
    best_value = second_value = 999999.0f;
    const D3DMATRIX* m = view->get_view_matrix();
    const float axis[3] = {m->_31, m->_32, m->_33};
    const Light* chosen = nullptr;
    for (int32_t i = 0; i < count; i++) {
        const Light* light = lights[i];
        if (!light || light->type != Light::DIRECTIONAL || !light->is_active()) continue;
        const GfxVector& d = light->d3d_light.direction;
        const float a = std::fabs(d.x * axis[0] + d.y * axis[1] + d.z * axis[2]);
        // A tie keeps the earlier light, and a losing value may still become the runner-up: values
        // 0.8, 0.3, 0.5 end with best 0.3 and second 0.5, the 0.8 having been pushed down to
        // second in between.
        if (a >= best_value) {
            if (a < second_value) second_value = a;
            continue;
        }
        if (selected_count < 1) {
            selected_count++;
            candidate_count++;
        } else {
            second_value = best_value;
            if (candidate_count < 2) candidate_count++;
        }
        light_direction[0] = d.x, light_direction[1] = d.y, light_direction[2] = d.z;
        const GfxColorValue& c = light->d3d_light.diffuse;
        light_colour[0] = c.r, light_colour[1] = c.g, light_colour[2] = c.b, light_colour[3] = c.a;
        best_value = a;
        chosen = light;
    }
    if (chosen && sys3d.vs_manager) sys3d.vs_manager->dot3_light_slot = chosen->device_index;
    return chosen;
}
