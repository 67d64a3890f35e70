// Hired performance groups on a stage of a restaurant: the show window fitted into the opening
// hours, the hourly pay and rating step, the performers of unit type 14 standing on the stage
// while the group plays, ending the performance, and the saved section with its refusals.
#include "../save/SectionKit.h"
#include "../mesh/ActorBuild.h"
#include "SampleItemSet.h"
#include "audio/SoundInfo.h"
#include "audio/SoundRes.h"
#include "city/CityRes.h"
#include "item/ModelRes.h"
#include "script/ScriptRes.h"
#include "tables/CustAnimRes.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "people/UnitPerformer.h"
#include "platform/MessageBox.h"
#include "unit/UnitArray.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// Plays a hired duo through its working day on one restaurant, one floor and one stage built in
// memory. SetUp links firm, floor and stage by their numbers and adds a group type;
// hire_on_stage() then hires the group, sets its hours and puts it on the stage. From there the
// tests move the global clock and call process(), which handles pay, rating, performers and glow.
// Further tests cover the saved section, the joining of the type tables and the sample set. The
// arrays are globals, so TearDown has to empty them.
class Hired : public ::testing::Test {
protected:
    Firm firm;
    Floor floor;
    // Allocated with new because TearDown deletes everything in the item array, this stage
    // included.
    ItemStage* stage = new ItemStage;
    FirmTuning kept_tuning = firm_tuning;

    void SetUp() override {
        enter_test_firm(firm, 1);
        floor.recno = 1;
        // Floor and firm must name each other: the floor carries the occupier's number here, and
        // the firm lists the floor two lines below.
        floor.occupier_recno = 1;
        floor_array.floors = {&floor};
        id_list_add(firm.floors, 1);
        firm.opening_state = 1;
        // Opening hours in minutes after midnight, 6:00 to 24:00. The show window cases are worked
        // out from these two limits.
        firm_tuning.earliest_open_minute = 360;
        firm_tuning.latest_close_minute = 1440;
        // Times the duo's appeal of 40 this gives the rating of 4 expected after the first step of
        // play.
        firm_tuning.performance_increase = 0.1f;
        // Item 1: a stage of 6 x 4 cells, type 118.
        item_res.items.resize(1);
        // The count is stored beside the vector and does not follow it, so both are set here and
        // both are reset in TearDown.
        item_res.item_count = 1;
        item_res.items[0].width = 6, item_res.items[0].height = 4;
        stage->recno = 1;
        stage->item_id = 1;
        stage->item_type = 118;
        stage->floor = 1;
        stage->x1 = 4, stage->y1 = 4;
        item_array.items = {stage};
        // One group type: a duo of two people, no props.
        PerformGroupType& duo = perform_group_res.types.emplace_back();
        duo.recno = 1;
        std::strcpy(duo.code, "DUO");
        duo.pay_rate = 2.5f;
        duo.appeal = 40;
        // The same type as the stage item above; the group belongs on a stage of this type.
        duo.stage_item_type = 118;
        for (int16_t x : {-2, 0}) {
            PerformGroupUnit& u = perform_group_res.units.emplace_back();
            std::strcpy(u.type_code, "DUO");
            u.recno = int16_t(perform_group_res.units.size());
            u.x = x;
            u.direction = 4;
        }
        // Must come after the last row is added: the type's list points at rows of the units
        // vector, and adding another row could move them.
        perform_group_res.link_lists();
        // Day 10 at 10:00, the very minute at which the show of hire_on_stage() begins, so a first
        // process() call is already within the window.
        game_time.day_no = 10;
        game_time.minutes = 600;
    }
    void TearDown() override {
        // The groups go first, while the stage, the units and the floor they refer to still exist.
        perform_group_array.clear();
        for (Item* i : item_array.items)
            delete i;
        item_array.items.clear();
        unit_array.units.clear();
        // Reset together with the list, so that the next test does not start with a count of freed
        // units that are no longer there.
        unit_array.freed_count = 0;
        item_res.items.clear();
        item_res.item_count = 0;
        perform_group_res.deinit();
        floor_array.floors.clear();
        forget_test_firms();
        firm_tuning = kept_tuning;
    }

