// A kitchen porter putting a dish into the food lift, drawn on the offscreen device through the
// views' own refresh of unit and item actors: the sample person plays "DumbwaiterIn1" at its
// cells with the tray in its hand, and the lift's ground part (the sample LIFTTOP01 at
// its cells) plays the clip the porter's order started on it, passed on by the unit's refresh.
#include "SampleTuningKept.h"
#include "item/SampleItemSet.h"
#include "mesh/LitRoomView.h"
#include "mesh/SampleModelDrawFixture.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "people/UnitPorter.h"
#include "people/UnitServer.h"
#include "scene/ActorArray.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
class PorterLiftView : public SampleModelDrawFixture {
protected:
    SampleTuningKept kept; // first: put back last
    static constexpr uint32_t BACK = 0xFF203040;
    // The lift's part and, one cell in front of it, the porter's 2 x 2 block at its use spot.
    static constexpr int16_t LIFT_X = 8, LIFT_Y = 8;

    std::filesystem::path here = std::filesystem::current_path();
    LitRoomView room;
    Floor floor;
    UnitPorter porter;
    Item* lift = nullptr;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        open_sample_items();
        open_item_model_dir();
        animation_res.init();
        model_res.init();
        base_view_init();

        room.init();

        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        floor.storey = 1; // the kitchen's storey: the lift's ground-storey clips
        floor_array.floors = {&floor};
        const int32_t rec = item_res.find_item("LIFTTOP01");
        ASSERT_NE(rec, 0);
        lift = item_array.create_item(rec);
        item_array.items.push_back(lift);
        lift->recno = int32_t(item_array.items.size());
        lift->floor = 1;
        lift->item_class = 9, lift->item_type = 66, lift->item_id = int16_t(rec);
        lift->x1 = lift->x2 = LIFT_X, lift->y1 = lift->y2 = LIFT_Y;

        porter.recno = 1;
        porter.floor_recno = 1;
        ASSERT_TRUE(give_sample_person(porter));
        // Where the order's walk ends: the block one cell in front of the lift's use spot.
        porter.x = float(LIFT_X * 16), porter.y = float((LIFT_Y - 2) * 16);
        sys.game_speed = 1, sys.game_step_ms = 20;
        sys.game_time_ms = sys.frame_time_ms = 1000;
    }
    void TearDown() override {
        porter.clear_item_anims();
        porter.release_all_held_items(-10, true);
        if (base_view_actors) base_view_actors->clear();
        room.scene.deinit(); // its planes' materials go before the device that holds their textures
        item_array.free_all();
        floor_array.floors.clear();
        base_view_deinit();
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        close_sample_items();
        sys.game_speed = 0, sys.game_step_ms = 0, sys.game_time_ms = sys.frame_time_ms = 0;
        std::filesystem::current_path(here);
        SampleModelDrawFixture::TearDown();
    }

    // The camera south-east of the two, a little above a person's head.
    void look() {
        room.look({float(LIFT_X * 16 + 8), float(LIFT_Y * 16 - 8), 36.0f}, 1.5707964f + 0.5f, 0.25f, 260.0f);
    }
    // One frame of the views' refresh and draw, the figure (and what it holds) shown or hidden.
    std::vector<uint32_t> frame(bool figure) {
        room.view.update_item_actor(lift);
        room.view.update_unit_actors(&porter);
        if (Actor* body = BaseView::get_actor(porter.actor_recno)) body->visible = figure ? 1 : 0;
        for (int32_t slot = 0; slot < Unit::HAND_SLOTS; ++slot)
            if (const Item* held = item_array.get(porter.hand_items[slot]))
                if (Actor* a = BaseView::get_actor(held->actor_id)) a->visible = figure ? 1 : 0;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        room.eye.render(1);
        return LitRoomView::read_back(pixel);
    }
    void at_time(uint32_t ms) { sys.game_time_ms = sys.frame_time_ms = ms; }
    // The pixels that differ between two frames, and whether a screen point lies among them
    // (within a few pixels).
    static int32_t differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int32_t n = 0;
        for (size_t i = 0; i < a.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    static bool differs_near(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t sx,
                             int32_t sy, int32_t reach = 6) {
        const int W = cur_display_mode.width, H = cur_display_mode.height;
        for (int y = std::max(0, sy - reach); y <= std::min(H - 1, sy + reach); ++y)
            for (int x = std::max(0, sx - reach); x <= std::min(W - 1, sx + reach); ++x)
                if (a[size_t(y * W + x)] != b[size_t(y * W + x)]) return true;
        return false;
    }
    // The screen point of a world point of the storey.
    bool screen_of(float wx, float wy, float wz, int32_t& sx, int32_t& sy) {
        float depth = 0;
        int32_t vx = 0, vy = 0;
        return room.eye.project(D3DVECTOR{wx, wy, wz}, &vx, &vy, &depth) && room.eye.view_to_screen(vx, vy, &sx, &sy);
    }
};
} // namespace

