/*
 * Keeps stock entries in numbered slots, so an entry's number stays good while others come and go.
 * Entry n sits at index n - 1; deleting one nulls its slot and puts the number in `freed` for
 * later use. Adding, restoring and loading must keep the two lists in step: a number in `freed`
 * has to name a null slot.
 */
#include "item/InventoryArray.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "item/SavedSlots.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void InventoryArray::free_all() {
    // Freed slots are null and deleting null does nothing, so no slot needs a test.
    for (int32_t n = size(); n >= 1; --n)
        delete entries[size_t(n - 1)];
    entries.clear();
    freed.clear();
}

int16_t InventoryArray::add_entry(int16_t kind, int16_t id, float quantity, int16_t grade, float value,
                                  int16_t owner) {
    // Entry numbers are 16-bit: a full array takes no more.
    if (freed.empty() && size() >= INT16_MAX) return 0;
    auto* e = new InventoryEntry{};
    // Kind 1 with id 7 gives ingredient 7 and leaves stock_id 0. A result of 0 means no entry, as
    // numbers start at 1.
    if (kind == 0) e->stock_id = id;
    if (kind == 1) e->ingredient = id;
    e->kind = kind;
    e->quantity = quantity;
    e->grade = grade;
    e->value = value;
    e->owner = owner;
    const int32_t n = saved_slots::take_slot(entries, freed, e);
    e->recno = int16_t(n);
    return e->recno;
}

int16_t InventoryArray::restore_entry(const InventoryEntry& saved) {
    const int32_t n = saved.recno;
    // The array's own section may have brought the entry back already.
    if (const InventoryEntry* there = get(n); there && !std::memcmp(there, &saved, sizeof saved))
        return int16_t(n);
    // The saved number is unusable or another entry holds it, so the stock gets a new number and
    // the caller must go on with the returned one. Both ids are copied afterwards because
    // add_entry is given id 0.
    if (n < 1 || (n <= size() && entries[size_t(n - 1)])) {
        const int16_t got = add_entry(saved.kind, 0, saved.quantity, saved.grade, saved.value, saved.owner);
        InventoryEntry* e = get(got);
        if (!e) return 0;
        e->stock_id = saved.stock_id, e->ingredient = saved.ingredient;
        return got;
    }
    // The slots up to it that nothing holds are free for later entries.
    while (size() < n) {
        entries.push_back(nullptr);
        // With 2 slots and n = 5, slots 3 and 4 are added empty and listed as free, while slot 5
        // is kept out for this entry. They go to the front, leaving the latest freed numbers at
        // the back.
        if (size() < n) freed.insert(freed.begin(), size());
    }
    // n may be an older freed slot; left in the list, the number could be handed out again while
    // this entry holds it.
    std::erase(freed, n);
    auto* e = new InventoryEntry(saved);
    entries[size_t(n - 1)] = e;
    return e->recno;
}

void InventoryArray::del_entry(int32_t recno) {
    InventoryEntry* e = get(recno);
    if (!e) return;
    delete e;
    // The slot stays as null, so the entries above it keep their numbers.
    entries[size_t(recno - 1)] = nullptr;
    freed.push_back(recno);
}

InventoryEntry* InventoryArray::consume(int32_t recno, float amount) {
    InventoryEntry* e = get(recno);
    if (e) e->quantity -= amount;
    return e;
}

int32_t InventoryArray::count() const {
    int32_t n = 0;
    for (const InventoryEntry* e : entries)
        n += e != nullptr;
    return n;
}

int32_t InventoryArray::write_file(File* file) const {
    const uint16_t count = uint16_t(size());
    return file->file_write(&count, 2) && saved_slots::write_slots(file, entries) &&
           saved_slots::write_freed(file, freed);
}

int32_t InventoryArray::read_file(File* file) {
    free_all();
    const char* why = nullptr;
    uint16_t count = 0;
    if (!file->file_read(&count, 2)) why = "the slot count is missing";
    if (!why)
        why = saved_slots::read_slots(file, count, entries, [](const InventoryEntry& e, int32_t n) {
            // An entry must carry the number of the slot it is read into, since lookups go by
            // slot.
            return e.recno == n && (e.kind == 0 || e.kind == 1);
        });
    if (!why) why = saved_slots::read_freed(file, entries, freed);
    if (why) {
        // Entries taken in before the damage was found are dropped too, so no half-loaded stock
        // remains.
        free_all();
        error_report.show("%s: the inventory is damaged (%s).", file->file_name, why);
        return 0;
    }
    return 1;
}
