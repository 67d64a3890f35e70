// The fragment library against the device's fixed-function pipeline: the same mesh in the
// same state, drawn once through the linked vertex shader and once with the manager's
// answer forced to null, gives the same pixels.
#include "render/VertexShaderDrawFixture.h"

#include "platform/gfx/GfxShader.h"
#include "platform/gfx/GfxTexture.h"
#include "platform/math/MathLib.h"
#include "platform/math/SkinVertex.h"
#include "render/DrawWords.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/PixelShaderManager.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

// expect_same makes both draws as arguments of one call, and C++ leaves their order open. The
// setup therefore runs in full before either draw and must not rely on which path went first.
TEST_F(VertexShaderDraw, WorkedExampleDirectionalSpecularFog) {
    const std::vector<VertexLit> mesh = sphere();
    expect_same(1, mesh, 4, [] {
        put_light(0, directional(-0.4f, -0.6f, 0.7f));
        // The words go first and the single states after them, so that the values set here are the
        // ones the draw sees.
        material_words(1, MF_SPECULAR | MF_VERTEX_FOG, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(1);
        sys3d.set_local_viewer(1);
        sys3d.device->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
        sys3d.device->set_render_state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_COLOR2);
        sys3d.set_fog_enable(1);
        sys3d.set_fog_color(0xFF806040);
        sys3d.set_fog_vertex_mode(GFX_FOG_LINEAR);
        sys3d.set_fog_table_mode(GFX_FOG_NONE);
        sys3d.set_range_fog_enable(1);
        // The camera is 5 from the centre of a sphere of radius 1.5, so the visible surface runs
        // from distance 3.5 to about 4.77 at the silhouette. Linear fog gives (6 - 3.5) / 2.2,
        // clamped to 1, at the front and (6 - 4.77) / 2.2, about 0.56, at the edge, so one mesh
        // covers both the clamp and the ramp.
        sys3d.set_fog_start(3.8f);
        sys3d.set_fog_end(6.0f);
    });
}

