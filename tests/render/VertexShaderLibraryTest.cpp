// The fragment library of the sample data: every fragment name the selection can ask for is
// defined and compiles beside a position fragment, a key for every branch of the selection
// links; gather and link errors end the program.
#include "render/DeviceFixture.h"
#include "render/VertexShaderDrawFixture.h"

#include "platform/gfx/GfxShader.h"
#include "render/GameFolder.h"
#include "render/DrawWords.h"
#include "render/VertexShaderManager.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The names the selection uses, with the families expanded.
std::vector<std::string> vocabulary() {
    // Each entry is looked up and linked by itself, so the order carries no meaning. A fragment
    // name added to the selection must be added here by hand, or the first test passes it by.
    std::vector<std::string> v = {"calculate_skin_vertex_render_shadow_map",
                                  "calculate_blend_vertex_render_shadow_map",
                                  "transform_and_write_proj_light",
                                  "transform_and_write_object_normal",
                                  "clear_smpick4",
                                  "generate_rcp_proj_light",
                                  "compute_depth_and_write_smpick4_x",
                                  "sub_slope_depth_bias_smpick4_x",
                                  "write_smpick4",
                                  "write_proj_light",
                                  "calculate_skin_vertex_apply_shadow_map",
                                  "calculate_skin_vertex",
                                  "calculate_blend_vertex_apply_shadow_map",
                                  "transform_and_write_position",
                                  "write_untransformed_position",
                                  "write_vertex_psize",
                                  "clear_texture_coordinates",
                                  "write_transformed_camera_pos_to_texture_coordinate_1",
                                  "write_stage_specular_coordinates",
                                  "calculate_objectspace_normal",
                                  "create_normalized_eye_to_vertex",
                                  "calculate_cube_mapping_texture_coordinates",
                                  "write_cube_mapping_texture_coordinates_1",
                                  "clear_smpick5",
                                  "compute_texture_coordinates_and_write_smpick5",
                                  "compute_falloff_and_write_smpick4_y",
                                  "calculate_objectspace_position",
                                  "transform_to_eyespace",
                                  "clear_diffuse_color",
                                  "clear_specular_color",
                                  "transform_normal_to_eyespace",
                                  "add_point_light",
                                  "add_directional_light",
                                  "add_spot_light",
                                  "add_directional_light_no_specular",
                                  "add_point_light_no_specular",
                                  "add_spot_light_no_specular",
                                  "set_default_diffuse_color",
                                  "set_default_specular_color",
                                  "write_vertex_diffuse_color",
                                  "write_cel_shade_texture_coordinate",
                                  "write_vertex_specular_color",
                                  "calculate_world_ambient_with_material",
                                  "calculate_world_ambient_with_vertex_color_1",
                                  "calculate_world_ambient_with_vertex_color_2",
                                  "clear_world_ambient",
                                  "write_diffuse_color_with_material_diffuse",
                                  "write_diffuse_color_with_vertex_diffuse",
                                  "write_smpick5",
                                  "write_diffuse_color",
                                  "write_specular_color",
                                  "write_specular_color_with_material_specular",
                                  "write_specular_color_with_vertex_specular",
                                  "write_diffuse_color_with_vertex_diffuse_without_ambient",
                                  "clip_plane_fragment",
                                  "calculate_linear_normal_fog_factor",
                                  "write_d3d_fog_factor",
                                  "write_fog_to_texture_coordinate_1",
                                  "write_fog_to_texture_coordinate_2",
                                  "calculate_height_fog_factor",
                                  "write_stage_scattering_texture_blend_coordinates",
                                  "write_stage_scattering_lightmap_coordinates",
                                  "write_stage_scattering_texture_blend_lightmap_coordinates",
                                  "scattering",
                                  "scattering_to_shadow",
                                  "scattering_fog",
                                  "add_directional_light_special",
                                  "add_point_light_special",
                                  "calculate_dot3_light",
                                  "write_diffuse_color_to_T6",
                                  "transform_normalized_eye_to_texture_space",
                                  "write_texture_space_normalized_eye_to_texture_coordinates_2",
                                  "write_cube_mapping_texture_coordinates_3"};
    // The longest name built here, write_custom_transformed_texture_coordinate_7_from_7, has 52
    // characters, so 128 bytes leave snprintf nothing to cut off.
    char name[128];
    for (int k = 0; k <= 4; k++) {
        std::snprintf(name, sizeof name, "write_default_texture_coordinate_%d", k);
        v.push_back(name);
        std::snprintf(name, sizeof name, "write_transformed_texture_coordinate_%d", k);
        v.push_back(name);
    }
    // All 64 pairs of stage and coordinate set are listed in both forms, 128 names in all,
    // including pairs such as 2_from_2 where a stage reads the set of its own number.
    for (int s = 0; s < 8; s++)
        for (int t = 0; t < 8; t++) {
            std::snprintf(name, sizeof name, "write_custom_texture_coordinate_%d_from_%d", s, t);
            v.push_back(name);
            std::snprintf(name, sizeof name, "write_custom_transformed_texture_coordinate_%d_from_%d", s, t);
            v.push_back(name);
        }
    return v;
}

