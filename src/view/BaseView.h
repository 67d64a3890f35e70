#pragma once
// The base of the city and interior views. Only the shared actor array of the views (every
// actor the views create for world objects, addressed by 1-based slot) and the camera
// moves the scripts ask of a view stand here.
#include "core/CallLog.h"

#include <cstdint>

class Actor;
class ActorArray;

class BaseView {
public:
    const char* view_name; // the derived view's, in the lines its camera moves record

    explicit BaseView(const char* name) : view_name(name) {}

    // The actor of that slot of the shared array, null outside or while it is not made.
    static Actor* get_actor(int32_t slot);

    // The camera moves of the scripts (angles in radians, times in ms, ease shares as
    // fractions of the duration).
    void camera_goto(const float target[3], float h_angle, float v_angle, float distance, int32_t duration,
                     float ease_in, float ease_out);
    void camera_goto_look(const float target[3], const float eye[3], int32_t duration, float ease_in,
                          float ease_out);
    void camera_fly_to_unit(int32_t unit_id, float angle_offset, float v_angle, float distance,
                            int32_t duration, float ease_in, float ease_out, float height_offset,
                            int32_t focus);
    bool is_camera_moving() const;

    // A pending left press inside the view picks the actor under the mouse; what it owns,
    // 0 (or null) when nothing of that kind was clicked.
    int32_t clicked_item_identity() { return 0; }
    int32_t clicked_decor() { return 0; }
    class Unit* clicked_unit() {
        return nullptr;
    }
    // Removes a world object's actor so that the view builds it again.
    void delete_actor(int32_t actor) { call_log.add("BaseView::delete_actor(%s, %d)", view_name, actor); }
    // Shows the pop-up of a unit that cannot talk now.
    void show_busy_popup() { call_log.add("BaseView::show_busy_popup(%s)", view_name); }
};

// Made when the resources are loaded; null before and after.
extern ActorArray* base_view_actors;
// The shared actor array's life: made by the load order, every actor deleted with it by the
// release order.
void base_view_init();
void base_view_deinit();
