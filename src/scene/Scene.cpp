#include "scene/Scene.h"

#include "core/CallLog.h"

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

void Scene::turn_off_lights() {
    lights_held_off = 1;
    ++lights_off_count;
}

void Scene::restore_lights() {
    lights_held_off = 0;
}
