// The vertex-shader manager's selection: the profile's limits, which draws need a shader,
// when a record serves a key or is replaced, and which fragments a key links in which order.
#include "render/DeviceFixture.h"

#include "render/DrawWords.h"
#include "render/Light.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/View3D.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A device light in a slot, as `Light::turn_on` leaves it.
void put_light(uint32_t slot, uint32_t type) {
    // One Light per slot, allocated once and kept for the whole run, because light_used stores
    // pointers into this array. Tests share it, so a later call for the same slot overwrites the
    // earlier light.
    static Light* const holders = new Light[SYS3D_STAGES];
    GfxLight l{};
    l.type = type;
    l.diffuse = {1, 1, 1, 1};
    l.direction = {0, 0, 1};
    l.range = 100;
    l.attenuation0 = 1;
    sys3d.device->set_light(slot, &l);
    sys3d.device->light_enable(slot, 1);
    holders[slot].d3d_light = l;
    sys3d.light_used[slot] = &holders[slot];
    // The count is one past the highest slot used, and it only grows here. A test that nulls a
    // slot by hand therefore leaves a hole below the count, not a shorter list.
    sys3d.light_count = std::max(sys3d.light_count, slot + 1);
}

void clear_lights() {
    for (Light*& l : sys3d.light_used)
        l = nullptr;
    sys3d.light_count = 0;
}

class VertexShaderSelection : public DeviceFixture {
protected:
    VertexShaderManager& m() { return *sys3d.vs_manager; }

    // Stage s reads coordinate set s untransformed, the same values key() builds. A live request()
    // and a hand-built key then start from equal texture state.
    void SetUp() override {
        DeviceFixture::SetUp();
        clear_lights();
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(0);
        for (int s = 0; s < SYS3D_STAGES; s++) {
            sys3d.set_texcoord_index(s, uint32_t(s));
            sys3d.set_texture_transform_flags(s, 0);
        }
    }
    // The slots are emptied before the base teardown, since they point at the static holders and
    // not at lights the fixture owns.
    void TearDown() override {
        clear_lights();
        DeviceFixture::TearDown();
    }

    // The light fields stay zero here. find_shader takes the key by reference and fills in
    // lighting, specular and the light counts from the current lights, so a key that has not
    // passed through it describes an unlit draw.
    static VertexShaderRecord key(int format, uint32_t flags, int32_t stage_mode,
                                  uint32_t lighting_mode = 0) {
        VertexShaderRecord k{};
        k.format = vertex_format_info(format);
        k.material_flags = flags;
        k.stage_mode = stage_mode;
        k.lighting_mode = lighting_mode;
        k.fog_stage = -1;
        for (int s = 0; s < VS_STAGES; s++)
            k.texcoord_index[s] = uint32_t(s);
        return k;
    }

    // A record as a linked one would stand, without linking (for keys whose fragments come
    // with other libraries).
    VertexShaderRecord* inject(VertexShaderRecord k) {
        VertexShaderManager& v = m();
        // release_all leaves records null, so the first injection after it brings its own array.
        // The 64 entries are ample for the one record a test injects between releases.
        if (!v.records) {
            v.records = new VertexShaderRecord*[64];
            v.record_capacity = 64;
        }
        // This has to come before the copy below, and the lights set at this moment fix the
        // record's counts. A light added after inject() is seen by later keys only.
        v.find_shader(k); // completes the light bytes as for a real request
        auto* r = new VertexShaderRecord(k);
        r->shader = nullptr;
        r->declaration = nullptr;
        // The id equals the record's index, which is also what find_shader answers when the record
        // serves.
        r->id = v.record_count;
        v.records[v.record_count++] = r;
        return r;
    }

    std::vector<std::string> fragments(const VertexShaderRecord& k) {
        // The linker is needed twice, for the handles and for turning them back into names, and it
        // is null until the fragments are loaded or after release_all.
        if (!m().linker) m().load_fragments();
        int32_t handles[128];
        const int32_t n = m().select_fragments(handles, k);
        // The list ends with a zero handle that is not part of the count n, so the buffer must
        // hold n + 1 entries.
        EXPECT_EQ(handles[n], 0);
        std::vector<std::string> names;
        for (int32_t i = 0; i < n; i++)
            names.push_back(m().linker->name_of(handles[i]));
        return names;
    }

