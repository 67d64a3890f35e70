#pragma once
// The six script packs of RESOURCE\, global `script_res`: long-name archives whose member
// names are stored in upper case, so every lookup upper-cases the name it is given.
#include "core/ResLx.h"

#include <cstdint>
#include <vector>

class File;

class ResLx;

class ScriptRes {
public:
    enum Pack { EVENT, CONTEST, RANDOM_CUSTOMER, CUSTOMER_ANIM, SECTION, TILE_GAME, PACK_COUNT };
    static constexpr const char* FOLDER = "RESOURCE\\";
    static constexpr const char* PACK_FILES[PACK_COUNT] = {"SSCRIPT.RES", "CCSCRIPT.RES", "RANDCUST.RES",
                                                           "CANIM.RES",   "FSCRIPT.RES",  "TILEGAME.RES"};

    uint8_t loaded = 0;
    ResLx* event_scripts = nullptr;
    ResLx* contest_scripts = nullptr;
    ResLx* random_customers = nullptr;
    ResLx* customer_anims = nullptr;
    ResLx* section_scripts = nullptr;
    ResLx* tile_game_levels = nullptr;

    ScriptRes() = default;
    ScriptRes(const ScriptRes&) = delete;
    ScriptRes& operator=(const ScriptRes&) = delete;
    ~ScriptRes() { deinit(); }

    // Opens the six packs, closing any that are open first; a pack that cannot be opened is
    // reported by the archive layer.
    void init();
    void deinit();

    // The texts below end with a zero byte after the member, whatever the member holds, and
    // stay valid until the next read from the same pack. A missing member shows "Script file
    // not found" naming the pack and the name as the caller wrote it, and gives null with the
    // size untouched.
    const char* get_script(const char* name);
    int32_t get_script_count() const;
    const ResLxEntry* get_script_name(int32_t i) const;

    const char* get_contest_script(const char* name, int32_t* size);
    int32_t get_contest_script_count() const;
    const ResLxEntry* get_contest_script_name(int32_t i) const;

    const char* get_random_customer_script(const char* name, int32_t* size);
    const char* get_firm_script(const char* name, int32_t* size);
    // A missing level gives null and size 0 without a message.
    const char* get_tile_game_level(const char* name, int32_t* size);

    int32_t get_customer_anim_count() const;
    // The pack's file positioned at member i (1-based), for the caller to read as a stream.
    File* get_customer_anim_script(int32_t i, int32_t* size);

    // Empty steps: after the event pack opens, and in the script-extraction tool.
    void after_sscript() {}
    void tool_step() {}

private:
    std::vector<char> texts[PACK_COUNT]; // the last member read from each pack, zero-terminated

    ResLx*& pack(int p);
    const ResLx* pack(int p) const;
    // The member of the upper-cased name, read into the pack's text; null when it is missing,
    // with the message unless `quiet`.
    const char* read_member(int p, const char* name, int32_t* size, bool quiet = false);
};

extern ScriptRes script_res;
