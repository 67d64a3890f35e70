// Picking through the line of sight of the views: the plane picks and the nearest mesh under a
// screen point among a scene's sector meshes and actor meshes.
#include "city/Decor.h"
#include "item/Item.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/VertexFormat.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/InputDevice.h"
#include "view/BaseView.h"
#include "view/PickWall.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/ObjectType.h"
#include "scene/ActorArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Picks meshes along the line of sight through a screen point and checks which one wins, where it
// is hit and which actor or owner answers. The fixture builds a 640 x 480 view of an initially
// empty scene, and its helpers put flat walls at chosen depths on sectors and actors. With the
// default camera the centre pixel looks along the x axis, so a wall's depth is also the x expected
// of the hit point. The view needs its viewport and scene before a pick. The click tests also go
// through the global input device and unit array, which they put back at their end.
class PickTest : public ::testing::Test {
protected:
    View3D view3d;
    VgaBuf target;
    Scene scene;
    BaseView view{"TestView"};
    std::vector<Plane*> meshes;
    std::vector<std::unique_ptr<WorldObject>> owners;
    std::vector<std::unique_ptr<Actor>> actors;

    void SetUp() override {
        view3d.init();
        target.width = 640;
        target.height = 480;
        view3d.set_viewport(&target, &target, 0, 0, 639, 479);
        view3d.set_scene(&scene);
        view.view = &view3d;
    }
    // Actors leave their sector and drop their mesh pointer first, so that nothing still refers to
    // a mesh when the meshes list frees it.
    void TearDown() override {
        for (auto& a : actors) {
            if (a->sector) a->sector->remove_actor(a.get());
            a->plane = nullptr;
        }
        for (Plane*& p : meshes)
            Plane::free_plane(p);
    }

    // The default y and z range of -50 to 50 encloses the central line of sight, so a pick through
    // the centre enters the box wherever x0 to x1 lies ahead.
    Sector* sector(float x0, float x1) {
        Sector* s = scene.add_sector();
        s->box = {{x0, -50, -50}, {x1, 50, 50}};
        return s;
    }
    // An actor showing a wall at that depth, owned by an object of that code (-1: no owner).
    Actor* actor(Sector* s, float depth, int32_t code, bool visible = true, float radius = 10) {
        meshes.push_back(pick_wall(depth));
        auto a = std::make_unique<Actor>();
        a->plane = meshes.back();
        a->visible_now = visible;
        // The bounding sphere is centred on the central line of sight at the wall's own depth, so
        // by default it is always crossed there. A test moves the centre aside to make the sphere
        // miss.
        a->centre = {depth, 0, 0};
        a->radius = radius;
        // The type mask is matched against the owner's code, so an actor that should be filtered
        // by type needs an owner. The owners list keeps that object alive for the whole test.
        if (code >= 0) {
            owners.push_back(std::make_unique<WorldObject>());
            owners.back()->type = code;
            a->owner = owners.back().get();
        }
        s->add_actor(a.get());
        actors.push_back(std::move(a));
        return actors.back().get();
    }
    // Picks through the centre of the full viewport with every layer and type allowed, so a test
    // names just the mask it wants to narrow.
    Plane* pick(float* point, uint32_t layers = ~0u, uint32_t types = ~0u, Actor** hit = nullptr) {
        return view.pick_actor(320, 240, point, layers, types, hit);
    }
};

} // namespace

