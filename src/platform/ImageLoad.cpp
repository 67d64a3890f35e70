#include "platform/ImageLoad.h"

#include "platform/BmpDecoder.h"
#include "platform/DdsReader.h"
#include "platform/DxtDecode.h"
#include "platform/JpegDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

// The image decoder is compiled here, private to this file, for TGA files; BMP and JPEG files
// go to our own checked decoders.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include "platform/StbImage.h"

namespace {
// The longest edge of an image the loader takes.
constexpr int MAX_EDGE = 16384;

uint32_t get16(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}
uint32_t get32(const uint8_t* p) {
    return get16(p) | (get16(p + 2) << 16);
}

// Widens an n-bit channel to 8 bits.
uint32_t widen(uint32_t v, uint32_t bits) {
    const uint32_t max = (1u << bits) - 1;
    return (v * 255 + max / 2) / max;
}

// One texel of an uncompressed format as 0xAARRGGBB.
uint32_t unpack_texel(uint32_t format, const uint8_t* p) {
    uint32_t v;
    switch (format) {
    case GFX_FMT_A8R8G8B8:
        return get32(p);
    case GFX_FMT_X8R8G8B8:
        return get32(p) | 0xFF000000u;
    case GFX_FMT_A8B8G8R8:
    case GFX_FMT_X8B8G8R8:
        v = get32(p);
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFF) | ((v & 0xFF) << 16);
        return format == GFX_FMT_X8B8G8R8 ? v | 0xFF000000u : v;
    case GFX_FMT_R8G8B8:
        return 0xFF000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    case GFX_FMT_R5G6B5:
        v = get16(p);
        return 0xFF000000u | (widen(v >> 11, 5) << 16) | (widen((v >> 5) & 63, 6) << 8) | widen(v & 31, 5);
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
        v = get16(p);
        return ((format == GFX_FMT_X1R5G5B5 || (v & 0x8000)) ? 0xFF000000u : 0) |
               (widen((v >> 10) & 31, 5) << 16) | (widen((v >> 5) & 31, 5) << 8) | widen(v & 31, 5);
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_X4R4G4B4:
        v = get16(p);
        return ((format == GFX_FMT_X4R4G4B4 ? 15 : v >> 12) * 17u << 24) | (((v >> 8) & 15) * 17u << 16) |
               (((v >> 4) & 15) * 17u << 8) | ((v & 15) * 17u);
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_R3G3B2:
        v = format == GFX_FMT_R3G3B2 ? 0xFF00u | p[0] : get16(p);
        return ((v >> 8) << 24) | (widen((v >> 5) & 7, 3) << 16) | (widen((v >> 2) & 7, 3) << 8) |
               widen(v & 3, 2);
    case GFX_FMT_L8:
        return 0xFF000000u | (uint32_t(p[0]) * 0x010101u);
    case GFX_FMT_A8L8:
        return (uint32_t(p[1]) << 24) | (uint32_t(p[0]) * 0x010101u);
    case GFX_FMT_A8:
        return uint32_t(p[0]) << 24;
    default:
        return 0;
    }
}

bool has_whole_byte_channels(uint32_t format) {
    switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A8B8G8R8:
    case GFX_FMT_X8B8G8R8:
    case GFX_FMT_R8G8B8:
    case GFX_FMT_L8:
    case GFX_FMT_A8L8:
    case GFX_FMT_A8:
        return true;
    default:
        return false;
    }
}

// stb reads zeros past the end of its input instead of failing, so uncompressed TGA files are
// measured against their headers before they are decoded.
bool truncated_tga(const uint8_t* b, size_t size) {
    if (size < 18) return true;
    const uint32_t type = b[2];
    if (type != 1 && type != 2 && type != 3) return false; // run-length coded: left to the decoder
    const uint64_t palette = b[1] ? uint64_t(get16(b + 5)) * ((b[7] + 7u) / 8) : 0;
    const uint64_t texels = uint64_t(get16(b + 12)) * get16(b + 14) * ((b[16] + 7u) / 8);
    return 18 + b[0] + palette + texels > size;
}

