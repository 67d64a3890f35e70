// A dining chair's place setting: the tableware, the dish and a hot drink in front of the guest,
// laid from the tableware group of the restaurant's cuisine.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/ItemTableware.h"
#include "tables/TablewareRes.h"

#include <algorithm>
#include <vector>

namespace {
// A dish and its cover are not on the table together: a dish under a cover exists only as an item
// number in pending_dish.
constexpr int32_t COVER_TYPE = 64, DISH_TYPE = 65, HOT_DRINK_TYPE = 185;

// Gives null for a missing floor, a floor without a firm, or a cuisine with no group. Callers must
// treat null as a setting with nothing to lay.
const TablewareGroup* group_of(const Floor* floor) {
    const Firm* firm = floor ? floor->get_firm() : nullptr;
    return firm ? tableware_res.find_group(firm->cuisine_class) : nullptr;
}
} // namespace

Floor* ItemDiningChair::own_floor() const {
    return floor_array.get_floor(floor);
}

const TablewareItem* ItemDiningChair::tableware_entry(int32_t type) const {
    const TablewareGroup* group = group_of(own_floor());
    return group ? group->find_item(type) : nullptr;
}

// Gives the field that holds the record number of the laid piece, or null for a type without a
// field of its own, such as the cover (64) or the hot drink (185); those are kept in
// other_tableware. Types 1 and 3 share one field, so a reader must also check the type of the
// piece it finds there.
int32_t* ItemDiningChair::tableware_slot(int32_t type) {
    switch (type) {
    case 131:
        return &plate;
    case 134:
        return &tray;
    case 132:
        return &cutlery;
    case 136:
        return &bowl;
    case 133:
        return &glass;
    case DISH_TYPE:
        return &dish;
    case 1:
    case 3:
        return &main_piece;
    case 2:
        return &side_piece;
    }
    return nullptr;
}

Item* ItemDiningChair::get_tableware(int32_t type) const {
    // The const_cast is only there to reuse the slot lookup; nothing is written through the
    // pointer here.
    if (int32_t* slot = const_cast<ItemDiningChair*>(this)->tableware_slot(type)) {
        Item* item = item_array.get(*slot);
        // The shared slot holds types 1 and 3: the piece answers for its own type only.
        return item && (item->item_type == type || (type != 1 && type != 3)) ? item : nullptr;
    }
    for (int32_t n : other_tableware)
        if (Item* item = item_array.get(n); item && item->item_type == type) return item;
    return nullptr;
}

// Turns the entry's offset with the chair, measuring from the corner that becomes the origin at
// that facing. For a chair covering (10,20) to (11,21) and an offset of (1,0), facing 0 gives
// (11,20), 2 gives (11,21), 4 gives (10,21) and 6 gives (10,20). Without an entry the offsets are
// 0.
void ItemDiningChair::get_tableware_place(int32_t type, int32_t& x, int32_t& y, int32_t& dir) const {
    const TablewareItem* e = tableware_entry(type);
    const int32_t dx = e ? e->x_offset : 0, dy = e ? e->y_offset : 0, d = direction;
    switch (d) {
    case 2:
        x = x2 - dy, y = y1 + dx;
        break;
    case 4:
        x = x2 - dx, y = y2 - dy;
        break;
    case 6:
        x = x1 + dy, y = y2 - dx;
        break;
    default:
        x = x1 + dx, y = y1 + dy;
    }
    // Wraps around the eight directions: a chair facing 6 with an entry turned by 4 gives 10 % 8 =
    // 2.
    dir = (d + (e ? e->direction : 0)) % 8;
}

// A type outside the cuisine's group is refused. A chair without a table has no neighbours to
// clash with, so the loop is skipped and the piece is allowed.
bool ItemDiningChair::can_put_tableware(int32_t type) const {
    const TablewareItem* e = tableware_entry(type);
    if (!e) return false;
    if (e->overlap_allowed) return true;
    const ItemDiningTable* table = get_table();
    for (int32_t n = 1; table && n <= ItemDiningTable::MAX_CHAIRS; ++n) {
        const ItemDiningChair* other = table->get_chair(n);
        if (!other || other == this) continue;
        // A corner neighbour blocks the piece by its mere presence, while a chair across blocks it
        // only when the same type is already laid there.
        if (is_corner_neighbour_ccw(*other) || is_corner_neighbour_cw(*other)) return false;
        if (is_across(*other) && other->get_tableware(type)) return false;
    }
    return true;
}

