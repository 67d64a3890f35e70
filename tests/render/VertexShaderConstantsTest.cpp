// The per-draw constants of the vertex-shader manager, read back from the device's register
// files.
#include "render/DeviceFixture.h"

#include "platform/MessageBox.h"
#include "platform/math/MathLib.h"
#include "render/DrawWords.h"
#include "render/Fog.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// Copies the floats as they lie in memory, so both matrix types must keep the same row order.
void set_transform(uint32_t state, const D3DMATRIX& m) {
    GfxMatrix g;
    std::memcpy(g.m, m.m, sizeof g.m);
    sys3d.device->set_transform(state, &g);
}

// Each test describes a shader's inputs with make_record, lets the manager upload them, then reads
// the registers back through the same record. Since reg and ireg look registers up in the current
// record, a new make_record also changes where they read.
class VertexShaderConstants : public DeviceFixture {
protected:
    VertexShaderRecord record{};
    int32_t next = 0;

    VertexShaderManager& m() { return *sys3d.vs_manager; }

    // A record whose shader reads the given rows, registers handed out in turn.
    void make_record(int format, uint32_t flags, int32_t stage_mode, std::initializer_list<int> rows) {
        // Starts from a zeroed record, so fields such as lighting must be set after this call, not
        // before.
        record = VertexShaderRecord{};
        record.format = vertex_format_info(format);
        record.material_flags = flags;
        record.stage_mode = stage_mode;
        // -1 marks a row the shader does not read; only rows named in the list may be passed to
        // reg or ireg.
        for (int32_t& r : record.registers)
            r = -1;
        int32_t f = 0, i = 0;
        for (int row : rows) {
            // Integer rows (type 2) and float rows live in separate register files, so each kind
            // counts up from 0 on its own and moves on by the row's register count.
            const FragmentConstant& c = VertexShaderManager::constant_table[row];
            int32_t& n = c.type == 2 ? i : f;
            record.registers[row] = n;
            n += c.count;
        }
        // A value no test uploads, so a register still holding -99 was not written. Only the float
        // registers are marked; an earlier upload is wiped too, so constants have to be set again
        // after this.
        const float marker[4] = {-99, -99, -99, -99};
        for (uint32_t r = 0; r < 256; r++)
            device()->set_vertex_shader_constant_f(r, marker, 1);
    }

    // Register `index` of a row (its first register plus index).
    std::array<float, 4> reg(int row, int index = 0) {
        std::array<float, 4> v{};
        device()->get_vertex_shader_constant_f(uint32_t(record.registers[row] + index), v.data(), 1);
        return v;
    }
    std::array<int32_t, 4> ireg(int row) {
        std::array<int32_t, 4> v{};
        device()->get_vertex_shader_constant_i(uint32_t(record.registers[row]), v.data(), 1);
        return v;
    }

    // The registers hold the transposed matrix, one column of the source in each. With a
    // translation of (5, 6, 7) the 5, 6 and 7 therefore end up in the fourth component of
    // registers 0, 1 and 2.
    void expect_rows(int row, const D3DMATRIX& transposed_source, int rows) {
        D3DMATRIX t;
        matrix_transpose(t, transposed_source);
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < 4; c++)
                EXPECT_NEAR(reg(row, r)[c], t.m[r][c], 1e-5f)
                    << "row " << row << " register " << r << "." << c;
    }

    // The array is made once and never freed, so pointers left in sys3d.light_used stay valid
    // between tests. The slot must be below SYS3D_STAGES, and a holder keeps its old contents
    // until it is overwritten.
    static Light* holder(uint32_t slot) {
        static Light* const holders = new Light[SYS3D_STAGES];
        return &holders[slot];
    }

    // Stores the same light on the device and in its holder so that the two agree. The diffuse
    // colour repeats the position, which lets a colour register tell which light it came from.
    void put_point_light(uint32_t slot, float x, float y, float z) {
        GfxLight l{};
        l.type = GFX_LIGHT_POINT;
        l.position = {x, y, z};
        l.diffuse = {x, y, z, 1};
        l.range = 50;
        l.attenuation0 = 1;
        device()->set_light(slot, &l);
        holder(slot)->d3d_light = l;
        sys3d.light_used[slot] = holder(slot);
        // The count is the highest used slot plus one, so filling slots in any order works.
        sys3d.light_count = std::max(sys3d.light_count, slot + 1);
    }

    // sys3d outlives the test, so its light slots are emptied here; otherwise the next test would
    // start with these lights still in use.
    void TearDown() override {
        for (Light*& l : sys3d.light_used)
            l = nullptr;
        sys3d.light_count = 0;
        DeviceFixture::TearDown();
    }
};

} // namespace

