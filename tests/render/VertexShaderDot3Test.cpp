// Dot3 lighting on the vertex-shader path: format-5 vertices with material flag 0x1 hand the
// texture stages and the dot3 pixel shaders the dot3 light, the eye and the reflection in the
// vertex's texture space, as GfxVertexOutputs.h says.
#include "render/VertexShaderDrawFixture.h"

#include "render/BumpTexture.h"
#include "render/Math3D.h"
#include "shell/GameOption.h"

namespace {

// A direction through the rotation rows of a world matrix.
Vec rotate(const D3DMATRIX& w, const float* v) {
    Vec r{};
    for (int c = 0; c < 3; c++)
        r[size_t(c)] = double(v[0]) * w.m[0][c] + double(v[1]) * w.m[1][c] + double(v[2]) * w.m[2][c];
    return r;
}

class VertexShaderDot3 : public VertexShaderDraw {
protected:
    // The dot3 light: a directional light in slot 0, shining along `dir`.
    const float dir[3] = {0.6f, -0.2f, 0.75f};
    uint8_t kept_effects = 0;

    void SetUp() override {
        VertexShaderDraw::SetUp();
        kept_effects = game_option.shader_effects;
        game_option.shader_effects = 0; // the per-pixel switch off: no pixel shader
        sys3d.vs_dot3_usable = 1;
        sys3d.vs_manager->dot3_light_slot = 0;
    }
    void TearDown() override {
        game_option.shader_effects = kept_effects;
        sys3d.vs_manager->dot3_light_slot = -1;
        VertexShaderDraw::TearDown();
    }

