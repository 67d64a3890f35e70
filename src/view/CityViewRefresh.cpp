// Renews the cached data of the kinds asked (bits; 31 all).
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::refresh(int32_t kinds) {
    call_log.add("CityView::refresh(%d)", kinds);
}
