#pragma once
// The restaurant interior view, global `place_view`. Only what the application shell uses
// of it stands here.
#include "core/CallLog.h"
#include "screens/front/OpMenu.h"
#include "script/DialogSystem.h"
#include "view/BaseView.h"
#include "game/Help.h"

#include <cstdint>

class Place;
class View3D;

class PlaceView : public BaseView {
public:
    PlaceView() : BaseView("PlaceView") {}

    View3D* view3d = nullptr;
    Place* shown_place = nullptr;
    uint8_t intro_scene = 0;
    uint8_t ending_scene = 0;
    uint8_t epilogue_scene = 0;
    uint32_t music_cue_time = 0; // real ms of the last music cue inside

    // The place shown, or null.
    Place* get_place() const { return shown_place; }
    bool is_intro_scene() const { return intro_scene != 0; }
    bool is_ending_scene() const { return ending_scene != 0; }
    bool is_epilogue_scene() const { return epilogue_scene != 0; }
    // The conversation box takes the input its own panels leave.
    void process() {
        if (dialog_system.get_dialog_count() >= 1) dialog_system.detect();
    }
    void process_world() { call_log.add("PlaceView::process_world()"); }
    void render() {
        call_log.add("PlaceView::render()");
        dialog_system.disp(7);
        for (int32_t layer : {1, 2, 4})
            help.disp(layer);
    }
    void render_deferred() {}
    void exit_to_city() {}
    // Inside a place the option menu's rows sit lower and saving is forbidden.
    void activate() {
        call_log.add("PlaceView::activate()");
        option_menu.forbid_save();
        option_menu.enter_interior();
    }
    void deactivate() {
        call_log.add("PlaceView::deactivate()");
        option_menu.allow_save();
        option_menu.leave_interior();
    }
    void close_panels() { call_log.add("PlaceView::close_panels()"); }
    // Shows the place whose name matches.
    void enter_place_by_name(const char* name) { call_log.add("PlaceView::enter_place_by_name(%s)", name); }

    // Along a curve of the place; follow modes "normal", "reverse", "item", "unit".
    void camera_follow_curve(const char* curve, int32_t duration, float ease_in, float ease_out,
                             const char* follow_mode, const char* follow_target);
};

extern PlaceView place_view;
