#pragma once
// The loading screen, global `loading_progress`. Only the calls of the quick load and of the
// game's load and release orders stand here; each step's text is recorded.
#include "core/CallLog.h"

#include <cstdint>

class LoadingProgress {
public:
    void init() { call_log.add("LoadingProgress::init()"); }
    void deinit() { call_log.add("LoadingProgress::deinit()"); }
    void begin(int32_t) {}
    // Shows one step with that text.
    void show(const char* text) { call_log.add("LoadingProgress::show(%s)", text); }
    // Counts one step without a text.
    void advance() { call_log.add("LoadingProgress::advance()"); }
    void end() { call_log.add("LoadingProgress::end()"); }
};

extern LoadingProgress loading_progress;
