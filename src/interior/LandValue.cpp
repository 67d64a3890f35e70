/*
 * Reads land values out of a city's bitmap held in memory. parse checks the headers against the
 * byte count and the city's size and, only when they fit, records where the pixels lie; cell_value
 * then turns a grid cell into a pixel address, and average takes the mean over a rectangle. Before
 * a parse succeeds, and after one fails, cells are worth 1. The map points into the caller's
 * bytes, so these must outlive it.
 */
#include "interior/LandValue.h"

#include <cstring>

namespace {
constexpr size_t FILE_HEADER = 14;
constexpr size_t INFO_HEADER = 40;

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}
int32_t le16(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8);
}
} // namespace

float land_value_of_colour(uint8_t red, uint8_t green, uint8_t blue) {
    struct Paint {
        uint8_t r, g, b;
        float value;
    };
    static constexpr Paint PAINTS[] = {
        {204, 255, 204, 0.8f}, {102, 153, 102, 1.25f}, {51, 102, 51, 1.5f}, {0, 51, 0, 2.0f}};
    // The match is exact: (102, 153, 102) gives 1.25, while (102, 153, 103) falls through to 1.
    for (const Paint& p : PAINTS)
        if (p.r == red && p.g == green && p.b == blue) return p.value;
    return 1.0f;
}

bool LandValueMap::parse(const uint8_t* bytes, size_t size, int32_t width, int32_t height) {
    pixels = nullptr;
    if (!bytes || size < FILE_HEADER + INFO_HEADER || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint8_t* info = bytes + FILE_HEADER;
    const int64_t offset = uint32_t(le32(bytes + 10));
    const int32_t info_size = le32(info), bmp_width = le32(info + 4), bmp_h = le32(info + 8);
    const int32_t planes = le16(info + 12), bits = le16(info + 14), compression = le32(info + 16);
    // Only bottom-up, uncompressed pictures with a blue, green and red byte per pixel.
    if (info_size < int32_t(INFO_HEADER) || planes != 1 || (bits != 24 && bits != 32) || compression != 0)
        return false;
    if (bmp_width <= 0 || bmp_h <= 0 || bmp_width < width || bmp_h < height) return false;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    const int64_t row = (int64_t(bmp_width) * (bits / 8) + 3) / 4 * 4;
    if (offset < int64_t(FILE_HEADER) + info_size || offset > int64_t(size) ||
        row * bmp_h > int64_t(size) - offset)
        return false;
    pixels = bytes + offset;
    bmp_height = bmp_h;
    bytes_per_pixel = bits / 8;
    row_size = int32_t(row);
    city_width = width;
    return true;
}

float LandValueMap::cell_value(int32_t x, int32_t y) const {
    if (!pixels || x < 0 || x >= city_width || y < 0 || y >= bmp_height) return 1.0f;
    // Cell (0, 0) of a city 100 cells wide is column 99 of the last stored row; columns past the
    // city's width are not used.
    const uint8_t* p =
        pixels + int64_t(bmp_height - 1 - y) * row_size + int64_t(city_width - 1 - x) * bytes_per_pixel;
    return land_value_of_colour(p[2], p[1], p[0]);
}

float LandValueMap::average(int32_t x, int32_t y, int32_t width, int32_t height) const {
    if (width <= 0 || height <= 0) return 1.0f;
    float sum = 0;
    for (int32_t cx = x; cx < x + width; ++cx)
        for (int32_t cy = y; cy < y + height; ++cy)
            sum += cell_value(cx, cy);
    return sum / float(width) / float(height);
}
