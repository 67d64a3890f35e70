#pragma once
// Where the tests find the built game folder and their fixtures. The paths are compiled into
// one source file only, so no other test unit's compile line names the build folder and the
// compiler cache serves a fresh clone in another folder.
//
// MV_GAME_DIR is the test program's own copy of the built game folder, made the first time it
// is asked for, in the program's temporary folder, and removed when the program ends: the test
// programs run side by side, and what one of them writes there (a city's road cache, a file a
// test damages on purpose, a game it starts) must not reach another. MORVANTA_DATA names the
// copy from then on, for the game programs a test starts. A death test's child uses its
// parent's copy; one whose parent has none reads the built folder itself, as a child that dies
// could not remove a copy of its own.
const char* mv_test_game_dir();
const char* mv_test_fixtures_dir();
const char* mv_test_built_fixtures_dir();
// Told by the test main: this process is the program (not a death test's child started again).
void mv_test_note_entry(bool death_test_child);

#define MV_GAME_DIR mv_test_game_dir()
#define MV_TEST_FIXTURES mv_test_fixtures_dir()
#define MV_BUILT_FIXTURES mv_test_built_fixtures_dir()