// Gives these tests a suite name of their own on top of the device fixture. The death tests below
// need a different name, because googletest does not let TEST and TEST_F share a suite.
class VertexShaderLibrary : public DeviceFixture {};

} // namespace

// Links each name in a shader of two fragments instead of a full selection, so a failure points at
// the one fragment at fault. Which fragments get chosen, and whether they fit together, is left to
// the next test.
TEST_F(VertexShaderLibrary, EveryNameIsDefinedAndCompilesWithAPosition) {
    VertexShaderManager& m = *sys3d.vs_manager;
    m.load_fragments();
    ASSERT_NE(m.linker, nullptr);
    EXPECT_EQ(m.members_loaded, VertexShaderManager::MEMBER_COUNT);
    const int32_t position = m.linker->handle("transform_and_write_position");
    for (const std::string& name : vocabulary()) {
        // Stops the loop at the first undefined name, since the handle taken next has a meaning
        // only for a defined fragment. A name that is defined but fails to compile is recorded and
        // the loop goes on.
        ASSERT_TRUE(m.linker->defines(name.c_str())) << name;
        // The position fragment goes first. When the loop reaches transform_and_write_position
        // itself, both entries come from the same name, so a repeated fragment has to link as
        // well.
        const int32_t handles[2] = {position, m.linker->handle(name.c_str())};
        int32_t registers[VS_CONSTANT_ROWS];
        std::string error;
        GfxShader* shader =
            m.linker->link_vertex_shader(device(), handles, 2, VertexShaderManager::constant_table,
                                         VS_CONSTANT_ROWS, "", registers, error);
        EXPECT_NE(shader, nullptr) << name << ": " << error;
        // A successful link hands over a shader that the test must release, while a failed one
        // leaves null, which must not be called.
        if (shader) shader->release();
    }
}

namespace {

// A key of the selection with its own texture routing, and what the draw state around it is.
struct Branch {
    const char* shows; // a fragment only this branch of the selection adds
    int format;
    uint32_t flags;
    int32_t stage_mode;
    uint32_t lighting_mode;
    // Runs after the defaults of the row are in place, so it can change both the key and the
    // global draw state. It is empty for rows that end in nullptr.
    std::function<void(VertexShaderRecord&)> state;
};

// Formats the engine does not have, for the colour branches they reach: a lit vertex without a
// colour, and one with a specular colour.
const VertexFormatInfo NO_COLOUR = {1, 1, 0, 0, 28, 12, 0x112};
const VertexFormatInfo WITH_SPECULAR = {1, 1, 0, 0, 40, 12, 0x1D2};

// Each kind has a fixed slot: directional 0, point 1, spot 2. Slots of kinds not asked for are
// left alone, so the caller must have emptied them first.
void lights(bool point_light, bool directional_light, bool spot_light) {
    if (directional_light) put_light(0, directional(0.3f, -0.5f, 0.8f));
    if (point_light) put_light(1, point(1, 2, -3, 20));
    if (spot_light) {
        GfxLight l = point(-1, 2, -3, 20);
        l.type = GFX_LIGHT_SPOT;
        l.direction = {0, -1, 0};
        put_light(2, l);
    }
}
void state(uint32_t rs, uint32_t v) {
    sys3d.device->set_render_state(rs, v);
}

} // namespace