    // A hired duo playing on the stage from 10:00 to 13:00.
    PerformGroup* hire_on_stage() {
        // Returns null after recording the failure, because EXPECT does not stop a helper; the
        // callers therefore assert on the result.
        PerformGroup* g = perform_group_array.get(firm.hire_perform_group(1));
        EXPECT_NE(g, nullptr);
        if (!g) return nullptr;
        // Three hours within 6:00 to 24:00, so the window is taken as given.
        g->set_show_window(600, 780);
        // Called on the stage, yet it must also set the stage number in the group, which the next
        // line checks.
        stage->set_perform_group(g->recno);
        EXPECT_EQ(g->stage_item, 1);
        return g;
    }
};
} // namespace

// Times are in minutes. A show from 1320 to 1500 lasts 180, so with its end moved to 1440 it
// starts at 1260. One from 60 to 240 moves to the opening at 360 and ends at 540. A window of 30
// minutes, or one that ends before it starts, keeps its start and ends 60 minutes later.
TEST_F(Hired, TheShowWindowFitsTheOpeningHoursAndLastsAtLeastAnHour) {
    struct Case {
        float start, end;
        float want_start, want_end;
    } cases[] = {
        {22 * 60, 25 * 60, 21 * 60, 24 * 60}, // past the closing: moved back, three hours kept
        {1 * 60, 4 * 60, 6 * 60, 9 * 60},     // before the opening: moved on, same length
        {600, 630, 600, 660},                 // half an hour: stretched to one
        {700, 650, 700, 760},                 // an end before the start
    };
    // One group goes through all the cases, so the last one leaves its start at 700. The check
    // with -1 after the loop depends on that.
    PerformGroup g;
    for (const Case& c : cases) {
        g.set_show_window(c.start, c.end);
        EXPECT_FLOAT_EQ(g.show_start, c.want_start) << c.start;
        EXPECT_FLOAT_EQ(g.show_end, c.want_end) << c.start;
    }
    g.set_show_window(-1, 900); // -1 keeps the start
    EXPECT_FLOAT_EQ(g.show_start, 700);
    EXPECT_FLOAT_EQ(g.show_end, 900);
}

TEST_F(Hired, OnlyABuildingHiresAndTheGroupCopiesItsType) {
    // The first argument is the group type and the second the occupier. The next add still gets
    // number 1, so a refused hire uses up no slot.
    EXPECT_EQ(perform_group_array.add(1, 7), 0) << "no such occupier";
    const int32_t n = perform_group_array.add(1, 1);
    ASSERT_EQ(n, 1);
    EXPECT_FLOAT_EQ(perform_group_array.get(n)->pay_rate, 2.5f);
    EXPECT_FLOAT_EQ(perform_group_array.get(n)->appeal, 40);
    EXPECT_EQ(perform_group_array.get(n)->get_firm(), &firm);
}

