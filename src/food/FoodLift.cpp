#include "food/FoodLift.h"

#include "firm/Firm.h"
#include "food/FoodLiftArray.h"
#include "interior/OccupierArray.h"
#include "tables/TuningValue.h"

int32_t FoodLift::max_order = 0;

void FoodLift::read_class_settings() {
    max_order = tuning_whole("FOODLIFT", "maxOrder");
}

namespace {
Firm* firm_of(int32_t occupier) {
    Occupier* o = occupier_array.get(occupier);
    return o ? o->as_firm() : nullptr;
}
} // namespace

int16_t FoodLiftArray::add(int32_t firm) {
    auto* lift = new FoodLift;
    int32_t n;
    if (!freed.empty()) {
        n = freed.back();
        freed.pop_back();
        lifts[size_t(n - 1)] = lift;
    } else {
        lifts.push_back(lift);
        n = size();
    }
    lift->id = int16_t(n);
    lift->firm = int16_t(firm);
    if (Firm* f = firm_of(firm)) id_list_add(f->food_lifts, n);
    return int16_t(n);
}

void FoodLiftArray::remove(int32_t n) {
    FoodLift* lift = get(n);
    if (!lift) return;
    if (Firm* f = firm_of(lift->firm))
        for (int32_t k = f->food_lifts.count; k >= 1; --k)
            if (*static_cast<const int16_t*>(f->food_lifts.get(k)) == n) {
                f->food_lifts.remove_at(k);
                break;
            }
    delete lift;
    lifts[size_t(n - 1)] = nullptr;
    freed.push_back(n);
}

void FoodLiftArray::clear() {
    for (size_t n = lifts.size(); n >= 1; --n)
        delete lifts[n - 1];
    lifts.clear();
    freed.clear();
}
