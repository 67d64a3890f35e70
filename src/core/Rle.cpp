#include "core/Rle.h"

#include "core/File.h"
#include "core/FileMem.h"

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

namespace {
// Decodes from a byte source: next(b) gives the following coded byte, or false when the
// input is used up or cannot be read.
template <class Next>
int32_t decode_from(Next&& next, uint8_t* out, int32_t out_size, uint8_t esc, int32_t* consumed) {
    int32_t in = 0, written = 0;
    if (consumed) *consumed = 0;
    uint8_t b, count, value;
    for (;;) {
        if (!next(b)) return -1;
        ++in;
        if (b != esc) {
            if (written >= out_size) return -1;
            out[written++] = b;
            continue;
        }
        if (!next(count)) return -1;
        ++in;
        if (count == 0) break;
        if (!next(value)) return -1;
        ++in;
        if (count > out_size - written) return -1;
        std::memset(out + written, value, count);
        written += count;
    }
    if (consumed) *consumed = in;
    return written;
}

// The bytes left between a file's position and its end bound what a decoder may read.
template <class F> int32_t read_items(F& file, uint8_t* out, int32_t out_size, uint8_t esc) {
    int64_t left = int64_t(file.file_size()) - file.file_pos();
    auto next = [&](uint8_t& b) { return left-- > 0 && file.file_read(&b, 1); };
    return decode_from(next, out, out_size, esc, nullptr);
}
} // namespace

int32_t Rle::decode(const uint8_t* coded, int32_t coded_len, uint8_t* out, int32_t out_size, uint8_t esc,
                    int32_t* consumed) {
    int32_t at = 0;
    auto next = [&](uint8_t& b) {
        if (at >= coded_len) return false;
        b = coded[at++];
        return true;
    };
    return decode_from(next, out, out_size, esc, consumed);
}

int32_t Rle::write_file(const uint8_t* data, int32_t n, File& file, uint8_t esc) {
    int32_t size = 0;
    bool ok = walk(data, n, esc, [&](const uint8_t* bytes, int32_t count) {
        size += count;
        return file.file_write(bytes, uint32_t(count)) != 0;
    });
    return ok ? size : -1;
}

int32_t Rle::read_file(File& file, uint8_t* out, int32_t out_size, uint8_t esc) {
    return read_items(file, out, out_size, esc);
}

int32_t Rle::read_mem_file(FileMem& file, uint8_t* out, int32_t out_size, uint8_t esc) {
    return read_items(file, out, out_size, esc);
}
