/*
 * Owns a byte block and keeps its size in step with it; each copy gets a block of its own, and a
 * negative size counts as 0.
 */
#include "core/Blob.h"

#include "core/Mem.h"

#include <cstring>

Blob::Blob(int32_t n) {
    data = static_cast<uint8_t*>(mem_alloc(size_t(n > 0 ? n : 0)));
    size = n > 0 ? n : 0;
}

Blob::Blob(const Blob& other) : Blob(other.size) {
    if (other.size) std::memcpy(data, other.data, size_t(other.size));
}

Blob::~Blob() {
    mem_del(data);
}

void Blob::resize(int32_t n) {
    if (n < 0) n = 0;
    data = static_cast<uint8_t*>(mem_resize(data, size_t(n)));
    size = n;
}

void Blob::assign(const Blob& other) {
    // memcpy must not get overlapping blocks.
    if (&other == this) return;
    resize(other.size);
    if (other.size) std::memcpy(data, other.data, size_t(other.size));
}
