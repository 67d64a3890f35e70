#include "interior/Floor.h"

#include "firm/Firm.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

void Floor::remove_unit(int32_t n) {
    call_log.add("Floor::remove_unit(%d, %d)", recno, n);
    if (n < 1 || n > int32_t(units.size())) return;
    const int16_t unit_recno = units[size_t(n - 1)];
    units.erase(units.begin() + (n - 1));
    Unit* unit = unit_array.get_unit(unit_recno);
    if (!unit) return;
    if (unit->firm) unit->firm->remove_unit_from_list(unit_recno);
    unit_array.units[size_t(unit_recno - 1)] = nullptr;
    ++unit_array.freed_count;
}
