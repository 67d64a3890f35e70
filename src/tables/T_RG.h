#pragma once
// Game flow: the groups and the quick save: the screen texts of RESOURCE\T_RG.TXR. One accessor
// per text, named after its group and number (or its id), hands its values to the formatter;
// the result is shared and overwritten by later text requests. Until the table is loaded every
// text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_RG_TEXTS(TEXT, TEXT_ID) \
    TEXT_ID(id_13, 13, NONE)
// clang-format on

class T_RG : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_RG.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_RG_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)

    // The two names of the player's group and of the computer's group, by the flag.
    const char* group_p(int flag) const { return get_text("GROUP_P", flag ? 1 : 2); }
    const char* group_ai(int flag) const { return get_text("GROUP_AI", flag ? 1 : 2); }
};

extern T_RG t_rg;
