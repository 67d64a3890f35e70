// The making orders at an appliance: the actions each plays in turn, the props in the hands
// and the appliance's animations at each step, the work items only a chef places and takes
// away, the freezing phase kept by each unit, and the avatar's waiting counted as cooking.
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "unit/OrderStage.h"
#include "unit/UnitMakeOrders.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;

class MakeOrders : public ::testing::Test {
protected:
    Stage stage;
    Unit* cook = nullptr;
    UnitChef* chef = nullptr;
    Item* machine = nullptr;

    void SetUp() override {
        stage.set_up();
        // The making props reach past the stage's 150 item types.
        item_res.types.resize(200);
        item_res.type_count = 200;
        for (int16_t type : {144, 145, 146, 150, 152, 153, 154, 156, 157, 158, 159, 160, 161, 163, 164, 166, 169,
                             170, 173, 175, 85, 86, 186, 187, 188, 148}) {
            stage.holdable(type);
            stage.record("PROP", 14, type);
        }
        for (int16_t type : {167, 168, 171, 172, 174, 176, 177, 178})
            stage.spots(stage.record("WORK", 14, type), {{{0, 0, 0}}});
        const int32_t machine_rec = stage.record("MACHINE", 4, 22, 2, 1);
        stage.spots(machine_rec, {{{0, 2, 0}}, {{1, 2, 0}}, {{0, 2, 0}}});
        machine = stage.place(1, machine_rec, 0, 10, 4);
        cook = stage.add_unit(1, 10, 10, 1);
        chef = stage.add_unit<UnitChef>(1, 20, 10, 2);
    }
    void TearDown() override { stage.tear_down(); }
    static bool holds(Unit& u, int32_t type, char hand) {
        int32_t n = 0;
        char h = 0;
        return u.find_held_item(type, n, h) && h == hand;
    }
    bool machine_anim(Unit& u, int16_t id) {
        for (int32_t n = 1; n <= u.item_anim_count; ++n)
            if (u.get_item_anim(n)->item == machine->recno && u.get_item_anim(n)->anim_id == id) return true;
        return false;
    }
    static int32_t count_type(int16_t type) {
        int32_t n = 0;
        for (const Item* it : item_array.items)
            n += it && it->item_type == type;
        return n;
    }
    static void reset(Unit& u) {
        u.clear_item_anims();
        u.release_all_held_items(-10, true);
    }
    void give(Unit& u, int32_t order) {
        u.dir = u.order_facing = ByteAngle(0);
        Stage::give(u, order, machine, 0);
    }
};
} // namespace

