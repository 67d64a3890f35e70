#include "traffic/StreetLightArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "traffic/StreetLight.h"

StreetLightArray::StreetLightArray() : StandIn("StreetLightArray") {}
StreetLightArray::~StreetLightArray() = default;

StreetLight* StreetLightArray::add(int32_t city_id) {
    City* city = city_array.get_city(city_id);
    if (!city) return nullptr;
    owned.push_back(std::make_unique<StreetLight>());
    StreetLight* light = owned.back().get();
    entries.push_back(light);
    light->recno = size();
    light->city_id = int16_t(city_id);
    const int32_t id = light->recno;
    city->street_light_ids.add(&id);
    return light;
}

void StreetLightArray::deinit() {
    entries.clear();
    owned.clear();
}
