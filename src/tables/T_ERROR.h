#pragma once
// Error texts: the screen texts of RESOURCE\T_ERROR.TXR. One accessor per text, named after its
// group and number (or its id), hands its values to the formatter; the result is shared and
// overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_ERROR_TEXTS(TEXT, TEXT_ID) \
    TEXT(tutorial_1, "TUTORIAL", 1, NONE) \
    TEXT_ID(id_9, 9, NONE) \
    TEXT_ID(id_10, 10, NONE) \
    TEXT_ID(id_11, 11, NONE) \
    TEXT_ID(id_12, 12, NONE) \
    TEXT_ID(id_13, 13, NONE) \
    TEXT(gamefile_6, "GAMEFILE", 6, NONE)
// clang-format on

class T_ERROR : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_ERROR.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_ERROR_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)

    // "OPENAL" n with one value, and "DMUSIC" n.
    const char* openal(int32_t n, const TextArg& value) const { return get_text("OPENAL", n, value); }
    const char* dmusic(int32_t n) const { return get_text("DMUSIC", n); }
};

extern T_ERROR t_error;
