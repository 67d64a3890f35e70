// Mode 4 moves furnishings: a click lifts the item under the cursor (a set member lifts its
// whole set) with the small objects standing on it; lifting sells them, putting them down
// through the placement tools buys them again, a right click puts them back where they were.
// While the mode is on nothing sold is written off; leaving it while carrying books the
// write-off after all (the mode switch does that).
#include "view/CityView.h"
#include "view/CityViewMove.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PlacedItemSet.h"
#include "mesh/Actor.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "tables/AnimationRes.h"
#include "tables/ItemSetRes.h"
#include "view/ObjectType.h"

#include <cstring>

using placement::info_of;
using placement::letter_of;
using placement::rect_of;

namespace {
// This number is matched against an item's type, the one below against a record's class, so the
// two cannot be swapped.
constexpr int16_t RUGS = 25;
constexpr int16_t STAGE_CLASS = 16;

void drop_actor(CityView& view, Actor*& actor) {
    view.delete_item_preview(actor);
}

// Turns a set's record number into its 1-based position in the storey's list, which is what
// `get_item_set` and `remove_item_set` take. In a list of 7, 9, 12 the number 9 gives 2; a set
// that is not listed gives 0.
int32_t set_position(const Floor& floor, int32_t set_recno) {
    for (int32_t k = floor.item_sets.count; k >= 1; --k) {
        int32_t v = 0;
        if (const void* p = floor.item_sets.get(k)) std::memcpy(&v, p, 4);
        if (v == set_recno) return k;
    }
    return 0;
}

// An object of a chair's place setting on a dining table is the chair's, not the table's.
bool is_chair_tableware(const Floor& floor, Item& item) {
    ItemInfo* info = info_of(item);
    if (!info) return false;
    int32_t under = 0;
    // The room under the object's corner is searched first. The storey-wide search runs only when
    // the corner is in no room or the room has no hit.
    if (const int32_t r = floor.get_room_at(item.x1, item.y1))
        if (const Room* room = floor.get_room(r))
            under = room->find_overlapping_item(*info, item.direction, item.x1, item.y1, 2);
    if (!under) under = floor.get_placed_item_overlapping(*info, item.direction, item.x1, item.y1, 2);
    Item* host = item_array.get(under);
    ItemDiningTable* table = host ? host->as_dining_table() : nullptr;
    if (!table) return false;
    // The pointers are compared, not just the types: a loose object of the same type on the table
    // is not the chair's piece and stays free to be carried.
    for (int32_t c = 1; c <= 4; ++c)
        if (ItemDiningChair* chair = table->get_chair(c);
            chair && chair->get_tableware(item.item_type) == &item)
            return true;
    return false;
}

// The height a prop keeps above its stage: its entry's offset in its group's prop list.
int32_t prop_height(Item& item) {
    // Each link from prop to stage to group to list entry may be missing, and then the height is
    // 0. An ordinary object that is no prop also gets 0, so callers can add the result without
    // checking.
    const ItemStageProp* prop = item.as_stage_prop();
    Item* stage_item = prop ? item_array.get(prop->stage) : nullptr;
    ItemStage* stage = stage_item ? stage_item->as_stage() : nullptr;
    const PerformGroup* group = stage ? stage->get_perform_group() : nullptr;
    const PerformGroupType* type = group ? group->get_type() : nullptr;
    const PerformGroupItem* entry = type ? type->get_item(prop->prop) : nullptr;
    return entry ? entry->z : 0;
}

// Slot 0 holds the carried item or set, slots 1 upward the objects standing on it. The values are
// narrowed to 16 bits, so positions and record ids must fit that range.
void set_entry(CityView& v, int32_t i, int32_t x, int32_t y, int32_t id, int32_t dir, int32_t z) {
    v.origin_x[i] = int16_t(x), v.origin_y[i] = int16_t(y);
    v.origin_item_id[i] = int16_t(id), v.origin_dir[i] = int16_t(dir), v.origin_z[i] = int16_t(z);
}
} // namespace

