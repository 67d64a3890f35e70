#pragma once
// The tuning resource, global `game_play_res`: named sections of named keys, each with a
// value text. Here it answers the values that the application shell reads, from a table of
// its own; lookups of other names find nothing.
#include <cstdint>

struct GamePlayKey {
    char name[9];
    char value[256];
};

class GamePlaySection {
public:
    char name[9] = {};
    const GamePlayKey* keys = nullptr;
    uint16_t key_count = 0;

    // The key of that name (compared with case), or null.
    const GamePlayKey* get_key(const char* key_name) const;
};

class GamePlayRes {
public:
    uint8_t loaded = 0;

    void init() { loaded = 1; }
    void deinit() { loaded = 0; }
    // The section of that name (compared with case), or null.
    const GamePlaySection* get_section(const char* section_name) const;
};

extern GamePlayRes game_play_res;

// The value text of a key of `game_play_res`. The resource must hold every value the game
// reads, so a missing section or key ends the program, naming both.
const char* tuning_value(const char* section_name, const char* key_name);
