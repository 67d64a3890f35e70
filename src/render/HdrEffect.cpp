#include "render/HdrEffect.h"

#include "core/CallLog.h"

bool HdrEffect::check_support(GfxSystem*, const GfxCaps&, uint32_t) {
    return false;
}

void HdrEffect::init() {
    state = 1;
}

void HdrEffect::release() {
    if (state > 0) state = 0;
}

void HdrEffect::on_display_change() {
    call_log.add("HdrEffect::on_display_change()");
}