// Takes a position in the storey's item list, not a record number, but fills `out` with record
// numbers. Those stay valid while the caller removes items one after another, where positions
// would shift.
int32_t CityView::collect_items_on_item(int32_t position, int32_t out[MAX_ATTACHMENTS]) const {
    const Floor* floor = get_open_floor();
    Item* host = floor ? floor->get_item(position) : nullptr;
    ItemInfo* host_info = host ? info_of(*host) : nullptr;
    // A rug reports nothing on it, so lifting one leaves the furniture above it in place.
    if (!host_info || host->item_type == RUGS) return 0;
    int32_t count = 0;
    // The walk ends when `out` is full; objects beyond `MAX_ATTACHMENTS` are not collected and so
    // are not lifted.
    for (int32_t n = int32_t(floor->items.size()); n >= 1 && count < MAX_ATTACHMENTS; --n) {
        Item* other = floor->get_item(n);
        ItemInfo* info = other && other != host ? info_of(*other) : nullptr;
        if (!info || item_tools::is_linked_part(*other) || letter_of(*other) != 'O') continue;
        // Both whole footprints are compared, each turned by its own direction, so an object that
        // only partly covers the host still counts.
        if (info->check_overlap(other->direction, rect_of(*other), *host_info, host->direction,
                                rect_of(*host)))
            out[count++] = other->recno;
    }
    return count;
}

// Unlike the single-item version this tests against the rectangle of the whole set, so an object
// in a gap between members is taken along too.
int32_t CityView::collect_items_on_item_set(int32_t position, int32_t out[MAX_ATTACHMENTS]) const {
    const Floor* floor = get_open_floor();
    const PlacedItemSet* set = floor ? floor->get_item_set(position) : nullptr;
    if (!set) return 0;
    int32_t count = 0;
    for (int32_t n = int32_t(floor->items.size()); n >= 1 && count < MAX_ATTACHMENTS; --n) {
        Item* other = floor->get_item(n);
        // Members of any set are skipped: this set's own go with it, and another set's must not be
        // torn from theirs.
        if (!other || other->item_set || item_tools::is_linked_part(*other) || letter_of(*other) != 'O')
            continue;
        // Only the object's first corner is tested, edges included: with a set spanning x 10 to
        // 14, an object at 14 is taken and one at 15 is not.
        if (other->x1 < set->x1 || other->x1 > set->x2 || other->y1 < set->y1 || other->y1 > set->y2)
            continue;
        // A place setting follows its chair, so carrying it as a loose object as well would place
        // it twice.
        if (is_chair_tableware(*floor, *other)) continue;
        out[count++] = other->recno;
    }
    return count;
}

