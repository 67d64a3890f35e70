/*
 * Finds the place of an event: get_site goes from the message or person to a site number, get_city
 * from there to the city, and a failed lookup gives 0.
 */
#include "game/GameEvent.h"

#include "game/MessageArray.h"
#include "interior/OccupierArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

int32_t GameEvent::get_site() const {
    if (message) {
        const Message* m = message_array[message];
        return m ? m->site : 0;
    }
    if (unit >= 1 && unit <= unit_array.size()) {
        const Unit* u = unit_array.get(unit);
        return u ? u->get_firm_site() : 0;
    }
    return 0;
}

int32_t GameEvent::get_city() const {
    const Occupier* site = occupier_array.get(get_site());
    return site ? site->city_recno : 0;
}