// Where a JPEG's segments begin: after its start-of-image marker, which the decoder finds
// behind any number of fill bytes. 0 when the bytes are no JPEG.
size_t jpeg_start(const uint8_t* b, size_t size) {
    size_t p = 0;
    while (p < size && b[p] == 0xFF)
        p++;
    return p >= 1 && p < size && b[p] == 0xD8 ? p + 1 : 0;
}

// Run-length and JPEG data shrink an image, but only so far: a run-length TGA packet (one
// header byte and at least one texel) gives at most 128 texels, and every 8 x 8 block of a
// JPEG's full-size component costs at least one bit. A header naming more texels than its
// file can hold is damage, refused before the decoder spends time and memory on it.
bool holds_texels(const uint8_t* b, size_t size, bool tga, uint64_t texels) {
    if (tga && b[2] >= 9 && b[2] <= 11) {
        const uint64_t palette = b[1] ? uint64_t(get16(b + 5)) * ((b[7] + 7u) / 8) : 0;
        const uint64_t head = 18 + uint64_t(b[0]) + palette;
        return size > head && texels <= 128 * (size - head);
    }
    if (jpeg_start(b, size)) return texels <= 512 * uint64_t(size);
    return true;
}

bool decode_dds(const uint8_t* bytes, size_t size, ImageData* out, std::string* error) {
    DdsImage dds;
    const char* why = nullptr;
    if (!dds_read(bytes, size, &dds, &why)) {
        *error = why;
        return false;
    }
    static_cast<ImageLayout&>(*out) = dds;
    out->pixels.assign(dds.data, dds.data + dds.total_bytes());
    return true;
}

// True-colour and grey TGA files, plain or run-length coded, without a colour map: their
// texels are already in the byte order of our formats (B, G, R, A; grey, alpha), so they
// are copied into level 0 as they are, 24-bit texels gaining an opaque alpha. The result is
// the decoder's: rows bottom first unless the descriptor says top first, bytes missing at the
// end of a coded file read as 0 (the right-to-left bit is the caller's). False for other kinds.
bool decode_plain_tga(const uint8_t* b, size_t size, uint32_t comp, ImageData& img) {
    const uint32_t type = b[2] & ~8u, bits = b[16];
    const bool coded = b[2] & 8;
    if (b[1] != 0 || !((type == 2 && (bits == 24 || bits == 32)) || (type == 3 && (bits == 8 || bits == 16))))
        return false;
    const uint32_t in_bytes = bits / 8, out_bytes = comp <= 2 ? comp : 4;
    if (comp != in_bytes) return false;
    const uint32_t w = img.width, h = img.height;
    const size_t row_bytes = size_t(w) * out_bytes;
    uint8_t* dst = img.level_data(0, 0);
    const bool bottom_first = !(b[17] & 0x20);
    size_t at = 18 + size_t(b[0]);
    auto put_row = [&](uint32_t y, const uint8_t* src) {
        uint8_t* d = dst + (bottom_first ? h - 1 - y : y) * row_bytes;
        if (in_bytes == out_bytes) {
            std::memcpy(d, src, row_bytes);
            return;
        }
        for (uint32_t x = 0; x < w; ++x, src += 3, d += 4) {
            d[0] = src[0];
            d[1] = src[1];
            d[2] = src[2];
            d[3] = 255;
        }
    };
    if (!coded) { // the size was checked against the header before
        for (uint32_t y = 0; y < h; ++y, at += size_t(w) * in_bytes)
            put_row(y, b + at);
        return true;
    }
    // Packets run on across rows; each row is gathered in the file's texel size first.
    std::vector<uint8_t> row(size_t(w) * in_bytes);
    auto next = [&]() -> uint8_t { return at < size ? b[at++] : 0; };
    uint32_t left = 0;
    bool repeat = false;
    uint8_t texel[4] = {};
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            if (left == 0) {
                const uint8_t packet = next();
                left = 1 + (packet & 127u);
                repeat = packet & 128u;
                for (uint32_t i = 0; i < in_bytes; ++i)
                    texel[i] = next();
            } else if (!repeat) {
                for (uint32_t i = 0; i < in_bytes; ++i)
                    texel[i] = next();
            }
            --left;
            std::memcpy(&row[size_t(x) * in_bytes], texel, in_bytes);
        }
        put_row(y, row.data());
    }
    return true;
}

