/*
 * Checks how a draw's pending words, integers that pack flags and small fields, turn into the
 * states to set. A table drives DrawResolution, whose resolve() takes the device's abilities as
 * plain arguments and rewrites the record it is called on with the blend, stages and flags to use.
 * The later tests call the helper functions directly, each with a literal word and the result
 * wanted for it. No device is started here.
 */
#include "render/DrawWords.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// One row holds the record before resolve(), the abilities passed to it, and the record wanted
// afterwards. Take stage 4: with 5 textures stages 0 to 4 exist, so fog gets stage 4 and 0x0C
// stays; with 4 textures that stage is out of reach, so the flags come back as 0 and fog gets N.
struct Case {
    const char* what;
    // pending record
    int32_t format, blend, stage;
    uint32_t flags;
    // device and options
    bool dot3;
    uint32_t textures;
    bool stage_effects;
    // expected
    int32_t blend_out, stage_out;
    uint32_t flags_out;
    int32_t fog, tint;
    bool dot3_path;
};

constexpr int32_t N = -1; // no stage
} // namespace

TEST(DrawWords, ResolutionOfThePendingState) {
    const Case cases[] = {
        {"26 without its flag", 1, 26, 1, 0, false, 8, true, 0, 1, 0, N, N, false},
        {"26 with its flag", 1, 26, 1, 0x20, false, 8, true, 26, 1, 0x20, N, N, false},
        {"dot3 draw without the dot3 path", 5, 20, 9, 0x1, false, 8, true, 0, 1, 0, N, N, false},
        {"dot3 draw, blend 21 falls back to 10", 5, 21, 48, 0x1, false, 8, true, 10, 1, 0, N, N, false},
        {"dot3 path, fog and tint on stage 4", 5, 20, 9, 0x8D, true, 8, true, 20, 9, 0x8D, 4, 4, true},
        {"dot3 path on 4 textures drops fog and tint", 5, 21, 47, 0x8D, true, 4, true, 21, 47, 0x1, N, N,
         true},
        {"scattering kept with stage 27, tint has no stage", 1, 0, 27, 0x40C1, false, 8, true, 0, 27, 0x4040,
         N, N, false},
        {"scattering dropped with stage 1", 1, 0, 1, 0x40C1, false, 8, true, 0, 1, 0x4080, N, 1, false},
        {"stage 14 with both fogs and tint", 1, 0, 14, 0x8C, false, 8, true, 0, 14, 0x8C, 2, 1, false},
        {"stage 14 with one fog bit", 1, 0, 14, 0x84, false, 8, true, 0, 14, 0x84, N, 1, false},
        {"stage 14 without stage effects", 1, 0, 14, 0x8C, false, 8, false, 0, 14, 0x0C, 2, N, false},
        {"stage 56", 1, 0, 56, 0x8C, false, 8, true, 0, 56, 0x80, N, 4, false},
        {"stage 4 on 4 textures", 1, 0, 4, 0x0C, false, 4, true, 0, 4, 0, N, N, false},
        {"stage 4 on 5 textures", 1, 0, 4, 0x0C, false, 5, true, 0, 4, 0x0C, 4, N, false},
        {"stages 22, 23, 33 take every fog", 1, 0, 23, 0x0E, false, 8, true, 0, 23, 0, N, N, false},
        {"stage 38 brings the tint", 1, 0, 38, 0, false, 8, true, 0, 38, 0x80, N, 2, false},
        {"stage above 60", 1, 0, 61, 0x8C, false, 8, true, 0, 61, 0, N, N, false},
        {"0x10000 form", 1, 0, 0x10005, 0x8C, false, 8, true, 0, 0x10005, 0x80, N, 1, false},
        {"0x20000 form with blend 5", 1, 5, 0x20005, 0x8C, false, 8, true, 5, 0x20005, 0x80, N, 1, false},
        {"0x20000 form", 1, 0, 0x20005, 0x8C, false, 8, true, 0, 0x20005, 0x8C, 1, 1, false},
        {"texture-effect layer takes its stage count, no tint", 1, 0, 0x1020003, 0x8C, false, 8, true, 0,
         0x1020003, 0x0C, 3, N, false},
    };
    for (const Case& c : cases) {
        // A new record for each row, since resolve() writes its answers over its inputs and a
        // reused one would carry stages over from the row before.
        DrawResolution r;
        r.vertex_format = c.format;
        r.blend_mode = c.blend;
        r.stage_mode = c.stage;
        r.material_flags = c.flags;
        // The last argument is a stage count; it shows in the texture-effect row, where fog lands
        // on stage 3.
        r.resolve(c.dot3, c.textures, c.stage_effects, 3);
        EXPECT_EQ(r.blend_mode, c.blend_out) << c.what;
        EXPECT_EQ(r.stage_mode, c.stage_out) << c.what;
        EXPECT_EQ(r.material_flags, c.flags_out) << c.what;
        EXPECT_EQ(r.fog_stage, c.fog) << c.what;
        EXPECT_EQ(r.tint_stage, c.tint) << c.what;
        EXPECT_EQ(r.dot3_path, c.dot3_path) << c.what;
    }
}

