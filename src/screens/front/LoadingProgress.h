#pragma once
// The loading screen, global `loading_progress`. Only the calls a quick load makes stand here.
#include "core/CallLog.h"

#include <cstdint>

class LoadingProgress {
public:
    void begin(int32_t) {}
    // Shows the step text of that key.
    void show(const char*) {}
    void end() { call_log.add("LoadingProgress::end()"); }
};

extern LoadingProgress loading_progress;
