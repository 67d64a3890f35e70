#pragma once
// Every texture effect of the game, read at engine start from the scripts of the archive
// "RESOURCE\texteff.res" (one script a member) and kept until engine end. Record n is
// records[n - 1]; materials select records by number through their stage-mode word.
#include "render/TextureEffect.h"

#include <cstdint>

class FileTxt;

class TextureEffectRes {
public:
    static constexpr const char* ARCHIVE_NAME = "RESOURCE\\texteff.res";

    int32_t* sorted_index; // record numbers ordered by name, case-insensitive
    TextureEffect* records;
    int16_t count;
    uint8_t loaded;

    TextureEffectRes();
    ~TextureEffectRes();

    void init();
    void deinit();
    void load();
    // 1-based record number of the effect with this name (any letter case), 0 when absent.
    int find(const char* name) const;
    // Record n (1-based), null outside 1 to count.
    TextureEffect* get(int n) const { return n >= 1 && n <= count ? records + (n - 1) : nullptr; }

    // Value of a stage-operation or argument word (any letter case); 0 for other words.
    static int32_t keyword_value(const char* word);
    // Wave kind of a word: "Linear" 0, "Sin" 1, "Cos" 2, "Tan" 3, "Sin^2" 4, "Cos^2" 5, "1/x^2" 6;
    // other words 0.
    static int32_t wave_kind(const char* word);
    // Fills a zero-filled record from one effect script. Scripts of another version than 1 or
    // 2 leave it empty. A layer, stage or frame count that the record (or any effect) cannot
    // hold is damage: the program stops naming `source`.
    static void parse(TextureEffect& rec, FileTxt& txt, const char* source);
    // Frees the frame-duration arrays of a record.
    static void free_record(TextureEffect& rec);

    void build_index();
};

extern TextureEffectRes texture_effect_res;
