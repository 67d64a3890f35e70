#pragma once
// Where the tests find the built game folder and their fixtures. The paths are compiled into
// one source file only, so no other test unit's compile line names the build folder and the
// compiler cache serves a fresh clone in another folder.
const char* mv_test_game_dir();
const char* mv_test_fixtures_dir();
const char* mv_test_built_fixtures_dir();

#define MV_GAME_DIR mv_test_game_dir()
#define MV_TEST_FIXTURES mv_test_fixtures_dir()
#define MV_BUILT_FIXTURES mv_test_built_fixtures_dir()
