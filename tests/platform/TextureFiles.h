#pragma once
// Small texture files written by the tests themselves: uncompressed TGA and BMP, and DDS
// files of any format with their levels and faces.
#include "platform/DdsReader.h"
#include "platform/ImageLayout.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace texfile {

inline void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// An uncompressed true-colour TGA, top row first, from 0xAARRGGBB texels; `bits` 24 or 32.
inline std::vector<uint8_t> tga(uint32_t w, uint32_t h, uint32_t bits, const std::vector<uint32_t>& argb) {
    std::vector<uint8_t> b = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put16(b, w);
    put16(b, h);
    b.push_back(uint8_t(bits));
    b.push_back(uint8_t(0x20 | (bits == 32 ? 8 : 0))); // top-left origin, alpha bits
    for (uint32_t i = 0; i < w * h; i++) {
        const uint32_t v = argb[i % argb.size()];
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v >> 16));
        if (bits == 32) b.push_back(uint8_t(v >> 24));
    }
    return b;
}

// A 24-bit BMP, bottom row first as the format stores it, from 0xRRGGBB texels given top row first.
inline std::vector<uint8_t> bmp(uint32_t w, uint32_t h, const std::vector<uint32_t>& rgb) {
    const uint32_t row = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> b = {'B', 'M'};
    put32(b, 54 + row * h);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, row * h);
    for (int i = 0; i < 4; i++)
        put32(b, 0);
    for (uint32_t y = h; y-- > 0;) {
        for (uint32_t x = 0; x < w; x++) {
            const uint32_t v = rgb[(y * w + x) % rgb.size()];
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v >> 16));
        }
        for (uint32_t p = w * 3; p < row; p++)
            b.push_back(0);
    }
    return b;
}

// The pixel-format record of a format.
inline DdsPixelFormat dds_pixel_format(uint32_t format) {
    DdsPixelFormat pf = {32, 0, 0, 0, 0, 0, 0, 0};
    switch (format) {
    case GFX_FMT_A8R8G8B8:
        pf = {32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000};
        break;
    case GFX_FMT_X8R8G8B8:
        pf = {32, DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
        break;
    case GFX_FMT_R8G8B8:
        pf = {32, DDPF_RGB, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0};
        break;
    case GFX_FMT_R5G6B5:
        pf = {32, DDPF_RGB, 0, 16, 0xF800, 0x7E0, 0x1F, 0};
        break;
    case GFX_FMT_A1R5G5B5:
        pf = {32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000};
        break;
    case GFX_FMT_A4R4G4B4:
        pf = {32, DDPF_RGB | DDPF_ALPHAPIXELS, 0, 16, 0xF00, 0xF0, 0xF, 0xF000};
        break;
    case GFX_FMT_L8:
        pf = {32, DDPF_LUMINANCE, 0, 8, 0xFF, 0, 0, 0};
        break;
    case GFX_FMT_A8:
        pf = {32, DDPF_ALPHA, 0, 8, 0, 0, 0, 0xFF};
        break;
    default: // the block formats
        pf = {32, DDPF_FOURCC, format, 0, 0, 0, 0, 0};
        break;
    }
    return pf;
}

// A DDS file; `payload` is the texel data of every face and level (its size is not checked,
// so tests can write truncated files). mip count 0 is written as given.
inline std::vector<uint8_t> dds(uint32_t format, uint32_t w, uint32_t h, uint32_t mip_count, bool cube,
                                const std::vector<uint8_t>& payload) {
    DdsHeader hd = {};
    hd.size = sizeof(DdsHeader);
    hd.flags = 0x1007 | (mip_count ? 0x20000 : 0);
    hd.height = h;
    hd.width = w;
    hd.mip_map_count = mip_count;
    hd.pixel_format = dds_pixel_format(format);
    hd.caps = 0x1000 | (mip_count > 1 ? 0x400008 : 0) | (cube ? 8 : 0);
    hd.caps2 = cube ? DDSCAPS2_CUBEMAP | DDSCAPS2_CUBEMAP_ALL_FACES : 0;
    // Sized once and copied into: growing it piecewise trips a false bounds warning of GCC 12.
    std::vector<uint8_t> b(4 + sizeof(hd) + payload.size());
    const uint32_t magic = DDS_MAGIC;
    std::memcpy(b.data(), &magic, 4);
    std::memcpy(b.data() + 4, &hd, sizeof(hd));
    if (!payload.empty()) std::memcpy(b.data() + 4 + sizeof(hd), payload.data(), payload.size());
    return b;
}

// The byte count of every face and level of an image.
inline size_t payload_size(uint32_t format, uint32_t w, uint32_t h, uint32_t levels, uint32_t faces) {
    ImageLayout l;
    l.format = format;
    l.width = w;
    l.height = h;
    l.levels = levels;
    l.faces = faces;
    return l.total_bytes();
}

// A DXT1 block of two 5:6:5 colours and sixteen 2-bit indexes (texel 0 in the lowest bits).
inline std::vector<uint8_t> dxt1_block(uint16_t c0, uint16_t c1, uint32_t indexes) {
    std::vector<uint8_t> b;
    put16(b, c0);
    put16(b, c1);
    put32(b, indexes);
    return b;
}

} // namespace texfile
