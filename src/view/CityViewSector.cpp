// The scene sector an object of that room stands in.
#include "view/CityView.h"

#include "core/CallLog.h"

Sector* CityView::get_sector(int16_t room_id) {
    call_log.add("CityView::get_sector(%d)", room_id);
    return nullptr;
}
