// The shadow-light choice of scenes and sectors.
#include "scene/Scene.h"
#include "scene/Sector.h"

void Scene::select_shadow_light(View3D* view) {
    shadow_light_state.select(lights, light_count, view);
}

void Sector::select_shadow_light(View3D* view, Scene& into) {
    into.shadow_light_state.select(lights, light_count, view);
}
