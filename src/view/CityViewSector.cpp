// The scene sector an object of that room stands in. Until the city's floor sectors are built
// for the selected restaurant, everything stands in the city scene's first sector.
#include "view/CityView.h"

#include "core/CallLog.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

Sector* CityView::get_sector(int16_t room_id) {
    call_log.add("CityView::get_sector(%d)", room_id);
    Scene* scene = view && view->scene ? view->scene : get_scene(); // the scene the view shows
    return scene ? scene->get_sector(1) : nullptr;
}
