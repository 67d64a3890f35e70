#pragma once
// Loading progress: the screen texts of RESOURCE\T_PROGRE.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

// clang-format off
#define T_PROGRE_TEXTS(TEXT, TEXT_ID) \
    TEXT(progress_1, "PROGRESS", 1, NONE) \
    TEXT(progress_2, "PROGRESS", 2, NONE) \
    TEXT(progress_3, "PROGRESS", 3, NONE) \
    TEXT(progress_4, "PROGRESS", 4, NONE) \
    TEXT(progress_5, "PROGRESS", 5, NONE)
// clang-format on

class T_PROGRE : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_PROGRE.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    T_PROGRE_TEXTS(TEXT_ACCESSOR, TEXT_ACCESSOR_ID)
};

extern T_PROGRE t_progre;
