// How far the city view's camera stands from what it looks at: the traffic density and the
// cars' shadows scale with it.
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "view/CityView.h"

float CityView::get_camera_distance() const {
    if (!view3d) return 0;
    ViewCamera camera;
    view3d->get_camera(&camera);
    return camera.distance;
}