TEST_F(Hired, EachHourOfPlayPaysAndRatesOnceAndThePerformersStandOnTheStage) {
    PerformGroup* g = hire_on_stage();
    ASSERT_NE(g, nullptr);
    g->process();
    EXPECT_FLOAT_EQ(g->pay_due, 75) << "the first step runs on the first tick of play";
    // 0.1 x 40 = 4.
    EXPECT_EQ(firm.performance_rating, 4) << "PERFINC x the appeal";
    ASSERT_EQ(g->units.size(), 2u);
    // The group keeps unit numbers, not pointers, so each performer is looked up in the unit
    // array.
    for (int16_t u : g->units) {
        const Unit* unit = unit_array.get_unit(u);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->unit_type, UnitPerformer::UNIT_TYPE);
        EXPECT_EQ(unit->floor_recno, 1);
        EXPECT_EQ(const_cast<Unit*>(unit)->as_performer()->perform_group, g->recno);
    }
    // Compared as a whole, so any further flag would fail the test as well.
    EXPECT_EQ(g->flags, PerformGroup::FLAG_SHOW_TIME | PerformGroup::FLAG_ON_STAGE);

    // The first step ran on day 10 at 600. At 630 half an hour has passed and nothing is added;
    // 660 completes the hour and adds 75. At 700 it is 40 minutes since that step. On day 11 the
    // minute is still 700, so the new day alone brings the next 75.
    struct Step {
        int32_t day;
        float minute;
        float pay;
    } steps[] = {
        {10, 630, 75},  // half an hour on: nothing
        {10, 660, 150}, // an hour on
        {10, 700, 150},
        {11, 700, 225}, // a new day at once
    };
    for (const Step& s : steps) {
        game_time.day_no = s.day;
        game_time.minutes = s.minute;
        g->process();
        EXPECT_FLOAT_EQ(g->pay_due, s.pay) << s.day << " " << s.minute;
    }
    EXPECT_EQ(g->units.size(), 2u) << "placed once";

    // The window ends at 780. It is 100 minutes since the last step, so an hour's pay would be due
    // if the show were on; the unchanged 225 shows that none is added outside the window.
    game_time.minutes = 800; // the window is over: the performers leave
    g->process();
    EXPECT_TRUE(g->units.empty());
    // The performers must leave the floor's own list as well as the group's.
    EXPECT_TRUE(floor.units.empty());
    EXPECT_FLOAT_EQ(g->pay_due, 225);

    // Moves the amount due to the entertainment line of the month and sets it back to 0, so the
    // same hours are not paid twice.
    firm.pay_performers(1);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_ENTERTAINMENT], 225);
    EXPECT_FLOAT_EQ(g->pay_due, 0);
}

TEST_F(Hired, EndingThePerformanceSendsThePlayersOffAndLeavesTheGroupWithoutAStage) {
    PerformGroup* g = hire_on_stage();
    ASSERT_NE(g, nullptr);
    g->process();
    // Makes sure the performers are there first; otherwise the empty floor after the ending would
    // prove nothing.
    ASSERT_EQ(floor.units.size(), 2u);
    stage->end_performance();
    EXPECT_TRUE(floor.units.empty());
    // The link is held on both sides, so ending the performance has to clear the group's stage and
    // the stage's group.
    EXPECT_EQ(g->stage_item, 0);
    EXPECT_EQ(stage->perform_group, 0);
    const float pay = g->pay_due;
    g->process(); // a group without a stage does nothing
    EXPECT_FLOAT_EQ(g->pay_due, pay);

    // A stage of another restaurant's floor is not taken.
    Floor other;
    other.recno = 2;
    // The group belongs to firm 1. Moving the stage to a floor of occupier 5 makes the same stage
    // item one that the group may not use.
    other.occupier_recno = 5;
    floor_array.floors.push_back(&other);
    stage->floor = 2;
    g->set_stage(1);
    EXPECT_EQ(g->stage_item, 0);
}

TEST_F(Hired, TheStageGlowsWhileTheGroupPlays) {
    QuadDef glowing;
    Plane* mesh = glowing.def.get_mesh();
    // The mesh and its first material are marked for glow before the actor is made from this
    // definition.
    mesh->flags_b = Plane::B_GLOW | Plane::B_GLOW_MATERIALS;
    mesh->materials[0].flags |= 0x18;
    base_view_init();
    stage->actor_id = base_view_actors->add(&glowing.def);
    Actor* actor = BaseView::get_actor(stage->actor_id);
    PerformGroup* g = hire_on_stage();
    ASSERT_TRUE(g && actor);
    // Back before the start at 600, so the first process() call must leave both glow switches off.
    // The second, at 650, must turn them on.
    game_time.minutes = 500; // before the show
    g->process();
    EXPECT_EQ(actor->glow_on, 0);
    EXPECT_EQ(actor->glow_output_on, 0);
    game_time.minutes = 650;
    g->process();
    EXPECT_EQ(actor->glow_on, 1);
    EXPECT_EQ(actor->glow_output_on, 1);
    // The shift takes the top byte of the 32-bit colour, and 255 is the most it can hold.
    EXPECT_EQ(actor->plane->materials[0].color_factor >> 24, 255u) << "full glow";
    // The group is released while its stage still has an actor. The stage's actor number is then
    // set to 0, so that the stage deleted in TearDown names no actor of a closed view.
    g->release();
    stage->actor_id = 0;
    base_view_deinit();
}

