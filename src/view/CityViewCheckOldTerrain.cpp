// The same terrain test after the drawable objects were updated ("OLD TERRAIN FIND").
#include "view/CityView.h"

#include "core/CallLog.h"
#include "city/City.h"

void CityView::check_old_terrain(City* city) {
    call_log.add("CityView::check_old_terrain(%d)", city ? int(city->city_id) : 0);
}