// JPEG files: the header first, so that the size is checked before anything is decoded, then
// level 0 straight into the final buffer.
bool decode_jpeg(const uint8_t* bytes, size_t size, uint32_t levels, ImageData* out, std::string* error) {
    JpegDecoder jpeg;
    if (!jpeg.read_header(bytes, size)) {
        *error = jpeg.error();
        return false;
    }
    if (jpeg.width > MAX_EDGE || jpeg.height > MAX_EDGE) {
        *error = "bad image size";
        return false;
    }
    if (!holds_texels(bytes, size, false, uint64_t(jpeg.width) * jpeg.height)) {
        *error = "image file is truncated";
        return false;
    }
    const uint32_t chain = image_full_chain(jpeg.width, jpeg.height);
    out->format = jpeg.channels == 1 ? GFX_FMT_L8 : GFX_FMT_X8R8G8B8;
    out->width = jpeg.width;
    out->height = jpeg.height;
    out->levels = levels == 0 || levels > chain ? chain : levels;
    out->faces = 1;
    out->pixels.resize(out->total_bytes());
    if (!jpeg.decode(out->pixels.data())) {
        *error = jpeg.error();
        return false;
    }
    if (out->levels > 1) image_build_levels(*out, 1);
    return true;
}

// BMP files: the headers and the palette first, so that the size is checked before anything
// is decoded, then level 0 straight into the final buffer.
bool decode_bmp(const uint8_t* bytes, size_t size, uint32_t levels, ImageData* out, std::string* error) {
    BmpDecoder bmp;
    if (!bmp.read_header(bytes, size)) {
        *error = bmp.error();
        return false;
    }
    const uint32_t chain = image_full_chain(bmp.width, bmp.height);
    out->format = bmp.alpha ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8;
    out->width = bmp.width;
    out->height = bmp.height;
    out->levels = levels == 0 || levels > chain ? chain : levels;
    out->faces = 1;
    out->pixels.resize(out->total_bytes());
    bmp.decode(out->pixels.data());
    if (out->levels > 1) image_build_levels(*out, 1);
    return true;
}

// A TGA whose descriptor says its columns run right to left: level 0 turned back.
void mirror_columns(ImageData& img) {
    const uint32_t bpp = image_format_bytes(img.format);
    for (uint32_t y = 0; y < img.height; y++) {
        uint8_t* row = img.level_data(0, 0) + size_t(y) * img.level_pitch(0);
        for (uint32_t a = 0, b = img.width - 1; a < b; a++, b--)
            std::swap_ranges(row + size_t(a) * bpp, row + size_t(a + 1) * bpp, row + size_t(b) * bpp);
    }
}

bool decode_other(const uint8_t* bytes, size_t size, uint32_t levels, ImageData* out, std::string* error) {
    if (size > size_t(INT_MAX)) {
        *error = "image file too large";
        return false;
    }
    if (jpeg_start(bytes, size)) return decode_jpeg(bytes, size, levels, out, error);
    if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return decode_bmp(bytes, size, levels, out, error);
    stbi__context probe;
    stbi__start_mem(&probe, bytes, int(size));
    const bool tga = stbi__tga_test(&probe);
    if (tga && truncated_tga(bytes, size)) {
        *error = "image file is truncated";
        return false;
    }
    // The header's size is checked before anything is decoded.
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &comp)) {
        *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
        return false;
    }
    if (w <= 0 || h <= 0 || w > MAX_EDGE || h > MAX_EDGE || comp < 1 || comp > 4) {
        *error = "bad image size";
        return false;
    }
    if (!holds_texels(bytes, size, tga, uint64_t(w) * uint64_t(h))) {
        *error = "image file is truncated";
        return false;
    }
    // The final buffer, with room for the whole chain of levels wanted; level 0 is decoded
    // straight into it and the others are built in place.
    static const uint32_t FORMATS[5] = {0, GFX_FMT_L8, GFX_FMT_A8L8, GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8};
    const uint32_t chain = image_full_chain(uint32_t(w), uint32_t(h));
    out->format = FORMATS[comp];
    out->width = uint32_t(w);
    out->height = uint32_t(h);
    out->levels = levels == 0 || levels > chain ? chain : levels;
    out->faces = 1;
    out->pixels.resize(out->total_bytes());
    if (!(tga && decode_plain_tga(bytes, size, uint32_t(comp), *out))) {
        stbi_uc* texels = stbi_load_from_memory(bytes, int(size), &w, &h, &comp, 0);
        if (!texels) {
            *error = stbi_failure_reason() ? stbi_failure_reason() : "cannot decode image";
            return false;
        }
        if (uint32_t(w) != out->width || uint32_t(h) != out->height || FORMATS[comp] != out->format) {
            stbi_image_free(texels);
            *error = "bad image size";
            return false;
        }
        const size_t n = size_t(w) * size_t(h);
        uint8_t* d = out->pixels.data();
        const stbi_uc* s = texels;
        if (comp <= 2) {
            std::memcpy(d, s, n * comp); // grey, then alpha: the byte order of L8 and A8L8
        } else {
            for (size_t i = 0; i < n; i++, s += comp, d += 4) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
                d[3] = comp == 4 ? s[3] : 255;
            }
        }
        stbi_image_free(texels);
    }
    if (tga && (bytes[17] & 0x10)) mirror_columns(*out);
    if (out->levels > 1) image_build_levels(*out, 1);
    return true;
}

