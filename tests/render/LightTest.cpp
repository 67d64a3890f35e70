// Lights on the device: the ambient sum and its table, device indices, activity, shadow
// casting, copies, shadow textures, and a directional light on real pixels.
#include "render/DeviceFixture.h"

#include "render/Light.h"
#include "render/RenderTargetTexture.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <memory>
#include <vector>

namespace {

class LightTest : public DeviceFixture {
protected:
    // The tests own their lights here and pass raw pointers around. Each Light is a separate
    // allocation, so the pointers kept in sys3d.light_used and ambient_lights stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<Light>> lights;

    void TearDown() override {
        // The lights are destroyed first, so their destructors run before the base fixture takes
        // anything down.
        lights.clear();
        DeviceFixture::TearDown();
    }

    // Returns a light that is initialised but not switched on; the fixture keeps ownership. Colour
    // and intensity are written after init, so init cannot overwrite them.
    Light* make(uint32_t type, uint8_t r = 240, uint8_t g = 240, uint8_t b = 240, float intensity = 1.0f) {
        lights.push_back(std::make_unique<Light>());
        Light* l = lights.back().get();
        l->init(type);
        l->colour[0] = r, l->colour[1] = g, l->colour[2] = b;
        l->intensity = intensity;
        return l;
    }
    uint32_t ambient_state() const {
        // Starting from 0 means a query that writes nothing fails the comparisons, since no test
        // here expects 0.
        uint32_t v = 0;
        device()->get_render_state(GFX_RS_AMBIENT, &v);
        return v;
    }
};

} // namespace

TEST_F(LightTest, AmbientLightsAddUpAndCapEachChannel) {
    Light* a = make(Light::AMBIENT, 100, 50, 0);
    Light* b = make(Light::AMBIENT, 200, 50, 10, 0.5f);
    // Cleared first, so the mask checked below holds only what the two switch-ons marked.
    sys3d.vs_manager->constants_dirty = 0;
    a->turn_on();
    b->turn_on();
    // Each light adds its colour times its intensity: red 100 + 200 * 0.5 = 200 (C8), green 50 +
    // 25 = 75 (4B), blue 0 + 5 = 5. The state is packed as alpha, red, green, blue.
    EXPECT_EQ(ambient_state(), 0xFFC84B05u); // (200, 75, 5, 255)
    EXPECT_EQ(sys3d.vs_manager->constants_dirty, uint32_t(VertexShaderManager::CHANGED_AMBIENT));

    // A second switch-on does nothing at all, not even to AMBIENT.
    device()->set_render_state(GFX_RS_AMBIENT, 0x12345678);
    // If this call summed the table again, it would overwrite the marker value; if it added a
    // second entry, the count would become 3.
    a->turn_on();
    EXPECT_EQ(ambient_state(), 0x12345678u);
    EXPECT_EQ(ambient_light_count, 2);

    Light* c = make(Light::AMBIENT, 100, 0, 0);
    c->turn_on();
    uint8_t sum[4];
    ambient_sum(sum);
    EXPECT_EQ(sum[0], 255); // 100 + 100 + 100
    EXPECT_EQ(ambient_state(), 0xFFFF4B05u);

    // Switching off the middle one keeps the others in order.
    b->turn_off();
    ASSERT_EQ(ambient_light_count, 2);
    EXPECT_EQ(ambient_lights[0], a);
    EXPECT_EQ(ambient_lights[1], c);
    // Red is 100 + 100 = 200 again. Subtracting b's 100 from the capped 255 would give 155, so the
    // sum has to be rebuilt from the lights that remain.
    EXPECT_EQ(ambient_state(), 0xFFC83200u);
    c->turn_off();
    a->turn_off();
    EXPECT_EQ(ambient_light_count, 0);
    // With no ambient light left the colour is black, but alpha stays at 255.
    EXPECT_EQ(ambient_state(), 0xFF000000u);
}

