/*
 * Turns a Huffman-coded JPEG in memory, sequential or progressive, into grey bytes or blue, green,
 * red, 255 texels. read_header must succeed first: it collects tables and sizes and stops on the
 * first scan's data, where decode carries on. decode alternates between scan data and the segments
 * after it; sequential blocks are transformed straight into component planes, progressive ones
 * gather as coefficients until the last scan. The planes are then upsampled and their colours
 * converted. The read position, bit buffer and tables are shared members, and the caller's bytes
 * must stay in place until decode returns.
 */
#include "platform/JpegDecoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace {
const char* const DAMAGED = "image file is damaged";
const char* const TRUNCATED = "image file is truncated";

// Zig-zag position to natural (row-major) position in a block.
constexpr uint8_t NATURAL[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The scaled inverse DCT (the fast factorisation with five multiplications per eight points)
// wants each coefficient multiplied by s(u) * s(v) / 8, s(0) = 1, s(k) = cos(k pi / 16) sqrt(2).
constexpr float SCALE[8] = {1.0f, 1.387039845f, 1.306562965f, 1.175875602f,
                            1.0f, 0.785694958f, 0.541196100f, 0.275899379f};

// Both bytes must be readable; the callers check the segment length beforehand.
uint32_t be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}

typedef float V4 __attribute__((vector_size(16)));

// One pass of the eight-point inverse transform over four columns at once: v[0..7] are the
// eight inputs of each lane.
inline void idct8(V4* v) {
    // The even inputs give e0 to e3, the odd ones o4 to o7, and outputs i and 7 - i are the sum
    // and difference of one pair. In the last pair the signs are swapped: v[4] takes the sum and
    // v[3] the difference. The inputs are all read before the first output is written, because the
    // transform works in place.
    const V4 t10 = v[0] + v[4], t11 = v[0] - v[4];
    const V4 t13 = v[2] + v[6], t12 = (v[2] - v[6]) * 1.414213562f - t13;
    const V4 e0 = t10 + t13, e3 = t10 - t13, e1 = t11 + t12, e2 = t11 - t12;
    const V4 z13 = v[5] + v[3], z10 = v[5] - v[3], z11 = v[1] + v[7], z12 = v[1] - v[7];
    const V4 o7 = z11 + z13;
    const V4 o11 = (z11 - z13) * 1.414213562f;
    const V4 z5 = (z10 + z12) * 1.847759065f;
    const V4 o10 = z12 * 1.082392200f - z5;
    const V4 o12 = z5 - z10 * 2.613125930f;
    const V4 o6 = o12 - o7, o5 = o11 - o6, o4 = o10 + o5;
    v[0] = e0 + o7;
    v[7] = e0 - o7;
    v[1] = e1 + o6;
    v[6] = e1 - o6;
    v[2] = e2 + o5;
    v[5] = e2 - o5;
    v[4] = e3 + o4;
    v[3] = e3 - o4;
}

// Samples are centred on zero until here: 128 restores the level and 0.5 makes the truncation
// round. The clamp must come before the conversion, since a float outside the range of int has no
// defined result. Example: 20.4 becomes 148.9, then 148.
inline uint8_t to_sample(float x) {
    x += 128.5f;
    x = x < 0.0f ? 0.0f : x > 255.0f ? 255.0f : x;
    return uint8_t(int(x));
}

#if defined(__SSE2__)
// An 8 x 8 block held as two halves of eight four-lane vectors, transposed in 4 x 4 quarters.
void transpose8(const __m128 (&in)[2][8], __m128 (&out)[2][8]) {
    for (int h = 0; h < 2; h++)
        for (int q = 0; q < 2; q++) {
            // Quarter q of half h lands in quarter h of half q. The macro overwrites its
            // arguments, hence the copies.
            __m128 a = in[h][4 * q], b = in[h][4 * q + 1], c = in[h][4 * q + 2], d = in[h][4 * q + 3];
            _MM_TRANSPOSE4_PS(a, b, c, d);
            out[q][4 * h] = a, out[q][4 * h + 1] = b, out[q][4 * h + 2] = c, out[q][4 * h + 3] = d;
        }
}

// Inverse transform of a block of scaled coefficients (natural order) into 8 x 8 samples: rows
// as pairs of four-lane vectors, transposed in 4 x 4 quarters between the two passes.
void idct_block(const float* in, uint8_t* dst, size_t stride) {
    __m128 v[2][8], w[2][8];
    for (int h = 0; h < 2; h++)
        for (int r = 0; r < 8; r++)
            v[h][r] = _mm_loadu_ps(in + r * 8 + h * 4);
    idct8(v[0]);
    idct8(v[1]);
    // v[h][r]: row r, columns 4h..4h+3; w[h][c]: column c, rows 4h..4h+3.
    transpose8(v, w);
    idct8(w[0]);
    idct8(w[1]);
    transpose8(w, v);
    // Rounded, shifted by 128 and saturated to bytes; the conversions saturate, never overflow.
    const __m128i bias = _mm_set1_epi16(128);
    for (int r = 0; r < 8; r++) {
        // Example: 20.4 rounds to 20 and becomes 148. Only the low eight bytes are stored, so the
        // block to the right is not touched.
        const __m128i lo = _mm_cvtps_epi32(v[0][r]), hi = _mm_cvtps_epi32(v[1][r]);
        const __m128i words = _mm_adds_epi16(_mm_packs_epi32(lo, hi), bias);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + r * stride), _mm_packus_epi16(words, words));
    }
}
#else
// The eight-point transform down each column of an 8 x 8 block, four columns at a time, written
// transposed (out[column * 8 + row]); two passes transform both ways and undo the transposition.
void idct_columns(const float* in, float* out) {
    V4 v[8];
    for (int half = 0; half < 2; half++) {
        // Copied rather than read through a vector pointer, since the float arrays need not have a
        // vector's alignment.
        for (int r = 0; r < 8; r++)
            std::memcpy(&v[r], in + r * 8 + half * 4, 16);
        idct8(v);
        for (int r = 0; r < 8; r++)
            for (int i = 0; i < 4; i++)
                out[(half * 4 + i) * 8 + r] = v[r][i];
    }
}