TEST_F(PickTest, PlanePicks) {
    // The default camera looks along +x from x = -100; screen (320, 0) looks up the top edge.
    float x = 7, y = 7, z = 7;
    EXPECT_FALSE(view.pick_ground_point(320, 240, &x, &y, 0.0f)) << "the line of sight lies in the plane";
    EXPECT_FALSE(view.pick_ground_point(320, 240, &x, &y, 5.0f)) << "parallel to the plane";
    // A failed pick leaves its outputs as they were: x still holds the 7 it started with.
    EXPECT_EQ(x, 7);
    // Row 100 is above the middle row 240, so the line climbs and meets z = 10 ahead of the
    // camera, while z = -10 would be met behind it.
    EXPECT_TRUE(view.pick_ground_point(320, 100, &x, &y, 10.0f));
    EXPECT_NEAR(y, 0.0f, 1e-3f);
    EXPECT_GT(x, -99.0f);
    EXPECT_FALSE(view.pick_ground_point(320, 100, &x, &y, -10.0f)) << "behind the near end";
    EXPECT_FALSE(view.pick_ground_point(700, 240, &x, &y, 0.0f)) << "outside the viewport";

    EXPECT_TRUE(view.pick_point_on_x_plane(320, 240, 50.0f, &y, &z));
    EXPECT_NEAR(y, 0.0f, 1e-3f);
    EXPECT_NEAR(z, 0.0f, 1e-3f);
    EXPECT_TRUE(view.pick_point_on_x_plane(320, 240, 8093.0f, &y, &z)) << "the far end itself";
    EXPECT_TRUE(view.pick_point_on_x_plane(320, 240, -99.0f, &y, &z)) << "the near end itself";
    EXPECT_FALSE(view.pick_point_on_x_plane(320, 240, 9000.0f, &y, &z)) << "beyond the far end";
    EXPECT_FALSE(view.pick_point_on_y_plane(320, 240, &x, 5.0f, &z)) << "parallel";
    EXPECT_TRUE(view.pick_point_on_y_plane(100, 240, &x, 20.0f, &z));
    EXPECT_NEAR(z, 0.0f, 1e-3f);

    float p[3] = {7, 7, 7};
    // A plane is four numbers a, b, c, d with ax + by + cz + d = 0, so 1, 0, 0, -30 is x = 30.
    const float facing[4] = {1, 0, 0, -30}; // x = 30
    EXPECT_TRUE(view.pick_point_on_plane(320, 240, p, facing));
    EXPECT_NEAR(p[0], 30.0f, 1e-2f);
    const float along[4] = {0, 0, 1, -3}; // z = 3, parallel to the line of sight
    float q[3] = {7, 7, 7};
    EXPECT_FALSE(view.pick_point_on_plane(320, 240, q, along));
    EXPECT_EQ(q[0], 7);
    EXPECT_FALSE(view.pick_point_on_plane(-1, 240, p, facing)) << "outside the viewport";
}

