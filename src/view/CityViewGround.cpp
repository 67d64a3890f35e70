// The ground overlay of the city view: the marks drawn on the ground under the world's objects.
#include "view/CityView.h"

void CityView::draw_ground_rect(float cx, float cy, float z, float angle, float width, float height,
                                const uint8_t rgba[4]) {
    // Lifted a little off the ground so that the mark is not lost in the ground's own depth.
    constexpr float LIFT = 2.0f;
    add_overlay_rotated_rect(cx, cy, z + LIFT, width, height, angle, rgba);
}