// Returns the record number of the new piece, or 0 when nothing was added. A 0 is not always a
// refusal: a dish that arrives under a cover is kept for later and also gives 0.
int32_t ItemDiningChair::put_tableware(int32_t item_id, int32_t a, int32_t b) {
    const ItemInfo* info = item_res.find_record(item_id);
    if (!info) return 0;
    const int32_t t = info->item_type;
    if (!can_put_tableware(t)) return 0;
    int32_t x = 0, y = 0, dir = 0;
    get_tableware_place(t, x, y, dir);

    // What the new piece replaces.
    if (t == 1 || t == 3 || t == 133) {
        // These three types replace one another. Both 1 and 3 must be asked for, because the
        // shared slot answers only for the type of the piece it holds.
        remove_tableware(133, b);
        remove_tableware(1, b);
        remove_tableware(3, b);
    } else if (t == DISH_TYPE || t == 131) {
        remove_tableware(131, b);
        remove_tableware(DISH_TYPE, b);
    } else {
        remove_tableware(t, b);
    }

    if (t == COVER_TYPE) {
        if (const Item* waiting = get_tableware(DISH_TYPE)) {
            // The item number is kept rather than the record number, since the laid dish is
            // removed next and a fresh one is added when the cover is lifted.
            pending_dish = waiting->item_id;
            remove_tableware(DISH_TYPE, b);
        }
    } else if (t == DISH_TYPE) {
        if (get_tableware(COVER_TYPE)) {
            pending_dish = int16_t(item_id); // set down when the cover goes
            return 0;
        }
        // Some dishes are eaten with a hot drink beside them.
        const RecipeInfo* recipe = recipe_res.get_recipe(item_res.get_dish_recipe(item_id));
        // An item without a recipe gets action 0, which calls for no drink, so a hot drink left
        // from an earlier dish is taken away.
        const int32_t action = recipe ? recipe->eating_action : 0;
        const char* drink = action == 115   ? "DRINK_HOT_PL_1"
                            : action == 116 ? "DRINK_HOT_PL_2"
                            : action == 119 ? "DRINK_MUG_PL"
                                            : nullptr;
        if (!drink)
            remove_tableware(HOT_DRINK_TYPE, b);
        else if (!get_tableware(HOT_DRINK_TYPE))
            put_tableware(item_res.find_item(drink), a, b);
    }

    Floor* f = own_floor();
    const int32_t added = f ? f->add_item(item_id, dir, x, y, a, b) : 0;
    if (!added) return 0;
    // The piece is filed where get_tableware will look for it; the search keeps a record number
    // from being listed twice.
    if (int32_t* slot = tableware_slot(t))
        *slot = added;
    else if (std::find(other_tableware.begin(), other_tableware.end(), added) == other_tableware.end())
        other_tableware.push_back(added);
    if (ItemTableware* piece = item_array.get(added)->as_tableware()) piece->chair = recno;
    return added;
}

// Returns 1 when a piece was taken away and 0 when there was none, so callers can add the results
// up.
int32_t ItemDiningChair::remove_tableware(int32_t type, int32_t b) {
    Item* piece = get_tableware(type);
    if (!piece) return 0;
    const int32_t n = piece->recno;
    // The piece must be unlisted before the waiting dish is laid below. With the cover still
    // listed, put_tableware would find it and put the dish back into waiting. The erase relies on
    // recno being the number under which the piece was listed.
    if (int32_t* slot = tableware_slot(type))
        *slot = 0;
    else
        other_tableware.erase(std::find(other_tableware.begin(), other_tableware.end(), n));
    if (type == COVER_TYPE && pending_dish) {
        const int32_t waiting = pending_dish;
        pending_dish = 0;
        put_tableware(waiting, 0, b);
    }
    if (Floor* f = own_floor()) f->remove_item_by_id(n, false, false);
    return 1;
}

// The item named by the group's entry comes first, with no other tried if it is refused. Otherwise
// one is drawn from the items of that type that suit the firm's kind, including those without
// themes. Without a firm nothing is suited and the result is 0.
int32_t ItemDiningChair::create_tableware(int32_t type, int32_t a, int32_t b) {
    const TablewareItem* e = tableware_entry(type);
    if (!e) return 0;
    if (e->item) return put_tableware(e->item, a, b);
    const Floor* f = own_floor();
    const Firm* firm = f ? f->get_firm() : nullptr;
    std::vector<int32_t> suited;
    for (int32_t n = 1; n <= item_res.item_count; ++n) {
        const ItemInfo& info = *item_res.get_item(n);
        if (info.item_type == type && firm && info.has_theme(firm->firm_kind)) suited.push_back(n);
    }
    if (suited.empty()) return 0;
    return put_tableware(suited[size_t(misc.random(int32_t(suited.size())))], a, b);
}

// Clears what a meal added, then lays the permanent pieces that are missing. The result counts the
// removed pieces only, not the ones laid.
int32_t ItemDiningChair::reset_place_setting(int32_t b) {
    const TablewareGroup* group = group_of(own_floor());
    if (!group) return 0;
    int32_t removed = 0;
    for (const TablewareItem* e : group->items)
        if (!e->permanent) removed += remove_tableware(e->item_type, b);
    for (const TablewareItem* e : group->items)
        if (e->permanent && !get_tableware(e->item_type)) create_tableware(e->item_type, 0, b);
    return removed;
}

// Takes away permanent pieces too, but only types listed in the cuisine's group; without a group
// nothing is removed.
int32_t ItemDiningChair::clear_place_setting(int32_t b) {
    const TablewareGroup* group = group_of(own_floor());
    int32_t removed = 0;
    for (const TablewareItem* e : group ? group->items : std::vector<TablewareItem*>{})
        removed += remove_tableware(e->item_type, b);
    return removed;
}
