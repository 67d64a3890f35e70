// The grid side of the city's occupiers, until the city grid is built: each step is recorded.
#include "city/City.h"
#include "city/CityRes.h"

void City::occupy(int32_t occupier_recno) {
    call_log.add("City::occupy(%d)", occupier_recno);
}

void City::unoccupy(int32_t occupier_recno) {
    call_log.add("City::unoccupy(%d)", occupier_recno);
}

void City::occupy_road(int32_t road_occupier_recno) {
    call_log.add("City::occupy_road(%d)", road_occupier_recno);
}

const char* CityRes::name_of(const City* city) const {
    call_log.add("CityRes::name_of()");
    if (!city || city->city_id < 1 || city->city_id > int32_t(names.size())) return nullptr;
    return names[size_t(city->city_id - 1)].c_str();
}
