#pragma once
// Drawing through the vertex-shader manager against the device's fixed-function pipeline: a
// scene set-up, meshes, lights, and a draw on either path with the pixels read back.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/math/MathLib.h"
#include "render/DrawWords.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/PixelShaderManager.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

using Image = std::vector<uint32_t>;

inline void set_transform(uint32_t state, const D3DMATRIX& m) {
    GfxMatrix g;
    std::memcpy(g.m, m.m, sizeof g.m);
    sys3d.device->set_transform(state, &g);
}

inline D3DMATRIX perspective(float fov, float aspect, float zn, float zf) {
    D3DMATRIX p{};
    const float ys = 1.0f / std::tan(fov / 2);
    p._11 = ys / aspect;
    p._22 = ys;
    p._33 = zf / (zf - zn);
    p._34 = 1;
    p._43 = -zn * zf / (zf - zn);
    return p;
}

// Processor references in double.
using Vec = std::array<double, 3>;
inline Vec unit(Vec v) {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return n > 0 ? Vec{v[0] / n, v[1] / n, v[2] / n} : v;
}
inline double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A colour channel 0 to 1 as the 8-bit target stores it.
inline int byte(double v) {
    return int(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

inline uint32_t argb(float r, float g, float b) {
    auto c = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// A sphere of radius 1.5 (or another) at the origin as a triangle list, its colour changing
// over it.
inline std::vector<VertexLit> sphere(float radius = 1.5f) {
    const int rings = 16, segments = 24;
    auto vertex = [radius](int i, int j) {
        const float th = std::numbers::pi_v<float> * float(i) / rings;
        const float ph = 2 * std::numbers::pi_v<float> * float(j) / segments;
        const float nx = std::sin(th) * std::cos(ph), ny = std::cos(th), nz = std::sin(th) * std::sin(ph);
        VertexLit v{};
        v.x = radius * nx;
        v.y = radius * ny;
        v.z = radius * nz;
        v.nx = nx;
        v.ny = ny;
        v.nz = nz;
        v.diffuse = argb(0.5f + 0.5f * nx, 0.5f + 0.5f * ny, 0.8f) & 0x80FFFFFF;
        v.u = float(j) / segments;
        v.v = float(i) / rings;
        return v;
    };
    std::vector<VertexLit> out;
    for (int i = 0; i < rings; i++)
        for (int j = 0; j < segments; j++) {
            const VertexLit a = vertex(i, j), b = vertex(i + 1, j), c = vertex(i + 1, j + 1),
                            d = vertex(i, j + 1);
            out.insert(out.end(), {a, c, b, a, d, c});
        }
    return out;
}

inline void put_light(uint32_t slot, const GfxLight& l) {
    static Light* const holders = new Light[SYS3D_STAGES];
    holders[slot].d3d_light = l;
    sys3d.device->set_light(slot, &l);
    sys3d.device->light_enable(slot, 1);
    sys3d.light_used[slot] = &holders[slot];
    sys3d.light_count = std::max(sys3d.light_count, slot + 1);
}

inline GfxLight directional(float x, float y, float z) {
    GfxLight l{};
    l.type = GFX_LIGHT_DIRECTIONAL;
    const float n = std::sqrt(x * x + y * y + z * z);
    l.direction = {x / n, y / n, z / n};
    l.diffuse = {0.9f, 0.8f, 0.6f, 1};
    l.specular = {0.7f, 0.7f, 0.7f, 1};
    l.range = 1000;
    return l;
}

inline GfxLight point(float x, float y, float z, float range) {
    GfxLight l{};
    l.type = GFX_LIGHT_POINT;
    l.position = {x, y, z};
    l.diffuse = {0.3f, 0.9f, 0.5f, 1};
    l.specular = {0.5f, 0.4f, 0.9f, 1};
    l.range = range;
    l.attenuation0 = 0.5f;
    l.attenuation1 = 0.2f;
    l.attenuation2 = 0.05f;
    return l;
}

class VertexShaderDraw : public DeviceFixture {
protected:
    GfxTexture* white = nullptr;
    uint32_t width = 0, height = 0;
    PixelShaderManager* pixel_shaders = nullptr;

    void SetUp() override {
        DeviceFixture::SetUp();
        // The pixel side stays the fixed stages: the vertex side is what is compared.
        pixel_shaders = sys3d.ps_manager;
        sys3d.ps_manager = nullptr;
        width = sys3d.present_params.back_buffer_width;
        height = sys3d.present_params.back_buffer_height;
        white = texture_2d(1, [](int, int) { return 0xFFFFFFFFu; });
        scene_states();
    }

    // The camera, material, colour sources and ambient light of every test, and blend mode 0
    // (opaque, lit, depth-tested) applied once, so that the lighting, specular and viewer
    // states each test sets afterwards stay as set.
    void scene_states() {
        D3DMATRIX view;
        matrix_translation(view, {0, 0, 5});
        set_transform(GFX_TS_VIEW, view);
        set_transform(GFX_TS_PROJECTION, perspective(0.9f, float(width) / float(height), 1, 50));
        D3DMATRIX world;
        matrix_rotation_y(world, 0.3f);
        set_transform(GFX_TS_WORLD, world);
        GfxMaterial mat{};
        mat.diffuse = {0.8f, 0.7f, 0.9f, 1};
        mat.ambient = {0.5f, 0.6f, 0.4f, 1};
        mat.specular = {0.9f, 0.8f, 0.7f, 1};
        mat.emissive = {0.05f, 0.0f, 0.1f, 0};
        mat.power = 12;
        device()->set_material(&mat);
        device()->set_render_state(GFX_RS_AMBIENT, 0xFF303848);
        device()->set_render_state(GFX_RS_COLORVERTEX, 1);
        device()->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
        device()->set_render_state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_MATERIAL);
        device()->set_render_state(GFX_RS_EMISSIVEMATERIALSOURCE, GFX_MCS_MATERIAL);
        for (Light*& l : sys3d.light_used)
            l = nullptr;
        sys3d.light_count = 0;
        material_words(1, 0, 0x2);
        const VertexLit none[3] = {};
        sys3d.write_dynamic_vertices(1, none, 3);
        sys3d.commit_states();
    }

    void TearDown() override {
        for (Light*& l : sys3d.light_used)
            l = nullptr;
        sys3d.light_count = 0;
        if (white) white->release();
        sys3d.ps_manager = pixel_shaders;
        DeviceFixture::TearDown();
    }

    GfxTexture* texture_2d(int size, const std::function<uint32_t(int, int)>& texel) {
        GfxTexture* t = nullptr;
        EXPECT_EQ(device()->create_texture(uint32_t(size), uint32_t(size), 1, 0, GFX_FMT_A8R8G8B8,
                                           GFX_POOL_MANAGED, &t),
                  GFX_OK);
        GfxLockedRect lr{};
        t->lock_rect(0, &lr, nullptr, 0);
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = texel(x, y);
        t->unlock_rect(0);
        return t;
    }

    static void material_words(int32_t stage_mode, uint32_t flags, int32_t lighting_mode) {
        sys3d.set_blend_mode(0);
        sys3d.set_stage_mode(stage_mode);
        sys3d.set_filter_mode(2);
        sys3d.set_material_flags(flags);
        sys3d.set_lighting_mode(lighting_mode);
    }

    Image read_back() {
        Image img(size_t(width) * height);
        GfxLockedRect lr{};
        if (sys3d.back_buffer->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) == GFX_OK) {
            for (uint32_t y = 0; y < height; y++)
                std::memcpy(&img[size_t(y) * width], static_cast<uint8_t*>(lr.bits) + size_t(y) * lr.pitch,
                            size_t(width) * 4);
            sys3d.back_buffer->unlock_rect();
        }
        return img;
    }

    // Draws the vertices after `setup` on the shader path or on the fixed path.
    template <class V>
    Image draw(bool shader, int format, const std::vector<V>& verts, int32_t type,
               const std::function<void()>& setup, const std::function<void()>& before_draw = nullptr) {
        VertexShaderManager* keep = sys3d.vs_manager;
        if (!shader) sys3d.vs_manager = nullptr;
        device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF102030, 1.0f, 0);
        sys3d.bind_texture(0, white);
        setup();
        const int32_t first = sys3d.write_dynamic_vertices(format, verts.data(), uint32_t(verts.size()));
        EXPECT_GE(first, 0);
        sys3d.commit_states();
        EXPECT_EQ(sys3d.shader_path, shader ? 1 : 0);
        if (before_draw) before_draw();
        const int32_t count = type == 1 ? int32_t(verts.size()) : int32_t(verts.size() / 3);
        sys3d.draw_primitive(type, 0, count);
        sys3d.vs_manager = keep;
        return read_back();
    }

    // A world plane in clip space, as a shader's clip planes are given: the plane times the
    // inverse of the current view and projection.
    void clip_space_plane(const float world[4], float out[4]) const {
        D3DMATRIX vp, inv;
        matrix_multiply(vp, transform(GFX_TS_VIEW), transform(GFX_TS_PROJECTION));
        matrix_inverse(inv, vp);
        for (int i = 0; i < 4; i++)
            out[i] = inv.m[i][0] * world[0] + inv.m[i][1] * world[1] + inv.m[i][2] * world[2] +
                     inv.m[i][3] * world[3];
    }

    // The object-space point that the current world, view and projection put on the centre of
    // pixel (x, y) at camera distance `depth`, so that a point drawn there fills that pixel.
    D3DMATRIX transform(uint32_t state) const {
        GfxMatrix g{};
        device()->get_transform(state, &g);
        D3DMATRIX m;
        std::memcpy(m.m, g.m, sizeof m.m);
        return m;
    }
    D3DVECTOR on_pixel(int x, int y, float depth) const {
        D3DMATRIX wvp, inv;
        matrix_multiply(wvp, transform(GFX_TS_WORLD), transform(GFX_TS_VIEW));
        matrix_multiply(wvp, transform(GFX_TS_PROJECTION));
        matrix_inverse(inv, wvp);
        const D3DMATRIX p = transform(GFX_TS_PROJECTION);
        const float ndc[4] = {(float(x) + 0.5f) / float(width) * 2 - 1,
                              1 - (float(y) + 0.5f) / float(height) * 2, (depth * p._33 + p._43) / depth, 1};
        float out[4] = {};
        for (int c = 0; c < 4; c++)
            for (int r = 0; r < 4; r++)
                out[c] += ndc[r] * inv.m[r][c];
        return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
    }
    // The pixel a point put on (x, y) filled: the one nearest to it that is not the background.
    static uint32_t point_pixel(const Image& img, uint32_t width, int x, int y) {
        for (int d = 0; d <= 1; d++)
            for (int dy = -d; dy <= d; dy++)
                for (int dx = -d; dx <= d; dx++) {
                    const uint32_t v = img[size_t(y + dy) * width + size_t(x + dx)];
                    if ((v & 0xFFFFFF) != 0x102030) return v;
                }
        return 0xDEADBEEF;
    }

    // Both paths agree pixel by pixel, and the drawing is not empty.
    template <class V>
    void expect_same(int format, const std::vector<V>& verts, int32_t type,
                     const std::function<void()>& setup, int min_drawn = 0) {
        expect_same_images(draw(true, format, verts, type, setup), draw(false, format, verts, type, setup),
                           min_drawn);
    }

    void expect_same_images(const Image& with_shader, const Image& fixed, int min_drawn = 0) {
        const int tolerance = 3;
        int drawn = 0, off = 0, worst = 0;
        for (size_t i = 0; i < fixed.size(); i++) {
            if ((fixed[i] & 0xFFFFFF) != 0x102030) drawn++;
            int d = 0;
            for (int s = 0; s < 24; s += 8)
                d = std::max(d, std::abs(int((fixed[i] >> s) & 0xFF) - int((with_shader[i] >> s) & 0xFF)));
            worst = std::max(worst, d);
            if (d > tolerance) off++;
        }
        EXPECT_GT(drawn, min_drawn ? min_drawn : int(fixed.size() / 20)) << "the mesh covers the view";
        // A few pixels along silhouettes may fall either way.
        EXPECT_LE(off, drawn / 200 + 2) << "worst channel difference " << worst;
    }
};
