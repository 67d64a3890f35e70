#pragma once
// The game folder the season tool's whole-program tests play in: the sample data CTest names.
#include <cstdlib>
#include <string>

namespace season_test {
inline std::string game_folder() {
    const char* data = std::getenv("MORVANTA_DATA");
    return data ? data : "";
}
} // namespace season_test
