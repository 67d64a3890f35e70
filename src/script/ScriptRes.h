#pragma once
// The event-script packs, global `script_res`.
#include <cstdint>

class ResLx;

class ScriptRes {
public:
    uint8_t loaded = 0;

    ScriptRes() = default;
    ScriptRes(const ScriptRes&) = delete;
    ScriptRes& operator=(const ScriptRes&) = delete;
    ~ScriptRes() { deinit(); }

    // Loads the script packs of RESOURCE\.
    void init();
    // Frees the packs; nothing when they are not loaded.
    void deinit();
    // The text of the named script, or null when it is not in the packs.
    const char* get_script(const char* name);
    // The named member of the section-script pack and its size; null when there is none.
    const char* get_firm_script(const char* name, int32_t* size);
    // The members of the customer-animation pack "CANIM.RES".
    int32_t get_customer_anim_count();
    // The pack positioned at member i (from 1), the member's size in `size`; null outside.
    ResLx* get_customer_anim_script(int32_t i, int32_t* size);
};

extern ScriptRes script_res;