// A stage word of the 0x3000000 form leaves the record as it came. Stages 2 and 1 are filled in
// beforehand so that kept values can be told from a reset to -1.
TEST(DrawWords, TaggedStageModesKeepThePendingStages) {
    DrawResolution r;
    r.vertex_format = 1;
    r.stage_mode = 0x3000002;
    r.material_flags = 0x8C;
    r.fog_stage = 2;
    r.tint_stage = 1;
    r.resolve(false, 8, true, 0);
    EXPECT_EQ(r.fog_stage, 2);
    EXPECT_EQ(r.tint_stage, 1);
    EXPECT_EQ(r.material_flags, 0x8Cu);
}

TEST(DrawWords, AdjustMaterialFlags) {
    // 0x80E is 0x800 plus the fog bits 0x0E; with 0x800 present those bits are cleared and 0x800
    // itself stays.
    EXPECT_EQ(adjust_material_flags(0x80E, 0), 0x800u);
    // 0x20 survives only beside blend 26. The first table row shows the other half of the pair:
    // blend 26 without 0x20 becomes 0.
    EXPECT_EQ(adjust_material_flags(0x20, 5), 0u);
    EXPECT_EQ(adjust_material_flags(0x20, 26), 0x20u);
}

TEST(DrawWords, LightingModeWord) {
    // The word is read by hex digit. In 0x1021 the lowest digit 1 picks the culling, 2 the depth
    // bias, 0 the alpha reference 128, and the top 1 the ambient source.
    LightingModeStates s = decode_lighting_mode(0x1021, false);
    EXPECT_TRUE(s.has_cull);
    EXPECT_EQ(s.cull, 3u); // counter-clockwise
    float bias;
    // The bias is held as the bit pattern of a float, the form a render state takes, so it is
    // copied bit for bit rather than converted.
    std::memcpy(&bias, &s.depth_bias, 4);
    EXPECT_FLOAT_EQ(bias, -0.00002f);
    EXPECT_TRUE(s.has_alpha_ref);
    EXPECT_EQ(s.alpha_ref, 128u);
    EXPECT_TRUE(s.has_ambient_source);
    EXPECT_EQ(s.ambient_source, 1u);
    EXPECT_EQ(decode_lighting_mode(0x1021, true).cull, 2u);

    // Each step of the bias digit is worth -0.00001: these bits are -0.00001 for digit 1, and
    // those of digit 8 below are -0.00008. Digit 0 must give plain zero bits, not the 0x80000000
    // of a negative zero.
    EXPECT_EQ(decode_lighting_mode(0x10, false).depth_bias, 0xB727C5ACu);
    EXPECT_EQ(decode_lighting_mode(0x80, false).depth_bias, 0xB8A7C5ACu);
    EXPECT_EQ(decode_lighting_mode(0x0, false).depth_bias, 0u);
    EXPECT_EQ(decode_lighting_mode(0x102, true).cull, 1u); // no culling is not reversed
    EXPECT_EQ(decode_lighting_mode(0x102, true).alpha_ref, 4u);

    s = decode_lighting_mode(0x33F3, false); // nothing defined in any field: leave them
    EXPECT_FALSE(s.has_cull);
    EXPECT_FALSE(s.has_depth_bias);
    EXPECT_FALSE(s.has_alpha_ref);
    EXPECT_FALSE(s.has_ambient_source);
}

TEST(DrawWords, PrimitiveTypesAndBlendFactors) {
    EXPECT_EQ(blend_factor_of_index(0), 1u);
    EXPECT_EQ(blend_factor_of_index(1), 1u);
    EXPECT_EQ(blend_factor_of_index(2), 2u);
    EXPECT_EQ(blend_factor_of_index(13), 13u);
    for (int t = 1; t <= 6; ++t)
        EXPECT_EQ(to_d3d_primitive_type(t), uint32_t(t));
    // Numbers outside 1 to 6 fall back to 4, the triangle list.
    EXPECT_EQ(to_d3d_primitive_type(9), 4u);
    EXPECT_EQ(to_d3d_primitive_type(0), 4u);
    EXPECT_TRUE(counts_triangles(4));
    EXPECT_TRUE(counts_triangles(5));
    EXPECT_FALSE(counts_triangles(6));
}
