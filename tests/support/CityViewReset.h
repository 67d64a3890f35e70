#pragma once
// Puts the global city view back to its state before its load (the tests that drive the shell
// set its fields by hand): nothing shown, nothing selected, no flight, its camera manager idle
// at zero, and the recipe book over it closed.
#include "screens/menu/RecipeIn.h"
#include "view/CityView.h"

inline void reset_city_view() {
    CityView& v = city_view;
    v.view3d = nullptr;
    v.view = nullptr;
    v.cam_man = nullptr;
    v.shown_city = nullptr;
    v.city_index = 0;
    v.selected_firm = v.cached_selected_firm = v.last_selected_firm = nullptr;
    v.selected_occupier = v.open_floor = v.selected_room = 0;
    v.mode = v.prev_mode = 0;
    v.active = 0;
    v.mouse_camera_enabled = 1;
    v.flight_active = v.zoom_done = v.entered = 0;
    v.flight_start = 0;
    v.contest_pending = 0;
    v.contest_building = nullptr;
    v.follow_unit = 0;
    delete[] v.saved_clock;
    v.saved_clock = nullptr;
    CamMan& m = v.camera_manager;
    m.start = m.target = m.current = {};
    m.progress = 0;
    m.duration = 0;
    // The recipe book takes the city view's input while it is open.
    recipe_menu_interface.reset();
}
