#include "unit/UnitArray.h"

#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"

#include <new>
#include <utility>

namespace {
// Freed unit blocks by size; a handful of role sizes exist, so a short list serves. The list is
// never destroyed: units are still deleted while the program's globals are torn down (a game
// ended by the system's destructor at exit), after a list made on first use would be gone.
std::vector<std::pair<size_t, std::vector<void*>>>& spare_units() {
    static auto* const spare = new std::vector<std::pair<size_t, std::vector<void*>>>;
    return *spare;
}
} // namespace

void* Unit::operator new(size_t size) {
    for (auto& [block, list] : spare_units())
        if (block == size && !list.empty()) {
            void* p = list.back();
            list.pop_back();
            // The next unit of this size takes the block below: its lines, long out of the
            // cache when many units came and went, are fetched while this one is made.
            if (!list.empty()) {
                const auto* next = static_cast<const char*>(list.back());
                for (size_t at = 0; at < size; at += 64)
                    __builtin_prefetch(next + at, 1);
            }
            return p;
        }
    return ::operator new(size);
}

void Unit::operator delete(void* p, size_t size) {
    if (!p) return;
    for (auto& [block, list] : spare_units())
        if (block == size) {
            list.push_back(p);
            return;
        }
    spare_units().emplace_back(size, std::vector<void*>{p});
}

Unit* UnitArray::create_unit(int32_t unit_type) {
    switch (unit_type) {
    case 1:
        return new UnitCustomer;
    case 2:
        return new UnitChef;
    case 5:
        return new UnitCaptain;
    case 7:
        return new UnitServer;
    case 9:
        return new UnitPorter;
    case 11:
        return new UnitReceptionist;
    case 12:
    case 13:
        return new UnitPlayer;
    case 14:
        return new UnitPerformer;
    default: // 3, 4, 6, 8 and 10 are kinds of the table no unit is made of
        return nullptr;
    }
}

int32_t UnitArray::add_unit(int32_t unit_type) {
    if (get_live_count() >= MAX_LIVE) return 0;
    Unit* unit = create_unit(unit_type);
    if (!unit) return 0;
    unit->array_owned = 1;
    // The most recently freed slot first; a slot emptied by other means than `del_unit`
    // (not in the list) is found from the end.
    int32_t recno = 0;
    while (!free_slots.empty() && !recno) {
        const int32_t n = free_slots.back();
        free_slots.pop_back();
        if (n >= 1 && n <= size() && !get(n)) recno = n;
    }
    for (int32_t n = size(); !recno && freed_count > 0 && n >= 1; --n)
        if (!get(n)) recno = n;
    if (recno) {
        units[size_t(recno - 1)] = unit;
        --freed_count;
    } else {
        units.push_back(unit);
        recno = size();
    }
    unit->recno = recno;
    return recno;
}

bool UnitArray::add_unit_at(Unit* unit, int32_t recno) {
    if (!unit || recno < 1 || recno > MAX_LIVE) return false;
    if (recno <= size() && get(recno)) return false;
    while (size() < recno) {
        units.push_back(nullptr);
        ++freed_count;
    }
    units[size_t(recno - 1)] = unit;
    --freed_count;
    std::erase(free_slots, recno);
    unit->recno = recno;
    unit->array_owned = 1;
    return true;
}

namespace {
// The recno of the last unit deleted, for the hint below (only a hint: shared by arrays).
int32_t last_deleted_recno = 0;
} // namespace

void UnitArray::del_unit(int32_t recno) {
    if (recno < 1 || recno > size()) return;
    Unit* unit = get(recno);
    if (!unit) return;
    // Units are often deleted in a run over the array (a game's end, a crowd leaving, from
    // the last to the first or in steps): the unit two steps further is fetched while this
    // one is deleted, as its bytes are likely long out of the cache: the lines its deletion
    // reads, the unit's first ones and the first of its role's own fields.
    const int32_t step = recno - last_deleted_recno;
    last_deleted_recno = recno;
    const int32_t ahead = recno + 2 * step;
    if (ahead >= 1 && ahead <= size())
        if (const auto* next = reinterpret_cast<const char*>(get(ahead))) {
            for (size_t at = 0; at < 192; at += 64)
                __builtin_prefetch(next + at);
            __builtin_prefetch(next + sizeof(Unit));
            __builtin_prefetch(next + sizeof(Unit) + 63);
        }
    units[size_t(recno - 1)] = nullptr;
    ++freed_count;
    free_slots.push_back(recno);
    if (unit->array_owned) delete unit; // the destructor deinitialises it
}

void UnitArray::free_all() {
    long_list_1.clear();
    long_list_2.clear();
    short_list_1.clear();
    short_list_2.clear();
    sub_step_units.clear();
    for (int32_t n = size(); n >= 1; --n)
        del_unit(n);
    units.clear();
    free_slots.clear();
    freed_count = 0;
}
