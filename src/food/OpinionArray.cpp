/*
 * Keeps the opinions that customers have formed and decides when a customer gains one. The array
 * owns the Opinion objects through pointers in `slots`, while firms and customers hold slot
 * numbers, which add_opinion and del_opinion keep in step. add_customer_opinion is the main path:
 * it adds a trial opinion, measures it against the rules in opinion_res, then keeps it, replaces a
 * milder one or deletes it. The rules must be loaded first, because an opinion stores just an id
 * and a level. `judged_staff` is shared state read when the text of opinion 33 is filled in.
 */
#include "food/OpinionArray.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/OpinMeasure.h"
#include "food/OpinRes.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "interior/OccupierArray.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "save/SaveArray.h"
#include "tables/BeverageRes.h"
#include "tables/FirmRes.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Record number 0 stands for no customer and gives null, as does a unit of another kind.
UnitCustomer* customer_of(int32_t recno) {
    Unit* unit = recno ? unit_array.get_unit(recno) : nullptr;
    return unit ? unit->as_customer() : nullptr;
}

Firm* opinion_firm(int32_t recno) {
    return recno ? firm_of(occupier_array.get(recno)) : nullptr;
}

// Removes the last occurrence of the slot from an int16 id list.
void drop_last_id(DynArray& list, int32_t slot) {
    // Searches from the end and stops at the first match, so a single entry goes even if the slot
    // is listed twice.
    for (int32_t n = list.count; n >= 1; --n) {
        int16_t v = 0;
        std::memcpy(&v, list.get(n), sizeof v);
        if (v == slot) {
            list.remove_at(n);
            return;
        }
    }
}

int32_t top_seriousness(const OpinionInfo& info) {
    int32_t top = 0;
    for (const OpinionLevel& level : info.levels)
        top = std::max<int32_t>(top, level.seriousness);
    return top;
}

// The name of the customer's current food (the entry it has ordered and waits for or eats).
const char* current_food_name(const UnitCustomer& c) {
    for (int32_t n = 1; n <= c.order_count; ++n) {
        const UnitCustomerOrderItem& item = c.order_items[n - 1];
        // The first entry still in the ORDERED state is taken; without one the name is empty.
        if (item.state != UnitCustomerOrderItem::ORDERED) continue;
        if (item.is_beverage()) {
            const int32_t b = item.item_id;
            return b >= 1 && b <= beverage_res.rec_count ? beverage_res[b]->name : "";
        }
        const Recipe* r = recipe_array.get(item.item_id);
        return r ? r->name : "";
    }
    return "";
}

// The array section code handles records as untyped pointers, so each cast here must match what
// `slots` stores. `entry` is the slot number a record is saved under.
const SaveRecordForm OPINION_FORM{
    [](File* file, const void* record) -> int32_t { return static_cast<const Opinion*>(record)->write(file); },
    [](File* file) -> void* { return Opinion::read(file); },
    [](const void* record) -> int32_t { return static_cast<const Opinion*>(record)->entry; },
    [](void* record) { delete static_cast<Opinion*>(record); },
    true,
};

} // namespace

// ---- one opinion ----

const OpinionLevel* Opinion::get_info() const {
    // Levels count from 1 and 0 means that none holds, so level 1 is levels[0]. The upper check
    // matters because a level read from a save may not exist in the loaded rules.
    if (level <= 0) return nullptr;
    const OpinionInfo* info = opinion_res.get(id);
    return info && level <= info->level_count() ? &info->levels[size_t(level - 1)] : nullptr;
}

int32_t Opinion::get_seriousness() const {
    const OpinionLevel* l = get_info();
    return l ? l->seriousness : 0;
}

const char* Opinion::get_text() const {
    if (has_own_text) return own_text.c_str();
    const OpinionLevel* l = get_info();
    return l ? l->text : "";
}

// Stores the measured level as well as returning it; get_seriousness and get_text depend on it
// afterwards.
int8_t Opinion::is_condition_met(UnitCustomer& customer) {
    const OpinionInfo* info = opinion_res.get(id);
    level = info ? int8_t(opin_customer_level(*info, customer)) : 0;
    return level;
}

