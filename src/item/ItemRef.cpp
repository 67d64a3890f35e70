#include "item/ItemRef.h"

#include "item/ItemRes.h"

bool ItemRef::get_use_location_default(int32_t variant, int32_t w, int32_t h, int32_t& x, int32_t& y,
                                       int32_t& dir, int32_t spot) const {
    const ItemInfo* info = item_res.find_record(item_id);
    if (!info || spot < 0 || spot >= ItemInfo::SPOTS || info->item_type < 1 ||
        info->item_type > item_res.type_count)
        return false;
    if (!(item_res.get_item_type(info->item_type)->flags & ItemType::HAS_USE_SPOTS)) return false;
    const bool allowed = variant == 1 || (variant == 2 && info->mirror_x) ||
                         (variant == 3 && info->mirror_y) ||
                         (variant == 4 && info->mirror_x && info->mirror_y);
    if (!allowed) return false;
    const int32_t W = info->width, H = info->height;
    const bool centred_x = info->use_spot_x[spot] == ItemInfo::SPOT_CENTRED;
    const bool centred_y = info->use_spot_y[spot] == ItemInfo::SPOT_CENTRED;
    const int32_t a = centred_x ? W / 2 - 1 : info->use_spot_x[spot];
    const int32_t b = centred_y ? H / 2 - 1 : info->use_spot_y[spot];
    const int32_t s = info->use_spot_dir[spot];
    const int32_t d = direction;
    // The spot inside the placed rectangle by facing (rows) and variant (columns).
    int32_t ox = 0, oy = 0;
    const int32_t v = variant - 1;
    switch (d) {
    case 0: {
        const int32_t t[4][2] = {{a, b}, {W - 1 - a, b}, {a, H - 1 - b}, {W - 1 - a, H - 1 - b}};
        ox = t[v][0], oy = t[v][1];
        break;
    }
    case 2: {
        const int32_t t[4][2] = {{H - 1 - b, a}, {H - 1 - b, W - 1 - a}, {b, a}, {b, W - 1 - a}};
        ox = t[v][0], oy = t[v][1];
        break;
    }
    case 4: {
        const int32_t t[4][2] = {{W - 1 - a, H - 1 - b}, {a, H - 1 - b}, {W - 1 - a, b}, {a, b}};
        ox = t[v][0], oy = t[v][1];
        break;
    }
    case 6: {
        const int32_t t[4][2] = {{b, W - 1 - a}, {b, a}, {H - 1 - b, W - 1 - a}, {H - 1 - b, a}};
        ox = t[v][0], oy = t[v][1];
        break;
    }
    default:
        return false;
    }
    const int32_t turn[4] = {d + s, d + 8 - s, d + 12 - s, d + 4 + s};
    dir = turn[v] % 8;

    // The unit's block keeps beside the item: a spot on the lower half of a side moves it out.
    const int32_t pw = x2 - x1 + 1, ph = y2 - y1 + 1;
    const int32_t pw_upper = pw / 2 + pw % 2, ph_upper = ph / 2 + ph % 2;
    if (centred_x) {
        if (d == 0) ox -= w / 2 - 1;
        if (d == 2) oy -= w / 2 - 1;
        if (d == 4) ox -= w - w / 2;
        if (d == 6) oy -= w - w / 2;
    } else if (d == 0) {
        if (ox < pw / 2) ox -= w - 1;
        ox -= w / 2 - 1;
    } else if (d == 2) {
        if (oy < ph / 2) oy -= w - 1;
        oy -= w / 2 - 1;
    } else if (d == 4) {
        if (ox < pw_upper) ox -= w - 1;
        ox += w / 2 - 1;
    } else {
        if (oy < ph_upper) oy -= w - 1;
        oy += w / 2 - 1;
    }
    if (centred_y) {
        if (d == 2) ox -= h - 1;
        if (d == 4) oy -= h - 1;
    } else if (d == 0) {
        if (oy < ph / 2) oy -= h - 1;
    } else if (d == 2) {
        if (ox < pw_upper) ox -= h - 1;
    } else if (d == 4) {
        if (oy < ph_upper) oy -= h - 1;
    } else {
        if (ox < pw / 2) ox -= h - 1;
    }
    x = x1 + ox;
    y = y1 + oy;
    return true;
}
