// Atmospheric scattering on the vertex-shader path: extinction and in-scattering per vertex
// against a processor reference of the same formulas, what the scattering stage set-ups draw
// with them, and the special lights of scattering-fogged materials.
#include "render/VertexShaderDrawFixture.h"

#include "shell/GameOption.h"

#include <string>

namespace {

// The outputs the fragments give for one vertex (GfxVertexOutputs.h).
struct Scattered {
    Vec diffuse, inscattering;
    double extinction; // the mean
};

// The formulas of the scattering fragments, in double, from the parameters as the lighting
// system hands them over. `surface` is the colour before extinction; with `sun_normal` it is
// also lit by the sun at the cosine of the sun on that normal, as "scattering" lights it.
Scattered reference(const ScatteringParams& p, const Vec& eye, const Vec& pos, double max_distance,
                    const Vec& surface, const Vec* sun_normal) {
    const Vec ray = {pos[0] - eye[0], pos[1] - eye[1], pos[2] - eye[2]};
    // The path through the air stops growing at max_distance; callers pass 1e30 for no limit. The
    // vertex must not lie at the eye, since the ray is normalized below.
    const double s = std::min(std::sqrt(dot(ray, ray)), max_distance);
    // The parameters hold the direction in which the light travels, so it is negated to point at
    // the sun. The cosine c is then 1 when looking straight into the sun.
    const Vec sun = unit({-p.sun_light_direction[0], -p.sun_light_direction[1], -p.sun_light_direction[2]});
    const double c = dot(unit(ray), sun);
    const double g = p.phase_g;
    // The Henyey-Greenstein phase function without its 1 / (4 pi), which is part of dash2. For g =
    // 0.6 it gives 0.64 / 0.064 = 10 towards the sun (c = 1) and about 0.16 away from it (c = -1);
    // for g = 0 it is 1 everywhere.
    const double mie_phase = (1 - g * g) / std::pow(1 + g * g - 2 * g * c, 1.5);
    Scattered out{};
    Vec e{};
    for (size_t i = 0; i < 3; i++) {
        // The total loss per unit of distance. The extra extinction counts here but not in dash2,
        // so it takes light out of the ray without scattering sunlight into it.
        const double t = (double(p.mie[i]) + p.extinction_extra[i]) * 100 * p.mie_multiplier +
                         double(p.rayleigh[i]) * 100 * p.rayleigh_multiplier;
        const double dash1 = p.rayleigh[i] * p.rayleigh_multiplier * 3 / (16 * std::numbers::pi) * 100;
        const double dash2 = p.mie[i] * p.mie_multiplier / (4 * std::numbers::pi) * 100;
        e[i] = std::exp(-t * p.time_param * s);
        // With both multipliers zero, t is 0 and the quotient would be 0 / 0, so in-scattering is
        // set to 0 for that case. Otherwise it grows with distance towards a limit as e[i] falls
        // to 0.
        out.inscattering[i] = t > 0 ? (dash1 * (1 + c * c) + dash2 * mie_phase) / t * (1 - e[i]) *
                                          p.sun_color[i] * p.sun_intensity * p.term_multiplier
                                    : 0;
    }
    out.extinction = (e[0] + e[1] + e[2]) / 3;
    for (size_t i = 0; i < 3; i++) {
        // Without a sun normal the colour is taken as already lit. With one, a surface facing away
        // from the sun gets 0, and a zero normal, which cannot be normalized, counts as fully lit.
        double lit = surface[i];
        if (sun_normal)
            lit *= p.terrain_reflectance[i] * p.sun_color[i] * p.sun_intensity *
                   (dot(*sun_normal, *sun_normal) > 0 ? std::max(dot(unit(*sun_normal), sun), 0.0) : 1.0);
        // Dividing by the mean lets a later multiplication by that single value restore the loss
        // per channel. For lit 0.4 and e of 0.9, 0.8, 0.7 the mean is 0.8 and diffuse is 0.45,
        // 0.4, 0.35; times 0.8 that is 0.4 * e again.
        out.diffuse[i] = lit * e[i] / out.extinction;
    }
    return out;
}

// Index 0 is red, 1 green and 2 blue: 0x102030 gives 0x10, 0x20, 0x30. Alpha cannot be read this
// way, as an index of 3 would make the shift negative.
int channel(uint32_t c, int i) {
    return int((c >> (16 - 8 * i)) & 0xFF);
}

class VertexShaderScattering : public VertexShaderDraw {
protected:
    void SetUp() override {
        VertexShaderDraw::SetUp();
        // The camera at the origin looking along +z, far enough for the air to tell.
        set_transform(GFX_TS_VIEW, identity_matrix());
        // The far plane has to lie beyond the point at depth 9500 in the fog test, or that point
        // would be clipped.
        set_transform(GFX_TS_PROJECTION, perspective(0.9f, float(width) / float(height), 1, 10000));
        set_transform(GFX_TS_WORLD, identity_matrix());
    }

