/*
 * Checks how a scene keeps its sectors, actors, lights, occluders and billboards, and in what
 * order a frame visits them. The tests build small scenes along the x axis in front of a fixed
 * camera, call one stage such as a box query, a visibility update or a render pass, and read the
 * state it leaves in the objects. Draw order is read from stamps on the actors, and light state
 * through a hook called while actors are sorted. Many actors live on the stack, so several tests
 * reset the scene at their end to unlink them.
 */
#include "core/CallLog.h"
#include "mesh/ActorBuild.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "render/VgaBuf.h"
#include "scene/Billboard.h"
#include "scene/Occluder.h"
#include "scene/RenderBatch.h"
#include "scene/DefaultSceneView.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/SectorTreeNode.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {
BoundBox box_at(float x, float y, float z, float half) {
    return {{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

// Walks the tree itself, so that its result can be held against the count the scene keeps.
int32_t count_nodes(const SectorTreeNode* n) {
    return n ? 1 + count_nodes(n->left) + count_nodes(n->right) : 0;
}

// The default camera: eye at (-100, 0, 0) looking along +x.
class SceneTest : public ::testing::Test, protected DefaultSceneView {
protected:
    void SetUp() override {
        open_scene_view();
        // Several tests ask for visible sectors without rendering first, so the matrices must be
        // ready beforehand.
        view.update_matrices();
    }

    // Adds a cube on the camera's line of sight, so x alone sets the distance: x 0 is 100 from the
    // eye. The scene owns the sector and deletes it on reset.
    Sector* sector_at(float x, float half = 5) {
        Sector* s = scene.add_sector();
        s->reset(box_at(x, 0, 0, half));
        return s;
    }

    static void place(Actor& a, float x) { a.set_position({x, 0, 0}); }
};
} // namespace

TEST_F(SceneTest, LookupsOutsideTheirRangesAreNull) {
    Sector* s = scene.add_sector();
    EXPECT_EQ(s->scene, &scene);
    // Sectors are numbered from 1 and lights from 0, so with one of each, sector 1 and light 0 are
    // the valid numbers.
    EXPECT_EQ(scene.get_sector(1), s);
    EXPECT_EQ(scene.get_sector(0), nullptr);
    EXPECT_EQ(scene.get_sector(2), nullptr);
    Light* l = scene.add_light();
    EXPECT_EQ(scene.get_light(0), l);
    EXPECT_EQ(scene.get_light(-1), nullptr);
    EXPECT_EQ(scene.get_light(1), nullptr);
    scene.remove_light(l);
    EXPECT_EQ(scene.get_light_count(), 0);
    scene.remove_sector(s);
    Sector stranger;
    scene.remove_sector(&stranger); // not in the list: ignored
    EXPECT_EQ(scene.get_sector_count(), 0);
}

TEST_F(SceneTest, BoxTreeHasTwoNMinusOneNodes) {
    for (int n : {1, 2, 3, 7, 16}) {
        scene.reset(nullptr);
        // The formula scatters the centres, 0, 80, 160, 20 and so on, so sectors do not arrive
        // sorted by position. From the twelfth on the centres repeat.
        for (int i = 0; i < n; ++i)
            sector_at(float(i * 37 % 11) * 20, 5);
        int32_t count = 0;
        // The tree is built on demand by the first query, so the node counts below must be read
        // after it.
        scene.find_sectors_at(box_at(0, 0, 0, 1e6f), &count);
        EXPECT_EQ(count, n);
        // A binary tree with a sector in each leaf has n leaves and n - 1 inner nodes: 7 sectors
        // give 13.
        EXPECT_EQ(scene.tree_node_count, 2 * n - 1);
        EXPECT_EQ(count_nodes(scene.sector_tree), 2 * n - 1);
        for (int i = 1; i <= n; ++i)
            ASSERT_NE(scene.get_sector(i)->tree_node, nullptr);
    }
    // Coincident centres split at the middle of the range.
    scene.reset(nullptr);
    // Five cubes of different size share one centre, so no position can divide them. The split
    // must still end with one sector per leaf, which makes 9 nodes.
    for (int i = 0; i < 5; ++i)
        sector_at(0, float(i + 1));
    int32_t count = 0;
    scene.find_sectors_at(box_at(0, 0, 0, 1), &count);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(count_nodes(scene.sector_tree), 9);
    // Adding a sector drops the tree and clears the links.
    Sector* first = scene.get_sector(1);
    sector_at(100);
    EXPECT_EQ(scene.sector_tree, nullptr);
    EXPECT_EQ(first->tree_node, nullptr);
}

TEST_F(SceneTest, QueriesFindTouchingSectors) {
    sector_at(0);
    Sector* far = sector_at(100);
    int32_t count = -1;
    Sector** found = scene.find_sectors_at({{5, -1, -1}, {6, 1, 1}}, &count); // touches the first's face
    ASSERT_EQ(count, 1);
    EXPECT_EQ(found[0], scene.get_sector(1));
    // The box lies in the gap between the sectors, which end at 5 and begin at 95.
    found = scene.find_sectors_at({{50, -1, -1}, {60, 1, 1}}, &count);
    EXPECT_EQ(count, 0);
    far->set_enabled(0);
    scene.find_sectors_in_view(&view, &count);
    EXPECT_EQ(count, 1); // disabled sectors are not found in a view

    Scene empty;
    empty.init();
    // A scene without sectors returns null but still writes the count, which held 1 before this
    // call.
    EXPECT_EQ(empty.find_sectors_at(box_at(0, 0, 0, 1), &count), nullptr);
    EXPECT_EQ(count, 0);
}

// A released actor leaves the scene's list and its sector's, wherever it was linked: the scene
// never keeps an entry of a freed actor.
TEST_F(SceneTest, AReleasedActorLeavesTheScenesListAndItsSector) {
    Sector* sector = sector_at(0);
    auto* both = new Actor;
    auto* listed = new Actor;
    scene.add_actor(both);
    sector->add_actor(both);
    scene.add_actor(listed);
    // Joining a sector does not take an actor off the scene's own list, so both actors are
    // counted.
    ASSERT_EQ(scene.get_actor_count(), 2);
    delete both;
    EXPECT_EQ(scene.get_actor_count(), 1);
    EXPECT_EQ(sector->actor_head, nullptr);
    delete listed;
    EXPECT_EQ(scene.get_actor_count(), 0);
}

TEST_F(SceneTest, ActorsLinkIntoOneListAtATime) {
    Actor a, b, c;
    scene.add_actor(&a);
    // Adding an actor twice must not link it twice, or the list would run in a circle.
    scene.add_actor(&a);
    EXPECT_EQ(scene.get_actor_count(), 1);
    EXPECT_EQ(a.scene, &scene);
    scene.remove_actor(&b); // not listed: its scene is cleared all the same
    EXPECT_EQ(scene.get_actor_count(), 1);
    scene.remove_actor(&a);
    EXPECT_EQ(a.scene, nullptr);

    Sector* sa = sector_at(0);
    Sector* sb = sector_at(50);
    // New actors are linked in at the head, so the first one added ends up as the tail.
    sa->add_actor(&a);
    sa->add_actor(&b);
    sa->add_actor(&c); // head c, b, a tail
    EXPECT_EQ(sa->actor_head, &c);
    EXPECT_EQ(sa->actor_tail, &a);
    // Adding to another sector unlinks the actor from its old one first. Taking the tail and then
    // the head checks that both end pointers and the neighbour's links are mended.
    sb->add_actor(&a); // the tail leaves
    EXPECT_EQ(sa->actor_tail, &b);
    EXPECT_EQ(b.sector_next, nullptr);
    sb->add_actor(&c); // the head leaves
    EXPECT_EQ(sa->actor_head, &b);
    EXPECT_EQ(b.sector_prev, nullptr);
    EXPECT_EQ(sb->actor_head, &c);
    EXPECT_EQ(sb->actor_tail, &a);
    EXPECT_EQ(c.sector, sb);
    EXPECT_EQ(c.scene, &scene);
    sb->remove_actor(&b); // taken from whichever sector holds it
    // b was the last actor left in this sector, so head and tail must both become null.
    EXPECT_EQ(sa->actor_head, nullptr);
    EXPECT_EQ(sa->actor_tail, nullptr);
    EXPECT_EQ(b.scene, nullptr);
    scene.reset(nullptr); // sectors deleted: their actors unlinked
    EXPECT_EQ(a.sector, nullptr);
    EXPECT_EQ(c.scene, nullptr);
}

TEST_F(SceneTest, ResetKeepsBoundsUnlessGivenAndOccludersAndBillboardsKeepOrder) {
    const BoundBox b = box_at(0, 0, 0, 1000);
    scene.reset(&b);
    scene.reset(nullptr);
    EXPECT_EQ(scene.bounds.max.x, 1000.0f);

    // The plane counts 1, 2 and 3 serve as tags, to tell which occluder is which after a removal.
    for (int i = 0; i < 3; ++i)
        scene.get_occluder(scene.add_occluder())->plane_count = i + 1;
    // The first two occluders count as active. Removing index 0 takes one of them away and moves
    // the others down; index 1 is then the inactive third, so its removal leaves the active count
    // at 1.
    scene.active_occluders = 2;
    scene.remove_occluder(0);
    EXPECT_EQ(scene.active_occluders, 1);
    EXPECT_EQ(scene.get_occluder(0)->plane_count, 2);
    scene.remove_occluder(1);
    EXPECT_EQ(scene.active_occluders, 1);
    EXPECT_EQ(scene.get_occluder_count(), 1);

    auto* bb = new Billboard[4];
    // The queue runs from the greatest depth to the least, and equal depths keep the order they
    // were queued in, so the two nines stay as 1 then 2.
    const float depths[4] = {5, 9, 9, 1};
    for (int i = 0; i < 4; ++i) {
        bb[i].sort_depth = depths[i];
        scene.queue_billboard(&bb[i]);
    }
    std::vector<Billboard*> order;
    // The first node is only a list head without a billboard, so the walk starts at its next.
    for (BillboardQueueNode* n = scene.billboard_queue->next; n; n = n->next)
        order.push_back(n->billboard);
    EXPECT_EQ(order, (std::vector<Billboard*>{&bb[1], &bb[2], &bb[0], &bb[3]}));
    scene.render_billboard(&view); // draws the queue and empties it
    EXPECT_EQ(scene.billboard_queue->next, nullptr);
    // Queued billboards still belong to the caller. They may be freed only now that the queue no
    // longer points to them.
    delete[] bb;

    // A billboard added this way passes to the scene, so the test does not delete it. Adding it
    // again must not list it twice.
    auto* owned = new Billboard;
    EXPECT_EQ(scene.add_billboard(owned), 1);
    EXPECT_EQ(scene.add_billboard(owned), 1);
    scene.clear_billboards();
    EXPECT_EQ(scene.billboard_count, 0);
}

TEST_F(SceneTest, VisibleSectorsAreSortedByPriorityThenNearness) {
    Sector* far = sector_at(100);
    Sector* near = sector_at(0);
    // The eye is at -100 and looks along +x, so a sector at -300 lies behind it and is left out.
    Sector* behind = sector_at(-300);
    Sector* mid = sector_at(50);
    (void)behind;
    scene.update_visible_sectors(&view);
    ASSERT_EQ(scene.visible_count, 3);
    EXPECT_EQ(scene.visible[0], near);
    EXPECT_EQ(scene.visible[1], mid);
    EXPECT_EQ(scene.visible[2], far);
    // A higher priority goes before nearness: the sector 200 away now precedes the one 100 away.
    far->priority = 1;
    scene.update_visible_sectors(&view);
    EXPECT_EQ(scene.visible[0], far);
    EXPECT_EQ(scene.visible[1], near);

    // With the sectors disabled the visible list is empty, so what is drawn below can only be the
    // scene's own actor.
    scene.set_all_sectors_enabled(0);
    QuadDef def;
    Actor free_actor;
    def.make(free_actor);
    scene.add_actor(&free_actor);
    scene.render(&view);
    EXPECT_EQ(scene.visible_count, 0);
    EXPECT_EQ(free_actor.last_drawn_pass, 2); // free actors draw in passes 1 and 2
    scene.reset(nullptr);                     // the actors go before the scene
}

TEST_F(SceneTest, DrawStampsFollowThePasses) {
    scene.set_group_passes(1);
    Sector* near = sector_at(0, 20);
    Sector* far = sector_at(100, 20);
    WorldObject effect; // render group 3
    effect.type = WORLD_TYPE_EFFECT_HOST;
    QuadDef def(1, 2); // drawn in pass 2
    Actor a1, a2, a3, b1, b2, hidden;
    for (Actor* a : {&a1, &a2, &a3, &b1, &b2, &hidden})
        def.make(*a);
    for (auto [a, x] : {std::pair{&a1, 10.0f}, {&a2, -5.0f}, {&a3, 0.0f}})
        place(*a, x);
    place(b1, 110);
    place(b2, 90);
    // The render group comes from the owner: the effect host puts a3 and b2 into group 3, while
    // actors without an owner fall into group 1.
    a3.owner = &effect;
    b2.owner = &effect;
    hidden.visible = 0;
    // The pass would not hand out 77, so the 0 found later shows that the walk itself cleared the
    // stamp.
    hidden.draw_stamp = 77;
    for (Actor* a : {&a1, &a2, &a3, &hidden})
        near->add_actor(a);
    for (Actor* a : {&b1, &b2})
        far->add_actor(a);

    // Pass 1: nearest sector first, each sector's actors front to back.
    scene.update_visible_sectors(&view);
    scene.draw_stamp = 1;
    scene.render_pass(&view, 1);
    // Stamps are handed out from the scene's counter, set to 1 above. The near sector's actors
    // stand at -5, 0 and 10, then come the far one's at 90 and 110.
    EXPECT_EQ(a2.draw_stamp, 1);
    EXPECT_EQ(a3.draw_stamp, 2);
    EXPECT_EQ(a1.draw_stamp, 3);
    EXPECT_EQ(b2.draw_stamp, 4);
    EXPECT_EQ(b1.draw_stamp, 5);
    EXPECT_EQ(hidden.draw_stamp, 0); // failed its visibility

    // Pass 2 in a full render: sectors back to front, render group 1 then 3, each back to front.
    scene.render(&view);
    // Pass 2 overwrites the stamps of pass 1 and goes on from 6. Group 1 of both sectors is
    // finished before group 3 begins: b1, a1, a2, then b2, a3.
    EXPECT_EQ(b1.draw_stamp, 6);
    EXPECT_EQ(a1.draw_stamp, 7);
    EXPECT_EQ(a2.draw_stamp, 8);
    EXPECT_EQ(b2.draw_stamp, 9);
    EXPECT_EQ(a3.draw_stamp, 10);
    // Group n is counted at index n - 1. The hidden actor joins a1 and a2 in group 1, and a3 is
    // alone in group 3.
    EXPECT_EQ(near->group_counts[0], 3); // every actor walked is counted, visible or not
    EXPECT_EQ(near->group_counts[2], 1);
    EXPECT_EQ(far->group_counts[1], 0);
    EXPECT_EQ(a3.last_drawn_pass, 2);
    scene.reset(nullptr);
}

namespace {
// What the lights were while each sector's actors were sorted.
std::vector<std::vector<uint8_t>> light_states;
// The sort hook is a plain function without a user argument, so the scene and sectors it reads are
// handed over here. The test must set them before it renders.
Scene* lit_scene;
Sector* lit_sector[2];

// Takes one row per call: the scene's lights in order, then the first light of both sectors. Pass
// 2 sorts as well, so it is skipped to keep one row per sector.
void record_lights(int32_t pass, View3D*, Actor**, int32_t) {
    if (pass != 1) return;
    std::vector<uint8_t> on;
    for (int32_t i = 0; i < lit_scene->get_light_count(); ++i)
        on.push_back(lit_scene->get_light(i)->on);
    for (Sector* s : lit_sector)
        on.push_back(s->get_light(0)->on);
    light_states.push_back(on);
}
} // namespace

TEST_F(SceneTest, LightsAreSwitchedAroundEachSector) {
    // Ambient lights switch on without a device.
    Light* global = scene.add_light();
    global->init(Light::AMBIENT);
    Light* idle = scene.add_light(); // never initialised: not active
    Sector* near = sector_at(0);
    Sector* dark = sector_at(100);
    dark->lights_off = 1;
    near->add_light()->init(Light::AMBIENT);
    dark->add_light()->init(Light::AMBIENT);
    Actor a, b;
    place(a, 0);
    place(b, 100);
    near->add_actor(&a);
    dark->add_actor(&b);
    lit_scene = &scene;
    lit_sector[0] = near;
    lit_sector[1] = dark;
    light_states.clear();
    view.set_sort_hook(record_lights);
    scene.render(&view);
    // Near sector: scene light on with its own; dark sector: scene lights off, its own on.
    ASSERT_EQ(light_states.size(), 2u);
    // The columns are the global light, the idle one, the near sector's and the dark sector's. The
    // near sector is closer and so gives the first row.
    EXPECT_EQ(light_states[0], (std::vector<uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(light_states[1], (std::vector<uint8_t>{0, 0, 0, 1}));
    // After the render every light is off.
    EXPECT_EQ(global->on, 0);
    EXPECT_EQ(idle->on, 0);
    EXPECT_EQ(near->get_light(0)->on, 0);
    EXPECT_EQ(dark->get_light(0)->on, 0);
    scene.reset(nullptr);
}

TEST_F(SceneTest, SixHundredLightsRenderAndRestore) {
    // Four active lights among 600, two of them far beyond the 512th.
    const int active[] = {0, 100, 550, 599};
    for (int i = 0; i < 600; ++i) {
        Light* l = scene.add_light();
        l->init(Light::AMBIENT);
        l->enabled = std::find(std::begin(active), std::end(active), i) != std::end(active);
    }
    auto on_list = [this] {
        std::vector<int> on;
        for (int i = 0; i < scene.get_light_count(); ++i)
            if (scene.get_light(i)->on) on.push_back(i);
        return on;
    };
    scene.render(&view);
    EXPECT_TRUE(on_list().empty());
    scene.turn_on_lights();
    EXPECT_EQ(on_list(), (std::vector<int>{0, 100, 550, 599}));
    // Two lights are put out by hand before the scene turns off the rest. turn_off_lights
    // remembers only those lit at that moment, so restore_lights must bring back 100 and 599 but
    // not 0 and 550.
    scene.get_light(0)->turn_off();
    scene.get_light(550)->turn_off();
    scene.turn_off_lights();
    EXPECT_TRUE(on_list().empty());
    scene.restore_lights();
    EXPECT_EQ(on_list(), (std::vector<int>{100, 599}));
    scene.clear_lights();
}

TEST_F(SceneTest, ExtraPlaneFadesWithGroundDistance) {
    Sector* s = sector_at(0);
    Plane* plane = Plane::make_new();
    plane->create(3, 1, 1, 0);
    plane->materials[0].lighting_word = 0xFFFF;
    s->extra_plane = plane;
    struct Case {
        float distance;
        bool drawn;
        bool faded;
        uint32_t alpha;
    } cases[] = {
        {1450, true, false, 0}, {2261, true, true, 127}, {3072, true, true, 0}, {3073, false, false, 0}};
    // The fade runs from 1450 to 3072. At 2261, halfway, 811 / 1622 of 255 is 127.5, cut to 127.
    // At 3072 the plane is still drawn with alpha 0, and one unit further it is not drawn.
    for (const Case& c : cases) {
        ViewCamera cam = view.camera;
        cam.target = {0, c.distance, 40}; // the height does not count
        view.set_camera(&cam);
        // The flag is cleared for every case, so a tint seen below was set by this call and not
        // left over from the case before.
        plane->flags_a = 0;
        EXPECT_EQ(s->update_extra_plane_fade(&view), c.drawn) << c.distance;
        EXPECT_EQ((plane->flags_a & Plane::A_TINT) != 0, c.faded) << c.distance;
        if (c.faded) {
            EXPECT_EQ(plane->color >> 24, c.alpha) << c.distance;
            EXPECT_EQ(plane->color & 0xFFFFFF, 0xFFFFFFu);
            // Fading clears the bits 0x0F00 of the lighting word and leaves the others.
            EXPECT_EQ(plane->materials[0].lighting_word, 0xF0FFu);
        }
    }
}

TEST_F(SceneTest, AttachedPlanesForgetARemovedSector) {
    Sector* s = sector_at(0);
    Plane* water = Plane::make_new();
    water->set_sector(s);
    water->add_to_sector();
    Plane* other = Plane::make_new();
    other->set_sector(s);
    other->add_to_sector();
    // This plane leaves by itself, so one attached plane remains for the sector's removal to deal
    // with.
    other->remove_from_sector();
    EXPECT_EQ(s->get_attached_plane_count(), 1);
    EXPECT_TRUE(s->has_attached_planes());
    scene.remove_sector(s);
    // The plane outlives the sector, so its pointer must be cleared, or the next call would reach
    // into freed memory.
    EXPECT_EQ(water->sector, nullptr);
    water->remove_from_sector(); // nothing left to reach
    Plane::free_plane(water);
    Plane::free_plane(other);
}

TEST_F(SceneTest, SectorActorFadesThroughItsModelPlane) {
    Sector* s = sector_at(0);
    Plane* model = Plane::make_new();
    model->create(3, 1, 1, 0);
    Plane* own = Plane::make_new();
    own->create(3, 1, 1, 0);
    // The two words differ so that their source can be told. The model's 0x1F00 without the bits
    // 0x0F00 is 0x1000, while the actor's own 0x0F00 would become 0, so the result must come from
    // the model.
    model->materials[0].lighting_word = 0x1F00;
    own->materials[0].lighting_word = 0x0F00;
    s->sector_actor = new Actor;
    s->sector_actor->def = new ActorDef;
    s->sector_actor->def->load_from_plane(model, nullptr);
    s->sector_actor->plane = own;
    ViewCamera cam = view.camera;
    // 2000 lies between 1450 and 3072, so the model is tinted; 4000 further down is past the end
    // and nothing is to be drawn.
    cam.target = {2000, 0, 0};
    view.set_camera(&cam);
    EXPECT_TRUE(s->update_sector_actor_fade(&view));
    EXPECT_NE(model->flags_a & Plane::A_TINT, 0);
    EXPECT_EQ(own->materials[0].lighting_word, 0x1000u);
    cam.target = {4000, 0, 0};
    view.set_camera(&cam);
    EXPECT_FALSE(s->update_sector_actor_fade(&view));
    scene.reset(nullptr); // deletes the actor with its own plane and its definition with its model
}

TEST_F(SceneTest, OccludersFacingTheCameraMoveToTheFrontAndHideWhatIsBehind) {
    Sector* hidden = sector_at(60, 2);
    Sector* open = sector_at(0, 2);
    (void)open;
    // This quad lies in the plane y = 0, which passes through the eye, so it is seen as a line and
    // can hide nothing. The other stands across the view at x 30, in front of the sector at 60 but
    // behind the one at 0.
    const D3DVECTOR edge_on[4] = {{-200, 0, -10}, {200, 0, -10}, {200, 0, 10}, {-200, 0, 10}};
    const D3DVECTOR facing[4] = {{30, -20, -20}, {30, 20, -20}, {30, 20, 20}, {30, -20, 20}};
    Occluder* a = scene.get_occluder(scene.add_occluder());
    for (int i = 0; i < 4; ++i)
        a->corners[i] = facing[i];
    Occluder* b = scene.get_occluder(scene.add_occluder());
    for (int i = 0; i < 4; ++i)
        b->corners[i] = edge_on[i];
    scene.prepare_occluders(&view);
    EXPECT_EQ(scene.active_occluders, 1);
    EXPECT_EQ(scene.get_occluder(0)->corners[0].x, 30.0f);
    int32_t count = 0;
    Sector** found = scene.find_sectors_in_view(&view, &count);
    ASSERT_EQ(count, 1);
    EXPECT_NE(found[0], hidden);
    scene.end_occluders();
    // With occlusion off, prepare_occluders activates none, and the sector behind the quad is
    // found again.
    scene.set_occlusion_enabled(0);
    scene.prepare_occluders(&view);
    EXPECT_EQ(scene.active_occluders, 0);
    scene.find_sectors_in_view(&view, &count);
    EXPECT_EQ(count, 2);
}

TEST_F(SceneTest, ShownOccludersBecomeOneTwoSidedPlane) {
    const D3DVECTOR facing[4] = {{30, -20, -20}, {30, 20, -20}, {30, 20, 20}, {30, -20, 20}};
    for (int k = 0; k < 2; ++k) {
        Occluder* o = scene.get_occluder(scene.add_occluder());
        for (int i = 0; i < 4; ++i)
            o->corners[i] = {facing[i].x + 10.0f * float(k), facing[i].y, facing[i].z};
    }
    // The switch must be set before prepare_occluders, which builds the plane from the occluders
    // it activates.
    scene.set_show_occluders(1);
    scene.prepare_occluders(&view);
    ASSERT_EQ(scene.active_occluders, 2);
    Plane* p = scene.occluder_plane;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->owner_kind, 9);
    EXPECT_EQ(p->vertex_count, 8);
    // A quad takes 4 vertices and 2 triangles, and both sides are drawn, so two quads give 8
    // vertices and 2 * 2 * 2 = 8 faces.
    EXPECT_EQ(p->face_count, 8);
    ASSERT_EQ(p->material_count, 1);
    EXPECT_EQ(p->materials[0].stage_mode, 14);
    EXPECT_EQ(p->materials[0].diffuse, 0xFF000000u);
    int32_t stride = 0;
    auto* v = static_cast<const uint8_t*>(p->get_vertices(&stride));
    // Activation walks from the last occluder, so the one at x 40 now comes first.
    float x0, x1;
    std::memcpy(&x0, v, 4);
    // Vertex 4 is the first corner of the second quad; the x coordinate is the first float of a
    // vertex.
    std::memcpy(&x1, v + 4 * stride, 4);
    EXPECT_EQ(x0, 40.0f);
    EXPECT_EQ(x1, 30.0f);
    EXPECT_TRUE(p->can_render());
}

TEST_F(SceneTest, PortalModeStartsFromTheCameraSector) {
    sector_at(0);
    Sector* home = sector_at(100, 20);
    view.sector_cache = 1;
    ViewCamera cam = view.camera;
    // The second sector spans 80 to 120 along x, so a target at 110 places the camera inside it.
    cam.target = {110, 0, 0};
    view.set_camera(&cam);
    const PlaneEq mirror = {0, 0, 1, 5};
    view.add_clip_plane(mirror);
    scene.update_visible_sectors(&view);
    EXPECT_EQ(view.cached_sector, home);
    ASSERT_EQ(scene.visible_count, 1);
    EXPECT_EQ(scene.visible[0], home);
    // The clip plane added to the view is handed on to the sector the walk starts from.
    EXPECT_EQ(home->clip_plane_count, 1);
    scene.render(&view); // after the frame no sector keeps portal clip planes
    EXPECT_EQ(home->clip_plane_count, 0);
}

TEST_F(SceneTest, PreRenderDrawsLastFramesVisibleSectorsInPassOne) {
    Sector* s = sector_at(0);
    QuadDef def;
    Actor a;
    def.make(a);
    s->add_actor(&a);
    view.set_batching(true);
    // pre_render does not look for visible sectors itself. It takes the list of the last update,
    // which is still empty here, so the actor is not reached.
    view.pre_render(); // nothing visible yet
    EXPECT_EQ(a.last_drawn_pass, 0);
    scene.update_visible_sectors(&view);
    view.pre_render();
    EXPECT_EQ(a.last_drawn_pass, 1);
    // The sector has no lights and still gets a set of its own, the first in the view's batch.
    EXPECT_EQ(s->light_set_id, 1);
    scene.reset(nullptr);
}
