#pragma once
// Whole-text translations from the optional RESOURCE\TRANSLAT.RES: records of
// "source|translation~" one to a line. A text equal to a source text (byte for byte)
// is replaced by its translation; any other text comes back as it is.
#include <cstdint>

struct TranslPair {
    const char* source;
    const char* translation;
};

class Transl {
public:
    uint8_t loaded = 0;
    int32_t pair_count = 0;
    char* file_text = nullptr;
    TranslPair* pairs = nullptr;
    // 1-based position in `pairs` of the first source text beginning with each byte.
    int32_t first_index[256] = {};

    Transl() = default;
    ~Transl() { free(); }
    Transl(const Transl&) = delete;
    Transl& operator=(const Transl&) = delete;

    void load();
    // Builds the table from the bytes of a translation file (copied).
    void load_text(const char* bytes, int32_t size);
    const char* translate(const char* text) const;
    void free();
};
