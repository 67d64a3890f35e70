/*
 * Owns the placed decors by number and mirrors each number in the lists of its city and place.
 * Adding a decor takes one reference on its model, and removal gives it back before the decor is
 * deleted.
 */
#include "city/DecorArray.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"

#include <cstring>

namespace {
// Entry i of a list of 32-bit ids.
int32_t id_at(const DynArray& list, int32_t i) {
    int32_t v = 0;
    if (const void* p = list.get(i)) std::memcpy(&v, p, 4);
    return v;
}

// Skips an id already present, which is why list_remove can stop at its first match.
void list_add(DynArray& list, int32_t id) {
    for (int32_t i = 1; i <= list.count; ++i)
        if (id_at(list, i) == id) return;
    list.add(&id);
}

void list_remove(DynArray& list, int32_t id) {
    for (int32_t i = list.count; i >= 1; --i)
        if (id_at(list, i) == id) return list.remove_at(i);
}

// Null for floor 0, for a floor that is not found and for one that is not a place.
Place* place_of(int32_t floor) {
    Floor* f = floor ? floor_array.get_floor(floor) : nullptr;
    return f ? f->as_place() : nullptr;
}
} // namespace

Decor* DecorArray::get(int32_t n) const {
    Decor* d = nullptr;
    // The slots hold the pointers themselves, so the bytes are copied out as a pointer.
    if (const void* p = decors.get(n)) std::memcpy(&d, p, sizeof d);
    return d;
}

int32_t DecorArray::add(int32_t city_id, int32_t place_id, DecorInfo* model) {
    Decor* d = new Decor;
    d->init(city_id, place_id, model, 0);
    decors.add(&d);
    const int32_t n = decors.current; // a reused number or the new last one
    d->decor_id = n;
    if (City* c = city_array.get_city(city_id)) list_add(c->decor_ids, n);
    if (Place* p = place_of(place_id)) list_add(p->decor_ids, n);
    decor_info_array.add_ref(model);
    return n;
}

void DecorArray::del(int32_t n) {
    Decor* d = get(n);
    if (!d) return;
    // The model and both ids are read from the decor, so all this comes before the delete.
    decor_info_array.release(d->model);
    if (City* c = city_array.get_city(d->city_id)) list_remove(c->decor_ids, n);
    if (Place* p = place_of(d->place_id)) list_remove(p->decor_ids, n);
    d->deinit();
    delete d;
    decors.remove_at(n);
}

// Unlike del, it leaves the id lists of cities and places as they are.
void DecorArray::deinit() {
    for (int32_t n = decors.count; n >= 1; --n) {
        Decor* d = get(n);
        if (!d) continue;
        decor_info_array.release(d->model);
        d->deinit();
        delete d;
        decors.remove_at(n);
    }
    decors.clear();
}
