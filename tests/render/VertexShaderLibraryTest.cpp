// The fragment library of the sample data: every fragment name the selection can ask for is
// defined and compiles beside a position fragment; gather and link errors end the program.
#include "render/DeviceFixture.h"

#include "platform/gfx/GfxShader.h"
#include "render/GameFolder.h"
#include "render/DrawWords.h"
#include "render/VertexShaderManager.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The names the selection uses, with the families expanded; those of dot3 lighting,
// atmospheric scattering and the special lights come with their own library members.
std::vector<std::string> vocabulary() {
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
                                  "calculate_height_fog_factor"};
    char name[128];
    for (int k = 0; k <= 4; k++) {
        std::snprintf(name, sizeof name, "write_default_texture_coordinate_%d", k);
        v.push_back(name);
        std::snprintf(name, sizeof name, "write_transformed_texture_coordinate_%d", k);
        v.push_back(name);
    }
    for (int s = 0; s < 8; s++)
        for (int t = 0; t < 8; t++) {
            std::snprintf(name, sizeof name, "write_custom_texture_coordinate_%d_from_%d", s, t);
            v.push_back(name);
            std::snprintf(name, sizeof name, "write_custom_transformed_texture_coordinate_%d_from_%d", s, t);
            v.push_back(name);
        }
    return v;
}

class VertexShaderLibrary : public DeviceFixture {};

} // namespace

TEST_F(VertexShaderLibrary, EveryNameIsDefinedAndCompilesWithAPosition) {
    VertexShaderManager& m = *sys3d.vs_manager;
    m.load_fragments();
    ASSERT_NE(m.linker, nullptr);
    EXPECT_EQ(m.members_loaded, VertexShaderManager::MEMBER_COUNT);
    const int32_t position = m.linker->handle("transform_and_write_position");
    for (const std::string& name : vocabulary()) {
        ASSERT_TRUE(m.linker->defines(name.c_str())) << name;
        const int32_t handles[2] = {position, m.linker->handle(name.c_str())};
        int32_t registers[VS_CONSTANT_ROWS];
        std::string error;
        GfxShader* shader =
            m.linker->link_vertex_shader(device(), handles, 2, VertexShaderManager::constant_table,
                                         VS_CONSTANT_ROWS, "", registers, error);
        EXPECT_NE(shader, nullptr) << name << ": " << error;
        if (shader) shader->release();
    }
}

namespace {
GfxCaps profile_2() {
    GfxCaps caps{};
    caps.vertex_shader_version = gfx_vs_version(2, 0);
    return caps;
}
} // namespace

TEST(VertexShaderLibraryDeath, GatherErrorEndsTheProgramWithItsText) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    GameFolder folder;
    folder.write_archive("SHADER/vs20.res", {{"DEFAULT", "@fragment fine\n@end\n"},
                                             {"FOG", "@fragment open_ended\n    o_fog = 0.0;\n"}});
    VertexShaderManager m(profile_2());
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
    std::ifstream in(std::string(MV_GAME_DIR) + "/SHADER/vs20.res", std::ios::binary);
    folder.write("SHADER/vs20.res",
                 std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    VertexShaderManager m(profile_2());
    uint32_t stages[SYS3D_STAGES * SC_COUNT] = {};
    // Dot3 lighting's fragments come with a library of their own.
    EXPECT_EXIT(m.get_shader(5, 0, 1, 0, MF_DOT3, stages), ::testing::ExitedWithCode(254),
                "Vertex shader link error: fragment calculate_dot3_light is not defined");
}
