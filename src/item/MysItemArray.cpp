/*
 * Keeps a stock of mysterious items and spends them on staff. Each entry is allocated on its own
 * and the array holds only pointers to them, sorted by item code. Adding merges into an existing
 * entry or inserts and sorts; using resolves the item's record, checks the target, applies the
 * effect and only then takes one from the stock. Positions count from 1 and shift when an entry is
 * inserted or deleted, so one kept across such a call may name another item.
 */
#include "item/MysItemArray.h"

#include "core/Mem.h"
#include "item/MysItRes.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cstring>

namespace {
const char* code_of(const MysItemStock* e) {
    const MysteriousItem* item = e ? mysterious_item_res.get(e->item_recno) : nullptr;
    return item ? item->code : "";
}

int compare_codes(const void* a, const void* b) {
    // The array's elements are themselves pointers, so the sort passes pointers to pointers.
    return std::strcmp(code_of(*static_cast<MysItemStock* const*>(a)),
                       code_of(*static_cast<MysItemStock* const*>(b)));
}
} // namespace

int32_t MysItemArray::add(int32_t item_recno, int32_t n) {
    for (int32_t i = count(); i >= 1; --i)
        if (MysItemStock* e = get(i); e->item_recno == item_recno) {
            e->count += n;
            return i;
        }
    auto* e = static_cast<MysItemStock*>(mem_alloc(sizeof(MysItemStock)));
    *e = {item_recno, n};
    entries.add(&e);
    entries.sort(compare_codes);
    // The new entry's own position once sorted.
    for (int32_t i = 1; i <= count(); ++i)
        if (get(i) == e) {
            entries.set_current(i);
            return i;
        }
    return 0;
}

int32_t MysItemArray::add_by_code(const char* code, int32_t n) {
    const int32_t recno = mysterious_item_res.find(code);
    return recno ? add(recno, n) : 0;
}

void MysItemArray::add_every_item(int32_t n) {
    // Going through the code puts the amounts of records that share one on the first of them: two
    // such records with n = 5 give it 10.
    for (int32_t r = 1; r <= mysterious_item_res.item_count(); ++r)
        add_by_code(mysterious_item_res.get(r)->code, n);
}

void MysItemArray::del(int32_t i) {
    MysItemStock* e = get(i);
    if (!e) return;
    // The slot holds just a pointer, so the entry itself is freed here.
    mem_del(e);
    entries.remove_at(i);
}

void MysItemArray::clear() {
    // From the end, so that no deletion moves an entry still to be visited.
    for (int32_t i = count(); i >= 1; --i)
        del(i);
    entries.clear();
}

bool MysItemArray::fits(const MysteriousItem& item, UnitStaff& staff) {
    const bool chef = staff.as_chef() != nullptr;
    if (item.target_kind == MysteriousItem::TARGET_CHEFS) return chef;
    if (item.target_kind == MysteriousItem::TARGET_NOT_CHEFS) return !chef;
    return true;
}

void MysItemArray::apply_effect(const MysteriousItem& item, UnitStaff& s) {
    // Both sums are held to 0-100: morale 95 with a bonus of 10 ends at 100.
    if (item.morale_bonus != 0) s.set_morale(std::clamp(s.get_morale(true) + item.morale_bonus, 0.0f, 100.0f));
    if (item.skill_progress_bonus != 0)
        s.skill_progress = std::clamp(s.skill_progress + item.skill_progress_bonus, 0.0f, 100.0f);
    // Cuisine bonuses lose their fraction: 2.9 adds 2.
    if (UnitChef* chef = s.as_chef(); chef && item.target_kind != MysteriousItem::TARGET_NOT_CHEFS)
        for (int16_t c = 1; c <= 6; ++c)
            if (const float bonus = item.get_cuisine_bonus(c); bonus != 0) chef->add_class_skill(c, int32_t(bonus));
    // Last, so that it works from the morale just set.
    s.grow_skill();
}

int32_t MysItemArray::use(int32_t i, Firm* firm, int32_t unit_recno) {
    MysItemStock* e = get(i);
    if (!e) return NO_ITEM;
    if (!firm) return NOT_OF_FIRM;
    const MysteriousItem* item = mysterious_item_res.get(e->item_recno);
    if (!item) return NO_ITEM;
    int32_t affected = 0;
    if (item->all_staff == 0) {
        Unit* unit = unit_array.get_unit(unit_recno);
        UnitStaff* s = unit ? unit->as_staff() : nullptr;
        if (!s) return NOT_STAFF;
        if (s->get_firm() != firm) return NOT_OF_FIRM;
        if (!fits(*item, *s)) return WRONG_KIND;
        apply_effect(*item, *s);
        affected = 1;
    } else {
        // Here `unit_recno` is ignored, and staff who do not fit are passed over instead of ending
        // the use with WRONG_KIND.
        for (int32_t n = unit_array.size(); n >= 1; --n) {
            Unit* unit = unit_array.get_unit(n);
            UnitStaff* s = unit ? unit->as_staff() : nullptr;
            if (!s || s->get_firm() != firm || !fits(*item, *s)) continue;
            apply_effect(*item, *s);
            ++affected;
        }
    }
    if (!affected) return NOBODY;
    // Using the last one deletes the entry: e is invalid from then on and later entries move down
    // one position.
    if (--e->count <= 0) del(i);
    return USED;
}
