// Named constants of pixel programs: what the table lists, setting by name, the declared
// initial values, and the values' life across changes of the vertex half, all on pixels.
#include "platform/GfxTestWindow.h"
#include "platform/gfx/GfxConstantTable.h"
#include "platform/gfx/GfxShader.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
constexpr uint32_t SCREEN_FVF = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | (1 << GFX_FVF_TEXCOUNT_SHIFT);

// Reads a colour, a weight array and a switch by name; `unused` is declared but never read,
// and the sampler is no constant.
const char* const PROGRAM = "uniform vec4 Tint = vec4(0.25, 0.5, 0.75, 1.0);\n"
                            "uniform float Weights[3];\n"
                            "uniform bool bUseWeights;\n"
                            "uniform float unused;\n"
                            "uniform sampler2D s0;\n"
                            "void ps_main() {\n"
                            "    vec4 t = texture(s0, v_tex[0].xy);\n"
                            "    o_color = bUseWeights ? vec4(Weights[0], Weights[1], Weights[2], 1.0)\n"
                            "                          : Tint + t * 0.0;\n"
                            "}\n";

class GfxConstantTableTest : public ::testing::Test {
protected:
    GfxTestWindow w;
    GfxDevice* dev = nullptr;
    GfxShader* ps = nullptr;
    GfxConstantTable* table = nullptr;

    void SetUp() override {
        ASSERT_TRUE(w.open(16, 16));
        dev = w.device;
        ASSERT_EQ(dev->create_pixel_shader(PROGRAM, &ps), GFX_OK) << dev->last_shader_log();
        ASSERT_EQ(GfxConstantTable::create(ps, &table), GFX_OK);
        dev->set_render_state(GFX_RS_CULLMODE, GFX_CULL_NONE);
        dev->set_render_state(GFX_RS_ZENABLE, 0);
        dev->set_render_state(GFX_RS_LIGHTING, 0);
    }
    void TearDown() override {
        dev->set_pixel_shader(nullptr);
        dev->set_vertex_shader(nullptr);
        if (table) table->release();
        if (ps) ps->release();
        w.close();
    }

    // A screen-filling quad through the fixed vertex half, coloured green.
    uint32_t draw_fixed() {
        ScreenVertex v[4] = {{0, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                             {16, 0, 0.5f, 1, 0xFF00FF00, 1, 0},
                             {0, 16, 0.5f, 1, 0xFF00FF00, 0, 1},
                             {16, 16, 0.5f, 1, 0xFF00FF00, 1, 1}};
        dev->set_vertex_shader(nullptr);
        dev->set_fvf(SCREEN_FVF);
        dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, v, sizeof v[0]), GFX_OK);
        return w.pixel(8, 8);
    }
    GfxHandle handle(const char* name) const { return table->get_constant_by_name(0, name); }
};

} // namespace

TEST_F(GfxConstantTableTest, ListsTheProgramsOwnConstantsOnce) {
    GfxConstantTableDesc td{};
    ASSERT_EQ(table->get_desc(&td), GFX_OK);
    EXPECT_EQ(td.constants, 3u); // not the unread one, not the sampler, not the device's own

    // Names compare without regard to case; an array is one constant.
    ASSERT_NE(handle("weights"), 0u);
    EXPECT_EQ(handle("WEIGHTS"), handle("Weights"));
    EXPECT_EQ(handle("unused"), 0u);
    EXPECT_EQ(handle("s0"), 0u);
    EXPECT_EQ(handle("ps_c"), 0u);
    EXPECT_EQ(table->get_constant(0, 3), 0u);
    EXPECT_EQ(table->get_constant(handle("Tint"), 0), 0u); // constants have no members

    GfxConstantDesc d{};
    uint32_t n = 0;
    ASSERT_EQ(table->get_constant_desc(handle("weights"), &d, &n), GFX_OK);
    EXPECT_STREQ(d.name, "Weights");
    EXPECT_EQ(d.elements, 3u);
    EXPECT_EQ(d.register_set, uint32_t(GFX_REGSET_FLOAT4));
    ASSERT_EQ(table->get_constant_desc(handle("bUseWeights"), &d, &n), GFX_OK);
    EXPECT_EQ(d.register_set, uint32_t(GFX_REGSET_BOOL));
    ASSERT_EQ(table->get_constant_desc(handle("tint"), &d, &n), GFX_OK);
    float def[4];
    std::memcpy(def, d.default_value, sizeof def);
    EXPECT_FLOAT_EQ(def[2], 0.75f);
}

