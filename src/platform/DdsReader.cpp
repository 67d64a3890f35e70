/*
 * Turns the bytes of a DDS file into a description that points back into them. dds_read copies the
 * header out, has dds_format_of name its pixel format, then checks the size, the mip levels, the
 * cube faces and the amount of data. The order matters, as later checks compute with values that
 * earlier ones have bounded. dds_format_of looks uncompressed records up in the MASKED table and
 * takes the code of a block format as it stands.
 */
#include "platform/DdsReader.h"

#include "platform/DxtDecode.h"

#include <cstring>

namespace {
struct MaskedFormat {
    uint32_t format;
    uint32_t flags; // the complete flags of a record of this format
    uint32_t bit_count;
    uint32_t r, g, b, a;
};

// Two rows of the same kind and bit count differ in at least one mask, so the order of the rows
// does not decide a match.
const MaskedFormat MASKED[] = {
    {GFX_FMT_A8R8G8B8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {GFX_FMT_X8R8G8B8, DDPF_RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {GFX_FMT_A8B8G8R8, DDPF_RGB | DDPF_ALPHAPIXELS, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {GFX_FMT_X8B8G8R8, DDPF_RGB, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {GFX_FMT_R8G8B8, DDPF_RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {GFX_FMT_R5G6B5, DDPF_RGB, 16, 0xF800, 0x7E0, 0x1F, 0},
    {GFX_FMT_A1R5G5B5, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {GFX_FMT_X1R5G5B5, DDPF_RGB, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {GFX_FMT_A4R4G4B4, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {GFX_FMT_X4R4G4B4, DDPF_RGB, 16, 0xF00, 0xF0, 0xF, 0},
    {GFX_FMT_A8R3G3B2, DDPF_RGB | DDPF_ALPHAPIXELS, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {GFX_FMT_R3G3B2, DDPF_RGB, 8, 0xE0, 0x1C, 0x3, 0},
    {GFX_FMT_L8, DDPF_LUMINANCE, 8, 0xFF, 0, 0, 0},
    {GFX_FMT_A8L8, DDPF_LUMINANCE | DDPF_ALPHAPIXELS, 16, 0xFF, 0, 0, 0xFF00},
    {GFX_FMT_A8, DDPF_ALPHA, 8, 0, 0, 0, 0xFF},
};

// The kind of a record: which of the four-character, colour, luminance and alpha flags it has.
uint32_t record_kind(uint32_t flags) {
    return flags & (DDPF_FOURCC | DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA);
}
} // namespace

uint32_t dds_format_of(const DdsPixelFormat& pf, bool exact) {
    // A record that has a second kind flag beside the four-character one goes on to the table,
    // where no row has such a kind, and ends as 0.
    if (record_kind(pf.flags) == DDPF_FOURCC) {
        return dxt_is_format(pf.four_cc) ? pf.four_cc : 0;
    }
    for (const MaskedFormat& m : MASKED) {
        // For example, a 32-bit record with the masks of GFX_FMT_X8R8G8B8 and an alpha flag but an
        // alpha mask of 0 is taken as that format; with `exact` it gives 0, because its flags are
        // not those of the row.
        if (exact ? pf.flags != m.flags : record_kind(pf.flags) != record_kind(m.flags)) continue;
        if (pf.bit_count != m.bit_count || pf.r_mask != m.r || pf.g_mask != m.g || pf.b_mask != m.b) continue;
        // A colour record without the alpha flag has no alpha, whatever its alpha mask says.
        const uint32_t a = (pf.flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) ? pf.a_mask : 0;
        if (a == m.a) return m.format;
    }
    return 0;
}

bool dds_read(const uint8_t* bytes, size_t size, DdsImage* out, const char** error) {
    const char* dummy;
    if (!error) error = &dummy;
    uint32_t magic;
    // This must come first: it covers both copies below and keeps `size - DDS_DATA_OFFSET` further
    // down from wrapping round.
    if (size < DDS_DATA_OFFSET) {
        *error = "file too short for a DDS header";
        return false;
    }
    // Copied rather than read through a cast pointer, since the caller's bytes may have any
    // alignment.
    std::memcpy(&magic, bytes, 4);
    DdsHeader h;
    std::memcpy(&h, bytes + 4, sizeof(h));
    if (magic != DDS_MAGIC || h.size != sizeof(DdsHeader) || h.pixel_format.size != sizeof(DdsPixelFormat)) {
        *error = "not a DDS file";
        return false;
    }
    if (h.caps2 & DDSCAPS2_VOLUME) {
        *error = "volume textures are not supported";
        return false;
    }
    const uint32_t format = dds_format_of(h.pixel_format, false);
    if (!format) {
        *error = "unsupported DDS pixel format";
        return false;
    }
    // The size limits keep every later size computation far from overflowing.
    if (h.width == 0 || h.height == 0 || h.width > 16384 || h.height > 16384) {
        *error = "bad DDS image size";
        return false;
    }
    // Filled in apart from `*out`, which changes only when all checks have passed.
    DdsImage img;
    img.format = format;
    img.width = h.width;
    img.height = h.height;
    // A count of 0 means that the file holds just the full-size image.
    img.levels = h.mip_map_count ? h.mip_map_count : 1;
    if (img.levels > image_full_chain(h.width, h.height)) {
        *error = "more DDS mip levels than the image size allows";
        return false;
    }
    img.faces = 1;
    if (h.caps2 & DDSCAPS2_CUBEMAP) {
        if ((h.caps2 & DDSCAPS2_CUBEMAP_ALL_FACES) != DDSCAPS2_CUBEMAP_ALL_FACES || h.width != h.height) {
            *error = "incomplete DDS cube map";
            return false;
        }
        img.faces = 6;
    }
    img.data = bytes + DDS_DATA_OFFSET;
    if (img.total_bytes() > size - DDS_DATA_OFFSET) {
        *error = "DDS file is truncated";
        return false;
    }
    *out = img;
    return true;
}
