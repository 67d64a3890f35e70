// The restaurant's steps that reach its walkers in the city.
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include <vector>

void Firm::release_walkers(int32_t all) {
    City* city = city_array.get_city(city_recno);
    if (!city) return;
    // Collected first: sending a party home takes its members' walkers out of the list too.
    std::vector<int32_t> ids;
    for (int32_t n = city->walker_ids.count; n >= 1; --n) {
        const Walker* w = city->get_walker(n);
        if (w && (w->entering_occupier_id == recno || (all && w->waiting_occupier_id == recno)))
            ids.push_back(w->id);
    }
    // The people on them go home (or go, without a home), so no visitor waits on a walker
    // that is gone.
    for (int32_t id : ids)
        walker_array.retire(id);
}
