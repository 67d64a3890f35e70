/*
 * Creates, numbers and frees the crossing lights. add fills in the light before it enters the
 * table, then records its slot as the id in both the light and its city; del reverses this for one
 * light, while clear frees them all without going through del.
 */
#include "traffic/TrafficLightArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "traffic/CityIdList.h"
#include "traffic/TrafficLight.h"
#include "view/CityView.h"

TrafficLightArray::~TrafficLightArray() {
    clear();
}

int32_t TrafficLightArray::add(int32_t city_id, int32_t road_piece, int16_t model, uint8_t kind) {
    auto* light = new TrafficLight;
    light->init(city_id, road_piece, model, kind);
    int32_t id = put_reusing_slot(*this, light);
    light->id = id;
    if (City* city = city_array.get_city(city_id)) city->traffic_light_ids.add(&id);
    return id;
}

void TrafficLightArray::del(int32_t id) {
    TrafficLight* light = get(id);
    if (!light) return;
    if (light->actor) city_view.delete_actor(light->actor);
    light->actor = 0;
    // The city is found through the light's own city_id, so this has to come before the delete.
    if (City* city = city_array.get_city(light->city_id)) remove_city_id(city->traffic_light_ids, id);
    light->deinit();
    delete light;
    entries[size_t(id - 1)] = nullptr;
}

void TrafficLightArray::clear() {
    for (int32_t i = size(); i >= 1; --i) {
        if (TrafficLight* light = entries[size_t(i - 1)]) {
            light->deinit();
            delete light;
        }
    }
    entries.clear();
}