void Opinion::store_text(const char* formatted) {
    // Works on a copy because squeeze_blanks edits in place. Assigning from data() then takes the
    // text up to its new terminator.
    std::vector<char> text(formatted, formatted + std::strlen(formatted) + 1);
    misc.squeeze_blanks(text.data(), int32_t(text.size() - 1));
    own_text = text.data();
    has_own_text = true;
}

int32_t Opinion::write(File* file) const {
    const OpinionRecord r{id, entry, level, customer, firm, has_own_text ? 1u : 0u};
    if (!file->file_write(&r, sizeof r)) return 0;
    if (!has_own_text) return 1;
    // The length is saved in two signed bytes, so longer text is cut at 32767 characters.
    const int16_t length = int16_t(std::min<size_t>(own_text.size(), INT16_MAX));
    // The characters are a chunk of their own even when there are none.
    return file->file_write(&length, 2) && file->file_write(own_text.data(), uint32_t(length));
}

Opinion* Opinion::read(File* file) {
    OpinionRecord r{};
    if (!file->file_read(&r, sizeof r)) return nullptr;
    auto* o = new Opinion;
    o->id = r.id, o->entry = r.entry, o->level = r.level, o->customer = r.customer, o->firm = r.firm;
    if (r.text_slot) {
        int16_t length = 0;
        // A length past the bytes left (the chunk's own two-byte length comes first) is damage.
        if (!file->file_read(&length, 2) || length < 0 ||
            int64_t(length) + 2 > int64_t(file->file_size()) - file->file_pos()) {
            delete o;
            return nullptr;
        }
        std::vector<char> text(size_t(length) + 1, '\0');
        if (!file->file_read(text.data(), uint32_t(length))) {
            delete o;
            return nullptr;
        }
        o->own_text = text.data();
        o->has_own_text = true;
    }
    return o;
}

// ---- the array ----

OpinionArray::OpinionArray() = default;

Opinion* OpinionArray::get(int32_t slot) const {
    // A slot holds the pointer itself as raw bytes, hence the memcpy. An unknown slot gives null.
    const void* p = slots.get(slot);
    Opinion* o = nullptr;
    if (p) std::memcpy(&o, p, sizeof o);
    return o;
}

int32_t OpinionArray::get_used_count() const {
    int32_t used = 0;
    for (int32_t n = 1; n <= slots.count; ++n)
        used += get(n) != nullptr;
    return used;
}

int32_t OpinionArray::get_seriousness(int32_t slot) const {
    const Opinion* o = get(slot);
    return o ? o->get_seriousness() : 0;
}

void OpinionArray::deinit() {
    // Frees the objects but leaves the slot numbers held by firms and customers as they are.
    for (int32_t n = slots.count; n >= 1; --n)
        delete get(n);
    slots.clear();
    judged_staff = nullptr;
}

int32_t OpinionArray::add_opinion(int32_t id, int32_t customer_recno, int32_t firm_recno) {
    auto* o = new Opinion;
    o->id = int16_t(id);
    o->customer = int16_t(customer_recno);
    o->firm = int16_t(firm_recno);
    slots.add(&o);
    // The slot number is known only after the add, so `entry` is filled in through the pointer.
    const int32_t slot = slots.current;
    o->entry = int16_t(slot);
    if (Firm* f = opinion_firm(firm_recno)) f->add_opinion(slot);
    if (UnitCustomer* c = customer_of(customer_recno)) c->add_opinion(slot);
    return slot;
}

void OpinionArray::del_opinion(int32_t slot) {
    Opinion* o = get(slot);
    if (!o) return;
    // Both lists are cleaned before the delete, since the firm and customer numbers are read from
    // the object.
    if (Firm* f = opinion_firm(o->firm)) drop_last_id(f->opinions, slot);
    if (UnitCustomer* c = customer_of(o->customer)) drop_last_id(c->opinions, slot);
    delete o;
    slots.remove_at(slot);
}

