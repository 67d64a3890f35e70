#include "view/CityView.h"

#include "core/CallLog.h"

#include <cstdio>

void CityView::set_edit_message(const char* text, int32_t kind) {
    call_log.add("CityView::set_edit_message(%s, %d)", text ? text : "", kind);
    std::snprintf(edit_message, sizeof edit_message, "%s", text ? text : "");
    edit_message_kind = kind;
}
