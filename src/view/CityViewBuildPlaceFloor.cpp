// The sectors of the selected place's floor.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::build_place_floor() {
    call_log.add("CityView::build_place_floor()");
}