    VertexShaderRecord* request(int format, uint32_t flags, int32_t stage_mode, uint32_t lighting_mode = 0) {
        return m().get_shader(format, 0, stage_mode, lighting_mode, flags, &sys3d.stage_cache[0][0]);
    }
};

} // namespace

// A bone takes three registers, so the bone row is three times the limit: 26 * 3 = 78 and 40 * 3 =
// 120. Under version 1.1 the limit depends on the constant count, 26 with 96 and 40 with 256,
// while version 2.0 reaches 40 with only 96.
TEST(VertexShaderProfile, BoneLimitAndRegisterCounts) {
    struct Case {
        uint32_t version, constants, limit, bone_registers, light_registers;
    } cases[] = {
        {gfx_vs_version(1, 1), 96, 26, 78, 1},
        {gfx_vs_version(1, 1), 256, 40, 120, 1},
        {gfx_vs_version(2, 0), 96, 40, 120, 8},
    };
    for (const Case& c : cases) {
        GfxCaps caps{};
        caps.vertex_shader_version = c.version;
        caps.max_vertex_shader_const = c.constants;
        // The constructor writes its results into sys3d and the static constant_table, which is
        // why they are read from there and not from the manager.
        VertexShaderManager manager(caps);
        EXPECT_EQ(sys3d.shader_bone_limit, c.limit) << c.constants;
        EXPECT_EQ(uint32_t(VertexShaderManager::constant_table[VSC_HARDWARE_BONE_MATRIX].count),
                  c.bone_registers);
        EXPECT_EQ(uint32_t(VertexShaderManager::constant_table[VSC_POINT_LIGHT_POSITION].count),
                  c.light_registers);
        EXPECT_EQ(manager.archive_name,
                  c.version >= gfx_vs_version(2, 0) ? "SHADER\\vs20.res" : "SHADER\\vs11.res");
    }
    // The static table outlives each manager, so the last one built is a 2.0 profile and later
    // tests find the 2.0 row sizes.
    GfxCaps two{};
    two.vertex_shader_version = gfx_vs_version(2, 0);
    VertexShaderManager restore(two);
    EXPECT_EQ(VertexShaderManager::constant_table[VSC_DIRECTIONAL_LIGHT_DIRECTION].count, 4);
}

TEST(VertexShaderProfile, WhichDrawsNeedAShader) {
    // Format 7 needs a shader even without flags, unless this pair of bits is set. Format 1 needs
    // one only because of its flags.
    EXPECT_FALSE(VertexShaderManager::needs_shader(7, 0x10000 | 0x1000));
    EXPECT_TRUE(VertexShaderManager::needs_shader(7, 0));
    EXPECT_FALSE(VertexShaderManager::needs_shader(1, 0));
    EXPECT_FALSE(VertexShaderManager::needs_shader(1, 0x2 | 0x80 | 0x20));
    // Each bit is passed alone, so each is enough by itself, unlike the three combined in the line
    // above.
    for (uint32_t bit : {0x1u, 0x4u, 0x8u, 0x40u, 0x100u, 0x200u, 0x800u, 0x1000u, 0x2000u, 0x4000u})
        EXPECT_TRUE(VertexShaderManager::needs_shader(1, bit)) << bit;
}

// The modes 0x0002 and 0x0F12 both have 0 in bits 12 to 15 and share record 0, while 0x1002 has 1
// there and gets record 1.
TEST_F(VertexShaderSelection, LightingModeBitsOutsideTheAmbientNibbleShareARecord) {
    VertexShaderRecord* a = request(1, MF_SPECULAR, 1, 0x0002);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->id, 0);
    EXPECT_EQ(request(1, MF_SPECULAR, 1, 0x0F12), a);
    VertexShaderRecord* b = request(1, MF_SPECULAR, 1, 0x1002);
    EXPECT_NE(b, a);
    EXPECT_EQ(b->id, 1);
    EXPECT_EQ(m().current, b);
    EXPECT_EQ(request(1, 0, 1), nullptr) << "no shader needed";
    EXPECT_EQ(m().current, b) << "left as it was";
}

