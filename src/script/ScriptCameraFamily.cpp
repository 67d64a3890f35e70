/*
 * Runs the camera built-ins by name: execute starts a flight, and poll answers true once the
 * camera concerned has stopped. Both compare names without regard to case, and a name that matches
 * nothing has no effect and polls as finished. Poll works out the view again from the call's
 * arguments, as execute stores none. The city view also keeps pushed camera options, which
 * cam_fly_to_unit adds to and the poll of cam_fly_to_firm can pop.
 */
#include "script/ScriptCameraFamily.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "mesh/Actor.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptFuncNode.h"
#include "unit/Unit.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <strings.h>

namespace {
bool is(const char* name, const char* builtin) {
    return strcasecmp(name, builtin) == 0;
}

// "CITY_VIEW" or "PLACE_VIEW"; null for any other name.
BaseView* view_by_name(const char* name) {
    if (is(name, "CITY_VIEW")) return &city_view;
    if (is(name, "PLACE_VIEW")) return &place_view;
    return nullptr;
}

// The interior view for a unit on a place's floor, else the city view.
BaseView* view_of(const Unit* unit) {
    return unit->get_place() ? static_cast<BaseView*>(&place_view) : &city_view;
}

// A null view counts as still, so a call with an unknown view name does not keep a script waiting.
bool is_moving(const BaseView* view) {
    return view && view->is_camera_moving();
}

// The argument count picks the form: 8 describe the eye by h, v and distance around the target, 6
// give the eye as a vector. With another count no flight starts.
void cam_goto(ScriptCallArgs& a) {
    BaseView* view = view_by_name(a.get_text(1));
    float target[3], eye[3];
    a.get_vector(2, target);
    if (a.count() == 8) {
        const float h = a.get_float(3), v = a.get_float(4), distance = a.get_float(5);
        const int32_t duration = a.get_int(6);
        const float ease_in = a.get_float(7), ease_out = a.get_float(8);
        if (!a.failed && view) view->camera_goto(target, h, v, distance, duration, ease_in, ease_out);
    } else if (a.count() == 6) {
        a.get_vector(3, eye);
        const int32_t duration = a.get_int(4);
        const float ease_in = a.get_float(5), ease_out = a.get_float(6);
        if (!a.failed && view) view->camera_goto_eye(target, eye, duration, ease_in, ease_out);
    }
}

// Aims at the centre of the actor's bounding sphere, taken once when the call runs. 7 arguments
// give h, v and distance, 5 give an eye vector; another count moves nothing.
void cam_follow_unit(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    Actor* body = unit && !a.failed ? unit->get_actor() : nullptr;
    if (!body) return;
    D3DVECTOR centre{};
    float radius = 0;
    body->get_bound_sphere(&centre, &radius, 1);
    const float target[3] = {centre.x, centre.y, centre.z};
    BaseView* view = view_of(unit);
    if (a.count() == 7) {
        const float h = a.get_float(2), v = a.get_float(3), distance = a.get_float(4);
        const int32_t duration = a.get_int(5);
        const float ease_in = a.get_float(6), ease_out = a.get_float(7);
        view->camera_goto(target, h, v, distance, duration, ease_in, ease_out);
    } else if (a.count() == 5) {
        float eye[3];
        a.get_vector(2, eye);
        const int32_t duration = a.get_int(3);
        const float ease_in = a.get_float(4), ease_out = a.get_float(5);
        view->camera_goto_eye(target, eye, duration, ease_in, ease_out);
    }
}

void cam_fly_to_unit(ScriptCallArgs& a) {
    Unit* unit = a.unit(1);
    if (a.failed || !unit) return;
    BaseView* view = view_of(unit);
    // The option in force is pushed before any flight starts; a flight in the interior view pushes
    // nothing.
    if (view == &city_view) city_view.push_camera_option(city_view.camera_option);
    // From 8 arguments on, the script supplies the flight's figures itself; with fewer, the fixed
    // ones below apply.
    if (a.count() >= 8) {
        const float offset = a.get_float(2), v = a.get_float(3), distance = a.get_float(4);
        const int32_t duration = a.get_int(5);
        const float ease_in = a.get_float(6), ease_out = a.get_float(7), height = a.get_float(8);
        view->camera_fly_to_unit(unit->recno, offset, v, distance, duration, ease_in, ease_out, height, 0);
        return;
    }
    if (unit->get_visitor_link()) {
        // The draw of 0 or 1 picks an offset of -0.5 or 0.5, so the side varies from call to call.
        const float offset = misc.random_range(0, 1) ? 0.5f : -0.5f;
        view->camera_fly_to_unit(unit->recno, offset, 0.8f, 300, 2000, 0, 0, 0, 0);
        return;
    }
    // For a unit not on a place's floor this is the second push of the call: first the current
    // option, then option 1.
    if (!unit->get_place()) city_view.push_camera_option(1);
    // The actor found through actor_aux is preferred; the two flights differ only in the height
    // argument, 49 or 54. With neither actor no flight starts.
    if (BaseView::get_actor(unit->actor_aux))
        view->camera_fly_to_unit(unit->recno, 0, 0.35f, 80, 2000, 0, 0, 49, 1);
    else if (unit->get_actor())
        view->camera_fly_to_unit(unit->recno, 0, 0.35f, 80, 2000, 0, 0, 54, 1);
}

void cam_fly_to_firm(ScriptCallArgs& a) {
    Firm* firm = a.restaurant(1);
    if (a.failed || !firm) return;
    city_view.focus_on_occupier(firm->recno, false, false);
}

void cam_follow_curve(ScriptCallArgs& a) {
    FixedStr curve(a.get_text(1));
    const int32_t duration = a.get_int(2);
    const float ease_in = a.get_float(3), ease_out = a.get_float(4);
    FixedStr mode(a.get_text(5)), target(a.get_text(6));
    if (!a.failed)
        place_view.cam_follow_curve(curve.text, duration, ease_in, ease_out, mode.text, target.text);
}
} // namespace

