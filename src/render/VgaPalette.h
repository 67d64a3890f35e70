#pragma once
// A 256-colour palette with the tables that turn its indexes into pixels of a surface:
// bytes for 8-bit surfaces, 16-bit pixels for 2-byte surfaces, 32-bit pixels for 3- and
// 4-byte surfaces. Each part is a block of its own, or null.
#include <cstdint>

class VgaBuf;

class VgaPalette {
public:
    uint8_t* rgb = nullptr;      // 256 x red, green, blue
    uint8_t* table8 = nullptr;   // 256 bytes (never filled: 8-bit surfaces are not drawn on)
    uint16_t* table16 = nullptr; // 256 entries
    uint32_t* table32 = nullptr; // 256 entries

    VgaPalette() = default;
    // Copies the given parts; nothing at all without an RGB palette.
    VgaPalette(const uint8_t* rgb, const uint8_t* table8, const uint16_t* table16, const uint32_t* table32);
    VgaPalette(const VgaPalette& other);
    // Copies the palette and builds the one table the buffer's depth needs.
    VgaPalette(const uint8_t* rgb, const VgaBuf& buf);
    VgaPalette& operator=(const VgaPalette&) = delete;
    ~VgaPalette();
    // The step run before the tables are freed; the palette holds nothing else, so 1.
    int32_t release();

    // New colours: the tables are dropped and, given a buffer, the one it needs is rebuilt.
    void set_rgb(const uint8_t* rgb, const VgaBuf* buf);
    // Builds the table for the buffer's depth unless it exists.
    void make_table(const VgaBuf& buf);
    // 0xFF000000 | red << 16 | green << 8 | blue per entry; entry 255 gets alpha 0 when
    // `transparent` is set.
    void make_argb_table(bool transparent);

private:
    void copy_parts(const uint8_t* rgb, const uint8_t* table8, const uint16_t* table16,
                    const uint32_t* table32);
    void free_tables();
};
