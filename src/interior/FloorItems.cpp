// Items and item sets on a floor: adding them (and buying them), removing them (and selling
// them back at the write-off share), the fade-out removal while the player watches, the sweep
// of items that no longer fit after walls changed, and the lookups units use.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/PlacementFacts.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningTable.h"
#include "item/ItemFoodLift.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerformGroup.h"
#include "item/PlacedItemSet.h"
#include "tables/ItemSetRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cstring>

using namespace placement;

namespace {
// Adding an item of this class skips the environment rating in add_item.
constexpr int16_t DISH_CLASS = 8;
constexpr int32_t CASH = 0, FURNISHINGS = 3;
// Alpha doubles as the phase of a fade. New items start at 1, removals start at 253, and 254 is
// the settled value. An alpha of 0 tells the removal methods that nothing is left to fade, so the
// item goes at once.
constexpr uint8_t SHOWN = 254, FADING_OUT = 253, FADING_IN = 1;

// The fan-out of a food lift over the storeys adds and removes the other parts through the
// same operations; these keep it from fanning out again.
bool adding_food_lift = false;
// remove_item and remove_listed_item each have a flag of their own, because each repeats itself
// for the parts of a lift through its own kind of index.
bool removing_food_lift = false;
bool removing_listed_food_lift = false;

// Item numbers count from 1, so 0 and anything above item_count give null and callers can pass a
// number on unchecked.
ItemInfo* info_at(int32_t n) {
    return n >= 1 && n <= item_res.item_count ? item_res.get_item(n) : nullptr;
}
// Bounds are inclusive and touching edges count as inside: an object at 4..5 stands on a host at
// 4..7, one at 3..4 does not.
bool inside(const Item& o, const Item& host) {
    return o.x1 >= host.x1 && o.x2 <= host.x2 && o.y1 >= host.y1 && o.y2 <= host.y2;
}
bool is_marked(const Item& item) {
    return item.state_flags & Item::REMOVING;
}
// Filter 1 keeps only the 'O' letter, filter 2 drops both 'O' and UNDER_TYPE, and any other value
// lets every item through.
bool passes(const Item& item, int32_t filter) {
    if (filter == 1) return letter_of(item) == 'O';
    if (filter == 2) return letter_of(item) != 'O' && item.item_type != UNDER_TYPE;
    return true;
}
// The lists hold raw 4-byte numbers and are indexed from 1. An entry that cannot be fetched reads
// as 0, which callers treat as no record.
int32_t list_at(const DynArray& list, int32_t n) {
    int32_t v = 0;
    if (const void* p = list.get(n)) std::memcpy(&v, p, 4);
    return v;
}
// Drops one entry at most, the last that matches; a value that is not listed leaves the list
// unchanged.
void list_drop(DynArray& list, int32_t value) {
    for (int32_t k = list.count; k >= 1; --k)
        if (list_at(list, k) == value) {
            list.remove_at(k);
            return;
        }
}
// Only the player's company books; a computer-run one carries its figures over.
Group* owner_company(const Firm& firm) {
    Group* group = group_array.get(firm.group_recno);
    return group ? group->as_player_group() : nullptr;
}
// Adding and releasing an item both come through here with the same rectangle and direction, so
// the cells marked are the ones later cleared. Types without MARKS_FLOOR leave the grid alone.
void mark_cells(Floor& floor, Item& item, bool mark) {
    ItemInfo* info = info_of(item);
    if (!info || !(flags_of(item) & ItemType::MARKS_FLOOR)) return;
    if (mark)
        floor.mark_item_cells(*info, item.direction, item.x1, item.y1, item.x2, item.y2);
    else
        floor.unmark_item_cells(*info, item.direction, item.x1, item.y1, item.x2, item.y2);
}
} // namespace

// Decides whether changes fade or happen at once. The test on recno keeps a floor numbered 0 from
// matching a view whose open_floor is 0.
bool Floor::is_shown() const {
    return city_view.mode >= CV_MODE_INTERIOR && city_view.mode <= CV_MODE_ROOM_ADJUST &&
           city_view.open_floor == recno && recno != 0;
}

// The index counts from 1 into the floor's full list, which covers room items and open-floor items
// alike. Compare get_placed_item, whose list holds only items outside rooms.
Item* Floor::get_item(int32_t n) const {
    return n >= 1 && n <= int32_t(items.size()) ? item_array.get(items[size_t(n - 1)].recno) : nullptr;
}

Item* Floor::get_placed_item(int32_t n) const {
    return item_array.get(list_at(placed_items, n));
}

PlacedItemSet* Floor::get_item_set(int32_t n) const {
    return placed_item_set_array.get(list_at(item_sets, n));
}

PlacedItemSet* Floor::get_placed_item_set(int32_t n) const {
    return placed_item_set_array.get(list_at(placed_item_sets, n));
}

// Gives a position from 1, or 0 when the item is not on this floor; get_item answers null for 0,
// so the result can go straight into remove_item.
int32_t Floor::find_item_index(int32_t item_recno) const {
    for (size_t n = items.size(); n >= 1; --n)
        if (items[n - 1].recno == item_recno) return int32_t(n);
    return 0;
}

