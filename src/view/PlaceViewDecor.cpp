/*
 * Finds and adds decor of the shown place: a position in the place's decor_ids becomes an id for
 * decor_array, and a new decor is added under the place's floor number before it gets its position
 * and heading.
 */
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "view/PlaceView.h"

#include <cstring>

Decor* PlaceView::get_decor(int32_t n) const {
    const Place* place = get_place();
    const void* p = place ? place->decor_ids.get(n) : nullptr;
    int32_t id = 0;
    if (p) std::memcpy(&id, p, 4);
    return decor_array.get(id);
}

int32_t PlaceView::add_decor(DecorInfo* model, const float position[3], float heading) {
    Place* place = get_place();
    if (!model || !place || !place->floor) return 0;
    const int32_t id = decor_array.add(0, place->floor->recno, model);
    Decor* decor = decor_array.get(id);
    decor->set_position(position[0], position[1], position[2]);
    decor->set_h_dir(heading);
    return place->decor_ids.count;
}
