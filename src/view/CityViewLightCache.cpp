// Empties the cache of the lights shown.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::clear_light_cache() {
    call_log.add("CityView::clear_light_cache()");
}
