#pragma once
// The record framing shared by File and the in-memory image of FileMem: both read the
// same framed records, blocks and header records, and differ only in where the bytes
// come from and in what happens after a failed read.
//
// A source provides:
//   uint8_t framed;
//   bool raw_read(void* buffer, int64_t n, int64_t* done);  // false on a failed read
//   int64_t raw_pos();
//   void raw_seek(int64_t position);
//   bool retry_read(int64_t position);  // after a failed read: true when asked to try again
//                                       // (the source is then back at `position`)
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "files are little-endian and read in place");

class FileFraming {
public:
    // A read of n bytes that is offered again after a failure.
    template <class S> static int read_chunk(S& src, void* buffer, int64_t n) {
        const int64_t p0 = src.raw_pos();
        for (;;) {
            int64_t done = 0;
            if (src.raw_read(buffer, n, &done)) return cut_off(src, done, n) ? 0 : 1;
            if (!src.retry_read(p0)) return 0;
        }
    }

    // One record: with framing, its uint16 size word says how many bytes it holds (0: as
    // many as asked); a longer record is cut, a shorter one is zero-filled.
    template <class S> static int read_record(S& src, void* buffer, uint32_t n) {
        const int64_t p0 = src.raw_pos();
        auto* out = static_cast<uint8_t*>(buffer);
        for (;;) {
            int64_t done = 0;
            bool ok;
            if (!src.framed) {
                ok = src.raw_read(out, n, &done);
                if (ok && cut_off(src, done, n)) return 0;
            } else {
                uint16_t s = 0;
                ok = src.raw_read(&s, 2, &done);
                if (ok && cut_off(src, done, 2)) return 0;
                if (ok && s == 0) {
                    ok = src.raw_read(out, n, &done);
                    if (ok && cut_off(src, done, n)) return 0;
                } else if (ok) {
                    ok = src.raw_read(out, std::min<uint32_t>(n, s), &done);
                    if (ok && cut_off(src, done, std::min<uint32_t>(n, s))) return 0;
                    if (ok && s > n) src.raw_seek(src.raw_pos() + (s - n));
                    if (s < n) std::memset(out + s, 0, n - s);
                }
            }
            if (ok) return 1;
            if (!src.retry_read(p0)) return 0;
        }
    }

    // `count` elements of `size` bytes. With framing the file holds its own count and size,
    // and the elements are re-laid to the caller's size: cut, or zero-filled at their end;
    // stored elements beyond `count` are skipped, the caller's beyond the stored count zeroed.
    template <class S> static int read_blocks(S& src, void* buffer, int32_t count, int32_t size) {
        if (count < 0 || size < 0) return 0;
        const int64_t total = int64_t(count) * size;
        if (!src.framed) return read_chunk(src, buffer, total);

        uint16_t words[2] = {0, 0};
        if (!read_chunk(src, words, 4)) return 0;
        int64_t c = words[0], z = words[1];
        if (c == 0 && z == 0) {
            int32_t wide[2] = {0, 0};
            if (!read_chunk(src, wide, 8)) return 0;
            c = wide[0];
            z = wide[1];
        }
        if (c < 0 || z < 0) return 0; // not a block a writer makes

        auto* out = static_cast<uint8_t*>(buffer);
        int64_t k = std::min<int64_t>(count, c);
        if (k * z > total) k = total / z;
        if (!read_chunk(src, out, k * z)) return 0;
        if (size > z) {
            for (int64_t i = k - 1; i >= 0; --i) {
                std::memmove(out + i * size, out + i * z, size_t(z));
                std::memset(out + i * size + z, 0, size_t(size - z));
            }
        } else if (size < z) {
            for (int64_t i = 0; i < k; ++i)
                std::memmove(out + i * size, out + i * z, size_t(size));
        }

        int64_t got = k;
        for (; got < c && got < count; ++got) {
            uint8_t* elem = out + got * size;
            if (!read_chunk(src, elem, std::min<int64_t>(z, size))) return 0;
            if (z > size)
                src.raw_seek(src.raw_pos() + (z - size));
            else if (size > z)
                std::memset(elem + z, 0, size_t(size - z));
        }
        if (c > got) src.raw_seek(src.raw_pos() + (c - got) * z);
        if (count > c) std::memset(out + c * size, 0, size_t((count - c) * size));
        return 1;
    }

    // A header record: uint16 total (data length + 10), 8 header bytes, the data. With a
    // null `data` only the length is looked at. Any short read puts the source back.
    template <class S>
    static int read_header(S& src, void* data, int32_t* length_out, void* header_out, int32_t* total_out) {
        const int64_t p0 = src.raw_pos();
        int64_t done = 0;
        uint16_t total = 0;
        if (!src.raw_read(&total, 2, &done) || done < 2) return back(src, p0);
        if (!data) {
            if (length_out) *length_out = int32_t(total) - 10;
            src.raw_seek(p0);
            return 1;
        }
        if (total_out) *total_out = total;
        uint8_t header[8];
        if (!src.raw_read(header, 8, &done) || done < 8) return back(src, p0);
        if (header_out) std::memcpy(header_out, header, 8);
        const int32_t length = int32_t(total) - 10;
        if (length_out) *length_out = length;
        if (length > 0 && (!src.raw_read(data, length, &done) || done < length)) return back(src, p0);
        return 1;
    }

private:
    // A source with `strict_end` set treats a record that the end of the file cuts off as a
    // failed read instead of zeros (saved games must not load a truncated file as data).
    template <class S> static bool cut_off(S& src, int64_t done, int64_t wanted) {
        if constexpr (requires { src.strict_end; })
            return src.strict_end && done < wanted;
        else
            return false;
    }

    template <class S> static int back(S& src, int64_t p0) {
        src.raw_seek(p0);
        return 0;
    }
};
