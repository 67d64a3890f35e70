// The sample entrance door and the clips its record names in the game folder: each change of
// state waits out the clip of the state it leaves and the people passing through, and the
// door's actor shows the clip of the state it is in.
#include "../mesh/ActorBuild.h"
#include "SampleItemSet.h"
#include "item/ItemDoor.h"
#include "mesh/BoneNameRes.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {
class SampleDoor : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    int32_t door_item = 0;

    void SetUp() override {
        open_sample_items();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        open_item_model_dir();
        animation_res.init();
        door_item = item_res.find_item("ENTRDOOR01");
        ASSERT_GE(door_item, 1);
        sys.game_time_ms = 0;
    }
    void TearDown() override {
        sys.game_time_ms = 0;
        animation_res.deinit();
        model_dir.deinit();
        close_sample_items();
        std::filesystem::current_path(here);
    }
};
} // namespace

TEST_F(SampleDoor, TheDoorChangesStateByItsClipsAndItsPassers) {
    ItemDoor door;
    door.item_id = door_item;
    // The door's set: "dopening" 100 to 600 ms and "dclosing" 700 to 1200 ms.
    EXPECT_EQ(door.get_state_anim_length(ItemDoor::OPENING), 500u);
    EXPECT_EQ(door.get_state_anim_length(ItemDoor::CLOSING), 500u);

    struct Step {
        uint32_t now;
        bool passer; // someone is passing at this tick
        uint8_t state;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"stays shut with nobody", {{100, false, 0}, {2000, false, 0}}},
        {"opens, waits out the opening, closes when empty",
         {{100, true, 1},
          {400, true, 1},
          {600, true, 2},
          {900, true, 2},
          {1000, false, 3},
          {1400, false, 3},
          {1500, false, 0}}},
        {"leaves before it is open: the opening still plays out",
         {{100, true, 1}, {200, false, 1}, {600, false, 2}, {700, false, 3}}},
        {"someone comes while it closes: it shuts first, then opens again",
         {{100, true, 1}, {600, false, 2}, {700, false, 3}, {900, true, 3}, {1200, true, 0}, {1300, true, 1}}},
    };
    for (const Case& c : cases) {
        ItemDoor d;
        d.item_id = door_item;
        sys.game_time_ms = 0;
        d.on_create();
        for (const Step& s : c.steps) {
            sys.game_time_ms = s.now;
            if (s.passer)
                d.add_passer(42);
            else
                d.remove_passer(42);
            d.process();
            EXPECT_EQ(d.door_state, s.state) << c.name << " at " << s.now;
        }
    }
}

TEST_F(SampleDoor, WithoutClipsTheNextTickMovesOn) {
    // A door whose record names no set has clips of no length.
    ItemDoor door;
    EXPECT_EQ(door.get_state_anim_length(ItemDoor::OPENING), 0u);
    door.on_create();
    sys.game_time_ms = 100;
    const bool passing[] = {true, true, false, false};
    const uint8_t states[] = {1, 2, 3, 0};
    for (int i = 0; i < 4; ++i) {
        if (passing[i])
            door.add_passer(3);
        else
            door.remove_passer(3);
        door.process();
        EXPECT_EQ(door.door_state, states[i]) << i;
    }
    door.add_passer(3);
    door.add_passer(3);
    EXPECT_EQ(door.passers.size(), 1u) << "a walker is listed once";
    EXPECT_EQ(door.get_passer(2), nullptr);
    door.on_delete();
    EXPECT_TRUE(door.passers.empty());
    EXPECT_FALSE(door.request_close()) << "only an open door closes";
}

TEST_F(SampleDoor, TheActorShowsTheClipOfTheDoorsState) {
    base_view_init();
    QuadDef quad;
    ItemDoor door;
    door.item_id = door_item;
    door.on_create();
    door.actor_id = base_view_actors->add(&quad.def);
    Actor* actor = BaseView::get_actor(door.actor_id);
    ASSERT_NE(actor, nullptr);

    ItemDoor::update_animation(&door);
    EXPECT_STREQ(actor->anim.name, "idle") << "a closed door rests";
    EXPECT_EQ(actor->anim.loops, 1);
    sys.game_time_ms = 50;
    door.add_passer(7);
    door.process();
    EXPECT_STREQ(actor->anim.name, "dopening") << "the change of state starts the clip";
    EXPECT_EQ(actor->anim_start, 50u);
    EXPECT_EQ(actor->anim.loops, 0);
    sys.game_time_ms = 300;
    actor->anim_elapsed = 250; // as the frame left it
    ItemDoor::update_animation(&door);
    EXPECT_EQ(actor->anim_elapsed, 250u) << "a playing clip is not restarted";
    // A clip lost from the actor (the view made it again) is laid again.
    actor->set_animation(actor->anim_set, "idle", 0, 1, 0, 0);
    ItemDoor::update_animation(&door);
    EXPECT_STREQ(actor->anim.name, "dopening");
    ItemDoor::update_animation(nullptr);

    door.actor_id = 0;
    base_view_deinit();
}