// Inverse transform of a block of scaled coefficients (natural order) into 8 x 8 samples.
void idct_block(const float* in, uint8_t* dst, size_t stride) {
    float t[64], u[64];
    idct_columns(in, t);
    idct_columns(t, u);
    for (int r = 0; r < 8; r++)
        for (int c = 0; c < 8; c++)
            dst[r * stride + c] = to_sample(u[r * 8 + c]);
}
#endif

// Shortcut for a block without AC coefficients, whose inverse transform is flat: each sample is
// the scaled DC. A DC of 10 with quantiser 16 gives 10 x 16 / 8 = 20, hence 64 samples of 148.
void fill_block(float dc, uint8_t* dst, size_t stride) {
    const uint8_t v = to_sample(dc);
    for (int r = 0; r < 8; r++)
        std::memset(dst + r * stride, v, 8);
}

// x * y / 255, rounded.
inline uint8_t mul255(uint32_t x, uint32_t y) {
    // The shifts replace the division: 200 x 128 + 128 = 25728, 25728 >> 8 = 100 and (25728 + 100)
    // >> 8 = 100, where 25600 / 255 is about 100.4. Both factors must be at most 255.
    const uint32_t t = x * y + 128;
    return uint8_t((t + (t >> 8)) >> 8);
}

inline uint8_t clamp255(int32_t v) {
    return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// YCbCr to R, G, B (JFIF), 16-bit fixed point.
inline void ycc_to_rgb(int32_t y, int32_t cb, int32_t cr, uint8_t* r, uint8_t* g, uint8_t* b) {
    // 32768 is one half, so the shift by 16 rounds. With y 100 and cr 228, red is (6553600 + 32768
    // + 100 x 91881) >> 16 = 240. The sums can leave 0 to 255 on either side, so each is clamped.
    const int32_t yf = y * 65536 + 32768;
    cb -= 128;
    cr -= 128;
    *r = clamp255((yf + cr * 91881) >> 16);
    *g = clamp255((yf - cr * 46802 - cb * 22554) >> 16);
    *b = clamp255((yf + cb * 116130) >> 16);
}

#if defined(__SSE2__)
// The same conversion eight texels at a time in 16-bit lanes (sixteenths of a step), written as
// blue, green, red, 255. Answers how many texels it did (a multiple of 8).
uint32_t ycc_to_bgrx_fast(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, uint32_t n, uint8_t* out) {
    const __m128i zero = _mm_setzero_si128(), flip = _mm_set1_epi8(char(0x80)), round = _mm_set1_epi16(8);
    // The factors are the JFIF ones times 4096. Chroma enters as (c - 128) x 256 and the high half
    // of the product drops 16 bits, which leaves sixteenths: for cr 228, 25600 x 5743 >> 16 =
    // 2243, about 140.2 x 16. With y 100 red is (1600 + 8 + 2243) >> 4 = 240, as in the scalar
    // version.
    const __m128i cr_r = _mm_set1_epi16(5743), cr_g = _mm_set1_epi16(-2925), cb_g = _mm_set1_epi16(-1410),
                  cb_b = _mm_set1_epi16(7258), opaque = _mm_set1_epi8(char(0xFF));
    uint32_t x = 0;
    // Only whole groups of eight are taken, so nothing is read or written beyond n texels; the
    // caller converts the rest.
    for (; x + 8 <= n; x += 8, out += 32) {
        const __m128i yy = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + x));
        // Flipping the top bit turns an unsigned c into the signed byte c - 128. Unpacking it
        // above a zero byte later multiplies it by 256.
        const __m128i bb = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)), flip);
        const __m128i rr = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)), flip);
        const __m128i y16 = _mm_add_epi16(_mm_slli_epi16(_mm_unpacklo_epi8(yy, zero), 4), round);
        const __m128i cb16 = _mm_unpacklo_epi8(zero, bb),
                      cr16 = _mm_unpacklo_epi8(zero, rr); // (c - 128) * 256
        const __m128i r = _mm_srai_epi16(_mm_add_epi16(y16, _mm_mulhi_epi16(cr16, cr_r)), 4);
        const __m128i g = _mm_srai_epi16(
            _mm_add_epi16(_mm_add_epi16(y16, _mm_mulhi_epi16(cr16, cr_g)), _mm_mulhi_epi16(cb16, cb_g)), 4);
        const __m128i b = _mm_srai_epi16(_mm_add_epi16(y16, _mm_mulhi_epi16(cb16, cb_b)), 4);
        const __m128i b8 = _mm_packus_epi16(b, b), g8 = _mm_packus_epi16(g, g), r8 = _mm_packus_epi16(r, r);
        const __m128i bg = _mm_unpacklo_epi8(b8, g8), ra = _mm_unpacklo_epi8(r8, opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(bg, ra));
    }
    return x;
}
#else
uint32_t ycc_to_bgrx_fast(const uint8_t*, const uint8_t*, const uint8_t*, uint32_t, uint8_t*) {
    // Nothing done, so convert's scalar loop takes the whole row.
    return 0;
}
#endif
} // namespace

// Keeps the first reason, the one nearest the cause, when a caller further up fails again. The
// constant false lets a caller report and return in one statement.
bool JpegDecoder::fail(const char* reason) {
    if (!why) why = reason;
    return false;
}