TEST_F(VertexShaderSelection, PointLightsReplaceInPlaceAndTheRicherRecordServes) {
    put_light(0, GFX_LIGHT_DIRECTIONAL);
    VertexShaderRecord* plain = request(1, MF_SPECULAR, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->point_lights, 0);
    put_light(1, GFX_LIGHT_POINT);
    // The existing record has no point light and the draw now needs one. The new record takes over
    // index 0 and the count stays 1, so plain must not be read after this request.
    VertexShaderRecord* richer = request(1, MF_SPECULAR, 1);
    ASSERT_NE(richer, nullptr);
    EXPECT_EQ(richer->point_lights, 1);
    EXPECT_EQ(richer->id, 0);
    EXPECT_EQ(m().record_count, 1);
    // light_count stays 2 with slot 1 empty. The key now needs no point light, and the record made
    // for one still serves it.
    sys3d.light_used[1] = nullptr;
    EXPECT_EQ(request(1, MF_SPECULAR, 1), richer) << "a record with more lights serves";
}

// Modes 2 and 3 do not normally share a record, but key modes 14, 15 and 16 accept the mode 2
// record, as do the shadow and scatter-fog flags. Mode 17 is outside that range. A missing point
// light still gives -1 under scatter fog, but not for key mode 14.
TEST_F(VertexShaderSelection, StageModeRules) {
    struct Case {
        int32_t record_mode, key_mode;
        uint32_t flags;
        bool key_points;
        // 0 means the record serves. 1 equals the record count, so none was found. -1 comes where
        // the key needs more point lights than the record has, the case that
        // PointLightsReplaceInPlaceAndTheRicherRecordServes sees replaced in place.
        int32_t expect; // find_shader's answer with the record at index 0
    } cases[] = {
        {2, 3, MF_SPECULAR, false, 1},
        {2, 2, MF_SPECULAR, true, -1},
        {2, 3, MF_SPECULAR, true, -1},
        {2, 15, MF_SPECULAR, false, 0},
        {2, 14, MF_SPECULAR, true, 0},
        {2, 16, MF_SPECULAR, false, 0},
        {2, 17, MF_SPECULAR, false, 1},
        {2, 3, MF_SPECULAR | MF_SHADOW_APPLY, false, 0},
        {2, 3, MF_SHADOW_DEPTH, false, 0},
        {2, 3, MF_SPECULAR | MF_SCATTER_FOG, false, 0},
        {2, 3, MF_SPECULAR | MF_SCATTER_FOG, true, -1},
    };
    put_light(0, GFX_LIGHT_DIRECTIONAL);
    for (const Case& c : cases) {
        m().release_all();
        // Emptied before inject(), so that the record never counts a point light left by the
        // previous case. The light for key_points is added only after the injection.
        sys3d.light_used[1] = nullptr;
        inject(key(1, c.flags, c.record_mode));
        if (c.key_points) put_light(1, GFX_LIGHT_POINT);
        VertexShaderRecord k = key(1, c.flags, c.key_mode);
        EXPECT_EQ(m().find_shader(k), c.expect)
            << c.record_mode << " -> " << c.key_mode << " flags " << c.flags;
    }
    // Only the arrays then decide.
    m().release_all();
    sys3d.light_used[1] = nullptr;
    inject(key(1, MF_SPECULAR, 2));
    VertexShaderRecord k = key(1, MF_SPECULAR, 3);
    // Modes 2 and 3 gave 1 in the first case above. The transform flag on stage 2 of the key is
    // the only difference here, and the answer becomes 0.
    k.texture_transform_flags[2] = 2;
    EXPECT_EQ(m().find_shader(k), 0);
}

TEST_F(VertexShaderSelection, ScatteringOrNoNormalComputesNoLights) {
    put_light(0, GFX_LIGHT_POINT);
    VertexShaderRecord k = key(1, MF_SCATTERING, 1);
    // Called for what it writes into k; the answer does not matter here.
    m().find_shader(k);
    EXPECT_EQ(k.lighting, 0);
    EXPECT_EQ(k.point_lights, 0);
    k = key(4, MF_SPECULAR, 1);
    m().find_shader(k);
    EXPECT_EQ(k.lighting, 0);
    // The counter-check: with the same light, format 1 and the specular flag give all three
    // values, so the zeros above come from the scattering flag and from format 4. Specular is 1
    // although SetUp switched the device's specular state off.
    k = key(1, MF_SPECULAR, 1);
    m().find_shader(k);
    EXPECT_EQ(k.lighting, 1);
    EXPECT_EQ(k.specular, 1);
    EXPECT_EQ(k.point_lights, 1);
}

