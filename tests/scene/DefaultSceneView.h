#pragma once
// A scene and a view on it through a 640x480 target with the default camera (eye at
// (-100, 0, 0) looking along +x at the origin), as the tests and benchmarks that place things
// in a scene begin.
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

struct DefaultSceneView {
    Scene scene;
    View3D view;
    VgaBuf target;

    // The view on the scene; the caller makes its matrices once the camera stands.
    void open_scene_view() {
        scene.init();
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(&scene);
    }
};