    static void scattering_words(int32_t stage_mode, uint32_t flags) {
        material_words(stage_mode, flags, 0x2);
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(0);
    }

    VertexLit at_pixel(int x, int y, float depth) const {
        const D3DVECTOR p = on_pixel(x, y, depth);
        VertexLit v{};
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        return v;
    }

    // The image of one draw with a test pixel shader that writes `color`.
    template <class V>
    Image drawn(const char* color, int format, const std::vector<V>& verts, int32_t type,
                const std::function<void()>& setup) {
        GfxShader* ps = nullptr;
        // The caller's text must supply exactly three components, because the fourth is added
        // here: "v_specular.rgb" fits, and so does "v_specular.a, v_diffuse.a, 0.0".
        const std::string source =
            std::string("void ps_main() {\n    o_color = vec4(") + color + ", 1.0);\n}\n";
        EXPECT_EQ(device()->create_pixel_shader(source.c_str(), &ps), GFX_OK);
        const Image img = draw(true, format, verts, type, setup, [&] { device()->set_pixel_shader(ps); });
        // Unbound before the release, so that a later plain draw goes through the texture stages
        // again.
        device()->set_pixel_shader(nullptr);
        ps->release();
        return img;
    }
};

} // namespace

TEST_F(VertexShaderScattering, OutputsAtVerticesMatchTheProcessorsFormulas) {
    ScatteringParams defaults;
    defaults.set_defaults();
    ScatteringParams changed = defaults;
    changed.rayleigh_multiplier = 0.5f;
    changed.mie_multiplier = 0.03f;
    changed.phase_g = 0.6f;
    // This direction is not of unit length (about 0.84), so the case also shows whether it gets
    // normalized on the way to the vertex shader.
    changed.sun_light_direction[0] = 0.5f;
    changed.sun_light_direction[1] = -0.3f;
    changed.sun_light_direction[2] = 0.6f;
    changed.sun_intensity = 40;
    changed.term_multiplier = 0.25f;
    changed.time_param = 1.7f;
    changed.terrain_reflectance[1] = 0.02f;
    ScatteringParams still = defaults;
    still.rayleigh_multiplier = 0;
    still.mie_multiplier = 0;
    // Points on pixel centres at camera distances of a town, each with a normal and a colour.
    struct Point {
        int x, y;
        float depth;
        Vec normal, tint;
    };
    const Point points[] = {
        {100, 80, 300, {0, 1, 0}, {0.5, 0.6, 0.9}},
        {330, 250, 900, {0.3, -0.2, -0.9}, {0.4, 0.4, 0.4}},
        {500, 120, 1400, {-0.5, 0.5, 0.1}, {0.6, 0.2, 0.7}},
        {250, 400, 600, {0, 0, 0}, {0.3, 0.5, 0.2}}, // no normal: full sun
    };
    std::vector<VertexLit> verts;
    for (const Point& pt : points) {
        VertexLit v = at_pixel(pt.x, pt.y, pt.depth);
        v.nx = float(pt.normal[0]);
        v.ny = float(pt.normal[1]);
        v.nz = float(pt.normal[2]);
        // Keeps the colour bits and cuts alpha down to 0x66, a value that the alpha check at the
        // end of the loop can recognize.
        v.diffuse = argb(float(pt.tint[0]), float(pt.tint[1]), float(pt.tint[2])) & 0x66FFFFFF;
        verts.push_back(v);
    }
    const struct {
        const char* name;
        const ScatteringParams* params;
    } cases[] = {{"defaults", &defaults}, {"changed", &changed}, {"no multipliers", &still}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto setup = [&] {
            sys3d.vs_manager->set_scattering_params(c.params);
            scattering_words(22, MF_SCATTERING);
        };
        // channel() reads three channels of a pixel, so the eight output values take three draws:
        // in-scattering, surface colour, and the two alphas together.
        const Image in = drawn("v_specular.rgb", 1, verts, 1, setup);
        const Image surface = drawn("v_diffuse.rgb", 1, verts, 1, setup);
        const Image alphas = drawn("v_specular.a, v_diffuse.a, 0.0", 1, verts, 1, setup);
        for (size_t i = 0; i < std::size(points); i++) {
            SCOPED_TRACE(i);
            const Point& pt = points[i];
            const VertexLit& v = verts[i];
            // Read back from the packed colour and not from pt.tint, so the reference starts from
            // the same rounded 8-bit values as the shader.
            const Vec tint = {channel(v.diffuse, 0) / 255.0, channel(v.diffuse, 1) / 255.0,
                              channel(v.diffuse, 2) / 255.0};
            const Scattered want = reference(*c.params, {0, 0, 0}, {v.x, v.y, v.z}, 1e30, tint, &pt.normal);
            // Checks the reference itself. Zero multipliers make t 0 and each e exactly 1, so
            // exact comparison is right here.
            if (c.params == &still) {
                EXPECT_EQ(want.extinction, 1.0);
                EXPECT_EQ(want.inscattering, (Vec{0, 0, 0}));
            }
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(channel(point_pixel(in, width, pt.x, pt.y), k),
                            byte(want.inscattering[size_t(k)]), 2)
                    << "in-scattering " << k;
                EXPECT_NEAR(channel(point_pixel(surface, width, pt.x, pt.y), k),
                            byte(want.diffuse[size_t(k)]), 2)
                    << "surface " << k;
            }
            const uint32_t a = point_pixel(alphas, width, pt.x, pt.y);
            EXPECT_NEAR(channel(a, 0), byte(want.extinction), 2) << "extinction";
            EXPECT_NEAR(channel(a, 1), 0x66, 1) << "the vertex's alpha";
        }
    }
}

