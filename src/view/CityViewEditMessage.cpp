#include "view/CityView.h"

#include "core/CallLog.h"

#include <cstdio>

void CityView::set_edit_message(const char* text) {
    call_log.add("CityView::set_edit_message(%s)", text ? text : "");
    std::snprintf(edit_message, sizeof edit_message, "%s", text ? text : "");
}
