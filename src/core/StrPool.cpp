#include "core/StrPool.h"

#include <cstring>

char* StrPool::take(Chunk* chunk, const char* text, int32_t len) {
    if (!chunk || int64_t(chunk->used) + len + 1 > CHUNK_TEXT_SIZE) return nullptr;
    char* p = chunk->text + chunk->used;
    if (text) {
        std::memcpy(p, text, size_t(len));
        p[len] = '\0';
    } else {
        std::memset(p, 0, size_t(len) + 1);
    }
    chunk->used += len + 1;
    return p;
}

char* StrPool::add(const char* text, int32_t len) {
    if (len < 0) len = text ? int32_t(std::strlen(text)) : 0;
    if (char* p = take(current_chunk, text, len)) return p;
    // Chunks emptied by a reset are taken in turn before a new one.
    while (current_chunk && current_chunk->next) {
        current_chunk = current_chunk->next;
        if (char* p = take(current_chunk, text, len)) return p;
    }
    // The runtime heap's failure handler reports exhausted memory and stops the program.
    Chunk* chunk = new Chunk;
    chunk->next = nullptr;
    chunk->used = 0;
    if (last_chunk)
        last_chunk->next = chunk;
    else
        first_chunk = chunk;
    last_chunk = current_chunk = chunk;
    return take(chunk, text, len); // a text too long for an empty chunk: null, the chunk stays
}

void StrPool::free_all() {
    for (Chunk* c = first_chunk; c;) {
        Chunk* next = c->next;
        delete c;
        c = next;
    }
    first_chunk = current_chunk = last_chunk = nullptr;
}

void StrPool::reset() {
    for (Chunk* c = first_chunk; c; c = c->next)
        c->used = 0;
    current_chunk = first_chunk;
}

int32_t StrPool::total_used() const {
    int32_t sum = 0;
    for (const Chunk* c = first_chunk; c; c = c->next)
        sum += c->used;
    return sum;
}

const char* StrPool::contains(const char* p) const {
    for (const Chunk* c = first_chunk; c; c = c->next) {
        // Compare as integers: p may point anywhere.
        auto at = reinterpret_cast<uintptr_t>(p), start = reinterpret_cast<uintptr_t>(c->text);
        if (at >= start && at < start + uintptr_t(c->used)) return p;
    }
    return nullptr;
}
