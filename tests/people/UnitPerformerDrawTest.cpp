// The sample stage with the sample duo on it, drawn on the offscreen device through the views'
// own refresh of item and unit actors: each performer stands at its member's spot on STAGE01,
// plays its member's custom animation, and its figure is in the picture where that spot is.
#include "unit/SampleRoomDraw.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/OccupierArray.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemStage.h"
#include "item/ModelRes.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "mesh/Actor.h"
#include "people/UnitPerformer.h"
#include "scene/ActorArray.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/CustAnimRes.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {
// Puts a firm, a storey, the stage and a hired duo into the sample room, in an order that lets the
// later ones take the recno of the earlier. Then picture() renders one view with or without a
// given actor, so a test can find a figure by the pixels that change.
class PerformerDraw : public SampleRoomDraw {
protected:
    static constexpr int16_t STAGE_X = 6, STAGE_Y = 6;
    Floor* floor = nullptr;
    Firm firm;
    ItemStage* stage = nullptr;
    PerformGroup* group = nullptr;

    void SetUp() override {
        SampleRoomDraw::SetUp();
        perform_group_res.init();
        cust_anim_res.load();
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        floor = new Floor;
        ASSERT_TRUE(floor->init_place_floor(24, 24, nullptr, 0, nullptr, "stage"));
        floor_array.add(floor);
        // The firm has just been appended, so the array's size is taken as its recno. The storey
        // must carry the same number, and the hiring below passes it on.
        floor->occupier_recno = firm.recno = int16_t(occupier_array.size());
        const int32_t placed = floor->add_item(item_res.find_item("STAGE01"), 0, STAGE_X, STAGE_Y, 0, 1);
        ASSERT_NE(placed, 0) << "the sample stage";
        stage = item_array.get(placed)->as_stage();
        ASSERT_NE(stage, nullptr);
        // The duo, hired by the restaurant of the storey.
        group = perform_group_array.get(perform_group_array.add(perform_group_res.find("DUO"), firm.recno));
        ASSERT_NE(group, nullptr);
        stage->set_perform_group(group->recno);
    }
    // Runs even when an assertion ended SetUp early, hence the null check. The group removes its
    // units while the arrays are still filled, and the tables go after the groups made from them.
    // The occupier slot holds the address of a fixture member, so it must not outlive the test.
    void TearDown() override {
        if (group) group->remove_units();
        perform_group_array.clear();
        unit_array.free_all();
        cust_anim_res.deinit();
        perform_group_res.deinit();
        SampleRoomDraw::TearDown();
        occupier_array.slots.clear();
    }
    std::vector<uint32_t> picture(Actor* hidden) {
        view.update_item_actor(stage);
        for (int16_t n : group->units)
            if (Unit* u = unit_array.get_unit(n)) view.update_unit_actors(u);
        // Hiding comes after the refresh, so that the refresh cannot undo it, and lasts for this
        // one render.
        if (hidden) hidden->visible = 0;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        eye.render(1);
        if (hidden) hidden->visible = 1;
        return read_back_picture();
    }
};
} // namespace

TEST_F(PerformerDraw, EachPerformerIsDrawnAtItsSpotOnTheStagePlayingItsGroup) {
    group->place_units();
    ASSERT_EQ(group->units.size(), 2u) << "the duo's two members";
    const PerformGroupType* duo = group->get_type();
    ASSERT_NE(duo, nullptr);
    // Their tasks take them to their spots and start their members' animations.
    for (int i = 0; i < 40; ++i) {
        // Forty frames of 20 ms put both clocks 800 ms on, each time before the units process.
        sys.game_time_ms += 20, sys.frame_time_ms += 20;
        for (int16_t n : group->units)
            if (Unit* u = unit_array.get_unit(n)) u->process();
    }
    // Called for its refresh alone, which has to come before the stage's actor is looked up; the
    // pixels are dropped.
    picture(nullptr);
    const Actor* platform = BaseView::get_actor(stage->actor_id);
    ASSERT_NE(platform, nullptr) << "the stage's actor";
    const D3DVECTOR centre = platform->get_position();
    look_from(eye, {centre.x, centre.y, 40.0f}, 1.5707964f + 0.3f, 0.35f, 260.0f);

    const int W = cur_display_mode.width;
    for (int16_t n : group->units) {
        Unit* u = unit_array.get_unit(n);
        ASSERT_NE(u, nullptr);
        SCOPED_TRACE(u->recno);
        UnitPerformer* p = static_cast<UnitPerformer*>(u);
        const PerformGroupUnit* member = p->get_person();
        ASSERT_NE(member, nullptr);
        int32_t x = 0, y = 0, z = 0, dir8 = 0;
        stage->get_member_place(*member, x, y, z, dir8);
        EXPECT_NEAR(u->x, float(x * 16), 1.0f) << "at its spot's cell";
        EXPECT_NEAR(u->y, float(y * 16), 1.0f);
        EXPECT_EQ(u->cani_group, member->anim_group) << "playing its member's group";
        EXPECT_EQ(p->task.task_step, UnitPerformer::STEP_PERFORM);

        Actor* figure = BaseView::get_actor(u->actor_recno);
        ASSERT_NE(figure, nullptr);
        // No clock moves between the two renders, so the pixels that differ come from hiding the
        // figure.
        const std::vector<uint32_t> shown = picture(nullptr), without = picture(figure);
        int64_t sum_x = 0, sum_y = 0, count = 0;
        // The index gives column and row: at a width of 800, pixel 1605 is column 5 of row 2. The
        // sums divided by count are the figure's middle.
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != without[i]) sum_x += int64_t(i) % W, sum_y += int64_t(i) / W, ++count;
        // Must stop the test here, as count divides below.
        ASSERT_GT(count, 300) << "the performer's pixels";
        // Its feet at the spot, on the stage's top: the figure's middle a little above them.
        int32_t fx = 0, fy = 0, hx = 0, hy = 0;
        ASSERT_TRUE(eye.project(D3DVECTOR{u->x + 16, u->y + 16, u->z}, &fx, &fy, nullptr));
        ASSERT_TRUE(eye.project(D3DVECTOR{u->x + 16, u->y + 16, u->z + 80}, &hx, &hy, nullptr));
        EXPECT_LT(std::abs(int32_t(sum_x / count) - (fx + hx) / 2), 40);
        // Rows grow downwards, so the point 80 units up has the smaller y and the middle lies
        // between the two.
        EXPECT_GT(sum_y / count, hy);
        EXPECT_LT(sum_y / count, fy);
    }
}
