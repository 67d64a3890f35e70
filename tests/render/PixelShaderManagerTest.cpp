// Pixel shaders loaded from fixture files on the device: the cache, failed files, the release
// of everything, the HDR passes' parameter handles and the constants each kind sets.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxShader.h"
#include "render/HdrEffect.h"
#include "render/Light.h"
#include "render/PixelShader.h"
#include "render/PixelShaderManager.h"
#include "render/RenderTargetTexture.h"
#include "render/ShaderParams.h"
#include "render/TextureManager.h"
#include "render/VertexShaderManager.h"
#include "render/VgaBuf.h"
#include "render/ViewGlow.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <cstring>
#include <filesystem>

namespace {

// The smallest shader that compiles, for tests that only care about which shader is found.
const char* const PLAIN = "void ps_main() { o_color = v_diffuse; }\n";

class PixelShaderManagerTest : public DeviceFixture {
protected:
    PixelShaderManager* psm = nullptr;
    // The tests change the global game_option, so SetUp keeps a byte copy here and TearDown writes
    // it back.
    GameOption saved_options{};

    void SetUp() override {
        DeviceFixture::SetUp();
        psm = sys3d.ps_manager;
        ASSERT_NE(psm, nullptr);
        std::memcpy(static_cast<void*>(&saved_options), &game_option, sizeof game_option);
    }
    void TearDown() override {
        // hdr_draw leaves its pass number in this global, where it would steer the shader choice
        // of later tests.
        hdr_effect.pass = 0;
        std::memcpy(static_cast<void*>(&game_option), &saved_options, sizeof game_option);
        DeviceFixture::TearDown();
    }

    void shader_file(const std::string& name, const std::string& text) const {
        dir.write_text("SHADER/" + name, text);
    }
    static void per_pixel(uint8_t on, uint8_t specular, uint8_t companion) {
        game_option.shader_effects = on;
        game_option.shader_effects_high = specular;
        game_option.shader_effects_extra = companion;
    }
    // A draw of the HDR view in the given pass.
    PixelShader* hdr_draw(int32_t pass, int32_t stage_mode) const {
        // get_shader takes no pass argument; it picks the HDR shader by this global, so the pass
        // has to be set before the call.
        hdr_effect.pass = pass;
        return psm->get_shader(4, 39, stage_mode, 0x8000);
    }
    // Returns the raw words of a named constant, or null if the compiled shader has none by that
    // name.
    static const uint32_t* value(PixelShader* p, const char* name) {
        const int i = p->shader->find_constant(name);
        return i < 0 ? nullptr : p->shader->constant_value(i);
    }
    // The word argument picks a vector component or an array element. A missing constant reads as
    // -99, so it cannot be mistaken for one that was set to 0.
    static float real(PixelShader* p, const char* name, int word = 0) {
        float f = -99.0f;
        if (const uint32_t* w = value(p, name)) std::memcpy(&f, w + word, 4);
        return f;
    }
};

} // namespace

TEST_F(PixelShaderManagerTest, ACacheHitOpensNoFile) {
    per_pixel(1, 1, 0);
    shader_file("dot3-v2.pso", PLAIN);
    PixelShader* first = psm->get_shader(1, 0, 50, 0);
    ASSERT_NE(first, nullptr);
    // Stage mode 50 was asked for, but the entry is filed under 48. Both modes therefore find the
    // same shader below and the count stays at 1.
    EXPECT_EQ(first->stage_mode, 48u);
    EXPECT_EQ(first->kind, 10);
    EXPECT_EQ(first->index, 0);
    // With the file gone, only the cache can answer: a missing file would end the program.
    std::filesystem::remove(dir.path("SHADER/dot3-v2.pso"));
    EXPECT_EQ(psm->get_shader(1, 0, 48, 0), first);
    EXPECT_EQ(psm->get_shader(1, 0, 50, 0), first);
    EXPECT_EQ(psm->count, 1);
}

