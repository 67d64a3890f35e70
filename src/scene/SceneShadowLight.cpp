// The passes of scenes and sectors beside the main ones: the shadow light's choice, the
// mirror reflections and a sector drawn alone with its lights.
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/BoundSphere.h"
#include "scene/DrawSwitches.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

void Scene::select_shadow_light(View3D* view) {
    shadow_light_state.select(lights, light_count, view);
}

void Sector::select_shadow_light(View3D* view, Scene& into) {
    into.shadow_light_state.select(lights, light_count, view);
}

void Scene::render_reflections(View3D* view) {
    for (int32_t i = 0; i < sector_count; i++)
        sectors[i]->render_reflections(view);
}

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

void Sector::render_lit(View3D* view, int32_t pass) {
    turn_on_lights();
    if (pass == 1 && !view->batch) {
        if (is_geometry_visible(view)) geometry->draw(view, pass);
        if (extra_plane && draw_sector_extras && extra_plane->can_render()) extra_plane->draw(view, pass);
        if (sector_actor && draw_sector_extras && sector_actor->can_render()) sector_actor->draw(view, pass);
    }
    turn_off_lights();
}
