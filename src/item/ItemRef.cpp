/*
 * Works out the cell where a unit stands to use a placed item, and the direction it faces there.
 * get_use_location picks the spot and variant from the item's class and the order, then
 * get_use_location_default turns the record's spot by the item's facing and mirroring and shifts
 * it so that the unit's block lies beside the item. The outputs count only when the result is
 * true, since the search at a door can leave a rejected spot in them.
 */
#include "item/ItemRef.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

namespace {
// The orders the spot choice knows, by their names in the unit order table.
struct SpotOrders {
    int32_t sit_front = unit_order_id_by_name("ORDER_SIT_FRONT");
    int32_t sit_back = unit_order_id_by_name("ORDER_SIT_BACK");
    int32_t sit_booth = unit_order_id_by_name("ORDER_SIT_BOOTH");
    int32_t stand_front = unit_order_id_by_name("ORDER_STAND_UP_FRONT");
    int32_t stand_back = unit_order_id_by_name("ORDER_STAND_UP_BACK");
    int32_t stand_booth = unit_order_id_by_name("ORDER_STAND_UP_BOOTH");
    int32_t serve_food = unit_order_id_by_name("ORDER_SERVE_FOOD");
    int32_t collect_dish = unit_order_id_by_name("ORDER_COLLECT_EMPTY_DISH");
    int32_t pour_water = unit_order_id_by_name("ORDER_POUR_WATER");
    int32_t take_order = unit_order_id_by_name("ORDER_TAKE_ORDER");
    int32_t take_bill = unit_order_id_by_name("ORDER_TAKE_BILL");
    int32_t chop = unit_order_id_by_name("ORDER_COOK_CHOP");
    int32_t fry = unit_order_id_by_name("ORDER_COOK_FRY");
    int32_t boil = unit_order_id_by_name("ORDER_COOK_BOIL");
    int32_t take_food = unit_order_id_by_name("ORDER_TAKE_FOOD");
    int32_t stair_up = unit_order_id_by_name("ORDER_USE_STAIR_UP");
    int32_t stair_up_special = unit_order_id_by_name("ORDER_USE_STAIR_UP_SPECIAL");
    int32_t stair_down = unit_order_id_by_name("ORDER_USE_STAIR_DOWN");
    int32_t stair_down_special = unit_order_id_by_name("ORDER_USE_STAIR_DOWN_SPECIAL");
};

// The names are looked up once, on the first call, so the unit order table must be ready by then.
const SpotOrders& spot_orders() {
    static const SpotOrders orders;
    return orders;
}

// The spot a stove (class 4, type 20) is worked from for an order, -1 none.
int32_t stove_spot(int32_t order, const SpotOrders& o) {
    // The named orders are tested before the numbered ranges, so a name wins where both would
    // match. Order 105 gives spot 0 and order 112 gives spot 2.
    if (order == o.chop || order == 29 || order == 30) return 0;
    if (order == o.fry || order == o.boil) return 1;
    if (order == 38 || order == 39 || (order >= 111 && order <= 114)) return 2;
    if (order >= 99 && order <= 110) return 0;
    return -1;
}
} // namespace

bool ItemRef::get_use_location(int32_t variant, int32_t& x, int32_t& y, int32_t& dir, int32_t order,
                               const Unit* unit, int32_t spot) const {
    const SpotOrders& o = spot_orders();
    // Each try that succeeds overwrites x, y and dir, which the tests after it then read.
    const auto at = [&](int32_t v, int32_t s) { return get_use_location_default(v, 2, 2, x, y, dir, s); };
    const Floor* floor = item ? floor_array.get_floor(item->floor) : nullptr;
    if (item_class == 3) {
        if (order == o.sit_front || order == o.stand_front) return at(1, 0);
        if (order == o.sit_back || order == o.stand_back || order == o.sit_booth || order == o.stand_booth)
            return at(1, 1);
        // Other orders fail here rather than falling back on the caller's spot.
        if (order != o.serve_food && order != o.collect_dish && order != o.pour_water &&
            order != o.take_order && order != o.take_bill)
            return false;
        // The table side: spot 2, or spot 3 when someone or something stands at spot 2.
        if (!at(1, 2)) return false;
        // Tests the unit's whole 2 x 2 block from the spot. Spot 3 is returned without this test,
        // and it is also the answer when there is no floor to ask.
        if (floor && floor->is_rect_open(x, y, x + 1, y + 1, true)) return true;
        return at(1, 3);
    }
    if (item_class == 4 && item_type == 20) {
        const int32_t s = stove_spot(order, o);
        return s >= 0 && at(1, s);
    }
    // The caller's variant is kept here, unlike in the other special cases, which use the pattern
    // as given.
    if (item_class == 4 && item_type == 12) return at(variant, order == o.take_food ? 1 : 0);
    if (item_class == 6) {
        // A door is used from the unit's side: inside a room from spots 2 and 3, else 0 and 1.
        const int32_t room = unit ? unit->room_recno : 0;
        const int32_t first = room ? 2 : 0;
        // A unit in room 5 tries spots 2 and 3 and takes the first that lies in room 5. Without a
        // floor each spot counts as room 0, so a unit inside a room finds none.
        for (int32_t s = first; s <= first + 1; ++s)
            if (at(1, s) && (floor ? floor->get_room_at(x, y) : 0) == room) return true;
        return false;
    }
    if (item_class == 9 && item_type == 66) return at(1, 0);
    if (item_class == 17) {
        if (order == o.stair_up || order == o.stair_up_special) return at(1, 2);
        if (order == o.stair_down || order == o.stair_down_special) return at(1, 0);
        return false;
    }
    return at(variant, spot);
}

