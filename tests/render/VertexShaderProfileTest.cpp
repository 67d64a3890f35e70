// The shader library of a device that reports 1.x vertex shaders ("SHADER\vs11.res" of the
// sample data), drawn against the fixed path; and screen positions in a viewport whose depth
// range is not the whole buffer.
#include "support/TestPaths.h"
#include "render/VertexShaderDrawFixture.h"

#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

class VertexShaderOneX : public VertexShaderDraw {
protected:
    VertexShaderManager* kept = nullptr;
    GfxCaps kept_caps{};
    uint32_t kept_limit = 0;

    // The device now reports vertex shaders 1.1 with 96 constant registers; the game folder
    // of the test holds the sample's library for it.
    void use_profile_1() {
        std::filesystem::copy_file(std::filesystem::path(MV_GAME_DIR) / "SHADER" / "vs11.res",
                                   "SHADER/vs11.res", std::filesystem::copy_options::overwrite_existing);
        kept = sys3d.vs_manager;
        kept_caps = sys3d.caps;
        kept_limit = sys3d.shader_bone_limit;
        sys3d.caps.vertex_shader_version = gfx_vs_version(1, 1);
        sys3d.caps.max_vertex_shader_const = 96;
        sys3d.vs_manager = new VertexShaderManager(sys3d.caps);
    }
    void TearDown() override {
        if (kept) {
            delete sys3d.vs_manager;
            sys3d.vs_manager = kept;
            sys3d.caps = kept_caps;
            sys3d.shader_bone_limit = kept_limit;
        }
        VertexShaderDraw::TearDown();
    }
};

} // namespace

TEST_F(VertexShaderOneX, OneXDevicesDrawWithTheirOwnLibrary) {
    use_profile_1();
    VertexShaderManager& m = *sys3d.vs_manager;
    EXPECT_EQ(m.archive_name, VertexShaderManager::ARCHIVE_NAME_11);
    EXPECT_EQ(sys3d.shader_bone_limit, 26u) << "(96 - 18) / 3 bone matrices";
    const std::vector<VertexLit> mesh = sphere();
    // One light of each kind is what the 1.x registers hold.
    expect_same(1, mesh, 4, [] {
        put_light(0, directional(-0.4f, -0.6f, 0.7f));
        put_light(1, point(2, -1, -1.5f, 6));
        material_words(1, MF_SPECULAR, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(1);
        sys3d.set_local_viewer(1);
    });
    EXPECT_EQ(m.members_loaded, VertexShaderManager::MEMBER_COUNT);
    ASSERT_NE(m.linker, nullptr);
    EXPECT_TRUE(m.linker->defines("add_spot_light"));
}

TEST_F(VertexShaderOneX, ScreenPositionsKeepTheirDepthInAPartialDepthRange) {
    const float w = float(width), h = float(height);
    // A near triangle on the left (depth 0.25) and a far one on the right (depth 0.75),
    // against a depth buffer cleared to 0.5 in a viewport of depth range 0 to 0.5: the depth
    // of a screen position is final, so only the near one passes.
    const std::vector<VertexScreen> tris = {
        {0.05f * w, 0.2f * h, 0.25f, 1, 0xFFFF0000, 0, 0}, {0.45f * w, 0.2f * h, 0.25f, 1, 0xFFFF0000, 0, 0},
        {0.25f * w, 0.8f * h, 0.25f, 1, 0xFFFF0000, 0, 0}, {0.55f * w, 0.2f * h, 0.75f, 1, 0xFF00FF00, 0, 0},
        {0.95f * w, 0.2f * h, 0.75f, 1, 0xFF00FF00, 0, 0}, {0.75f * w, 0.8f * h, 0.75f, 1, 0xFF00FF00, 0, 0}};
    GfxViewport whole{};
    device()->get_viewport(&whole);
    auto setup = [&] {
        material_words(1, 0x100, 0x2);
        sys3d.set_lighting(0);
        GfxViewport half = whole;
        half.min_z = 0;
        half.max_z = 0.5f;
        device()->set_viewport(&half);
    };
    auto clear_depth = [&] { device()->clear(0, nullptr, GFX_CLEAR_ZBUFFER, 0, 0.5f, 0); };
    const Image shaded = draw(true, 0, tris, 4, setup, clear_depth);
    const Image fixed = draw(false, 0, tris, 4, setup, clear_depth);
    device()->set_viewport(&whole);
    auto at = [&](const Image& img, float x, float y) {
        return img[size_t(y * h) * width + size_t(x * w)] & 0xFFFFFF;
    };
    EXPECT_EQ(at(fixed, 0.25f, 0.4f), 0xFF0000u);
    EXPECT_EQ(at(fixed, 0.75f, 0.4f), 0x102030u) << "the far triangle fails the depth test";
    EXPECT_EQ(at(shaded, 0.25f, 0.4f), 0xFF0000u);
    EXPECT_EQ(at(shaded, 0.75f, 0.4f), 0x102030u);
    expect_same_images(shaded, fixed, int(fixed.size() / 40));
}