namespace item_tools {

Actor* make_preview(CityView& view, const void* owner, int32_t item_id) {
    return view.create_item_preview(owner, item_id);
}

void delete_carried_previews(CityView& view) {
    drop_actor(view, view.place_ghost);
    for (Actor*& g : view.set_ghosts)
        drop_actor(view, g);
}

// Also zeroes the count, so a caller that still has to loop over the carried objects must do that
// before calling this.
void delete_attachment_previews(CityView& view) {
    for (Actor*& a : view.attachment_actors)
        drop_actor(view, a);
    view.attachment_count = 0;
}

namespace {
// Everything needed to put the item back is recorded and the previews are made while the item and
// its objects still stand; the removals come last because the heights and overlaps are read from
// the storey.
bool lift_single(CityView& view, Floor& floor, Item& item) {
    // Copied up front so that the last removal does not need to read the item again.
    const int32_t recno = item.recno;
    view.move_single = 1;
    view.place_item_type = item.item_id;
    set_entry(view, 0, item.x1, item.y1, item.item_id, item.direction, 0);
    // Carried as it stood: the placement tool starts from the lifted facing.
    view.item_direction = int16_t(item.direction);
    if (ItemStage* stage = item.as_stage()) {
        // The group's number is kept so that `put_back` can give it to the newly bought stage;
        // `leave_mode` removes the group from the firm if the stage is still carried then.
        view.moved_perform_group = int16_t(stage->perform_group);
        stage->end_performance();
    }
    int32_t found[CityView::MAX_ATTACHMENTS];
    int32_t count = 0;
    // An object of letter 'O' carries nothing itself, so the search is only made for other items.
    if (letter_of(item) != 'O') count = view.collect_items_on_item(floor.find_item_index(recno), found);
    const ItemInfo* info = info_of(item);
    const int32_t surface = info ? info->surface_height : 0;
    delete_attachment_previews(view);
    for (int32_t i = 0; i < count; ++i) {
        Item* a = item_array.get(found[i]);
        if (!a) continue;
        const int32_t k = ++view.attachment_count;
        // The height is the host's surface plus the prop's own offset: a surface of 70 and an
        // offset of 5 store 75. Slot `k` pairs with `attachment_actors[k - 1]`, since slot 0 is
        // the host's.
        set_entry(view, k, a->x1, a->y1, a->item_id, a->direction, surface + prop_height(*a));
        view.attachment_actors[k - 1] = make_preview(view, &view.origin_item_id[k], a->item_id);
    }
    drop_actor(view, view.place_ghost);
    view.place_ghost = make_preview(view, &view.place_item_type, item.item_id);
    // Taken off at once: the player carries it, so no fading copy may hold its cells.
    for (int32_t i = 0; i < count; ++i)
        view.move_value += floor.remove_item_by_id(found[i], true, true);
    // The host goes after its objects, and each refund is added to `move_value`, the sum that
    // `leave_mode` writes off if the carry is abandoned.
    view.move_value += floor.remove_item_by_id(recno, true, true);
    return true;
}

bool lift_set(CityView& view, Floor& floor, Item& item) {
    const int32_t position = set_position(floor, item.item_set);
    const PlacedItemSet* set = floor.get_item_set(position);
    if (!set) return false;
    view.move_group = 1;
    view.place_item_set = set->set_id;
    set_entry(view, 0, set->x1, set->y1, set->set_id, set->direction, 0);
    view.set_direction = int16_t(set->direction);
    // The far corner is kept as well, because `put_back` may need it to rebuild the anchor of a
    // turned set.
    view.carried_x2 = set->x2, view.carried_y2 = set->y2;
    // A set number outside the table gives no record; the set is then lifted without member
    // previews.
    const ItemSet* record = set->set_id >= 1 && set->set_id <= int32_t(item_set_res.rec_count)
                                ? item_set_res[set->set_id]
                                : nullptr;
    for (Actor*& g : view.set_ghosts)
        drop_actor(view, g);
    for (int32_t i = 0; record && i < record->item_count && i < 8; ++i)
        view.set_ghosts[i] = make_preview(view, &view.set_ghosts[i], record->items[i].item);
    int32_t found[CityView::MAX_ATTACHMENTS];
    const int32_t count = view.collect_items_on_item_set(position, found);
    delete_attachment_previews(view);
    for (int32_t i = 0; i < count; ++i) {
        Item* a = item_array.get(found[i]);
        ItemInfo* info = a ? info_of(*a) : nullptr;
        if (!info) continue;
        // Each object can stand on a different member, so its height comes from whatever lies
        // under it, and is 0 when nothing is found there.
        const Item* under = item_array.get(floor.get_item_overlapping(*info, a->direction, a->x1, a->y1, 2));
        const ItemInfo* under_info = under ? info_of(*under) : nullptr;
        const int32_t k = ++view.attachment_count;
        set_entry(view, k, a->x1, a->y1, a->item_id, a->direction,
                  under_info ? under_info->surface_height : 0);
        view.attachment_actors[k - 1] = make_preview(view, &view.origin_item_id[k], a->item_id);
    }
    // The set takes the objects on its members with it, each refunded with its host; one
    // whose host does not take it along is sold on its own, so it is never bought twice.
    view.move_value += floor.remove_item_set(position, true, true);
    for (int32_t i = 0; i < count; ++i)
        view.move_value += floor.remove_item_by_id(found[i], true, true);
    return true;
}
} // namespace

bool lift(CityView& view, Floor& floor, Item& item) {
    return item.item_set ? lift_set(view, floor, item) : lift_single(view, floor, item);
}

// The old place is checked before anything is bought, so on a refusal the player goes on carrying.
bool put_back(CityView& view, Floor& floor) {
    if (view.move_single) {
        mouse_cursor.set_cursor(2);
        const int32_t id = view.origin_item_id[0], dir = view.origin_dir[0];
        const int32_t x = view.origin_x[0], y = view.origin_y[0];
        const ItemInfo* info = item_res.find_record(id);
        const bool door = info && info->item_class == placement::DOOR_CLASS;
        // Doors have a placement check of their own; everything else goes through the general one.
        if (door ? !floor.check_door_placement(id, dir, x, y) : !floor.check_item_placement(id, dir, x, y))
            return false;
        const int32_t added = floor.add_item(id, dir, x, y, 1, 0);
        Item* item = item_array.get(added);
        if (info && info->item_class == STAGE_CLASS) {
            // The stage bought back is a new item, so the group has to be assigned to it again.
            if (ItemStage* stage = item ? item->as_stage() : nullptr)
                stage->set_perform_group(view.moved_perform_group);
            // Cleared once the group is handed back, or leaving the mode during a later carry
            // would remove it from the firm.
            view.moved_perform_group = 0;
            // The group places its own props again.
            delete_attachment_previews(view);
        }
        // The objects follow the host they stand on. For a stage the count is already 0 here, so
        // its props are not bought a second time.
        for (int32_t k = 1; k <= view.attachment_count; ++k)
            floor.add_item(view.origin_item_id[k], view.origin_dir[k], view.origin_x[k], view.origin_y[k], 1,
                           0);
        delete_attachment_previews(view);
        // Everything was bought back, so no refund is left to write off when the mode ends.
        view.move_value = 0;
        view.move_single = 0;
        drop_actor(view, view.place_ghost);
    } else if (view.move_group) {
        const int32_t set = view.origin_item_id[0], dir = view.origin_dir[0];
        const int32_t x1 = view.origin_x[0], y1 = view.origin_y[0], x2 = view.carried_x2,
                      y2 = view.carried_y2;
        // A set is placed by an anchor corner that turns with its direction. For a rectangle from
        // 10,20 to 14,23 direction 2 gives 14,20, direction 4 gives 14,23, direction 6 gives 10,23
        // and any other 10,20.
        const int32_t x = dir == 2 || dir == 4 ? x2 : x1;
        const int32_t y = dir == 4 || dir == 6 ? y2 : y1;
        if (!floor.check_item_set_placement(set, dir, x, y)) return false;
        floor.add_item_set(set, dir, x, y, 1, 0);
        view.move_value = 0;
        view.move_group = 0;
        mouse_cursor.set_cursor(2);
        for (int32_t k = 1; k <= view.attachment_count; ++k)
            floor.add_item(view.origin_item_id[k], view.origin_dir[k], view.origin_x[k], view.origin_y[k], 1,
                           0);
        delete_attachment_previews(view);
        for (Actor*& g : view.set_ghosts)
            drop_actor(view, g);
    } else {
        return false;
    }
    view.select_room(0);
    return true;
}

} // namespace item_tools