TEST_F(GfxConstantTableTest, DrawsWhatItsConstantsAskForUntilTheFixedStagesReturn) {
    dev->set_pixel_shader(ps);
    // The declared initial value, before anything is set.
    uint32_t c = draw_fixed();
    EXPECT_NEAR(red_of(c), 64, 1);
    EXPECT_NEAR(green_of(c), 128, 1);
    EXPECT_NEAR(blue_of(c), 191, 1);

    const float red[4] = {1, 0, 0, 1};
    ASSERT_EQ(table->set_vector(dev, handle("TINT"), red), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0xFF0000u);

    // A name the program lacks: the call fails and the picture stays.
    const float blue[4] = {0, 0, 1, 1};
    EXPECT_NE(table->set_vector(dev, handle("Tnit"), blue), GFX_OK);
    EXPECT_NE(table->set_float(dev, handle("unused"), 1.0f), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0xFF0000u);

    // An array set whole, a switch set by a bool; floats convert for the bool too.
    const float weights[3] = {0, 1, 1};
    ASSERT_EQ(table->set_float_array(dev, handle("weights"), weights, 3), GFX_OK);
    ASSERT_EQ(table->set_bool(dev, handle("buseweights"), 1), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0x00FFFFu);
    ASSERT_EQ(table->set_float(dev, handle("bUseWeights"), 0.0f), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0xFF0000u);

    // The defaults the program declares come back.
    ASSERT_EQ(table->set_defaults(dev), GFX_OK);
    EXPECT_NEAR(blue_of(draw_fixed()), 191, 1);

    dev->set_pixel_shader(nullptr);
    dev->set_texture_stage_state(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    dev->set_texture_stage_state(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0x00FF00u);
}

TEST_F(GfxConstantTableTest, ValuesSurviveAChangeOfTheVertexHalf) {
    const float yellow[4] = {1, 1, 0, 1};
    dev->set_pixel_shader(ps);
    ASSERT_EQ(table->set_vector(dev, handle("Tint"), yellow), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0xFFFF00u);

    // Drawn with a vertex program of the game, the program is linked anew: the value holds.
    GfxShader* vs = nullptr;
    ASSERT_EQ(dev->create_vertex_shader("void vs_main() { o_position = vec4(in_position.xyz, 1.0); }\n", &vs),
              GFX_OK);
    struct V {
        float x, y, z;
    } full[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
    dev->set_vertex_shader(vs);
    dev->set_fvf(GFX_FVF_XYZ);
    dev->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(dev->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, full, sizeof(V)), GFX_OK);
    EXPECT_EQ(w.pixel(8, 8) & 0xFFFFFF, 0xFFFF00u);

    // A value set while the other half is in use reaches the first program too.
    const float cyan[4] = {0, 1, 1, 1};
    ASSERT_EQ(table->set_vector(dev, handle("Tint"), cyan), GFX_OK);
    EXPECT_EQ(draw_fixed() & 0xFFFFFF, 0x00FFFFu);
    dev->set_vertex_shader(nullptr);
    vs->release();
}

TEST_F(GfxConstantTableTest, RefusesVertexProgramsAndNone) {
    GfxShader* vs = nullptr;
    ASSERT_EQ(dev->create_vertex_shader("void vs_main() { o_position = in_position; }\n", &vs), GFX_OK);
    GfxConstantTable* t = reinterpret_cast<GfxConstantTable*>(1);
    EXPECT_EQ(GfxConstantTable::create(vs, &t), GFX_ERR_INVALID_CALL);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(GfxConstantTable::create(nullptr, &t), GFX_ERR_INVALID_CALL);
    vs->release();
}
