// The editor's instruction line.
#include "view/CityView.h"

#include "core/CallLog.h"

bool CityView::can_show_instruction_line() {
    call_log.add("CityView::can_show_instruction_line()");
    return false;
}
