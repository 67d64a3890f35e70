#pragma once
// Decoder of BMP files held in memory: the Windows headers (40 to 124 bytes) and both OS/2
// headers; 1, 2, 4 and 8 bits a pixel through a palette, uncompressed or run-length coded
// (RLE4, RLE8); 16 and 32 bits with or without bit fields; 24 bits. Rows bottom first or
// top first. Every size, offset, index, run and delta is checked against the file and the
// picture: a pixel index past the palette takes palette entry 0, a run or delta leaving the
// picture is cut at its edge, and a variant left out is refused with its name.
#include <cstddef>
#include <cstdint>
#include <string>

class BmpDecoder {
public:
    uint32_t width = 0;
    uint32_t height = 0;
    // The texels carry alpha (A8R8G8B8); else the fourth byte is 255 (X8R8G8B8).
    bool alpha = false;

    // Reads the headers and the palette. False, with error() set, when the bytes are no BMP
    // this decoder takes, are damaged, or hold fewer pixels than the header names.
    bool read_header(const uint8_t* bytes, size_t size);
    // Decodes the pixels into `out`: rows of width * 4 bytes (blue, green, red, alpha), top
    // row first.
    void decode(uint8_t* out) const;
    const std::string& error() const { return why; }

private:
    const uint8_t* data = nullptr;
    size_t size = 0;
    std::string why;
    bool top_down = false;
    uint32_t bits = 0;
    uint32_t compression = 0;
    size_t pixels = 0; // offset of the pixel data
    uint32_t masks[4] = {};
    uint32_t palette_count = 0;
    uint8_t palette[256][4] = {}; // blue, green, red, 255

    bool fail(const std::string& reason);
    void decode_rle(uint8_t* out) const;
    void decode_indexed(uint8_t* out) const;
    void decode_packed(uint8_t* out) const;
};
