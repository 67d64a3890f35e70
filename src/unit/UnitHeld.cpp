// Held items: the two lists of four slots (left hand, in front and on the head; the right
// hand), taking an item of the table onto an attach point, finding one, and putting items
// down at once or by fading them out.
#include "unit/Unit.h"

#include "firm/Firm.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemTintedItem.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "render/TransformNode.h"
#include "tables/TablewareRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The item type's flag of things a unit may hold.
constexpr uint8_t TYPE_HOLDABLE = 2;
// Item state flags: held by a unit.
constexpr uint8_t ITEM_HELD = 4;
// Story characters who carry things in front higher up, and the unique models that do.
constexpr int32_t TALL_CARRIERS[] = {10, 11};
constexpr int32_t TALL_CARRIER_KIND = 2;
constexpr float TALL_CARRY_RAISE = 16.0f;

// A restaurant that steps its units in turn shows and removes held items at once.
bool fades_held_items(const Unit& u) {
    // A unit with no firm fades its items too. With any detail_level but 1, attach_item shows an
    // item at full alpha and release_held_item puts it down on the spot.
    const Firm* f = u.get_firm();
    return !f || f->detail_level == 1;
}

bool is_holdable(int32_t item_index) {
    const ItemInfo* info = item_res.find_record(item_index);
    if (!info || info->item_type < 1 || info->item_type > item_res.type_count) return false;
    return (item_res.get_item_type(info->item_type)->flags & TYPE_HOLDABLE) != 0;
}

// Codes 1, 2 and 3 share the list at slot 0; code 0, the right hand, has the list that starts at
// HELD_LIST_SIZE.
int32_t first_slot_of(int32_t attach_code) {
    return attach_code ? 0 : Unit::HELD_LIST_SIZE;
}
} // namespace

int32_t Unit::attach_code_of(char hand) {
    switch (hand) {
    case 'r':
        return 0;
    case 'l':
        return 1;
    case 'h':
        return 3;
    default:
        return 2;
    }
}

// Moves the live items of one list to its start in the same order and returns their count. Slots
// whose item no longer exists are dropped: {7, 0, 9, 0} with both items alive becomes {7, 9, 0, 0}
// and gives 2. Callers then take first + count as the next free slot, or the one before it as the
// newest item.
int32_t Unit::compact_hand(int32_t first) {
    int32_t n = 0;
    for (int32_t i = first; i < first + HELD_LIST_SIZE; ++i)
        if (hand_items[i] && item_array.get(hand_items[i])) {
            // The target slot never runs ahead of i, so a slot is read before it can be
            // overwritten. The attach data must move with its item.
            hand_attach[first + n] = hand_attach[i];
            hand_items[first + n++] = hand_items[i];
        }
    for (int32_t i = first + n; i < first + HELD_LIST_SIZE; ++i) {
        hand_items[i] = 0;
        hand_attach[i] = HandAttach{};
    }
    return n;
}

// ---- taking items ----

int32_t Unit::attach_item(int32_t item_index, int32_t attach_code, int8_t fade, const float* offset, uint8_t keep,
                          float angle_z, float angle_y, float angle_x) {
    if (!is_holdable(item_index)) return 0;
    // Fade 0 becomes 1. Positive steps belong to an item that is appearing; release_held_item
    // stores negative ones.
    fade = std::clamp<int8_t>(fade, 1, FADE_STEPS);
    Item templ;
    templ.init(item_index, 0, 0, 0);
    templ.floor = floor_recno;
    const int32_t first = first_slot_of(attach_code);
    const int32_t held = compact_hand(first);
    // An item still fading out keeps its slot and counts here, so a fifth is refused with 0 before
    // a record is added to item_array.
    if (held >= HELD_LIST_SIZE) return 0;
    const int32_t n = item_array.add_item(templ);
    Item* item = item_array.get(n);
    const int32_t slot = first + held;
    hand_items[slot] = n;
    HandAttach& a = hand_attach[slot];
    a = HandAttach{};
    a.kind = uint8_t(attach_code);
    a.fade = fade;
    a.keep = keep;
    if (offset) std::copy(offset, offset + 3, a.offset);
    a.values[0] = angle_z, a.values[1] = angle_y, a.values[2] = angle_x;
    item->state_flags |= ITEM_HELD;
    item->user_unit_id = recno;
    // Starts unseen when it is to fade in; a full FADE_STEPS, or a unit that does not fade, shows
    // it at once.
    item->alpha = fade != FADE_STEPS && fades_held_items(*this) ? 0 : 255;
    return n;
}

