/*
 * Creates and frees city boxes while keeping two lists in step: the array of record pointers and,
 * in the owning city, the ids of its boxes. The city is looked up by id, so a box whose city is
 * gone is still freed.
 */
#include "city/CityBoxArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "core/Mem.h"

#include <cstring>

void CityBoxArray::deinit() {
    // Goes through del, so the cities' lists lose these ids before the slots are cleared.
    for (int32_t i = boxes.count; i >= 1; --i)
        if (get(i)) del(i);
    boxes.clear(1);
}

int32_t CityBoxArray::add(int32_t city_id, const BoundBox& box) {
    City* city = city_array.get_city(city_id);
    if (!city) return 0;
    CityBox* record = static_cast<CityBox*>(mem_alloc(sizeof(CityBox)));
    std::memcpy(&record->box, &box, sizeof box);
    boxes.add(&record);
    record->box_id = int16_t(boxes.current);
    record->city_id = int16_t(city_id);
    record->marked = 0;
    const int16_t id = record->box_id;
    city->city_box_ids.add(&id);
    return id;
}

void CityBoxArray::del(int32_t box_id) {
    CityBox* record = get(box_id);
    if (!record) return;
    if (City* city = city_array.get_city(record->city_id)) {
        for (int32_t i = city->city_box_ids.count; i >= 1; --i) {
            int16_t id;
            std::memcpy(&id, city->city_box_ids.get(i), sizeof id);
            if (id == box_id) {
                city->city_box_ids.remove_at(i);
                break;
            }
        }
    }
    mem_del(record);
    boxes.remove_at(box_id);
}