// ---- Segments ----

bool JpegDecoder::read_header(const uint8_t* bytes, size_t size) {
    data = bytes;
    end = bytes + size;
    at = bytes;
    while (at < end && *at == 0xFF) // fill bytes before the start-of-image marker
        at++;
    // At least one 0xFF must come before 0xD8; a file that starts with 0xD8 itself is refused.
    if (at == bytes || at >= end || *at != 0xD8) return fail("not a JPEG file");
    at++;
    uint8_t marker = 0;
    if (!read_marker_segments(&marker)) return false;
    if (marker != 0xDA) return fail(DAMAGED); // an image without a scan
    return true;
}

// Reads segments up to and including the next scan header, or to the end of the image (marker
// 0xD9, also given when the bytes end). Bytes outside segments, as some writers leave between
// them or after a scan's data, are skipped up to the next marker.
bool JpegDecoder::read_marker_segments(uint8_t* marker) {
    for (;;) {
        // A marker is 0xFF followed by something other than 0x00 (a stuffed data byte), 0xFF
        // (fill) or 0xD0 to 0xD7 (restart). Passing over those lets the loop cross what is left of
        // a scan's data. refill halts in front of a marker, so its reading ahead cannot have
        // swallowed the next segment.
        while (at < end && !(at[0] == 0xFF && at + 1 < end && at[1] != 0x00 && at[1] != 0xFF &&
                             !(at[1] >= 0xD0 && at[1] <= 0xD7)))
            at++;
        if (at >= end) {
            *marker = 0xD9;
            return true;
        }
        const uint8_t m = at[1];
        at += 2;
        if (m == 0xD9) {
            *marker = m;
            return true;
        }
        if (m == 0x01 || m == 0xD8) continue; // markers without a segment
        if (end - at < 2) return fail(TRUNCATED);
        // The length counts its own two bytes, so 2 is an empty segment and anything less is
        // impossible.
        const size_t length = be16(at);
        if (length < 2 || size_t(end - at) < length) return fail(TRUNCATED);
        const uint8_t* p = at + 2;
        const size_t n = length - 2;
        // Moved on before the segment is handled, so that after a scan header `at` already stands
        // on the entropy-coded data.
        at += length;
        switch (m) {
        case 0xC0:
        case 0xC1:
        case 0xC2:
            if (!read_frame(p, n, m)) return false;
            break;
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            return fail("unsupported JPEG coding");
        case 0xC4:
            if (!read_huffman(p, n)) return false;
            break;
        case 0xDB:
            if (!read_quant(p, n)) return false;
            break;
        case 0xDD:
            if (n != 2) return fail(DAMAGED);
            // Holds for the scans that follow; zero means no restart markers.
            restart_interval = be16(p);
            break;
        case 0xDA:
            if (!read_scan_header(p, n)) return false;
            *marker = m;
            return true;
        case 0xE0:
            // Five bytes are compared, which includes the closing zero.
            if (n >= 5 && std::memcmp(p, "JFIF", 5) == 0) jfif = true;
            break;
        case 0xEE:
            // Byte 11 is the colour transform, by which convert tells RGB, CMYK and YCCK data from
            // YCbCr.
            if (n >= 12 && std::memcmp(p, "Adobe", 5) == 0) adobe_transform = p[11];
            break;
        default: // other application data, comments, line counts: nothing the image needs
            break;
        }
    }
}

bool JpegDecoder::read_frame(const uint8_t* p, size_t n, uint8_t marker) {
    if (component_count) return fail(DAMAGED); // a second frame
    if (n < 6) return fail(DAMAGED);
    if (p[0] != 8) return fail("unsupported JPEG precision");
    height = be16(p + 1);
    width = be16(p + 3);
    if (!width || !height) return fail("bad image size");
    const uint32_t count = p[5];
    if ((count != 1 && count != 3 && count != 4) || n != 6 + 3 * size_t(count)) return fail(DAMAGED);
    for (uint32_t i = 0; i < count; i++) {
        Component& c = comps[i];
        c.id = p[6 + 3 * i];
        c.h = p[7 + 3 * i] >> 4;
        c.v = p[7 + 3 * i] & 15;
        c.tq = p[8 + 3 * i];
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.tq > 3) return fail(DAMAGED);
        h_max = std::max(h_max, c.h);
        v_max = std::max(v_max, c.v);
    }
    // Sizes round up to whole MCUs. For width 100 and horizontal factors 2 and 1, mcu_x = 115 / 16
    // = 7; the first component gets cw 100 and bw 14, the second cw 50 and bw 7. Planes are sized
    // by bw and bh because an interleaved scan also codes the blocks that reach past the picture's
    // edge.
    mcu_x = (width + 8 * h_max - 1) / (8 * h_max);
    mcu_y = (height + 8 * v_max - 1) / (8 * v_max);
    for (uint32_t i = 0; i < count; i++) {
        Component& c = comps[i];
        // The upsampling takes whole ratios only.
        if (h_max % c.h || v_max % c.v) return fail(DAMAGED);
        c.cw = (width * c.h + h_max - 1) / h_max;
        c.ch = (height * c.v + v_max - 1) / v_max;
        c.bw = mcu_x * c.h;
        c.bh = mcu_y * c.v;
    }
    // Set last, since a non-zero count is what the scan header and decode take as a sign of an
    // accepted frame.
    component_count = count;
    channels = count == 1 ? 1 : 3;
    progressive = marker == 0xC2;
    return true;
}

