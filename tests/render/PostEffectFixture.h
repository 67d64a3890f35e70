/*
 * Copies the .pso files into the scratch folder and gives tests the means to check what a draw
 * left behind. SetUp has to copy first and start the device second. The readers lock a surface
 * read-only, copy out and unlock; those given a texture also release the surface they fetched from
 * it. When a lock fails they return filler values and report nothing themselves, so a test notices
 * it by the value.
 */
#pragma once
// The device started with the built game folder's pixel shaders in the scratch folder, and
// readers of target textures and of the back buffer.
#include "support/TestPaths.h"
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxTexture.h"
#include "render/PixelShaderManager.h"
#include "render/Texture.h"

#include <filesystem>
#include <vector>

class PostEffectFixture : public DeviceFixture {
protected:
    void SetUp() override {
        copy_shaders(dir.dir);
        DeviceFixture::SetUp();
    }

    static void copy_shaders(const std::string& to) {
        namespace fs = std::filesystem;
        fs::create_directories(fs::path(to) / "SHADER");
        for (const auto& e : fs::directory_iterator(fs::path(MV_GAME_DIR) / "SHADER"))
            if (e.path().extension() == ".pso")
                fs::copy_file(e.path(), fs::path(to) / "SHADER" / e.path().filename(),
                              fs::copy_options::overwrite_existing);
    }

    // The 32-bit texels of a surface, row by row.
    static std::vector<uint32_t> read(GfxSurface* s) {
        const GfxSurfaceDesc d = s->description();
        // This value stays where the lock fails, which tells such a read from a black picture.
        std::vector<uint32_t> out(d.width * d.height, 0xDEADBEEF);
        GfxLockedRect lr{};
        if (s->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) == GFX_OK) {
            // Row by row, as the pitch may be wider than width * 4 bytes.
            for (uint32_t y = 0; y < d.height; y++)
                std::memcpy(&out[y * d.width], static_cast<uint8_t*>(lr.bits) + y * lr.pitch, d.width * 4);
            s->unlock_rect();
        }
        return out;
    }
    static std::vector<uint32_t> read(Texture* t) {
        GfxSurface* s = nullptr;
        if (!t || !t->base_texture || t->base_texture->get_surface_level(0, &s) != GFX_OK) return {};
        std::vector<uint32_t> out = read(s);
        s->release();
        return out;
    }
    // The first float of a texel of a floating-point texture.
    static float read_float(Texture* t, int x, int y, int texel_floats) {
        GfxSurface* s = nullptr;
        float v = -1.0f;
        if (!t || t->base_texture->get_surface_level(0, &s) != GFX_OK) return v;
        GfxLockedRect lr{};
        if (s->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) == GFX_OK) {
            // A float has 4 bytes: x = 3 with four floats to a texel is 3 * 4 * 4 = 48 bytes into
            // the row.
            std::memcpy(&v, static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4 * texel_floats, 4);
            s->unlock_rect();
        }
        s->release();
        return v;
    }
    static void fill_back_buffer(uint32_t colour) {
        const GfxSurfaceDesc d = sys3d.back_buffer->description();
        const GfxViewport all = {0, 0, d.width, d.height, 0.0f, 1.0f};
        sys3d.device->set_viewport(&all);
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, colour, 1.0f, 0);
    }
    static int channel(uint32_t c, int shift) { return (int)((c >> shift) & 0xFF); }
};