TEST_F(PixelShaderManagerTest, AFileThatDoesNotCompileIsTriedAgainAndReportedOnce) {
    shader_file("glowbnd.pso", "void ps_main() { o_color = nothing; }\n");
    // The capture spans both calls, so a second report of the same file would end up in the same
    // text.
    testing::internal::CaptureStderr();
    EXPECT_EQ(psm->get_shader(1, 0, 31, 0), nullptr);
    EXPECT_EQ(psm->get_shader(1, 0, 31, 0), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    // This check has to come with the next one: if the name were absent, find and rfind would both
    // return npos and compare equal.
    EXPECT_NE(said.find("glowbnd.pso"), std::string::npos);
    EXPECT_EQ(said.find("glowbnd.pso"), said.rfind("glowbnd.pso")) << said;
    // A failed shader takes no place in the cache, which is why the mended file below is loaded.
    EXPECT_EQ(psm->count, 0);

    // An empty file is no program either.
    shader_file("glowclip.pso", "");
    testing::internal::CaptureStderr();
    EXPECT_EQ(psm->get_shader(1, 0, 32, 0), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("glowclip.pso"), std::string::npos);

    // Mended, the next draw loads it.
    shader_file("glowbnd.pso", PLAIN);
    PixelShader* p = psm->get_shader(1, 0, 31, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 3);
    EXPECT_EQ(psm->count, 1);
}

TEST(PixelShaderFiles, AMissingFileStopsWithTheFileNamed) {
    FileTestDir dir;
    // The working directory belongs to the whole process, so it is put back once the exit test is
    // done.
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.dir);
    // The block runs in a child process that inherits the empty working directory. Its exit and
    // its change to sys3d do not touch this process. It must end with code 254 and name the file
    // on stderr. The shader version is set by hand because this test has no device fixture.
    EXPECT_EXIT(
        {
            sys3d.caps.pixel_shader_version = 0xFFFF0200;
            PixelShaderManager m;
            m.get_shader(1, 0, 32, 0);
        },
        ::testing::ExitedWithCode(254), "glowclip.pso");
    std::filesystem::current_path(old_cwd);
}

TEST_F(PixelShaderManagerTest, HdrPassesAreFoundEachUnderItsPassAgainAfterReleaseAll) {
    shader_file("hdr-luminance-1.pso", PLAIN);
    shader_file("hdr-luminance-2.pso", PLAIN);
    shader_file("hdr-luminance-3.pso", PLAIN);
    // The second round repeats every lookup after release_all. An index left over from the first
    // round would point into an array that no longer exists.
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        EXPECT_EQ(hdr_draw(1, 44), nullptr); // the scene pass draws without one
        PixelShader* lum = hdr_draw(7, 44);
        PixelShader* down = hdr_draw(8, 44);
        PixelShader* adapt = hdr_draw(9, 44);
        ASSERT_TRUE(lum && down && adapt);
        // The three draws differ only in hdr_effect.pass, so the pass has to be part of what tells
        // the cached shaders apart.
        EXPECT_TRUE(lum != down && down != adapt && lum != adapt);
        EXPECT_EQ(hdr_effect.shader_index[7], lum->index);
        EXPECT_EQ(hdr_effect.shader_index[8], down->index);
        EXPECT_EQ(hdr_effect.shader_index[9], adapt->index);
        // Going back to pass 8 after pass 9 must find the earlier shader instead of loading it
        // again.
        EXPECT_EQ(hdr_draw(8, 44), down);
        EXPECT_EQ(psm->count, 3);

        psm->release_all();
        EXPECT_EQ(psm->count, 0);
        EXPECT_EQ(psm->capacity, 0);
        EXPECT_EQ(psm->shaders, nullptr);
        for (int32_t i : hdr_effect.shader_index)
            EXPECT_EQ(i, -1);
    }
}

