// The ground overlay of the city view: the marks drawn on the ground under the world's objects.
#include "core/CallLog.h"
#include "view/CityView.h"

void CityView::draw_ground_rect(float cx, float cy, float angle, float width, float height,
                                const uint8_t rgba[4]) {
    call_log.add("CityView::draw_ground_rect(%.0f, %.0f, %.3f, %.0f, %.0f, %u, %u, %u, %u)", cx, cy, angle,
                 width, height, rgba[0], rgba[1], rgba[2], rgba[3]);
}