TEST_F(Hired, TheSavedSectionRoundTripsAndDamageIsRefusedNamingTheSave) {
    PerformGroup* g = hire_on_stage();
    ASSERT_NE(g, nullptr);
    g->process();
    perform_group_array.add(1, 1);
    ASSERT_EQ(perform_group_array.add(1, 1), 3);
    // Deleting leaves a hole and does not renumber: the third group is still number 3, and the
    // section has to save the empty slot too.
    perform_group_array.del(2); // an empty slot in between
    // Differs from the 75 of group 1, so a mix-up of the records on loading would show.
    perform_group_array.get(3)->pay_due = 12.5f;
    section_kit::Stream stream;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return perform_group_array.write_save(f); });
    ASSERT_FALSE(bytes.empty());
    // Copied now because the array is cleared before the intact section is loaded, and g cannot be
    // used after that.
    const std::vector<int16_t> units = g->units;
    const float start = g->show_start;

    // Nothing of a damaged section is taken: a record cut short, then a unit count past its bytes.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    platform_message_box_reset_log();
    EXPECT_EQ(stream.read(cut, [](File* f) { return perform_group_array.read_save(f); }), 0);
    EXPECT_NE(platform_message_box_last_text().find("SECTION"), std::string::npos)
        << platform_message_box_last_text();
    // The very same object is still there. A refused load keeps the groups, unlike the stock of
    // mysterious items, which a refused load empties.
    EXPECT_EQ(perform_group_array.get(1), g) << "the array is left as it was";

    perform_group_array.clear();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return perform_group_array.read_save(f); }), 1);
    // The empty slot counts towards the size and reads back as null, so group 3 keeps its number.
    ASSERT_EQ(perform_group_array.size(), 3);
    EXPECT_EQ(perform_group_array.get(2), nullptr);
    const PerformGroup* back = perform_group_array.get(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->units, units);
    EXPECT_FLOAT_EQ(back->show_start, start);
    EXPECT_FLOAT_EQ(back->pay_due, 75);
    EXPECT_EQ(back->stage_item, 1);
    EXPECT_FLOAT_EQ(perform_group_array.get(3)->pay_due, 12.5f);
    perform_group_array.get(1)->units.clear(); // the performers were the test's, not the save's
}

TEST(PerfGResTable, PeopleAndPropsJoinTheTypesOfTheirExactCode) {
    PerfGRes res;
    for (const char* code : {"DUO", "TRIO"}) {
        PerformGroupType& t = res.types.emplace_back();
        // Taken after the row is added, so the size is already the row's number counted from 1.
        t.recno = int16_t(res.types.size());
        std::strcpy(t.code, code);
    }
    for (const char* code : {"DUO", "duo", "TRIO", "DUO"}) {
        PerformGroupUnit& u = res.units.emplace_back();
        std::strcpy(u.type_code, code);
        u.recno = int16_t(res.units.size());
    }
    PerformGroupItem& prop = res.items.emplace_back();
    std::strcpy(prop.type_code, "TRIO");
    // Joined once all rows are in, because the lists point into the vectors.
    res.link_lists();
    ASSERT_EQ(res.get(1)->unit_list.size(), 2u) << "the row in other letters joins no type";
    // get_unit() counts from 1 within the type's own list, while recno is the place in the whole
    // table. DUO has rows 1 and 4 here, since "duo" is row 2 and TRIO is row 3. A place past the
    // end gives null.
    EXPECT_EQ(res.get(1)->get_unit(1)->recno, 1);
    EXPECT_EQ(res.get(1)->get_unit(2)->recno, 4);
    EXPECT_EQ(res.get(1)->get_unit(3), nullptr);
    EXPECT_TRUE(res.get(1)->item_list.empty());
    EXPECT_EQ(res.get(2)->get_item(1), &res.items[0]);
    EXPECT_EQ(res.find("TRIO"), 2);
    EXPECT_EQ(res.find("trio"), 0) << "codes compare exactly";
    EXPECT_EQ(res.find("trio", false), 2) << "unless the caller asks otherwise";
}

