// Saved games: the check (header and body framing, a compressed file expanded in memory, then
// every section read by the load's readers with the references between them, here in this
// process and released again) and the header reader, from a file of the input's bytes. A
// refused file is a clean 0; the file is never changed.
//
// The program is started once as the game starts, in the scratch copy of the sample game
// folder: the system with its window and device, then the game's tables and resources. A
// section that names a table's record (an item, a recipe, a city's map) is then read as the
// game reads it, so a played save is read to its last section.
//
// With FUZZ_SAVEGAME_SECTIONS set, each input the check reads prints one line to stderr: how
// many of the 43 sections its readers read, and whether the check passed or what it refused
// with. Run over a corpus (`fuzz_savegame -runs=0 DIR`) it shows how far the inputs reach.
#include "FuzzSupport.h"
#include "core/File.h"
#include "game/Game.h"
#include "platform/MessageBox.h"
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
int32_t sections_read = 0;

// Counts the sections read and never stops the read.
bool count_section(int32_t section) {
    sections_read = section;
    return false;
}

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
    if (std::getenv("FUZZ_SAVEGAME_SECTIONS")) GameFile::section_fault = count_section;
    return true;
}

bool ensure_started() {
    static const bool started = start_as_the_game_starts();
    return started;
}
} // namespace

// The fuzzing engine starts the game before the first input, so that the seconds the start
// takes never count towards an input's time limit. The replay, which has no such step, starts
// it at its first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ensure_started();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ensure_started();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("SAVE\\FUZZ.SAV", in.data, in.size);
    game_file_array.clear_error();
    // No game runs here that the check could touch: it reads in this process.
    GameFile::check_in_this_process = true;
    sections_read = 0;
    const int32_t boxes = platform_message_box_shown_count();
    int32_t passed = -1;
    const bool done = fuzz_guard([&] {
        if (in.selector % 3 != 1) {
            passed = GameFile::check("SAVE\\FUZZ.SAV");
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
    if (GameFile::section_fault == count_section && in.selector % 3 != 1) {
        // The reader's own refusal when it showed one, else the check's text.
        const char* why = platform_message_box_shown_count() > boxes ? platform_message_box_last_text().c_str()
                                                                     : GameFile::error_text();
        std::fprintf(stderr, "sections read %d/%d: %s%s\n", sections_read, GameFile::SECTION_COUNT,
                     passed == 1 ? "passed" : done ? "refused: " : "ended: ", passed == 1 ? "" : why);
    }
    return 0;
}
