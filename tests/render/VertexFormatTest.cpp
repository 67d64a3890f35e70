#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {
// The vertex size a flexible-vertex-format code describes.
uint32_t fvf_size(uint32_t fvf) {
    uint32_t n = 0;
    switch (fvf & 0x400E) {
    case 0x2:
        n = 12;
        break;
    case 0x4:
        n = 16;
        break;
    case 0x6:
        n = 16;
        break;
    default:
        break;
    }
    if (fvf & 0x10) n += 12;
    if (fvf & 0x20) n += 4;
    if (fvf & 0x40) n += 4;
    if (fvf & 0x80) n += 4;
    const uint32_t sets = (fvf >> 8) & 0xF;
    for (uint32_t i = 0; i < sets; ++i) {
        static const uint32_t floats[4] = {2, 3, 4, 1};
        n += 4 * floats[(fvf >> (16 + 2 * i)) & 3];
    }
    return n;
}
} // namespace

TEST(VertexFormat, TableMatchesLayoutsAndCodes) {
    struct Row {
        size_t size;
        size_t normal;
        uint32_t drawn_bytes; // what the code itself describes
    };
    const Row rows[VERTEX_FORMAT_COUNT] = {
        {sizeof(VertexScreen), 0, 28},
        {sizeof(VertexLit), offsetof(VertexLit, nx), 36},
        {sizeof(VertexFiveSet), offsetof(VertexFiveSet, nx), 68},
        {sizeof(VertexUnlit3), 0, 28},
        {sizeof(VertexUnlit), 0, 24},
        {sizeof(VertexBump), offsetof(VertexBump, nx), 72},
        {sizeof(VertexPoint), 0, 20},
        {sizeof(VertexSkinned), offsetof(VertexSkinned, normal_a), 0},
        {sizeof(VertexBlend1), offsetof(VertexBlend1, nx), 40},
        {sizeof(VertexLightmap), offsetof(VertexLightmap, nx), 48}, // the last 8 bytes are padding
    };
    for (int f = 0; f < VERTEX_FORMAT_COUNT; ++f) {
        const VertexFormatInfo* info = vertex_format_info(f);
        EXPECT_EQ(info->number, f);
        EXPECT_EQ(info->stride, rows[f].size) << f;
        EXPECT_EQ(info->normal_offset, rows[f].normal) << f;
        EXPECT_EQ(info->no_normal, rows[f].normal == 0 ? 1 : 0) << f;
        EXPECT_EQ(fvf_size(info->fvf), rows[f].drawn_bytes) << f;
        EXPECT_EQ(info->pretransformed, f == 0 ? 1 : 0);
    }
    EXPECT_EQ(vertex_format_info(2)->texture_sets, 5);
    EXPECT_EQ(vertex_format_info(6)->texture_sets, 0);
    EXPECT_EQ(vertex_format_info(9)->texture_sets, 3);
    EXPECT_EQ(offsetof(VertexSkinned, bone_register_a), 48u);
    EXPECT_EQ(offsetof(VertexSkinned, diffuse), 60u);
    EXPECT_EQ(offsetof(VertexBlend1, diffuse), 28u);
}

TEST(VertexFormat, NumberIsASignedByte) {
    EXPECT_EQ(vertex_format_info(0x105)->stride, 72u); // 0x105 as a byte is 5
    for (int bad : {-1, 10, 127, 0xFF}) {
        const VertexFormatInfo* info = vertex_format_info(bad);
        EXPECT_EQ(info->stride, 0u) << bad;
        EXPECT_EQ(info->fvf, 0u) << bad;
    }
}
