#pragma once
// The tuning resource, global `game_play_res`: named sections of named keys, each key with
// a value text, read from the text members of an archive (RESOURCE\GAMEPLAY.RES). Names
// compare byte for byte with case; sections and keys are kept sorted by name, so a value
// costs two binary searches.
#include "tables/GamePlaySection.h"

#include <cstdint>

class GamePlayRes {
public:
    static constexpr int32_t LINE_LENGTH = 265;
    static constexpr int32_t FILE_NAME_SIZE = 261;

    GamePlaySection** section_array = nullptr;
    uint16_t section_count = 0;
    uint16_t section_capacity = 0;
    // The archive read last, named when a value the game asks for is missing.
    char file_name[FILE_NAME_SIZE] = {};

    GamePlayRes() = default;
    ~GamePlayRes() { free(); }
    GamePlayRes(const GamePlayRes&) = delete;
    GamePlayRes& operator=(const GamePlayRes&) = delete;

    // Reads every member of the archive, the last one first, into what is loaded already:
    // sections of one name merge and keys are appended. `long_names` picks the archive form.
    void load(const char* archive_name, bool long_names);
    void free();

    // The section of that name, or null.
    GamePlaySection* get_section(const char* section_name) const;
    // The i-th section in name order, 1-based and unchecked.
    GamePlaySection* get_section_at(int32_t i) const { return section_array[i - 1]; }

    // One member's text (see the .cpp for the line kinds).
    void read_member(const uint8_t* bytes, int32_t size);

private:
    GamePlaySection* find_or_add_section(const char* section_name);
    void sort();
};

extern GamePlayRes game_play_res;

// The value text of a key of `game_play_res`. The resource must hold every value the game
// reads: a missing section or key ends the program, naming the file, the section and the key.
const char* tuning_value(const char* section_name, const char* key_name);
