#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::draw_rating_overlay(uint8_t layers) {
    call_log.add("CityView::draw_rating_overlay(%d)", layers);
}
