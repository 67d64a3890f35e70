/*
 * Answers questions about surface formats from switches and constant lists, with no changing
 * state. In the conversions a format that is not listed gives 0, or -1 where an engine number is
 * returned, so callers can test for it. The back-buffer list is chosen by the size
 * format_bytes_per_pixel reports, so a format added there also changes which list a display mode
 * gets.
 */
#include "render/FormatTables.h"

#include "platform/gfx/GfxTypes.h"

// The order is the preference. A list shorter than the count in the header would be filled up with
// zeros without a compile error, so change both together.
const uint32_t depth_stencil_candidates[DEPTH_STENCIL_CANDIDATE_COUNT] = {GFX_FMT_D24S8, GFX_FMT_D24X4S4,
                                                                          GFX_FMT_D32, GFX_FMT_D16};

int32_t format_bytes_per_pixel(uint32_t format) {
    switch (format) {
    case GFX_FMT_R8G8B8:
        return 3;
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_X8L8V8U8:
    case GFX_FMT_Q8W8V8U8:
    case GFX_FMT_V16U16:
    case GFX_FMT_D32:
    case GFX_FMT_D24S8:
    case GFX_FMT_D24X8:
    case GFX_FMT_D24X4S4:
        return 4;
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_X4R4G4B4:
    case GFX_FMT_A8P8:
    case GFX_FMT_A8L8:
    case GFX_FMT_V8U8:
    case GFX_FMT_L6V5U5:
    case GFX_FMT_D16_LOCKABLE:
    case GFX_FMT_D15S1:
    case GFX_FMT_D16:
        return 2;
    case GFX_FMT_R3G3B2:
    case GFX_FMT_A8:
    case GFX_FMT_P8:
    case GFX_FMT_L8:
    case GFX_FMT_A4L4:
        return 1;
    // The block-compressed formats answer 4, which is not their stored size.
    case GFX_FMT_DXT1:
    case GFX_FMT_DXT2:
    case GFX_FMT_DXT3:
    case GFX_FMT_DXT4:
    case GFX_FMT_DXT5:
        return 4;
    default:
        return 0;
    }
}

// Only these six formats have a depth here: R8G8B8 gives 0, and A2R10G10B10 counts as 32 although
// format_bytes_per_pixel has no entry for it.
int32_t format_color_bits(uint32_t format) {
    switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A2R10G10B10:
        return 32;
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
        return 16;
    default:
        return 0;
    }
}

bool is_format_32bit(uint32_t format) {
    return format == GFX_FMT_A8R8G8B8 || format == GFX_FMT_X8R8G8B8;
}

// The two 555 formats share number 2, so A1R5G5B5 converted there and back comes out as X1R5G5B5.
// The 32-bit pair keeps separate numbers, 7 and 11.
int32_t d3d_format_to_pixel_format(uint32_t format) {
    switch (format) {
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
        return 2;
    case GFX_FMT_R5G6B5:
        return 3;
    case GFX_FMT_R8G8B8:
        return 5;
    case GFX_FMT_X8R8G8B8:
        return 7;
    case GFX_FMT_P8:
        return 8;
    case GFX_FMT_A8R8G8B8:
        return 11;
    default:
        return -1;
    }
}

uint32_t pixel_format_to_d3d_format(int32_t pixel_format) {
    switch (pixel_format) {
    case 2:
        return GFX_FMT_X1R5G5B5;
    case 3:
        return GFX_FMT_R5G6B5;
    case 5:
        return GFX_FMT_R8G8B8;
    case 7:
        return GFX_FMT_X8R8G8B8;
    case 8:
        return GFX_FMT_P8;
    case 11:
        return GFX_FMT_A8R8G8B8;
    default:
        return 0;
    }
}

// The lists hold the same seven formats, starting with those of the display format's own size. An
// R5G6B5 display starts with R5G6B5, while an A2R10G10B10 one has no size in
// format_bytes_per_pixel and gets itself as the sole candidate. Only out[0] is written then, so
// read no further than the returned count.
int back_buffer_candidates(uint32_t display_format, uint32_t out[MAX_BACK_BUFFER_CANDIDATES]) {
    static const uint32_t two_555[] = {GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4,
                                       GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8};
    static const uint32_t two_565[] = {GFX_FMT_R5G6B5,   GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_A4R4G4B4,
                                       GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8};
    static const uint32_t three[] = {GFX_FMT_R8G8B8,   GFX_FMT_R5G6B5,   GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5,
                                     GFX_FMT_A4R4G4B4, GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8};
    static const uint32_t four[] = {GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8,  GFX_FMT_R5G6B5,
                                    GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_A4R4G4B4};
    const uint32_t* list = nullptr;
    switch (format_bytes_per_pixel(display_format)) {
    case 2:
        list = (display_format == GFX_FMT_X1R5G5B5 || display_format == GFX_FMT_A1R5G5B5) ? two_555 : two_565;
        break;
    case 3:
        list = three;
        break;
    case 4:
        list = four;
        break;
    default:
        out[0] = display_format;
        return 1;
    }
    for (int i = 0; i < MAX_BACK_BUFFER_CANDIDATES; ++i)
        out[i] = list[i];
    return MAX_BACK_BUFFER_CANDIDATES;
}