// One segment may hold several tables of 65 or 129 bytes, depending on precision. The entries stay
// in the file's zig-zag order, so users index them by k and not by the natural position.
bool JpegDecoder::read_quant(const uint8_t* p, size_t n) {
    while (n) {
        const uint32_t precision = p[0] >> 4, t = p[0] & 15;
        const size_t bytes = precision ? 128 : 64;
        if (precision > 1 || t > 3 || n < 1 + bytes) return fail(DAMAGED);
        for (uint32_t k = 0; k < 64; k++)
            quant[t][k] = uint16_t(precision ? be16(p + 1 + 2 * k) : p[1 + k]);
        quant_defined[t] = true;
        p += 1 + bytes;
        n -= 1 + bytes;
    }
    return true;
}

bool JpegDecoder::read_huffman(const uint8_t* p, size_t n) {
    while (n) {
        if (n < 17) return fail(DAMAGED);
        const uint32_t cls = p[0] >> 4, t = p[0] & 15;
        if (cls > 1 || t > 3) return fail(DAMAGED);
        uint32_t total = 0;
        for (uint32_t l = 1; l <= 16; l++)
            total += p[l];
        // Bounds the copy below and the symbol lookups while the fast table is filled.
        if (total > 256 || n < 17 + total) return fail(DAMAGED);
        Huffman& h = cls ? ac_tables[t] : dc_tables[t];
        h.count = total;
        std::memcpy(h.symbols, p + 17, total);
        // A later segment may redefine a table, and entries of the old one must not survive in the
        // lookups.
        std::memset(h.fast, 0, sizeof(h.fast));
        std::memset(h.fast_ac, 0, sizeof(h.fast_ac));
        // Canonical codes: each length's codes follow the last of the length before, doubled.
        int32_t code = 0;
        uint32_t k = 0;
        for (uint32_t l = 1; l <= 16; l++) {
            const uint32_t count = p[l];
            // Turns a code into its symbol index. With two codes of length 2 and one of length 3,
            // the last is binary 100: delta[3] = 2 - 4 = -2, so code 4 finds symbol 2.
            h.delta[l] = int32_t(k) - code;
            if (l <= 9) {
                for (uint32_t i = 0; i < count; i++) {
                    // A short code fills every 9-bit index that begins with it; one of length 7
                    // takes 4 entries. The bound on first + j is needed because an overfull length
                    // is noticed only after this loop. As l is at least 1, a zero entry is free to
                    // mean that no code this short matches.
                    const uint32_t first = uint32_t(code + int32_t(i)) << (9 - l);
                    for (uint32_t j = 0; j < (1u << (9 - l)) && first + j < 512; j++)
                        h.fast[first + j] = uint16_t(l << 8 | h.symbols[k + i]);
                }
            }
            code += int32_t(count);
            k += count;
            if (code > (1 << l)) return fail(DAMAGED); // more codes than the length holds
            // One past the last code of this length, hence the less-than in decode_symbol.
            h.max_code[l] = code;
            code <<= 1;
        }
        h.max_code[17] = INT_MAX;
        // Whole coefficients for short AC codes.
        for (uint32_t i = 0; i < 512; i++) {
            // An entry packs value, zero run and bits used when code and value fit in 9 bits
            // together. A 2-bit code for run 0 and size 1, followed by a 1 bit, gives v = 1 and
            // 256 + 0 + 3 = 259; followed by a 0 bit it gives v = -1 and -253, whose low byte is
            // still 3. The bits used are never zero, so zero can mean no entry.
            if (!h.fast[i]) continue;
            const uint32_t len = h.fast[i] >> 8, rs = h.fast[i] & 255, s = rs & 15;
            if (s == 0 || len + s > 9) continue;
            int32_t v = int32_t((i >> (9 - len - s)) & ((1u << s) - 1));
            if (v < (1 << (s - 1))) v -= (1 << s) - 1;
            h.fast_ac[i] = v * 256 + int32_t((rs >> 4) << 4) + int32_t(len + s);
        }
        h.defined = true;
        p += 17 + total;
        n -= 17 + total;
    }
    return true;
}

bool JpegDecoder::read_scan_header(const uint8_t* p, size_t n) {
    if (!component_count) return fail(DAMAGED); // a scan before the frame
    if (n < 1) return fail(DAMAGED);
    const uint32_t count = p[0];
    if (count < 1 || count > component_count || n != 4 + 2 * size_t(count)) return fail(DAMAGED);
    bool used[4] = {};
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t id = p[1 + 2 * i];
        uint32_t which = 0;
        while (which < component_count && comps[which].id != id)
            which++;
        // Ids are free numbers chosen by the file, so they are looked up; an unknown or repeated
        // one is refused.
        if (which == component_count || used[which]) return fail(DAMAGED);
        used[which] = true;
        scan_comps[i] = which;
        comps[which].dc_table = p[2 + 2 * i] >> 4;
        comps[which].ac_table = p[2 + 2 * i] & 15;
        if (comps[which].dc_table > 3 || comps[which].ac_table > 3) return fail(DAMAGED);
    }
    scan_count = count;
    const uint8_t* q = p + 1 + 2 * count;
    if (progressive) {
        spectral_start = q[0];
        spectral_end = q[1];
        approx_high = q[2] >> 4;
        approx_low = q[2] & 15;
        // A progressive scan carries either DC coefficients alone or a band of AC coefficients of
        // a single component.
        if (spectral_start > spectral_end || spectral_end > 63 ||
            (spectral_start == 0 && spectral_end != 0) || (spectral_start > 0 && count != 1) ||
            approx_high > 13 || approx_low > 13)
            return fail(DAMAGED);
    } else { // sequential: every coefficient at once, whatever the header says
        spectral_start = 0;
        spectral_end = 63;
        approx_high = approx_low = 0;
    }
    for (uint32_t i = 0; i < count; i++) {
        const Component& c = comps[scan_comps[i]];
        // Asks only for the tables this scan will read, because the block decoders use them
        // without a check. Refining DC takes plain bits and needs no Huffman table.
        const bool dc = spectral_start == 0 && approx_high == 0;
        const bool ac = !progressive || spectral_start > 0;
        if ((dc && !dc_tables[c.dc_table].defined) || (ac && !ac_tables[c.ac_table].defined) ||
            !quant_defined[c.tq])
            return fail(DAMAGED);
    }
    return true;
}

