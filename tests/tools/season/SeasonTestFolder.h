#pragma once
// The game folder the season tool's whole-program tests play in: the test program's own copy of
// the sample data.
#include "support/TestPaths.h"

#include <string>

namespace season_test {
inline std::string game_folder() { return MV_GAME_DIR; }
} // namespace season_test
