#include "platform/PathResolve.h"

std::string resolve_game_path(const char* path) {
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}