TEST_F(VertexShaderConstants, BoneFormatsTakeTheIdentityWorld) {
    D3DMATRIX w, v;
    matrix_translation(w, {5, 6, 7});
    matrix_rotation_y(v, 0.5f);
    v._41 = 1;
    v._42 = -2;
    v._43 = 9;
    set_transform(GFX_TS_WORLD, w);
    set_transform(GFX_TS_VIEW, v);
    // Formats 7 and 8 must get an identity world, which leaves the view alone as their world-view
    // matrix. Format 1 is the contrast and gets the real world and the product of world and view.
    for (int format : {7, 8, 1}) {
        make_record(format, 0, 1, {VSC_WORLD, VSC_WORLDVIEW});
        // make_record has just overwritten the registers, so everything is flagged as changed to
        // have it sent again for each format.
        m().constants_dirty = VertexShaderManager::CHANGED_ALL;
        m().set_shader_constants(&record);
        D3DMATRIX wv;
        matrix_multiply(wv, w, v);
        expect_rows(VSC_WORLD, format == 1 ? w : identity_matrix(), 3);
        expect_rows(VSC_WORLDVIEW, format == 1 ? wv : v, 3);
        // Uploading the world rows must also clear their changed bit.
        EXPECT_EQ(m().constants_dirty & VertexShaderManager::CHANGED_WORLD, 0u);
    }
}

TEST_F(VertexShaderConstants, TextureTransformsAndTheStageRoutingAfterwards) {
    D3DMATRIX t;
    matrix_translation(t, {0.25f, 0.5f, 0});
    // Gives the matrix an entry off the diagonal in its upper part, so a transposed upload cannot
    // pass for a plain one.
    t._12 = 3;
    set_transform(GFX_TS_TEXTURE0 + 1, t);
    for (int32_t stage_mode : {1, 54}) {
        make_record(1, MF_SPECULAR, stage_mode,
                    {VSC_TEXTURE_TRANSFORM_0, VSC_TEXTURE_TRANSFORM_0 + 1, VSC_TEXTURE_TRANSFORM_0 + 2});
        // Puts routing and flags out of their default state first, so the checks at the end show
        // that the upload itself reset them.
        sys3d.set_texcoord_index(3, 1);
        sys3d.stage_cache[1][SC_TEXTURETRANSFORMFLAGS] = GFX_TTFF_COUNT2;
        sys3d.stage_cache[2][SC_TEXTURETRANSFORMFLAGS] = STATE_UNKNOWN;
        // Cleared so that the final check proves the call raised it.
        sys3d.dirty = 0;
        m().set_shader_constants(&record);
        // Stage mode 54 gets the matrix transposed, mode 1 gets it as set. The 3 in _12 is thus
        // expected in register 0, component 1 for mode 1, and in register 1, component 0 for mode
        // 54.
        D3DMATRIX rows = t;
        if (stage_mode == 54) matrix_transpose(rows);
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++) {
                EXPECT_EQ(reg(VSC_TEXTURE_TRANSFORM_0 + 1, r)[c], rows.m[r][c]);
                EXPECT_EQ(reg(VSC_TEXTURE_TRANSFORM_0 + 2, r)[c], r == c ? 1.0f : 0.0f) << "unknown flags";
                EXPECT_EQ(reg(VSC_TEXTURE_TRANSFORM_0, r)[c], r == c ? 1.0f : 0.0f);
            }
        // After the upload each of the first six stages reads its own coordinate set with no
        // fixed-function transform.
        for (int s = 0; s < 6; s++) {
            EXPECT_EQ(sys3d.stage_cache[s][SC_TEXCOORDINDEX], uint32_t(s));
            EXPECT_EQ(sys3d.stage_cache[s][SC_TEXTURETRANSFORMFLAGS], 0u);
        }
        EXPECT_EQ(sys3d.dirty, 1);
    }
}

