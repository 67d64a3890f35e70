#include "core/Rle.h"

#include <cstring>

namespace {
// Walks the data item by item and hands each coded piece to emit(bytes, count); stops
// early when emit returns false. Every encoder shares it so they agree byte for byte.
template <class Emit> bool walk(const uint8_t* data, int32_t n, uint8_t esc, Emit&& emit) {
    auto flush = [&](uint8_t b, int32_t run) {
        if (b == esc || run > 2) {
            while (run > 255) {
                const uint8_t item[3] = {esc, 255, b};
                if (!emit(item, 3)) return false;
                run -= 255;
            }
            const uint8_t item[3] = {esc, static_cast<uint8_t>(run), b};
            return emit(item, 3);
        }
        for (int32_t i = 0; i < run; ++i)
            if (!emit(&b, 1)) return false;
        return true;
    };
    if (n > 0) {
        uint8_t b = data[0];
        int32_t run = 1;
        for (int32_t i = 1; i < n; ++i) {
            if (data[i] != b) {
                if (!flush(b, run)) return false;
                b = data[i];
                run = 0;
            }
            ++run;
        }
        if (!flush(b, run)) return false;
    }
    const uint8_t end[2] = {esc, 0};
    return emit(end, 2);
}
} // namespace

int32_t Rle::encoded_size(const uint8_t* data, int32_t n, uint8_t esc) {
    int32_t size = 0;
    walk(data, n, esc, [&](const uint8_t*, int32_t count) {
        size += count;
        return true;
    });
    return size;
}

int32_t Rle::encode(const uint8_t* data, int32_t n, uint8_t* out, uint8_t esc) {
    int32_t size = 0;
    walk(data, n, esc, [&](const uint8_t* bytes, int32_t count) {
        std::memcpy(out + size, bytes, count);
        size += count;
        return true;
    });
    return size;
}

int32_t Rle::decode(const uint8_t* coded, int32_t coded_len, uint8_t* out, int32_t out_size, uint8_t esc,
                    int32_t* consumed) {
    int32_t in = 0, written = 0;
    if (consumed) *consumed = 0;
    while (in < coded_len) {
        uint8_t b = coded[in++];
        if (b != esc) {
            if (written >= out_size) return -1;
            out[written++] = b;
            continue;
        }
        if (in >= coded_len) return -1;
        uint8_t count = coded[in++];
        if (count == 0) {
            if (consumed) *consumed = in;
            return written;
        }
        if (in >= coded_len || count > out_size - written) return -1;
        std::memset(out + written, coded[in++], count);
        written += count;
    }
    return -1;
}