TEST_F(PixelShaderManagerTest, PassParametersBindTheirHandlesAtLoad) {
    // The tone mapping lacks one of its three names and reads one no entry names.
    shader_file("hdr-tonemapping.pso",
                "uniform float fExposure;\n"
                "uniform bool bEnableBloom;\n"
                "uniform float fExtra;\n"
                "void ps_main() {\n"
                "    o_color = vec4(fExposure + fExtra, bEnableBloom ? 1.0 : 0.0, 0.0, 1.0);\n"
                "}\n");
    // This shader gets a parameter table with handles in place of a constants table. The table has
    // three entries whatever the file declares; a handle of 0 marks a name the shader lacks.
    PixelShader* p = hdr_draw(10, 45);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->params, nullptr);
    EXPECT_EQ(p->constants, nullptr);
    ASSERT_EQ(p->params->count, 3);
    EXPECT_STREQ(p->params->entries[0].name, "fExposure");
    EXPECT_NE(p->params->entries[0].handle, 0u);
    EXPECT_EQ(p->params->entries[1].handle, 0u); // fGaussianScalar: not in the shader
    EXPECT_NE(p->params->entries[2].handle, 0u);
    // The lookup ignores case. It searches the table and not the shader, so fExtra is not found
    // although the shader declares it.
    EXPECT_EQ(p->params->find("FEXPOSURE"), &p->params->entries[0]);
    EXPECT_EQ(p->params->find("fExtra"), nullptr);

    hdr_effect.exposure = 0.75f;
    hdr_effect.bloom_on = 1;
    // The values are read from hdr_effect at this call, so they must be set first. The entry
    // without a handle does no harm, and fExtra keeps its 0 because no entry writes it.
    psm->set_constants(p, 0);
    EXPECT_FLOAT_EQ(real(p, "fExposure"), 0.75f);
    EXPECT_EQ(*value(p, "bEnableBloom"), 1u);
    EXPECT_FLOAT_EQ(real(p, "fExtra"), 0.0f);
}

TEST_F(PixelShaderManagerTest, ConstantsOfTheDot3GlowAndShadowKinds) {
    // Dot3: the colour of the light in the vertex shaders' dot3 index.
    per_pixel(1, 1, 1);
    // bHemiLighting starts out true, so the 0 found later proves that set_constants wrote it. The
    // body reads all three uniforms, since a compiler may drop unused ones.
    shader_file("dot3-v4.pso",
                "uniform vec4 dot3LightDiffuse;\n"
                "uniform bool bUseWhiteSpecular;\n"
                "uniform bool bHemiLighting = true;\n"
                "void ps_main() {\n"
                "    o_color = bHemiLighting || !bUseWhiteSpecular ? vec4(0.0) : dot3LightDiffuse;\n"
                "}\n");
    PixelShader* dot3 = psm->get_shader(5, 0, 50, 0);
    ASSERT_NE(dot3, nullptr);
    // Flag 0x80 turns bUseWhiteSpecular on; the second call, without the flag, must turn it off
    // again.
    psm->set_constants(dot3, 0x80);
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 0), 1.0f) << "no light: red";
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 1), 0.0f);
    EXPECT_EQ(*value(dot3, "bHemiLighting"), 0u);
    EXPECT_EQ(*value(dot3, "bUseWhiteSpecular"), 1u);

    Light sun;
    sun.init(Light::DIRECTIONAL);
    // Three different channel values reveal any swap, and 51 / 255 gives exactly 0.2.
    sun.colour[0] = 0, sun.colour[1] = 255, sun.colour[2] = 51;
    sun.turn_on();
    ASSERT_TRUE(sun.on);
    // The slot is a device index, which the sun has only while it is on. It is set back to -1
    // before the sun is switched off.
    sys3d.vs_manager->dot3_light_slot = sun.device_index;
    psm->set_constants(dot3, 0);
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 0), 0.0f);
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 1), 1.0f);
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 2), 0.2f);
    EXPECT_FLOAT_EQ(real(dot3, "dot3LightDiffuse", 3), 1.0f);
    EXPECT_EQ(*value(dot3, "bUseWhiteSpecular"), 0u);
    sys3d.vs_manager->dot3_light_slot = -1;
    sun.turn_off();

    // The object glow's horizontal blur takes the view glow's kernel.
    shader_file("objglow-hblur.pso",
                "uniform float HBloomWeights[9];\n"
                "uniform float HBloomOffsets[9];\n"
                "void ps_main() { o_color = vec4(HBloomWeights[4], HBloomOffsets[8], 0.0, 1.0); }\n");
    PixelShader* blur = psm->get_shader(4, 0, 58, 0);
    ASSERT_NE(blur, nullptr);
    // One element in the middle of the weights and the last of the nine offsets are set, to show
    // that the arrays arrive whole and in place. Both are globals and go back to 0 afterwards.
    glow_h_weights[4] = 0.5f;
    glow_h_offsets[8] = 0.25f;
    psm->set_constants(blur, 0);
    EXPECT_FLOAT_EQ(real(blur, "HBloomWeights", 4), 0.5f);
    EXPECT_FLOAT_EQ(real(blur, "HBloomOffsets", 8), 0.25f);
    glow_h_weights[4] = glow_h_offsets[8] = 0;

    // The glow blend's four weights go to registers.
    shader_file("gloweff.pso", "void ps_main() { o_color = ps_c[0]; }\n");
    PixelShader* glow = psm->get_shader(4, 0, 0x3000001, 0);
    ASSERT_NE(glow, nullptr);
    psm->set_constants(glow, 0);
    float c[4][4];
    // These constants are read back from device registers 0 to 3, not by name from the shader. The
    // checks take the first and the last of the sixteen floats.
    device()->get_pixel_shader_constant_f(0, &c[0][0], 4);
    EXPECT_FLOAT_EQ(c[0][0], 8.0f / 36);
    EXPECT_FLOAT_EQ(c[3][3], 2.0f / 36);
}

