#include "people/PerformGroupStart.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "interior/Floor.h"
#include "item/FurniRes.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"

namespace {
// The first group type of the city that the stage can host, 0 when none.
int32_t start_group_for(const ItemStage& stage, int32_t city_res_id) {
    for (int32_t t = 1; t <= perform_group_res.size(); ++t) {
        const PerformGroupType* type = perform_group_res.get(t);
        if (type->city && type->city != city_res_id) continue;
        if (furni_res.is_stage_for_perform_group(stage, t)) return t;
    }
    return 0;
}
} // namespace

int32_t hire_start_performers(Firm* firm) {
    if (!firm) return 0;
    const City* city = city_array.get_city(firm->city_recno);
    const int32_t city_res_id = city ? city->city_res_id : 0;
    int32_t hired = 0;
    for (int32_t storey = 1; storey <= firm->floors.count; ++storey) {
        const Floor* floor = firm->get_floor(storey);
        if (!floor) continue;
        // Props placed on a stage join the storey's list: only the items there before count.
        const size_t count = floor->items.size();
        for (size_t n = 0; n < count; ++n) {
            Item* item = item_array.get(floor->items[n].recno);
            ItemStage* stage = item ? item->as_stage() : nullptr;
            if (!stage || stage->perform_group) continue;
            const int32_t type = start_group_for(*stage, city_res_id);
            const int32_t group = type ? firm->hire_perform_group(type) : 0;
            if (!group) continue;
            stage->set_perform_group(group);
            if (stage->perform_group == group) {
                ++hired;
                continue;
            }
            // A group the stage would not take is not kept on the payroll.
            for (int32_t n = firm->performers.count; n >= 1; --n)
                if (firm->get_perform_group(n) == perform_group_array.get(group)) firm->remove_perform_group(n);
        }
    }
    return hired;
}
