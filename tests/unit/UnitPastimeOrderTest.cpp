// The seated pastimes and gestures, the avatar's gestures, the talks, and custom animations:
// the poses each order plays, the props it takes and the notebook it puts on the table; the
// custom-animation interpreter's repeats, jumps, weighted choices, step limit and skip.
#include "core/Misc.h"
#include "tables/CustAnimRes.h"
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

#include <string>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;
constexpr int32_t SEATED = UnitAction::SEATED, IDLE = UnitAction::IDLE, TURN = UnitAction::TURN;
constexpr int16_t NOTEBOOK_KIND = 64, ORGANISER = 98, STYLUS = 99, PHONE = 77;

class PastimeOrders : public ::testing::Test {
protected:
    Stage stage;
    ItemDiningChair* chair = nullptr;
    UnitCustomer* guest = nullptr;
    Unit* walker = nullptr;
    int32_t notebook_rec = 0;

    void SetUp() override {
        stage.set_up();
        notebook_rec = stage.record("LAPTOP01", 14, NOTEBOOK_KIND);
        stage.tableware(NOTEBOOK_KIND, notebook_rec);
        for (int16_t type : {ORGANISER, STYLUS, PHONE}) {
            stage.holdable(type);
            stage.record("PROP", 14, type);
        }
        chair = stage.place(1, stage.chair_rec, 0, 10, 10)->as_dining_chair();
        guest = stage.add_unit<UnitCustomer>(1, 2, 2);
        // The guest is seated by hand, so both sides have to agree: the unit names the chair in
        // use_item, the chair names the unit in seated_unit, and the flag and the action say
        // seated.
        guest->use_item = chair->recno;
        chair->seated_unit() = int16_t(guest->recno);
        guest->flags |= Unit::FLAG_SEATED;
        guest->action = UnitAction(SEATED, 0, 0, 0);
        walker = stage.add_unit(1, 20, 20, 12);
    }
    // cust_anim_res is global and is filled by the CustomAnim fixture further down, which inherits
    // this teardown.
    void TearDown() override {
        cust_anim_res.deinit();
        stage.tear_down();
    }
    // The actions an order plays, each finishing at once, until the order is done or the
    // unit rests again.
    static Seq play(Unit& u, int32_t order_id, int32_t param) {
        Stage::give(u, order_id, nullptr, param);
        Seq seen{u.action.action_id};
        for (int i = 0; i < 12; ++i) {
            const int32_t r = Stage::finish(u);
            seen.push_back(u.action.action_id);
            if (r == 1 || u.action.action_id == SEATED || u.action.action_id == IDLE) break;
        }
        return seen;
    }
    // Gives the letter of the hand, 'l' or 'r', or 0 when the item is not held. The cast is there
    // because find_held_item is not a const method.
    int32_t held(const Unit& u, int32_t type) {
        int32_t n = 0;
        char hand = 0;
        return const_cast<Unit&>(u).find_held_item(type, n, hand) ? hand : 0;
    }
};
} // namespace

// Every order of the group by its param and unit: its poses in order.
TEST_F(PastimeOrders, EachOrderPlaysItsPosesByParamAndUnit) {
    walker->appearance.model_class = 1; // a man
    struct Case {
        int32_t order_id, param;
        bool seated, woman;
        Seq poses;
    } cases[] = {
        {UnitOrder::NOTEBOOK, 2, true, false, {113, 114, 115, SEATED}},
        {UnitOrder::ORGANISER, 3, true, false, {116, SEATED}},
        {UnitOrder::PHONE, 3, true, false, {119, SEATED}},
        {UnitOrder::HOST_GESTURE, 0, true, false, {122, 123, SEATED}},
        {UnitOrder::GUEST_GESTURE, 3, true, false, {124, 125, 126, SEATED}},
        {UnitOrder::WAVE, 2, false, false, {TURN, 232, IDLE}},
        {UnitOrder::WAVE, 7, false, false, {TURN, 231, IDLE}},
        // The second half is held: only something outside ends it, and the order with it.
        {UnitOrder::WIN, 0, false, true, {TURN, 504, 505, 505}},
        {UnitOrder::LOSE, 1, false, false, {TURN, 238, 239, 239}},
        {UnitOrder::LOSE, 2, false, false, {TURN, 240, 241, 241}},
        {UnitOrder::STAND_TALK, 1, false, false, {242, 243, 244, IDLE}},
        {UnitOrder::STAND_TALK, 2, false, false, {245, 246, 247, IDLE}},
        {UnitOrder::STAND_TALK, 3, false, false, {248, IDLE}},
        {UnitOrder::STAND_TALK, -5, false, false, {242, 243, 244, IDLE}},
        {UnitOrder::STAND_TALK, -1, false, false, {IDLE, IDLE}}, // no story character: idle
        {UnitOrder::SIT_TALK3, 2, true, false, {332, 333, 334, SEATED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.order_id) + " " + std::to_string(c.param));
        Unit& u = c.seated ? *guest : *walker;
        u.appearance.model_class = c.woman ? 6 : 1;
        EXPECT_EQ(play(u, c.order_id, c.param), c.poses);
    }
    // The male winner's two poses.
    walker->appearance.model_class = 1;
    // The pose is drawn anew for each order, so it is tried ten times. The halves must belong
    // together: 234 leads to 235 and 236 to 237, never across. Which pair comes up is left open.
    for (int i = 0; i < 10; ++i) {
        const Seq s = play(*walker, UnitOrder::WIN, 0);
        ASSERT_EQ(s.size(), 4u);
        EXPECT_TRUE((s[1] == 234 && s[3] == 235) || (s[1] == 236 && s[3] == 237)) << s[1];
    }
}