TEST_F(VertexShaderConstants, PointLightsNearestFirst) {
    D3DMATRIX w;
    // The order is by distance from the world matrix's origin at (10, 0, 0): slot 0 is 5 away,
    // slot 1 is 1 away and slot 2 is 3 away, so the registers must hold slots 1, 2, 0.
    matrix_translation(w, {10, 0, 0});
    set_transform(GFX_TS_WORLD, w);
    sys3d.set_lighting(1);
    put_point_light(0, 15, 0, 0);
    put_point_light(1, 11, 0, 0);
    put_point_light(2, 10, 3, 0);
    make_record(1, MF_SPECULAR, 1,
                {VSC_POINT_LIGHT_POSITION, VSC_POINT_LIGHT_ATTENUATION, VSC_POINT_LIGHT_DIFFUSE,
                 VSC_ACCOUNT_POINT_LIGHT, VSC_ACCOUNT_SPOT_LIGHT});
    record.lighting = 1;
    m().constants_dirty = VertexShaderManager::CHANGED_ALL;
    m().set_shader_constants(&record);
    EXPECT_EQ(reg(VSC_POINT_LIGHT_POSITION, 0)[0], 11.0f);
    EXPECT_EQ(reg(VSC_POINT_LIGHT_POSITION, 1)[1], 3.0f);
    EXPECT_EQ(reg(VSC_POINT_LIGHT_POSITION, 2)[0], 15.0f);
    // The three attenuation factors come first and the range, 50, fills the fourth component.
    EXPECT_EQ(reg(VSC_POINT_LIGHT_ATTENUATION, 0), (std::array<float, 4>{1, 0, 0, 50}));
    // The colours follow the same sorted order as the positions: the third register belongs to
    // slot 0, whose red is 15.
    EXPECT_EQ(reg(VSC_POINT_LIGHT_DIFFUSE, 2)[0], 15.0f);
    // An integer loop register: count, start value, step, unused. With no spot lights the count is
    // 0 while the step stays 1.
    EXPECT_EQ(ireg(VSC_ACCOUNT_POINT_LIGHT), (std::array<int32_t, 4>{3, 0, 1, 0}));
    EXPECT_EQ(ireg(VSC_ACCOUNT_SPOT_LIGHT), (std::array<int32_t, 4>{0, 0, 1, 0}));

    // On a 1.x profile a light row has one register: only the nearest light is sent.
    GfxCaps one{};
    one.vertex_shader_version = gfx_vs_version(1, 1);
    one.max_vertex_shader_const = 96;
    {
        VertexShaderManager old(one);
        // The record is built after the manager, so the registers are handed out by the table as
        // it stands for this profile.
        make_record(1, MF_SPECULAR, 1, {VSC_POINT_LIGHT_POSITION, VSC_ACCOUNT_POINT_LIGHT});
        record.lighting = 1;
        old.set_shader_constants(&record);
        EXPECT_EQ(ireg(VSC_ACCOUNT_POINT_LIGHT)[0], 1);
        EXPECT_EQ(reg(VSC_POINT_LIGHT_POSITION, 0)[0], 11.0f);
        EXPECT_EQ(reg(VSC_POINT_LIGHT_POSITION, 1)[0], -99.0f);
    }
    // The constant table is shared by all managers, so one more is built from the device's own
    // capabilities for the tests that follow.
    VertexShaderManager restore(sys3d.caps);
}