TEST_F(VertexShaderScattering, ScatteringFogTakesTheLitColourAndStopsCountingAtItsDistance) {
    ScatteringParams thin;
    thin.set_defaults();
    thin.rayleigh_multiplier = 0.02f;
    thin.mie_multiplier = 0.001f;
    // One point within the scattering distance, one beyond it (8000).
    const struct {
        int x, y;
        float depth;
    } points[] = {{200, 200, 2000}, {400, 300, 9500}};
    std::vector<VertexLit> verts;
    for (const auto& pt : points) {
        VertexLit v = at_pixel(pt.x, pt.y, pt.depth);
        v.nz = -1;
        // White differs from the emissive colour expected below, so a surface colour taken from
        // the vertex instead of the lighting would show.
        v.diffuse = ~0u;
        verts.push_back(v);
    }
    // Lit with no light and no ambient: the lit colour is the material's emissive.
    auto setup = [&] {
        sys3d.vs_manager->set_scattering_params(&thin);
        GfxMaterial mat{};
        mat.diffuse = {0.2f, 0.2f, 0.2f, 1};
        mat.emissive = {0.3f, 0.5f, 0.7f, 0};
        device()->set_material(&mat);
        device()->set_render_state(GFX_RS_AMBIENT, 0);
        scattering_words(27, MF_SCATTER_FOG);
    };
    const Image in = drawn("v_specular.rgb", 1, verts, 1, setup);
    const Image surface = drawn("v_diffuse.rgb", 1, verts, 1, setup);
    for (size_t i = 0; i < std::size(points); i++) {
        SCOPED_TRACE(i);
        // The limit of 8000 leaves the near point alone and shortens the path of the far one. No
        // normal is passed, because the colour is already lit and must not get the sun term on
        // top.
        const Scattered want =
            reference(thin, {0, 0, 0}, {verts[i].x, verts[i].y, verts[i].z}, 8000, {0.3, 0.5, 0.7}, nullptr);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(channel(point_pixel(in, width, points[i].x, points[i].y), k),
                        byte(want.inscattering[size_t(k)]), 2);
            EXPECT_NEAR(channel(point_pixel(surface, width, points[i].x, points[i].y), k),
                        byte(want.diffuse[size_t(k)]), 2);
        }
    }
    // Beyond the distance nothing more is lost: the far point is not what its own distance gives.
    const Scattered uncapped =
        reference(thin, {0, 0, 0}, {verts[1].x, verts[1].y, verts[1].z}, 1e30, {0.3, 0.5, 0.7}, nullptr);
    // The far pixel was matched to the capped value within 2 steps. A gap of more than 3 to the
    // uncapped value shows that the two can be told apart and that the cap was applied.
    EXPECT_GT(std::abs(channel(point_pixel(in, width, points[1].x, points[1].y), 0) -
                       byte(uncapped.inscattering[0])),
              3);
}

