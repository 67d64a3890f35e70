// The city's 3D world: whether its map exists, the loading of its map and map objects, and
// the flat scene it falls back on without one.
#include "city/City.h"

#include "core/CallLog.h"
#include "mesh/Actor.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "view/CityView.h"

bool City::has_new_terrain() {
    // Map folders come with the city maps; until then every city falls back on a flat scene.
    terrain_probed = 1;
    new_terrain = 0;
    return false;
}

void City::load_map(int32_t reload) {
    call_log.add("City::load_map(%d)", reload);
}

void City::init_map_objects(int32_t flags) {
    call_log.add("City::init_map_objects(%d)", flags);
}

void City::free_map_objects() {
    call_log.add("City::free_map_objects()");
}

void City::delete_map() {
    call_log.add("City::delete_map()");
}

void City::remove_sandbox_buildings() {
    call_log.add("City::remove_sandbox_buildings()");
}

Scene* City::get_scene() {
    return has_new_terrain() ? nullptr : flat_scene;
}

void City::create_flat_scene() {
    if (has_new_terrain()) return;
    const BoundBox bounds{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
    flat_scene = new Scene;
    flat_scene->init();
    flat_scene->reset(&bounds);
}

void City::release_scene() {
    if (has_new_terrain() || !flat_scene) return;
    for (int32_t i = flat_scene->get_sector_count(); i >= 1; --i) {
        Sector* sector = flat_scene->get_sector(i);
        for (Actor* actor = sector->actor_head; actor;) {
            Actor* next = actor->sector_next;
            city_view.delete_actor(actor->slot);
            actor = next;
        }
        flat_scene->remove_sector(sector);
    }
    light_sys.clear(flat_scene);
    flat_scene->deinit();
    delete flat_scene;
    flat_scene = nullptr;
}
