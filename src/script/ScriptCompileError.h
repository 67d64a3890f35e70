#pragma once
// Thrown by the event-script parser at its first error; the compile catches it and
// reports the text with the line of the token it stopped at.
#include <cstdint>

struct ScriptCompileError {
    char text[401] = {};
    int32_t line = 0;
};
