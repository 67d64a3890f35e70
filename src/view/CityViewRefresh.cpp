// Throws away cached 3D data of the city view so that the next frames build it again.
#include "view/CityView.h"

#include "city/City.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "render/TextureManager.h"
#include "scene/Sector.h"
#include "scene/Water.h"
#include "scene/WaterArray.h"

namespace {
constexpr int32_t REFRESH_STOREY_PLANES = 0x1;
constexpr int32_t REFRESH_FLOOR_SECTORS = 0x8;
constexpr int32_t REFRESH_TERRAIN_PLANES = 0x10;
constexpr int32_t REFRESH_EXTRAS = 0x20;
constexpr int32_t REFRESH_CITY_SECTORS = 0x80;

void drop_plane(Sector* sector) {
    if (sector && sector->geometry) sector->set_plane(nullptr, BoundSphere{});
}
} // namespace

void CityView::refresh(int32_t kinds) {
    City* city = get_city();
    if (!city) return;
    if (kinds & REFRESH_STOREY_PLANES) drop_floor_planes();
    if (kinds & REFRESH_FLOOR_SECTORS) free_floor_sectors();
    if (kinds & REFRESH_TERRAIN_PLANES) drop_terrain_planes(city);
    if (kinds & REFRESH_EXTRAS) refresh_extras();
    if (kinds & REFRESH_CITY_SECTORS) free_city_sectors(city);
}

void CityView::drop_floor_planes() {
    for (int32_t i = floor_array.size(); i >= 1; --i) {
        Floor* floor = floor_array.get_floor(i);
        if (!floor) continue;
        if (floor->texture) {
            texture_manager.release(floor->texture);
            floor->texture = nullptr;
        }
        drop_plane(floor->sector);
    }
    // Open rooms draw in their floor's sector and have no plane of their own.
    for (int32_t i = room_array.size(); i >= 1; --i) {
        Room* room = room_array.get(i);
        if (!room || room->kind == SHARED_ROOM_KIND) continue;
        drop_plane(room->light_set);
    }
    storey_refused = nullptr;
}

void CityView::drop_terrain_planes(City* city) {
    if (!city || city->has_new_terrain() || !city->flat_sector_grid) return;
    for (int32_t i = city->flat_sector_grid_count - 1; i >= 0; --i) {
        Sector* sector = city->flat_sector_grid[i];
        if (!sector || !sector->geometry) continue;
        // A water surface leaves the water list with its mesh.
        for (int32_t w = water_array.size(); w >= 1; --w)
            if (Water* water = water_array.get(w); water && water->sector == sector) water_array.remove(w);
        drop_plane(sector);
    }
}
