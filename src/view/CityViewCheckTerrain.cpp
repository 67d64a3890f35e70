// The shown city must carry the new terrain ("Old terrain not supported" otherwise); the
// terrain check comes with the city sectors.
#include "view/CityView.h"

#include "core/CallLog.h"
#include "city/City.h"

void CityView::check_terrain(City* city) {
    call_log.add("CityView::check_terrain(%d)", city ? int(city->city_id) : 0);
}
