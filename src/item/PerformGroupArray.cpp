/*
 * Hands out and takes back the numbers of performance groups, which the array owns; a number is
 * its slot's index plus one.
 */
#include "item/PerformGroupArray.h"

#include "city/Building.h"
#include "interior/OccupierArray.h"

int32_t PerformGroupArray::add(int32_t type, int32_t occupier_recno) {
    Occupier* occupier = occupier_array.get(occupier_recno);
    if (!occupier || !occupier->as_building()) return 0;
    // The first empty slot wins: with groups 1 and 3 alive, the new one becomes group 2.
    size_t slot = 0;
    while (slot < groups.size() && groups[slot])
        ++slot;
    if (slot == groups.size()) groups.push_back(nullptr);
    auto* g = new PerformGroup;
    g->init(type, occupier_recno);
    g->recno = int16_t(slot + 1);
    groups[slot] = g;
    return g->recno;
}

void PerformGroupArray::del(int32_t n) {
    PerformGroup* g = get(n);
    if (!g) return;
    g->release();
    delete g;
    groups[size_t(n - 1)] = nullptr;
}

void PerformGroupArray::clear() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    groups.clear();
}