// The list keeps a copy of the item's reference, rectangle included, so a search by cell can
// reject entries without fetching the item.
void Floor::list_item(Item& item) {
    ItemRef ref;
    item.get_ref(ref);
    items.push_back(ref);
}

bool Floor::food_lift_part(int32_t n, int32_t dir, int32_t x, int32_t y, int32_t position, int32_t& part,
                           int32_t& px, int32_t& py) {
    // Position 1 takes the bottom type and every other position the upper type. If the given item
    // is already of the wanted type it is used as it is, otherwise the last item of that type in
    // the resource table is taken.
    const ItemInfo* info = info_at(n);
    if (!info) return false;
    const int32_t wanted = position == 1 ? LIFT_BOTTOM_TYPE : LIFT_UPPER_TYPE;
    part = n;
    if (info->item_type != wanted) {
        part = 0;
        for (int32_t k = item_res.item_count; k >= 1 && !part; --k)
            if (item_res.get_item(k)->item_type == wanted) part = k;
        if (!part) return false;
    }
    // The two kinds of part have different anchor cells, so a change of kind shifts the position.
    // From a bottom part at (10, 20), the upper part lands at (7, 19) for direction 0, (10, 17)
    // for direction 2 and (9, 20) for direction 6. Direction 4 needs no shift, and going from
    // upper to bottom reverses the signs.
    int32_t o = 0;
    if (info->item_type == LIFT_BOTTOM_TYPE && wanted == LIFT_UPPER_TYPE) o = -1;
    if (info->item_type == LIFT_UPPER_TYPE && wanted == LIFT_BOTTOM_TYPE) o = 1;
    px = x, py = y;
    if (dir == 0) px = x + 3 * o, py = y + o;
    if (dir == 2) py = y + 3 * o;
    if (dir == 6) px = x + o;
    return true;
}

// Returns the new item's record number, or 0 when nothing was added. The item is created by its
// room or directly in the item array, then entered in this floor's list, and only after that come
// the seats, the rating and the payment, so a refused item costs nothing.
int32_t Floor::add_item(int32_t n, int32_t dir, int32_t x, int32_t y, int32_t charge, int32_t no_fade) {
    ItemInfo* info = info_at(n);
    if (!info) return 0;
    Firm* firm = get_firm();
    // One lift runs through every storey: a part on each, the answer being this storey's.
    if (info->item_class == FOOD_LIFT_CLASS && firm && !adding_food_lift) {
        // While this is set, the nested add_item calls skip this branch and place a single part
        // each. It must be cleared before returning, or later lifts would get only one storey.
        adding_food_lift = true;
        const int16_t lift_id = food_lift_array.add(firm->recno);
        FoodLift* lift = food_lift_array.get(lift_id);
        int32_t answer = 0;
        for (int32_t p = firm->floors.count; p >= 1; --p) {
            Floor* f = firm->get_floor(p);
            int32_t part = 0, px = 0, py = 0;
            if (!f || !food_lift_part(n, dir, x, y, p, part, px, py)) continue;
            // The charge is passed down, so each storey's part is paid for at its own price. A
            // storey where the part cannot be placed is left out and the others still get theirs.
            const int32_t added = f->add_item(part, dir, px, py, charge, no_fade);
            Item* item = item_array.get(added);
            if (!item) continue;
            if (ItemFoodLift* fl = item->as_food_lift()) fl->food_lift = lift_id;
            lift->items.push_back(added);
            if (p == storey) answer = added;
        }
        adding_food_lift = false;
        return answer;
    }

    int32_t added = 0;
    // Doors skip the probing below: the placement check itself names the room that will own the
    // door, and 0 means it may not stand here.
    if (info->item_class == DOOR_CLASS) {
        const int32_t room = check_door_placement(n, dir, x, y);
        if (!room) return 0;
        added = add_door_item(room, n, dir, x, y);
    } else {
        int32_t px = x, py = y; // a wall item is probed on the side it faces
        // A wall item occupies wall cells, so the room it belongs to is looked up one cell in
        // front of it. At (5, 8) facing 2 the probe is (6, 8), while the item itself is still
        // placed at (5, 8). Odd directions are refused.
        if (item_res.get_type_letter(info->item_type) == 'W') {
            if (dir == 0)
                --py;
            else if (dir == 2)
                ++px;
            else if (dir == 4)
                ++py;
            else if (dir == 6)
                --px;
            else
                return 0;
        }
        // get_room_at gives the room's number on this floor, whereas item->room_id holds the
        // room's record number in room_array. The two must not be swapped.
        if (const int32_t r = get_room_at(px, py)) {
            if (Room* room = get_room(r)) {
                added = room->add_item(n, dir, x, y);
                if (Item* item = item_array.get(added)) {
                    item->floor = recno;
                    item->room_id = room->recno;
                    mark_cells(*this, *item, true);
                    list_item(*item);
                }
            }
        } else {
            // Outside any room the floor owns the item itself: it goes into both placed_items and
            // the full list, and remove_now takes it out of both.
            Item templ;
            templ.floor = recno;
            templ.item_id = int16_t(n);
            templ.direction = uint8_t(dir);
            templ.x1 = int16_t(x), templ.y1 = int16_t(y);
            added = item_array.add_item(templ);
            if (Item* item = item_array.get(added)) {
                mark_cells(*this, *item, true);
                placed_items.add(&added);
                list_item(*item);
            }
        }
    }
    Item* item = item_array.get(added);
    if (!item) return 0;
    // A fade-in is started only where the player can see it. Entrance doors get one regardless of
    // the view, unless no_fade is set.
    if (!no_fade && (is_shown() || item->as_entrance_door())) item->alpha = FADING_IN;
    if (item->as_dining_chair()) add_seats(1);
    if (firm && info->item_class != DISH_CLASS) firm->calc_environment_rating();
    // The booking helper repeats the purchase on the player's company and the chain.
    if (charge && firm) firm->transfer_asset(FURNISHINGS, CASH, info->price);
    return added;
}

