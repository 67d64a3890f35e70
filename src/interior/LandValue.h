#pragma once
// A city's land-value bitmap: an uncompressed 24- or 32-bit Windows bitmap at least as large as
// the city's grid, one pixel per cell, mirrored along x and stored bottom-up. Five colours
// carry a value; every other colour, and any cell outside the picture, counts as 1.
#include <cstddef>
#include <cstdint>

class LandValueMap {
public:
    // Takes the file's bytes (kept, not copied) after checking its headers and pixel data
    // against their length and the city's size; false when they do not match.
    bool parse(const uint8_t* bytes, size_t size, int32_t city_width, int32_t city_height);
    // The value of one cell of the city grid.
    float cell_value(int32_t x, int32_t y) const;
    // The mean value of a rectangle of cells.
    float average(int32_t x, int32_t y, int32_t width, int32_t height) const;

private:
    const uint8_t* pixels = nullptr;
    int32_t bmp_height = 0;
    int32_t bytes_per_pixel = 0;
    int32_t row_size = 0;
    int32_t city_width = 0;
};

// The value of a colour of the bitmap.
float land_value_of_colour(uint8_t red, uint8_t green, uint8_t blue);
