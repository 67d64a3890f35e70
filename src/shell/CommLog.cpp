/*
 * Formats a message into a fixed 256-byte buffer, cutting off longer text, for the handler to use
 * during the call.
 */
#include "shell/CommLog.h"

#include <cstdio>

void comm_log(CommLogHandler handler, int32_t level, int32_t threshold, const char* format, va_list args) {
    if (!handler || level <= threshold) return;
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    handler(text);
}
