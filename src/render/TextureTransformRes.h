#pragma once
// Every texture-coordinate animation of the game, read at system start from the texts of the
// archive "RESOURCE\textran.res" and from the loose .TTI texts under "RESOURCE\" (one text a
// model). Models and entries are numbered from 1; users keep numbers, not pointers.
#include "render/TexTranEntry.h"
#include "render/TexTranModel.h"

#include <cstdint>

class FileTxt;

class TextureTransformRes {
public:
    static constexpr const char* FOLDER = "RESOURCE\\";
    static constexpr const char* ARCHIVE_NAME = "textran.res";
    static constexpr const char* EXTENSION = ".TTI";

    int32_t* entry_index; // entry numbers by (model name, sub-name), case-insensitive
    int32_t* model_index; // model numbers by name, case-insensitive
    TexTranModel* models;
    int32_t model_count;
    int32_t model_capacity;
    TexTranEntry** entries;
    int32_t entry_count;
    int32_t entry_capacity;

    TextureTransformRes();
    ~TextureTransformRes();

    void load();
    void unload();

    // The model of that name (any letter case), null when absent. kind is not used.
    TexTranModel* find_model(const char* name, int kind) const;
    // The entry of that model name and sub-name (any letter case; null means the empty
    // sub-name), null when absent. value is not used.
    TexTranEntry* find_entry(const char* model_name, int value, const char* sub_name) const;
    TexTranModel* get_model(int n) const { return n >= 1 && n <= model_count ? models + (n - 1) : nullptr; }
    TexTranEntry* get_entry(int n) const { return n >= 1 && n <= entry_count ? entries[n - 1] : nullptr; }

    // Reads one model text; source names the text in error messages.
    void parse(FileTxt& txt, const char* source);
    // Reads every .TTI text of a game folder (its name ends in a backslash), then its
    // subfolders, depth first.
    void load_folder(const char* folder);
    void build_indexes();

    // Orders entry numbers by model name and sub-name, for look-ups keyed by those two texts.
    static int compare_entry_number(const void* key, const void* element);
};

extern TextureTransformRes texture_transform_res;
