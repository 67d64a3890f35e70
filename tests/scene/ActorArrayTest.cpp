/*
 * Checks which slot numbers the array hands out, and how removal, drawing and clearing treat them.
 * Numbers start at 1, and freed ones are reused before the count grows.
 */
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

TEST(ActorArray, SlotsAreReusedAtOnceNewestFreedFirst) {
    ActorArray array;
    array.init();
    ActorDef def;
    EXPECT_EQ(array.add(&def), 1);
    EXPECT_EQ(array.get_actor(1)->slot, 1);
    EXPECT_EQ(array.get_actor(1)->def, &def);
    array.remove(1);
    EXPECT_EQ(array.get_actor(1), nullptr);
    EXPECT_EQ(array.count, 1); // the count stays
    EXPECT_EQ(array.add(&def), 1);

    EXPECT_EQ(array.add(&def), 2);
    EXPECT_EQ(array.add(&def), 3);
    // Slot 1 is freed last, so it comes back first, then 2; with no gap left, the next add extends
    // the array to 4.
    array.remove(2);
    array.remove(1);
    EXPECT_EQ(array.add(&def), 1);
    EXPECT_EQ(array.add(&def), 2);
    EXPECT_EQ(array.add(&def), 4);
    EXPECT_EQ(array.get_actor(4)->slot, 4);
}

TEST(ActorArray, RemovalsOutOfRangeOrTwiceDoNotHandASlotOutTwice) {
    ActorArray array;
    ActorDef def;
    array.add(&def);
    array.add(&def);
    // Neither 0 nor 9 is a slot in use, so neither may turn up in a later add.
    array.remove(0);
    array.remove(9);
    array.remove(2);
    array.remove(2); // already free
    EXPECT_EQ(array.add(&def), 2);
    EXPECT_EQ(array.add(&def), 3);
}

TEST(ActorArray, DrawAndClear) {
    ActorArray array;
    ActorDef def;
    for (int i = 0; i < 3; ++i)
        array.add(&def);
    array.remove(2);
    View3D view;
    // Slot 2 is an empty gap here, which drawing and stepping must pass over.
    array.draw_all(&view, 2);
    EXPECT_EQ(array.get_actor(1)->last_drawn_pass, 2);
    EXPECT_EQ(array.get_actor(3)->last_drawn_pass, 2);
    array.step_all();
    array.clear();
    EXPECT_EQ(array.count, 0);
    array.clear(); // empty slots only: nothing more to do
    EXPECT_EQ(array.add(&def), 1);
}
