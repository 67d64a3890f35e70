#pragma once
// Little-endian field reading of a mesh record from a FileMem, with every count checked
// against the bytes left: a damaged or foreign record turns `ok` off and every later read
// gives 0, so the readers end with result 0 without reading or writing past any array.
#include <cstdint>
#include <cstring>

class FileMem;

class MeshRecordIn {
public:
    FileMem& file;
    bool ok = true;

    // An unframed image is read straight from its bytes; the file's position follows at
    // the end of the record (and whenever the record's reader asks the file itself).
    explicit MeshRecordIn(FileMem& f);
    ~MeshRecordIn() { sync(); }
    MeshRecordIn(const MeshRecordIn&) = delete;
    MeshRecordIn& operator=(const MeshRecordIn&) = delete;
    void sync();

    int64_t left() const;
    // Whether n more bytes can be read; a negative or too large count fails the record.
    bool has(int64_t n);
    // The same for count items of at least item_size bytes each.
    bool has_items(int64_t count, int64_t item_size);
    bool fail() { return ok = false; }

    bool bytes(void* out, int64_t n);
    bool skip(int64_t n);
    int32_t i32() {
        if (at && end - at >= 4) {
            const uint32_t v =
                uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
            at += 4;
            return int32_t(v);
        }
        return i32_slow();
    }
    uint16_t u16() {
        if (at && end - at >= 2) {
            const uint16_t v = uint16_t(at[0] | at[1] << 8);
            at += 2;
            return v;
        }
        return u16_slow();
    }
    int16_t i16() { return int16_t(u16()); }
    uint8_t u8();
    float f32() {
        const uint32_t bits = uint32_t(i32());
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Colours: float components 0.0-1.0 to bytes (x 255, truncated, low 8 bits kept) in a
    // word 0xAARRGGBB. rgb() takes alpha 255; argb() reads alpha first.
    uint32_t rgb();
    uint32_t argb();
    // A zero-padded 20-character name as a terminated text.
    bool name20(char out[21]);

    static uint8_t color_byte(float component);

private:
    int32_t i32_slow();
    uint16_t u16_slow();

    const uint8_t* at = nullptr; // direct reading: the next byte and the image's end
    const uint8_t* end = nullptr;
};
