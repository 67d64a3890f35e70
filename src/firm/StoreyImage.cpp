// Reading the storey images of a building kind.
#include "firm/StoreyImage.h"

#include "ui/Flc.h"

#include <cstring>

namespace storey_image {
namespace {
constexpr size_t FILE_HEADER = 14, INFO_HEADER = 40;

// Builds the value byte by byte, low byte first, so neither the machine's byte order nor the
// alignment of p matters.
uint32_t u32_at(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16_at(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
} // namespace

std::string plan_name(const char* building, bool outdoor) {
    return std::string("FLX\\") + building + (outdoor ? "O" : "") + ".FLR";
}

std::string bitmap_name(const char* building, const char* suffix) {
    return std::string("FLX\\") + building + suffix + ".BMR";
}

// Storey 3 of a player's four-storey building gives "-23".
std::string bitmap_suffix(bool player, int32_t storeys, int32_t storey) {
    if (!player) return "";
    if (storeys <= 1) return "-1";
    return "-2" + std::to_string(storey);
}

// Clears pixels first and resizes it only after the last check, so a refused file leaves it empty.
bool read_bitmap(const uint8_t* data, size_t size, int32_t w, int32_t h, std::vector<uint8_t>& pixels,
                 std::string& error) {
    pixels.clear();
    if (!data || size < FILE_HEADER + INFO_HEADER || data[0] != 'B' || data[1] != 'M') {
        error = "not a bitmap";
        return false;
    }
    // The size check above covers 54 bytes, and these reads end at byte 33.
    const uint32_t offset = u32_at(data + 10);
    const uint32_t info_size = u32_at(data + 14);
    const int32_t width = int32_t(u32_at(data + 18)), height = int32_t(u32_at(data + 22));
    const uint16_t bits = u16_at(data + 28);
    const uint32_t compression = u32_at(data + 30);
    if (info_size < INFO_HEADER || bits != 24 || compression != 0) {
        error = "not an uncompressed 24-bit bitmap";
        return false;
    }
    // A bitmap stored top row first has a negative height and is refused here, since h is at least
    // 1.
    if (w < 1 || h < 1 || width != w || height != h) {
        error = "is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, the building's grid " + std::to_string(w) + " x " + std::to_string(h);
        return false;
    }
    // Stored rows are padded to a multiple of 4 bytes: w = 5 needs 15 bytes and takes 16.
    const size_t row_size = (size_t(w) * 3 + 3) & ~size_t(3);
    // Testing offset against size first keeps the subtraction from wrapping, and dividing avoids a
    // product that could overflow.
    if (offset < FILE_HEADER + INFO_HEADER || offset > size || (size - offset) / row_size < size_t(h)) {
        error = "its pixel rows do not fit in the file";
        return false;
    }
    pixels.resize(size_t(w) * size_t(h) * 3);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(&pixels[size_t(y) * size_t(w) * 3], data + offset + size_t(y) * row_size, size_t(w) * 3);
    return true;
}

bool read_plans(Flc& flc, int32_t storeys, int32_t floor_count, int32_t w, int32_t h,
                std::vector<std::vector<uint8_t>>& plans) {
    plans.clear();
    if (w < 1 || h < 1) return false;
    std::vector<uint8_t> image(size_t(w) * size_t(h), 0);
    for (int32_t i = 1; i <= storeys; ++i) {
        // With 4 storeys, floor_count 3 and 4 frames, storeys 1, 3 and 4 decode the first, second
        // and third frame, and storey 2 repeats storey 1.
        if (i == 1 || (i >= floor_count && flc.info.frame_count >= i)) {
            if (!flc.decode_frame()) return false;
            flc.copy_rect(image.data(), 0, 0, w - 1, h - 1);
        }
        plans.push_back(image);
    }
    return true;
}

} // namespace storey_image
