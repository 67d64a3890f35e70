#include "shell/CrashReporter.h"

#include "core/CallLog.h"

void CrashReporter::init() {
    call_log.add("CrashReporter::init()");
}

void CrashReporter::report(void*, const void*, int32_t write_file, int32_t reserved) {
    call_log.add("CrashReporter::report(%d, %d)", write_file, reserved);
}
