#pragma once
// The city view, global `city_view`. Only what the application shell uses of it stands
// here until the views are built: its 3D view (null before the view is built), the
// entered flag, the selected firm, and the per-frame and refresh calls.
#include <cstdint>

class View3D;
class Firm;

// Kinds of cached data `CityView::refresh` renews.
enum : int32_t { CITY_REFRESH_WATER_REFLECTION = 0x1, CITY_REFRESH_WATER = 0x10 };

class CityView {
public:
    View3D* view3d = nullptr;
    uint8_t entered = 0;
    uint8_t draws_deferred = 0; // the 3D view is drawn after the interface
    Firm* selected_firm = nullptr;

    Firm* get_selected_firm() const { return selected_firm; }
    void refresh(int32_t kinds);
    void process();
    void render_ordered();
    void render();
    void pre_render();
};

extern CityView city_view;
