/*
 * Keeps the saved games as heap entries whose pointers sit in a growable array numbered from 1. A
 * scan empties the list, opens the matching files of one folder, has each header read into a new
 * entry, drops those that fail and sorts the rest by save time. Saving and loading themselves are
 * done by the entries, which report through the error text held here; the first text stays until
 * it is cleared. Naming a new save and writing the scenario autosave both search this list, not
 * the disk, so it has to be scanned first.
 */
#include "save/GameFileArray.h"
#include "platform/PathResolve.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileList.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "save/GameFile.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_ERROR.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {
constexpr char AUTOSAVE_NAME[] = "SAVE\\MVAUTO.SAV";
constexpr int32_t NAME_COUNT = 10000;

// The slot holds a pointer as raw bytes, so it is copied out; a number without a slot gives null,
// which callers test for.
GameFile* entry_at(const DynArray& array, int32_t i) {
    GameFile* entry = nullptr;
    if (const void* p = array.get(i)) std::memcpy(&entry, p, sizeof entry);
    return entry;
}

// qsort passes the addresses of slots, hence the double indirection. The times are compared, not
// subtracted, because a 64-bit difference does not fit the int result: times 200 and 100 give -1,
// so 200 comes first.
int compare_newest_first(const void* a, const void* b) {
    const GameFile* x = *static_cast<GameFile* const*>(a);
    const GameFile* y = *static_cast<GameFile* const*>(b);
    return x->save_time > y->save_time ? -1 : x->save_time < y->save_time ? 1 : 0;
}
} // namespace

GameFileArray::GameFileArray() : DynArray(sizeof(GameFile*), 10, 0) {}

// The slots hold plain pointers, so the entries have to be released here.
GameFileArray::~GameFileArray() {
    free_all();
}

void GameFileArray::init() {
    std::snprintf(folder, sizeof folder, "SAVE\\");
    // A folder that cannot be made leaves the list empty: saving reports its own failure.
    if (save_folder[0]) {
        const std::string path = save_io::full_path(folder);
        if (!misc.is_dir_exist(path.c_str())) ::mkdir(path.c_str(), 0755);
    }
    scan(folder, 0);
}

GameFile* GameFileArray::get(int32_t i) const {
    return entry_at(*this, i);
}

int32_t GameFileArray::number_of(const GameFile* entry) const {
    for (int32_t i = 1; entry && i <= count; ++i)
        if (entry_at(*this, i) == entry) return i;
    return 0;
}

void GameFileArray::scan(const char* folder_text, int32_t navigate) {
    // Copied before anything else because init() passes the `folder` member itself, which is
    // rewritten below.
    std::string listed = folder_text ? folder_text : "";
    if (navigate) {
        std::string current = folder;
        if (listed == ".\\") {
            listed = current;
        } else if (listed == "..\\") {
            // The closing backslash goes first so that the search finds the one before it:
            // "SAVE\OLD\" becomes "SAVE\", and "SAVE\" becomes the empty name, the saved-game
            // folder itself.
            if (!current.empty()) current.pop_back();
            const size_t cut = current.rfind('\\');
            listed = cut == std::string::npos ? std::string() : current.substr(0, cut + 1);
        } else {
            listed = current + listed;
        }
    }
    const std::string full = std::string(save_folder) + listed;
    // The listed names are the folder's own, so only the folder needs resolving, and once.
    std::string folder_path = resolve_game_path(full.c_str());
    if (!folder_path.empty() && folder_path.back() != '/') folder_path += '/';
    free_all();
    // One pass over the folder lists both kinds; only the names are needed, the open tells the
    // rest. The saves come first, each kind from its last name back: the order the newest-first
    // sort starts from, which saves of the same time keep.
    for (const std::vector<std::string>& names : list_file_names(folder_path, {"*.SAV", "*.AUT"})) {
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            const char* entry_name = it->c_str();
            const std::string name = listed + entry_name;
            File file;
            // A file that cannot be opened is simply not listed.
            if (!save_io::open(file, folder_path + entry_name, false, name.c_str())) continue;
            const int32_t i = add(&file);
            // A negative number means the header was refused although the entry was appended, so
            // it is taken out again. Clearing the text keeps one bad file from leaving a message
            // that would block later ones.
            if (i <= 0) {
                remove(-i);
                clear_error();
            }
        }
    }
    std::snprintf(folder, sizeof folder, "%s", listed.c_str());
    sort();
}

