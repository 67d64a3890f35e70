#include "save/GameFileArray.h"

#include "core/FileList.h"
#include "core/Misc.h"
#include "save/GameFile.h"
#include "shell/ProgramEntry.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

GameFileArray::GameFileArray() = default;
GameFileArray::~GameFileArray() = default;

void GameFileArray::init() {
    // A folder that cannot be made leaves the list empty: saving reports its own failure.
    std::error_code error;
    if (save_folder[0])
        std::filesystem::create_directories(std::filesystem::path(save_folder) / "SAVE", error);
    scan(".\\", 1);
}

void GameFileArray::deinit() {
    entries.clear();
}

GameFile* GameFileArray::find(const char* file_name) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (misc.text_equal_nocase((*it)->file_name, file_name)) return it->get();
    }
    return nullptr;
}

GameFile* GameFileArray::add(const char* file_name) {
    entries.push_back(std::make_unique<GameFile>());
    GameFile* entry = entries.back().get();
    if (file_name) {
        std::strncpy(entry->file_name, file_name, GameFile::NAME_SIZE - 1);
        entry->load(0); // the header: a damaged file stays listed without one
    }
    return entry;
}

void GameFileArray::scan(const char* folder, int32_t) {
    entries.clear();
    const std::string base = std::string(save_folder) + (folder ? folder : "");
    FileList list;
    for (const char* pattern : {"SAVE\\*.SAV", "SAVE\\*.AUT"})
        list.scan((base + pattern).c_str(), 1);
    for (int32_t i = 1; i <= list.count; ++i)
        add((std::string("SAVE\\") + list.get_entry(i)->name).c_str());
}

GameFile* GameFileArray::get(int32_t i) const {
    return i >= 1 && i <= size() ? entries[size_t(i - 1)].get() : nullptr;
}

int32_t GameFileArray::number_of(const GameFile* entry) const {
    for (int32_t i = 1; i <= size(); ++i) {
        if (entries[size_t(i - 1)].get() == entry) return i;
    }
    return 0;
}
