// The guest's glass: taken from the place setting into the right hand while it drinks, and
// set down again as a fresh drink.
#include "people/UnitCustomer.h"

#include "firm/Firm.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "tables/BeverageRes.h"

namespace {
constexpr int32_t WATER_GLASS = 133, SERVED_BEVERAGE = 1;
constexpr int32_t HAND_GLASS = 84; // the restaurant's glass, in the hand
constexpr int32_t GLASS_HAND = 0;
constexpr int8_t GLASS_FADE = 10;
// Indexes for BeverageInfo's get_item; a result of 0 means there is no such item, and nothing is
// shown.
enum BeverageItem { ON_TABLE = 0, IN_HAND = 1, PLATE = 3 };

ItemDiningChair* chair_of(const Unit& u) {
    Item* item = item_array.get(u.use_item);
    return item ? item->as_dining_chair() : nullptr;
}

// Null for a chair without a valid beverage number, which guards the table lookup.
const BeverageInfo* served(const ItemDiningChair& chair) {
    return chair.beverage >= 1 && chair.beverage <= beverage_res.rec_count ? beverage_res[chair.beverage] : nullptr;
}
} // namespace

void UnitCustomer::pick_up_drink() {
    ItemDiningChair* chair = chair_of(*this);
    if (!chair) return;
    // Water comes first: if its glass stands there, a served beverage is left untouched.
    if (chair->get_tableware(WATER_GLASS)) {
        chair->remove_tableware(WATER_GLASS, 0);
        hold_tableware(HAND_GLASS, GLASS_HAND, GLASS_FADE);
        return;
    }
    // Removed from the table before the hand gets its item, so the glass is not seen twice.
    chair->remove_tableware(SERVED_BEVERAGE, 0);
    const BeverageInfo* drink = served(*chair);
    if (!drink) return;
    if (const int32_t in_hand = drink->get_item(IN_HAND)) attach_item(in_hand, GLASS_HAND, GLASS_FADE);
    // A cup leaves its saucer on the table.
    if (drink->serve_kind == BeverageInfo::CUP)
        if (const int32_t plate = drink->get_item(PLATE)) chair->put_tableware(plate, 0, 0);
}

// Works from chair->beverage, not from what the hand holds. Without a chair the hand is still
// emptied, but nothing is counted or set down.
void UnitCustomer::put_down_drink() {
    ItemDiningChair* chair = chair_of(*this);
    if (!chair) {
        release_hand('r', -GLASS_FADE, false);
        return;
    }
    // Whatever still stands at the place is cleared first, so the fresh glass does not double it;
    // the number removed is added to the restaurant's tableware_count.
    const int32_t used = chair->remove_tableware(WATER_GLASS, 0) + chair->remove_tableware(SERVED_BEVERAGE, 0);
    if (Firm* f = get_firm()) f->tableware_count = int16_t(f->tableware_count + used);
    release_hand('r', -GLASS_FADE, false);
    const BeverageInfo* drink = served(*chair);
    // With no valid beverage on the chair a water glass is set down instead.
    if (!drink)
        chair->create_tableware(WATER_GLASS, 0, 0);
    else if (const int32_t on_table = drink->get_item(ON_TABLE))
        chair->put_tableware(on_table, 0, 0);
}
