#include "scene/LightSys.h"

#include "core/CallLog.h"

void LightSys::update(Scene* scene) {
    call_log.add("LightSys::update(%s)", scene ? "scene" : "null");
}

void LightSys::prepare_view(View3D* view) {
    call_log.add("LightSys::prepare_view(%s)", view ? "view" : "null");
}

void LightSys::new_day() {
    call_log.add("LightSys::new_day()");
}
