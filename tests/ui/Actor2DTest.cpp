// The 2D actor holder: the materials it turns into 2D ones, loading a model and its animation
// set from the game folder, animating, placing and releasing.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/GameFolderDevice.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "shell/DisplayMode.h"
#include "ui/Actor2D.h"
#include "ui/View2D.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(Actor2DHolder, AttachTurnsBlendZeroAndTenIntoTheTwoDStateAndReleaseFreesAll) {
    Plane& plane = *Plane::make_new(); // the actor's own plane: it goes with the actor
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
    EXPECT_FLOAT_EQ(actor->get_position().x, 0.0f);
    view.clear();
    EXPECT_EQ(actor->sector, nullptr);

    view.place_actor(0, 0, 0, &holder, 0, 0, 0, 1.0f);
    holder.release(); // leaves the sector, frees the actor and its definition
    EXPECT_EQ(holder.actor, nullptr);
    EXPECT_EQ(s->actor_head, nullptr);
    holder.release(); // twice is harmless
}

namespace {
// The game folder's models, read as loose files.
class Actor2DLoad : public GameFolderDevice {
protected:
    void SetUp() override {
        GameFolderDevice::SetUp();
        model_dir.deinit();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
    }
};
} // namespace

TEST_F(Actor2DLoad, LoadsItsModelAndSetAndAnimatesAndPlacesIt) {
    Actor2D person;
    person.load("INTERIOR\\UNIT\\PERSON", "PERSON");
    Actor* a = person.actor;
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->anim_set, nullptr);
    EXPECT_EQ(a->anim_set->loaded, 2);
    ASSERT_NE(a->def, nullptr);
    ASSERT_NE(a->def->model, nullptr);
    EXPECT_EQ(a->def->model->kind, Model::ANIMATED);
    EXPECT_NE(a->def->model->bone_tree, nullptr) << "linked to its set";
    EXPECT_EQ(a->reflection_levels[0], 0);
    EXPECT_EQ(a->reflection_levels[1], 0);
    ASSERT_NE(a->plane, nullptr);
    const Material& first = a->plane->materials[0];
    EXPECT_EQ(first.blend_mode, 3);
    EXPECT_EQ(first.stage_mode, 0x10002) << "a plain stage mode becomes texture colour and diffuse alpha";
    EXPECT_EQ(first.pass_kind, 2);
    EXPECT_NE(a->plane->materials[1].pass_kind, 2) << "only the first material";
    EXPECT_NE(a->plane->change_flags & Plane::CHANGED_MATERIALS, 0u);

    person.set_animation("IDLE", 250, 1, 0, 0.0f);
    EXPECT_STREQ(a->anim.name, "idle");
    EXPECT_FLOAT_EQ(a->anim.start, 1000.0f);
    EXPECT_FLOAT_EQ(a->anim.end, 3000.0f);
    EXPECT_EQ(a->anim.loops, 1);
    EXPECT_EQ(a->anim_start, 250u);

    select_display_mode(2);
    View2D view;
    view.init();
    EXPECT_EQ(view.place_actor(100, 200, 0, &person, 0.5f, -0.25f, 1.0f, 2.5f), 1);
    EXPECT_FLOAT_EQ(a->yaw, 0.5f);
    EXPECT_FLOAT_EQ(a->pitch, -0.25f);
    EXPECT_FLOAT_EQ(a->roll, 1.0f);
    EXPECT_FLOAT_EQ(a->scale, 2.5f);
    EXPECT_FLOAT_EQ(a->get_position().x, 100.0f - 512.0f);
    EXPECT_FLOAT_EQ(a->get_position().y, 200.0f - 384.0f);
    person.release(); // the set and the definition go with the actor
    EXPECT_EQ(person.actor, nullptr);

    Actor2D table;
    table.load("INTERIOR\\ITEM\\TABLE", nullptr);
    ASSERT_NE(table.actor->plane, nullptr);
    EXPECT_EQ(table.actor->anim_set, nullptr);
    EXPECT_EQ(table.actor->plane->materials[0].blend_mode, 3);
    view.deinit();
}
