#include "screens/front/GameOptionVideo.h"

#include "core/CallLog.h"

void GameOptionVideo::enter() {
    if (loaded) return;
    reload();
    loaded = 1;
}

void GameOptionVideo::update_controls() {
    call_log.add("GameOptionVideo::update_controls()");
}

void GameOptionVideo::apply_controls(uint8_t at_once) {
    call_log.add("GameOptionVideo::apply_controls(%d)", at_once);
}