TEST_F(VertexShaderLibrary, AKeyForEveryBranchOfTheSelectionLinks) {
    // Static, so that the lambdas in the table can name it without a capture and the address
    // stored in the manager stays valid from row to row.
    static View3D float_view;
    float_view.float_shadow_map = 1;
    auto no_lighting = [](VertexShaderRecord&) { sys3d.set_lighting(0); };
    auto colour_source = [](VertexShaderRecord&) { state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1); };
    // The columns are the fragment to look for, format, material flags, stage mode, lighting mode
    // and extra state. A fragment has several rows where several branches add it:
    // write_cube_mapping_texture_coordinates_1 is expected for stage modes 14, 15 and 55.
    const Branch branches[] = {
        // the shadow-map depth render
        {"calculate_skin_vertex_render_shadow_map", 7, MF_SHADOW_DEPTH, 1, 0x2, nullptr},
        {"calculate_blend_vertex_render_shadow_map", 8, MF_SHADOW_DEPTH, 1, 0x2, nullptr},
        {"sub_slope_depth_bias_smpick4_x", 1, MF_SHADOW_DEPTH, 1, 0x2, nullptr},
        {"write_default_texture_coordinate_0", 1, MF_SHADOW_DEPTH, 4, 0x2,
         [](VertexShaderRecord&) { sys3d.vs_manager->view = &float_view; }},
        {"write_proj_light", 0, MF_SHADOW_DEPTH, 1, 0x2, nullptr},
        // positions
        {"calculate_skin_vertex_apply_shadow_map", 7, MF_SHADOW_APPLY, 1, 0x2, nullptr},
        {"calculate_skin_vertex", 7, 0, 1, 0x2, nullptr},
        {"calculate_blend_vertex_apply_shadow_map", 8, MF_SHADOW_APPLY, 1, 0x2, nullptr},
        {"transform_and_write_object_normal", 1, MF_SHADOW_APPLY, 1, 0x2, nullptr},
        {"write_untransformed_position", 0, 0x100, 1, 0x2, nullptr},
        {"write_vertex_psize", 6, 0x100, 1, 0x2, nullptr},
        {"clear_texture_coordinates", 1, MF_LINEAR_FOG, 1, 0x2, nullptr},
        // texture coordinates
        {"write_stage_scattering_texture_blend_coordinates", 1, MF_SCATTER_FOG, 27, 0x2, nullptr},
        {"write_stage_scattering_lightmap_coordinates", 9, MF_SCATTER_FOG, 28, 0x2, nullptr},
        {"write_stage_scattering_texture_blend_lightmap_coordinates", 9, MF_SCATTER_FOG, 29, 0x2, nullptr},
        {"write_transformed_camera_pos_to_texture_coordinate_1", 1, MF_SCATTER_FOG, 54, 0x2, nullptr},
        {"write_custom_transformed_texture_coordinate_1_from_0", 1, MF_SCATTER_FOG, 1, 0x2,
         [](VertexShaderRecord& k) {
             // The loop has routed stage 1 to set 1. Sending it to set 0 and giving stage 1 a
             // transform asks for the custom transformed form, whose name ends in 1_from_0: the
             // stage first, then the set.
             k.texcoord_index[1] = 0;
             k.texture_transform_flags[1] = GFX_TTFF_COUNT2;
         }},
        {"write_stage_specular_coordinates", 1, MF_SPECULAR, 1, 0x2, nullptr},
        {"write_stage_scattering_texture_blend_coordinates", 1, 0x100, 24, 0x2, nullptr},
        {"write_cube_mapping_texture_coordinates_1", 7, 0, 15, 0x2, nullptr},
        {"write_transformed_camera_pos_to_texture_coordinate_1", 1, 0x100, 54, 0x2, nullptr},
        {"write_custom_texture_coordinate_3_from_1", 2, 0x100, 1, 0x2,
         [](VertexShaderRecord& k) {
             // Stage 3 now reads set 1. The transform flag below sits on stage 1 and not on stage
             // 3, and the row expects the untransformed name, so a flag at the index of the set
             // read must not select the transformed form.
             k.texcoord_index[3] = 1;
             k.texture_transform_flags[1] = GFX_TTFF_COUNT2;
         }},
        {"write_transformed_texture_coordinate_1", 2, 0x100, 1, 0x2,
         [](VertexShaderRecord& k) { k.texture_transform_flags[1] = GFX_TTFF_COUNT2; }},
        // shadow-map application
        {"compute_depth_and_write_smpick4_x", 1, MF_SHADOW_APPLY, 1, 0x2, nullptr},
        {"compute_falloff_and_write_smpick4_y", 1, MF_SHADOW_APPLY, 1, 0x2,
         [](VertexShaderRecord&) { sys3d.vs_manager->view = &float_view; }},
        // lighting
        {"scattering", 1, MF_SCATTERING, 23, 0x2, nullptr},
        {"scattering_to_shadow", 1, MF_SCATTERING | MF_SHADOW_APPLY, 27, 0x2, nullptr},
        {"add_spot_light", 1, MF_SPECULAR, 1, 0x2, [](VertexShaderRecord&) { lights(true, true, true); }},
        {"add_directional_light_special", 1, MF_SCATTER_FOG, 1, 0x2,
         [](VertexShaderRecord&) {
             lights(true, true, false);
             game_option.special_lights = 1;
         }},
        {"add_point_light_special", 1, MF_SCATTER_FOG, 1, 0x2,
         [](VertexShaderRecord&) {
             lights(true, true, false);
             game_option.special_lights = 1;
         }},
        {"add_spot_light_no_specular", 1, 0x100, 1, 0x2,
         [](VertexShaderRecord&) { lights(true, true, true); }},
        {"calculate_dot3_light", 5, MF_DOT3, 47, 0x2,
         [](VertexShaderRecord&) { lights(false, true, false); }},
        {"set_default_diffuse_color", 1, 0x100, 1, 0x2, no_lighting},
        // colours
        {"write_cel_shade_texture_coordinate", 1, MF_CEL, 1, 0x2, nullptr},
        {"write_vertex_specular_color", 4, 0x100, 1, 0x2, nullptr},
        {"calculate_world_ambient_with_material", 1, 0x100, 22, 0x3002, nullptr},
        {"calculate_world_ambient_with_vertex_color_1", 1, 0x100, 1, 0x1002, nullptr},
        {"calculate_world_ambient_with_vertex_color_2", 1, 0x100, 1, 0x2002, nullptr},
        {"clear_world_ambient", 1, 0x100, 1, 0x3002, nullptr},
        {"write_diffuse_color_with_material_diffuse", 1, 0x100, 1, 0x2, nullptr},
        {"write_diffuse_color_to_T6", 5, MF_DOT3 | MF_SHADOW_APPLY, 47, 0x2, colour_source},
        {"write_diffuse_color_with_vertex_diffuse", 1, MF_SHADOW_APPLY, 1, 0x2, colour_source},
        {"write_diffuse_color", 1, 0x100, 1, 0x2,
         [](VertexShaderRecord& k) {
             // Replaces the format 1 that the loop looked up. The diffuse source asks for a vertex
             // colour that this format does not have, so the row expects the plain
             // write_diffuse_color and not a form that reads the vertex.
             k.format = &NO_COLOUR;
             state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_COLOR1);
         }},
        {"write_specular_color_with_vertex_specular", 1, 0x100, 1, 0x2,
         [](VertexShaderRecord& k) {
             k.format = &WITH_SPECULAR;
             state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_COLOR2);
         }},
        {"write_specular_color", 1, 0x100, 1, 0x2,
         [](VertexShaderRecord&) { state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_COLOR2); }},
        {"write_specular_color_with_material_specular", 1, 0x100, 1, 0x2, nullptr},
        {"write_diffuse_color_with_vertex_diffuse_without_ambient", 1, MF_SHADOW_APPLY, 54, 0x2, no_lighting},
        {"write_smpick5", 1, MF_SHADOW_APPLY, 1, 0x2,
         [](VertexShaderRecord&) {
             // The colour-vertex state decides this row. With lighting off and the state at 1 it
             // expects write_smpick5; the next row has the same key and lighting off, keeps the
             // state at 0, and expects write_diffuse_color.
             sys3d.set_lighting(0);
             state(GFX_RS_COLORVERTEX, 1);
         }},
        {"write_diffuse_color", 1, MF_SHADOW_APPLY, 1, 0x2, no_lighting},
        // clip plane, fog, cube maps
        {"clip_plane_fragment", 7, 0, 1, 0x2,
         [](VertexShaderRecord&) {
             // Makes the device seem to have no user clip planes, so clipping has to be done by a
             // fragment. Both values are global, and the loop puts them back after the checks of
             // the row.
             sys3d.caps.max_user_clip_planes = 0;
             sys3d.ps_major = 2;
         }},
        {"scattering_fog", 1, MF_SCATTER_FOG, 1, 0x2, nullptr},
        {"write_d3d_fog_factor", 1, MF_VERTEX_FOG, 1, 0x2, nullptr},
        {"write_fog_to_texture_coordinate_1", 1, MF_LINEAR_FOG, 1, 0x2,
         [](VertexShaderRecord& k) { k.fog_stage = 1; }},
        {"write_fog_to_texture_coordinate_2", 1, MF_HEIGHT_FOG, 1, 0x2,
         [](VertexShaderRecord& k) { k.fog_stage = 2; }},
        {"write_cube_mapping_texture_coordinates_3", 5, MF_DOT3, 47, 0x2,
         [](VertexShaderRecord&) { lights(false, true, false); }},
        {"write_cube_mapping_texture_coordinates_1", 1, 0x100, 14, 0x2, nullptr},
        {"write_cube_mapping_texture_coordinates_1", 1, 0x100, 55, 0x2, nullptr},
    };
    VertexShaderManager& m = *sys3d.vs_manager;
    const GfxCaps caps = sys3d.caps;
    const int32_t ps_major = sys3d.ps_major;
    for (const Branch& b : branches) {
        SCOPED_TRACE(b.shows);
        for (Light*& l : sys3d.light_used)
            l = nullptr;
        sys3d.light_count = 0;
        // The baseline of a row is lighting on, specular off, both colour sources on the material,
        // no special lights and no view. It must be set before b.state runs, or it would wipe out
        // the row's own changes.
        sys3d.set_lighting(1);
        sys3d.set_specular_enable(0);
        state(GFX_RS_DIFFUSEMATERIALSOURCE, GFX_MCS_MATERIAL);
        state(GFX_RS_SPECULARMATERIALSOURCE, GFX_MCS_MATERIAL);
        state(GFX_RS_COLORVERTEX, 0);
        game_option.special_lights = 0;
        m.view = nullptr;
        VertexShaderRecord k{};
        k.format = vertex_format_info(b.format);
        k.material_flags = b.flags;
        k.stage_mode = b.stage_mode;
        k.lighting_mode = b.lighting_mode;
        k.fog_stage = -1;
        // Each stage reads the set of its own number by default, so a custom name such as 3_from_1
        // has to come from a row that changes an index.
        for (int s = 0; s < VS_STAGES; s++)
            k.texcoord_index[s] = uint32_t(s);
        if (b.state) b.state(k);
        m.find_shader(k);
        // Rows can fill in the same key and differ only in global state: format 1, flags 0x100,
        // stage mode 1 and lighting mode 0x2 occur with lighting on and off. The row therefore
        // asks for creation itself and does not rely on what find_shader returns.
        const int32_t r = m.create_shader(k, 0);
        EXPECT_GT(r, 0);
        int32_t handles[128];
        // Runs the selection once more to get at the list of fragments. The result depends on
        // global state as well as on the key, so this must come before the caps are restored.
        const int32_t n = m.select_fragments(handles, k);
        bool shown = false;
        for (int32_t i = 0; i < n; i++)
            shown = shown || m.linker->name_of(handles[i]) == b.shows;
        // Only the presence of the fragment is checked here. Other fragments may stand beside it,
        // and whether the whole list works together is left to the link above.
        EXPECT_TRUE(shown);
        // Restored on every row and not once after the loop, or the rows after the clip plane one
        // would be selected for a device without clip planes.
        sys3d.caps = caps;
        sys3d.ps_major = ps_major;
    }
    // The loop resets its state at the start of a row, so whatever the last row leaves behind is
    // cleared here, before another test can meet this test's view, option or lights.
    m.view = nullptr;
    game_option.special_lights = 0;
    for (Light*& l : sys3d.light_used)
        l = nullptr;
    sys3d.light_count = 0;
}

