#pragma once
// A place's area as a rectangle list, for adding, subtracting and covering, and back.
#include "interior/Place.h"
#include "view/RectList.h"

namespace place_area {

inline RectList to_list(const PlaceArea& area) {
    RectList list;
    for (const PlaceAreaRect& r : area)
        list.push(r.x1, r.y1, r.x2, r.y2);
    return list;
}

inline void store(PlaceArea& area, const RectList& list) {
    area.clear();
    for (int32_t i = 1; i <= list.count; ++i) {
        const CellRect* r = list.get(i);
        area.push_back({r->x1, r->y1, r->x2, r->y2});
    }
}

} // namespace place_area
