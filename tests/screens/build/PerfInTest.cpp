// The performer list over a company that knows four performance groups (one hired by its other
// restaurant, one needing a stage of type 120, one of type 118) and stages of types 118 and 119: which groups each
// stage lists, and what confirming a row does to the stage and the groups.
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "shell/SysTestReset.h"
#include "support/CityViewReset.h"
#include "tables/GamePlayRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {
class PerformerList : public ::testing::Test {
protected:
    enum : int32_t { DUO = 1, HIRED_ELSEWHERE = 2, TRIO = 3, BIG_BAND = 4 };
    Firm home, other;
    std::vector<std::unique_ptr<Item>> items;
    PerfIn list;
    int32_t big_stage = 0, small_stage = 0;

    int32_t add_stage(int32_t type) {
        auto stage = std::make_unique<ItemStage>();
        stage->item_type = int16_t(type);
        item_array.items.push_back(stage.get());
        stage->recno = int32_t(item_array.items.size());
        items.push_back(std::move(stage));
        return int32_t(item_array.items.size());
    }
    ItemStage& stage(int32_t recno) { return *item_array.get(recno)->as_stage(); }

    void SetUp() override {
        reset_city_view();
        load_sample_tuning();
        const int16_t needs[4] = {118, 119, 119, 120};
        const char* names[4] = {"Harbour String Duo", "Quay Quartet", "Lantern Trio", "Big Band"};
        perform_group_res.types.resize(4);
        for (int32_t i = 0; i < 4; ++i) {
            PerformGroupType& t = perform_group_res.types[size_t(i)];
            t.recno = int16_t(i + 1);
            std::snprintf(t.name, sizeof t.name, "%s", names[i]);
            t.stage_item_type = needs[i];
            t.pay_rate = 2.5f;
            t.appeal = 40;
        }
        firm_tuning.earliest_open_minute = 8 * 60;
        firm_tuning.latest_close_minute = 23 * 60;
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        Group* company = group_array.get(1);
        company->add_firm(enter_test_firm(home));
        company->add_firm(enter_test_firm(other));
        for (int32_t t : {DUO, HIRED_ELSEWHERE, TRIO, BIG_BAND})
            company->add_known_perform_group(t);
        other.hire_perform_group(HIRED_ELSEWHERE);
        big_stage = add_stage(118);
        small_stage = add_stage(119);
        city_view.selected_firm = city_view.cached_selected_firm = &home;
        list.update();
    }
    void TearDown() override {
        list.free_rows();
        item_array.items.clear();
        items.clear();
        perform_group_array.clear();
        perform_group_res.types.clear();
        group_array.free_all();
        forget_test_firms();
        reset_city_view();
        game_play_res.free();
    }
    // The row of the group type, 1-based; 0 when not listed.
    int32_t row_of(int32_t type) const {
        const std::vector<int32_t> g = list.row_groups();
        for (size_t i = 0; i < g.size(); ++i)
            if (g[i] == type) return int32_t(i + 1);
        return 0;
    }
};
} // namespace

TEST_F(PerformerList, RowsAreTheFreeGroupsTheStageCanHost) {
    struct Case {
        const char* name;
        int32_t* stage;
        std::vector<int32_t> groups;
    };
    // The stages' own rule: 118 hosts groups needing 118 to 120, 119 those needing 119 or 120.
    for (const Case& c : {Case{"a big stage", &big_stage, {0, DUO, TRIO, BIG_BAND}},
                          Case{"a small stage", &small_stage, {0, TRIO, BIG_BAND}}}) {
        SCOPED_TRACE(c.name);
        list.stage_recno = int16_t(*c.stage);
        list.build_rows();
        EXPECT_EQ(list.row_groups(), c.groups);
        EXPECT_STREQ(list.row_list[0]->columns[0].text, t_pdetail.get_text("PERFIN", 10));
    }
    // The group playing on a stage counts as hired and is not listed.
    stage(big_stage).set_perform_group(home.hire_perform_group(DUO));
    list.stage_recno = int16_t(big_stage);
    list.build_rows();
    EXPECT_EQ(list.row_groups(), (std::vector<int32_t>{0, TRIO, BIG_BAND}));
    // A stage recno that names no item opens nothing.
    list.open(99);
    EXPECT_EQ(list.visible, 0);
}

