#include "view/CityView.h"

#include "core/CallLog.h"

void CityView::refresh(int32_t) {}

void CityView::process() {}

void CityView::render_ordered() {}

void CityView::render() {}

void CityView::pre_render() {
    call_log.add("CityView::pre_render()");
}
