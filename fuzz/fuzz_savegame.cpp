// Saved games: the check (header and body framing, a compressed file expanded in memory, then
// every section read by the load's readers with the references between them, here in this
// process and released again) and the header reader, from a file of the input's bytes. A
// refused file is a clean 0; the file is never changed.
#include "FuzzSupport.h"
#include "core/File.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    if (!save_folder[0]) {
        char here[200];
        if (!getcwd(here, sizeof here)) return 0;
        std::snprintf(save_folder, sizeof save_folder, "%s/", here);
    }
    fuzz_write("SAVE\\FUZZ.SAV", in.data, in.size);
    game_file_array.clear_error();
    // No game runs here that the check could touch: it reads in this process.
    GameFile::check_in_this_process = true;
    fuzz_guard([&] {
        if (in.selector % 3 != 1) {
            GameFile::check("SAVE\\FUZZ.SAV");
            return;
        }
        GameFile entry;
        std::strcpy(entry.file_name, "SAVE\\FUZZ.SAV");
        File file;
        if (save_io::open(file, save_io::full_path(entry.file_name), false, entry.file_name)) entry.read_header(&file);
    });
    return 0;
}
