// A party sits together: the party's customers inside the restaurant, and one table with a
// free chair for each of them, the smallest table that fits on the lowest dining storey first.
#include "people/UnitCustomer.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRef.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <vector>

namespace {
// Smallest first, because find_table() stops at the first size that gives a table. A table has to
// have exactly one of these chair counts, so one with three chairs is never chosen.
constexpr int32_t TABLE_SIZES[] = {2, 4};

// Both tests have to pass: nobody sits on the chair and nobody holds it.
bool chair_is_free(ItemDiningChair& chair) {
    return chair.seated_unit() == 0 && !chair.is_occupied(-1);
}

int32_t count_free_chairs(const ItemDiningTable& table) {
    int32_t free = 0;
    for (int32_t k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k)
        if (ItemDiningChair* chair = table.get_chair(k); chair && chair_is_free(*chair)) ++free;
    return free;
}

// Whether anyone holds the table or one of its chairs.
bool table_is_occupied(ItemDiningTable& table) {
    if (table.is_occupied(-1)) return true;
    for (int32_t k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k)
        if (ItemDiningChair* chair = table.get_chair(k); chair && !chair_is_free(*chair)) return true;
    return false;
}
} // namespace

// Numbered from 1. The answer is null before the party has been gathered, outside the gathered
// count, or when the unit is not a customer.
UnitCustomer* UnitCustomer::get_table_mate(int32_t n) const {
    if (!table_mates || n < 1 || n > table_mate_count) return nullptr;
    Unit* u = table_mates[n - 1];
    return u ? u->as_customer() : nullptr;
}

// Fills the caller's array, which needs TABLE_MATE_SLOTS places, and returns how many were used. A
// customer without a group is its own party of one.
int32_t UnitCustomer::gather_table_mates(Unit** mates) const {
    const Visitor* v = get_visitor();
    if (!in_group()) {
        mates[0] = const_cast<UnitCustomer*>(this);
        return 1;
    }
    int32_t count = 0;
    const VisitorGroup* group = v->group;
    for (int32_t i = std::min(group->count, VisitorGroup::MAX_ENTRIES) - 1; i >= 0; --i) {
        const Visitor* member = visitor_array.get(group->entries[i].visitor_id);
        Unit* unit = member ? unit_array.get_unit(member->customer_unit_id) : nullptr;
        UnitCustomer* c = unit ? unit->as_customer() : nullptr;
        const Visitor* own = c ? c->get_visitor() : nullptr;
        // The link is checked in both directions: the member's unit has to be a customer whose own
        // visitor belongs to this same group. Members without such a unit are left out, and so are
        // those beyond the last slot.
        if (!own || own->group != group || count >= TABLE_MATE_SLOTS) continue;
        mates[count++] = c;
    }
    return count;
}

// The array is allocated once and then reused. A smaller party leaves old pointers behind the new
// count, so table_mate_count has to be respected.
void UnitCustomer::collect_table_mates() {
    if (!table_mates) table_mates = new Unit*[TABLE_MATE_SLOTS]();
    table_mate_count = int16_t(gather_table_mates(table_mates));
}

// Rebuilds the parties from the visitor groups, so the units and visitors have to be in their
// arrays already. Clearing loaded_mate_count keeps a second call from doing the work again.
void UnitCustomer::bind_loaded_table_mates() {
    for (int32_t n = 1; n <= unit_array.size(); ++n) {
        UnitCustomer* c = nullptr;
        if (Unit* unit = unit_array.get_unit(n)) c = unit->as_customer();
        if (!c || !c->table_mates || !c->loaded_mate_count) continue;
        c->loaded_mate_count = 0;
        c->collect_table_mates();
    }
}

// Returns the table's recno with table_ref and one chair per party member filled in, or 0 with
// both untouched. A party of three skips the tables for two and looks for a table with four
// chairs, storey by storey from the lowest dining one.
int32_t UnitCustomer::find_table(ItemRef& table_ref, int16_t chairs[TABLE_MATE_SLOTS]) {
    collect_table_mates();
    const int32_t n = table_mate_count;
    Firm* f = get_firm();
    if (!f || n < 1) return 0;
    // The candidates of one storey's scan, kept between searches to spare the allocations.
    static std::vector<ItemDiningTable*> candidates;
    candidates.clear();
    // The first pass takes only tables nobody uses. The second runs only where tables are shared
    // and accepts a used one with enough free chairs: with two guests at a table for four, a party
    // of two still fits.
    const int32_t passes = f->tables_shared ? 2 : 1;
    const int32_t top = f->floors.count;
    for (int32_t pass = 1; pass <= passes && candidates.empty(); ++pass)
        for (int32_t size : TABLE_SIZES) {
            if (size < n || !candidates.empty()) continue;
            // The scan ends after the first storey with a match, so all candidates have the same
            // size and are on the same storey.
            for (int32_t storey = f->get_lowest_storey(); storey <= top && candidates.empty(); ++storey) {
                const Floor* fl = f->get_storey_floor(storey);
                for (int32_t i = fl ? fl->placed_items.count : 0; i >= 1; --i) {
                    Item* it = fl->get_placed_item(i);
                    ItemDiningTable* t = it ? it->as_dining_table() : nullptr;
                    if (!t || (pass == 1 && table_is_occupied(*t)) || t->count_chairs() != size ||
                        count_free_chairs(*t) < n)
                        continue;
                    candidates.push_back(t);
                }
            }
        }
    if (candidates.empty()) return 0;
    ItemDiningTable* table = candidates[size_t(misc.random(int32_t(candidates.size())))];
    // Emptied before returning, so that no table pointers stay in the static list until the next
    // search.
    candidates.clear();
    table->order_seats();
    int32_t taken = 0;
    // At a shared table the newcomers take the free chairs from the last one down. At an unused
    // table every chair is free, so they are taken from the first one up without a test.
    if (table_is_occupied(*table)) {
        for (int32_t k = ItemDiningTable::MAX_CHAIRS; k >= 1 && taken < n; --k)
            if (ItemDiningChair* chair = table->get_chair(k); chair && chair_is_free(*chair))
                chairs[taken++] = int16_t(chair->recno);
    } else {
        for (int32_t k = 1; k <= ItemDiningTable::MAX_CHAIRS && taken < n; ++k)
            if (const ItemDiningChair* chair = table->get_chair(k)) chairs[taken++] = int16_t(chair->recno);
    }
    table->get_ref(table_ref);
    return table->recno;
}
