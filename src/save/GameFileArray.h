#pragma once
// The list of saved games (*.SAV and *.AUT of the listed folder below the saved-game
// folder), global `game_file_array`: newest first after a scan, numbered from 1. It also
// keeps the first error text of the saved-game operations, names new saves and writes the
// scenario autosave.
#include "core/DynArray.h"

#include <cstdint>

class GameFile;

class GameFileArray : public DynArray {
public:
    static constexpr int FOLDER_SIZE = 260;
    static constexpr int ERROR_SIZE = 256;

    char folder[FOLDER_SIZE] = {}; // relative to the saved-game folder, "SAVE\" after init
    char error_text[ERROR_SIZE] = {};

    GameFileArray();
    ~GameFileArray() override;

    // With the resources: "SAVE\" is made when missing and listed.
    void init();
    // Every entry goes.
    void deinit() { free_all(); }

    // Navigate mode: ".\" keeps the folder, "..\" goes one up, anything else goes down.
    void scan(const char* folder_text, int32_t navigate);
    // A new entry at the end: read from the open file, or blank with null. +i when it was
    // added at i with its header read (or blank), -i when its header could not be read.
    int32_t add(File* file);
    void remove(int32_t i);
    void free_all();
    // The entry of that name, letter case ignored, searched from the last; null when none.
    GameFile* find(const char* file_name) const;
    // Keeps the first text: a text is stored only while none is kept.
    void set_error(const char* text);
    void clear_error() { error_text[0] = 0; }
    // Newest save time first, renumbered 1..n.
    void sort();
    // `name` holds the prefix on entry and the first unused folder + prefix + NNNN.SAV on
    // return; 0 (and an error text) when all 10,000 are taken.
    int32_t next_free_name(char* name, int32_t size);
    // The autosave of a won scenario, SAVE\MVAUTO.SAV, written at normal speed.
    int32_t write_scenario_autosave();

    int32_t size() const { return count; }
    GameFile* get(int32_t i) const;
    // The entry's number, 0 when it is not in the list.
    int32_t number_of(const GameFile* entry) const;
};

extern GameFileArray game_file_array;
