// The sectors of the selected restaurant's storeys.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::build_firm_floors() {
    call_log.add("CityView::build_firm_floors()");
}
