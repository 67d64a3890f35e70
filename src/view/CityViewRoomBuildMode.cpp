// The handler of its mode: the frame's world input.
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::process_add_room() {
    call_log.add("CityView::process_add_room()");
}
