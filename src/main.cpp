// The program entry.
#include "core/MemEntry.h"
#include "platform/HostSystem.h"
#include "shell/ProgramEntry.h"

#include <cstdio>

int main(int argc, char** argv) {
    mem_note_entry();
    // The game reads its data by paths relative to its data folder.
    if (!host_enter_game_folder()) {
        std::fprintf(stderr, "Morvanta 2: cannot enter the game data folder \"%s\".\n", host_game_folder().c_str());
        return EXIT_CODE_FAILED;
    }
    return win_main(argc, argv);
}
