#pragma once
// The network classes' logging: a message goes to the optional text handler only when the
// level is above its threshold.
#include <cstdarg>
#include <cstdint>

using CommLogHandler = void (*)(const char* text);

void comm_log(CommLogHandler handler, int32_t level, int32_t threshold, const char* format, va_list args);
