// The sample smoke effect drawn for real: offscreen, after a second of updates, its particles
// stand where the emitter stands and nowhere else.
#include "support/TestPaths.h"
#include "render/DeviceFixture.h"

#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"

#include <algorithm>
#include <filesystem>

namespace {
class ParticleRender : public DeviceFixture {
protected:
    Scene scene;
    View3D view;
    ParticleEmitterRes res;
    ParticleEmitterManager manager;

    void SetUp() override {
        DeviceFixture::SetUp();
        // The particle textures of the sample game, found by the texture cache's folders.
        std::filesystem::create_directories(std::filesystem::path(dir.dir) / "TEXTURE" / "PARTICLE");
        std::filesystem::copy(std::filesystem::path(MV_GAME_DIR) / "TEXTURE" / "PARTICLE",
                              std::filesystem::path(dir.dir) / "TEXTURE" / "PARTICLE",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        texture_manager.deinit();
        texture_dir.init();
        texture_manager.init();
        res.init();
        scene.init();
        scene.set_group_passes(1); // effects draw in the last group of the transparent pass
        view.init();
        view.set_scene(&scene);
        view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, vga_buf.width - 1, vga_buf.height - 1);
        Color black;
        black.set_rgba_bytes(0, 0, 0, 255);
        view.set_clear(1, 1, black);
        ViewCamera cam = view.camera;
        cam.target = {0, 0, 1};
        cam.heading = 0;
        cam.tilt = 0;
        cam.distance = 8;
        view.set_camera(&cam);
    }
    void TearDown() override {
        manager.delete_all();
        res.free();
        scene.reset(nullptr);
        view.deinit();
        DeviceFixture::TearDown();
    }
};
} // namespace

TEST_F(ParticleRender, SmokeRisesWhereItsEmitterStands) {
    Sector* sector = scene.add_sector();
    sector->reset({{-50, -50, -50}, {50, 50, 50}});
    const int32_t member = res.find("SMOKE.TXT", 1);
    ASSERT_NE(member, 0);
    ParticleEmitter* smoke = res.entry(member)->emitter_template;
    ASSERT_NE(smoke, nullptr);
    const int16_t id = manager.create(sector, smoke, {0, 0, 0}, {0, 0, 0}, 1, 0, 0, 0, nullptr);

    sys.game_step_ms = 50;
    for (int i = 0; i < 20; ++i) {
        sys.game_time_ms += 50;
        manager.process(&view);
    }
    ASSERT_GT(manager.get(id)->emitter.count_particles(), 0);
    view.pre_render();
    view.render(1);

    // The smoke rises at most a metre or two in a second and spreads less than one to a side.
    int32_t left, top, right, bottom;
    ASSERT_TRUE(view.project({0, 1.5f, 2.5f}, &left, &top, nullptr));
    ASSERT_TRUE(view.project({0, -1.5f, -0.6f}, &right, &bottom, nullptr));
    int32_t emitter_x, emitter_y;
    ASSERT_TRUE(view.project({0, 0, 0.3f}, &emitter_x, &emitter_y, nullptr));

    GfxLockedRect lr{};
    ASSERT_EQ(sys3d.back_buffer->lock_rect(&lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    int32_t lit = 0, outside = 0;
    for (int32_t y = 0; y < vga_buf.height; ++y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch);
        for (int32_t x = 0; x < vga_buf.width; ++x) {
            if ((row[x] & 0xFFFFFF) == 0) continue;
            ++lit;
            if (x < left || x > right || y < top || y > bottom) ++outside;
        }
    }
    const uint32_t at_emitter = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) +
                                                                  emitter_y * lr.pitch)[emitter_x];
    sys3d.back_buffer->unlock_rect();
    EXPECT_GT(lit, 50);
    EXPECT_EQ(outside, 0);
    // Grey smoke over the black ground just above the emitter.
    const uint32_t r = (at_emitter >> 16) & 0xFF, g = (at_emitter >> 8) & 0xFF, b = at_emitter & 0xFF;
    EXPECT_GT(r, 20u);
    EXPECT_LE(std::max({r, g, b}) - std::min({r, g, b}), 12u);
}