TEST_F(VertexShaderDraw, PointLightsWithAttenuationAndRange) {
    const std::vector<VertexLit> mesh = sphere();
    expect_same(1, mesh, 4, [] {
        // The light is 3 from the sphere's centre, so its lit side lies between 1.5 and about 2.6
        // away. With the factors in point(), the attenuation goes from 1 / (0.5 + 0.3 + 0.1125),
        // about 1.10, down to about 0.74, a change well above the tolerance of 3 levels.
        put_light(0, point(-2, 1, -2, 10));
        put_light(1, point(2, -1, -1.5f, 3.2f));
        material_words(1, MF_SPECULAR, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(1);
        sys3d.set_local_viewer(1);
    });
}

TEST_F(VertexShaderDraw, TheThreeAmbientSources) {
    const std::vector<VertexLit> mesh = sphere();
    for (uint32_t source : {0u, 1u, 2u}) {
        SCOPED_TRACE(source);
        expect_same(1, mesh, 4, [source] {
            put_light(0, directional(0.5f, -0.2f, 0.8f));
            // The source goes into bits 12 and up beside the 0x2 that the other tests use: 0x0002,
            // 0x1002 and 0x2002. The rest of the setup is the same in the three rounds, and the
            // trace names the round that failed.
            material_words(1, MF_SPECULAR, int32_t(0x2 | source << 12));
            sys3d.set_lighting(1);
            sys3d.set_specular_enable(0);
            sys3d.set_local_viewer(1);
        });
    }
}

TEST_F(VertexShaderDraw, VertexColourDiffuseAndSpecular) {
    const std::vector<VertexLit> mesh = sphere();
    expect_same(1, mesh, 4, [] {
        // A directional and a point light together make the two light types add up in one draw, on
        // top of the colours taken from the vertices.
        put_light(0, directional(-0.3f, -0.3f, 0.9f));
        put_light(1, point(1, 2, -3, 20));
        material_words(1, MF_SPECULAR, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(1);
        sys3d.set_local_viewer(1);
        // scene_states leaves both sources on the material, so without these two calls the colour
        // that sphere() varies over the mesh would not reach the lighting.
        sys3d.device->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
        sys3d.device->set_render_state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_COLOR2);
    });
}

TEST_F(VertexShaderDraw, RoutedTextureCoordinateWithATransform) {
    const std::vector<VertexLit> mesh = sphere();
    GfxTexture* checker = texture_2d(8, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0xFF406080u; });
    expect_same(1, mesh, 4, [&] {
        material_words(1, 0x100, 0x2);
        sys3d.set_lighting(0);
        sys3d.bind_texture(1, checker);
        sys3d.set_color_op(1, GFX_TOP_MODULATE);
        sys3d.set_color_arg1(1, GFX_TA_TEXTURE);
        sys3d.set_color_arg2(1, GFX_TA_CURRENT);
        // Stage 1 multiplies the checker into the colour and passes the alpha of stage 0 through.
        // Disabling stage 2 ends the chain there.
        sys3d.set_alpha_op(1, GFX_TOP_SELECTARG1);
        sys3d.set_alpha_arg1(1, GFX_TA_CURRENT);
        sys3d.set_color_op(2, GFX_TOP_DISABLE);
        D3DMATRIX t;
        // In the fixed pipeline a two-component coordinate enters the transform as (u, v, 1, 0),
        // so the offset that takes effect is the one in _31 and _32, not the one in the fourth
        // row. For example, (0.5, 0.5) becomes (3 * 0.5 + 0.25, 2 * 0.5 + 0.1) = (1.75, 1.1).
        matrix_translation(t, {0.25f, 0.1f, 0});
        t._11 = 3;
        t._22 = 2;
        t._31 = 0.25f;
        t._32 = 0.1f;
        set_transform(GFX_TS_TEXTURE0 + 1, t);
        // Stage 1 reads coordinate set 0, the u and v that sphere() fills, so the coordinate is
        // both rerouted and transformed.
        sys3d.set_texcoord_index(1, 0);
        sys3d.set_texture_transform_flags(1, GFX_TTFF_COUNT2);
    });
    // The setup binds the checker for both draws, so this reference has to last until expect_same
    // has returned.
    checker->release();
}

TEST_F(VertexShaderDraw, PointSizes) {
    std::vector<VertexPoint> points;
    for (int i = 0; i < 12; i++)
        points.push_back({-1.5f + 0.27f * float(i), 0.8f * std::sin(float(i)), 0, 2.0f + 2.0f * float(i % 5),
                          argb(float(i) / 12, 1 - float(i) / 12, 0.5f)});
    // The sizes cycle through 2, 4, 6, 8 and 10, so twelve square points cover about 2 * 220 + 4 +
    // 16 = 460 pixels. That is why the minimum is given as 400 here, in place of the default
    // twentieth of the view, which suits a mesh.
    expect_same(
        6, points, 1,
        [] {
            material_words(1, 0x100, 0x2);
            sys3d.set_lighting(0);
            // With scaling off, the size in the vertex is in pixels whatever the distance, and the
            // limits of 1 and 64 leave the sizes 2 to 10 unclamped.
            sys3d.device->set_render_state(GFX_RS_POINTSCALEENABLE, 0);
            sys3d.device->set_render_state(GFX_RS_POINTSIZE_MIN, gfx_float_bits(1.0f));
            sys3d.device->set_render_state(GFX_RS_POINTSIZE_MAX, gfx_float_bits(64.0f));
        },
        400);
}

