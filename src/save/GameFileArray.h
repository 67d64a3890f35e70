#pragma once
// The list of saved games (*.SAV and *.AUT below the saved-game folder), global
// `game_file_array`. Entries are numbered from 1.
#include <cstdint>
#include <memory>
#include <vector>

class GameFile;

class GameFileArray {
public:
    GameFileArray();
    ~GameFileArray();

    // With the resources: the saved-game folder's "SAVE\" is made when missing and listed.
    void init();
    // Every entry goes.
    void deinit();

    // The entry of that file name, letter case ignored, searched from the last entry; null
    // when there is none.
    GameFile* find(const char* file_name) const;
    // A new entry: read from `file`, or empty with null; the caller names it.
    GameFile* add(const char* file_name);
    // Lists the saved games of "SAVE\" below `folder` (relative to the saved-game folder)
    // anew.
    void scan(const char* folder, int32_t flag);

    int32_t size() const { return static_cast<int32_t>(entries.size()); }
    GameFile* get(int32_t i) const;
    // The entry's number, 0 when it is not in the list.
    int32_t number_of(const GameFile* entry) const;

private:
    std::vector<std::unique_ptr<GameFile>> entries;
};

extern GameFileArray game_file_array;
