#include "view/PlaceView.h"

void PlaceView::camera_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                                    const char* follow_mode, const char* follow_target) {
    call_log.add("PlaceView::camera_follow_curve(%s, %d, %g, %g, %s, %s)", curve, duration, ease_in, ease_out,
                 follow_mode, follow_target);
}
