#include "traffic/WalkerEmitterArray.h"

#include "city/City.h"
#include "city/CityArray.h"

WalkerEmitter* WalkerEmitterArray::add(int32_t city_id, float x, float y) {
    City* city = city_array.get_city(city_id);
    if (!city) return nullptr;
    owned.push_back(std::make_unique<WalkerEmitter>());
    WalkerEmitter* emitter = owned.back().get();
    entries.push_back(emitter);
    emitter->recno = size();
    emitter->city_id = int16_t(city_id);
    emitter->x = x;
    emitter->y = y;
    const int16_t id = int16_t(emitter->recno);
    city->walker_emitter_ids.add(&id);
    return emitter;
}

void WalkerEmitterArray::deinit() {
    entries.clear();
    owned.clear();
}
