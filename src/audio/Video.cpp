#include "audio/Video.h"

int32_t Video::update(uint32_t) {
    return is_open() ? 0 : VIDEO_STATE_STOPPED;
}

void Video::close() {
    stream_open = 0;
}
