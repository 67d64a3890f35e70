#pragma once
// The dialogs of the conversation box by slot, from 1. Removing one empties its slot and
// keeps the count; only `clear` takes the count back to 0.
#include <cstddef>
#include <cstdint>
#include <vector>

class DialogEntry;

class DialogList {
public:
    std::vector<DialogEntry*> slots; // owned; null for an emptied slot

    DialogList() { slots.reserve(20); }
    DialogList(const DialogList&) = delete;
    DialogList& operator=(const DialogList&) = delete;
    ~DialogList() { clear(); }

    int32_t size() const { return int32_t(slots.size()); }
    // A copy of the entry in a new slot at the end; its index.
    int32_t add(const DialogEntry& entry);
    void remove(int32_t i);
    void clear();
    DialogEntry* get(int32_t i) const { return i >= 1 && i <= size() ? slots[size_t(i - 1)] : nullptr; }
};
