#include "firm/FranchiseArray.h"

#include "firm/Firm.h"
#include "interior/OccupierArray.h"

#include <cstdio>

int32_t FranchiseArray::add(int32_t occupier_id, int32_t group) {
    Firm* firm = firm_of(occupier_array.get(occupier_id));
    if (!firm || firm->group_recno != group) return 0;
    firm->leave_franchise();
    const int32_t chain = add();
    std::snprintf(get(chain)->name, sizeof get(chain)->name, "%s", firm->get_name());
    firm->set_franchise(chain);
    return chain;
}