// ---- Entropy-coded data ----

void JpegDecoder::refill() {
    // Fills the buffer to at least 57 bits, with the next bit at the top. Once the data ends, at a
    // marker or with the bytes, zeros are fed in and counted in padding, so the decoders need no
    // end test of their own; decode_scan checks after each MCU whether any of them were used.
    while (bit_count <= 56) {
        uint32_t byte = 0;
        if (padding == 0 && at < end) {
            if (*at != 0xFF) {
                byte = *at++;
            } else if (at + 1 < end && at[1] == 0x00) { // a stuffed data byte
                byte = 0xFF;
                at += 2;
            } else {
                padding = 8; // a marker ends the data; `at` stays on it
            }
        } else {
            padding += 8;
        }
        bits |= uint64_t(byte) << (56 - bit_count);
        bit_count += 8;
    }
}

int32_t JpegDecoder::get_bits(int32_t n) {
    // Also keeps the shift below from being one by 64, which is undefined.
    if (n <= 0) return 0;
    if (bit_count < n) refill();
    const int32_t v = int32_t(bits >> (64 - n));
    bits <<= n;
    bit_count -= n;
    return v;
}

int32_t JpegDecoder::get_bit() {
    return get_bits(1);
}

int32_t JpegDecoder::receive_extend(int32_t n) {
    if (n <= 0) return 0;
    const int32_t v = get_bits(n);
    // A value whose top bit is 0 stands for a negative number: with n = 3, binary 101 gives 5 and
    // 010 gives 2 - 8 + 1 = -5.
    return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
}

bool JpegDecoder::decode_symbol(const Huffman& table, int32_t* symbol) {
    // 16 bits are the longest code, so both lookups below can work without another refill.
    if (bit_count < 16) refill();
    const uint32_t f = table.fast[bits >> 55];
    if (f) {
        const int32_t len = int32_t(f >> 8);
        bits <<= len;
        bit_count -= len;
        *symbol = int32_t(f & 255);
        return true;
    }
    const uint32_t code16 = uint32_t(bits >> 48);
    // Codes of up to 9 bits are all in the fast table, so the search starts at 10. The index is
    // still checked, as damaged data can hold a prefix that belongs to no code.
    for (int32_t l = 10; l <= 16; l++) {
        const int32_t code = int32_t(code16 >> (16 - l));
        if (code < table.max_code[l]) {
            const int32_t index = code + table.delta[l];
            if (index < 0 || index >= int32_t(table.count)) return fail(DAMAGED);
            bits <<= l;
            bit_count -= l;
            *symbol = table.symbols[index];
            return true;
        }
    }
    return fail(DAMAGED); // no code of the table starts so
}

// The DC coefficient: a difference to the component's last one, kept within 16 bits.
bool JpegDecoder::decode_dc(Component& c, int32_t* dc) {
    int32_t t;
    if (!decode_symbol(dc_tables[c.dc_table], &t)) return false;
    // Larger sizes cannot give a difference that the 16-bit limit is meant for.
    if (t > 15) return fail(DAMAGED);
    const int32_t v = c.dc_pred + receive_extend(t);
    if (v < INT16_MIN || v > INT16_MAX) return fail(DAMAGED);
    c.dc_pred = *dc = v;
    return true;
}

bool JpegDecoder::decode_block(Component& c, uint8_t* dst, size_t stride) {
    alignas(16) float block[64] = {};
    const float* scaled = c.scaled;
    int32_t dc;
    if (!decode_dc(c, &dc)) return false;
    block[0] = float(dc) * scaled[0];
    const Huffman& ac = ac_tables[c.ac_table];
    // Zig-zag position of the last AC coefficient; still 0 after the loop when the block is flat
    // and the cheap fill will do.
    uint32_t last = 0;
    for (uint32_t k = 1; k < 64;) {
        if (bit_count < 16) refill();
        // Code, run and value come from one lookup that uses at most 9 of the 16 bits present.
        // Coefficients are stored in natural order, while the factors are indexed by k.
        if (const int32_t f = ac.fast_ac[bits >> 55]) {
            k += uint32_t(f >> 4) & 15;
            const int32_t used = f & 15;
            bits <<= used;
            bit_count -= used;
            if (k > 63) return fail(DAMAGED);
            block[NATURAL[k]] = float(f >> 8) * scaled[k];
            last = k++;
            continue;
        }
        int32_t rs;
        if (!decode_symbol(ac, &rs)) return false;
        const uint32_t r = uint32_t(rs) >> 4, s = uint32_t(rs) & 15;
        // Size 0 has two meanings: with run 15 it stands for sixteen zeros, otherwise it ends the
        // block.
        if (s == 0) {
            if (r != 15) break; // end of block
            k += 16;
            continue;
        }
        k += r;
        if (k > 63) return fail(DAMAGED);
        block[NATURAL[k]] = float(receive_extend(int32_t(s))) * scaled[k];
        last = k++;
    }
    if (last == 0)
        fill_block(block[0], dst, stride);
    else
        idct_block(block, dst, stride);
    return true;
}

bool JpegDecoder::decode_dc_first(Component& c, int16_t* coefs) {
    int32_t dc;
    if (!decode_dc(c, &dc)) return false;
    // The value may be negative, so it is multiplied instead of shifted.
    const int32_t v = dc * (1 << approx_low);
    if (v < INT16_MIN || v > INT16_MAX) return fail(DAMAGED);
    coefs[0] = int16_t(v);
    return true;
}