// While something is carried, the right click is tried before placement, and the frame ends there
// even if the storey refuses.
void CityView::process_move_item() {
    Floor* storey = get_open_floor();
    Firm* firm = storey ? storey->get_firm() : nullptr;
    if (!firm) return;
    // Noted every frame because `leave_mode` finds the firm to charge through it.
    moved_occupier = int16_t(firm->recno);
    if (move_single || move_group) {
        if (input_device.is_clicked(1)) {
            item_tools::put_back(*this, *storey);
            return;
        }
        if (move_single) {
            // A nonzero result ends the carry; zeroing `move_value` then keeps the completed move
            // from being written off.
            if (process_add_item()) {
                drop_actor(*this, place_ghost);
                move_value = 0;
                move_single = 0;
                mouse_cursor.set_cursor(2);
            }
        } else if (process_add_item_set()) {
            for (Actor*& g : set_ghosts)
                drop_actor(*this, g);
            move_value = 0;
            move_group = 0;
            attachment_count = 0;
            mouse_cursor.set_cursor(2);
        }
        return;
    }
    // With empty hands the right click leaves the tool instead of putting something back.
    if (input_device.is_clicked(1)) {
        set_mode(CV_MODE_INTERIOR);
        return;
    }
    Item* item = item_tools::item_under_cursor(*this);
    if (!item) return;
    // Asked before the click is looked at, so a refusal's text also shows while the cursor only
    // hovers.
    const bool removable = item_tools::is_removable(*storey, *item, false);
    if (!input_device.is_clicked(0)) return;
    select_room(item->room_id);
    if (removable && item_tools::lift(*this, *storey, *item)) update_tool_cursor();
}
