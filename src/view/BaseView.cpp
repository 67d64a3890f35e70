#include "view/BaseView.h"

#include "core/CallLog.h"
#include "scene/ActorArray.h"

void base_view_init() {
    base_view_deinit();
    base_view_actors = new ActorArray;
}

void base_view_deinit() {
    if (!base_view_actors) return;
    base_view_actors->clear();
    delete base_view_actors;
    base_view_actors = nullptr;
}

Actor* BaseView::get_actor(int32_t slot) {
    return base_view_actors ? base_view_actors->get_actor(slot) : nullptr;
}

void BaseView::camera_goto(const float t[3], float h_angle, float v_angle, float distance, int32_t duration,
                           float ease_in, float ease_out) {
    call_log.add("%s::camera_goto(%g, %g, %g, %g, %g, %g, %d, %g, %g)", view_name, t[0], t[1], t[2], h_angle,
                 v_angle, distance, duration, ease_in, ease_out);
}

void BaseView::camera_goto_look(const float t[3], const float e[3], int32_t duration, float ease_in,
                                float ease_out) {
    call_log.add("%s::camera_goto_look(%g, %g, %g, %g, %g, %g, %d, %g, %g)", view_name, t[0], t[1], t[2],
                 e[0], e[1], e[2], duration, ease_in, ease_out);
}

void BaseView::camera_fly_to_unit(int32_t unit_id, float angle_offset, float v_angle, float distance,
                                  int32_t duration, float ease_in, float ease_out, float height_offset,
                                  int32_t focus) {
    call_log.add("%s::camera_fly_to_unit(%d, %g, %g, %g, %d, %g, %g, %g, %d)", view_name, unit_id,
                 angle_offset, v_angle, distance, duration, ease_in, ease_out, height_offset, focus);
}

bool BaseView::is_camera_moving() const {
    call_log.add("%s::is_camera_moving()", view_name);
    return false;
}
