#pragma once
// The loading screen, global `loading_progress`. Only the calls a quick load makes stand
// here until the front end is built.
#include <cstdint>

class LoadingProgress {
public:
    void begin(int32_t) {}
    // Shows the step text of that key.
    void show(const char*) {}
    void end() {}
};

extern LoadingProgress loading_progress;
