#pragma once
// Pixel-format numbers and the layout of a texture image in memory: faces one after the
// other, each with its levels from the largest down, rows packed.
#include <cstddef>
#include <cstdint>

// The numbers the device, the texture files and the game's format tables share (a DDS file
// names its format by them too).
enum ImageFormat : uint32_t {
    IMG_FMT_UNKNOWN = 0,
    IMG_FMT_R8G8B8 = 20,
    IMG_FMT_A8R8G8B8 = 21,
    IMG_FMT_X8R8G8B8 = 22,
    IMG_FMT_R5G6B5 = 23,
    IMG_FMT_X1R5G5B5 = 24,
    IMG_FMT_A1R5G5B5 = 25,
    IMG_FMT_A4R4G4B4 = 26,
    IMG_FMT_R3G3B2 = 27,
    IMG_FMT_A8 = 28,
    IMG_FMT_A8R3G3B2 = 29,
    IMG_FMT_X4R4G4B4 = 30,
    IMG_FMT_A8B8G8R8 = 32,
    IMG_FMT_X8B8G8R8 = 33,
    IMG_FMT_A8P8 = 40,
    IMG_FMT_P8 = 41,
    IMG_FMT_L8 = 50,
    IMG_FMT_A8L8 = 51,
    IMG_FMT_DXT1 = 0x31545844, // four-character codes "DXT1" ...
    IMG_FMT_DXT2 = 0x32545844,
    IMG_FMT_DXT3 = 0x33545844,
    IMG_FMT_DXT4 = 0x34545844,
    IMG_FMT_DXT5 = 0x35545844,
};

// Bytes per texel of an uncompressed format, 0 for the others.
uint32_t image_format_bytes(uint32_t format);

struct ImageLayout {
    uint32_t format = IMG_FMT_UNKNOWN;
    uint32_t width = 0; // of level 0
    uint32_t height = 0;
    uint32_t levels = 0; // levels of each face
    uint32_t faces = 0;  // 1, or 6 for a cube map (+X, -X, +Y, -Y, +Z, -Z)

    uint32_t level_width(uint32_t level) const;
    uint32_t level_height(uint32_t level) const;
    // Bytes of one row of texels (of 4 x 4 blocks for the compressed formats).
    uint32_t level_pitch(uint32_t level) const;
    size_t level_bytes(uint32_t level) const;
    size_t face_bytes() const;
    size_t total_bytes() const { return face_bytes() * faces; }
    size_t level_offset(uint32_t face, uint32_t level) const;
};

// Levels of a full chain down to 1 x 1.
uint32_t image_full_chain(uint32_t width, uint32_t height);
