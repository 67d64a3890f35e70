// The handler of its mode: the frame's world input.
#include "view/CityView.h"

#include "core/CallLog.h"

int16_t CityView::process_add_item() {
    call_log.add("CityView::process_add_item()");
    return 0;
}
