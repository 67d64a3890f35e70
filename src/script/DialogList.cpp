/*
 * Stores heap copies of dialog entries in numbered slots and deletes each one when its slot is
 * removed or the list cleared.
 */
#include "script/DialogList.h"

#include "script/DialogEntry.h"

int32_t DialogList::add(const DialogEntry& entry) {
    slots.push_back(new DialogEntry(entry));
    return size();
}

void DialogList::remove(int32_t i) {
    if (i < 1 || i > size()) return;
    delete slots[size_t(i - 1)];
    slots[size_t(i - 1)] = nullptr;
}

void DialogList::clear() {
    for (int32_t i = size(); i >= 1; --i)
        remove(i);
    slots.clear();
}
