// What a drawn city object asks of the view each frame.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::update_car(Car* car) {
    call_log.add("CityView::update_car(%p)", static_cast<void*>(car));
}
