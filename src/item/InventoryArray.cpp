#include "item/InventoryArray.h"

#include <algorithm>
#include <cstdint>

void InventoryArray::free_all() {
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
    if (kind == 0) e->item_id = id;
    if (kind == 1) e->ingredient_id = id;
    e->kind = kind;
    e->quantity = quantity;
    e->quality = grade;
    e->price = value;
    e->owner = owner;
    int32_t n = 0;
    if (!freed.empty()) {
        n = freed.back();
        freed.pop_back();
        entries[size_t(n - 1)] = e;
    } else {
        entries.push_back(e);
        n = size();
    }
    e->recno = int16_t(n);
    return e->recno;
}

int16_t InventoryArray::restore_entry(const InventoryEntry& saved) {
    const int32_t n = saved.recno;
    if (n < 1 || (n <= size() && entries[size_t(n - 1)])) {
        const int16_t got = add_entry(saved.kind, 0, saved.quantity, saved.quality, saved.price, saved.owner);
        InventoryEntry* e = get(got);
        if (!e) return 0;
        e->item_id = saved.item_id, e->ingredient_id = saved.ingredient_id;
        return got;
    }
    // The slots up to it that nothing holds are free for later entries.
    while (size() < n) {
        entries.push_back(nullptr);
        if (size() < n) freed.insert(freed.begin(), size());
    }
    std::erase(freed, n);
    auto* e = new InventoryEntry(saved);
    entries[size_t(n - 1)] = e;
    return e->recno;
}

void InventoryArray::del_entry(int32_t recno) {
    InventoryEntry* e = get(recno);
    if (!e) return;
    delete e;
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