// Pairs mem_alloc with placement new; remove() undoes both in reverse. The entry is appended even
// when its header fails, so the caller can find it: a fifth entry that fails returns -5.
int32_t GameFileArray::add(File* file) {
    auto* entry = static_cast<GameFile*>(mem_alloc(sizeof(GameFile)));
    new (entry) GameFile();
    int32_t sign = 1;
    if (file) {
        // The open file's name is the one relative to the saved-game folder.
        std::snprintf(entry->file_name, GameFile::NAME_SIZE, "%s", file->file_name);
        sign = entry->read_info(file) ? 1 : -1;
    } else {
        entry->init_new();
    }
    DynArray::add(&entry);
    entry->index = int16_t(count);
    return count * sign;
}

// Pointers to the entry are dead afterwards. The `index` fields of the others are not touched
// here; sort() renews them.
void GameFileArray::remove(int32_t i) {
    GameFile* entry = entry_at(*this, i);
    if (!entry) return;
    entry->deinit();
    entry->~GameFile();
    mem_del(entry);
    remove_at(i);
}

void GameFileArray::free_all() {
    // From the last down, so that a removal does not shift the entries still to be visited.
    for (int32_t i = count; i >= 1; --i)
        remove(i);
    clear(1);
}

GameFile* GameFileArray::find(const char* file_name) const {
    for (int32_t i = count; i >= 1; --i) {
        GameFile* entry = entry_at(*this, i);
        if (misc.text_equal_nocase(entry->file_name, file_name)) return entry;
    }
    return nullptr;
}

void GameFileArray::set_error(const char* text) {
    if (!text || !text[0] || error_text[0]) return;
    std::snprintf(error_text, sizeof error_text, "%s", text);
}

void GameFileArray::sort() {
    if (count > 1) std::qsort(data, size_t(count), sizeof(GameFile*), compare_newest_first);
    for (int32_t i = 1; i <= count; ++i)
        entry_at(*this, i)->index = int16_t(i);
}

// The prefix is copied first because `name` is also the output. With folder "SAVE\", prefix "GAME"
// and SAVE\GAME0000.SAV listed, the result is SAVE\GAME0001.SAV.
int32_t GameFileArray::next_free_name(char* name, int32_t size) {
    const std::string prefix = name;
    for (int32_t i = 0; i < NAME_COUNT; ++i) {
        std::snprintf(name, size_t(size), "%s%s%04d.SAV", folder, prefix.c_str(), int(i));
        if (!find(name)) return 1;
    }
    // Every name is taken: no name is handed out, so no save is overwritten.
    std::snprintf(name, size_t(size), "%s", prefix.c_str());
    GameFile::set_error(t_error.gamefile_6(), nullptr);
    return 0;
}

int32_t GameFileArray::write_scenario_autosave() {
    // Saving runs with the speed state changed by restore_game_speed(0), so these six values are
    // kept and put back whether or not the save succeeds.
    const int16_t speed = sys.game_speed, paused = sys.paused_speed, prev = sys.prev_speed;
    const uint8_t run = sys.running;
    const uint32_t anchor = sys.skip_anchor, kept_anchor = sys.saved_anchor;
    sys.restore_game_speed(0);

    int32_t saved;
    if (GameFile* entry = find(AUTOSAVE_NAME)) {
        saved = entry->save(t_basic.save_1());
    } else {
        // The name must be set before saving, since the target path is derived from it. Only this
        // branch draws a picture; an entry already listed keeps the one it has.
        const int32_t i = add(nullptr);
        GameFile* created = get(i);
        const std::string name = std::string(folder) + "MVAUTO.SAV";
        std::snprintf(created->file_name, GameFile::NAME_SIZE, "%s", name.c_str());
        saved = created->save(t_basic.save_1());
        // A picture that cannot be made costs only the picture.
        if (saved && !created->save_thumbnail(city_view.view3d)) {
            char picture[GameFile::NAME_SIZE];
            created->thumbnail_name(picture);
            if (picture[0]) std::remove(save_io::full_path(picture).c_str());
        }
    }
    if (!saved) error_report.show("%s", error_text);

    sys.game_speed = speed;
    sys.paused_speed = paused;
    sys.prev_speed = prev;
    sys.running = run;
    sys.skip_anchor = anchor;
    sys.saved_anchor = kept_anchor;
    return saved;
}
