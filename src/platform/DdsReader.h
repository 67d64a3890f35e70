#pragma once
// Reader of DDS texture files held in memory: block-compressed (DXT1 to DXT5) and
// uncompressed formats named by their channel masks, with mip levels and cube maps.
// Nothing is copied: the image points into the caller's bytes.
#include "platform/ImageLayout.h"

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DdsPixelFormat {
    uint32_t size; // 32
    uint32_t flags;
    uint32_t four_cc;
    uint32_t bit_count;
    uint32_t r_mask;
    uint32_t g_mask;
    uint32_t b_mask;
    uint32_t a_mask;
};
static_assert(sizeof(DdsPixelFormat) == 32, "DDS pixel format layout");

// What follows the four magic bytes "DDS ".
struct DdsHeader {
    uint32_t size; // 124
    uint32_t flags;
    uint32_t height;
    uint32_t width;
    uint32_t pitch_or_linear_size;
    uint32_t depth;
    uint32_t mip_map_count; // file offset 28
    uint32_t reserved1[11];
    DdsPixelFormat pixel_format;
    uint32_t caps;
    uint32_t caps2;
    uint32_t caps3;
    uint32_t caps4;
    uint32_t reserved2;
};
static_assert(sizeof(DdsHeader) == 124, "DDS header layout");
#pragma pack(pop)

enum : uint32_t {
    DDS_MAGIC = 0x20534444, // "DDS "
    DDS_DATA_OFFSET = 4 + sizeof(DdsHeader),
    DDPF_ALPHAPIXELS = 0x1,
    DDPF_ALPHA = 0x2,
    DDPF_FOURCC = 0x4,
    DDPF_RGB = 0x40,
    DDPF_LUMINANCE = 0x20000,
    DDSCAPS2_CUBEMAP = 0x200,
    DDSCAPS2_CUBEMAP_ALL_FACES = 0xFC00,
    DDSCAPS2_VOLUME = 0x200000,
};

// The pixel format a DDS pixel-format record describes (a GfxFormat), 0 when it is none
// that is read here. Block formats are known by their four-character code. For the others,
// with `exact` the record's flags must be exactly those of the format (colour, plus the
// alpha flag when the format has alpha); otherwise only the kind of record (colour,
// luminance, alpha) has to match.
uint32_t dds_format_of(const DdsPixelFormat& pf, bool exact);

// A DDS image inside the caller's bytes.
struct DdsImage : ImageLayout {
    const uint8_t* data = nullptr;

    const uint8_t* level_data(uint32_t face, uint32_t level) const {
        return data + level_offset(face, level);
    }
};

// Reads the header of a DDS file and checks that every level lies inside the bytes. On
// failure `error` (when given) gets a short reason and the answer is false.
bool dds_read(const uint8_t* bytes, size_t size, DdsImage* out, const char** error);
