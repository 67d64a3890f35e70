// Whether the restaurants' rating overlay is up, and its drawing.
#include "view/CityView.h"

#include "core/CallLog.h"

bool CityView::wants_rating_overlay() {
    call_log.add("CityView::wants_rating_overlay()");
    return false;
}