// The lit programs loop to the counts as written: the counts never pass the registers the
// lights have (eight point, four directional), however many lights the device holds.
TEST_F(VertexShaderConstants, LightCountsStayWithinTheirRegisters) {
    sys3d.set_lighting(1);
    for (uint32_t slot = 0; slot < 8; slot++) {
        put_point_light(slot, float(slot), 0, 0);
    }
    make_record(1, MF_SPECULAR, 1, {VSC_POINT_LIGHT_POSITION, VSC_ACCOUNT_POINT_LIGHT});
    record.lighting = 1;
    m().constants_dirty = VertexShaderManager::CHANGED_ALL;
    m().set_shader_constants(&record);
    EXPECT_EQ(ireg(VSC_ACCOUNT_POINT_LIGHT)[0], 8);

    // Turns the same eight slots into directional lights. light_used and light_count still stand
    // from the first half, so only the device's light and the holder's copy need replacing.
    for (uint32_t slot = 0; slot < 8; slot++) {
        GfxLight l{};
        l.type = GFX_LIGHT_DIRECTIONAL;
        l.direction = {0, 0, 1};
        l.diffuse = {1, 1, 1, 1};
        device()->set_light(slot, &l);
        holder(slot)->d3d_light = l;
    }
    make_record(1, MF_SPECULAR, 1, {VSC_DIRECTIONAL_LIGHT_DIRECTION, VSC_ACCOUNT_DIRECTIONAL_LIGHT});
    record.lighting = 1;
    m().constants_dirty = VertexShaderManager::CHANGED_ALL;
    m().set_shader_constants(&record);
    // Eight lights are in use but only four have registers, so the count stops at 4.
    EXPECT_EQ(ireg(VSC_ACCOUNT_DIRECTIONAL_LIGHT)[0], 4);
}

TEST_F(VertexShaderConstants, EmulatedClipPlane) {
    const uint32_t had = sys3d.caps.max_user_clip_planes;
    ASSERT_GE(sys3d.ps_major, 1);
    const float p2[4] = {0, 1, 0, -2}, p4[4] = {1, 0, 0, 4};
    device()->set_clip_plane(2, p2);
    device()->set_clip_plane(4, p4);
    // Without user clip planes the lowest enabled plane is sent, here 2 rather than 4, and four
    // zeros when none is enabled. With hardware planes the row is left alone, so the marker must
    // survive.
    struct Case {
        uint32_t user_planes, enabled;
        std::array<float, 4> expect;
    } cases[] = {
        {0, (1u << 2) | (1u << 4), {0, 1, 0, -2}},
        {0, 0, {0, 0, 0, 0}},
        {6, (1u << 2), {-99, -99, -99, -99}},
    };
    for (const Case& c : cases) {
        sys3d.caps.max_user_clip_planes = c.user_planes;
        device()->set_render_state(GFX_RS_CLIPPLANEENABLE, c.enabled);
        make_record(7, 0, 1, {VSC_CLIP_PLANE});
        m().set_shader_constants(&record);
        EXPECT_EQ(reg(VSC_CLIP_PLANE), c.expect) << c.user_planes << " " << c.enabled;
    }
    // The capabilities are shared by everything that uses sys3d, so the changed plane count has to
    // be put back.
    sys3d.caps.max_user_clip_planes = had;
    device()->set_render_state(GFX_RS_CLIPPLANEENABLE, 0);
}