int32_t Unit::hold_item(int32_t item_type, char hand, int8_t fade, const float* offset, uint8_t keep, float angle_z,
                        float angle_y, float angle_x) {
    const int32_t index = item_res.pick_random_item(item_type, nullptr, nullptr);
    return attach_item(index, attach_code_of(hand), fade, offset, keep, angle_z, angle_y, angle_x);
}

int32_t Unit::hold_item_by_name(const char* item_name, char hand, int8_t fade, const float* offset, uint8_t keep,
                                float angle_z, float angle_y, float angle_x) {
    const int32_t index = item_name ? item_res.find_item(item_name) : 0;
    return attach_item(index, attach_code_of(hand), fade, offset, keep, angle_z, angle_y, angle_x);
}

int32_t Unit::hold_tableware(int32_t item_type, int32_t attach_code, int8_t fade, const float* offset, uint8_t keep,
                             float angle_z, float angle_y, float angle_x) {
    // Without a firm, a tableware group for its cuisine or an entry for the type, nothing is held
    // and 0 comes back.
    const Firm* f = get_firm();
    const TablewareGroup* group = f ? tableware_res.find_group(f->cuisine_class) : nullptr;
    const TablewareItem* entry = group ? group->find_item(item_type) : nullptr;
    if (!entry) return 0;
    const int32_t index = entry->item ? entry->item : item_res.pick_random_item(item_type, nullptr, nullptr);
    return attach_item(index, attach_code, fade, offset, keep, angle_z, angle_y, angle_x);
}

int32_t Unit::hold_carried_item(int32_t item_type, int8_t fade, const float* offset, uint8_t keep, float angle_z,
                                float angle_y, float angle_x) {
    // The front is cleared first, so the old item gives up its slot before attach_item counts
    // them. -FADE_STEPS puts it down at once, but items marked keep stay, as force is false.
    release_front_items(0, -FADE_STEPS, false);
    float at[3] = {};
    const int32_t character = get_character_id();
    const UniqueModel* unique = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    if (std::find(std::begin(TALL_CARRIERS), std::end(TALL_CARRIERS), character) != std::end(TALL_CARRIERS) ||
        (unique && unique->model_class == TALL_CARRIER_KIND)) {
        if (offset) std::copy(offset, offset + 3, at);
        at[2] += TALL_CARRY_RAISE;
    }
    const int32_t index = item_res.pick_random_item(item_type, nullptr, nullptr);
    return attach_item(index, 2, fade, at, keep, angle_z, angle_y, angle_x);
}

void Unit::set_arrow_colour(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    int32_t arrow = 0;
    char hand = 0;
    if (!find_held_item(ARROW_ITEM_TYPE, arrow, hand)) return;
    Item* item = item_array.get(arrow);
    if (ItemTintedItem* tinted = item ? item->as_tinted_item() : nullptr) {
        const uint8_t colour[4] = {blue, green, red, alpha};
        tinted->set_colour(colour);
    }
}

// Looks through the first list and then the right hand, newest item first. A hit in the first list
// reports 'l' even for an item in front or on the head; a miss leaves both outputs 0.
bool Unit::find_held_item(int32_t item_type, int32_t& item_recno, char& hand) {
    item_recno = 0;
    hand = 0;
    for (const int32_t first : {0, HELD_LIST_SIZE})
        for (int32_t i = first + compact_hand(first) - 1; i >= first; --i) {
            const Item* it = item_array.get(hand_items[i]);
            if (it && it->item_type == item_type) {
                item_recno = hand_items[i];
                hand = first ? 'r' : 'l';
                return true;
            }
        }
    return false;
}

