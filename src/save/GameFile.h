#pragma once
// One saved game of the saved-game list. Until the saved-game file itself is built, a save
// holds only its description, so that the quick keys and the lists have real files to work
// on. Either way a save is written to a temporary file that replaces the old one only when
// it is complete, and reading a damaged file changes nothing on disk.
#include <cstdint>

class View3D;

// The scenario autosave of the current game, kept by its loads and saves.
extern char scenario_autosave_name[261];

class GameFile {
public:
    static constexpr int NAME_SIZE = 261;
    static constexpr int DESCRIPTION_SIZE = 80;

    char file_name[NAME_SIZE] = {}; // below the saved-game folder, "SAVE\QUICKSAV.SAV"
    char description[DESCRIPTION_SIZE + 1] = {};

    // 1 on success; 0 with `error_text` set.
    int32_t load(int32_t mode);
    int32_t save(const char* description_text);
    // Renders and writes the 128 x 128 picture of the save from the view; 0 on failure.
    int32_t save_thumbnail(View3D* view);

    // The message the last failure left for the caller.
    static const char* error_text();
};
