#pragma once
// The base of the city and interior views. Only the shared actor array of the views (every
// actor the views create for world objects, addressed by 1-based slot) and the camera
// moves the scripts ask of a view stand here.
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
};

// Made when the resources are loaded; null before.
extern ActorArray* base_view_actors;