TEST_F(LightTest, ANinthLightAndASeventeenthAmbientLightStayOff) {
    for (int i = 0; i < 8; i++) {
        // Point and directional lights alternate to show that both kinds draw on the same eight
        // device indices.
        Light* l = make(i % 2 ? Light::DIRECTIONAL : Light::POINT);
        l->turn_on();
        ASSERT_TRUE(l->on) << i;
        EXPECT_EQ(sys3d.light_used[l->device_index], l);
    }
    Light* ninth = make(Light::DIRECTIONAL);
    ninth->turn_on();
    EXPECT_FALSE(ninth->on);
    EXPECT_EQ(ninth->device_index, -1);
    // A freed index goes to the next light.
    Light* third = lights[2].get();
    // Read before the switch-off, so the checks do not depend on what turn_off leaves in
    // device_index.
    const int32_t freed = third->device_index;
    third->turn_off();
    EXPECT_EQ(sys3d.light_used[freed], nullptr);
    // The other seven indices are still taken, so the freed one is the only one the ninth light
    // can get.
    ninth->turn_on();
    EXPECT_EQ(ninth->device_index, freed);

    // All eight device indices are in use at this point, yet ambient lights still switch on: they
    // take a place in their own table and no device index.
    for (int i = 0; i < MAX_AMBIENT_LIGHTS; i++)
        make(Light::AMBIENT, 1, 1, 1)->turn_on();
    ASSERT_EQ(ambient_light_count, MAX_AMBIENT_LIGHTS);
    Light* extra = make(Light::AMBIENT, 100, 100, 100);
    extra->turn_on();
    EXPECT_FALSE(extra->on);
    EXPECT_EQ(ambient_light_count, MAX_AMBIENT_LIGHTS);
    // Sixteen lights of 1 add up to 16 (0x10) per channel. Had the refused light been counted,
    // each channel would be 116 (0x74).
    EXPECT_EQ(ambient_state(), 0xFF101010u);
}

TEST_F(LightTest, ActivityFollowsTypeSwitchesNodeAndOverride) {
    Light* sun = make(Light::DIRECTIONAL);
    EXPECT_TRUE(sun->is_active());
    Light* lamp = make(Light::SPOT);
    ASSERT_NE(lamp->get_node(), nullptr);
    EXPECT_TRUE(lamp->is_active());

    // A spot light whose type came by copy from a light without a node never is.
    Light* odd = make(Light::AMBIENT);
    // Only the type field changes. No init follows, so this light claims to be a spot but still
    // has no node, and copy_from takes the node lamp had away.
    odd->type = Light::SPOT;
    lamp->copy_from(*odd);
    EXPECT_EQ(lamp->get_node(), nullptr);
    EXPECT_FALSE(lamp->is_active());

    // This switch table is global and affects every directional light, so it is set back to 1
    // before the override is tried.
    light_type_enabled[Light::DIRECTIONAL] = 0;
    EXPECT_FALSE(sun->is_active());
    light_type_enabled[Light::DIRECTIONAL] = 1;
    // With override set, override_answer decides, and it is still 0 here. Clearing enabled further
    // down beats even an override that answers yes.
    sun->override = 1;
    EXPECT_FALSE(sun->is_active());
    sun->override_answer = 1;
    EXPECT_TRUE(sun->is_active());
    sun->enabled = 0;
    EXPECT_FALSE(sun->is_active());
}

TEST_F(LightTest, ShadowCastingFollowsTheShadowOptions) {
    Light* sun = make(Light::DIRECTIONAL);
    View3D view;
    // The steps below move around the one combination that casts: detail 2, threshold 1, no
    // reflection pass, directional light. Changing any one of these makes skips_shadow answer
    // true.
    game_option.shadow_detail = 2;
    game_option.shadow_threshold_a = 0;
    EXPECT_TRUE(sun->skips_shadow(&view));
    game_option.shadow_threshold_a = 1;
    EXPECT_FALSE(sun->skips_shadow(&view));
    view.reflection_pass = 1;
    EXPECT_TRUE(sun->skips_shadow(&view));
    view.reflection_pass = 0;
    game_option.shadow_detail = 0;
    EXPECT_TRUE(sun->skips_shadow(&view));
    game_option.shadow_detail = 2;
    EXPECT_TRUE(make(Light::POINT)->skips_shadow(&view)); // level 0
    // game_option is global, so the values set above must not carry over into later tests.
    game_option.shadow_detail = 0;
    game_option.shadow_threshold_a = 0;
}