TEST_F(VertexShaderSelection, OwnNumberUnknownAndGeneratedStagesGetNoCustomRoute) {
    // Without lighting, the texture fragments follow directly after the position fragment.
    sys3d.set_lighting(0);
    VertexShaderRecord k = key(2, MF_CEL, 1);
    k.texcoord_index[1] = 0;             // routed
    k.texcoord_index[2] = STATE_UNKNOWN; // -1
    // A value above 0xFFFF asks for generated coordinates, so its low part, 2 here, is not taken
    // as a set to route from.
    k.texcoord_index[3] = 0x10000 | 2;   // camera-space normal
    k.texcoord_index[4] = 0x40000 | 1;   // sphere map
    k.texcoord_index[5] = 3;             // routed, transformed
    k.texture_transform_flags[5] = 2;
    k.texture_transform_flags[0] = STATE_UNKNOWN;
    k.texture_transform_flags[3] = 2;
    const std::vector<std::string> names = fragments(k);
    // Skips the position fragment and takes the next seven. Custom routes come first, stage 1 from
    // 0 and stage 5 from 3, then the stages' own writes in order. Stage 0 has an unknown transform
    // flag and is written untransformed, while stage 3 has flag 2 and is transformed.
    const std::vector<std::string> tex(names.begin() + 1, names.begin() + 8);
    EXPECT_EQ(
        tex, (std::vector<std::string>{
                 "write_custom_texture_coordinate_1_from_0",
                 "write_custom_transformed_texture_coordinate_5_from_3", "write_default_texture_coordinate_0",
                 "write_default_texture_coordinate_1", "write_default_texture_coordinate_2",
                 "write_transformed_texture_coordinate_3", "write_default_texture_coordinate_4"}));
}

TEST_F(VertexShaderSelection, WorkedExample) {
    put_light(0, GFX_LIGHT_DIRECTIONAL);
    // The diffuse source is the vertex colour, which matches the vertex-diffuse variant among the
    // expected fragments.
    device()->set_render_state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
    device()->set_render_state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_COLOR2);
    VertexShaderRecord* r = request(1, 0x1002, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->lighting, 1);
    EXPECT_EQ(r->specular, 1);
    EXPECT_EQ(r->directional_lights, 1);
    EXPECT_EQ(r->point_lights, 0);
    // The order matters: the colours are cleared before the light adds to them, the normal and eye
    // vector are ready before the light uses them, and the colours are written once light and
    // ambient are in.
    EXPECT_EQ(fragments(*r),
              (std::vector<std::string>{
                  "transform_and_write_position", "write_stage_specular_coordinates", "clear_diffuse_color",
                  "clear_specular_color", "calculate_objectspace_position", "calculate_objectspace_normal",
                  "transform_normal_to_eyespace", "create_normalized_eye_to_vertex", "add_directional_light",
                  "calculate_world_ambient_with_material", "write_diffuse_color_with_vertex_diffuse",
                  "write_specular_color", "calculate_linear_normal_fog_factor", "write_d3d_fog_factor"}));
}

TEST_F(VertexShaderSelection, ShadowDepthRenderTakesOnlyItsOwnFragments) {
    View3D view;
    view.float_shadow_map = 0;
    m().view = &view;
    // Without a float shadow map the shader computes the depth itself and writes it out with a
    // slope bias. With one, only the projected position is left, plus a texture coordinate for
    // format 1 in mode 4.
    EXPECT_EQ(fragments(key(1, MF_SHADOW_DEPTH, 1)),
              (std::vector<std::string>{"transform_and_write_proj_light", "transform_and_write_object_normal",
                                        "clear_smpick4", "generate_rcp_proj_light",
                                        "compute_depth_and_write_smpick4_x", "sub_slope_depth_bias_smpick4_x",
                                        "write_smpick4", "write_proj_light"}));
    view.float_shadow_map = 1;
    EXPECT_EQ(fragments(key(7, MF_SHADOW_DEPTH, 4)),
              (std::vector<std::string>{"calculate_skin_vertex_render_shadow_map", "write_proj_light"}));
    EXPECT_EQ(fragments(key(1, MF_SHADOW_DEPTH, 4)),
              (std::vector<std::string>{"transform_and_write_proj_light",
                                        "write_default_texture_coordinate_0", "write_proj_light"}));
    // The view is a local and the manager outlives it, so the pointer must not stay behind.
    m().view = nullptr;
}

