// Saved games: the check (header and body framing, a compressed file expanded in memory), the
// header reader, and a whole read of the header and body into the game's objects, from a
// file of the input's bytes. A refused file is a clean 0; the file is never changed.
#include "FuzzSupport.h"
#include "core/File.h"
#include "game/CampaignVarArray.h"
#include "game/GameEventSys.h"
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
    fuzz_guard([&] {
        switch (in.selector % 3) {
        case 0:
            GameFile::check("SAVE\\FUZZ.SAV");
            break;
        case 1: {
            GameFile entry;
            std::strcpy(entry.file_name, "SAVE\\FUZZ.SAV");
            File file;
            if (save_io::open(file, save_io::full_path(entry.file_name), false, entry.file_name))
                entry.read_header(&file);
            break;
        }
        default: {
            GameFile entry;
            std::strcpy(entry.file_name, "SAVE\\FUZZ.SAV");
            File file;
            if (save_io::open(file, save_io::full_path(entry.file_name), false, entry.file_name) &&
                entry.read_header(&file))
                GameFile::read_body(&file);
            // The next input starts from a fresh game again.
            game_event_sys.clear();
            campaign_var_array.clear();
            break;
        }
        }
    });
    return 0;
}