// The room creates the item, and this adds what the floor must know about it: its owner, its cells
// and its list entry. The view is refreshed for a door here, and again in release_item when it
// leaves.
int32_t Floor::add_door_item(int32_t room_no, int32_t n, int32_t dir, int32_t x, int32_t y) {
    Room* room = get_room(room_no);
    if (!room) return 0;
    const int32_t added = room->add_item(n, dir, x, y);
    Item* item = item_array.get(added);
    if (!item) return 0;
    item->floor = recno;
    item->room_id = room->recno;
    mark_cells(*this, *item, true);
    city_view.refresh(1);
    list_item(*item);
    return added;
}

// Takes the change, not the new total: add_item passes 1 for a dining chair and release_item
// passes -1. Without a firm on the floor nothing is counted.
void Floor::add_seats(int32_t n) {
    Firm* firm = get_firm();
    if (!firm) return;
    firm->seat_count_history[Firm::HISTORY_MONTHS - 1] += int16_t(n);
    if (Franchise* chain = firm->get_franchise()) {
        // The chain's figure is summed afresh from all its firms rather than adjusted by n, so it
        // must come after this firm's own count has changed.
        int32_t sum = 0;
        for (int16_t id : chain->firm_ids)
            if (Occupier* o = occupier_array.get(id); o && o->as_firm())
                sum += o->as_firm()->seat_count_history[Firm::HISTORY_MONTHS - 1];
        chain->totals.seat_count = sum;
    }
    if (Group* company = owner_company(*firm)) company->sum_seat_counts();
    firm->update_occupancy_stats();
}

// Marking twice has no effect, so pending_removals counts an item once. The counter stops at 255
// instead of wrapping to 0, which would make process_pending_removals return early.
void Floor::mark_for_removal(Item& item) {
    if (is_marked(item)) return;
    item.state_flags |= Item::REMOVING;
    item.alpha = FADING_OUT;
    if (pending_removals < UINT8_MAX) ++pending_removals;
}

// The refund of an item and of the objects standing on it that are not yet on their way out
// (those were refunded when they were marked).
float Floor::refund_value(const Item& host) const {
    // Objects on the host count only if the host's type takes top items. A table at 100 carrying
    // objects at 20 and 5, the latter already marked, is worth 120.
    const ItemInfo* info = item_res.find_record(host.item_id);
    float value = info ? info->price : 0;
    if (!(flags_of(host) & ItemType::TAKES_TOP_ITEMS)) return value;
    for (const ItemRef& r : items) {
        const Item* o = item_array.get(r.recno);
        if (o && o != &host && letter_of(*o) == 'O' && !is_marked(*o) && inside(*o, host))
            value += item_res.get_price(o->item_id);
    }
    return value;
}

// The full value moves back from furnishings to cash, the reverse of the purchase in add_item, and
// the write-off share is then booked as an expense. With a value of 200 and a share of 0.25, 200
// moves and 50 is expensed. Callers still report the 200.
void Floor::book_refund(float value) const {
    Firm* firm = get_firm();
    if (!firm || value == 0) return;
    firm->transfer_asset(CASH, FURNISHINGS, value);
    firm->add_expense(LINE_WRITE_OFF, value * firm_tuning.write_off);
}

// What leaves with an item: its seat, its lift or its show; its actor; its cells.
void Floor::release_item(Item& item) {
    // Balances the count made by mark_for_removal; an item removed without a fade was never
    // counted.
    if (is_marked(item) && pending_removals > 0) --pending_removals;
    if (item.as_dining_chair()) {
        add_seats(-1);
    } else if (ItemFoodLift* part = item.as_food_lift()) {
        if (FoodLift* lift = food_lift_array.get(part->food_lift)) {
            // The lift record lives as long as it has parts. Each part strikes itself out, and the
            // last one to go removes the record.
            for (size_t k = lift->items.size(); k >= 1; --k)
                if (lift->items[k - 1] == item.recno)
                    lift->items.erase(lift->items.begin() + std::ptrdiff_t(k - 1));
            if (lift->items.empty()) food_lift_array.remove(lift->id);
        }
    } else if (ItemStage* stage = item.as_stage()) {
        // The group number is saved first, so that the search below does not depend on what
        // end_performance leaves in the stage.
        const int32_t group = stage->perform_group;
        stage->end_performance();
        if (Firm* firm = get_firm(); firm && group)
            for (int32_t g = firm->performers.count; g >= 1; --g)
                if (const PerformGroup* pg = firm->get_perform_group(g); pg && pg->recno == group)
                    firm->remove_perform_group(g);
    }
    if (item.actor_id && BaseView::get_actor(item.actor_id)) city_view.delete_actor(item.actor_id);
    mark_cells(*this, item, false);
    if (item.item_class == DOOR_CLASS) city_view.refresh(1);
}

