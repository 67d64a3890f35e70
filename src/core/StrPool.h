#pragma once
// Many short texts that live as long as their owner (names from model directories,
// script tokens), kept in chunks of 4000 bytes from the runtime heap. Addresses handed
// out stay valid until free_all or reset; everything is released at once.
//
// A chunk is {next, used, 4000 bytes of texts}; each text is stored with its terminator.
// Space left at the end of a chunk is not used again once a later chunk is current.
#include <cstdint>

class StrPool {
public:
    static constexpr int32_t CHUNK_TEXT_SIZE = 4000;

    struct Chunk {
        Chunk* next;
        int32_t used;
        char text[CHUNK_TEXT_SIZE];
    };

    Chunk* first_chunk = nullptr;
    Chunk* current_chunk = nullptr;
    Chunk* last_chunk = nullptr;

    StrPool() = default;
    StrPool(const StrPool&) = delete;
    StrPool& operator=(const StrPool&) = delete;
    ~StrPool() { free_all(); }

    // Stores a copy of text (len -1: its length); with a null text reserves len + 1
    // zeroed bytes. Null for a text that does not fit an empty chunk.
    char* add(const char* text, int32_t len = -1);
    void free_all();
    // Keeps the chunks but hands their space out again from the first one.
    void reset();
    int32_t total_used() const;
    const char* contains(const char* p) const;

private:
    char* take(Chunk* chunk, const char* text, int32_t len);
};