TEST_F(PerformerList, ConfirmReplacesTheGroupAndKeepsItsTimes) {
    const int32_t duo = home.hire_perform_group(DUO);
    stage(big_stage).set_perform_group(duo);
    perform_group_array.get(duo)->set_show_window(600, 780);
    list.open(big_stage);
    ASSERT_EQ(list.visible, 1);
    list.selected_row = int16_t(row_of(TRIO));
    ASSERT_TRUE(list.confirm());
    const PerformGroup* now = stage(big_stage).get_perform_group();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->type, TRIO);
    EXPECT_FLOAT_EQ(now->show_start, 600);
    EXPECT_FLOAT_EQ(now->show_end, 780);
    EXPECT_EQ(home.performers.count, 1) << "the duo released";
    EXPECT_EQ(home.get_perform_group(1), now);

    // The no-group row ends the performance and releases the group.
    list.build_rows();
    list.selected_row = 1;
    ASSERT_TRUE(list.confirm());
    EXPECT_EQ(stage(big_stage).get_perform_group(), nullptr);
    EXPECT_EQ(home.performers.count, 0);
}

TEST_F(PerformerList, AFailedHireOrNoSelectionChangesNothing) {
    const int32_t duo = home.hire_perform_group(DUO);
    stage(big_stage).set_perform_group(duo);
    list.open(big_stage);
    // Nothing selected: nothing changes, and the window may close.
    list.selected_row = 0;
    EXPECT_TRUE(list.confirm());
    EXPECT_EQ(stage(big_stage).perform_group, duo);
    // No restaurant to hire for: the old group keeps playing and stays hired.
    city_view.selected_firm = city_view.cached_selected_firm = nullptr;
    list.selected_row = int16_t(row_of(TRIO));
    EXPECT_FALSE(list.confirm());
    EXPECT_EQ(stage(big_stage).perform_group, duo);
    EXPECT_EQ(home.performers.count, 1);
}

// The performer detail on the same stages: its height with and without a group, the schedule
// steps kept inside the restaurant's day, the texts of the times, and the performer button.
TEST_F(PerformerList, DetailHeightScheduleAndTexts) {
    PDetaiIn detail;
    ASSERT_EQ(detail.create(-1, -1, 0, 0, 0, 1, 0), 1);
    detail.open(big_stage);
    EXPECT_EQ(detail.visible, 1);
    EXPECT_EQ(detail.h, PDetaiIn::HEIGHT_ALONE);
    EXPECT_EQ(detail.details_height, 100);
    EXPECT_FALSE(detail.step_schedule(PDetaiIn::STEP_LATER)) << "no group, no schedule";
    detail.close();

    const int32_t duo = home.hire_perform_group(DUO);
    stage(big_stage).set_perform_group(duo);
    PerformGroup& g = *perform_group_array.get(duo);
    g.set_show_window(1140, 1320);
    detail.open(big_stage);
    EXPECT_EQ(detail.h, PDetaiIn::HEIGHT_WITH_GROUP);
    EXPECT_EQ(detail.y2, PDetaiIn::Y1 + PDetaiIn::HEIGHT_WITH_GROUP - 1);
    EXPECT_EQ(detail.details_height, 236);
    EXPECT_FLOAT_EQ(detail.booked_start, 1140);
    struct Case {
        PDetaiIn::Step step;
        float start, end; // before
        float want_start, want_end;
    };
    const float close = 23 * 60, open = 8 * 60;
    for (const Case& c : {Case{PDetaiIn::STEP_LATER, 1140, 1320, 1200, 1380},
                          Case{PDetaiIn::STEP_LATER, close - 180, close, close - 180, close},
                          Case{PDetaiIn::STEP_EARLIER, open, open + 60, open, open + 60},
                          Case{PDetaiIn::STEP_LONGER, 600, 660, 600, 720},
                          Case{PDetaiIn::STEP_SHORTER, 600, 660, 600, 660}}) {
        SCOPED_TRACE(testing::Message() << int(c.step) << " from " << c.start);
        g.show_start = c.start, g.show_end = c.end;
        EXPECT_TRUE(detail.step_schedule(c.step));
        EXPECT_FLOAT_EQ(g.show_start, c.want_start);
        EXPECT_FLOAT_EQ(g.show_end, c.want_end);
        EXPECT_FLOAT_EQ(detail.booked_end, c.want_end);
    }
    EXPECT_EQ(PDetaiIn::start_text(540), "09:00");
    EXPECT_EQ(PDetaiIn::length_text(150), std::string("2 ") + t_pdetail.get_text("PDSTAGE", 7));
    detail.close();
    // A recno that is not a stage opens nothing.
    auto plain = std::make_unique<Item>();
    item_array.items.push_back(plain.get());
    plain->recno = int32_t(item_array.items.size());
    detail.open(plain->recno);
    EXPECT_EQ(detail.visible, 0);
    item_array.items.pop_back();
}