    // The dot3 draw words: stage mode 47 and blend mode 20 keep the draw on the dot3 path.
    void dot3_words() {
        GfxLight l = directional(dir[0], dir[1], dir[2]);
        l.diffuse = {0.7f, 0.5f, 0.3f, 1};
        put_light(0, l);
        sys3d.set_blend_mode(20);
        sys3d.set_stage_mode(47);
        sys3d.set_filter_mode(2);
        sys3d.set_material_flags(MF_DOT3);
        sys3d.set_lighting_mode(0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(0);
        // The vertex's colour, which the dot3 path copies to texture coordinate 6.
        sys3d.device->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
    }
    Vec to_light() const { return unit({-double(dir[0]), -double(dir[1]), -double(dir[2])}); }
};

VertexBump bump_vertex(D3DVECTOR p, Vec n, Vec t, Vec b, float u, float v) {
    VertexBump x{};
    x.x = p.x;
    x.y = p.y;
    x.z = p.z;
    x.nx = float(n[0]);
    x.ny = float(n[1]);
    x.nz = float(n[2]);
    for (int c = 0; c < 3; c++) {
        x.normal_copy[c] = float(n[size_t(c)]);
        x.tangent[c] = float(t[size_t(c)]);
        x.binormal[c] = float(b[size_t(c)]);
    }
    x.diffuse = argb(0.9f, 0.8f, 0.6f);
    x.u = u;
    x.v = v;
    return x;
}

} // namespace

TEST_F(VertexShaderDot3, BumpQuadThroughTheDot3StagesIsBrightWhereItsTexelsFaceTheLight) {
    // The quad faces the camera; its texture space is the world's x, y and -z turned with the
    // world matrix. Texels of the left half lean towards the light, those of the right half
    // stand across it.
    D3DMATRIX world;
    set_transform(GFX_TS_WORLD, matrix_rotation_y(world, 0.3f));
    const Vec n = {0, 0, -1}, t = {1, 0, 0}, b = {0, 1, 0};
    const float nf[3] = {0, 0, -1}, tf[3] = {1, 0, 0}, bf[3] = {0, 1, 0};
    const Vec l = to_light();
    const Vec lt = unit({dot(l, rotate(world, tf)), dot(l, rotate(world, bf)), dot(l, rotate(world, nf))});
    const Vec across = unit({lt[2], 0, -lt[0]}); // at right angles to the light, in the x-z plane
    auto texel = [](const Vec& v) {
        return argb(float(0.5 + 0.5 * v[0]), float(0.5 + 0.5 * v[1]), float(0.5 + 0.5 * v[2]));
    };
    BumpTexture normal_map;
    ASSERT_EQ(normal_map.create(8, 8, 1, 11), 1);
    EXPECT_EQ(normal_map.kind, Texture::KIND_BUMP);
    GfxLockedRect lr{};
    ASSERT_EQ(normal_map.base_texture->lock_rect(0, &lr, nullptr, 0), GFX_OK);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                texel(x < 4 ? lt : across);
    normal_map.base_texture->unlock_rect(0);

    std::vector<VertexBump> quad;
    auto corner = [&](float x, float y) {
        return bump_vertex({x, y, 0}, n, t, b, (x + 1.2f) / 2.4f, (1.2f - y) / 2.4f);
    };
    quad = {corner(-1.2f, -1.2f), corner(-1.2f, 1.2f), corner(1.2f, 1.2f),
            corner(-1.2f, -1.2f), corner(1.2f, 1.2f),  corner(1.2f, -1.2f)};
    const Image img = draw(
        true, 5, quad, 4, [&] { dot3_words(); },
        [&] {
            // The dot3 set-up: the normal map's texel against the specular colour.
            sys3d.bind_texture(0, normal_map.base_texture);
            sys3d.set_color_op(0, GFX_TOP_DOTPRODUCT3);
            sys3d.set_color_arg1(0, GFX_TA_TEXTURE);
            sys3d.set_color_arg2(0, GFX_TA_SPECULAR);
            sys3d.set_color_op(1, GFX_TOP_DISABLE);
            sys3d.set_alpha_op(1, GFX_TOP_DISABLE);
            sys3d.set_alpha_blend_enable(0);
        });
    ASSERT_NE(sys3d.vs_manager->current, nullptr);
    EXPECT_EQ(sys3d.vs_manager->current->format->number, 5);
    // Quarter and three-quarter width on the middle row fall inside the two halves.
    const uint32_t row = height / 2;
    const uint32_t lit = img[size_t(row) * width + width / 2 - width / 8];
    const uint32_t away = img[size_t(row) * width + width / 2 + width / 8];
    for (int s = 0; s < 24; s += 8) {
        EXPECT_GE(int((lit >> s) & 0xFF), 245) << "facing the light";
        EXPECT_LE(int((away >> s) & 0xFF), 8) << "standing across it";
    }
    sys3d.bind_texture(0, nullptr);
}

TEST_F(VertexShaderDot3, OutputsMatchTheProcessorsTextureSpace) {
    D3DMATRIX world, turn;
    matrix_rotation_x(world, -0.4f);
    matrix_multiply(world, matrix_rotation_y(turn, 0.7f));
    world._41 = 0.3f;
    set_transform(GFX_TS_WORLD, world);
    const D3DMATRIX view = transform(GFX_TS_VIEW);
    D3DMATRIX inv_view;
    matrix_inverse(inv_view, view);
    const Vec eye = {inv_view._41, inv_view._42, inv_view._43};
    // Points on pixel centres, each with its own (not unit, not quite orthogonal) tangent frame.
    struct Sample {
        int x, y;
        Vec n, t, b;
    };
    const Sample samples[] = {
        {120, 90, {0.2, 0.1, -1}, {1, 0.1, 0}, {0, 1, 0.2}},
        {300, 200, {-0.6, 0.3, -0.7}, {0.7, 0, -0.6}, {0.2, 0.9, 0.1}},
        {420, 330, {0.5, -0.5, -0.5}, {2, 1, 0}, {0, 0, 1.5}},
        {200, 380, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    std::vector<VertexBump> points;
    for (const Sample& s : samples)
        points.push_back(
            bump_vertex(on_pixel(s.x, s.y, 5 + 0.3f * float(s.x % 7)), unit(s.n), s.t, s.b, 0, 0));
    // Each draw writes one output as a colour; vectors as 0.5 + 0.5 v.
    auto drawn = [&](const char* color) {
        GfxShader* ps = nullptr;
        const std::string source =
            std::string("void ps_main() {\n    o_color = vec4(") + color + ", 1.0);\n}\n";
        EXPECT_EQ(device()->create_pixel_shader(source.c_str(), &ps), GFX_OK);
        const Image img = draw(
            true, 5, points, 1, [&] { dot3_words(); },
            [&] {
                device()->set_pixel_shader(ps);
                sys3d.set_alpha_blend_enable(0);
            });
        device()->set_pixel_shader(nullptr);
        ps->release();
        return img;
    };
    const Image eye_img = drawn("0.5 + 0.5 * v_tex[2].xyz");
    const Image cube_img = drawn("0.5 + 0.5 * v_tex[3].xyz");
    const Image light_img = drawn("v_specular.rgb");
    const Image color_img = drawn("v_tex[1].rgb");
    const Image t6_img = drawn("v_tex[6].rgb");
    const Image diffuse_img = drawn("v_diffuse.rgb");
    const Vec l = to_light();
    for (size_t i = 0; i < std::size(samples); i++) {
        const Sample& s = samples[i];
        SCOPED_TRACE(i);
        const VertexBump& v = points[i];
        const Vec t = unit(rotate(world, v.tangent)), b = unit(rotate(world, v.binormal)),
                  n = unit(rotate(world, v.normal_copy));
        auto in_texture_space = [&](const Vec& d) { return unit({dot(d, t), dot(d, b), dot(d, n)}); };
        const float pos[3] = {v.x, v.y, v.z};
        const Vec p = rotate(world, pos);
        const Vec wp = {p[0] + world._41, p[1] + world._42, p[2] + world._43};
        const Vec to_eye = unit({eye[0] - wp[0], eye[1] - wp[1], eye[2] - wp[2]});
        const Vec e = in_texture_space(to_eye);
        // The eye ray reflected about the vertex normal, in the cube map's axes.
        const Vec ray = {-to_eye[0], -to_eye[1], -to_eye[2]};
        const float normal[3] = {v.nx, v.ny, v.nz};
        const Vec wn = unit(rotate(world, normal));
        const double k = 2 * dot(ray, wn);
        const Vec r = {ray[0] - k * wn[0], ray[1] - k * wn[1], ray[2] - k * wn[2]};
        const Vec cube = {-r[1], r[2], r[0]};
        const Vec lt = in_texture_space(l);
        auto expect_rgb = [&](const Image& img, const Vec& want, bool biased, const char* what) {
            const uint32_t got = point_pixel(img, width, s.x, s.y);
            for (int c = 0; c < 3; c++) {
                const double w = biased ? 0.5 + 0.5 * want[size_t(c)] : want[size_t(c)];
                EXPECT_NEAR(int((got >> (16 - 8 * c)) & 0xFF), byte(w), 2) << what << " channel " << c;
            }
        };
        expect_rgb(eye_img, e, true, "eye in texture coordinate 2");
        expect_rgb(cube_img, cube, true, "reflection in texture coordinate 3");
        expect_rgb(light_img, lt, true, "dot3 light in the specular colour");
        expect_rgb(color_img, {0.7, 0.5, 0.3}, false, "dot3 light colour in texture coordinate 1");
        const uint32_t lit = point_pixel(diffuse_img, width, s.x, s.y);
        EXPECT_NE(lit & 0xFFFFFF, 0u);
        EXPECT_EQ(point_pixel(t6_img, width, s.x, s.y), lit)
            << "texture coordinate 6 holds the diffuse colour";
    }
}
