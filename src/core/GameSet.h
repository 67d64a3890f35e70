#pragma once
// The data sets: short-name archives RESOURCE\<code>.SET whose members are whole dBASE
// tables, each set naming itself in its table HEADER (code and display name). `game_set`
// lists the sets, keeps one open, and hands out one table of it at a time; a table is
// valid until the next table is opened or the set is closed.
#include "core/Database.h"
#include "core/ResX.h"

#include <cstdint>

struct GameSetEntry {
    char code[9]; // without trailing blanks
    char name[61];
};
static_assert(sizeof(GameSetEntry) == 70, "set entry layout");

class GameSet {
public:
    uint8_t is_init = 0;
    int16_t open_set_no = 0;
    int16_t set_count = 0;
    GameSetEntry* sets = nullptr;
    ResX archive;
    Database db;
    uint8_t set_open = 0;
    // The code that `find_set` looked for last and did not find, so that opening "no
    // set" can say which set is missing.
    char missing_code[9] = {};

    GameSet() = default;
    ~GameSet() { deinit(); }

    void init();
    void deinit();
    void scan_sets();
    int32_t find_set(const char* code);
    void open_set(int32_t n);
    void close_set();
    Database* open_db(const char* table);
    Database* get_db() { return &db; }
};

extern GameSet game_set;