TEST_F(PickTest, NearestMeshInSearchOrder) {
    Sector* first = sector(-100, 100);
    Sector* second = sector(-100, 100);
    first->set_plane(pick_wall(60), {});
    second->set_plane(pick_wall(40), {});
    Actor* far_item = actor(first, 35, OBJ_ITEM);
    float p[3] = {};
    Actor* hit = nullptr;
    // The walls stand at 60, 40 and 35, so the item's wall wins although both sector meshes are
    // candidates too.
    EXPECT_EQ(pick(p, ~0u, ~0u, &hit), far_item->plane);
    EXPECT_EQ(hit, far_item);
    EXPECT_NEAR(p[0], 35.0f, 0.05f);
    // With the item's type bit cleared, the wall at 40 is next. A sector mesh has no actor, so hit
    // must be reset to null and not keep the earlier item.
    EXPECT_EQ(pick(p, ~0u, ~(1u << OBJ_ITEM), &hit), second->geometry) << "the nearer of the sector meshes";
    EXPECT_EQ(hit, nullptr);
    EXPECT_NEAR(p[0], 40.0f, 0.05f);

    struct Case {
        const char* what;
        uint32_t layers, types;
        Plane* expected;
    };
    // The next three actors are nearer than the lamp at 20, and each must be passed over for its
    // own reason: its type code, its visibility or its bounding sphere.
    Actor* second_model = actor(first, 10, OBJ_ITEM_SECOND_MODEL);
    Actor* hidden = actor(first, 11, OBJ_UNIT_BODY, false);
    Actor* small = actor(first, 12, OBJ_DECOR, true, 1);
    // The centre is about 5.7 units from the line (the root of 4² + 4²), well beyond the radius of
    // 1, so the wall is not considered even though the line would cross it.
    small->centre = {12, 4, 4}; // its sphere lies beside the line of sight
    Actor* lamp = actor(first, 20, OBJ_STREET_LIGHT);
    // Type codes wrap at 32 bits: 42 % 32 = 10, so clearing bit 10 removes the lamp at 20 and
    // leaves the item at 35. Sector meshes answer to bit 0, which is why that bit alone gives the
    // wall at 40.
    const Case cases[] = {
        {"the nearest candidate", ~0u, ~0u, lamp->plane},
        {"code 42 is bit 10 of the type mask", ~0u, ~(1u << 10), far_item->plane},
        {"type bit 0 alone: the sector meshes only", ~0u, 1u, second->geometry},
        {"no layer", 0, ~0u, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick(p, c.layers, c.types), c.expected) << c.what;
    (void)second_model;
    (void)hidden;
    EXPECT_EQ(pick(p, ~0u, ~0u, &hit), lamp->plane);
    EXPECT_EQ(hit, lamp);
}

TEST_F(PickTest, TheInterfaceAroundASmallerViewportPicksNothing) {
    // This viewport is still centred on about (320, 240), so the centre pick works as before.
    view3d.set_viewport(&target, &target, 100, 80, 539, 399);
    Sector* s = sector(-100, 100);
    s->set_plane(pick_wall(30), {});
    float x = 7, y = 7, p[3] = {};
    EXPECT_NE(pick(p), nullptr) << "the centre is inside";
    // Each point lies past one edge: left of 100, above 80, right of 539 and below 399. All four
    // are still inside the 640 x 480 target, so the viewport decides and not the picture size.
    for (auto [sx, sy] : {std::pair{50, 240}, std::pair{320, 40}, std::pair{600, 240}, std::pair{320, 450}}) {
        EXPECT_EQ(view.pick_actor(sx, sy, p, ~0u, ~0u), nullptr) << sx << "," << sy;
        EXPECT_FALSE(view.pick_ground_point(sx, sy, &x, &y, 0.0f));
    }
    EXPECT_EQ(x, 7);
}

TEST_F(PickTest, TiesGoToTheFirstMet) {
    Sector* first = sector(-100, 100);
    Sector* last = sector(-100, 100);
    first->set_plane(pick_wall(30), {});
    // Three walls share depth 30, so distance cannot decide and the search order shows: an equally
    // distant later candidate does not replace the one already found.
    Actor* older = actor(last, 30, OBJ_ITEM);
    Actor* newer = actor(last, 30, OBJ_DECOR); // linked at the head: first in list order
    float p[3] = {};
    EXPECT_EQ(pick(p), newer->plane) << "the last sector first, its list in order";
    // The shift is taken modulo 32 because a code may exceed the mask's width. With the newer
    // actor filtered out, the older one in the same list is met next.
    EXPECT_EQ(pick(p, ~0u, ~(1u << (OBJ_DECOR % 32))), older->plane);
    last->set_plane(pick_wall(30), {});
    EXPECT_EQ(pick(p), last->geometry) << "the sector's own mesh before its actors";
    EXPECT_NEAR(p[0], 30.0f, 0.05f);

    Sector* beside = sector(0, 0);
    // The box spans y 60 to 80 while the line runs at y = 0. Its wall at depth 0 would be the
    // nearest of all, so a pick that ignored the box would return it.
    beside->box = {{-100, 60, -50}, {100, 80, 50}}; // off to the side of the line of sight
    beside->set_plane(pick_wall(0), {});
    EXPECT_EQ(pick(p), last->geometry) << "a sector whose box the segment misses is skipped";
    EXPECT_EQ(view.pick_actor(700, 240, p, ~0u, ~0u), nullptr) << "outside the viewport";
    view3d.set_scene(nullptr);
    EXPECT_EQ(pick(p), nullptr) << "no scene";
}

TEST_F(PickTest, ClickedQueriesAnswerThePickedOwner) {
    Sector* s = sector(-100, 100);
    Unit unit;
    unit.recno = 4;
    Item item;
    item.recno = 77;
    Decor decor;
    decor.decor_id = 5;
    Actor* unit_actor = actor(s, 50, OBJ_UNIT_BODY);
    // Replaces the plain owner made by the helper with a real unit. Its type must be set as well,
    // since the queries go by the owner's type.
    unit_actor->owner = &unit;
    unit.type = OBJ_UNIT_BODY;
    EXPECT_EQ(view.clicked_unit(), nullptr) << "no press pending";

    // The click queries read a pending left press and its position from the global input device,
    // so the press is staged there at the centre pixel.
    input_device.event_is_mouse = 1;
    input_device.event_kind = EVENT_LEFT_PRESS;
    input_device.left_button.clicks = 1;
    input_device.left_button.press_x = 320;
    input_device.left_button.press_y = 240;
    EXPECT_EQ(view.clicked_unit(), &unit);
    EXPECT_EQ(view.clicked_item_identity(), 0) << "a unit is no item";

    // The item at 20 now hides the unit at 50. The nearest pick alone answers, so the unit query
    // gives null and does not look through to what stands behind.
    actor(s, 20, OBJ_ITEM)->owner = &item;
    item.type = OBJ_ITEM;
    EXPECT_EQ(view.clicked_item_identity(), 77);
    EXPECT_EQ(view.clicked_unit(), nullptr);
    actor(s, 10, OBJ_DECOR)->owner = &decor;
    decor.type = OBJ_DECOR;
    EXPECT_EQ(view.clicked_decor(), 5);
    EXPECT_EQ(view.clicked_item_identity(), 0);

    input_device.left_button.press_x = 10; // beside every wall
    EXPECT_EQ(view.clicked_decor(), 0);
    // The device outlives this test, so the press is cleared to keep later tests from seeing it.
    input_device.event_is_mouse = 0;
    input_device.event_kind = 0;
    input_device.left_button = {};
}

TEST_F(PickTest, APersonAnswersThroughItsAccessoryAndTheItemsInItsHands) {
    // A standing figure is clicked as often on what she holds (the arrow over her head, a
    // tray) or wears as on her body: each stands for her.
    const int32_t recno = unit_array.add_unit(Unit::TYPE_STORY);
    Unit* host = unit_array.get_unit(recno);
    ASSERT_NE(host, nullptr);
    Sector* s = sector(-100, 100);
    Item arrow, tray;
    arrow.type = OBJ_RIGHT_HAND_ITEM;
    arrow.user_unit_id = recno;
    tray.type = OBJ_LEFT_HAND_ITEM;
    tray.user_unit_id = recno;
    UnitAccessory hat;
    hat.type = OBJ_UNIT_ACCESSORY;
    hat.unit_id = recno;
    input_device.event_is_mouse = 1;
    input_device.event_kind = EVENT_LEFT_PRESS;
    input_device.left_button.clicks = 1;
    input_device.left_button.press_x = 320;
    input_device.left_button.press_y = 240;
    // Depths fall from 60 to 20, so each part added becomes the nearest and takes the click from
    // those before it.
    const std::pair<WorldObject*, float> parts[] = {{&hat, 60}, {&tray, 40}, {&arrow, 20}};
    for (const auto& [part, depth] : parts) {
        actor(s, depth, part->type)->owner = part; // each nearer than the one before
        EXPECT_EQ(view.clicked_unit(), host) << "type " << part->type;
        EXPECT_EQ(BaseView::unit_of(part), host);
    }
    EXPECT_EQ(view.clicked_item_identity(), 0) << "a held item is no placed item";
    // The arrow at 20 is still the nearest, so the click ends there with no unit, although the
    // tray and the hat behind it still lead to the host.
    arrow.user_unit_id = 0;
    EXPECT_EQ(view.clicked_unit(), nullptr) << "an item nobody holds";
    EXPECT_EQ(BaseView::unit_of(nullptr), nullptr);
    input_device.event_is_mouse = 0;
    input_device.event_kind = 0;
    input_device.left_button = {};
    unit_array.del_unit(recno);
}

// Checks that deinit may be called before init, and that a slot number kept past deinit gives null
// once the actor array is gone.
TEST(BaseViewActors, InitAndDeinit) {
    base_view_deinit(); // nothing to free
    base_view_init();
    ASSERT_NE(base_view_actors, nullptr);
    const int32_t slot = base_view_actors->add(nullptr);
    EXPECT_NE(BaseView::get_actor(slot), nullptr);
    base_view_deinit();
    EXPECT_EQ(base_view_actors, nullptr);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr);
}