// Each item is refunded once: an item already on its way out was refunded when marked.
float Floor::refund_once(const Item& item, bool refund) const {
    if (!refund || !get_firm() || is_marked(item)) return 0;
    const float value = refund_value(item);
    book_refund(value);
    return value;
}

// Every part of the lift, from the last, goes on its own floor by `remove_part`; the values
// summed. `busy` keeps the parts' removals from fanning out again.
template <class RemovePart>
float Floor::remove_food_lift(const Item& item, bool& busy, RemovePart remove_part) {
    // The flag stays up for the whole loop, so each part removed through the callback is treated
    // as a single item.
    busy = true;
    const ItemFoodLift* part = const_cast<Item&>(item).as_food_lift();
    const FoodLift* lift = part ? food_lift_array.get(part->food_lift) : nullptr;
    // The parts are copied because release_item erases from lift->items, and deletes the lift
    // itself, while this loop runs. An item without a lift record is handled as a list of one.
    const std::vector<int32_t> parts = lift ? lift->items : std::vector<int32_t>{item.recno};
    float sum = 0;
    for (size_t k = parts.size(); k >= 1; --k) {
        const Item* p = item_array.get(parts[k - 1]);
        if (Floor* f = p ? floor_array.get_floor(p->floor) : nullptr) sum += remove_part(*f, *p);
    }
    busy = false;
    return sum;
}

// A removal while the player watches: the item and the objects standing on it fade out first.
void Floor::mark_with_objects(Item& host) {
    // The host is marked after its refund has been worked out by the caller. The objects are then
    // marked without a refund of their own, since refund_value has already counted them.
    mark_for_removal(host);
    if (!(flags_of(host) & ItemType::TAKES_TOP_ITEMS)) return;
    for (const ItemRef& r : items)
        if (Item* o = item_array.get(r.recno); o && o != &host && letter_of(*o) == 'O' && inside(*o, host))
            mark_for_removal(*o);
}

// Takes the item off now: what leaves with it, the objects that stood on it (refunded with it,
// or when they were marked), then the item from its lists and the item array.
void Floor::remove_now(Item& item, bool force) {
    const int32_t gone = item.recno;
    // The item is deleted further down, but its rectangle is still needed to find the objects on
    // it and its room_id to find its owner, so both are read from this copy.
    Item host;
    host.copy_from(item);
    const bool takes_top = flags_of(item) & ItemType::TAKES_TOP_ITEMS;
    release_item(item);
    // The item leaves the floor's list before the objects are swept, so the recursive remove_item
    // calls cannot reach it again.
    if (const int32_t at = find_item_index(gone)) items.erase(items.begin() + (at - 1));
    if (takes_top)
        for (size_t k = items.size(); k >= 1; --k) {
            // Removing one object may take others with it and shorten the list by more than one,
            // so the index is checked again on each turn.
            if (k > items.size()) continue;
            const Item* o = item_array.get(items[k - 1].recno);
            // No refund is asked for here, as the objects were paid out with the host or when
            // marked. Without force on a watched floor, an object that still has alpha is only
            // marked and stays listed until its own fade is done.
            if (o && letter_of(*o) == 'O' && inside(*o, host)) remove_item(int32_t(k), false, force);
        }
    if (Room* room = host.room_id ? room_array.get(host.room_id) : nullptr) {
        for (int32_t k = room->items.count; k >= 1; --k)
            if (room->get_item_recno(k) == gone) {
                room->remove_item(k);
                break;
            }
        // What the room swept off with it leaves the floor's list too.
        std::erase_if(items, [](const ItemRef& r) { return !item_array.get(r.recno); });
    } else {
        // On the open floor the floor deletes the record itself; in the branch above that is left
        // to the room.
        item_array.del_item(gone);
        list_drop(placed_items, gone);
    }
    if (Firm* firm = get_firm()) firm->calc_environment_rating();
}

// Returns the value refunded by this call. On a watched floor an item passes through twice: the
// first call refunds and marks it, the second finds alpha 0 and takes it off with a refund of 0.
// Force skips the fade.
float Floor::remove_item(int32_t index, bool refund, bool force) {
    Item* item = get_item(index);
    if (!item) return 0;
    Firm* firm = get_firm();
    if (item->item_class == FOOD_LIFT_CLASS && firm && !removing_food_lift)
        return remove_food_lift(*item, removing_food_lift, [&](Floor& f, const Item& p) {
            // The index belongs to this floor only, so each part is looked up by record number in
            // the list of the floor it stands on.
            return f.remove_item(f.find_item_index(p.recno), refund, force);
        });
    // This has to come before the marking below, because a marked item is refunded nothing.
    const float value = refund_once(*item, refund);
    if (!force && is_shown() && item->alpha != 0)
        mark_with_objects(*item);
    else
        remove_now(*item, force);
    return value;
}

