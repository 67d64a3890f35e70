/*
 * Only adds the call's name to the call log.
 */
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::free_floor_sectors() {
    call_log.add("CityView::free_floor_sectors()");
}
