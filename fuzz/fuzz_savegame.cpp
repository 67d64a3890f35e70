// Saved games: the check (header and body framing, a compressed file expanded in memory, then
// every section read by the load's readers with the references between them, here in this
// process and released again) and the header reader, from a file of the input's bytes. A
// refused file is a clean 0; the file is never changed.
//
// The program is started once as the game starts, in the scratch copy of the sample game
// folder: the system with its window and device, then the game's tables and resources. A
// section that names a table's record (an item, a recipe, a city's map) is then read as the
// game reads it, so a played save is read to its last section.
#include "FuzzSupport.h"
#include "core/File.h"
#include "game/Game.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "screens/front/LoadingProgress.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {
bool start_as_the_game_starts() {
    fuzz_enter_game_folder();
    char here[200];
    if (!getcwd(here, sizeof here)) std::abort();
    std::snprintf(save_folder, sizeof save_folder, "%s/", here);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The software renderer draws on the calling thread: no worker threads, whose stacks would
    // not fit in the replay's address space, and no cores taken from the fuzzing.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!sys.init(nullptr)) {
        std::fprintf(stderr, "the system did not start\n");
        std::abort();
    }
    cur_game.init();
    cur_game.load_resources();
    loading_progress.end();
    game_file_array.init();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start_as_the_game_starts();
    (void)started;
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("SAVE\\FUZZ.SAV", in.data, in.size);
    game_file_array.clear_error();
    // No game runs here that the check could touch: it reads in this process.
    GameFile::check_in_this_process = true;
    const bool done = fuzz_guard([&] {
        if (in.selector % 3 != 1) {
            GameFile::check("SAVE\\FUZZ.SAV");
            return;
        }
        GameFile entry;
        std::strcpy(entry.file_name, "SAVE\\FUZZ.SAV");
        File file;
        if (save_io::open(file, save_io::full_path(entry.file_name), false, entry.file_name))
            entry.read_header(&file);
    });
    // A fatal report ended the check inside a section: what it read goes as a game of its own.
    if (!done) {
        cur_game.in_game = 1;
        cur_game.deinit_game();
    }
    return 0;
}
