#pragma once
// The restaurant interior view, global `place_view`. Only what the application shell uses
// of it stands here.
#include "core/CallLog.h"
#include "game/Help.h"

#include <cstdint>

class Place;
class View3D;

class PlaceView {
public:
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
    void process() {}
    void process_world() { call_log.add("PlaceView::process_world()"); }
    void render() {
        call_log.add("PlaceView::render()");
        for (int32_t layer : {1, 2, 4})
            help.disp(layer);
    }
    void render_deferred() {}
    void exit_to_city() {}
    void activate() { call_log.add("PlaceView::activate()"); }
    void deactivate() { call_log.add("PlaceView::deactivate()"); }
    void close_panels() { call_log.add("PlaceView::close_panels()"); }
    // Enters the place of that name.
    void enter_place(const char* name) { call_log.add("PlaceView::enter_place(%s)", name); }
};

extern PlaceView place_view;
