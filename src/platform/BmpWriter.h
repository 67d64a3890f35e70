#pragma once
// Writes an uncompressed 24-bit Windows bitmap.
#include <cstdint>

// `pixels` holds `height` rows of `width` RGBA pixels, the bottom row first (the order in
// which OpenGL reads a framebuffer back). Returns false when the file cannot be written
// whole; a partly written file is removed.
bool bmp_write_rgba_bottom_up(const char* path, int width, int height, const uint8_t* pixels);