bool JpegDecoder::decode_dc_refine(int16_t* coefs) {
    // Setting the bit works for negative values too: -3 sent without its lowest bit was stored as
    // -4, and -4 | 1 = -3.
    if (get_bit()) coefs[0] = int16_t(coefs[0] | (1 << approx_low));
    return true;
}

bool JpegDecoder::decode_ac_first(Component& c, int16_t* coefs) {
    if (eob_run) {
        eob_run--;
        return true;
    }
    const Huffman& ac = ac_tables[c.ac_table];
    for (uint32_t k = spectral_start; k <= spectral_end;) {
        int32_t rs;
        if (!decode_symbol(ac, &rs)) return false;
        const uint32_t r = uint32_t(rs) >> 4, s = uint32_t(rs) & 15;
        if (s == 0) {
            if (r < 15) { // a run of blocks that end here
                // The coded run includes this block, so one is taken off: r = 2 with extra bits 01
                // means 5 blocks, this one and 4 more. Those then return at the top without
                // reading a bit.
                eob_run = (1u << r) - 1 + uint32_t(get_bits(int32_t(r)));
                break;
            }
            k += 16;
            continue;
        }
        k += r;
        if (k > spectral_end) return fail(DAMAGED);
        const int32_t v = receive_extend(int32_t(s)) * (1 << approx_low);
        if (v < INT16_MIN || v > INT16_MAX) return fail(DAMAGED);
        coefs[NATURAL[k++]] = int16_t(v);
    }
    return true;
}

bool JpegDecoder::decode_ac_refine(Component& c, int16_t* coefs) {
    const int32_t p1 = 1 << approx_low, m1 = -p1;
    // A coefficient already non-zero gets one more bit of its magnitude when the stream says so.
    auto refine = [&](int16_t& coef) {
        // The bit must be read before the other test, because the stream holds one for each
        // non-zero coefficient passed; swapping the two would lose step with the data. A
        // coefficient that already has the bit stays as it is.
        if (!get_bit() || (coef & p1)) return true;
        const int32_t v = coef + (coef >= 0 ? p1 : m1);
        if (v < INT16_MIN || v > INT16_MAX) return fail(DAMAGED);
        coef = int16_t(v);
        return true;
    };
    uint32_t k = spectral_start;
    if (eob_run == 0) {
        const Huffman& ac = ac_tables[c.ac_table];
        for (; k <= spectral_end; k++) {
            int32_t rs;
            if (!decode_symbol(ac, &rs)) return false;
            int32_t r = rs >> 4;
            const int32_t s = rs & 15;
            int32_t value = 0;
            if (s) {
                if (s != 1) return fail(DAMAGED); // a new coefficient is always +-1 here
                // The sign comes in the stream before the refinement bits of the coefficients
                // skipped below, so it is read now and kept until the place is found.
                value = get_bit() ? p1 : m1;
            } else if (r != 15) {
                // Unlike in decode_ac_first, this block stays in the count: the tail below still
                // refines the rest of it and then takes one off.
                eob_run = (1u << r) + uint32_t(get_bits(r));
                break;
            }
            // Skip r zero coefficients (refining the non-zero ones passed), then place the new one.
            for (; k <= spectral_end; k++) {
                // Only zeros count towards r: with r = 2 two of them are passed and k stops on the
                // third. For run 15 without a value k stops on the sixteenth zero, and the outer
                // loop steps over it.
                int16_t& coef = coefs[NATURAL[k]];
                if (coef != 0) {
                    if (!refine(coef)) return false;
                } else if (r-- == 0) {
                    break;
                }
            }
            if (value) {
                if (k > spectral_end) return fail(DAMAGED);
                coefs[NATURAL[k]] = int16_t(value);
            }
        }
    }
    if (eob_run) {
        // Within a run of ended blocks no new coefficients appear, but the non-zero ones still
        // have their refinement bits in the stream.
        for (; k <= spectral_end; k++) {
            int16_t& coef = coefs[NATURAL[k]];
            if (coef != 0 && !refine(coef)) return false;
        }
        eob_run--;
    }
    return true;
}

bool JpegDecoder::decode_mcu_block(Component& c, uint32_t bx, uint32_t by) {
    if (!progressive) {
        const size_t stride = size_t(c.bw) * 8;
        return decode_block(c, c.plane.data() + size_t(by) * 8 * stride + size_t(bx) * 8, stride);
    }
    // Coefficients outlive the scan, since each progressive scan adds a band or a bit to what
    // earlier ones left.
    int16_t* coefs = c.coefs.data() + (size_t(by) * c.bw + bx) * 64;
    if (spectral_start == 0) return approx_high == 0 ? decode_dc_first(c, coefs) : decode_dc_refine(coefs);
    return approx_high == 0 ? decode_ac_first(c, coefs) : decode_ac_refine(c, coefs);
}

// After each interval of MCUs the coder byte-aligns and writes a restart marker; the
// prediction and the run of ended blocks start again.
bool JpegDecoder::restart() {
    // What is left in the buffer is the filling of the interval's last byte. refill stops in front
    // of the marker, so `at` stands on it or on fill bytes before it.
    bits = 0;
    bit_count = 0;
    padding = 0;
    while (at < end && *at == 0xFF && at + 1 < end && at[1] == 0xFF)
        at++;
    // Any of the eight restart numbers is accepted; their order is not checked.
    if (end - at < 2 || at[0] != 0xFF || at[1] < 0xD0 || at[1] > 0xD7)
        return fail(at >= end ? TRUNCATED : DAMAGED);
    at += 2;
    for (uint32_t i = 0; i < component_count; i++)
        comps[i].dc_pred = 0;
    eob_run = 0;
    return true;
}

