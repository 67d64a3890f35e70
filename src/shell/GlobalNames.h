#pragma once
// The names of the global objects in their order of construction, as the definition list in
// GlobalList.h gives them (exit destroys them in the reverse order).
#include <cstdint>

struct GlobalName {
    const char* name;
    // 1: one of our own (a platform layer's object, a plain value of the shell, a stand-in's
    // helper), defined beside the object it serves; 0: an object of the game's own order.
    uint8_t ours;
};

extern const GlobalName global_names[];
extern const int32_t global_name_count;
