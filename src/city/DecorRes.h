#pragma once
// The decor model table, global `decor_info_array`: one reference-counted record per model
// file (folder and name), shared by every decor that shows it. A record loads its mesh on
// first need, from a building mesh file (".BDM") or a static model (".SMO").
#include "scene/WorldObject.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class ActorDef;

class DecorInfo final : public WorldObject {
public:
    static constexpr int FOLDER_LEN = 260;
    static constexpr int NAME_LEN = 40;

    ActorDef* mesh = nullptr; // null until first needed
    char folder[FOLDER_LEN + 1] = "";
    char name[NAME_LEN + 1] = "";
    int16_t shadow_id = 0; // `shadow_res` record, 0 none
    float shadow_width = 100;
    float shadow_depth = 100;
    uint8_t shadow_flags[2] = {};
    uint8_t is_static = 0;
    int32_t last_use_time = 0;
    int16_t ref_count = 0;
    int32_t texture_effect = 0; // `texture_effect_res` record of the model's name, 0 none
    int32_t table_pos = 0;      // its position in the table, from 1

    DecorInfo() = default;
    ~DecorInfo();
    DecorInfo(const DecorInfo&) = delete;
    DecorInfo& operator=(const DecorInfo&) = delete;

    void init() override;
    void deinit() override { unload(); }
    uint8_t is_type_enabled() override;

    ActorDef* get_mesh();
    void load_mesh();
    void unload();
};

class DecorRes {
public:
    static constexpr int32_t GROW = 50;
    static constexpr int32_t SHRINK = 100;
    static constexpr int32_t MAX_FOLDER_DEPTH = 16; // sub-folders searched below the first

    DecorInfo** records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    DecorRes() = default;
    ~DecorRes() { deinit(); }
    DecorRes(const DecorRes&) = delete;
    DecorRes& operator=(const DecorRes&) = delete;

    void init() {}
    void deinit();
    void process() {}

    // Record n (from 1), null outside the table.
    DecorInfo* get(int32_t n) const { return n >= 1 && n <= count ? records[n - 1] : nullptr; }
    // The last record of that name and folder (any folder for a null one), letter case
    // ignored; null when none.
    DecorInfo* find(const char* name, const char* folder) const;
    // Its position from 1, 0 when absent.
    int32_t get_index(const char* name, const char* folder) const;
    // A new record for the model file of that name in the folder (the default decor folder
    // when empty; its sub-folders too when asked), null when there is none. Existing records
    // are not looked at: callers `find` first.
    DecorInfo* get_or_load(const char* name, const char* folder, int32_t search_sub_folders);
    // The scripts' look-up: the record found, else loaded with its sub-folders searched.
    DecorInfo* find_or_load(const char* folder, const char* name);
    DecorInfo* add(const char* name, const char* folder);
    void add_ref(DecorInfo* info);
    void release(DecorInfo* info);
    void remove_at(int32_t n, int32_t shrink);
    // The two shadow switches of a record.
    void set_shadow(DecorInfo* info, uint8_t a, uint8_t b);

private:
    // The records by folder and name, letter case folded, for the look-ups of many models.
    std::unordered_map<std::string, std::vector<DecorInfo*>> index;

    static std::string key_of(const char* name, const char* folder);
    DecorInfo* search(const char* name, const char* folder, int32_t search_sub_folders, int32_t depth);
};

extern DecorRes decor_info_array;

// Puts a texture-effect record's textures on the materials its slots name (decor models and
// the exterior models of place kinds).
void apply_texture_effect(class Plane* plane, int32_t effect);
