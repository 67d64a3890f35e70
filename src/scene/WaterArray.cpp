#include "scene/WaterArray.h"

#include "core/CallLog.h"

void WaterArray::init() {
    slots.assign(INITIAL_SLOTS, nullptr);
}

void WaterArray::deinit() {
    slots.clear();
    slots.shrink_to_fit();
}

void WaterArray::process() {
    call_log.add("WaterArray::process()");
}