TEST_F(LightTest, ACopyStartsOffWithItsOwnTexturesAndNode) {
    Light* lamp = make(Light::POINT, 10, 20, 30);
    lamp->position[0] = 5;
    ASSERT_TRUE(lamp->create_shadow_texture(16, 1));
    lamp->turn_on();
    ASSERT_TRUE(lamp->on);

    Light* copy = make(Light::DIRECTIONAL);
    // The target gets a second shadow texture and is switched on before the copy. That way the
    // checks can tell that copy_from switches it off, gives up its device index and keeps its own
    // texture.
    ASSERT_TRUE(copy->create_second_shadow_texture(16, 1));
    RenderTargetTexture* own = copy->second_shadow_texture;
    copy->turn_on();
    copy->copy_from(*lamp);
    EXPECT_EQ(copy->type, uint32_t(Light::POINT));
    EXPECT_FALSE(copy->on);
    EXPECT_EQ(copy->device_index, -1);
    EXPECT_EQ(copy->shadow_texture, nullptr);
    EXPECT_EQ(copy->second_shadow_texture, own);
    ASSERT_NE(copy->node, nullptr);
    EXPECT_NE(copy->node, lamp->node);
    EXPECT_FLOAT_EQ(copy->node->local._41, lamp->node->world._41); // the other's world matrix
    EXPECT_FLOAT_EQ(copy->node->local._41, 5.0f);
    EXPECT_FLOAT_EQ(copy->position[0], 5.0f);
    EXPECT_EQ(copy->colour[2], 30);
    copy->turn_on();
    EXPECT_TRUE(copy->on);
    EXPECT_NE(copy->device_index, lamp->device_index);

    lamp->turn_off();
    copy->turn_off();
    Light* twin = make(Light::POINT);
    twin->copy_from(*lamp);
    // copy_from leaves shadow textures out, but same_as compares them. The two can match only once
    // lamp has released its texture.
    EXPECT_FALSE(twin->same_as(*lamp)) << "the shadow texture differs";
    lamp->release_shadow_textures();
    twin->copy_from(*lamp);
    EXPECT_TRUE(twin->same_as(*lamp));
    // One changed field breaks the match again, so the true result above was not given regardless
    // of content.
    twin->range = 1;
    EXPECT_FALSE(twin->same_as(*lamp));
}

TEST_F(LightTest, ADirectionalLightLightsATriangleUntilItIsTurnedOff) {
    // A left-handed projection with a 90 degree field, near plane 1 and far plane 100. The quad at
    // z = 2 reaches x / z = 0.5 either way, so it covers the middle half of the view and its
    // centre pixel.
    GfxMatrix proj = {}, id = {};
    id.m[0][0] = id.m[1][1] = id.m[2][2] = id.m[3][3] = 1.0f;
    proj.m[0][0] = proj.m[1][1] = 1.0f;
    proj.m[2][2] = 100.0f / 99.0f;
    proj.m[2][3] = 1.0f;
    proj.m[3][2] = -100.0f / 99.0f;
    device()->set_transform(GFX_TS_PROJECTION, &proj);
    device()->set_transform(GFX_TS_VIEW, &id);
    device()->set_transform(GFX_TS_WORLD, &id);
    sys3d.set_blend_mode(0); // lit
    sys3d.set_stage_mode(0); // the lit colour
    sys3d.set_filter_mode(0);
    sys3d.set_material_flags(0);
    sys3d.set_lighting_mode(0x0002);
    sys3d.set_vertex_format(1);
    sys3d.commit_states();
    device()->set_fvf(vertex_format_info(1)->fvf);

    Light* sun = make(Light::DIRECTIONAL, 255, 255, 255, 0.5f);
    sun->heading = 0.3f;
    sun->tilt = 1.2f;
    // The direction is worked out from heading and tilt here, so update has to run before
    // d3d_light.direction is read.
    sun->update();
    const GfxVector d = sun->d3d_light.direction;
    // The layout has to match vertex format 1 set above: position, normal, colour and one texture
    // coordinate pair, 36 bytes in all. The normals are the reversed light direction, so the light
    // strikes the quad head-on whatever the angles are.
    struct V {
        float x, y, z, nx, ny, nz;
        uint32_t colour;
        float u, v;
    } quad[4] = {{-1, 1, 2, -d.x, -d.y, -d.z, 0xFF80FF40, 0, 0},
                 {1, 1, 2, -d.x, -d.y, -d.z, 0xFF80FF40, 0, 0},
                 {-1, -1, 2, -d.x, -d.y, -d.z, 0xFF80FF40, 0, 0},
                 {1, -1, 2, -d.x, -d.y, -d.z, 0xFF80FF40, 0, 0}};
    GfxSurfaceDesc bd = sys3d.back_buffer->description();
    // Each call clears to black first, so a pixel from the previous draw cannot pass for a new
    // one.
    auto draw = [&] {
        device()->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device()->draw_primitive_up(GFX_PT_TRIANGLESTRIP, 2, quad, sizeof(V));
        return pixel((int)bd.width / 2, (int)bd.height / 2);
    };
    sun->turn_on();
    ASSERT_TRUE(sun->on);
    // The vertex colour is (128, 255, 64) and the light white at intensity 0.5, which gives about
    // 64, 128 and 32. The tolerance of 2 leaves room for rounding.
    const uint32_t lit = draw();
    // Facing the light: the vertex colour times half the light.
    EXPECT_NEAR((lit >> 16) & 0xFF, 64, 2);
    EXPECT_NEAR((lit >> 8) & 0xFF, 128, 2);
    EXPECT_NEAR(lit & 0xFF, 32, 2);
    sun->turn_off();
    // Alpha is masked off, as the clear colour already sets it to 255.
    EXPECT_EQ(draw() & 0xFFFFFF, 0u);
}
