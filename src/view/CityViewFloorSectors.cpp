// The open floor's sectors.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::build_floor_sectors() {
    call_log.add("CityView::build_floor_sectors()");
}
