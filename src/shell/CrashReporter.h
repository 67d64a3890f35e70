#pragma once
// The crash reporter, global `crash_reporter`: armed once at start-up, it answers for a fault
// that escapes the game's protected run.
#include <cstdint>

class CrashReporter {
public:
    void init();
    // The whole reaction to a crash; `write_file` non-zero writes the report file.
    void report(void* instance, const void* exception_info, int32_t write_file, int32_t reserved);
};

extern CrashReporter crash_reporter;