TEST_F(VertexShaderSelection, SetConstantClipsToTheRow) {
    VertexShaderRecord r{};
    // -1 marks a row the shader does not read, and a write to such a row is dropped.
    for (int32_t& reg : r.registers)
        reg = -1;
    // The row covers registers 10 to 17. Starting at entry 6 with four values would reach 16 to
    // 19, so only data[0] and data[1] arrive, in 16 and 17.
    r.registers[VSC_POINT_LIGHT_POSITION] = 10; // 8 registers
    r.registers[VSC_ACCOUNT_POINT_LIGHT] = 3;
    const float marker[4] = {-1, -1, -1, -1};
    for (int i = 0; i < 24; i++)
        device()->set_vertex_shader_constant_f(uint32_t(i), marker, 1);
    float data[16][4];
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 4; c++)
            data[i][c] = float(i + 1);
    m().set_constant(&r, VSC_POINT_LIGHT_POSITION, 8, 1, data);      // first at the row's end
    m().set_constant(&r, VSC_POINT_LIGHT_POSITION, 6, 4, data);      // only 6 and 7
    m().set_constant(&r, VSC_WORLDVIEWPROJ, 0, 4, data);             // a row the shader does not read
    m().set_constant(nullptr, VSC_POINT_LIGHT_POSITION, 0, 1, data); // no current record
    float regs[24][4];
    device()->get_vertex_shader_constant_f(0, &regs[0][0], 24);
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(regs[i][0], i == 16 ? 1.0f : i == 17 ? 2.0f : -1.0f) << i;
    // A null record now means this one, where the same call did nothing before. It is a local, so
    // current is cleared again below.
    m().current = &r;
    m().set_constant(nullptr, VSC_POINT_LIGHT_POSITION, 0, 1, data);
    // Integer data goes to the integer registers, so index 3 here is separate from float register
    // 3.
    const int32_t count[4] = {3, 0, 1, 0};
    m().set_constant(nullptr, VSC_ACCOUNT_POINT_LIGHT, 0, 1, count);
    m().current = nullptr;
    device()->get_vertex_shader_constant_f(10, &regs[0][0], 1);
    EXPECT_EQ(regs[0][0], 1.0f);
    int32_t ints[4] = {};
    device()->get_vertex_shader_constant_i(3, ints, 1);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[2], 1);
}

TEST_F(VertexShaderSelection, ReleaseAllReloadsTheMembersAndIdsStartAgain) {
    ASSERT_NE(request(7, 0, 1), nullptr);
    ASSERT_NE(request(1, MF_SPECULAR, 1), nullptr);
    EXPECT_EQ(m().record_count, 2);
    m().release_all();
    EXPECT_EQ(m().record_count, 0);
    EXPECT_EQ(m().records, nullptr);
    EXPECT_EQ(m().linker, nullptr);
    EXPECT_EQ(m().current, nullptr);
    // Set to zero by hand, so that a full count after the next request proves that the members
    // were loaded again.
    m().members_loaded = 0;
    VertexShaderRecord* r = request(1, MF_SPECULAR, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, 0);
    EXPECT_EQ(m().members_loaded, VertexShaderManager::MEMBER_COUNT);
}

TEST_F(VertexShaderSelection, ScatteringParamsAlwaysMarkTheirGroup) {
    ScatteringParams p;
    p.set_defaults();
    m().constants_dirty = 0;
    // The manager's own parameters are passed back unchanged, and the group is still marked, so no
    // comparison suppresses the update.
    m().set_scattering_params(&m().scattering);
    EXPECT_EQ(m().constants_dirty, VertexShaderManager::CHANGED_SCATTERING);
    p.phase_g = 0.5f;
    m().constants_dirty = 0;
    m().set_scattering_params(&p);
    EXPECT_EQ(m().constants_dirty, VertexShaderManager::CHANGED_SCATTERING);
    EXPECT_EQ(m().scattering.phase_g, 0.5f);
}
