// The city's 3D world: whether its map exists, the loading of its map and map objects, and
// the flat scene it falls back on without one.
#include "city/City.h"

#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "view/CityView.h"

#include <cstdio>
#include <string>

static void remove_sector_actors(Sector* sector) {
    for (Actor* actor = sector->actor_head; actor;) {
        Actor* next = actor->sector_next;
        city_view.delete_actor(actor->slot);
        actor = next;
    }
}

bool City::has_new_terrain() {
    if (terrain_probed) return new_terrain > 0;
    const CityInfo* info = city_res.get(city_res_id);
    terrain_probed = 1;
    new_terrain = 0;
    // A city without a table record or without a map folder in it (the editor's blank city)
    // has no map to look for and keeps the flat scene.
    if (!info || !info->map_name[0]) return false;
    const char* m = info->map_name;
    const std::string path = std::string("MAP\\") + m + "\\" + m + "_" + m + ".res";
    new_terrain = misc.is_file_exist(path.c_str()) ? 1 : 0;
    if (!new_terrain) error_report.fatal("New terrain not found in %s", info->name);
    return new_terrain > 0;
}

void City::load_map(int32_t reload) {
    const CityInfo* info = city_res.get(city_res_id);
    const char* m = info ? info->map_name : "";
    const char* title = info ? info->display_name : nullptr;
    if (!city_map) {
        city_map = new CityMap;
        city_map->init(0, m, title, nullptr);
    } else if (!city_map->loaded) {
        city_map->init(0, m, title, nullptr);
    } else if (reload) {
        city_map->free();
        city_map->init(0, m, title, nullptr);
    }
}

bool City::is_map_loaded() const {
    return city_map && city_map->loaded;
}

void City::init_map_objects(int32_t flags) {
    if (map_objects_placed || !city_map) return;
    city_map->city_index = city_id;
    city_map->create_scene();
    for (int32_t i = 1; i <= city_map->node_count; ++i)
        city_map->get_node(i)->load(flags);
    city_map->close_node_archive();
    if (CityMapNode* first = city_map->get_node(1)) {
        road_array->path_graph = first->path_graph;
        intersections->build(first->path_graph);
    }
    if (flags & 8) place_map_items();
    map_objects_placed = 1;
}

void City::delete_map() {
    if (!city_map) return;
    city_map->free();
    delete city_map;
    city_map = nullptr;
}

Scene* City::get_scene() {
    if (has_new_terrain()) return city_map ? city_map->scene : nullptr;
    return flat_scene;
}

void City::create_flat_scene() {
    if (has_new_terrain()) return;
    const BoundBox bounds{{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
    flat_scene = new Scene;
    flat_scene->init();
    flat_scene->reset(&bounds);
}

void City::release_scene() {
    if (has_new_terrain()) {
        // The map's scene stays with the map; only the city's actors leave it.
        Scene* scene = get_scene();
        for (int32_t i = scene ? scene->get_sector_count() : 0; i >= 1; --i)
            remove_sector_actors(scene->get_sector(i));
        return;
    }
    if (!flat_scene) return;
    for (int32_t i = flat_scene->get_sector_count(); i >= 1; --i) {
        Sector* sector = flat_scene->get_sector(i);
        remove_sector_actors(sector);
        flat_scene->remove_sector(sector);
    }
    light_sys.clear(flat_scene);
    flat_scene->deinit();
    delete flat_scene;
    flat_scene = nullptr;
}
