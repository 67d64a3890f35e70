#pragma once
// A 256-colour palette and the tables drawn from it: the colour list (256 x red, green,
// blue), a 256-byte table, a 512-byte table and the 1024-byte table of 32-bit colours
// 0xAARRGGBB. Each table is a block of its own from the memory manager; a table given as
// null is not made.
#include <cstdint>

class Palette {
public:
    uint8_t* colour_list = nullptr; // 768 bytes
    uint8_t* table_256 = nullptr;
    uint8_t* table_512 = nullptr;
    uint32_t* argb_table = nullptr; // 256 entries

    Palette(const uint8_t* colours, const uint8_t* small_table, const uint8_t* medium_table,
            const uint32_t* colour_table);
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    ~Palette() { free(); }

    // Fills the 32-bit table from the colour list, opaque; with `transparent` entry 255
    // gets alpha 0.
    void build_argb_table(bool transparent);
    void free();
};