bool JpegDecoder::decode_scan() {
    bits = 0;
    bit_count = 0;
    padding = 0;
    eob_run = 0;
    for (uint32_t i = 0; i < component_count; i++)
        comps[i].dc_pred = 0;
    for (uint32_t i = 0; i < scan_count; i++) {
        Component& c = comps[scan_comps[i]];
        // Joins quantiser and transform scale in one factor, in zig-zag order as decode_block
        // reads it. Made anew for each scan, since segments between scans may redefine a
        // quantisation table.
        for (uint32_t k = 0; k < 64; k++) {
            const uint32_t z = NATURAL[k];
            c.scaled[k] = float(quant[c.tq][k]) * SCALE[z >> 3] * SCALE[z & 7] * 0.125f;
        }
    }
    uint32_t todo = restart_interval;
    // One MCU done: the data must not have run out, and an interval's end wants its marker.
    auto next = [&](bool last) {
        // Padding sits at the end of the buffer, so fewer bits left than padding means that
        // made-up zeros were consumed: padding 24 with 20 bits left is 4 bits too many.
        if (padding > bit_count) return fail(TRUNCATED);
        // The last MCU has no restart marker after it, hence the test on last.
        if (restart_interval && --todo == 0 && !last) {
            todo = restart_interval;
            return restart();
        }
        return true;
    };
    if (scan_count == 1) { // one component: its blocks one by one, each an MCU
        Component& c = comps[scan_comps[0]];
        // Counted from the component's own size and not from bw: 100 samples make 13 blocks,
        // though the plane may be 14 wide. The blocks left out lie beyond the samples that convert
        // reads.
        const uint32_t w = (c.cw + 7) / 8, h = (c.ch + 7) / 8;
        for (uint32_t by = 0; by < h; by++)
            for (uint32_t bx = 0; bx < w; bx++)
                if (!decode_mcu_block(c, bx, by) || !next(by == h - 1 && bx == w - 1)) return false;
        return true;
    }
    for (uint32_t my = 0; my < mcu_y; my++) {
        for (uint32_t mx = 0; mx < mcu_x; mx++) {
            for (uint32_t i = 0; i < scan_count; i++) {
                Component& c = comps[scan_comps[i]];
                // An MCU holds c.h x c.v blocks of each component, row by row; the stream follows
                // this order.
                for (uint32_t v = 0; v < c.v; v++)
                    for (uint32_t h = 0; h < c.h; h++)
                        if (!decode_mcu_block(c, mx * c.h + h, my * c.v + v)) return false;
            }
            if (!next(my == mcu_y - 1 && mx == mcu_x - 1)) return false;
        }
    }
    return true;
}

void JpegDecoder::finish_progressive() {
    alignas(16) float block[64];
    float scaled[64];
    for (uint32_t i = 0; i < component_count; i++) {
        Component& c = comps[i];
        const uint16_t* q = quant[c.tq];
        for (uint32_t k = 0; k < 64; k++) {
            const uint32_t z = NATURAL[k];
            // Natural order here, unlike the factors in decode_scan, because the coefficients were
            // already stored that way.
            scaled[z] = float(q[k]) * SCALE[z >> 3] * SCALE[z & 7] * 0.125f;
        }
        const size_t stride = size_t(c.bw) * 8;
        for (uint32_t by = 0; by < c.bh; by++) {
            for (uint32_t bx = 0; bx < c.bw; bx++) {
                const int16_t* coefs = c.coefs.data() + (size_t(by) * c.bw + bx) * 64;
                bool ac = false;
                for (uint32_t z = 0; z < 64; z++) {
                    block[z] = float(coefs[z]) * scaled[z];
                    // Position 0 is the DC, which alone still makes a flat block.
                    ac |= z && coefs[z];
                }
                uint8_t* dst = c.plane.data() + size_t(by) * 8 * stride + size_t(bx) * 8;
                if (ac)
                    idct_block(block, dst, stride);
                else
                    fill_block(block[0], dst, stride);
            }
        }
        // The swap frees the memory before the next component is worked on; clear() would keep it.
        std::vector<int16_t>().swap(c.coefs);
    }
}

// ---- Whole image ----

bool JpegDecoder::decode(uint8_t* out) {
    // Needs a frame accepted by read_header. After an earlier failure, fail keeps that first
    // reason.
    if (!component_count || why) return fail(DAMAGED);
    for (uint32_t i = 0; i < component_count; i++) {
        Component& c = comps[i];
        c.plane.assign(size_t(c.bw) * c.bh * 64, 0);
        if (progressive) c.coefs.assign(size_t(c.bw) * c.bh * 64, 0);
    }
    bool covered[4] = {};
    for (;;) {
        // read_header has already taken in the first scan's header, so the loop begins with data
        // and reads the next header afterwards.
        if (!decode_scan()) return false;
        for (uint32_t i = 0; i < scan_count; i++)
            covered[scan_comps[i]] = true;
        uint8_t marker = 0;
        if (!read_marker_segments(&marker)) return false;
        if (marker != 0xDA) break;
    }
    for (uint32_t i = 0; i < component_count; i++)
        if (!covered[i]) return fail(DAMAGED); // a component no scan holds
    if (progressive) finish_progressive();
    convert(out);
    return true;
}

