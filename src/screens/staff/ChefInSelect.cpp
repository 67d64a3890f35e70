// What the staff screen works out before it draws: the main-character chef, the shown members
// chosen again when their choice lapsed, and the highlighted applicants.
#include "screens/staff/ChefIn.h"

#include "people/UnitChef.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

UnitChef* ChefIn::find_main_chef() {
    for (int32_t id = 1; id <= unit_array.size(); ++id) {
        Unit* u = unit_array.get_unit(id);
        if (!u) continue;
        if (UnitChef* chef = u->as_chef(); chef && chef->is_master) return chef;
    }
    return nullptr;
}