TEST_F(VertexShaderConstants, DefaultScatteringValues) {
    make_record(1, MF_SCATTERING, 1,
                {VSC_SUN_DIRECTION, VSC_F_HG, VSC_BETA1_PLUS_BETA2, VSC_ONE_OVER_BETA1_PLUS_BETA2,
                 VSC_BETA_DASH_1, VSC_BETA_DASH_2, VSC_TERM_MULTIPLIERS, VSC_SCATTERING_FOG_CONSTANT});
    m().scattering.set_defaults();
    m().constants_dirty = VertexShaderManager::CHANGED_SCATTERING;
    m().set_shader_constants(&record);
    EXPECT_EQ(m().constants_dirty & VertexShaderManager::CHANGED_SCATTERING, 0u);
    // The expected values run from about 1e-6 to 5000, so the tolerance is relative. The added
    // 1e-9 leaves a little room where the wanted value is 0, as in the sun direction's x.
    auto near = [&](int row, std::array<float, 3> want, float rel) {
        const std::array<float, 4> got = reg(row);
        for (int i = 0; i < 3; i++)
            EXPECT_NEAR(got[i], want[i], std::fabs(want[i]) * rel + 1e-9f) << "row " << row << "." << i;
    };
    near(VSC_F_HG, {0.36f, 1.8f, 1.6f}, 1e-5f);
    EXPECT_EQ(reg(VSC_F_HG)[3], 0.0f);
    near(VSC_BETA1_PLUS_BETA2, {1.96e-4f, 3.10e-4f, 5.93e-4f}, 0.01f);
    // These are the reciprocals of the sums checked above: 1 / 1.96e-4 is about 5102.
    near(VSC_ONE_OVER_BETA1_PLUS_BETA2, {5102, 3226, 1686}, 0.01f);
    near(VSC_BETA_DASH_1, {8.30e-6f, 1.41e-5f, 2.91e-5f}, 0.01f);
    near(VSC_BETA_DASH_2, {1.59e-6f, 2.39e-6f, 3.18e-6f}, 0.01f);
    near(VSC_SUN_DIRECTION, {0, -0.0628f, 0.9980f}, 0.01f);
    EXPECT_EQ(reg(VSC_TERM_MULTIPLIERS), (std::array<float, 4>{0, 0.3f, 0, 0}));
    EXPECT_EQ(reg(VSC_SCATTERING_FOG_CONSTANT)[0], 8000.0f);
}

TEST_F(VertexShaderConstants, EmptyRangesGiveFiniteValues) {
    make_record(1, MF_SCATTERING | MF_VERTEX_FOG, 1, {VSC_FOG_CONSTANT, VSC_ONE_OVER_BETA1_PLUS_BETA2});
    m().scattering.set_defaults();
    // With both multipliers at 0 the scattering sums are 0 too, and their reciprocal must come out
    // as 0 instead of infinity.
    m().scattering.rayleigh_multiplier = 0;
    m().scattering.mie_multiplier = 0;
    // Start and end are equal, so a fog scale of 1 / (end - start) would divide by zero; the
    // minimum range takes its place.
    sys3d.set_fog_start(30);
    sys3d.set_fog_end(30);
    m().constants_dirty = VertexShaderManager::CHANGED_ALL;
    m().set_shader_constants(&record);
    for (int row : {VSC_FOG_CONSTANT, VSC_ONE_OVER_BETA1_PLUS_BETA2})
        for (float v : reg(row))
            EXPECT_TRUE(std::isfinite(v)) << row;
    EXPECT_EQ(reg(VSC_ONE_OVER_BETA1_PLUS_BETA2), (std::array<float, 4>{0, 0, 0, 0}));
    const std::array<float, 4> fog = reg(VSC_FOG_CONSTANT);
    EXPECT_EQ(fog[0], 30.0f);
    EXPECT_EQ(fog[2], 1.0f / VertexShaderManager::MIN_FOG_RANGE);
    // The fog switches at its start: full factor just before, none just after.
    EXPECT_GE((fog[1] - 29.99f) * fog[2], 1.0f);
    // The factor is (end - distance) * scale, which must have fallen to 0 or less within 0.01 past
    // the start.
    EXPECT_LE((fog[1] - 30.01f) * fog[2], 0.0f);
    EXPECT_EQ(m().constants_dirty & VertexShaderManager::CHANGED_FOG, 0u);
}

