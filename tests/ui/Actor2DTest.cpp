// The 2D actor holder: the materials it turns into 2D ones, and placing and releasing.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "shell/DisplayMode.h"
#include "ui/Actor2D.h"
#include "ui/View2D.h"

#include <gtest/gtest.h>

TEST(Actor2DHolder, AttachTurnsBlendZeroAndTenIntoTheTwoDStateAndReleaseFreesAll) {
    Plane plane;
    plane.create(3, 1, 3, 1);
    const int32_t blends[3] = {0, 1, 10};
    for (int i = 0; i < 3; ++i) {
        plane.materials[i].blend_mode = blends[i];
        plane.materials[i].stage_mode = 5;
    }
    plane.change_flags = 0;
    auto* actor = new Actor;
    actor->plane = &plane;
    actor->def = new ActorDef;

    Actor2D holder;
    EXPECT_EQ(holder.attach(actor), 3);
    EXPECT_EQ(plane.materials[0].blend_mode, 3);
    EXPECT_EQ(plane.materials[0].stage_mode, 0x10022);
    EXPECT_EQ(plane.materials[0].pass_kind, 2);
    EXPECT_EQ(plane.materials[1].blend_mode, 1); // other blends stay as they are
    EXPECT_EQ(plane.materials[1].stage_mode, 5);
    EXPECT_EQ(plane.materials[2].blend_mode, 3);
    EXPECT_NE(plane.change_flags & Plane::CHANGED_MATERIALS, 0u);

    // Placed for one frame: the 2D sector holds it until the batch is emptied.
    select_display_mode(2);
    View2D view;
    view.init();
    EXPECT_EQ(view.place_actor(512, 384, 0, &holder, 0, 0, 0, 1.0f), 1);
    Sector* s = view.own_scene->get_sector(1);
    EXPECT_EQ(actor->sector, s);
    EXPECT_FLOAT_EQ(actor->position.x, 0.0f);
    view.clear();
    EXPECT_EQ(actor->sector, nullptr);

    view.place_actor(0, 0, 0, &holder, 0, 0, 0, 1.0f);
    holder.release(); // leaves the sector, frees the actor and its definition
    EXPECT_EQ(holder.actor, nullptr);
    EXPECT_EQ(s->actor_head, nullptr);
    holder.release(); // twice is harmless
    plane.clear();
}
