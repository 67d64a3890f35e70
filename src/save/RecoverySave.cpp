#include "save/RecoverySave.h"

#include "game/Game.h"
#include "save/GameFile.h"
#include "save/SaveFileIo.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace recovery_save {
namespace {
// The scenario autosave the kept game travelled with; a load names its own.
char kept_autosave[sizeof autosave_file_name];
} // namespace

bool keep() {
    GameFile kept;
    std::snprintf(kept.file_name, sizeof kept.file_name, "%s", FILE_NAME);
    std::memcpy(kept_autosave, autosave_file_name, sizeof kept_autosave);
    // Only this run reads it back, after a failed load: it need not wait for the disk.
    return kept.write_file(nullptr, false) != 0;
}

bool check_and_keep(const char* file_name, bool keep_game) {
    GameFile::SectionCheck pending;
    if (!GameFile::begin_check(file_name, pending)) return false;
    const bool kept = keep_game && keep();
    if (!GameFile::finish_check(pending)) {
        if (kept) discard();
        return false;
    }
    return kept || !keep_game;
}

bool bring_back() {
    // What the failed load read is released as a game of its own.
    cur_game.in_game = 1;
    cur_game.deinit_game();
    GameFile kept;
    std::snprintf(kept.file_name, sizeof kept.file_name, "%s", FILE_NAME);
    const bool read = kept.read_file() != 0;
    if (read) {
        std::memcpy(autosave_file_name, kept_autosave, sizeof autosave_file_name);
        sys.set_mode(kept.view_mode, 0);
        sys.prev_view_mode = kept.prev_view_mode;
        game_option.apply();
        GameFile::continue_saved_random();
        cur_game.in_game = 1;
    } else {
        cur_game.deinit_game();
    }
    discard();
    return read;
}

void discard() {
    std::remove(save_io::full_path(FILE_NAME).c_str());
}
} // namespace recovery_save