TEST_F(VertexShaderDraw, UserClipPlane) {
    const std::vector<VertexLit> mesh = sphere();
    // The plane in the world for the fixed path; a shader's clip planes are in clip space.
    const float world_plane[4] = {0.6f, 0.8f, 0, -0.4f};
    float clip_plane[4];
    // The conversion reads the view and projection but not the world matrix, so replacing the
    // world matrix afterwards does not change the plane.
    clip_space_plane(world_plane, clip_plane);
    D3DMATRIX identity = identity_matrix();
    set_transform(GFX_TS_WORLD, identity);
    // The shader pass has to come first: it stores the image that the fixed pass is then compared
    // with.
    for (bool shader : {true, false}) {
        SCOPED_TRACE(shader);
        const Image img = draw(shader, 1, mesh, 4, [&] {
            material_words(1, 0x100, 0x2);
            sys3d.set_lighting(0);
            device()->set_clip_plane(0, shader ? clip_plane : world_plane);
            sys3d.set_clip_plane_enable(1);
        });
        // The sphere's lower left part is cut away, its upper right part is drawn.
        const uint32_t cx = width / 2, cy = height / 2;
        // The plane keeps points where 0.6x + 0.8y is at least 0.4. The camera sits on the z axis,
        // so along the ray through the lower left pixel x and y are both negative and the far side
        // of the sphere is cut there too, which leaves the background colour.
        EXPECT_NE(img[size_t(cy - height / 8) * width + cx + width / 16] & 0xFFFFFF, 0x102030u);
        EXPECT_EQ(img[size_t(cy + height / 8) * width + cx - width / 16] & 0xFFFFFF, 0x102030u);
        static Image first;
        if (shader)
            first = img;
        else {
            int off = 0;
            // The mask compares the upper four bits of each colour channel: 0x80 and 0x8F count as
            // equal, while 0x7F and 0x80 count as different. The limit is half a percent of the
            // whole image, not of the drawn pixels.
            for (size_t i = 0; i < img.size(); i++)
                off += ((img[i] ^ first[i]) & 0xF0F0F0) != 0;
            EXPECT_LE(off, int(img.size() / 200));
        }
    }
    // TearDown in VertexShaderDraw does not reset this state, so the test turns the plane off
    // itself.
    sys3d.set_clip_plane_enable(0);
}

TEST_F(VertexShaderDraw, CubeMapReadsTheSameTexel) {
    game_option.shader_effects = 1;
    GfxTexture* cube = nullptr;
    ASSERT_EQ(device()->create_cube_texture(16, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &cube), GFX_OK);
    // Red names the face and green and blue the texel: face 3, x 5, y 10 holds (153, 85, 170). A
    // wrong face is off by at least 51 levels and a neighbouring texel by 17, both far beyond the
    // tolerance of 3.
    for (uint32_t face = 0; face < 6; face++) {
        GfxSurface* s = nullptr;
        cube->get_cube_map_surface(face, 0, &s);
        GfxLockedRect lr{};
        s->lock_rect(&lr, nullptr, 0);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                    argb(float(face) / 5, float(x) / 15, float(y) / 15);
        s->unlock_rect();
        s->release();
    }
    // Tilting the camera makes view space and world space differ, so a lookup direction formed in
    // the wrong space would read other texels. Setting _43 after the rotation keeps the sphere 5
    // units ahead.
    D3DMATRIX view;
    matrix_rotation_x(view, 0.4f);
    view._43 = 5;
    set_transform(GFX_TS_VIEW, view);
    const std::vector<VertexLit> mesh = sphere();
    expect_same(1, mesh, 4, [&] {
        material_words(15, 0x100, 0x2);
        sys3d.set_lighting(0);
        sys3d.bind_texture(1, cube);
        sys3d.set_color_op(1, GFX_TOP_SELECTARG1);
        sys3d.set_color_arg1(1, GFX_TA_TEXTURE);
        sys3d.set_color_op(2, GFX_TOP_DISABLE);
    });
    cube->release();
}