// Story character 2 has talks of its own for -5 and -4; the others' -1 to -3 come from their
// row; a chef's unique model talks as a chef unless it is a story character.
TEST_F(PastimeOrders, TheStandingTalkOfStoryCharactersAndChefs) {
    // The rows mark the borders of the rules. With -5, character 2 gets 259 but 3 gets the plain
    // 242; a chef gets 330 for 2, but as character 4 the ordinary 245; an unlisted 9 falls back to
    // 242, and -2 without a character gives 0, no talk.
    const struct {
        int32_t k, v;
        bool chef;
        int32_t action;
    } cases[] = {
        {2, -5, false, 259}, {2, -4, false, 258}, {3, -5, false, 242}, {0, -5, false, 242}, {1, -1, false, 251},
        {1, -3, false, 253}, {13, -2, false, 313}, {0, -2, false, 0}, {0, 2, true, 330}, {4, 2, true, 245},
        {0, 9, false, 242},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Unit::choose_stand_talk(c.k, c.v, c.chef), c.action) << c.k << " " << c.v;
    walker->character_id = 2;
    EXPECT_EQ(play(*walker, UnitOrder::STAND_TALK, -5).front(), 259);
}

// The notebook opens, stays open past its minutes and closes, then leaves the table.
TEST_F(PastimeOrders, TheNotebookIsPutOnTheTableWithItsClipsAndTakenAway) {
    Stage::give(*guest, UnitOrder::NOTEBOOK, nullptr, 2);
    const int32_t notebook = guest->order.target;
    ASSERT_GT(notebook, 0);
    EXPECT_EQ(chair->get_tableware(NOTEBOOK_KIND)->recno, notebook);
    EXPECT_EQ(item_array.get(notebook)->item_id, notebook_rec);
    // The notebook keeps a single clip entry that is replaced as the poses 113, 114 and 115 follow
    // each other, so clips 27, 28 and 29 all appear at index 0.
    ASSERT_EQ(guest->item_anim_count, 1);
    EXPECT_EQ(guest->item_anims[0].anim_id, 27) << "Notebook_Open";
    Stage::finish(*guest);
    EXPECT_EQ(guest->action.action_id, 114);
    EXPECT_EQ(guest->item_anims[0].anim_id, 28) << "Notebook_Opened";
    EXPECT_EQ(guest->order_timer, game_time.minutes);
    // The order's param was 2 minutes. Exactly two have gone by now, which is not yet more than
    // two, so the notebook stays open until the pose is finished from outside.
    game_time.minutes += 2;
    EXPECT_EQ(guest->process_action(), 0) << "two minutes are not past yet";
    Stage::finish(*guest);
    EXPECT_EQ(guest->item_anims[0].anim_id, 29) << "Notebook_Close";
    EXPECT_EQ(Stage::finish(*guest), 1);
    EXPECT_EQ(guest->order.target, 0);
    EXPECT_EQ(guest->item_anim_count, 0);
    EXPECT_EQ(chair->get_tableware(NOTEBOOK_KIND), nullptr);
    EXPECT_EQ(item_array.get(notebook), nullptr) << "taken off the floor";
}

TEST_F(PastimeOrders, TheOrganiserAndTheTelephoneAreHeldWhileUsed) {
    Stage::give(*guest, UnitOrder::ORGANISER, nullptr, 3);
    EXPECT_EQ(held(*guest, ORGANISER), 'l');
    EXPECT_EQ(held(*guest, STYLUS), 'r');
    // The 0 matters to callers that wait for a 1: this order never reports itself complete, yet
    // both props must be out of the hands.
    EXPECT_EQ(Stage::finish(*guest), 0) << "ends as not complete: the unit rests seated";
    EXPECT_EQ(held(*guest, ORGANISER), 0);
    EXPECT_EQ(held(*guest, STYLUS), 0);
    Stage::give(*guest, UnitOrder::PHONE, nullptr, 3);
    EXPECT_EQ(held(*guest, PHONE), 'l');
    Stage::finish(*guest);
    EXPECT_EQ(held(*guest, PHONE), 0);
}