int32_t OpinionArray::add_customer_opinion(int32_t customer_recno, int32_t id) {
    UnitCustomer* c = customer_of(customer_recno);
    const OpinionInfo* info = opinion_res.get(id);
    // Guests brought by an event script judge nothing.
    if (!c || !info || c->is_special()) return 0;
    int32_t previous = 0;
    if (c->get_opinion_count()) {
        const int32_t top = top_seriousness(*info);
        for (int32_t n = c->get_opinion_count(); n >= 1; --n) {
            const Opinion* held = get(c->get_opinion_recno(n));
            if (!held || held->id != id) continue;
            // An opinion already at the highest seriousness cannot get worse, so nothing is
            // measured.
            if (held->get_seriousness() == top) return 0;
            previous = held->entry;
            break;
        }
    }
    Firm* firm = c->get_firm();
    const int32_t slot = add_opinion(id, customer_recno, firm ? firm->recno : 0);
    Opinion* o = get(slot);
    // On a trial opinion that does not hold, del_opinion also takes the slot back out of the
    // firm's and customer's lists.
    if (!o->is_condition_met(*c)) {
        del_opinion(slot);
        return 0;
    }
    const int32_t seriousness = o->get_seriousness();
    if (previous) {
        // Only a worse opinion replaces the held one. With levels of seriousness 3 and 8, a held 3
        // gives way to an 8, while a second 3 is deleted and 0 returned.
        if (seriousness <= get_seriousness(previous)) {
            del_opinion(slot);
            return 0;
        }
        // `slot` is still used after this, so removing one slot must not renumber the others.
        del_opinion(previous);
    }
    fill_text(slot, *c);
    // Reached just for opinions that are kept, so rejected trials do not count as complaints.
    if (firm) firm->add_complaint(int8_t(seriousness));
    return slot;
}

bool OpinionArray::customer_has_opinion(int32_t customer_recno, int32_t id) const {
    const UnitCustomer* c = customer_of(customer_recno);
    if (!c) return false;
    for (int32_t n = c->get_opinion_count(); n >= 1; --n)
        if (const Opinion* o = get(c->get_opinion_recno(n)); o && o->id == id) return true;
    return false;
}

bool OpinionArray::fill_text(int32_t slot, UnitCustomer& customer) {
    Opinion* o = get(slot);
    const OpinionLevel* level = o ? o->get_info() : nullptr;
    if (!level) return false;
    // These ids have a name filled into their text; for others get_text falls back on the level's
    // text. The numbers are ids from the compiled rules, so renumbering the source means changing
    // these cases.
    switch (o->id) {
    case 9:
    case 26:
        o->set_text(level->text, current_food_name(customer));
        return true;
    case 18: {
        const Firm* f = opinion_firm(o->firm);
        const FirmInfo* kind = f && f->firm_kind < firm_res.rec_count && firm_res.rec_array
                                   ? firm_res.get_firm_info(f->firm_kind)
                                   : nullptr;
        o->set_text(level->text, kind ? kind->name : "");
        return true;
    }
    case 33: {
        // The caller must have set the staff member beforehand; with null both names come out
        // empty.
        const UnitStaff* s = judged_staff;
        o->set_text(level->text, s ? unit_res.get_name(s->unit_type) : "", s ? s->get_full_name() : "");
        return true;
    }
    default:
        return false;
    }
}

void OpinionArray::unlink_customer(UnitCustomer& customer) {
    // The opinions stay in the array and in the firm's list. With customer 0, a later del_opinion
    // finds no customer and skips that list.
    for (int32_t n = customer.get_opinion_count(); n >= 1; --n)
        if (Opinion* o = get(customer.get_opinion_recno(n))) o->customer = 0;
    customer.opinions.clear();
}

int32_t OpinionArray::write_save(File* file) {
    return write_array_section(file, slots, OPINION_FORM);
}

int32_t OpinionArray::read_save(File* file) {
    deinit();
    if (read_array_section(file, slots, OPINION_FORM)) return 1;
    error_report.show("%s: the customers' opinions are damaged.", file->file_name);
    // Frees the records that were read before the failure, leaving an empty array.
    deinit();
    return 0;
}
