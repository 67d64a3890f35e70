#pragma once
// Tables over the device's surface formats: sizes, colour depths, the engine's own pixel
// format numbers (the ones the 2D pixel routines and the texture code use), and the
// candidate lists from which the back-buffer and depth-stencil formats are chosen.
#include <cstdint>

// Bytes per pixel of a format; 0 for formats the engine does not size.
int32_t format_bytes_per_pixel(uint32_t format);
// 32 or 16 for the display formats of that depth, 0 for the others.
int32_t format_color_bits(uint32_t format);
bool is_format_32bit(uint32_t format);

// Engine pixel formats: 2 x1r5g5b5, 3 r5g6b5, 5 r8g8b8, 7 x8r8g8b8, 8 palettized, 11 a8r8g8b8.
int32_t d3d_format_to_pixel_format(uint32_t format);       // -1 for formats without a number
uint32_t pixel_format_to_d3d_format(int32_t pixel_format); // 0 for numbers without a format

constexpr int MAX_BACK_BUFFER_CANDIDATES = 7;
// The back-buffer formats to try for a full-screen display format, best first; returns
// their count.
int back_buffer_candidates(uint32_t display_format, uint32_t out[MAX_BACK_BUFFER_CANDIDATES]);

constexpr int DEPTH_STENCIL_CANDIDATE_COUNT = 4;
// The depth-stencil formats to try, best first: 24-bit depth with 8 stencil bits, with 4,
// 32-bit depth, 16-bit depth.
extern const uint32_t depth_stencil_candidates[DEPTH_STENCIL_CANDIDATE_COUNT];
