#include "support/TestPaths.h"

const char* mv_test_game_dir() { return MV_TEST_PATH_GAME_DIR; }
const char* mv_test_fixtures_dir() { return MV_TEST_PATH_FIXTURES; }
const char* mv_test_built_fixtures_dir() { return MV_TEST_PATH_BUILT_FIXTURES; }
