#include "render/VertexFormat.h"

#include "platform/gfx/GfxTypes.h"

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

constexpr GfxVertexElement element(uint16_t offset, uint8_t type, uint8_t usage, uint8_t index) {
    return GfxVertexElement{0, offset, type, 0, usage, index};
}

const GfxVertexElement BUMP_DECLARATION[] = {
    element(0, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_POSITION, 0),
    element(12, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_NORMAL, 0),
    element(24, GFX_DECLTYPE_D3DCOLOR, GFX_DECLUSAGE_COLOR, 0),
    element(28, GFX_DECLTYPE_FLOAT2, GFX_DECLUSAGE_TEXCOORD, 0),
    element(36, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_TEXCOORD, 1), // tangent
    element(48, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_TEXCOORD, 2), // normal copy
    element(60, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_TEXCOORD, 3), // binormal
    GFX_DECL_END,
};

const GfxVertexElement SKINNED_DECLARATION[] = {
    element(0, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_POSITION, 0),     // relative to bone A
    element(12, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_BLENDWEIGHT, 0), // position relative to bone B
    element(24, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_NORMAL, 0),      // relative to bone A
    element(36, GFX_DECLTYPE_FLOAT3, GFX_DECLUSAGE_TEXCOORD, 1),    // normal relative to bone B
    element(48, GFX_DECLTYPE_SHORT2, GFX_DECLUSAGE_TEXCOORD, 2),    // bone registers
    element(52, GFX_DECLTYPE_FLOAT2, GFX_DECLUSAGE_TEXCOORD, 3),    // weights
    element(60, GFX_DECLTYPE_D3DCOLOR, GFX_DECLUSAGE_COLOR, 0),
    element(64, GFX_DECLTYPE_FLOAT2, GFX_DECLUSAGE_TEXCOORD, 0),
    GFX_DECL_END,
};
} // namespace

const VertexFormatInfo* vertex_format_info(int format) {
    const int n = int8_t(format);
    if (n < 0 || n >= VERTEX_FORMAT_COUNT) return &NO_FORMAT;
    return &FORMATS[n];
}

const GfxVertexElement* explicit_vertex_declaration(int format) {
    switch (int8_t(format)) {
    case 5:
        return BUMP_DECLARATION;
    case 7:
        return SKINNED_DECLARATION;
    default:
        return nullptr;
    }
}
