/*
 * Logs the call by name and does nothing else.
 */
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::free_city_sectors() {
    call_log.add("CityView::free_city_sectors()");
}
