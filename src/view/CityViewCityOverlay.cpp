// The city's overlay step (empty).
#include "view/CityView.h"

#include "core/CallLog.h"
#include "city/City.h"

void CityView::update_city_overlay(City* city) {
    call_log.add("CityView::update_city_overlay(%d)", city ? int(city->city_id) : 0);
}