TEST_F(VertexShaderConstants, MissingDot3LightIsReportedOnce) {
    make_record(5, MF_DOT3, 1, {VSC_DOT3_LIGHT_DIRECTION, VSC_DOT3_LIGHT_DIFFUSE});
    // -1 means that no slot is assigned, and the manager has no view here to supply a light
    // instead.
    m().dot3_light_slot = -1;
    platform_message_box_reset_log();
    m().set_shader_constants(&record);
    // The second call meets the same missing light but must not show another message.
    m().set_shader_constants(&record);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(), "No Dot3 light assigned for dot3 vertex!");
    EXPECT_EQ(reg(VSC_DOT3_LIGHT_DIRECTION)[0], -99.0f) << "rows keep their values";

    GfxLight l{};
    l.type = GFX_LIGHT_DIRECTIONAL;
    l.direction = {0, 0, 1};
    l.diffuse = {0.5f, 0.25f, 1, 0};
    device()->set_light(3, &l);
    holder(3)->d3d_light = l;
    // The light is found through dot3_light_slot alone; light_count is not raised for it.
    sys3d.light_used[3] = holder(3);
    m().dot3_light_slot = 3;
    m().set_shader_constants(&record);
    // The register holds the direction towards the light, so the light's (0, 0, 1) arrives
    // negated. The colour's alpha is sent as 1 although the light has 0.
    EXPECT_EQ(reg(VSC_DOT3_LIGHT_DIRECTION)[2], -1.0f);
    EXPECT_EQ(reg(VSC_DOT3_LIGHT_DIFFUSE), (std::array<float, 4>{0.5f, 0.25f, 1, 1}));

    // The scene's own dot3 light comes first.
    Light sun;
    sun.d3d_light = l;
    sun.d3d_light.direction = {1, 0, 0};
    Scene scene;
    scene.shadow_light = &sun;
    View3D view;
    view.set_scene(&scene);
    // dot3_light_slot still names slot 3, so an x of -1 can only come from the scene's light.
    m().view = &view;
    m().set_shader_constants(&record);
    // The manager outlives the local view and scene, so its pointer must be cleared before they
    // go.
    m().view = nullptr;
    m().dot3_light_slot = -1;
    EXPECT_EQ(reg(VSC_DOT3_LIGHT_DIRECTION)[0], -1.0f);
}

TEST_F(VertexShaderConstants, FogSetUpWithAnEmptyRangeWritesAFiniteConstant) {
    make_record(1, MF_LINEAR_FOG, 1, {VSC_FOG_CONSTANT});
    // Fog::apply takes no record; the constant goes to the registers of the manager's current one.
    // set_shader_constants is not called in this test, so the value read back comes from the fog
    // object's own path.
    m().current = &record;
    Fog fog;
    fog.init();
    ASSERT_TRUE(fog.get_methods() & Fog::METHOD_GRADIENT);
    // The gradient as the fog object makes it, filled.
    ASSERT_EQ(
        device()->create_texture(128, 1, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &fog.gradient_texture),
        GFX_OK);
    fog.gradient_width = 128;
    fog.gradient_height = 1;
    fog.gradient_filled = 1;
    fog.set_fog(0xFF808080, 20, 20);
    fog.apply(Fog::METHOD_GRADIENT, 1, 0, 0, 0);
    m().current = nullptr;
    const std::array<float, 4> v = reg(VSC_FOG_CONSTANT);
    EXPECT_EQ(v[0], 20.0f);
    EXPECT_EQ(v[2], 1.0f / VertexShaderManager::MIN_FOG_RANGE);
    // Unlike set_shader_constants, this path must leave the fog marked as changed.
    EXPECT_NE(m().constants_dirty & VertexShaderManager::CHANGED_FOG, 0u);
    fog.release();
}

