// Why the floor rules refused an edit, kept for the instruction line while a tool runs. The
// same rules run for the interior view and the scripts, whose refusals are not shown here.
#include "view/CityView.h"

#include <cstdio>

void CityView::set_edit_message(const char* text, int32_t kind) {
    if (handler_running != 1) return;
    std::snprintf(edit_message, sizeof edit_message, "%s", text ? text : "");
    edit_message_kind = kind;
}