namespace {
// Everything but the shader version is zero. Version 2.0 is what makes the manager read
// SHADER/vs20.res, the archive that the death tests write or leave out.
GfxCaps profile_2() {
    GfxCaps caps{};
    caps.vertex_shader_version = gfx_vs_version(2, 0);
    return caps;
}
} // namespace

TEST(VertexShaderLibraryDeath, GatherErrorEndsTheProgramWithItsText) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The threadsafe style starts a new process that runs this test from its beginning, so the
    // folder, the archive and the manager are set up again there before the expected exit.
    GameFolder folder;
    folder.write_archive("SHADER/vs20.res", {{"DEFAULT", "@fragment fine\n@end\n"},
                                             {"FOG", "@fragment open_ended\n    o_fog = 0.0;\n"}});
    VertexShaderManager m(profile_2());
    // The pattern is a regular expression: the dot after SHADER accepts either kind of path
    // separator, and the brackets are escaped. The 1 is the line in the member FOG where the open
    // block starts, not the line where the text runs out. DEFAULT is well formed and must not be
    // blamed.
    EXPECT_EXIT(m.load_fragments(), ::testing::ExitedWithCode(254),
                "SHADER.vs20.res FOG\\(1\\): block without @end");
}

TEST(VertexShaderLibraryDeath, MissingArchiveEndsTheProgramNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    GameFolder folder;
    VertexShaderManager m(profile_2());
    EXPECT_EXIT(m.load_fragments(), ::testing::ExitedWithCode(254), "vs20.res");
}

TEST(VertexShaderLibraryDeath, AFragmentNoMemberDefinesIsALinkError) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    GameFolder folder;
    folder.write_archive("SHADER/vs20.res", {{"DEFAULT", "@fragment transform_and_write_position\n@end\n"}});
    VertexShaderManager m(profile_2());
    // With all stage words zero, stage 1 is routed to coordinate set 0 and not to set 1. That is
    // why the expected message names write_custom_texture_coordinate_1_from_0.
    uint32_t stages[SYS3D_STAGES * SC_COUNT] = {};
    // There is no load_fragments call in this test, so get_shader has to gather the library
    // itself. The archive holds one well-formed member, which gathers without error, and the
    // program ends only when the link needs a fragment that it does not define.
    EXPECT_EXIT(m.get_shader(1, 0, 1, 0, MF_CEL, stages), ::testing::ExitedWithCode(254),
                "Vertex shader link error: fragment write_custom_texture_coordinate_1_from_0 is not defined");
}
