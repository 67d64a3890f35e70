#pragma once
// Message templates: the screen texts of RESOURCE\T_MESS.TXR. One accessor per text, named
// after its group and number (or its id), hands its values to the formatter; the result is
// shared and overwritten by later text requests. Until the table is loaded every text is empty.
#include "tables/TextManifest.h"

#include <cstdint>

class T_MESS : public TxtRes {
public:
    using TxtRes::load;
    // Loads RESOURCE\T_MESS.TXR.
    void load_text();
    // Every text the accessors ask for, with the values they pass.
    static std::span<const TextManifestEntry> manifest();

    // The unformatted template "MESS" n; null when n is not between 1 and the file's number
    // of entries.
    const char* mess(int32_t n) const;
};

extern T_MESS t_mess;
