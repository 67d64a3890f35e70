// The views' actors of world objects: creation with the owner's type code and the views' blend
// modes, and deletion that unlinks the actor and frees its slot.
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

namespace {
class ActorLinkTest : public ::testing::Test {
protected:
    View3D view3d;
    Scene scene;
    BaseView view{"TestView"};

    void SetUp() override {
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
    }
    void TearDown() override { base_view_deinit(); }
};
} // namespace

TEST_F(ActorLinkTest, AddStampsTheOwnerAndLinksTheScene) {
    WorldObject lamp;
    Actor* a = view.add_actor(nullptr, OBJ_STREET_LIGHT, &lamp);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lamp.type, OBJ_STREET_LIGHT);
    EXPECT_EQ(a->owner, &lamp);
    EXPECT_EQ(a->scene, &scene);
    EXPECT_EQ(BaseView::get_actor(a->slot), a);

    // The editing tools' actors have no owner at all.
    Actor* tool = view.add_actor(nullptr, -1, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->owner, nullptr);
    const int32_t slot = tool->slot;
    view.delete_actor(tool);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr);
    EXPECT_EQ(scene.actor_count, 1);
}

TEST_F(ActorLinkTest, DeleteUnlinksFromSectorOrSceneAndFreesTheSlot) {
    Sector* sector = scene.add_sector();
    WorldObject item;
    Actor* in_sector = view.add_actor(nullptr, OBJ_ITEM, &item);
    sector->add_actor(in_sector);
    Actor* in_scene = view.add_actor(nullptr, OBJ_DECOR, nullptr);
    const int32_t sector_slot = in_sector->slot, scene_slot = in_scene->slot;

    view.delete_actor(sector_slot);
    EXPECT_EQ(sector->actor_head, nullptr);
    EXPECT_EQ(scene.actor_count, 1) << "out of the scene's list as well";
    EXPECT_EQ(BaseView::get_actor(sector_slot), nullptr);
    view.delete_actor(in_scene);
    EXPECT_EQ(scene.actor_count, 0);
    EXPECT_EQ(BaseView::get_actor(scene_slot), nullptr);

    view.delete_actor(sector_slot); // a freed slot: nothing happens
    // The freed slot is handed out again at once.
    Actor* again = view.add_actor(nullptr, OBJ_ITEM, &item);
    EXPECT_EQ(again->slot, scene_slot);

    // An actor of another array with a slot number of this one is left alone.
    Actor stranger;
    stranger.slot = again->slot;
    view.delete_actor(&stranger);
    EXPECT_EQ(BaseView::get_actor(again->slot), again);
}

TEST(BlendModes, ViewsRewriteItemModes) {
    Plane p;
    p.create(0, 0, 6, 1);
    const int32_t before[6] = {0, 1, 10, 13, 2, 14};
    const int32_t after[6] = {14, 14, 15, 19, 2, 14};
    for (int i = 0; i < 6; ++i)
        p.materials[i].blend_mode = before[i];
    p.change_flags = 0;
    BaseView::rewrite_blend_modes(&p);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.materials[i].blend_mode, after[i]) << "mode " << before[i];
    EXPECT_EQ(p.change_flags, Plane::CHANGED_ALL);
    BaseView::rewrite_blend_modes(nullptr); // an actor without a mesh
}
