/*
 * Checks the vertex format table against the vertex structs it describes, walking the format
 * numbers and comparing stride, normal offset and vertex format code with sizeof and offsetof.
 * Numbers outside the table must give an empty entry. The formats that also have an explicit
 * declaration must have elements whose furthest end is exactly the table's stride, so the two
 * descriptions of one vertex cannot drift apart.
 */
#include "platform/gfx/GfxVertexDecl.h"
#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

namespace {
// The bytes a declaration's elements cover.
uint32_t declared_size(const GfxVertexElement* e) {
    // Indexed by the element's type code, so a code beyond the last entry would read outside the
    // array.
    static const uint32_t bytes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8};
    uint32_t end = 0;
    // The list carries no length and ends at the element whose stream is 0xFF. Taking the largest
    // end lets the elements come in any offset order.
    for (; e->stream != 0xFF; ++e)
        end = std::max(end, uint32_t(e->offset) + bytes[e->type]);
    return end;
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
        // Offset 0 doubles as the mark for a missing normal, so a struct that began with its
        // normal would fail here.
        EXPECT_EQ(info->no_normal, rows[f].normal == 0 ? 1 : 0) << f;
        // Format 7 expects 0 although its stride is not 0: its layout comes from the explicit
        // declaration instead.
        EXPECT_EQ(GfxVertexDecl::fvf_stride(info->fvf), rows[f].drawn_bytes) << f;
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
    // 0xFF is -1 as a signed byte, and 10 is the first number past the table.
    for (int bad : {-1, 10, 127, 0xFF}) {
        const VertexFormatInfo* info = vertex_format_info(bad);
        EXPECT_EQ(info->stride, 0u) << bad;
        EXPECT_EQ(info->fvf, 0u) << bad;
    }
}

TEST(VertexFormat, ExplicitDeclarationsOfTheShaderFormats) {
    for (int f = 0; f < VERTEX_FORMAT_COUNT; ++f) {
        const GfxVertexElement* d = explicit_vertex_declaration(f);
        EXPECT_EQ(d != nullptr, f == 5 || f == 7) << f;
        if (d) {
            EXPECT_EQ(declared_size(d), vertex_format_info(f)->stride) << f;
        }
    }
    const GfxVertexElement* skin = explicit_vertex_declaration(7);
    EXPECT_EQ(skin[1].usage, GFX_DECLUSAGE_BLENDWEIGHT);
    EXPECT_EQ(skin[4].offset, 48);
    EXPECT_EQ(skin[4].type, GFX_DECLTYPE_SHORT2);
    EXPECT_EQ(skin[7].usage_index, 0);
    EXPECT_EQ(skin[8].stream, 0xFF);
    const GfxVertexElement* bump = explicit_vertex_declaration(5);
    EXPECT_EQ(bump[6].offset, 60);
    EXPECT_EQ(bump[6].usage_index, 3);
    EXPECT_EQ(bump[7].stream, 0xFF);
}
