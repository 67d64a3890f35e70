#include "render/FormatTables.h"

namespace {
// Format numbers as the device, the texture files and the tables store them.
enum : uint32_t {
    R8G8B8 = 20,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    X1R5G5B5 = 24,
    A1R5G5B5 = 25,
    A4R4G4B4 = 26,
    R3G3B2 = 27,
    A8 = 28,
    A8R3G3B2 = 29,
    X4R4G4B4 = 30,
    A2R10G10B10 = 35,
    A8P8 = 40,
    P8 = 41,
    L8 = 50,
    A8L8 = 51,
    A4L4 = 52,
    V8U8 = 60,
    L6V5U5 = 61,
    X8L8V8U8 = 62,
    Q8W8V8U8 = 63,
    V16U16 = 64,
    D16_LOCKABLE = 70,
    D32 = 71,
    D15S1 = 73,
    D24S8 = 75,
    D24X8 = 77,
    D24X4S4 = 79,
    D16 = 80,
};

constexpr uint32_t four_cc(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
} // namespace

const uint32_t depth_stencil_candidates[DEPTH_STENCIL_CANDIDATE_COUNT] = {D24S8, D24X4S4, D32, D16};

int32_t format_bytes_per_pixel(uint32_t format) {
    switch (format) {
    case R8G8B8:
        return 3;
    case A8R8G8B8:
    case X8R8G8B8:
    case X8L8V8U8:
    case Q8W8V8U8:
    case V16U16:
    case D32:
    case D24S8:
    case D24X8:
    case D24X4S4:
        return 4;
    case R5G6B5:
    case X1R5G5B5:
    case A1R5G5B5:
    case A4R4G4B4:
    case A8R3G3B2:
    case X4R4G4B4:
    case A8P8:
    case A8L8:
    case V8U8:
    case L6V5U5:
    case D16_LOCKABLE:
    case D15S1:
    case D16:
        return 2;
    case R3G3B2:
    case A8:
    case P8:
    case L8:
    case A4L4:
        return 1;
    default:
        break;
    }
    for (char n = '1'; n <= '5'; ++n)
        if (format == four_cc('D', 'X', 'T', n)) return 4;
    return 0;
}

int32_t format_color_bits(uint32_t format) {
    switch (format) {
    case A8R8G8B8:
    case X8R8G8B8:
    case A2R10G10B10:
        return 32;
    case R5G6B5:
    case X1R5G5B5:
    case A1R5G5B5:
        return 16;
    default:
        return 0;
    }
}

bool is_format_32bit(uint32_t format) {
    return format == A8R8G8B8 || format == X8R8G8B8;
}

int32_t d3d_format_to_pixel_format(uint32_t format) {
    switch (format) {
    case X1R5G5B5:
    case A1R5G5B5:
        return 2;
    case R5G6B5:
        return 3;
    case R8G8B8:
        return 5;
    case X8R8G8B8:
        return 7;
    case P8:
        return 8;
    case A8R8G8B8:
        return 11;
    default:
        return -1;
    }
}

uint32_t pixel_format_to_d3d_format(int32_t pixel_format) {
    switch (pixel_format) {
    case 2:
        return X1R5G5B5;
    case 3:
        return R5G6B5;
    case 5:
        return R8G8B8;
    case 7:
        return X8R8G8B8;
    case 8:
        return P8;
    case 11:
        return A8R8G8B8;
    default:
        return 0;
    }
}

int back_buffer_candidates(uint32_t display_format, uint32_t out[MAX_BACK_BUFFER_CANDIDATES]) {
    static const uint32_t two_555[] = {X1R5G5B5, A1R5G5B5, R5G6B5, A4R4G4B4, A8R8G8B8, X8R8G8B8, R8G8B8};
    static const uint32_t two_565[] = {R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, A8R8G8B8, X8R8G8B8, R8G8B8};
    static const uint32_t three[] = {R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, A8R8G8B8, X8R8G8B8};
    static const uint32_t four[] = {A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4};
    const uint32_t* list = nullptr;
    switch (format_bytes_per_pixel(display_format)) {
    case 2:
        list = (display_format == X1R5G5B5 || display_format == A1R5G5B5) ? two_555 : two_565;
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