TEST_F(MakeOrders, EachOrderPlaysItsActionsInTurnAndPutsEverythingAway) {
    const struct {
        int32_t order;
        Seq actions;
    } cases[] = {
        {99, {415, 416, 417, 0}},
        {100, {418, 419, 420, 0}},
        {101, {424, 425, 426, 427, 428, 0}},
        {102, {421, 422, 423, 0}},
        {103, {434, 435, 436, 429, 430, 431, 432, 433, 0}},
        {104, {437, 438, 439, 0}},
        {105, {440, 441, 442, 0}},
        {106, {443, 444, 445, 0}},
        {107, {446, 447, 448, 449, 450, 0}},
        {108, {451, 452, 453, 454, 455, 456, 457, 458, 0}},
        {109, {459, 460, 461, 462, 0}},
        {110, {463, 464, 465, 463, 464, 0}},
        {111, {166, 167, 168, 169, 170, 171, 0}},
        {112, {172, 173, 174, 175, 176, 0}},
        {113, {166, 167, 168, 169, 170, 171, 0}},
        {114, {172, 173, 174, 175, 176, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        for (Unit* u : {cook, static_cast<Unit*>(chef)}) {
            give(*u, c.order);
            EXPECT_EQ(Stage::play(*u), c.actions);
            EXPECT_EQ(u->item_anim_count, 0) << "the appliance's animations end with the order";
            EXPECT_EQ(u->use_item_4, 0) << "no work item is left on the counter";
            reset(*u);
        }
    }
}

TEST_F(MakeOrders, ATurnComesFirstOnlyWhenNotFacingAndUnlistedActionsEndOnlyTheOven) {
    cook->dir = ByteAngle(64);
    cook->order_facing = ByteAngle(0);
    Stage::give(*cook, 104, machine);
    EXPECT_EQ(cook->action.action_id, UnitAction::TURN);
    EXPECT_EQ(Stage::finish(*cook), 0);
    EXPECT_EQ(cook->action.action_id, 437) << "no second facing test";
    cook->action = UnitAction(300, 0, 0, 0);
    EXPECT_EQ(Stage::finish(*cook), 0) << "the order machine ends it once idle";
    give(*cook, 112);
    cook->action = UnitAction(300, 0, 0, 0);
    EXPECT_EQ(Stage::finish(*cook), 1);
    reset(*cook);
}

TEST_F(MakeOrders, PropsAndApplianceAnimationsFollowEachStep) {
    // Order, actions finished before the look, then what is held and which animation runs.
    const struct {
        int32_t order, finished;
        int16_t right, left, anim;
    } cases[] = {
        {99, 0, 144, 0, 30},   {99, 1, 0, 0, 31},     {99, 2, 145, 146, 32}, {100, 0, 0, 0, 33},
        {100, 2, 150, 0, 35},  {101, 0, 0, 159, 0},   {101, 1, 161, 159, 0}, {101, 2, 161, 160, 0},
        {102, 0, 158, 0, 38},  {102, 1, 0, 156, 0},   {102, 2, 0, 157, 0},   {103, 0, 152, 0, 36},
        {103, 3, 0, 0, 37},    {103, 4, 0, 153, 0},   {103, 6, 0, 154, 0},   {105, 0, 163, 0, 0},
        {105, 1, 164, 0, 0},   {107, 2, 169, 0, 0},   {108, 0, 170, 0, 0},   {108, 3, 173, 0, 0},
        {108, 6, 0, 175, 0},   {110, 0, 166, 0, 39},  {110, 1, 0, 0, 40},    {111, 2, 86, 186, 0},
        {111, 3, 86, 186, 17}, {112, 3, 86, 187, 18}, {113, 2, 86, 188, 0},  {114, 3, 86, 148, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order * 100 + c.finished);
        give(*cook, c.order);
        for (int32_t n = 0; n < c.finished; ++n)
            Stage::finish(*cook);
        if (c.right) {
            EXPECT_TRUE(holds(*cook, c.right, 'r'));
        }
        if (c.left) {
            EXPECT_TRUE(holds(*cook, c.left, 'l'));
        }
        if (c.anim) {
            EXPECT_TRUE(machine_anim(*cook, c.anim));
        } else {
            EXPECT_EQ(cook->item_anim_count, 0);
        }
        reset(*cook);
    }
    // An appliance that is gone starts no animation; the rest of the step runs.
    Stage::give(*cook, 99, nullptr);
    EXPECT_EQ(cook->item_anim_count, 0);
    EXPECT_TRUE(holds(*cook, 144, 'r'));
    reset(*cook);
}

TEST_F(MakeOrders, OnlyAChefPlacesAndTakesAwayWorkItems) {
    const auto work_type = [&](Unit& u) {
        const Item* it = item_array.get(u.use_item_4);
        return it ? it->item_type : 0;
    };
    // Kneading: the dough of type 167 becomes 168, which goes before the end.
    give(*chef, 107);
    Stage::finish(*chef); // 446
    Stage::finish(*chef); // 447
    EXPECT_EQ(work_type(*chef), 168);
    EXPECT_EQ(count_type(167) + count_type(168), 1);
    Stage::finish(*chef); // 448
    Stage::finish(*chef); // 449
    EXPECT_EQ(chef->use_item_4, 0);
    reset(*chef);
    // Mixing cake: 171 then 172, each replacing the one before.
    give(*chef, 108);
    for (int32_t n = 0; n < 5; ++n)
        Stage::finish(*chef);
    EXPECT_EQ(work_type(*chef), 171);
    Stage::finish(*chef); // 456
    EXPECT_EQ(work_type(*chef), 172);
    EXPECT_EQ(count_type(171), 0) << "the batter bowl was taken away";
    reset(*chef);
    chef->release_item(&chef->use_item_4, true);
    // A work item of another type stays where it is; the new one is placed all the same.
    give(*chef, 109);
    Stage::finish(*chef); // 459
    Stage::finish(*chef); // 460: 177
    const int32_t kept = chef->use_item_4;
    item_array.get(kept)->item_type = 999;
    Stage::finish(*chef); // 461: 178, the odd one left alone
    EXPECT_NE(item_array.get(kept), nullptr);
    EXPECT_EQ(work_type(*chef), 178);
    reset(*chef);
    chef->release_item(&chef->use_item_4, true);
    // Anyone else plays the props only.
    give(*cook, 107);
    Stage::play(*cook);
    give(*cook, 109);
    Stage::finish(*cook), Stage::finish(*cook);
    EXPECT_EQ(cook->use_item_4, 0);
    reset(*cook);
}

TEST_F(MakeOrders, EachUnitFreezesItsOwnPuddingAndABrokenFreezeLeavesNothingBehind) {
    // Two units freezing at once, their steps interleaved: each puts its pudding in, waits
    // and takes it out.
    give(*cook, make_orders::FREEZE_PUDDING);
    give(*chef, make_orders::FREEZE_PUDDING);
    Seq a{cook->action.action_id}, b{chef->action.action_id};
    for (int32_t i = 0; i < 8; ++i) {
        if (a.back() != 0) Stage::finish(*cook), a.push_back(cook->action.action_id);
        if (b.back() != 0) Stage::finish(*chef), b.push_back(chef->action.action_id);
    }
    const Seq whole{463, 464, 465, 463, 464, 0};
    EXPECT_EQ(a, whole);
    EXPECT_EQ(b, whole);
    reset(*cook), reset(*chef);
    // Broken off once the wait is over: the next freeze starts by putting the pudding in.
    give(*cook, make_orders::FREEZE_PUDDING);
    for (int32_t i = 0; i < 3; ++i)
        Stage::finish(*cook); // 463, 464, 465: the pudding is to come out next
    ASSERT_EQ(cook->action.action_id, 463);
    give(*cook, make_orders::FREEZE_PUDDING);
    EXPECT_EQ(Stage::play(*cook), whole);
    reset(*cook);
}

TEST_F(MakeOrders, TheAvatarsWaitInATimedPartCountsAsCookingTime) {
    UnitPlayer* avatar = stage.add_unit<UnitPlayer>(1, 30, 10, 12);
    game_time.minutes = 600;
    give(*avatar, 104);
    Stage::finish(*avatar); // 437: the stamp
    game_time.minutes = 604;
    Stage::finish(*avatar); // 438, the timed part, over
    EXPECT_FLOAT_EQ(avatar->cooking_minutes, 4);
    Stage::finish(*avatar);
    give(*cook, 104);
    Stage::play(*cook);
    reset(*avatar);
}