TEST_F(VertexShaderDraw, TwoBoneSkinningMatchesTheProcessorsSkin) {
    const std::vector<VertexLit> rest = sphere();
    D3DMATRIX bones[2], turn;
    matrix_rotation_z(bones[0], 0.3f);
    bones[0]._41 = 0.2f;
    matrix_rotation_x(bones[1], -0.5f);
    matrix_rotation_y(turn, 0.7f);
    matrix_multiply(bones[1], turn);
    bones[1]._42 = 0.3f;
    std::vector<VertexSkinned> skinned;
    std::vector<SkinVertex> skins;
    for (const VertexLit& v : rest) {
        // y runs from -1.5 to 1.5, so the weight goes from 0 at the bottom to 1 at the top and the
        // two weights add up to 1.
        const float wa = 0.5f + v.y / 3.0f;
        VertexSkinned s{};
        s.pos_a[0] = s.pos_b[0] = v.x;
        s.pos_a[1] = s.pos_b[1] = v.y;
        s.pos_a[2] = s.pos_b[2] = v.z;
        s.normal_a[0] = s.normal_b[0] = v.nx;
        s.normal_a[1] = s.normal_b[1] = v.ny;
        s.normal_a[2] = s.normal_b[2] = v.nz;
        // These are register offsets, not bone numbers: a bone takes three registers, so bone 1
        // starts at 3. The processor's influences below use the plain indices 0 and 1.
        s.bone_register_a = 0;
        s.bone_register_b = 3;
        s.weight_a = wa;
        s.weight_b = 1 - wa;
        s.diffuse = v.diffuse;
        skinned.push_back(s);
        SkinVertex k{};
        k.count = 2;
        k.influences[0] = {0, {v.x, v.y, v.z}, {v.nx, v.ny, v.nz}, wa};
        k.influences[1] = {1, {v.x, v.y, v.z}, {v.nx, v.ny, v.nz}, 1 - wa};
        skins.push_back(k);
    }
    // The copy keeps the colours and texture coordinates, and skin_deform writes the positions and
    // normals over it.
    std::vector<VertexLit> posed = rest;
    skin_deform(int(posed.size()), &posed[0].x, sizeof(VertexLit), &posed[0].nx, sizeof(VertexLit),
                skins.data(), sizeof(SkinVertex), bones, sizeof(D3DMATRIX));
    set_transform(GFX_TS_WORLD, identity_matrix());
    auto lit = [] {
        put_light(0, directional(-0.4f, -0.6f, 0.7f));
        material_words(1, 0, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(0);
        // A weighted sum of two unit normals is shorter than 1; two that are 60 degrees apart, at
        // half weight each, give about 0.87. Without normalizing, the lighting would darken where
        // the bones blend.
        sys3d.set_normalize_normals(1);
    };
    // The palette is uploaded in the before_draw step, once commit_states has run and just ahead
    // of the draw call.
    const Image on_shader = draw(true, 7, skinned, 4, lit, [&] {
        float palette[6][4];
        for (int b = 0; b < 2; b++) {
            D3DMATRIX t;
            // Positions are row vectors, so after the transpose each register holds the factors
            // for one output component, with the translation in its fourth place. The last row is
            // then 0, 0, 0, 1 and is left out, which is why 12 floats are copied for a bone.
            matrix_transpose(t, bones[b]);
            std::memcpy(palette[3 * b], &t, 12 * sizeof(float));
        }
        sys3d.vs_manager->set_constant(nullptr, VSC_HARDWARE_BONE_MATRIX, 0, 6, palette);
    });
    expect_same_images(on_shader, draw(false, 1, posed, 4, lit));
}

TEST_F(VertexShaderDraw, BlendedFormat8SilhouetteInAShadowReceivingDraw) {
    sys3d.caps.max_vertex_blend_matrices = 4;
    std::vector<VertexBlend1> mesh;
    // The blend weight follows x, from 0 at -1.5 to 1 at 1.5. It applies to the first world
    // matrix, and the second takes the remainder.
    for (const VertexLit& v : sphere())
        mesh.push_back({v.x, v.y, v.z, 0.5f + v.x / 3.0f, v.nx, v.ny, v.nz, v.diffuse, v.u, v.v});
    D3DMATRIX w0, w1;
    matrix_rotation_z(w0, 0.4f);
    matrix_translation(w1, {0.8f, -0.3f, 0.5f});
    set_transform(GFX_TS_WORLD, w0);
    set_transform(GFX_TS_WORLD1, w1);
    auto setup = [] {
        material_words(1, MF_SHADOW_APPLY, 0x2);
        sys3d.set_lighting(0);
    };
    const Image on_shader = draw(true, 8, mesh, 4, setup);
    const Image fixed = draw(false, 8, mesh, 4, setup);
    int drawn = 0, off = 0;
    for (size_t i = 0; i < fixed.size(); i++) {
        // This compares coverage alone: a pixel counts as drawn when it differs from the clear
        // colour, and the colours of the two paths may differ.
        const bool a = (fixed[i] & 0xFFFFFF) != 0x102030, b = (on_shader[i] & 0xFFFFFF) != 0x102030;
        drawn += a;
        off += a != b;
    }
    EXPECT_GT(drawn, int(fixed.size() / 20));
    EXPECT_LE(off, drawn / 200 + 2);
}

TEST_F(VertexShaderDraw, ShadowMapValuesInTextureCoordinates4And5) {
    // A square facing the camera; the shadow light sees it as the camera does, so the
    // documented values can be predicted pixel by pixel.
    const float z = 0.5f;
    std::vector<VertexLit> quad;
    auto corner = [&](float x, float y) {
        VertexLit v{};
        v.x = x;
        v.y = y;
        v.z = z;
        v.nz = -1;
        v.diffuse = ~0u;
        return v;
    };
    // Both triangles run clockwise as seen from the camera, which looks along +z.
    quad = {corner(-1, -1), corner(-1, 1), corner(1, 1), corner(-1, -1), corner(1, 1), corner(1, -1)};
    set_transform(GFX_TS_WORLD, identity_matrix());
    GfxMatrix g{};
    D3DMATRIX v, p, vp, t;
    device()->get_transform(GFX_TS_VIEW, &g);
    std::memcpy(v.m, g.m, sizeof v.m);
    device()->get_transform(GFX_TS_PROJECTION, &g);
    std::memcpy(p.m, g.m, sizeof p.m);
    matrix_multiply(vp, v, p);
    // As with the bones, the transpose puts the factors for one clip-space component into each
    // register. The world matrix is the identity, so view times projection is the whole transform.
    matrix_transpose(t, vp);
    // The light shines along +z, straight at the square; half-way between surface-on and
    // grazing gives a falloff of cos 60 degrees.
    const float light_dir[4] = {0, std::sqrt(0.75f), 0.5f, 100};
    const float bias[4] = {0, 0, 0.05f, 0};
    GfxShader* ps = nullptr;
    // The shader writes the coordinates out as colour, so the read-back shows them: tex 4 x in
    // red, tex 4 y in green and the divided tex 5 x in blue.
    ASSERT_EQ(device()->create_pixel_shader("void ps_main() {\n"
                                            "    o_color = vec4(v_tex[4].x, v_tex[4].y,\n"
                                            "                   v_tex[5].x / v_tex[5].w, 1.0);\n"
                                            "}\n",
                                            &ps),
              GFX_OK);
    View3D view;
    view.float_shadow_map = 0;
    auto run = [&](uint32_t flags) {
        // The manager holds a pointer to a local object, so it is cleared again before the lambda
        // returns.
        sys3d.vs_manager->view = &view;
        const Image img = draw(
            true, 1, quad, 4, [&] { material_words(1, flags, 0x2); },
            [&] {
                VertexShaderManager& m = *sys3d.vs_manager;
                m.set_constant(nullptr, VSC_WORLDVIEWPROJ_LIGHT, 0, 4, &t);
                m.set_constant(nullptr, VSC_SHADOW_MAP_LIGHT_DIRECTION, 0, 1, light_dir);
                m.set_constant(nullptr, VSC_SHADOW_SLOPE_BIAS, 0, 1, bias);
                // Set after commit_states, directly before the draw, and taken off again below so
                // that later draws get the fixed stages back.
                device()->set_pixel_shader(ps);
            });
        device()->set_pixel_shader(nullptr);
        sys3d.vs_manager->view = nullptr;
        return img;
    };
    // The depth of the square as the light sees it.
    const float depth = (z + 5) * p._33 + p._43;
    const float depth_over_w = depth / (z + 5);
    auto channel = [&](const Image& img, int shift) {
        return int((img[size_t(height / 2) * width + width / 2 + 1] >> shift) & 0xFF);
    };
    const Image depth_render = run(MF_SHADOW_DEPTH);
    // The depth pass stores the value less the bias of 0.05, about 0.785 or level 200. The
    // receiving pass below gives it without the bias, about level 213.
    EXPECT_NEAR(channel(depth_render, 16), (depth_over_w - 0.05f) * 255, 1.5);
    const Image receiving = run(MF_SHADOW_APPLY);
    EXPECT_NEAR(channel(receiving, 16), depth_over_w * 255, 1.5);
    EXPECT_NEAR(channel(receiving, 8), 0.5f * 255, 1.5) << "falloff";
    // The light shares the camera's matrices, so the shadow-map u equals the pixel's position
    // across the screen. In a view 640 wide that is 321 / 640, about level 128.
    EXPECT_NEAR(channel(receiving, 0), (float(width / 2 + 1) / float(width)) * 255, 1.5) << "shadow-map u";
    ps->release();
}

TEST_F(VertexShaderDraw, AResetReleasesTheRecordsAndTheNextDrawsLinkAgain) {
    const std::vector<VertexLit> mesh = sphere();
    auto setup = [] {
        put_light(0, directional(-0.4f, -0.6f, 0.7f));
        material_words(1, MF_SPECULAR, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(1);
        sys3d.set_local_viewer(1);
    };
    // This draw also makes sure that a record exists before the loss; otherwise the count of 0
    // after the restore would prove nothing.
    const Image before = draw(true, 1, mesh, 4, setup);
    // The reference is used again after the restore: the manager object stays, while its records
    // and linker go.
    VertexShaderManager& m = *sys3d.vs_manager;
    ASSERT_GE(m.record_count, 1);
    device()->simulate_device_loss();
    EXPECT_EQ(sys3d.check_device(), 1);
    sys.restore_device();
    EXPECT_EQ(m.record_count, 0);
    EXPECT_EQ(m.linker, nullptr);
    // The scene sets its camera, material and lights again.
    scene_states();
    const Image after = draw(true, 1, mesh, 4, setup);
    ASSERT_NE(m.current, nullptr);
    // An id of 0 shows that the numbering started over and that the record was linked anew.
    EXPECT_EQ(m.current->id, 0);
    expect_same_images(after, before);
}

TEST_F(VertexShaderDraw, ScreenPositionsLandWhereTheFixedPathPutsThem) {
    std::vector<VertexScreen> tris;
    const float w = float(width), h = float(height);
    tris.push_back({0.1f * w, 0.1f * h, 0.25f, 1.0f, 0xFFFF0000, 0, 0});
    // The fractions of a pixel here and in the next vertex would show up a shift in how pixel
    // positions are turned into clip space.
    tris.push_back({0.7f * w + 0.5f, 0.2f * h, 0.25f, 1.0f, 0xFF00FF00, 0, 0});
    tris.push_back({0.3f * w, 0.8f * h + 0.25f, 0.25f, 1.0f, 0xFF0000FF, 0, 0});
    // The second triangle has a reciprocal w of 0.5, so a shader that leaves out the
    // multiplication by w = 2 would put it in the wrong place, while the first triangle, with 1,
    // would still look right.
    tris.push_back({0.5f * w, 0.5f * h, 0.5f, 0.5f, 0xFFFFFF00, 0, 0});
    tris.push_back({0.95f * w, 0.6f * h, 0.5f, 0.5f, 0xFF00FFFF, 0, 0});
    tris.push_back({0.6f * w, 0.95f * h, 0.5f, 0.5f, 0xFFFF00FF, 0, 0});
    expect_same(0, tris, 4, [] {
        material_words(1, 0x100, 0x2);
        sys3d.set_lighting(0);
    });
}