TEST_F(PixelShaderManagerTest, ShadowReceiversBindTheLastCastingLightsMaps) {
    // With these two options a directional light casts shadows, provided the view is not in its
    // reflection pass.
    game_option.shadow_detail = 2;
    game_option.shadow_threshold_a = 1;
    sys3d.has_g16r16_target = 1;
    shader_file("shadowmf/shmf4.pso",
                "uniform sampler2D s4;\nuniform sampler2D s5;\n"
                "void ps_main() { o_color = texture(s4, v_tex[0].xy) + texture(s5, v_tex[0].xy); }\n");

    // A view that can render, over a scene of two directional lights, the second without maps.
    VgaBuf target;
    target.width = target.height = 64;
    Scene scene;
    View3D view;
    view.init();
    view.set_scene(&scene);
    // The right and bottom edges are inclusive: 0 to 63 covers the whole 64 by 64 target.
    view.set_viewport(&target, &target, 0, 0, 63, 63);
    ASSERT_TRUE(view.can_render());
    Light casting, bare;
    casting.init(Light::DIRECTIONAL);
    bare.init(Light::DIRECTIONAL);
    ASSERT_TRUE(casting.create_shadow_texture(32, 10));
    // The light without maps comes last, so simply taking the last light of the scene would bind
    // nothing.
    Light* lights[2] = {&casting, &bare};
    // The scene only borrows this local array. The pointer and count are cleared at the end,
    // before the scene and the lights are destroyed.
    scene.lights = lights;
    scene.light_count = 2;

    // set_constants finds the lights through this view and its scene. The manager outlives the
    // local view, so the pointer is reset at the end.
    psm->shadow_view = &view;
    PixelShader* p = psm->get_shader(1, 0, 20, 0x4000);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->kind, 7);
    sys3d.set_texture_factor(0x80FF0000);
    psm->set_constants(p, 0x80);
    GfxTexture* map = casting.shadow_texture->base_texture;
    EXPECT_EQ(sys3d.bound_texture[5], map);
    EXPECT_EQ(sys3d.bound_texture[4], map) << "no second map: the first on stage 4 too";
    // The same texture sits on both stages but is sampled differently, as filters belong to the
    // stage: point on 5, linear on 4.
    EXPECT_EQ(sys3d.stage_cache[5][SC_MAGFILTER], uint32_t(GFX_TEXF_POINT));
    EXPECT_EQ(sys3d.stage_cache[4][SC_MAGFILTER], uint32_t(GFX_TEXF_LINEAR));
    EXPECT_EQ(sys3d.stage_cache[4][SC_ADDRESSU], uint32_t(GFX_TADDRESS_WRAP));

    // A light that skips shadows in this view binds nothing.
    sys3d.bind_texture(4, nullptr);
    sys3d.bind_texture(5, nullptr);
    view.reflection_pass = 1;
    psm->set_constants(p, 0x80);
    EXPECT_EQ(sys3d.bound_texture[5], nullptr);
    psm->shadow_view = nullptr;
    scene.lights = nullptr;
    scene.light_count = 0;
}