// ---- putting down ----

void Unit::put_down_held_item(int32_t item_recno) {
    Item* item = item_array.get(item_recno);
    if (item && item->actor_id) {
        // The actor is reached through the item's actor_id, so it has to go before del_item
        // removes the item.
        if (Actor* actor = BaseView::get_actor(item->actor_id)) {
            if (actor->root) actor->root->detach();
            BaseView& view = get_firm() ? static_cast<BaseView&>(city_view) : static_cast<BaseView&>(place_view);
            view.delete_actor(actor);
        }
        item->actor_id = 0;
    }
    item_array.del_item(item_recno);
    // Both lists are searched since the caller does not say which one holds the item. Compacting
    // then closes the gap, which moves later items down one slot.
    for (const int32_t first : {0, HELD_LIST_SIZE}) {
        for (int32_t i = first; i < first + HELD_LIST_SIZE; ++i)
            if (hand_items[i] == item_recno) {
                hand_items[i] = 0;
                hand_attach[i] = HandAttach{};
            }
        compact_hand(first);
    }
}

void Unit::release_held_item(int32_t item_recno, int32_t attach_code, int32_t fade, bool force) {
    // The sign of fade does not matter: 1 and -1 both give -1, as does 0, and larger sizes are cut
    // to FADE_STEPS. The full -FADE_STEPS means no fading.
    const int32_t f = fade == 0 ? -1 : -std::min(std::abs(fade), int32_t(FADE_STEPS));
    const int32_t first = first_slot_of(attach_code);
    int32_t slot = -1;
    for (int32_t i = first + compact_hand(first) - 1; i >= first && slot < 0; --i)
        if (hand_items[i] == item_recno) slot = i;
    if (slot < 0 || (hand_attach[slot].keep && !force)) return;
    if (f == -FADE_STEPS || !fades_held_items(*this)) {
        put_down_held_item(item_recno);
        return;
    }
    // The item stays in its slot with a negative fade and the REMOVING flag; it is not deleted
    // here.
    hand_attach[slot].fade = int8_t(f);
    if (Item* item = item_array.get(item_recno)) item->state_flags |= Item::REMOVING;
}

// Works on the whole list the hand belongs to, so 'l' also releases what is in front and on the
// head. The loop must run from the last slot down: putting an item down shifts the later ones, and
// going up would skip the one that moves into its place.
void Unit::release_hand(char hand, int32_t fade, bool force) {
    const int32_t first = first_slot_of(attach_code_of(hand));
    for (int32_t i = first + compact_hand(first) - 1; i >= first; --i)
        if (hand_items[i]) release_held_item(hand_items[i], hand_attach[i].kind, fade, force);
}

void Unit::release_held_kind(int32_t item_type, char hand, int32_t fade, bool force) {
    const int32_t first = first_slot_of(attach_code_of(hand));
    for (int32_t i = first + compact_hand(first) - 1; i >= first; --i) {
        const Item* it = item_array.get(hand_items[i]);
        if (it && it->item_type == item_type) release_held_item(hand_items[i], hand_attach[i].kind, fade, force);
    }
}

void Unit::release_all_held_items(int32_t fade, bool force) {
    if (count_right_hand_items()) release_hand('r', fade, force);
    if (count_left_hand_items()) release_hand('l', fade, force);
}

// An item_recno of 0 means all items in front, any other number that one alone. Left-hand and head
// items in the same list are passed over.
void Unit::release_front_items(int32_t item_recno, int32_t fade, bool force) {
    for (int32_t i = compact_hand(0) - 1; i >= 0; --i)
        if (hand_attach[i].kind == 2 && (!item_recno || hand_items[i] == item_recno))
            release_held_item(hand_items[i], 2, fade, force);
}