float Floor::remove_item_by_id(int32_t item_recno, bool refund, bool force) {
    const int32_t index = find_item_index(item_recno);
    return index ? remove_item(index, refund, force) : 0;
}

// Here the index counts within the room's own list, or within placed_items when room_recno is 0,
// and not within the floor's full list as in remove_item. A room number that leads to no room
// removes nothing.
float Floor::remove_listed_item(int32_t index, int32_t room_recno, bool refund, bool force) {
    Room* room = room_recno ? room_array.get(room_recno) : nullptr;
    if (room_recno && !room) return 0;
    const int32_t item_recno = room ? room->get_item_recno(index) : list_at(placed_items, index);
    Item* item = item_array.get(item_recno);
    if (!item) return 0;
    Firm* firm = get_firm();
    if (item->item_class == FOOD_LIFT_CLASS && firm && !removing_listed_food_lift)
        return remove_food_lift(*item, removing_listed_food_lift, [&](Floor& f, const Item& p) {
            // Parts in a room are found in the room's list, the others among the placed items.
            const Room* r = p.room_id ? room_array.get(p.room_id) : nullptr;
            for (int32_t j = r ? r->items.count : f.placed_items.count; j >= 1; --j)
                if ((r ? r->get_item_recno(j) : list_at(f.placed_items, j)) == p.recno)
                    return f.remove_listed_item(j, p.room_id, refund, force);
            return 0.0f;
        });
    const float value = refund_once(*item, refund);
    if (!force && is_shown() && item->alpha != 0)
        mark_with_objects(*item);
    else
        remove_now(*item, force);
    return value;
}

void Floor::process() {
    process_pending_removals();
}

// Finishes fades that nobody is watching: off screen, marked items are removed outright. On a
// shown floor the cursor moves on but the items are left alone.
void Floor::process_pending_removals() {
    Firm* firm = get_firm();
    if (pending_removals == 0 || items.empty() || !firm) return;
    if (removal_cursor < 1 || removal_cursor > int32_t(items.size())) removal_cursor = 1;
    // At detail level 2 a call visits at most 10 items and the cursor carries on from there next
    // time, so a list of 35 takes four calls to cover. Other levels visit the whole list.
    const int32_t visits =
        firm->detail_level == 2 ? std::min<int32_t>(10, int32_t(items.size())) : int32_t(items.size());
    for (int32_t v = 0; v < visits && !items.empty(); ++v) {
        if (removal_cursor > int32_t(items.size())) removal_cursor = 1;
        if (!is_shown())
            if (Item* item = get_item(removal_cursor)) {
                // The mark is tested before the alpha, since a marked item at 253 is also below
                // SHOWN and would otherwise be made fully visible again. The refund was booked at
                // marking, hence none here.
                if (is_marked(*item)) {
                    remove_item(removal_cursor, false, false);
                    continue; // the next item has moved into the cursor's place
                }
                // A fade-in that was cut short when the player looked away is completed at once.
                if (item->alpha < SHOWN) item->alpha = SHOWN;
            }
        ++removal_cursor;
    }
}

// The cell at the anchor decides for the whole set: inside a room, the room places all members;
// otherwise the floor places them one by one through add_item. Returns the set's record number, or
// 0 if there is no such set or the room refuses it.
int32_t Floor::add_item_set(int32_t n, int32_t d, int32_t x, int32_t y, int32_t charge, int32_t no_fade) {
    const ItemSet* set = n >= 1 && n <= item_set_res.rec_count ? item_set_res[n] : nullptr;
    if (!set) return 0;
    int32_t set_recno = 0;
    if (const int32_t r = get_room_at(x, y)) {
        Room* room = get_room(r);
        if (!room) return 0;
        set_recno = room->add_item_set(n, d, x, y);
        const PlacedItemSet* placed = placed_item_set_array.get(set_recno);
        if (!placed) return 0;
        for (int32_t k = 0; k < placed->item_count; ++k) {
            if (Item* item = item_array.get(placed->items[k])) {
                item->room_id = room->recno;
                mark_cells(*this, *item, true);
                list_item(*item);
            }
        }
        // Bought like a set on the open floor: every member at its price.
        if (charge)
            if (Firm* firm = get_firm()) firm->transfer_asset(FURNISHINGS, CASH, set->get_price());
    } else {
        set_recno = placed_item_set_array.add(n, d, x, y);
        PlacedItemSet* placed = placed_item_set_array.get(set_recno);
        int32_t count = 0;
        for (int32_t k = 0; k < set->item_count && k < PlacedItemSet::MAX_ITEMS; ++k) {
            const ItemSetItem& m = set->items[k];
            const ItemInfo* info = info_at(m.item);
            if (!info) continue;
            // Directions run from 0 to 7 and wrap, so a member facing 4 in a set turned by 6 faces
            // 2. Width and height are asked for that final direction, as the corner sums below
            // rely on the turned size.
            const int32_t md = (d + m.direction) % 8;
            const int32_t w = info->get_width(md), h = info->get_height(md);
            int32_t mx = x + m.x, my = y + m.y;
            // Offsets turn with the set, and a mirrored axis also needs the member's size, because
            // x and y must name its top left cell. A 1 by 1 member at offset (1, 2) from anchor
            // (10, 20) goes to (8, 21) for 2, (9, 18) for 4 and (12, 19) for 6.
            if (d == 2) mx = x - m.y - w + 1, my = y + m.x;
            if (d == 4) mx = x - m.x - w + 1, my = y - m.y - h + 1;
            if (d == 6) mx = x + m.y, my = y - m.x - h + 1;
            // Each member is charged inside this call, so the open-floor branch books nothing for
            // the set as a whole.
            const int32_t added = add_item(m.item, md, mx, my, charge, no_fade);
            if (Item* item = item_array.get(added)) {
                item->item_set = set_recno;
                // Only members that were really added are stored, packed without gaps, so
                // item_count may be lower than in the set's definition.
                placed->items[count++] = added;
            }
        }
        placed->item_count = int16_t(count);
        placed->room = 0;
        // Tables are told only now, when every member exists and the set's count is final.
        for (int32_t k = 0; k < count; ++k)
            if (Item* item = item_array.get(placed->items[k]); item && item->as_dining_table())
                item->as_dining_table()->on_set_placed();
        placed_item_sets.add(&set_recno);
    }
    item_sets.add(&set_recno);
    return set_recno;
}