namespace {
class CustomAnim : public PastimeOrders {
protected:
    void SetUp() override {
        PastimeOrders::SetUp();
        // Each group tries one rule: Thrice a counted repeat, Ever an endless one, Pick a draw by
        // weight, Spin a loop that reaches no pose, Plain a group without a Stop, and Lost a jump
        // to a label that does not exist.
        const std::string text = "Group Thrice { Sequence { A } Label L Sequence { B } Goto 2 { L 1 } Stop { End } }\r\n"
                                 "Group Ever { Label L Sequence { B } Goto -1 { L 1 } Stop { End } }\r\n"
                                 "Group Pick { Goto 1 { X 3 Y 1 } Label X Sequence { SX } Stop { E } "
                                 "Label Y Sequence { SY } Stop { E } }\r\n"
                                 "Group Spin { Label L Goto 250 { L 1 } Sequence { Never } }\r\n"
                                 "Group Plain { Sequence { A } }\r\n"
                                 "Group Lost { Sequence { A } Goto 3 { Nowhere 1 } Sequence { C } }\r\n.";
        cust_anim_res.parse_member(text.data(), int32_t(text.size()));
    }
    int32_t group(const char* name) { return cust_anim_res.find_group(name); }
    // The names each Sequence played, then the final pose and its name.
    std::vector<std::string> run(const char* name, int32_t limit = 20) {
        std::vector<std::string> out;
        walker->start_custom_animation(group(name));
        for (int i = 0; i < limit && walker->action.action_id == 502; ++i) {
            out.push_back(walker->get_custom_anim_name());
            if (walker->continue_custom_animation()) break;
        }
        const char* last = walker->get_custom_anim_name();
        out.push_back(std::to_string(walker->action.action_id) + (last ? std::string(":") + last : ""));
        return out;
    }
};
} // namespace

TEST_F(CustomAnim, RepeatsJumpsAndEndsByTheGroup) {
    using V = std::vector<std::string>;
    // B is passed once on the way down, then the Goto jumps back twice, which makes three.
    EXPECT_EQ(run("Thrice"), (V{"A", "B", "B", "B", "503:End"})) << "a repeat of 2 plays the section three times";
    EXPECT_EQ(walker->order.order_id, UnitOrder::CUSTOM);
    EXPECT_TRUE(walker->cani_counters.empty()) << "freed at the Stop";
    EXPECT_EQ(run("Plain"), (V{"A", "0"})) << "no Stop: standing";
    EXPECT_EQ(run("Lost"), (V{"A", "C", "0"})) << "a missing label passes the Goto over";
    walker->start_custom_animation(999);
    EXPECT_EQ(walker->action.action_id, IDLE) << "no group: the order ends standing";
    EXPECT_EQ(walker->skip_custom_animation(), 0);
}

TEST_F(CustomAnim, MinusOneRepeatsUntilSkippedAndSkipEndsAtTheStop) {
    walker->start_custom_animation(group("Ever"));
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(walker->action.action_id, 502);
        EXPECT_STREQ(walker->get_custom_anim_name(), "B");
        walker->continue_custom_animation();
    }
    // Starting a group replaces the endless one still running. The skip passes over A, every B and
    // the Goto and lands on the Stop's pose at once.
    walker->start_custom_animation(group("Thrice"));
    EXPECT_EQ(walker->skip_custom_animation(), 1);
    EXPECT_EQ(walker->action.action_id, 503);
    EXPECT_STREQ(walker->get_custom_anim_name(), "End");
}

TEST_F(CustomAnim, WeightsThreeToOneChooseTheFirstThreeTimesInFour) {
    // The fixed seed makes the draws the same on every run. The weights 3 and 1 lead to 3000 of
    // 4000; chance alone strays by about 27 (the root of 4000 * 0.75 * 0.25), so 120 is a wide
    // margin.
    misc.random_seed = 12345;
    int32_t first = 0;
    const int32_t draws = 4000;
    for (int32_t i = 0; i < draws; ++i) {
        // The Goto comes first in the group, so the draw is already made when the start returns
        // and the name tells which label won.
        walker->start_custom_animation(group("Pick"));
        const std::string name = walker->get_custom_anim_name();
        ASSERT_TRUE(name == "SX" || name == "SY") << name;
        first += name == "SX";
    }
    EXPECT_NEAR(first, draws * 3 / 4, 120);
}

TEST_F(CustomAnim, ARunTakesAtMostAHundredStepsAndAMissingCounterCountsAsZero) {
    walker->start_custom_animation(group("Spin"));
    const int32_t goto_id = cust_anim_res.get_group(group("Spin"))->get_command(2)->number;
    ASSERT_NE(walker->find_custom_counter(goto_id), nullptr);
    // The upper 16 bits of the counter hold the jumps still to go: 250 asked for, 100 made before
    // the step limit, 150 left. Without that limit the start would go through all the jumps in one
    // call, as no Sequence lies between the label and the Goto.
    EXPECT_EQ(int16_t(uint32_t(*walker->find_custom_counter(goto_id)) >> 16), 150) << "100 jumps in the first run";
    EXPECT_NE(walker->action.action_id, 502);
    // A unit saved under an older group has no counter for this Goto: it is passed over.
    walker->start_custom_animation(group("Thrice"));
    // Emptying the counters imitates such a unit. B then plays once instead of three times, and
    // the next step goes straight to the Stop.
    walker->cani_counters.clear();
    walker->continue_custom_animation();
    EXPECT_STREQ(walker->get_custom_anim_name(), "B");
    walker->continue_custom_animation();
    EXPECT_EQ(walker->action.action_id, 503);
}
