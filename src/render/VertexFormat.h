#pragma once
// The ten vertex formats every mesh is drawn in: one constant descriptor per format with
// its stride, the offset of its normal and its flexible-vertex-format code (0: drawn only
// through an explicit declaration).
#include <cstdint>

constexpr int VERTEX_FORMAT_COUNT = 10;

struct VertexFormatInfo {
    uint8_t number;         // the format number
    uint8_t texture_sets;   // texture-coordinate sets the engine counts for the format
    uint8_t pretransformed; // 1 for the screen-space format 0
    uint8_t no_normal;      // 1 when the format carries no normal
    uint32_t stride;        // bytes per vertex
    uint32_t normal_offset; // byte offset of the normal, 0 when there is none
    uint32_t fvf;           // flexible-vertex-format code, 0 = explicit declaration only
};

// The descriptor of a format; the number is taken as a signed byte, and anything outside
// 0-9 gets an all-zero descriptor.
const VertexFormatInfo* vertex_format_info(int format);