void ScriptCameraFamily::execute(ScriptFuncNode& call, uint8_t owner_kind, void* owner) {
    ScriptCallArgs a(call, owner_kind, owner);
    const char* name = call.name.text;
    if (is(name, "cam_is_moving")) {
        BaseView* view = view_by_name(a.get_text(1));
        // The answer is stored at once as 1 or 0; poll has no case for this name and so reports it
        // finished.
        if (!a.failed) a.set_int(is_moving(view) ? 1 : 0);
    } else if (is(name, "cam_goto")) {
        cam_goto(a);
    } else if (is(name, "cam_follow_unit")) {
        cam_follow_unit(a);
    } else if (is(name, "cam_fly_to_unit")) {
        cam_fly_to_unit(a);
    } else if (is(name, "cam_fly_to_firm")) {
        cam_fly_to_firm(a);
    } else if (is(name, "cam_follow_curve")) {
        cam_follow_curve(a);
    }
}

bool ScriptCameraFamily::poll(ScriptFuncNode& call, void* owner) {
    // Poll receives no owner kind, so the one kept on the node is used; without it a unit argument
    // of 0 could not be resolved to the owner.
    ScriptCallArgs a(call, call.owner_kind, owner);
    const char* name = call.name.text;
    if (is(name, "cam_goto")) return a.count() < 1 || !is_moving(view_by_name(a.get_text(1)));
    if (is(name, "cam_follow_unit") || is(name, "cam_fly_to_unit")) {
        Unit* unit = a.count() >= 1 ? a.unit(1) : nullptr;
        // The view is chosen afresh on each poll, so it follows a unit that has since entered or
        // left a place. A unit that no longer resolves ends the wait.
        return !unit || !is_moving(view_of(unit));
    }
    if (is(name, "cam_fly_to_firm")) {
        if (city_view.is_camera_moving()) return false;
        // The pop happens on the poll that finds the camera still, and only for an empty
        // restaurant name. Polling again after a true answer would pop once more.
        if (a.count() >= 1 && !a.get_text(1)[0]) city_view.pop_camera_option();
        return true;
    }
    if (is(name, "cam_follow_curve")) return !place_view.is_camera_moving();
    return true;
}
