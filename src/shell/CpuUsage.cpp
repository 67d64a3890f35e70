#include "shell/CpuUsage.h"

#include <SDL.h>

void CpuUsage::init(ProfileNames*) {
    deinit();
    frames = 0;
    total_ticks = 0;
    frame_start = read_counter();
    state = 1;
}

void CpuUsage::deinit() {
    state = 0;
}

void CpuUsage::frame_end(uint64_t frame_ticks) {
    if (state == 0) return;
    ++frames;
    total_ticks += frame_ticks;
}

uint64_t CpuUsage::read_counter() {
    return SDL_GetPerformanceCounter();
}
