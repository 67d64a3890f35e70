#include "screens/front/GameOpEx.h"

#include "core/CallLog.h"

int32_t GameOpEx::init() {
    video_page = &video;
    return 1;
}

int32_t GameOpEx::deinit() {
    video_page = nullptr;
    return 1;
}

void GameOpEx::open(int32_t placement) {
    call_log.add("GameOpEx::open(%d)", placement);
    visible = 1;
}

void GameOpEx::close() {
    visible = 0;
}

void GameOpEx::process() {
    call_log.add("GameOpEx::process()");
}