// The index is a position in the room's set list, or in placed_item_sets when room_recno is 0.
// Returns the sum refunded, and 0 if the entry leads to no set.
float Floor::remove_item_set_entry(int32_t index, int32_t room_recno, bool refund, bool force) {
    if (room_recno) {
        Room* room = room_array.get(room_recno);
        const int32_t set_recno = room ? room->get_item_set_recno(index) : 0;
        if (!set_recno) return 0;
        // A set sold out of a room is refunded item by item, as one on the open floor is.
        float sum = 0;
        // Refunds and the clearing of cells need the item records, so both are done before the
        // room deletes them.
        for (int32_t k = 1; k <= room->item_count(); ++k)
            if (const Item* item = room->get_item(k); item && item->item_set == set_recno)
                sum += refund_once(*item, refund);
        for (size_t k = items.size(); k >= 1; --k) {
            Item* item = item_array.get(items[k - 1].recno);
            if (!item || item->room_id != room_recno || item->item_set != set_recno) continue;
            mark_cells(*this, *item, false);
            items.erase(items.begin() + std::ptrdiff_t(k - 1));
        }
        room->remove_item_set(index); // the room deletes the placed set with its items
        list_drop(item_sets, set_recno);
        return sum;
    }
    const int32_t set_recno = list_at(placed_item_sets, index);
    PlacedItemSet* set = placed_item_set_array.get(set_recno);
    if (!set) return 0;
    // Tables let go of their chairs before any member is removed, while the set still leads to all
    // of them.
    for (int32_t k = 0; k < set->item_count; ++k)
        if (Item* item = item_array.get(set->items[k]); item && item->as_dining_table())
            item->as_dining_table()->release_chairs();
    float sum = 0;
    for (int32_t k = placed_items.count; k >= 1; --k) {
        // Taking off a host can also remove objects listed beside it, so the list may have become
        // shorter than k.
        if (k > placed_items.count) continue;
        const Item* item = item_array.get(list_at(placed_items, k));
        if (item && item->item_set == set_recno) sum += remove_listed_item(k, 0, refund, force);
    }
    list_drop(item_sets, set_recno);
    list_drop(placed_item_sets, set_recno);
    placed_item_set_array.del(set_recno);
    return sum;
}

// Takes a position in item_sets, which covers sets in rooms and on the open floor, and finds the
// matching entry in the owner's list for remove_item_set_entry.
float Floor::remove_item_set(int32_t index, bool refund, bool force) {
    const int32_t set_recno = list_at(item_sets, index);
    const PlacedItemSet* set = placed_item_set_array.get(set_recno);
    if (!set) return 0;
    float sum = 0;
    if (Room* room = set->room ? room_array.get(set->room) : nullptr) {
        // The loops below rely on copied numbers, because the placed set is deleted by the first
        // match. The count is tested again on each turn for the same reason.
        const int32_t room_recno = room->recno;
        for (int32_t k = room->item_sets.count; k >= 1; --k)
            if (k <= room->item_sets.count && room->get_item_set_recno(k) == set_recno)
                sum += remove_item_set_entry(k, room_recno, refund, force);
    }
    for (int32_t k = placed_item_sets.count; k >= 1; --k)
        if (k <= placed_item_sets.count && list_at(placed_item_sets, k) == set_recno)
            sum += remove_item_set_entry(k, 0, refund, force);
    return sum;
}

// A class or type of 0 matches any. Items that are fading out are still listed and therefore
// counted.
int32_t Floor::count_items(int32_t item_class, int32_t item_type) const {
    int32_t n = 0;
    for (const ItemRef& r : items) {
        const Item* item = item_array.get(r.recno);
        if (item && (!item_class || item->item_class == item_class) &&
            (!item_type || item->item_type == item_type))
            ++n;
    }
    return n;
}

