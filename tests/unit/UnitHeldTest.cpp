// Held items: the hand letters, taking items onto the two lists, the fade rules, keeping,
// compaction, finding and putting down, and the per-frame fade that ends in a put-down.
#include "firm/FirmTestSupport.h"
#include "unit/HeldItemTable.h"

#include "firm/Firm.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "shell/Sys.h"
#include "unit/Unit.h"

#include <gtest/gtest.h>

namespace {
// A single unit takes and puts down items made from a small test table. It stands in no restaurant
// until a test calls in_restaurant, which matters because the restaurant's stepping mode changes
// the fades.
class HeldItems : public ::testing::Test {
protected:
    Unit u;
    Firm firm;
    void SetUp() override {
        held_table::fill();
        u.recno = 3;
        sys.game_speed = 1, sys.game_step_ms = 20;
    }
    void TearDown() override {
        forget_test_firms();
        // A fade of -10 removes at once and the forced flag takes kept items too, so nothing is
        // still in the unit's hands when the item array and the table are emptied.
        u.release_all_held_items(-10, true);
        item_array.free_all();
        held_table::clear();
        sys.game_speed = 0, sys.game_step_ms = 0;
    }
    // Items alive in the item array.
    static int32_t live_items() {
        // A deleted item leaves an empty entry in the array, so the size of the array would count
        // too many.
        int32_t n = 0;
        for (const Item* it : item_array.items)
            n += it != nullptr;
        return n;
    }
    void in_restaurant(uint8_t stepping) {
        firm.detail_level = stepping;
        stand_on_test_storey(u, firm);
    }
};
} // namespace

TEST_F(HeldItems, HandLettersNameTheirLists) {
    // The letters are case sensitive: 'R' is not the right hand but falls in with the rest, as 'x'
    // does.
    for (auto [hand, code] : {std::pair{'r', 0}, {'l', 1}, {'h', 3}, {'f', 2}, {'x', 2}, {'R', 2}})
        EXPECT_EQ(Unit::attach_code_of(hand), code) << hand;
    // 'l', 'h' and the rest share the first list; 'r' is the second.
    const int32_t left = u.hold_item(held_table::CUP_TYPE, 'l', 10);
    const int32_t head = u.hold_item(held_table::PROP_TYPE, 'h', 10);
    const int32_t front = u.hold_item(held_table::TRAY_TYPE, 'f', 10);
    const int32_t right = u.hold_item(held_table::ARROW_TYPE, 'r', 10);
    EXPECT_EQ(u.count_left_hand_items(), 3);
    EXPECT_EQ(u.count_right_hand_items(), 1);
    EXPECT_EQ(u.hand_items[0], left);
    EXPECT_EQ(u.hand_attach[1].kind, 3);
    EXPECT_EQ(u.hand_items[1], head);
    EXPECT_EQ(u.hand_attach[2].kind, 2);
    EXPECT_EQ(u.hand_items[2], front);
    // The second list begins at slot 4, after the four slots of the first, so the right hand's
    // first item is there however few the left one holds.
    EXPECT_EQ(u.hand_items[4], right);
    EXPECT_EQ(u.hand_attach[4].kind, 0);
    const Item* held = item_array.get(left);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->state_flags & 4) << "marked held";
    EXPECT_EQ(held->user_unit_id, 3);
}

TEST_F(HeldItems, ANonHoldableItemAndAFifthItemAreRefused) {
    // A chair exists in the table but cannot be held, while 0 and 99 are no types a unit can take.
    EXPECT_EQ(u.attach_item(held_table::CHAIR, 1, 10), 0);
    EXPECT_EQ(u.attach_item(0, 1, 10), 0);
    EXPECT_EQ(u.attach_item(99, 1, 10), 0);
    EXPECT_EQ(u.hold_item_by_name("nothing", 'l', 10), 0);
    EXPECT_EQ(live_items(), 0) << "no item was made";
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(u.hold_item_by_name("cup", 'r', 10), 0);
    // Taking an item by name ignores case, as the accepted 'CUP' for the left hand below shows.
    // This one is refused only because the list has its four items.
    EXPECT_EQ(u.hold_item_by_name("CUP", 'r', 10), 0) << "the right hand is full";
    EXPECT_EQ(live_items(), 4);
    EXPECT_NE(u.hold_item_by_name("CUP", 'l', 10), 0) << "the first list is another";
}

