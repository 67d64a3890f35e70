#pragma once
// Word-by-word reading of the engine's small text resources over a FileTxt. A missing word
// reads as an empty one, so a cut-off text leaves the rest of its record at zero.
#include "core/FileTxt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

class TokenReader {
public:
    explicit TokenReader(FileTxt& txt) : txt(txt) {}

    const char* peek() { return txt.get_token(0); }
    const char* word() {
        const char* w = txt.get_token(1);
        return w ? w : "";
    }
    void skip() { word(); }
    float number() { return static_cast<float>(std::atof(word())); }
    int32_t integer() { return std::atoi(word()); }
    // The next word cut to size - 1 characters.
    void text(char* dest, size_t size) {
        std::strncpy(dest, word(), size - 1);
        dest[size - 1] = '\0';
    }

protected:
    FileTxt& txt;
};
