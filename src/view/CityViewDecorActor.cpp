/*
 * Writes the call and its decor id to the call log.
 */
#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::create_decor_actor(int32_t decor_id) {
    call_log.add("CityView::create_decor_actor(%d)", decor_id);
}