TEST_F(PorterLiftView, ThePorterPlaysTheLiftClipAtItsCellsAndTheLiftsCageMovesAtItsOwn) {
    look();
    // Empty-handed and idle beside the lift at rest.
    porter.set_action(UnitAction(UnitAction::IDLE, 0, 0, 0), 0);
    const std::vector<uint32_t> lift_only = frame(false);
    const std::vector<uint32_t> with_figure = frame(true);
    int32_t px = 0, py = 0, lx = 0, ly = 0;
    ASSERT_TRUE(screen_of(porter.x + 16, porter.y + 16, 40, px, py)) << "the porter's hips in view";
    ASSERT_TRUE(screen_of(LIFT_X * 16 + 8, LIFT_Y * 16 + 8, 8, lx, ly)) << "the lift's foot in view";
    EXPECT_GT(differing(with_figure, lift_only), 500) << "the figure is drawn";
    EXPECT_TRUE(differs_near(with_figure, lift_only, px, py)) << "at the porter's cells";

    // Facing the lift, the order's work starts: the figure's lift clip, the lift's own clip.
    porter.order = UnitOrder(UnitOrder::PUT_INTO_LIFT, lift->recno, LIFT_X, LIFT_Y, 0);
    porter.action = UnitAction(UnitAction::TURN, 0, 0, 0);
    EXPECT_EQ(porter.call_order_process(UnitOrder::PUT_INTO_LIFT), 0);
    EXPECT_STREQ(get_action_anim_name(porter.action.action_id, UnitStaff::ANIM_OWNER, nullptr), "DumbwaiterIn1");
    ASSERT_EQ(porter.item_anim_count, 1);
    EXPECT_EQ(porter.get_item_anim(1)->item, lift->recno);
    // The tray it carries the dish on.
    ASSERT_NE(porter.hold_item(UnitServer::TRAY_TYPE, 'r', 10), 0);

    const uint32_t start = sys.game_time_ms;
    const std::vector<uint32_t> at_rest = frame(false);
    const std::vector<uint32_t> holding = frame(true);
    EXPECT_TRUE(differs_near(holding, at_rest, px, py)) << "the figure at its cells";
    EXPECT_GT(differing(holding, at_rest), differing(with_figure, lift_only)) << "and the tray";

    // Half way through the lift's clip its cage has moved out of its place; at the end it is
    // back. The figure hidden, only the lift's part draws.
    at_time(start + 250);
    const std::vector<uint32_t> half_way = frame(false);
    EXPECT_GT(differing(half_way, at_rest), 50) << "the lift's clip moves its cage";
    EXPECT_TRUE(differs_near(half_way, at_rest, lx, ly, 40)) << "at the lift's cells";
    EXPECT_FALSE(differs_near(half_way, at_rest, px, py, 4)) << "not at the porter's";
    at_time(start + 500);
    EXPECT_EQ(differing(frame(false), at_rest), 0);
}