TEST(PerfGResTable, TheSampleDuoHasItsKindStageMusicPeopleAndProps) {
    // Kept so that the last line can put the working folder back for the tests that follow.
    const std::filesystem::path here = std::filesystem::current_path();
    open_sample_items();
    script_res.init();
    cust_anim_res.load();
    model_res.init();
    city_res.init();
    sound_res.init();
    // Loaded last: its rows refer to stages, cities, sounds and animations, and the checks below
    // compare them with the tables loaded before. The release at the end runs in the opposite
    // order.
    perform_group_res.init();
    // The duo and three more, one for each kind of stage.
    ASSERT_EQ(perform_group_res.size(), 4);
    struct StageCase {
        const char* group;
        const char* stage;
        size_t people;
    } stages[] = {{"DUO", "STAGE", 2}, {"QUARTET", "STAGE", 4}, {"JUGGLERS", "STAGE2", 2}, {"SINGER", "STAGE3", 1}};
    for (const StageCase& c : stages) {
        const PerformGroupType* t = perform_group_res.get(perform_group_res.find(c.group));
        ASSERT_NE(t, nullptr) << c.group;
        EXPECT_EQ(t->stage_item_type, item_res.find_item_type(c.stage)) << c.group;
        EXPECT_EQ(t->unit_list.size(), c.people) << c.group;
    }
    EXPECT_EQ(item_res.find_item_type("STAGE"), 118);
    EXPECT_EQ(item_res.find_item_type("STAGE2"), 119);
    EXPECT_EQ(item_res.find_item_type("STAGE3"), 120);
    const PerformGroupType* duo = perform_group_res.get(perform_group_res.find("DUO"));
    ASSERT_NE(duo, nullptr);
    EXPECT_EQ(duo->kind, perform_group_res.find_kind("STRINGS"));
    EXPECT_STREQ(perform_group_res.get_kind(duo->kind)->name, "String music");
    EXPECT_FLOAT_EQ(duo->pay_rate, 2.5f);
    EXPECT_FLOAT_EQ(duo->appeal, 40);
    EXPECT_EQ(duo->stage_item_type, item_res.find_item_type("STAGE"));
    EXPECT_EQ(duo->city, city_res.find("BAYTOWN"));
    // Stops here if the tune was not found, before its name is read on the next line.
    ASSERT_NE(sound_res.get(duo->music), nullptr);
    EXPECT_STREQ(sound_res.get(duo->music)->name, "M_DUO");
    ASSERT_EQ(duo->unit_list.size(), 2u);
    for (const PerformGroupUnit* u : duo->unit_list) {
        EXPECT_GE(u->head, 1);
        EXPECT_GE(u->body, 1);
        EXPECT_EQ(u->direction, 4);
    }
    // Each member plays a group of its own.
    EXPECT_EQ(duo->get_unit(1)->anim_group, cust_anim_res.find_group("Juggle"));
    EXPECT_EQ(duo->get_unit(2)->anim_group, cust_anim_res.find_group("Strum"));
    ASSERT_EQ(duo->item_list.size(), 2u);
    EXPECT_EQ(duo->get_item(1)->item, item_res.find_item("MUSSTAND01"));
    // The two props differ in their times: the first stands there during the show alone, the
    // second outside it as well.
    EXPECT_TRUE(duo->get_item(1)->during_show && !duo->get_item(1)->outside_show);
    EXPECT_TRUE(duo->get_item(2)->during_show && duo->get_item(2)->outside_show);
    perform_group_res.deinit();
    sound_res.deinit();
    city_res.deinit();
    model_res.deinit();
    cust_anim_res.deinit();
    script_res.deinit();
    close_sample_items();
    std::filesystem::current_path(here);
}
