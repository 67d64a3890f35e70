/*
 * Reads record fields in one of two ways: straight from memory between at and end, or through
 * calls on the file when at is null. Direct reading leaves the file's own position behind until
 * sync, which must therefore run before the file itself is used again. Length checks go through
 * has, and once it turns ok off nothing here turns it on again.
 */
#include "mesh/MeshRecordIn.h"

#include "core/FileMem.h"

#include <cmath>
#include <cstring>

MeshRecordIn::MeshRecordIn(FileMem& f) : file(f) {
    if (f.read_ptr && !f.framed && f.buffer) {
        at = f.read_ptr;
        end = f.buffer + f.size;
        // A position past the end counts as the end, so left gives 0 and not a negative number.
        if (at > end) at = end;
    }
}

void MeshRecordIn::sync() {
    if (at) file.raw_seek(at - file.buffer);
}

int64_t MeshRecordIn::left() const {
    if (at) return end - at;
    return int64_t(file.file_size()) - int64_t(file.file_pos());
}

bool MeshRecordIn::has(int64_t n) {
    if (ok && (n < 0 || n > left())) ok = false;
    return ok;
}

bool MeshRecordIn::has_items(int64_t count, int64_t item_size) {
    // Capping the count first keeps the product below within 64 bits for ordinary item sizes.
    if (ok && (count < 0 || count > (int64_t(1) << 31))) ok = false;
    return has(count * item_size);
}

bool MeshRecordIn::bytes(void* out, int64_t n) {
    if (!has(n)) {
        std::memset(out, 0, size_t(n > 0 ? n : 0));
        return false;
    }
    if (at) {
        std::memcpy(out, at, size_t(n));
        at += n;
    } else if (n > 0 && !file.file_read(out, uint32_t(n))) {
        ok = false;
    }
    return ok;
}

bool MeshRecordIn::skip(int64_t n) {
    if (!has(n)) return false;
    if (at)
        at += n;
    else
        file.file_seek(int32_t(n), 1);
    return true;
}

int32_t MeshRecordIn::i32_slow() {
    uint8_t b[4];
    if (!bytes(b, 4)) return 0;
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

uint16_t MeshRecordIn::u16_slow() {
    uint8_t b[2];
    if (!bytes(b, 2)) return 0;
    return uint16_t(b[0] | b[1] << 8);
}

uint8_t MeshRecordIn::u8() {
    uint8_t b = 0;
    bytes(&b, 1);
    return b;
}

uint8_t MeshRecordIn::color_byte(float component) {
    const float x = component * 255.0f;
    // Truncated towards zero; values no integer holds (and NaN) count as 0.
    if (!(std::fabs(x) < 9.0e18f)) return 0;
    // Out-of-range components wrap instead of clamping: 0.5 gives 127, 2.0 gives 510 & 0xFF = 254.
    return uint8_t(int64_t(x) & 0xFF);
}

uint32_t MeshRecordIn::rgb() {
    // Separate initialisers run left to right, which fixes the reading order; call arguments would
    // not.
    const float r = f32(), g = f32(), b = f32();
    return 0xFF000000u | uint32_t(color_byte(r)) << 16 | uint32_t(color_byte(g)) << 8 | color_byte(b);
}

uint32_t MeshRecordIn::argb() {
    const float a = f32();
    return uint32_t(color_byte(a)) << 24 | (rgb() & 0x00FFFFFF);
}

bool MeshRecordIn::name20(char out[21]) {
    bytes(out, 20);
    out[20] = 0;
    return ok;
}