// ---- lookups

Item* Floor::get_item_overlapping(int32_t x, int32_t y, const Item* except) const {
    // Searching from the end makes the later entry win where several cover the cell. The stored
    // rectangles have inclusive bounds, and `except` lets an item be left out of its own test.
    for (size_t n = items.size(); n >= 1; --n) {
        const ItemRef& r = items[n - 1];
        if (x < r.x1 || x > r.x2 || y < r.y1 || y > r.y2) continue;
        Item* item = item_array.get(r.recno);
        if (item && item != except) return item;
    }
    return nullptr;
}

int32_t Floor::get_placed_item_at(int32_t x, int32_t y, int32_t filter) const {
    for (int32_t n = placed_items.count; n >= 1; --n) {
        Item* item = get_placed_item(n);
        ItemInfo* info = item ? info_of(*item) : nullptr;
        // The rectangle is only a starting point: hit_test also gets the direction, so the type
        // has the final say on whether the single cell is hit.
        if (info && passes(*item, filter) && info->hit_test(item->direction, rect_of(*item), {x, y, x, y}))
            return item->recno;
    }
    return 0;
}

namespace {
template <class Next>
int32_t first_overlapping(ItemInfo& info, int32_t dir, int32_t x, int32_t y, int32_t filter, int32_t count,
                          Next item_at) {
    // Rectangles include their last cell, hence the -1: a width of 3 at x = 5 covers 5 to 7.
    const ItemRect rect{x, y, x + info.get_width(dir) - 1, y + info.get_height(dir) - 1};
    for (int32_t n = count; n >= 1; --n) {
        Item* item = item_at(n);
        ItemInfo* other = item ? info_of(*item) : nullptr;
        if (other && passes(*item, filter) &&
            info.overlaps(dir, rect, *other, item->direction, rect_of(*item)))
            return item->recno;
    }
    return 0;
}
} // namespace

int32_t Floor::get_placed_item_overlapping(ItemInfo& info, int32_t dir, int32_t x, int32_t y,
                                           int32_t filter) const {
    return first_overlapping(info, dir, x, y, filter, placed_items.count,
                             [this](int32_t n) { return get_placed_item(n); });
}

int32_t Floor::get_item_overlapping(ItemInfo& info, int32_t dir, int32_t x, int32_t y, int32_t filter) const {
    return first_overlapping(info, dir, x, y, filter, int32_t(items.size()),
                             [this](int32_t n) { return get_item(n); });
}

// An item matches only by its top left cell, not by any cell it covers. An info_filter of 0
// accepts every item number.
bool Floor::find_usable_item_at(int32_t x, int32_t y, int32_t info_filter, ItemRef& ref) const {
    auto usable = [&](Item* item) {
        return item && (flags_of(*item) & ItemType::HAS_USE_SPOTS) &&
               (!info_filter || item->item_id == info_filter) && item->x1 == x && item->y1 == y;
    };
    if (const Room* room = get_room(get_room_at(x, y))) {
        for (int32_t n = room->items.count; n >= 1; --n)
            if (usable(room->get_item(n))) return room->get_item_ref(n, ref);
    } else {
        for (int32_t n = placed_items.count; n >= 1; --n)
            if (Item* item = get_placed_item(n); usable(item)) {
                item->get_ref(ref);
                return true;
            }
    }
    // A second look through the full list, because the room at the cell need not be the owner. A
    // wall item, for one, belongs to the room it faces, while its own cell lies in the wall.
    for (size_t n = items.size(); n >= 1; --n)
        if (Item* item = item_array.get(items[n - 1].recno); usable(item)) {
            item->get_ref(ref);
            return true;
        }
    return false;
}

// Unlike in count_items, the class must match exactly and only the type may be 0 for any. Returns
// 0 when the room is unknown or nothing is free, and then leaves ref untouched.
int32_t Floor::pick_random_free_item(int32_t item_class, int32_t item_type, int32_t room_recno,
                                     ItemRef* ref) const {
    const Room* room = room_recno ? room_array.get(room_recno) : nullptr;
    if (room_recno && !room) return 0;
    // All candidates are gathered before the draw, so each free item has one entry to be picked
    // by.
    std::vector<Item*> free_items; // from the last
    const int32_t count = room ? room->items.count : placed_items.count;
    for (int32_t n = count; n >= 1; --n) {
        Item* item = room ? room->get_item(n) : get_placed_item(n);
        if (item && item->item_class == item_class && (!item_type || item->item_type == item_type) &&
            !item->is_occupied(-1))
            free_items.push_back(item);
    }
    if (free_items.empty()) return 0;
    Item* pick = free_items[size_t(misc.random(int32_t(free_items.size())))];
    if (ref) pick->get_ref(*ref);
    return pick->recno;
}

// ---- items that no longer fit their walls