// Upsamples each component to the full size (centred linear interpolation for halved
// components, repetition for the other ratios) and converts the colours, row by row.
void JpegDecoder::convert(uint8_t* out) {
    std::vector<uint8_t> lines[4];
    const uint8_t* row[4] = {};
    // The spare bytes take the overshoot of upsampling: with width 5 and hs 4, w is 2 and 8
    // samples are written.
    for (uint32_t i = 0; i < component_count; i++)
        lines[i].resize(size_t(width) + 8);
    // Three components are RGB when their ids spell it, or when an Adobe segment names no
    // transform and no JFIF segment was seen.
    const bool rgb =
        component_count == 3 &&
        ((comps[0].id == 'R' && comps[1].id == 'G' && comps[2].id == 'B') || (adobe_transform == 0 && !jfif));
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t i = 0; i < component_count; i++) {
            const Component& c = comps[i];
            const uint32_t hs = h_max / c.h, vs = v_max / c.v, w = (width + hs - 1) / hs;
            const size_t stride = size_t(c.bw) * 8;
            const uint8_t* near = c.plane.data() + size_t(y / vs) * stride;
            uint8_t* line = lines[i].data();
            row[i] = line;
            if (hs == 1 && vs == 1) {
                row[i] = near;
            } else if (vs == 2 && hs <= 2) {
                const uint32_t n = y / 2;
                // Output rows 2n and 2n + 1 both lie in source row n; the even one leans towards
                // the row above, the odd one towards the row below, in a blend of 3 to 1. Row 5
                // has n = 2 and far row 3. At the top and bottom edges far is the near row itself.
                const uint32_t f = (y & 1) ? std::min(n + 1, c.ch - 1) : (n ? n - 1 : 0);
                const uint8_t* far = c.plane.data() + size_t(f) * stride;
                if (hs == 1) {
                    for (uint32_t x = 0; x < w; x++)
                        line[x] = uint8_t((3 * near[x] + far[x] + 2) >> 2);
                } else if (w == 1) {
                    line[0] = line[1] = uint8_t((3 * near[0] + far[0] + 2) >> 2);
                } else {
                    // Each t is a column blended 3 to 1, so four times a sample, and the blend
                    // across makes it sixteen times. Sums 400 and 800, for samples 100 and 200,
                    // give (1200 + 800 + 8) >> 4 = 125 and (2400 + 400 + 8) >> 4 = 175.
                    int32_t t1 = 3 * near[0] + far[0];
                    line[0] = uint8_t((t1 + 2) >> 2);
                    for (uint32_t x = 1; x < w; x++) {
                        const int32_t t0 = t1;
                        t1 = 3 * near[x] + far[x];
                        line[2 * x - 1] = uint8_t((3 * t0 + t1 + 8) >> 4);
                        line[2 * x] = uint8_t((3 * t1 + t0 + 8) >> 4);
                    }
                    line[2 * w - 1] = uint8_t((t1 + 2) >> 2);
                }
            } else if (vs == 1 && hs == 2) {
                // A single sample has no neighbour, and the code below reads near[1].
                if (w == 1) {
                    line[0] = line[1] = near[0];
                } else {
                    // The outermost samples are copied and the inner ones blended 3 to 1 with the
                    // nearer neighbour: 100, 200 becomes 100, 125, 175, 200.
                    line[0] = near[0];
                    line[1] = uint8_t((3 * near[0] + near[1] + 2) >> 2);
                    uint32_t x = 1;
                    for (; x + 1 < w; x++) {
                        const int32_t m = 3 * near[x] + 2;
                        line[2 * x] = uint8_t((m + near[x - 1]) >> 2);
                        line[2 * x + 1] = uint8_t((m + near[x + 1]) >> 2);
                    }
                    line[2 * x] = uint8_t((3 * near[w - 1] + near[w - 2] + 2) >> 2);
                    line[2 * x + 1] = near[w - 1];
                }
            } else {
                for (uint32_t x = 0; x < w; x++)
                    std::memset(line + size_t(x) * hs, near[x], hs);
            }
        }
        if (channels == 1) {
            // Grey takes one byte per texel, so `out` needs width x height bytes; the colour cases
            // need four times that.
            std::memcpy(out + size_t(y) * width, row[0], width);
            continue;
        }
        uint8_t* d = out + size_t(y) * width * 4;
        const uint8_t *c0 = row[0], *c1 = row[1], *c2 = row[2], *c3 = row[3];
        if (rgb) {
            for (uint32_t x = 0; x < width; x++, d += 4)
                d[0] = c2[x], d[1] = c1[x], d[2] = c0[x], d[3] = 255;
        } else if (component_count == 4 && adobe_transform == 0) { // CMYK, stored inverted
            // Inverted, 255 means no ink, so the product of colour and black is the light left:
            // 200 with black 128 gives 100.
            for (uint32_t x = 0; x < width; x++, d += 4)
                d[0] = mul255(c2[x], c3[x]), d[1] = mul255(c1[x], c3[x]), d[2] = mul255(c0[x], c3[x]),
                d[3] = 255;
        } else {
            const uint32_t done = ycc_to_bgrx_fast(c0, c1, c2, width, d);
            // The fast version stops at a multiple of eight; for width 100 it does 96 texels and
            // this loop the last four.
            d += size_t(done) * 4;
            for (uint32_t x = done; x < width; x++, d += 4) {
                ycc_to_rgb(c0[x], c1[x], c2[x], &d[2], &d[1], &d[0]);
                d[3] = 255;
            }
            if (component_count == 4 && adobe_transform == 2) { // YCCK
                // A second pass over the converted row, so d goes back to its start. The converted
                // values are inverted before the fourth component scales them.
                d = out + size_t(y) * width * 4;
                for (uint32_t x = 0; x < width; x++, d += 4)
                    d[0] = mul255(255 - d[0], c3[x]), d[1] = mul255(255 - d[1], c3[x]),
                    d[2] = mul255(255 - d[2], c3[x]);
            }
        }
    }
}
