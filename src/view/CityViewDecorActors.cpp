// The actors of a city's decor.
#include "view/CityView.h"

#include "core/CallLog.h"
#include "city/City.h"

void CityView::create_decor_actors(City* city) {
    call_log.add("CityView::create_decor_actors(%d)", city ? int(city->city_id) : 0);
}
