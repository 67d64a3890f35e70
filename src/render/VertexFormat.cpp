#include "render/VertexFormat.h"

namespace {
// clang-format off
constexpr VertexFormatInfo FORMATS[VERTEX_FORMAT_COUNT] = {
    {0, 1, 1, 1, 28,  0, 0x144},     // XYZRHW | DIFFUSE | TEX1
    {1, 1, 0, 0, 36, 12, 0x152},     // XYZ | NORMAL | DIFFUSE | TEX1
    {2, 5, 0, 0, 68, 12, 0x552},     // XYZ | NORMAL | DIFFUSE | TEX5
    {3, 1, 0, 1, 28,  0, 0x10142},   // XYZ | DIFFUSE | TEX1, set 0 of three components
    {4, 1, 0, 1, 24,  0, 0x142},     // XYZ | DIFFUSE | TEX1
    {5, 1, 0, 0, 72, 12, 0x540452},  // XYZ | NORMAL | DIFFUSE | TEX4, sets 1-3 of three components
    {6, 0, 0, 1, 20,  0, 0x62},      // XYZ | PSIZE | DIFFUSE
    {7, 1, 0, 0, 72, 24, 0},         // explicit declaration only
    {8, 1, 0, 0, 40, 16, 0x156},     // XYZB1 | NORMAL | DIFFUSE | TEX1
    {9, 3, 0, 0, 56, 12, 0x40252},   // XYZ | NORMAL | DIFFUSE | TEX2, set 1 of three components
};
// clang-format on
constexpr VertexFormatInfo NO_FORMAT = {};
} // namespace

const VertexFormatInfo* vertex_format_info(int format) {
    const int n = int8_t(format);
    if (n < 0 || n >= VERTEX_FORMAT_COUNT) return &NO_FORMAT;
    return &FORMATS[n];
}
