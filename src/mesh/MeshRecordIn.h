#pragma once
// Little-endian field reading of a mesh record from a FileMem, with every count checked
// against the bytes left: a damaged or foreign record turns `ok` off and every later read
// gives 0, so the readers end with result 0 without reading or writing past any array.
#include <cstdint>

class FileMem;

class MeshRecordIn {
public:
    FileMem& file;
    bool ok = true;

    explicit MeshRecordIn(FileMem& f) : file(f) {}

    int64_t left() const;
    // Whether n more bytes can be read; a negative or too large count fails the record.
    bool has(int64_t n);
    // The same for count items of at least item_size bytes each.
    bool has_items(int64_t count, int64_t item_size);
    bool fail() { return ok = false; }

    bool bytes(void* out, int64_t n);
    bool skip(int64_t n);
    int32_t i32();
    int16_t i16();
    uint16_t u16();
    uint8_t u8();
    float f32();
    // Colours: float components 0.0-1.0 to bytes (x 255, truncated, low 8 bits kept) in a
    // word 0xAARRGGBB. rgb() takes alpha 255; argb() reads alpha first.
    uint32_t rgb();
    uint32_t argb();
    // A zero-padded 20-character name as a terminated text.
    bool name20(char out[21]);

    static uint8_t color_byte(float component);
};
