// What the city draws over its objects.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::draw_city_extras() {
    call_log.add("CityView::draw_city_extras()");
}
