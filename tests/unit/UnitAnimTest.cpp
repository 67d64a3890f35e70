#include "item/ItemArray.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

TEST(UnitAnim, RemainingTimeOfAnAnimation) {
    struct Case {
        float start, end, elapsed;
        bool loop;
        float left;
    };
    // Length ceil(end - start + 0.5): 0-1000 gives 1001, 0-10.2 gives 11.
    for (const Case& c : {Case{0, 1000, 0, false, 1001},
                          {0, 1000, 400, false, 601},
                          {0, 1000, 1000, false, 0},
                          {0, 1000, 1500, false, 0},
                          {0, 1000, 1401, true, 601},
                          {0, 1000, 1001, true, 1001},
                          {100, 110.2f, 5, false, 6},
                          {5, 5, 0, false, 0}})
        EXPECT_FLOAT_EQ(Unit::anim_remaining(c.start, c.end, c.elapsed, c.loop), c.left)
            << c.start << "-" << c.end << " at " << c.elapsed << (c.loop ? " looping" : "");
}

TEST(UnitAnim, ChairSlidesWithItsUser) {
    struct Case {
        int32_t anim;
        float p, share, turn;
    };
    for (const Case& c : {Case{24, 0.5f, 0.5f, 4.75f},
                          {24, 0, 0, 0},
                          {25, 0.3f, 1, 9.5f},
                          {26, 0.25f, 0.75f, 7.125f},
                          {36, 1, 1, 3.325f},
                          {37, 0, 1, 3.325f},
                          {38, 0.5f, 0.5f, 1.6625f}}) {
        float dx = 0, dy = 0, turn = 0;
        ASSERT_TRUE(Unit::chair_slide(c.anim, c.p, dx, dy, turn)) << c.anim;
        EXPECT_FLOAT_EQ(dx, c.share * -7.243f) << c.anim;
        EXPECT_FLOAT_EQ(dy, c.share * 11.78f) << c.anim;
        EXPECT_FLOAT_EQ(turn, c.turn) << c.anim;
    }
    float dx = 0, dy = 0, turn = 0;
    for (int32_t other : {23, 27, 30, 35, 39})
        EXPECT_FALSE(Unit::chair_slide(other, 0.5f, dx, dy, turn)) << other;
}

TEST(UnitAnim, AtMostFourItemAnimations) {
    Item a, b;
    item_array.items = {&a, &b};
    UnitServer u;
    sys.game_time_ms = 700;
    for (int32_t item : {1, 2, 9, 1, 2})
        u.add_item_anim(item, item * 10);
    EXPECT_EQ(u.item_anim_count, 4) << "the fifth is ignored";
    EXPECT_EQ(u.count_item_anims(), 3) << "item 9 does not exist";
    EXPECT_EQ(u.get_item_anim(1)->start_time, 700);
    u.remove_item_anim(1);
    EXPECT_EQ(u.get_item_anim(1)->item, 2);
    EXPECT_EQ(u.get_item_anim(3)->item, 1);
    EXPECT_EQ(u.get_item_anim(4), nullptr);
    u.clear_item_anims();
    EXPECT_EQ(u.count_item_anims(), 0);
    item_array.items.clear();
    sys.game_time_ms = 0;
}
