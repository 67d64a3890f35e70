/*
 * Owns the street lights by id and keeps each city's id list in step with them. add makes the
 * light, gives it its slot number and enters it in its city; del undoes this for one light, and
 * process runs the lamp rule over the filled slots.
 */
#include "traffic/StreetLightArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "traffic/CityIdList.h"
#include "traffic/StreetLight.h"
#include "view/CityView.h"

StreetLightArray::~StreetLightArray() {
    clear();
}

int32_t StreetLightArray::add(int16_t city_id) {
    auto* light = new StreetLight;
    int32_t id = put_reusing_slot(*this, light);
    light->id = id;
    light->city_id = city_id;
    if (City* city = city_array.get_city(city_id)) city->street_light_ids.add(&id);
    return id;
}

void StreetLightArray::del(int32_t id) {
    StreetLight* light = get(id);
    if (!light) return;
    // Deleting the lamp's actor clears both actor fields, so both are read first.
    const int32_t lamp = light->lamp_actor, glow = light->glow_actor;
    if (lamp) city_view.delete_actor(lamp);
    if (glow) city_view.delete_actor(glow);
    light->lamp_actor = light->glow_actor = 0;
    if (City* city = city_array.get_city(light->city_id)) remove_city_id(city->street_light_ids, id);
    light->deinit();
    delete light;
    // The slot is emptied rather than erased, so the other ids stay valid: id 3 remains entries[2]
    // when id 2 goes.
    entries[size_t(id - 1)] = nullptr;
}

void StreetLightArray::clear() {
    // Going through del also removes the actors and the cities' list entries, which dropping the
    // entries alone would leave behind.
    for (int32_t i = size(); i >= 1; --i)
        del(i);
    entries.clear();
}

void StreetLightArray::process() {
    for (int32_t i = size(); i >= 1; --i)
        if (StreetLight* light = get(i)) light->update_lit();
}
