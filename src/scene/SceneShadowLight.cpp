// The passes of scenes and sectors beside the main ones: the shadow light's choice, the
// mirror reflections and a sector drawn alone with its lights.
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "platform/gfx/GfxDevice.h"
#include "render/BoundSphere.h"
#include "render/Fog.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "scene/DrawSwitches.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <vector>

void Scene::select_shadow_light(View3D* view) {
    shadow_light_state.select(lights, light_count, view);
}

// The candidates are this sector's lights, but the result goes into the state of the scene passed
// in, the same object Scene::select_shadow_light fills.
void Sector::select_shadow_light(View3D* view, Scene& into) {
    into.shadow_light_state.select(lights, light_count, view);
}

void Scene::render_reflections(View3D* view) {
    for (int32_t i = 0; i < sector_count; i++)
        sectors[i]->render_reflections(view);
}

// One box test rejects the whole sector before any plane is looked at. The geometry goes through
// is_geometry_visible, so occlusion and the draw switches apply to it; each actor gets only a
// sphere test against the view.
void Sector::render_reflections(View3D* view) {
    if (!view->test_box(box)) return;
    if (is_geometry_visible(view) && geometry->has_reflective_material()) geometry->draw_mirror(view);
    if (extra_plane && draw_sector_extras && extra_plane->can_render() &&
        extra_plane->has_reflective_material())
        extra_plane->draw_mirror(view);
    for (Actor* a = actor_tail; a; a = a->sector_prev) {
        if (!a->can_render() || !a->plane) continue;
        BoundSphere sphere;
        a->get_bound_sphere(&sphere.centre, &sphere.radius, 1);
        if (!view->test_bound_sphere(sphere, 0)) continue;
        if (a->plane->can_render() && a->plane->has_reflective_material()) a->plane->draw_mirror(view);
    }
}

// The lights are switched on and off around the draw even when the pass or an active batch means
// nothing is drawn. Extras are drawn with whatever fade Sector::render last gave them, as no fade
// is updated here.
void Sector::render_lit(View3D* view, int32_t pass) {
    turn_on_lights();
    if (pass == 1 && !view->batch) {
        if (is_geometry_visible(view)) geometry->draw(view, pass);
        if (extra_plane && draw_sector_extras && extra_plane->can_render()) extra_plane->draw(view, pass);
        if (sector_actor && draw_sector_extras && sector_actor->can_render()) sector_actor->draw(view, pass);
    }
    turn_off_lights();
}

void Sector::render_stencil_lights(View3D* view, Light** extra_lights, int32_t extra_count,
                                   int32_t stencil_bit) {
    // Holds the active lights marked in_shadow_pass, the sector's own first. Null entries are
    // skipped, and a light present in both lists is collected twice.
    std::vector<Light*> casting;
    casting.reserve(size_t(light_count) + size_t(extra_count > 0 ? extra_count : 0));
    auto collect = [&](Light* l) {
        if (l && l->is_active() && l->in_shadow_pass) casting.push_back(l);
    };
    for (int32_t i = 0; i < light_count; i++)
        collect(lights[i]);
    for (int32_t i = 0; extra_lights && i < extra_count; i++)
        collect(extra_lights[i]);

    sys3d.set_stencil_enable(1);
    for (int stage = 0; stage <= 4; stage++)
        if (sys3d.bound_texture[stage]) sys3d.bind_texture(stage, nullptr);

    // x2 and y2 are inclusive, hence the + 1: x1 = 0 and x2 = 639 give a width of 640. The loop
    // below then shifts the vertices by the view's corner.
    stencil_quad.create(view->x2 + 1 - view->x1, view->y2 + 1 - view->y1, 1.0f, 1);
    for (VertexUnlit& v : stencil_quad.vertices) {
        v.x += float(view->x1);
        v.y += float(view->y1);
    }

    // The caller's fog setting is kept so that it can be put back after the lights.
    const uint32_t fog_was = view->get_fog_enabled();
    view->set_fog_enabled(0);
    if (view->fog) view->fog->end_pass();

    bool colour_writes_off = false;
    // Bits count from 1: stencil_bit 3 gives 1 << 2 = 4. Anything outside 1 to 32 gives 0, which
    // also avoids a shift by the full width of the type or more.
    const uint32_t stencil_value = stencil_bit >= 1 && stencil_bit <= 32 ? 1u << (stencil_bit - 1) : 0u;
    for (Light* l : casting) {
        if (l->type == Light::AMBIENT || !sys3d.device) continue;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_STENCIL, 0, 1.0f, stencil_value);
        sys3d.device->set_render_state(GFX_RS_STENCILFUNC, GFX_CMP_ALWAYS);
        sys3d.device->set_render_state(GFX_RS_STENCILZFAIL, GFX_STENCILOP_KEEP);
        sys3d.device->set_render_state(GFX_RS_STENCILFAIL, GFX_STENCILOP_KEEP);
        sys3d.device->set_render_state(GFX_RS_STENCILREF, 1);
        sys3d.device->set_render_state(GFX_RS_STENCILMASK, 0xFFFFFFFF);
        sys3d.device->set_render_state(GFX_RS_STENCILWRITEMASK, 0xFFFFFFFF);
        // The flag records that this call switched colour writes off. If they were already off on
        // entry it stays false, and the end of the function leaves them off; otherwise mask 15
        // turns all four channels on.
        if ((sys3d.caps.primitive_misc_caps & GFX_PMISCCAPS_COLORWRITEENABLE) &&
            sys3d.render_cache[RC_COLORWRITEENABLE] != 0) {
            sys3d.set_color_write_enable(0);
            colour_writes_off = true;
        }
    }

    sys3d.set_stencil_enable(0);
    view->set_fog_enabled(fog_was);
    if (colour_writes_off) sys3d.set_color_write_enable(15);
}