TEST_F(HeldItems, FadeInIsClampedAndARestaurantSteppingInTurnShowsAtOnce) {
    struct Case {
        int8_t fade;
        int8_t stepping; // 0: no restaurant
        int8_t kept_fade;
        uint8_t alpha;
    };
    // A fade below 1 is raised to 1 and one above 10 is cut to 10. Only 10 shows the item at once,
    // except in mode 2, where a fade of 4 is kept as 4 but the alpha is already 255.
    const Case cases[] = {
        {0, 0, 1, 0},     {-5, 0, 1, 0}, {4, 0, 4, 0},   {10, 0, 10, 255},
        {20, 0, 10, 255}, {4, 1, 4, 0},  {4, 2, 4, 255}, {1, 2, 1, 255},
    };
    for (const Case& c : cases) {
        // Takes the unit out of the restaurant that an earlier row may have put it in.
        u.floor_recno = 0;
        if (c.stepping) in_restaurant(uint8_t(c.stepping));
        const int32_t n = u.hold_item(held_table::CUP_TYPE, 'r', c.fade);
        ASSERT_NE(n, 0);
        EXPECT_EQ(u.hand_attach[4].fade, c.kept_fade) << int(c.fade) << " in mode " << int(c.stepping);
        EXPECT_EQ(item_array.get(n)->alpha, c.alpha) << int(c.fade) << " in mode " << int(c.stepping);
        u.release_all_held_items(-10, true);
    }
}

TEST_F(HeldItems, PuttingDownFadesOutOrRemovesAtOnce) {
    struct Case {
        int32_t fade;
        int8_t stepping;
        int8_t slot_fade; // 0: gone at once
    };
    // The sign of the fade does not matter: 3 gives -3 and -5 stays -5. A 0 becomes the slowest
    // fade, -1, while 10 or more either way, or mode 2, removes the item without a fade.
    const Case cases[] = {
        {0, 0, -1}, {3, 0, -3}, {-5, 0, -5}, {9, 0, -9}, {10, 0, 0}, {-10, 0, 0},
        {20, 0, 0}, {-20, 0, 0}, {3, 1, -3}, {3, 2, 0}, {0, 2, 0},
    };
    for (const Case& c : cases) {
        u.floor_recno = 0;
        if (c.stepping) in_restaurant(uint8_t(c.stepping));
        const int32_t n = u.hold_item(held_table::CUP_TYPE, 'l', 10);
        // The second argument is the code of the hand, 1 for 'l', and not a slot number.
        u.release_held_item(n, 1, c.fade, false);
        if (c.slot_fade) {
            EXPECT_EQ(u.hand_attach[0].fade, c.slot_fade) << c.fade << " in mode " << int(c.stepping);
            ASSERT_NE(item_array.get(n), nullptr);
            // While it fades the item still exists and keeps its slot, and this flag tells it from
            // one that is simply held.
            EXPECT_TRUE(item_array.get(n)->state_flags & Item::REMOVING);
        } else {
            EXPECT_EQ(item_array.get(n), nullptr) << c.fade << " in mode " << int(c.stepping);
            EXPECT_EQ(u.count_left_hand_items(), 0);
        }
        u.release_all_held_items(-10, true);
    }
}

TEST_F(HeldItems, AKeptItemGoesOnlyWhenForced) {
    // The last argument marks the item as kept. The other two are taken without it, one in each
    // list, so the unforced release has something to remove on both sides.
    const int32_t kept = u.hold_item(held_table::PROP_TYPE, 'l', 10, nullptr, 1);
    const int32_t loose = u.hold_item(held_table::CUP_TYPE, 'l', 10);
    const int32_t right = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    u.release_all_held_items(-10, false);
    EXPECT_NE(item_array.get(kept), nullptr);
    EXPECT_EQ(item_array.get(loose), nullptr);
    EXPECT_EQ(item_array.get(right), nullptr);
    EXPECT_EQ(u.hand_items[0], kept);
    EXPECT_EQ(u.count_left_hand_items(), 1);
    u.release_all_held_items(-10, true);
    EXPECT_EQ(item_array.get(kept), nullptr);
    EXPECT_EQ(u.count_left_hand_items(), 0);
}

TEST_F(HeldItems, CompactionKeepsTheOrderOfTheRest) {
    int32_t n[4];
    for (int32_t& item : n)
        item = u.hold_item(held_table::CUP_TYPE, 'l', 10);
    // Set on slot 3 and looked for in slot 2 below: the attachment has to move along with the item
    // number.
    u.hand_attach[3].offset[0] = 7; // travels with its item
    // The item is deleted behind the unit's back, so slot 1 is left with the number of an item
    // that is gone. By the time the count has returned 3, the gap must be closed.
    item_array.del_item(n[1]);      // deleted elsewhere
    EXPECT_EQ(u.count_left_hand_items(), 3);
    EXPECT_EQ(u.hand_items[0], n[0]);
    EXPECT_EQ(u.hand_items[1], n[2]);
    EXPECT_EQ(u.hand_items[2], n[3]);
    EXPECT_EQ(u.hand_items[3], 0);
    EXPECT_FLOAT_EQ(u.hand_attach[2].offset[0], 7);
    EXPECT_EQ(u.hold_item(held_table::CUP_TYPE, 'l', 10), u.hand_items[3]) << "the freed slot takes one";
}

