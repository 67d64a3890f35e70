// A skinned model that plays no clip stands in its rest pose: the sample entrance door's
// skinned leaf is drawn where its still model stands, also after a move; and the door's clips
// turn the leaf about the vertical line of its hinge, the world standing on z.
#include "SampleModelDrawFixture.h"
#include "unit/FacingViewer.h"

#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "render/TransformNode.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const char* const DOOR_MODEL_FOLDER = "MODEL\\INTERIOR\\ITEM\\";

class RestPose : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BLUE = 0xFF0000FF;

    // The door seen from the street side (-y), filling the picture's middle: the view's
    // matrices are identities, so the actor's own matrix frames it.
    static void frame(Actor& a, float shift = 0) {
        a.set_scale(1.6f / 112.0f); // seven cells tall
        a.set_rotation(facing_viewer());
        a.set_position_xyz(shift, -0.8f, 0.5f);
    }
    void draw(Actor& a) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        a.draw(&view, 1);
        end();
    }
    // Which pixels of the picture (every fourth) the drawn actor covers.
    static std::vector<bool> coverage() {
        std::vector<bool> c;
        for (int y = 0; y < 768; y += 4)
            for (int x = 0; x < 1024; x += 4)
                c.push_back(pixel(x, y) != BLUE);
        return c;
    }
    static int count(const std::vector<bool>& c) {
        int n = 0;
        for (bool b : c)
            n += b;
        return n;
    }
    static int differing(const std::vector<bool>& a, const std::vector<bool>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    // The positions of the plane's vertices as the actor lays them out for drawing.
    std::vector<D3DVECTOR> posed_vertices(Actor& a) {
        Plane** list = nullptr;
        int32_t n = 0;
        void* extra = nullptr;
        a.select_planes_and_pose(&view, 1, &list, &n, &extra);
        std::vector<D3DVECTOR> out;
        if (n < 1) return out;
        int32_t stride = 0;
        const uint8_t* v = static_cast<const uint8_t*>(list[0]->get_vertices(&stride));
        for (int32_t i = 0; v && i < list[0]->vertex_count; ++i) {
            const float* f = reinterpret_cast<const float*>(v + size_t(i) * size_t(stride));
            out.push_back({f[0], f[1], f[2]});
        }
        return out;
    }
};

} // namespace

TEST_F(RestPose, ASkinnedDoorWithoutAClipIsDrawnWhereItsStillModelStands) {
    ActorDef still;
    still.load(DOOR_MODEL_FOLDER, "ENTRDOOR01", 0, nullptr, nullptr, 0);
    // As the item kinds load it: skinned on the device, with no clip set to play.
    ActorDef skinned;
    skinned.load(DOOR_MODEL_FOLDER, "ENTRDOOR01", 1, "DOOR", nullptr, 0);
    ASSERT_EQ(skinned.model->kind, Model::ANIMATED);
    Actor a, b;
    a.def = &still;
    a.init();
    b.def = &skinned;
    b.init();
    ASSERT_EQ(b.anim_set, nullptr);

    for (float shift : {0.0f, 0.3f}) {
        SCOPED_TRACE(shift);
        frame(a, shift);
        frame(b, shift);
        draw(a);
        const std::vector<bool> at_rest = coverage();
        ASSERT_GT(count(at_rest), 500) << "the still door fills the middle";
        draw(b);
        const std::vector<bool> skin = coverage();
        EXPECT_GT(count(skin), 500) << "the skinned door is drawn";
        EXPECT_LT(differing(at_rest, skin), count(at_rest) / 20) << "where the still door stands";
    }
}

TEST_F(RestPose, TheDoorsClipsTurnTheLeafAboutItsHinge) {
    AnimDef set;
    set.load("ANIM\\", "DOOR");
    // Skinned on the processor, so that the posed vertices can be read back.
    ActorDef def;
    def.load(DOOR_MODEL_FOLDER, "ENTRDOOR01", 0, "DOOR", &set, 0);
    Actor rest, swung;
    for (Actor* a : {&rest, &swung}) {
        a->def = &def;
        a->init();
    }
    sys.game_time_ms = 50;
    const std::vector<D3DVECTOR> at_rest = posed_vertices(rest);
    ASSERT_EQ(at_rest.size(), size_t(20));
    float low = 1e9f, high = -1e9f;
    for (const D3DVECTOR& v : at_rest)
        low = std::min(low, v.z), high = std::max(high, v.z);
    EXPECT_FLOAT_EQ(low, 0.0f) << "on the floor";
    EXPECT_FLOAT_EQ(high, 112.0f) << "seven cells up z";

    struct Case {
        const char* clip;
        float degrees;
    } cases[] = {{"idle", 0}, {"dopened", 90}, {"dopening", 45}, {"dclosing", 45}};
    uint32_t start = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        start += 1000;
        sys.game_time_ms = start;
        swung.set_animation(&set, c.clip, start, 0, 0, 0);
        // Half-way through the swings, anywhere in the held clips.
        sys.game_time_ms = start + 250;
        const std::vector<D3DVECTOR> now = posed_vertices(swung);
        ASSERT_EQ(now.size(), at_rest.size());
        const float r = c.degrees * 3.14159265f / 180.0f;
        for (size_t i = 0; i < now.size(); ++i) {
            // The hinge is the vertical line x = -16, y = 0.
            const float dx = at_rest[i].x + 16, dy = at_rest[i].y;
            EXPECT_NEAR(now[i].x, -16 + dx * std::cos(r) - dy * std::sin(r), 0.05f) << i;
            EXPECT_NEAR(now[i].y, dx * std::sin(r) + dy * std::cos(r), 0.05f) << i;
            EXPECT_NEAR(now[i].z, at_rest[i].z, 1e-3f) << i;
        }
    }
    sys.game_time_ms = 0;
}
