// Every pixel-shader file of the post effects in the built game folder compiles and links
// with the fixed-function vertex half, and declares the constants its draws set.
#include "support/TestPaths.h"
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxShader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
// Only gives the test a suite name of its own on top of the shared device fixture.
class PostEffectShaders : public DeviceFixture {};
} // namespace

// Takes each file by itself from the game folder, without the selection. A missing or failing file
// ends the test at once, since ASSERT returns; an undeclared constant is only noted and the check
// goes on.
TEST_F(PostEffectShaders, EveryFileCompilesWithItsConstants) {
    struct Case {
        const char* file;
        std::vector<const char*> constants;
    };
    const Case cases[] = {
        {"gloweff.pso", {}},
        {"glowbnd.pso", {}},
        {"glowclip.pso", {}},
        {"hdr-brightpass-0.pso", {"fBrightPassThreshold", "tcDownSampleOffsets"}},
        {"hdr-brightpass-1.pso", {"tcDownSampleOffsets2"}},
        {"hdr-brightpass-2.pso", {"HBloomWeights", "HBloomOffsets"}},
        {"hdr-brightpass-3.pso", {"VBloomWeights", "VBloomOffsets"}},
        {"hdr-luminance-1.pso", {"tcLumOffsets"}},
        {"hdr-luminance-2.pso", {"tcDSOffsets"}},
        {"hdr-luminance-3.pso", {"g_fElapsedTime"}},
        {"hdr-tonemapping.pso", {"fExposure", "fGaussianScalar", "bEnableBloom"}},
        {"objglow-hblur.pso", {"HBloomWeights", "HBloomOffsets"}},
        {"objglow-vblur.pso", {"VBloomWeights", "VBloomOffsets"}},
        {"pastmood.pso", {}},
        {"blacknwhite.pso", {}},
    };
    for (const Case& c : cases) {
        std::ifstream in(std::filesystem::path(MV_GAME_DIR) / "SHADER" / c.file, std::ios::binary);
        ASSERT_TRUE(in.good()) << c.file;
        std::stringstream text;
        // The whole file becomes one string, since create_pixel_shader is given the source text
        // and not a path.
        text << in.rdbuf();
        GfxShader* shader = nullptr;
        ASSERT_EQ(device()->create_pixel_shader(text.str().c_str(), &shader), GFX_OK)
            << c.file << ": " << device()->last_shader_log();
        // An index of 0 or more counts as found. Where the list is empty, compiling alone is
        // checked.
        for (const char* name : c.constants)
            EXPECT_GE(shader->find_constant(name), 0) << c.file << " " << name;
        shader->release();
    }
}
