// Sector vertex lighting: the sector's lights baked into a plane's vertex colours.
#include "mesh/PlaneBuild.h"

#include "mesh/Material.h"
#include "render/Light.h"
#include "scene/Sector.h"

#include <gtest/gtest.h>

#include <array>

namespace {
class SectorLighting : public ::testing::Test {
protected:
    Sector sector;
    Plane plane;

    void SetUp() override {
        build_quad(plane);
        plane.materials[0].ambient = 0xFFFFFFFF;
        plane.materials[0].diffuse = 0xFFFFFFFF;
        for (int v = 0; v < 4; ++v)
            vertex(v).diffuse = 0x7F102030; // alpha 0x7F must survive
    }

    VertexLit& vertex(int v) { return static_cast<VertexLit*>(plane.get_vertices(nullptr))[v]; }

    // Red, green, blue of a vertex colour.
    std::array<int, 3> rgb(int v) {
        const uint32_t c = vertex(v).diffuse;
        return {int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)};
    }

    Light* light(uint32_t type, uint8_t r, uint8_t g, uint8_t b) {
        Light* l = sector.add_light();
        l->init(type);
        l->override = 1;
        l->override_answer = 1;
        l->colour[0] = r, l->colour[1] = g, l->colour[2] = b;
        return l;
    }
};
} // namespace

TEST_F(SectorLighting, PointLightTenAwayWithRangeTwenty) {
    Light* l = light(Light::POINT, 200, 100, 40);
    l->position[2] = 10; // straight above vertex 0, which faces +z
    l->range = 20;
    plane.materials[0].ambient = 0xFF80FFFF; // red scaled by 128 / 255
    sector.light_plane(&plane, 0xFF000000);
    // (1 - 100/400) x colour, each channel first scaled by the material's ambient channel.
    EXPECT_EQ(rgb(0), (std::array<int, 3>{int(0.75f * (200 * 128 / 255)), 75, 30}));
    EXPECT_EQ(vertex(0).diffuse >> 24, 0x7Fu);
    plane.change_flags = 0;
    sector.light_plane(&plane, 0xFF000000);
    EXPECT_EQ(plane.change_flags & Plane::CHANGED_VERTICES, uint32_t(Plane::CHANGED_VERTICES));
}

TEST_F(SectorLighting, FacingAwayOrOutOfRangeGetsNothing) {
    Light* l = light(Light::POINT, 255, 255, 255);
    l->position[2] = -1; // close, but behind the face
    l->range = 20;
    Light* far = light(Light::POINT, 255, 255, 255);
    far->position[2] = 30; // out of range
    far->range = 20;
    sector.light_plane(&plane, 0xFF000000 | 0x030201);
    for (int v = 0; v < 4; ++v)
        EXPECT_EQ(rgb(v), (std::array<int, 3>{1, 2, 3})) << v;
}

TEST_F(SectorLighting, NoUsableLightGivesExactlyTheAmbient) {
    Light* off = light(Light::DIRECTIONAL, 255, 255, 255);
    off->enabled = 0; // switched off (a forced light is never a device light, so its answer does not count)
    Light* unforced = light(Light::DIRECTIONAL, 255, 255, 255);
    unforced->override = 0;
    Light* dark = light(Light::AMBIENT, 255, 255, 255);
    dark->intensity = 0;
    sector.light_plane(&plane, 0x00332211);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(rgb(v), (std::array<int, 3>{0x11, 0x22, 0x33})) << v;
        EXPECT_EQ(vertex(v).diffuse >> 24, 0x7Fu);
    }
}

// The city view's storey lights: forced off as device lights, baked all the same.
TEST_F(SectorLighting, AForcedLightBakesThoughNeverSwitchedOnAsADeviceLight) {
    Light* l = light(Light::AMBIENT, 100, 100, 100);
    l->override_answer = 0;
    l->intensity = 1;
    sector.light_plane(&plane, 0xFF000000);
    EXPECT_FALSE(l->is_active());
    EXPECT_GT(rgb(0)[0], 0);
}

TEST_F(SectorLighting, SumsSaturateAt255) {
    light(Light::DIRECTIONAL, 200, 10, 0); // looking straight down: full on the +z face
    Light* ambient = light(Light::AMBIENT, 100, 10, 0);
    ambient->intensity = 0.5f;
    sector.light_plane(&plane, 0xFF000000 | 0x000000F0);
    // red: 240 + 200 + 50 saturates; green: 0 + 10 + 5.
    EXPECT_EQ(rgb(2), (std::array<int, 3>{255, 15, 0}));
}

TEST_F(SectorLighting, PlaneMovedByItsNodeTakesLightsIntoItsSpace) {
    Light* l = light(Light::POINT, 200, 200, 200);
    l->position[0] = 100;
    l->position[2] = 10;
    l->range = 20;
    plane.bones[0].local._41 = 100; // the quad's vertex 0 now lies under the light
    plane.bones[0].dirty = 1;
    sector.light_plane(&plane, 0xFF000000);
    EXPECT_EQ(rgb(0)[0], 150);
    EXPECT_LT(rgb(2)[0], 150) << "farther from the light";
}