bool ItemRef::get_use_location_default(int32_t variant, int32_t w, int32_t h, int32_t& x, int32_t& y,
                                       int32_t& dir, int32_t spot) const {
    const ItemInfo* info = item_res.find_record(item_id);
    if (!info || spot < 0 || spot >= ItemInfo::SPOTS || info->item_type < 1 ||
        info->item_type > item_res.type_count)
        return false;
    if (!(item_res.get_item_type(info->item_type)->flags & ItemType::HAS_USE_SPOTS)) return false;
    // Besides checking the mirror flags, this refuses any variant outside 1 to 4, which keeps the
    // table index v within 0 to 3.
    const bool allowed = variant == 1 || (variant == 2 && info->mirror_x) ||
                         (variant == 3 && info->mirror_y) ||
                         (variant == 4 && info->mirror_x && info->mirror_y);
    if (!allowed) return false;
    const int32_t W = info->width, H = info->height;
    const bool centred_x = info->use_spot_x[spot] == ItemInfo::SPOT_CENTRED;
    const bool centred_y = info->use_spot_y[spot] == ItemInfo::SPOT_CENTRED;
    // A centred spot takes the left one of the two middle cells: a width of 4 gives 1.
    const int32_t a = centred_x ? W / 2 - 1 : info->use_spot_x[spot];
    const int32_t b = centred_y ? H / 2 - 1 : info->use_spot_y[spot];
    const int32_t s = info->use_spot_dir[spot];
    const int32_t d = direction;
    // The spot inside the placed rectangle by facing (rows) and variant (columns).
    int32_t ox = 0, oy = 0;
    const int32_t v = variant - 1;
    // W and H are the record's unturned size, so facings 2 and 6 swap the axes. With W 4, H 2 and
    // a spot at (1,0), facing 2 in variant 1 gives ox = 2 - 1 - 0 = 1 and oy = 1.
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
    // Mirroring reverses the spot's own direction before the facing is added; the added 8 and 12
    // keep the sums from going negative. With d and s both 2, the four variants give 4, 0, 4 and
    // 0.
    const int32_t turn[4] = {d + s, d + 8 - s, d + 12 - s, d + 4 + s};
    dir = turn[v] % 8;

    // The unit's block keeps beside the item: a spot on the lower half of a side moves it out.
    const int32_t pw = x2 - x1 + 1, ph = y2 - y1 + 1;
    // These halves round up, so the middle cell of an odd side counts as lower at some facings and
    // upper at others: a side of 3 splits at 1 or at 2.
    const int32_t pw_upper = pw / 2 + pw % 2, ph_upper = ph / 2 + ph % 2;
    // Keeps the block in the middle at either facing. For a width of 4 and w = 2, facing 0 has ox
    // 1 and no shift, while facing 4 has ox 2 less 1, so both cover cells 1 and 2.
    if (centred_x) {
        if (d == 0) ox -= w / 2 - 1;
        if (d == 2) oy -= w / 2 - 1;
        if (d == 4) ox -= w - w / 2;
        if (d == 6) oy -= w - w / 2;
    } else if (d == 0) {
        // The block grows towards higher cells from its corner. With pw 4 and w 2, a spot at -1
        // moves to -2 so the block covers -2 and -1, clear of the item, while a spot at 4 stays
        // and covers 4 and 5.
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
    // The same adjustment across the other axis, using the unit's height.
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
