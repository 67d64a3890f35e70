#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::redraw_effect(WorldObject* object) {
    call_log.add("CityView::redraw_effect(%p)", static_cast<void*>(object));
}