namespace {
bool is_walkable_front(uint8_t t) {
    // Units and items standing in front do not count against a wall item here; this pass asks only
    // whether there is floor to stand on.
    return t == OPEN || t == BLOCKED_UNIT || t == BLOCKED_ITEM || t == UNIT_ON_FRAME || t == UNIT_ON_STAGE;
}
// The line of cells beside the item on the side `toward` (0 above, 2 right, 4 below, 6 left).
ItemRect side_line(const Item& item, int32_t toward) {
    // For an item covering (4, 4) to (5, 6), side 2 gives the column x = 6 from y = 4 to 6. The
    // line can lie off the grid, and callers must allow for that.
    switch (toward) {
    case 0:
        return {item.x1, item.y1 - 1, item.x2, item.y1 - 1};
    case 2:
        return {item.x2 + 1, item.y1, item.x2 + 1, item.y2};
    case 4:
        return {item.x1, item.y2 + 1, item.x2, item.y2 + 1};
    default:
        return {item.x1 - 1, item.y1, item.x1 - 1, item.y2};
    }
}
} // namespace

// Whether the item still fits after a change of walls, by sweep pass: (1) a wall-backed item
// has wall behind it and a wall item hangs on wall; (2) a wall item faces walkable floor of a
// room kind its type allows; (3) a placed wall item clears the items standing in front of it;
// (4) a door keeps its approaches open and a room on one side only.
bool Floor::fits_walls(const Item& item, int32_t pass) const {
    const ItemType* type = type_of(item);
    if (!type) return true;
    auto every_cell = [&](const ItemRect& r, auto ok) {
        // Cells off the grid are skipped and so count as fitting: an item backed against the edge
        // of the floor is not rejected for lacking a wall there.
        for (int32_t y = r.y1; y <= r.y2; ++y)
            for (int32_t x = r.x1; x <= r.x2; ++x)
                if (x >= 0 && y >= 0 && x < width && y < height && !ok(x, y)) return false;
        return true;
    };
    // Behind: the side opposite the facing.
    static constexpr int32_t BEHIND[8] = {4, 4, 6, 6, 0, 0, 2, 2};
    // Odd directions share the side of the even one below them, so 3 has its front at 2 and its
    // back at 6.
    static constexpr int32_t FRONT[8] = {0, 0, 2, 2, 4, 4, 6, 6};
    const int32_t d = item.direction & 7;
    const bool wall_item = type->type_letter == 'W';
    switch (pass) {
    case 1:
        // Both tests of this pass can apply to one item: the flag asks for wall behind, the letter
        // 'W' for wall under every cell of its own.
        if (type->placement_flag == 1 && !every_cell(side_line(item, BEHIND[d]), [&](int32_t x, int32_t y) {
                return is_wall_cell(cell(x, y).type);
            }))
            return false;
        return !wall_item ||
               every_cell(rect_of(item), [&](int32_t x, int32_t y) { return is_wall_cell(cell(x, y).type); });
    case 2:
        return !wall_item || every_cell(side_line(item, FRONT[d]), [&](int32_t x, int32_t y) {
            // A room kind of 0 means the cell is in no room, and the type is then asked whether it
            // may face the open floor.
            const int32_t kind = cell(x, y).room_kind;
            return is_walkable_front(cell(x, y).type) &&
                   type->allows_room(kind ? kind : ItemType::ROOM_FLOOR);
        });
    case 3: {
        // Wall items owned by a room are not tested here, only those placed on the open floor.
        if (!wall_item || item.room_id) return true;
        const ItemRect front = side_line(item, FRONT[d]);
        float low = 0, high = 0;
        item.get_height_range(low, high);
        return !find_height_conflict(front.x1, front.y1, front.x2, front.y2, low, high, 2);
    }
    default: {
        if (item.item_class != DOOR_CLASS) return true;
        ItemRect zone[2];
        // A direction for which no approaches can be worked out counts as a misfit.
        if (!door_approaches(item.direction, rect_of(item), zone)) return false;
        // A unit passing through an approach is no reason to take the door away.
        for (const ItemRect& z : zone)
            if (!is_rect_open(z.x1, z.y1, z.x2, z.y2, true)) return false;
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        door_side_cells(item.direction, rect_of(item), ax, ay, bx, by);
        // Here a side cell off the grid does fail, unlike in every_cell, and it is tested first so
        // that door_sides_fault only gets cells on the grid.
        return in_grid(*this, ax, ay) && in_grid(*this, bx, by) &&
               door_sides_fault(*this, ax, ay, bx, by) == 0;
    }
    }
}

// After each removal the sweep starts again from pass 1, since taking one item away may drop
// others from the list or change what the remaining ones are tested against. It ends after a full
// round with nothing removed.
float Floor::remove_misfit_items(bool refund, bool force) {
    float sum = 0;
    for (bool removed = true; removed;) {
        removed = false;
        for (int32_t pass = 1; pass <= 4 && !removed; ++pass)
            for (size_t n = items.size(); n >= 1 && !removed; --n) {
                Item* item = item_array.get(items[n - 1].recno);
                // Without force, a watched item is only marked and stays in the list. Skipping
                // marked ones keeps the sweep from finding the same misfit for ever. An item that
                // check_item_removal refuses is passed over and stays.
                if (!item || (!force && (item->state_flags & Item::REMOVING)) || fits_walls(*item, pass) ||
                    !check_item_removal(*item))
                    continue;
                sum += remove_item(int32_t(n), refund, force);
                removed = true;
            }
    }
    return sum;
}
