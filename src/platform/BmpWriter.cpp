/*
 * Saves RGBA pixels, bottom row first, as an uncompressed 24-bit BMP without alpha: a 54-byte
 * header, then each row converted through one reused buffer, with a partial file deleted on
 * failure.
 */
#include "platform/BmpWriter.h"

#include <cstdio>
#include <vector>

namespace {
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}
} // namespace

bool bmp_write_rgba_bottom_up(const char* path, int width, int height, const uint8_t* pixels) {
    if (!path || width <= 0 || height <= 0 || !pixels) return false;
    // BMP rows fill whole four-byte units: width 5 needs 15 bytes, and 15 + 3 = 18 masks down to
    // 16.
    const uint32_t row_size = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t image_size = row_size * static_cast<uint32_t>(height);
    // Fields not set below stay zero, compression among them, which means plain RGB.
    uint8_t header[54] = {'B', 'M'};
    put32(header + 2, 54 + image_size);
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, static_cast<uint32_t>(width));
    put32(header + 22, static_cast<uint32_t>(height)); // positive: rows bottom-up
    put16(header + 26, 1);
    put16(header + 28, 24);
    put32(header + 34, image_size);
    put32(header + 38, 2835); // 72 dpi
    put32(header + 42, 2835);

    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
    // The padding bytes past width * 3 keep this zero in every row.
    std::vector<uint8_t> row(row_size, 0);
    for (int y = 0; ok && y < height; ++y) {
        const uint8_t* src = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            row[x * 3 + 0] = src[x * 4 + 2];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 0];
        }
        ok = std::fwrite(row.data(), 1, row_size, f) == row_size;
    }
    // Closing comes before the test of `ok`, so the file is closed even after a failed write, and
    // an error flushing the last data counts too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) std::remove(path);
    return ok;
}
