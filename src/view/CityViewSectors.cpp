// Which scene sector a city actor is drawn in. The city's map answers for the ground it
// covers; everything else is gathered into clusters that grow to take in new actors up to
// about 14 cells across, so that culling and lighting still work per neighbourhood. The
// shown restaurant storey gets its own floor, room and outer sectors, each lit by four
// default lights.
#include "city/City.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "mesh/Actor.h"
#include "platform/math/MathLib.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#define MEM_SOURCE_FILE "CityV4"

namespace {

constexpr float CITY_CELL = 256.0f;
constexpr float FLOOR_CELL = 16.0f;

struct DefaultLight {
    uint8_t enabled;
    uint32_t type;
    float intensity;
    float angle_1, angle_2;
    uint8_t override_flag;
};

// Each light is listed twice: once as a device light, once (override set) for the vertex
// lighting of item planes.
constexpr float QUARTER_PI = std::numbers::pi_v<float> / 4;
constexpr float SIXTH_PI = std::numbers::pi_v<float> / 6;
constexpr DefaultLight FLOOR_LIGHTS[4] = {
    {1, Light::AMBIENT, 0.6f, 0, 0, 1},
    {1, Light::AMBIENT, 0.6f, 0, 0, 0},
    {1, Light::DIRECTIONAL, 0.5f, QUARTER_PI, SIXTH_PI, 1},
    {1, Light::DIRECTIONAL, 0.5f, QUARTER_PI, SIXTH_PI, 0},
};
constexpr DefaultLight ROOM_LIGHTS[4] = {
    {1, Light::AMBIENT, 0.6f, 0, 0, 1},
    {1, Light::AMBIENT, 0.6f, 0, 0, 0},
    {1, Light::DIRECTIONAL, 0.8f, QUARTER_PI, SIXTH_PI, 1},
    {1, Light::DIRECTIONAL, 0.8f, QUARTER_PI, SIXTH_PI, 0},
};

float volume(const BoundBox& b) {
    return (b.max.x - b.min.x) * (b.max.y - b.min.y) * (b.max.z - b.min.z);
}

BoundBox merged(const BoundBox& a, const BoundBox& b) {
    return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
            {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
}

int32_t cell_of(float v) {
    return int32_t(v / CITY_CELL);
}

// The bottom of a box becomes the lowest ground under its cells, when the clamped cell range
// is not empty.
void drop_to_ground(const City* city, BoundBox& box, int32_t extra) {
    const int32_t x0 = std::max(0, cell_of(box.min.x)), y0 = std::max(0, cell_of(box.min.y));
    const int32_t x1 = std::min(city->width - 1, cell_of(box.max.x) + extra);
    const int32_t y1 = std::min(city->height - 1, cell_of(box.max.y) + extra);
    if (x0 <= x1 && y0 <= y1) box.min.z = city->get_min_height(x0, y0, x1, y1);
}

void add_default_lights(Sector* sector, const DefaultLight (&table)[4], float ambient_intensity) {
    for (const DefaultLight& row : table) {
        if (!row.enabled) continue;
        Light* light = sector->add_light();
        light->init(row.type);
        light->override = row.override_flag;
        const auto grey = uint8_t(row.intensity * 255);
        std::fill(light->colour, light->colour + 4, grey);
        light->intensity = row.type == Light::AMBIENT ? ambient_intensity : row.intensity;
        light->heading = row.angle_1;
        light->tilt = row.angle_2;
        light->set_changed();
    }
}

// The box in floor coordinates (centred on the storey) turned into world coordinates. The
// storey's matrix places its cells from their corner (cell x at x * 16), so the centred box is
// first moved by half the storey: the sectors then hold the storey's planes and the items on it.
BoundBox to_world(const Floor* floor, const BoundBox& centred) {
    const float hw = float(int32_t(floor->width * FLOOR_CELL) / 2);
    const float hh = float(int32_t(floor->height * FLOOR_CELL) / 2);
    const BoundBox local = {{centred.min.x + hw, centred.min.y + hh, centred.min.z},
                            {centred.max.x + hw, centred.max.y + hh, centred.max.z}};
    BoundBox out = {{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::max()},
                    {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                     -std::numeric_limits<float>::max()}};
    for (int corner = 0; corner < 8; ++corner) {
        const D3DVECTOR p = {corner & 1 ? local.max.x : local.min.x, corner & 2 ? local.max.y : local.min.y,
                             corner & 4 ? local.max.z : local.min.z};
        D3DVECTOR w;
        point_transform(w, p, floor->matrix);
        out.min = {std::min(out.min.x, w.x), std::min(out.min.y, w.y), std::min(out.min.z, w.z)};
        out.max = {std::max(out.max.x, w.x), std::max(out.max.y, w.y), std::max(out.max.z, w.z)};
    }
    return out;
}

Sector* new_sector(Scene* scene, const BoundBox& box, uint8_t own_lights, int32_t sort_key) {
    Sector* sector = scene->add_sector();
    sector->reset(box);
    sector->own_lights = own_lights;
    sector->priority = sort_key;
    return sector;
}

} // namespace

void CityView::remove_sector_actors(Sector* sector) {
    if (!sector) return;
    for (Actor* a = sector->actor_head; a; a = a->sector_next)
        if (TransformNode* root = a->get_root(); root && root->parent) root->detach();
    while (Actor* a = sector->actor_head) {
        delete_actor(a);
        // An actor that is no longer the view's still leaves the sector.
        if (sector->actor_head == a) sector->remove_actor(a);
    }
}

void CityView::remove_sector(Sector* sector) {
    if (!sector) return;
    remove_sector_actors(sector);
    if (sector->scene) sector->scene->remove_sector(sector);
}

Sector* CityView::find_actor_sector(City* city, Actor* actor, bool by_position) {
    if (!city || !actor) return nullptr;
    D3DVECTOR centre;
    float radius = 0;
    actor->get_bound_sphere(&centre, &radius, 1);
    if (city->has_new_terrain()) {
        if (city->city_map) {
            CityMapNode* node = nullptr;
            Sector* sector = nullptr;
            const D3DVECTOR p = by_position ? actor->get_position() : centre;
            if (city->city_map->find_sector_cached(node, sector, p) > 0 && sector) return sector;
        }
    } else if (by_position && city->flat_sector_grid && city->flat_sector_grid_count > 0) {
        const D3DVECTOR p = actor->get_position();
        const int32_t blocks_per_row = (city->width - 1) / GRID_BLOCK + 1;
        const int32_t blocks_per_column = (city->height - 1) / GRID_BLOCK + 1;
        // An actor beyond the city's edge counts in the nearest block.
        const int32_t bx = std::clamp(int32_t(int16_t(cell_of(p.x))) / GRID_BLOCK, 0, blocks_per_row - 1);
        const int32_t by = std::clamp(int32_t(int16_t(cell_of(p.y))) / GRID_BLOCK, 0, blocks_per_column - 1);
        const int32_t n = std::min(bx + by * blocks_per_row, int32_t(city->flat_sector_grid_count) - 1);
        return city->flat_sector_grid[n];
    }
    const BoundBox box = {{centre.x - radius, centre.y - radius, centre.z - radius},
                          {centre.x + radius, centre.y + radius, centre.z + radius}};
    return find_cluster_sector(city, box);
}

Sector* CityView::find_cluster_sector(City* city, const BoundBox& box) {
    const int32_t count = city->extra_sectors ? city->extra_sector_count : 0;
    for (int32_t i = 0; i < count; ++i) {
        const BoundBox& s = city->extra_sectors[i]->box;
        if (s.min.x < box.min.x && s.min.y < box.min.y && box.max.x < s.max.x && box.max.y < s.max.y &&
            box.max.z < s.max.z)
            return city->extra_sectors[i];
    }
    Sector* best = nullptr;
    float best_growth = std::numeric_limits<float>::infinity();
    BoundBox best_box = {};
    for (int32_t i = 0; i < count; ++i) {
        Sector* sector = city->extra_sectors[i];
        const BoundBox m = merged(sector->box, box);
        if (m.max.x - m.min.x > MAX_CLUSTER_EXTENT || m.max.y - m.min.y > MAX_CLUSTER_EXTENT) continue;
        const float growth = cluster_growth(sector->box, m);
        if (growth < best_growth) {
            best_growth = growth;
            best = sector;
            best_box = m;
        }
    }
    if (!best) {
        Scene* scene = city->get_scene();
        if (!scene) return nullptr;
        city->extra_sectors = static_cast<Sector**>(
            mem_resize(city->extra_sectors, sizeof(Sector*) * size_t(city->extra_sector_count + 1)));
        BoundBox b = box;
        drop_to_ground(city, b, 1);
        Sector* sector = scene->add_sector();
        city->extra_sectors[city->extra_sector_count++] = sector;
        sector->reset(b);
        return sector;
    }
    drop_to_ground(city, best_box, 0);
    best->reset(best_box);
    if (best->scene) best->scene->drop_sector_tree();
    return best;
}

float CityView::cluster_growth(const BoundBox& sector_box, const BoundBox& merged_box) {
    const float before = volume(sector_box);
    // A box without volume grows "infinitely" unless the merge has no volume either, so a
    // sector with volume is always preferred and none is ever divided by zero.
    if (before <= 0) return volume(merged_box) <= 0 ? 0.0f : std::numeric_limits<float>::infinity();
    return (volume(merged_box) - before) / before;
}

Sector* CityView::find_point_sector(City* city, const D3DVECTOR& p) {
    if (!city || !city->city_map) return nullptr;
    CityMapNode* node = nullptr;
    Sector* sector = nullptr;
    return city->city_map->find_sector_cached(node, sector, p) > 0 ? sector : nullptr;
}

Sector* CityView::get_sector(int16_t room_id) {
    if (Room* room = room_array.get(room_id); room && room->light_set) return room->light_set;
    Floor* floor = get_open_floor();
    return floor ? floor->sector : nullptr;
}

void CityView::check_terrain(City* city) {
    // A city of the city table must bring its map; the record-less flat city (a blank city of
    // the editor) is drawn on its flat scene.
    if (city && city_res.get(city->city_res_id) && !city->has_new_terrain())
        error_report.fatal("Old terrain not supported");
}

void CityView::free_city_sectors(City* city) {
    if (!city) return;
    const bool old_terrain = !city->has_new_terrain();
    for (Sector*** list : {&city->flat_sector_grid, &city->extra_sectors}) {
        int16_t& count = list == &city->flat_sector_grid ? city->flat_sector_grid_count : city->extra_sector_count;
        for (int32_t i = 0; *list && i < count; ++i) {
            Sector* sector = (*list)[i];
            if (old_terrain)
                remove_sector(sector);
            else
                remove_sector_actors(sector);
        }
        mem_del(*list);
        *list = nullptr;
        count = 0;
    }
}

void CityView::free_city_sectors() {
    free_city_sectors(get_city());
}

void CityView::build_floor_sectors() {
    Floor* floor = get_open_floor();
    City* city = get_city();
    Scene* scene = city ? city->get_scene() : nullptr;
    if (!floor || !scene) return;
    Firm* firm = get_selected_firm();
    // The ambient lights of a restaurant's storey follow its brightness, open or closed.
    const float ambient = firm ? firm->ambient_brightness : FLOOR_LIGHTS[0].intensity;
    const float hw = float(int32_t(floor->width * FLOOR_CELL) / 2);
    const float hh = float(int32_t(floor->height * FLOOR_CELL) / 2);
    const BoundBox floor_box = to_world(floor, {{-(hw + 20), -(hh + 20), -20}, {hw + 20, hh + 20, 180}});
    if (!floor->sector) {
        floor->sector = new_sector(scene, floor_box, 1, -1);
        add_default_lights(floor->sector, FLOOR_LIGHTS, ambient);
        floor->light_set = floor->sector;
    }
    for (int32_t n = floor->room_count(); n >= 1; --n) {
        Room* room = floor->get_room(n);
        if (!room || room->light_set) continue;
        if (room->kind == SHARED_ROOM_KIND) {
            room->light_set = floor->sector;
            continue;
        }
        const BoundBox local = {{(room->x1 - 1) * FLOOR_CELL - hw + 20, (room->y1 - 1) * FLOOR_CELL - hh + 20, -20},
                                {room->x2 * FLOOR_CELL - hw + 20, room->y2 * FLOOR_CELL - hh + 20, 180}};
        room->light_set = new_sector(scene, to_world(floor, local), 1, -2);
        add_default_lights(room->light_set, ROOM_LIGHTS, ambient);
    }
    build_floor_outer_sector(floor, floor_box);
}

void CityView::build_floor_outer_sector(Floor* floor, const BoundBox& box) {
    if (floor->sector_2 || !floor->sector) return;
    Scene* scene = floor->sector->scene;
    if (!scene) return;
    floor->sector_2 = new_sector(scene, box, 0, -1);
    for (int32_t i = 0; i < floor->sector->light_count; ++i)
        floor->sector_2->add_light()->copy_from(*floor->sector->lights[i]);
}

void CityView::free_floor_sectors() {
    for (int32_t i = floor_array.size(); i >= 1; --i) {
        Floor* floor = floor_array.get_floor(i);
        if (!floor || !floor->sector) continue;
        Sector* sector = floor->sector;
        // Rooms sharing it must not hand it out while it goes.
        for (int32_t r = room_array.size(); r >= 1; --r)
            if (Room* room = room_array.get(r); room && room->light_set == sector) room->light_set = nullptr;
        remove_sector(sector);
        floor->sector = nullptr;
        if (floor->light_set == sector) floor->light_set = nullptr;
    }
    for (int32_t i = room_array.size(); i >= 1; --i) {
        Room* room = room_array.get(i);
        if (!room || !room->light_set) continue;
        if (room->kind != SHARED_ROOM_KIND) remove_sector(room->light_set);
        room->light_set = nullptr;
    }
    for (int32_t i = floor_array.size(); i >= 1; --i) {
        Floor* floor = floor_array.get_floor(i);
        if (!floor || !floor->sector_2) continue;
        remove_sector(floor->sector_2);
        floor->sector_2 = nullptr;
    }
}