// Keeps the first `levels` levels of the first `faces` faces.
void keep_levels(ImageData& img, uint32_t levels, uint32_t faces) {
    ImageData out;
    static_cast<ImageLayout&>(out) = img;
    out.levels = levels;
    out.faces = faces;
    out.pixels.resize(out.total_bytes());
    for (uint32_t f = 0; f < faces; f++) {
        const uint32_t from = f < img.faces ? f : 0;
        for (uint32_t l = 0; l < levels && l < img.levels; l++)
            std::memcpy(out.level_data(f, l), img.level_data(from, l), out.level_bytes(l));
    }
    img = std::move(out);
}
} // namespace

bool image_is_dds(const void* bytes, size_t size) {
    return size >= 4 && get32(static_cast<const uint8_t*>(bytes)) == DDS_MAGIC;
}

bool image_format_has_alpha(uint32_t format) {
    switch (format) {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_A8B8G8R8:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_A8R3G3B2:
    case GFX_FMT_A8L8:
    case GFX_FMT_A8:
        return true;
    default:
        return dxt_is_format(format);
    }
}

void image_to_32bit(ImageData& img) {
    const uint32_t target = image_format_has_alpha(img.format) ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8;
    if (img.format == target) return;
    ImageData out;
    static_cast<ImageLayout&>(out) = img;
    out.format = target;
    out.pixels.resize(out.total_bytes());
    const uint32_t bpp = image_format_bytes(img.format);
    for (uint32_t f = 0; f < img.faces; f++) {
        for (uint32_t l = 0; l < img.levels; l++) {
            const uint32_t w = img.level_width(l), h = img.level_height(l);
            uint8_t* d = out.level_data(f, l);
            const uint8_t* s = img.level_data(f, l);
            if (dxt_is_format(img.format)) {
                dxt_decode_image(img.format, w, h, s, img.level_pitch(l), d, out.level_pitch(l));
                continue;
            }
            for (size_t i = 0, n = size_t(w) * h; i < n; i++, s += bpp, d += 4) {
                const uint32_t v = unpack_texel(img.format, s);
                d[0] = uint8_t(v);
                d[1] = uint8_t(v >> 8);
                d[2] = uint8_t(v >> 16);
                d[3] = uint8_t(v >> 24);
            }
        }
    }
    img = std::move(out);
}

namespace {
// The four bytes of four texels averaged byte by byte, (sum + 2) / 4, two bytes to a 16-bit lane.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    constexpr uint32_t M = 0x00FF00FFu;
    const uint32_t even = (a & M) + (b & M) + (c & M) + (d & M) + 0x00020002u;
    const uint32_t odd = ((a >> 8) & M) + ((b >> 8) & M) + ((c >> 8) & M) + ((d >> 8) & M) + 0x00020002u;
    return ((even >> 2) & M) | (((odd >> 2) & M) << 8);
}