TEST_F(VertexShaderConstants, ShadowLightsOfTheView) {
    Light first, second;
    Light* list[2] = {&first, &second};
    int n = 0;
    for (Light* l : list) {
        l->init(Light::DIRECTIONAL);
        l->enabled = 1;
        l->override = 1;
        l->override_answer = 1;
        l->shadow_level = 1;
        l->changed = 0;
        // Raised before the values are filled in, so the first light is built with 1 and the
        // second with 2, and each uploaded number tells which light it came from.
        ++n;
        l->d3d_light.type = GFX_LIGHT_DIRECTIONAL;
        l->d3d_light.direction = {0, float(-n), 0};
        l->d3d_light.range = 10.0f * float(n);
        l->d3d_light.diffuse = {0.1f * float(n), 0, 0, 1};
        l->d3d_light.specular = {0, 0.2f * float(n), 0, 1};
        matrix_translation(l->shadow_view_matrix, {float(n), 0, 0});
        l->shadow_projection = identity_matrix();
        l->shadow_projection._11 = 2.0f * float(n);
        l->shadow_projection._33 = 0.5f;
    }
    Scene scene;
    scene.lights = list;
    scene.light_count = 2;
    View3D view;
    view.init();
    view.set_scene(&scene);
    view.set_viewport(&vga_buf, &vga_buf, 0, 0, 10, 10);
    ASSERT_TRUE(view.can_render());
    // These options are global, so the test keeps the old values and puts them back at the end.
    const int32_t had_detail = game_option.shadow_detail, had_threshold = game_option.shadow_threshold_a;
    game_option.shadow_detail = 2;
    game_option.shadow_threshold_a = 2;
    set_transform(GFX_TS_WORLD, identity_matrix());
    m().view = &view;

    // Receiving: the second caster's values stay.
    make_record(1, MF_SHADOW_APPLY, 1,
                {VSC_WORLDVIEWPROJ_LIGHT, VSC_SHADOW_MAP_LIGHT_DIFFUSE, VSC_SHADOW_MAP_LIGHT_SPECULAR,
                 VSC_SHADOW_MAP_LIGHT_DIRECTION});
    m().set_shader_constants(&record);
    // With an identity world, the second light moves x by 2 and then scales it by 4: 4 * (x + 2) =
    // 4x + 8, hence 4 and 8 in the first register.
    EXPECT_EQ(reg(VSC_WORLDVIEWPROJ_LIGHT, 0), (std::array<float, 4>{4, 0, 0, 8}));
    EXPECT_EQ(reg(VSC_SHADOW_MAP_LIGHT_DIFFUSE)[0], 0.2f);
    EXPECT_EQ(reg(VSC_SHADOW_MAP_LIGHT_SPECULAR)[1], 0.4f);
    // This direction is sent as the light has it, not negated, with the light's range of 20 in the
    // fourth component.
    EXPECT_EQ(reg(VSC_SHADOW_MAP_LIGHT_DIRECTION), (std::array<float, 4>{0, -2, 0, 20}));

    // Depth render: the light whose map is drawn, its slope bias from its projection.
    first.in_shadow_pass = 1;
    make_record(1, MF_SHADOW_DEPTH, 1,
                {VSC_WORLDVIEWPROJ_LIGHT, VSC_SHADOW_MAP_LIGHT_DIRECTION, VSC_SHADOW_SLOPE_BIAS});
    m().set_shader_constants(&record);
    EXPECT_EQ(reg(VSC_WORLDVIEWPROJ_LIGHT, 0), (std::array<float, 4>{2, 0, 0, 2}));
    EXPECT_EQ(reg(VSC_SHADOW_MAP_LIGHT_DIRECTION)[3], 10.0f);
    EXPECT_EQ(reg(VSC_SHADOW_SLOPE_BIAS), (std::array<float, 4>{0.5f, 0.5f, 0.001f, 0}));

    // Without the view nothing of it is written.
    m().view = nullptr;
    make_record(1, MF_SHADOW_APPLY, 1, {VSC_WORLDVIEWPROJ_LIGHT});
    m().set_shader_constants(&record);
    EXPECT_EQ(reg(VSC_WORLDVIEWPROJ_LIGHT)[0], -99.0f);
    game_option.shadow_detail = had_detail;
    game_option.shadow_threshold_a = had_threshold;
    // The list is a local array the scene did not allocate, so the scene lets go of it before it
    // is destroyed.
    scene.lights = nullptr;
    scene.light_count = 0;
}
