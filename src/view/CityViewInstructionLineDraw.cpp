#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::draw_instruction_line() {
    call_log.add("CityView::draw_instruction_line()");
}
