#pragma once
// Decoder of JPEG files held in memory: sequential and progressive Huffman coding with 8-bit
// samples; grey, YCbCr, RGB, CMYK and YCCK images; components sampled 1 to 4 times in either
// direction (whole ratios to the largest); restart intervals. Every count, index, run and
// shift taken from the file is checked, so a damaged file is refused with a reason, never read
// outside its bytes or tables.
#include <cstddef>
#include <cstdint>
#include <vector>

class JpegDecoder {
public:
    // The frame: size in texels and what decode() writes (1: one grey byte a texel; 3: four
    // bytes a texel, blue, green, red and 255, the byte order of X8R8G8B8).
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t channels = 0;

    // Reads the segments before the first scan. False, with error() set, when the bytes are no
    // JPEG this decoder takes or are damaged.
    bool read_header(const uint8_t* bytes, size_t size);
    // Decodes every scan into `out` (rows of width * (channels == 1 ? 1 : 4) bytes, top first).
    bool decode(uint8_t* out);
    const char* error() const { return why; }

private:
    struct Huffman {
        bool defined = false;
        // The first 9 bits of the stream to (length << 8 | symbol), 0 for longer codes.
        uint16_t fast[512];
        // For AC tables: the first 9 bits to a whole coefficient when its code and extra bits fit
        // in them: value << 8 | run << 4 | bits used; 0 when they do not.
        int32_t fast_ac[512];
        int32_t max_code[18]; // one past the last code of each length (left-aligned to 16 bits)
        int32_t delta[17];    // symbol index minus code, for each length
        uint8_t symbols[256];
        uint32_t count = 0;
    };
    struct Component {
        uint32_t id = 0, h = 1, v = 1, tq = 0;
        uint32_t bw = 0, bh = 0; // blocks across and down the plane (whole MCUs)
        uint32_t cw = 0, ch = 0; // samples across and down that the image covers
        uint32_t dc_table = 0, ac_table = 0;
        int32_t dc_pred = 0;
        float scaled[64] = {};      // the scan's dequantisation and transform scale, zig-zag order
        std::vector<uint8_t> plane; // bw * 8 by bh * 8 samples
        std::vector<int16_t> coefs; // progressive: 64 quantised coefficients a block, natural order
    };

    const uint8_t* data = nullptr;
    const uint8_t* end = nullptr;
    const uint8_t* at = nullptr;
    const char* why = nullptr;

    bool progressive = false;
    bool jfif = false;
    int32_t adobe_transform = -1;
    uint32_t restart_interval = 0;
    uint32_t h_max = 1, v_max = 1, mcu_x = 0, mcu_y = 0;
    uint32_t component_count = 0;
    Component comps[4];
    uint16_t quant[4][64] = {};
    bool quant_defined[4] = {};
    Huffman dc_tables[4], ac_tables[4];

    // The scan being decoded.
    uint32_t scan_count = 0;
    uint32_t scan_comps[4] = {};
    uint32_t spectral_start = 0, spectral_end = 63, approx_high = 0, approx_low = 0;
    uint32_t eob_run = 0;

    // Entropy-coded bits, most significant first; `padding` zero bits were added past the
    // scan's data (a marker or the end of the file).
    uint64_t bits = 0;
    int32_t bit_count = 0;
    int32_t padding = 0;

    bool fail(const char* reason);
    bool read_marker_segments(uint8_t* marker);
    bool read_frame(const uint8_t* p, size_t length, uint8_t marker);
    bool read_quant(const uint8_t* p, size_t length);
    bool read_huffman(const uint8_t* p, size_t length);
    bool read_scan_header(const uint8_t* p, size_t length);
    bool decode_scan();
    bool restart();

    void refill();
    int32_t get_bits(int32_t n);
    int32_t get_bit();
    int32_t receive_extend(int32_t n);
    bool decode_symbol(const Huffman& table, int32_t* symbol);

    bool decode_dc(Component& c, int32_t* dc);
    bool decode_block(Component& c, uint8_t* dst, size_t stride);
    bool decode_dc_first(Component& c, int16_t* coefs);
    bool decode_dc_refine(int16_t* coefs);
    bool decode_ac_first(Component& c, int16_t* coefs);
    bool decode_ac_refine(Component& c, int16_t* coefs);
    bool decode_mcu_block(Component& c, uint32_t bx, uint32_t by);

    void finish_progressive();
    void convert(uint8_t* out);
};
