#pragma once
// The restaurant interior view, global `place_view`. Only what the application shell uses
// of it stands here until the views are built.
#include "core/CallLog.h"

#include <cstdint>

class Place;
class View3D;

class PlaceView {
public:
    View3D* view3d = nullptr;
    Place* shown_place = nullptr;
    uint8_t intro_scene = 0;

    bool is_intro_scene() const { return intro_scene != 0; }
    void process() {}
    void render() { call_log.add("PlaceView::render()"); }
    void render_deferred() {}
    void exit_to_city() {}
};

extern PlaceView place_view;
