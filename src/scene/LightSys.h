#pragma once
// The city's light system, global `light_sys`: the time-of-day light of the sun and the sky,
// and the sun's shadow set-up for a view.
class Scene;
class View3D;

class LightSys {
public:
    // The per-tick time-of-day light step for the scene.
    void update(Scene* scene);
    // Places the sun light and the shadow set-up for the view.
    void prepare_view(View3D* view);
};

extern LightSys light_sys;
