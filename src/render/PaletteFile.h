#pragma once
// Palette files: an 8-byte header that is skipped, then 256 colours of red, green, blue.
#include <cstdint>

constexpr int32_t PALETTE_FILE_HEADER = 8;
constexpr int32_t PALETTE_FILE_COLOURS = 768;

// Reads the palette file into 256 entries of red, green, blue, 0. A missing file is
// fatal (the file layer's message); a file too short to hold the colours asks the file
// layer's retry question naming it. 0 when read; -1 (table untouched) when the colours
// could not be read and no retry was asked for.
int32_t load_palette_file(const char* file_name, uint8_t table[1024]);