TEST_F(HeldItems, FindingAndPuttingDownByHandTypeOrFront) {
    const int32_t cup_l = u.hold_item(held_table::CUP_TYPE, 'l', 10);
    const int32_t tray = u.hold_item(held_table::TRAY_TYPE, 'f', 10);
    // Held at 'h', yet it goes on the same list as the left hand, in slot 2 behind the first cup
    // and the tray.
    const int32_t cup_l2 = u.hold_item(held_table::CUP_TYPE, 'h', 10);
    const int32_t cup_r = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    const int32_t arrow = u.hold_item(held_table::ARROW_TYPE, 'r', 10);
    int32_t found = 0;
    char hand = 0;
    ASSERT_TRUE(u.find_held_item(held_table::CUP_TYPE, found, hand));
    EXPECT_EQ(found, cup_l2) << "the first list's last first";
    // The letter only tells which list the item was found on, so a cup held at 'h' is reported as
    // 'l' too.
    EXPECT_EQ(hand, 'l');
    ASSERT_TRUE(u.find_held_item(held_table::ARROW_TYPE, found, hand));
    EXPECT_EQ(found, arrow);
    EXPECT_EQ(hand, 'r');
    EXPECT_FALSE(u.find_held_item(held_table::PROP_TYPE, found, hand));
    // A failed search also clears the number, so the arrow found before is not left in it.
    EXPECT_EQ(found, 0);

    // Only the item held with 'f' goes. The two cups share its list and stay.
    u.release_front_items(0, -10, false);
    EXPECT_EQ(item_array.get(tray), nullptr);
    EXPECT_EQ(u.count_left_hand_items(), 2);
    u.release_held_kind(held_table::CUP_TYPE, 'r', -10, false);
    EXPECT_EQ(item_array.get(cup_r), nullptr);
    EXPECT_NE(item_array.get(arrow), nullptr);
    // The arrow was in slot 5 and moves down to 4 once the cup before it is gone.
    EXPECT_EQ(u.hand_items[4], arrow);
    // Naming 'l' empties the whole first list, including the cup that was taken with 'h'.
    u.release_hand('l', -10, false);
    EXPECT_EQ(item_array.get(cup_l), nullptr);
    EXPECT_EQ(item_array.get(cup_l2), nullptr);
    EXPECT_EQ(u.count_right_hand_items(), 1);

    // Carried in front: what was there goes first.
    const int32_t before = live_items();
    EXPECT_NE(u.hold_carried_item(held_table::TRAY_TYPE, 10), 0);
    const int32_t second = u.hold_carried_item(held_table::TRAY_TYPE, 10);
    EXPECT_EQ(live_items(), before + 1) << "the first tray was put down";
    EXPECT_EQ(u.count_left_hand_items(), 1);
    EXPECT_EQ(u.hand_items[0], second);
    EXPECT_EQ(u.hand_attach[0].kind, 2);
    EXPECT_FLOAT_EQ(u.hand_attach[0].offset[2], 0) << "an ordinary unit carries at the tray point";
}

TEST_F(HeldItems, TheFrameFadeShowsAnItemAndPutsAFadedOneDown) {
    // At speed 4 a frame's game time is 4 times as long and counts 4 times again: 16 times
    // the fade of speed 1 for the same real time.
    struct Case {
        int16_t speed;
        int32_t step_ms;
        int32_t frames_in;
    };
    // At speed 1 a frame adds 4.59, kept as 4, and 255 takes 64 frames. At speed 4 it adds 73.44,
    // kept as 73, and 4 frames are enough.
    for (const Case& c : {Case{1, 20, 64}, Case{4, 80, 4}}) {
        sys.game_speed = c.speed, sys.game_step_ms = c.step_ms;
        // A fade of 9 is the fastest that still starts from alpha 0, since 10 would show the item
        // at once and leave nothing to count.
        const int32_t n = u.hold_item(held_table::CUP_TYPE, 'r', 9);
        ASSERT_EQ(item_array.get(n)->alpha, 0);
        int32_t frames = 0;
        // The limit of 1000 frames turns a fade that never ends into a failed check instead of a
        // test that hangs.
        while (item_array.get(n)->alpha < 255 && frames < 1000) {
            u.fade_held_items();
            ++frames;
        }
        // 0.9 of 5.1 (speed 1) or of 81.6 (speed 4) a frame, the alpha kept in whole steps.
        EXPECT_EQ(frames, c.frames_in) << "speed " << c.speed;
        EXPECT_EQ(u.hand_attach[4].fade, 0) << "steady once shown";
        u.release_held_item(n, 0, 9, false);
        frames = 0;
        // The item has to be looked up anew for each frame, because the last step of the fade
        // deletes it.
        while (item_array.get(n) && frames < 1000) {
            u.fade_held_items();
            ++frames;
        }
        EXPECT_EQ(item_array.get(n), nullptr) << "put down once faded out";
        EXPECT_EQ(u.count_right_hand_items(), 0);
    }
}