TEST_F(VertexShaderScattering, StageModesDrawTheirSetUpOfTheOutputs) {
    // A sphere seen from 900 units, textured with one colour; its pixels are compared with what
    // the documented stage set-up makes of the outputs drawn out by test pixel shaders.
    D3DMATRIX world;
    matrix_translation(world, {60, -40, 900});
    set_transform(GFX_TS_WORLD, world);
    ScatteringParams p;
    p.set_defaults();
    p.term_multiplier = 0.15f;
    const std::vector<VertexLit> mesh = sphere(300);
    const float tex[3] = {0.4f, 0.7f, 0.25f};
    GfxTexture* colour = texture_2d(2, [&](int, int) { return argb(tex[0], tex[1], tex[2]); });
    for (int32_t mode : {23, 22}) {
        SCOPED_TRACE(mode);
        auto setup = [&] {
            sys3d.vs_manager->set_scattering_params(&p);
            scattering_words(mode, MF_SCATTERING);
            sys3d.bind_texture(0, colour);
        };
        const Image in = drawn("v_specular.rgb", 1, mesh, 4, setup);
        const Image surface = drawn("v_diffuse.rgb", 1, mesh, 4, setup);
        const Image alphas = drawn("v_specular.a, 0.0, 0.0", 1, mesh, 4, setup);
        const Image stages = draw(true, 1, mesh, 4, setup);
        int drawn_pixels = 0, off = 0, bright = 0;
        for (size_t i = 0; i < stages.size(); i++) {
            // Pixels that still have the background colour were not covered by the sphere and are
            // left out of the counts.
            if ((stages[i] & 0xFFFFFF) == 0x102030) continue;
            drawn_pixels++;
            const double e = channel(alphas[i], 0) / 255.0;
            bool fits = true;
            for (int k = 0; k < 3; k++) {
                const double s = channel(in[i], k) / 255.0, d = channel(surface[i], k) / 255.0;
                // Mode 23 adds in-scattering to its product with the texture; mode 22 blends by
                // extinction. With tex 0.4, s 0.25, d 0.5 and e 0.8, mode 23 gives 0.1 + 0.25 =
                // 0.35 and mode 22 gives 0.16 + 0.05 = 0.21.
                const double want = mode == 23 ? tex[k] * s + s : tex[k] * d * e + s * (1 - e);
                fits = fits && std::abs(channel(stages[i], k) - byte(want)) <= 3;
                bright += k == 2 && s > 0.1;
            }
            off += !fits;
        }
        EXPECT_GT(drawn_pixels, int(stages.size() / 20));
        EXPECT_GT(bright, drawn_pixels / 2) << "the in-scattering shows";
        // Allows half a percent of the covered pixels plus two to differ: 52 of 10000.
        EXPECT_LE(off, drawn_pixels / 200 + 2);
    }
    colour->release();
}

TEST_F(VertexShaderScattering, SpecialLightsGiveThePixelsOfTheNoSpecularForms) {
    set_transform(GFX_TS_VIEW, [] {
        D3DMATRIX v;
        matrix_translation(v, {0, 0, 5});
        return v;
    }());
    set_transform(GFX_TS_PROJECTION, perspective(0.9f, float(width) / float(height), 1, 50));
    const std::vector<VertexLit> mesh = sphere();
    auto setup = [] {
        put_light(0, directional(-0.4f, -0.6f, 0.7f));
        put_light(1, point(2, 1, -2, 10));
        scattering_words(1, MF_SCATTER_FOG);
        sys3d.device->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
    };
    auto names = [] {
        VertexShaderManager& m = *sys3d.vs_manager;
        int32_t handles[128];
        // Selects again for the record of the last draw under the present global state, so names()
        // must be called before special_lights changes.
        const int32_t n = m.select_fragments(handles, *m.current);
        std::vector<std::string> out;
        for (int32_t i = 0; i < n; i++)
            out.push_back(m.linker->name_of(handles[i]));
        return out;
    };
    auto has = [](const std::vector<std::string>& v, const char* name) {
        return std::find(v.begin(), v.end(), name) != v.end();
    };
    const uint8_t kept = game_option.special_lights;
    game_option.special_lights = 1;
    const Image special = draw(true, 1, mesh, 4, setup);
    const std::vector<std::string> special_names = names();
    EXPECT_TRUE(has(special_names, "add_directional_light_special"));
    EXPECT_TRUE(has(special_names, "add_point_light_special"));
    EXPECT_FALSE(has(special_names, "add_point_light_no_specular"));
    // The key does not hold the flag: a new record is linked only after a release.
    sys3d.vs_manager->release_all();
    game_option.special_lights = 0;
    const Image plain = draw(true, 1, mesh, 4, setup);
    const std::vector<std::string> plain_names = names();
    EXPECT_TRUE(has(plain_names, "add_directional_light_no_specular"));
    EXPECT_TRUE(has(plain_names, "add_point_light_no_specular"));
    game_option.special_lights = kept;
    EXPECT_EQ(special, plain);
    // Two empty images would be equal too, so a share of the pixels must differ from the
    // background.
    int lit = 0;
    for (uint32_t c : plain)
        lit += (c & 0xFFFFFF) != 0x102030;
    EXPECT_GT(lit, int(plain.size() / 20));
}
