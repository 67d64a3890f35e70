#include "city/CityArray.h"

#include "city/City.h"
#include "city/CityFile.h"
#include "city/CityFileArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "interior/OccupierArray.h"
#include "traffic/RoadArray.h"

#include <cstring>

namespace {
// Bits 0, 1, 4 and 12 of the section mask (terrain heights, land textures, water, mouse
// limits): a city with its own map takes those from the map, not from its city file.
constexpr int32_t MAP_CITY_FILE_SECTIONS = -4116;

void destroy(CityArray& array, int32_t i) {
    City* city = array.get_city(i);
    city->deinit();
    delete city;
    array.cities.remove_at(i);
}
} // namespace

// The game's array goes at the program's end after the objects a city's release tells (the
// water, the map items, the roads and the views come after it in the globals' order): its
// cities go with the process. Any other array releases its cities.
CityArray::~CityArray() {
    if (this != &city_array) deinit();
}

void CityArray::deinit() {
    for (int32_t i = cities.count; i >= 1; --i)
        if (get_city(i)) destroy(*this, i);
    cities.clear(1);
}

int32_t CityArray::create_city(const char* file_name) {
    const CityFileInfo* entry = city_file_array.find(file_name);
    return add_city(entry ? entry->width : 0, entry ? entry->height : 0, city_res.find_prefix(file_name),
                    entry);
}

int32_t CityArray::create_city_by_res(int32_t city_res_id) {
    const CityInfo* info = city_res.get(city_res_id);
    if (!info) return 0;
    char name[CityInfo::NAME_LEN + 8];
    std::snprintf(name, sizeof name, "%s.MAP", info->name);
    const CityFileInfo* entry = city_file_array.find(name);
    return entry ? add_city(entry->width, entry->height, city_res_id, entry) : 0;
}

int32_t CityArray::create_blank_city(int32_t width, int32_t height) {
    return add_city(width, height, 1, nullptr);
}

int32_t CityArray::add_city(int32_t width, int32_t height, int32_t city_res_id,
                            const CityFileInfo* file_info) {
    City* city = new City;
    city->city_res_id = int16_t(city_res_id);
    const bool own_map = city->has_new_terrain();
    if (own_map) {
        // A city with its own map takes its size from the map's world box, in cells of 256.
        city->load_map(0);
        const BoundBox& box = city->city_map->world_box;
        width = int32_t(box.max.x - box.min.x) >> 8;
        height = int32_t(box.max.y - box.min.y) >> 8;
    }
    city->init(int16_t(width), int16_t(height), int16_t(city_res_id));
    cities.add(&city);
    city->city_id = int16_t(cities.current);
    if (city->road_array) city->road_array->set_city_id(city->city_id);
    if (own_map) city->init_map_objects(-1);
    if (file_info)
        CityFile::read(*file_info, city, own_map ? MAP_CITY_FILE_SECTIONS : CityFile::ALL_SECTIONS);
    return city->city_id;
}

void CityArray::del_city(int32_t city_id) {
    if (!get_city(city_id)) return;
    for (int32_t n = occupier_array.size(); n >= 1; --n)
        if (const Occupier* o = occupier_array.get(n); o && o->city_recno == city_id)
            occupier_array.del_occupier(n);
    destroy(*this, city_id);
}

int32_t CityArray::find_by_res_name(const char* name) const {
    for (int32_t i = cities.count; i >= 1; --i) {
        const City* city = get_city(i);
        const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
        if (info && !std::strcmp(info->name, name)) return i;
    }
    return 0;
}
