// The camera moves of the views: each builds a target record and hands it to the view's camera
// manager, or shows it at once when the move has no time.
#include "view/BaseView.h"

#include "core/ByteAngle.h"
#include "firm/Firm.h"
#include "mesh/Actor.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CamMan.h"

#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
} // namespace

// Without a 3D view nothing can move.
bool BaseView::is_camera_moving() const {
    // A progress of 1 or more counts as arrived, which is why camera_goto writes 1 when it shows a
    // pose at once.
    return view && cam_man && cam_man->progress < 1.0f;
}

void BaseView::step_camera() {
    // The view test comes last, so the manager advances even without a 3D view; the view receives
    // the current record only when process() returns true.
    if (cam_man && cam_man->process() && view) view->set_camera(&cam_man->current);
}

void BaseView::camera_goto(const float target[3], float h_dir, float v_dir, float distance, int32_t time,
                           float accel_share, float brake_share) {
    if (!view || !cam_man) return;
    ViewCamera current, next;
    view->get_camera(&current);
    // Starting from a copy keeps the fields that are not set below at their present values.
    next = current;
    next.target = {target[0], target[1], target[2]};
    next.heading = h_dir;
    next.tilt = v_dir;
    next.distance = distance;
    if (time <= 0) {
        // Marks a move still under way as finished, so is_camera_moving() turns false at once.
        cam_man->progress = 1.0f;
        view->set_camera(&next);
        return;
    }
    cam_man->set_state(&current, &next);
    cam_man->duration = time;
    cam_man->accel_share = accel_share;
    cam_man->brake_share = brake_share;
}

void BaseView::camera_goto_eye(const float target[3], const float eye[3], int32_t time, float accel_share,
                               float brake_share) {
    if (!view) return;
    ViewCamera current, orbit;
    view->get_camera(&current);
    CameraPose pose;
    // The pose is filled from the present orbit first, then its two points are replaced; get_orbit
    // turns them into the heading, tilt and distance that camera_goto takes.
    pose.set_from_orbit(current);
    pose.target = {target[0], target[1], target[2]};
    pose.eye = {eye[0], eye[1], eye[2]};
    pose.get_orbit(&orbit);
    const float t[3] = {orbit.target.x, orbit.target.y, orbit.target.z};
    camera_goto(t, orbit.heading, orbit.tilt, orbit.distance, time, accel_share, brake_share);
}

namespace {
D3DVECTOR root_position(Actor* actor) {
    TransformNode* root = actor->get_root();
    if (!root) return {};
    // The node is updated before its world matrix is read, as the position comes from that
    // matrix's translation row.
    root->update(1);
    return {root->world._41, root->world._42, root->world._43};
}
} // namespace

void BaseView::camera_fly_to_unit(int32_t unit_id, float heading_offset, float v_dir, float distance,
                                  int32_t time, float accel_share, float brake_share, float height_offset,
                                  int32_t aim) {
    Unit* unit = unit_array.get_unit(unit_id);
    if (!unit) return;
    Actor* accessory = get_actor(unit->actor_aux);
    Actor* body = get_actor(unit->actor_recno);
    D3DVECTOR a = {}, b = {};
    if (accessory) {
        float radius = 0;
        accessory->get_bound_sphere(&a, &radius, 1);
    } else if (body) {
        // The unit's models carry no attachment bones yet: its body's root stands in for them.
        a = root_position(body);
    }
    if (body) b = root_position(body);
    D3DVECTOR target = aim == 0 ? a : b;
    target.z += height_offset;
    float h = unit->dir.get_radian() + heading_offset + PI / 2.0f;
    if (Firm* firm = unit->get_firm()) h += firm->get_h_dir();
    // Brings the heading into the range above -PI up to and including PI. A unit direction of PI
    // with no offset and no firm gives 1.5 PI here, and one subtraction makes it -0.5 PI.
    while (h > PI)
        h -= 2.0f * PI;
    while (h <= -PI)
        h += 2.0f * PI;
    const float t[3] = {target.x, target.y, target.z};
    camera_goto(t, h, v_dir, distance, time, accel_share, brake_share);
}