// A level of 32-bit texels from the one above it.
void build_level32(const uint8_t* s, uint32_t sw, uint32_t sh, size_t sp, uint8_t* d, uint32_t dw,
                   uint32_t dh) {
    for (uint32_t y = 0; y < dh; y++) {
        const uint8_t* r0 = s + size_t(2 * y) * sp;
        const uint8_t* r1 = 2 * y + 1 < sh ? r0 + sp : r0;
        uint8_t* out = d + size_t(y) * dw * 4;
        for (uint32_t x = 0; x < dw; x++) {
            const uint32_t x0 = 2 * x, x1 = 2 * x + 1 < sw ? 2 * x + 1 : 2 * x;
            uint32_t a, b, c, e;
            std::memcpy(&a, r0 + x0 * 4, 4);
            std::memcpy(&b, r0 + x1 * 4, 4);
            std::memcpy(&c, r1 + x0 * 4, 4);
            std::memcpy(&e, r1 + x1 * 4, 4);
            const uint32_t v = average4(a, b, c, e);
            std::memcpy(out + x * 4, &v, 4);
        }
    }
}
} // namespace

void image_build_levels(ImageData& img, uint32_t first) {
    const uint32_t bpp = image_format_bytes(img.format);
    if (bpp == 4) {
        for (uint32_t f = 0; f < img.faces; f++)
            for (uint32_t l = first < 1 ? 1 : first; l < img.levels; l++)
                build_level32(img.level_data(f, l - 1), img.level_width(l - 1), img.level_height(l - 1),
                              img.level_pitch(l - 1), img.level_data(f, l), img.level_width(l),
                              img.level_height(l));
        return;
    }
    for (uint32_t f = 0; f < img.faces; f++) {
        for (uint32_t l = first < 1 ? 1 : first; l < img.levels; l++) {
            const uint32_t sw = img.level_width(l - 1), sh = img.level_height(l - 1);
            const uint32_t dw = img.level_width(l), dh = img.level_height(l);
            const uint8_t* s = img.level_data(f, l - 1);
            uint8_t* d = img.level_data(f, l);
            const size_t sp = img.level_pitch(l - 1);
            for (uint32_t y = 0; y < dh; y++) {
                const uint32_t y0 = 2 * y, y1 = 2 * y + 1 < sh ? 2 * y + 1 : 2 * y;
                for (uint32_t x = 0; x < dw; x++) {
                    const uint32_t x0 = 2 * x, x1 = 2 * x + 1 < sw ? 2 * x + 1 : 2 * x;
                    for (uint32_t c = 0; c < bpp; c++) {
                        const uint32_t sum = s[y0 * sp + x0 * bpp + c] + s[y0 * sp + x1 * bpp + c] +
                                             s[y1 * sp + x0 * bpp + c] + s[y1 * sp + x1 * bpp + c];
                        d[(size_t(y) * dw + x) * bpp + c] = uint8_t((sum + 2) / 4);
                    }
                }
            }
        }
    }
}

bool image_decode(const void* bytes, size_t size, uint32_t levels, bool cube, ImageData* out,
                  std::string* error) {
    std::string dummy;
    if (!error) error = &dummy;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    ImageData img;
    if (!b || !size) {
        *error = "empty image file";
        return false;
    }
    // A plain image wanted as a cube is decoded alone, then copied to the six faces.
    if (image_is_dds(b, size) ? !decode_dds(b, size, &img, error)
                              : !decode_other(b, size, cube ? 1 : levels, &img, error))
        return false;

    const uint32_t faces = cube ? 6 : 1;
    if (cube && img.faces == 1 && img.width != img.height) {
        *error = "a cube map needs a square image";
        return false;
    }
    const uint32_t chain = image_full_chain(img.width, img.height);
    const uint32_t want = levels == 0 || levels > chain ? chain : levels;
    const uint32_t stored = img.levels;
    if (want > stored && !has_whole_byte_channels(img.format)) image_to_32bit(img);
    if (want != img.levels || faces != img.faces) keep_levels(img, want, faces);
    if (want > stored) image_build_levels(img, stored);
    *out = std::move(img);
    return true;
}
