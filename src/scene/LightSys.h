#pragma once
// The city's light system, global `light_sys`: the time-of-day light of the sun and the sky,
// and the sun's shadow set-up for a view.
class Scene;
class View3D;

class LightSys {
public:
    // The blend between the light states of the hours; -1 starts it afresh.
    float blend_state = 0;

    // The per-tick time-of-day light step for the scene.
    void update(Scene* scene);
    // Places the sun light and the shadow set-up for the view.
    void prepare_view(View3D* view);
    // A calendar day has passed.
    void new_day();
};

extern LightSys light_sys;
