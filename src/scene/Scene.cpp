#include "scene/Scene.h"

#include "core/CallLog.h"
#include "render/Light.h"

Scene::~Scene() {
    deinit();
}

void Scene::init() {
    if (ready) deinit();
    call_log.add("Scene::init()");
    ready = 1;
}

void Scene::deinit() {
    if (!ready) return;
    call_log.add("Scene::deinit()");
    ready = 0;
}

void Scene::remove_light(Light* light) {
    for (int32_t i = 0; i < light_count; i++) {
        if (lights[i] != light) continue;
        for (int32_t j = i + 1; j < light_count; j++)
            lights[j - 1] = lights[j];
        light_count--;
        return;
    }
}

void Scene::turn_off_lights() {
    light_saved_on.assign(size_t(light_count), 0);
    for (int32_t i = 0; i < light_count; i++) {
        light_saved_on[size_t(i)] = lights[i]->on;
        lights[i]->turn_off();
    }
}

void Scene::restore_lights() {
    for (int32_t i = 0; i < light_count; i++) {
        lights[i]->turn_off();
        if (lights[i]->is_active() && size_t(i) < light_saved_on.size() && light_saved_on[size_t(i)])
            lights[i]->turn_on();
    }
}
