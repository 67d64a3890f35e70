#include "core/CallLog.h"

#include <cstdarg>
#include <cstdio>

namespace {
// A runaway test loop must not eat the machine's memory.
constexpr std::size_t max_lines = 100000;
} // namespace

void CallLog::start() {
    entries.clear();
    recording = true;
}

void CallLog::add(const char* format, ...) {
    if (!recording || entries.size() >= max_lines) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // A line longer than 511 characters is stored cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    entries.emplace_back(text);
}

// Passing the last hit plus one as `from` checks that one call came after another.
int CallLog::find(const std::string& line, std::size_t from) const {
    for (std::size_t i = from; i < entries.size(); ++i)
        if (entries[i] == line) return static_cast<int>(i);
    return -1;
}

void StandIn::init() const {
    call_log.add("%s::init()", stand_in_class);
}

void StandIn::deinit() const {
    call_log.add("%s::deinit()", stand_in_class);
}

void StandIn::create(int16_t x, int16_t y, int16_t width, int16_t height, uint8_t scale, uint8_t input,
                     uint8_t visible) const {
    call_log.add("%s::create(%d, %d, %d, %d, %d, %d, %d)", stand_in_class, x, y, width, height, scale, input,
                 visible);
}

void StandIn::destroy() const {
    call_log.add("%s::destroy()", stand_in_class);
}
