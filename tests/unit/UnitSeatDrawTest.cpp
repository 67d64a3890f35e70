// A unit seated on the sample chair, drawn on the offscreen device through the views' own
// refresh of unit and item actors and a 3D view looking at the chair's front: the figure sits
// lower at the chair than it stands, with the chair's seat at its hips and its cup hung on
// the hand, and the chair slides out while its user sits down; a standing figure holds a tray
// at its hip. The chair's record is a dining chair of three cells a side, as the sample chair
// is: the seat orders put a seated unit's 2 x 2 block on its front two rows, so that the views
// draw the figure at the chair's own point.
#include "../item/SampleItemSet.h"
#include "mesh/LitRoomView.h"
#include "mesh/SampleModelDrawFixture.h"
#include "unit/HeldItemTable.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRef.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "people/UnitCustomer.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "scene/ActorArray.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/TablewareRes.h"
#include "unit/Unit.h"
#include "unit/UnitAction.h"
#include "unit/UnitOrder.h"
#include "view/BaseView.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <cstdio>
#include <memory>
#include <cmath>
#include <vector>

namespace {
// The figure's extent on the picture: its rows and columns that differ from the empty room.
struct Extent {
    int32_t top = -1, bottom = -1, left = -1, right = -1, count = 0;
};

class SeatDraw : public SampleModelDrawFixture {
protected:
    static constexpr uint32_t BACK = 0xFF203040;
    // The chair's cell, a record of three cells a side: the seat orders put the seated unit's
    // 2 x 2 block on the front two rows of it, centred on the chair.
    static constexpr int16_t CX = 4, CY = 4, CHAIR_SIZE = 3;

    std::filesystem::path here = std::filesystem::current_path();
    LitRoomView room;
    Floor floor;
    ItemDiningChair chair;
    UnitCustomer u;

    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        open_item_model_dir();
        animation_res.init();
        model_res.init();
        base_view_init();
        held_table::fill();
        for (ItemInfo& info : item_res.items)
            info.model = nullptr;
        std::snprintf(item_res.get_item(held_table::CHAIR)->name, sizeof(ItemInfo::name), "CHAIR");
        item_res.get_item(held_table::CHAIR)->width = item_res.get_item(held_table::CHAIR)->height =
            CHAIR_SIZE;
        std::snprintf(item_res.get_item(held_table::CUP)->name, sizeof(ItemInfo::name), "CUP01");

        room.init();

        ASSERT_TRUE(floor.init_place_floor(12, 12, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        floor_array.floors = {&floor};
        item_array.items.push_back(&chair);
        chair.recno = 1;
        chair.floor = 1, chair.item_class = 3, chair.item_type = held_table::CHAIR_TYPE;
        chair.item_id = held_table::CHAIR;
        chair.x1 = CX, chair.y1 = CY, chair.x2 = CX + CHAIR_SIZE - 1, chair.y2 = CY + CHAIR_SIZE - 1;
        chair.direction = 0; // facing -y, toward the camera

        u.recno = 1;
        u.floor_recno = 1;
        ASSERT_TRUE(give_sample_person(u));
        sys.game_speed = 1, sys.game_step_ms = 20;
        sys.game_time_ms = sys.frame_time_ms = 1000;
    }
    void TearDown() override {
        u.release_all_held_items(-10, true);
        if (base_view_actors) base_view_actors->clear();
        // The chair is the fixture's own; the held items the array made are freed with their
        // slots, so that the next user of the array starts empty.
        item_array.items[0] = nullptr;
        item_array.free_all();
        floor_array.floors.clear();
        base_view_deinit();
        for (ItemInfo& info : item_res.items)
            if (info.model) info.model->deinit(), delete info.model, info.model = nullptr;
        held_table::clear();
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        game_set.deinit();
        sys.game_speed = 0, sys.game_step_ms = 0, sys.game_time_ms = sys.frame_time_ms = 0;
        std::filesystem::current_path(here);
        SampleModelDrawFixture::TearDown();
    }

    // The camera in front of the chair (at -y) and a little to its side, so that the chair's back
    // shows beside a seated person, a little above a seated person's head.
    void look_at_chair() {
        room.look({float(CX * 16 + CHAIR_SIZE * 8), float(CY * 16 + 16), 36.0f}, 1.5707964f + 0.5f, 0.25f, 200.0f);
    }
    // One frame of the views' refresh and draw, with or without the figure and the chair.
    std::vector<uint32_t> frame(bool figure, bool seat) {
        room.view.update_item_actor(&chair);
        if (Actor* a = BaseView::get_actor(chair.actor_id)) {
            u.sync_item_actor(a); // the views' actor event: a chair in use slides
            a->visible = seat ? 1 : 0;
        }
        if (figure) room.view.update_unit_actors(&u);
        if (Actor* body = BaseView::get_actor(u.actor_recno)) body->visible = figure ? 1 : 0;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        room.eye.render(1);
        return LitRoomView::read_back(pixel);
    }
    static Extent extent_of(const std::vector<uint32_t>& with, const std::vector<uint32_t>& without) {
        const int W = cur_display_mode.width, H = cur_display_mode.height;
        Extent e;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (with[size_t(y * W + x)] == without[size_t(y * W + x)]) continue;
                if (e.top < 0) e.top = y;
                e.bottom = y;
                e.left = e.left < 0 ? x : std::min(e.left, x);
                e.right = std::max(e.right, x);
                ++e.count;
            }
        return e;
    }
    // A new action: its clip starts now.
    void pose(int32_t action) {
        u.set_action(UnitAction(action, 0, 0, 0), 0);
        u.anim_action = -1;
    }
};
} // namespace

TEST_F(SeatDraw, TheSeatedFigureSitsLowerAtTheChairWithItsCupInHand) {
    look_at_chair();
    const std::vector<uint32_t> room = frame(false, false);
    const std::vector<uint32_t> chair_alone = frame(false, true);
    const Extent seat_px = extent_of(chair_alone, room);
    ASSERT_GT(seat_px.count, 200) << "the chair is drawn";

    // Standing at the chair's front, then seated on it where the seat orders put it.
    ItemRef seat;
    chair.get_ref(seat);
    u.x = float(CX * 16 + 8), u.y = float(CY * 16 - 16);
    u.dir = ByteAngle(0);
    pose(UnitAction::IDLE);
    sys.game_time_ms += 500, sys.frame_time_ms += 500;
    const Extent standing = extent_of(frame(true, true), chair_alone);
    ASSERT_GT(standing.count, 500) << "the standing figure is drawn";

    u.place_on_seat(seat);
    EXPECT_FLOAT_EQ(u.x, CX * 16 + 8);
    EXPECT_FLOAT_EQ(u.y, CY * 16);
    pose(UnitAction::SEATED);
    const int32_t cup = u.hold_item(held_table::CUP_TYPE, 'r', 10);
    ASSERT_NE(cup, 0);
    sys.game_time_ms += 500, sys.frame_time_ms += 500;
    const std::vector<uint32_t> seated_frame = frame(true, true);
    const Extent seated = extent_of(seated_frame, chair_alone);
    ASSERT_GT(seated.count, 500) << "the seated figure is drawn";
    // A person is 80 units tall and sits 22 units lower: about a quarter of its height.
    const int32_t height = standing.bottom - standing.top;
    EXPECT_GT(seated.top, standing.top + height / 6) << "the head is lower in the seat";
    // On the chair: the figure covers the seat's middle, and the chair's back still shows
    // above the seated hips but below the head.
    const int32_t seat_mid = (seat_px.left + seat_px.right) / 2;
    EXPECT_GT(seat_mid, seated.left);
    EXPECT_LT(seat_mid, seated.right);
    EXPECT_GT(seat_px.top, seated.top) << "the chair's back is lower than the seated head";
    EXPECT_LT(seat_px.top, seated.bottom);
    int32_t covered = 0;
    const int W = cur_display_mode.width;
    for (int y = seat_px.top; y <= seat_px.bottom; ++y)
        for (int x = seat_px.left; x <= seat_px.right; ++x)
            covered += chair_alone[size_t(y * W + x)] != room[size_t(y * W + x)] &&
                       seated_frame[size_t(y * W + x)] != chair_alone[size_t(y * W + x)];
    EXPECT_GT(covered, seat_px.count / 4) << "the figure sits in front of much of the chair";

    // The cup hangs on the right hand.
    Item* held = item_array.get(cup);
    ASSERT_NE(held, nullptr);
    Actor* cup_actor = BaseView::get_actor(held->actor_id);
    ASSERT_NE(cup_actor, nullptr) << "the views made the cup's actor";
    ASSERT_NE(cup_actor->root->parent, nullptr) << "hung on a bone";
    EXPECT_NE(cup_actor->root->parent, BaseView::get_actor(u.actor_recno)->root);
}

// On a storey at the world's origin and on one placed elsewhere (a restaurant's storey in the
// city): the chair slides from where the views put it, and goes back there.
TEST_F(SeatDraw, TheChairSlidesOutWhileItsUserSitsDown) {
    look_at_chair();
    ItemRef seat;
    chair.get_ref(seat);
    u.place_on_seat(seat);
    u.dir = ByteAngle(0);
    room.view.update_unit_actors(&u);
    for (const D3DVECTOR storey_at : {D3DVECTOR{0, 0, 0}, D3DVECTOR{4800, -2400, 96}}) {
        SCOPED_TRACE(storey_at.x);
        floor.matrix._41 = storey_at.x, floor.matrix._42 = storey_at.y, floor.matrix._43 = storey_at.z;
        u.clear_item_anims();
        if (Actor* old = BaseView::get_actor(chair.actor_id)) old->state = 0; // placed anew
        u.add_item_anim(chair.recno, 24);
        pose(24);
        room.view.update_item_actor(&chair);
        Actor* a = BaseView::get_actor(chair.actor_id);
        ASSERT_NE(a, nullptr);
        const D3DVECTOR placed = a->get_position();
        EXPECT_NEAR(placed.x, storey_at.x + CX * 16 + CHAIR_SIZE * 8, 1e-3);
        const float length = u.get_anim_length();
        ASSERT_GT(length, 0) << "the sitting clip has a length";
        const auto at = [&](float share) {
            sys.game_time_ms = uint32_t(u.action_start_time + int32_t(share * length));
            u.sync_item_actor(a);
            return a->get_position();
        };
        const D3DVECTOR start = at(0), half = at(0.5f), end = at(1.0f);
        EXPECT_NEAR(start.x, placed.x, 1e-3) << "from its place";
        EXPECT_NEAR(start.y, placed.y, 1e-3);
        EXPECT_NEAR(start.z, placed.z, 1e-3);
        EXPECT_NEAR(half.x - placed.x, -7.243f / 2, 1e-2) << "half way out";
        EXPECT_NEAR(half.y - placed.y, 11.78f / 2, 1e-2);
        EXPECT_NEAR(end.y - placed.y, 11.78f, 1e-2) << "pulled out behind the seat";
        // Pushed back in when its user stands up: in its place again.
        u.anim_id = 38;
        const D3DVECTOR back = at(1.0f);
        EXPECT_NEAR(back.x, placed.x, 1e-3);
        EXPECT_NEAR(back.y, placed.y, 1e-3);
    }
    floor.matrix._41 = floor.matrix._42 = floor.matrix._43 = 0;
}

// The views' refresh of the seated person moves the chair it works: the picture shows the chair
// pulled out half way while its user sits down, and in its place again once pushed back.
TEST_F(SeatDraw, TheViewsRefreshDrawsTheChairPulledOutWhileItsUserSitsDown) {
    look_at_chair();
    const std::vector<uint32_t> room_px = frame(false, false);
    const Extent at_rest = extent_of(frame(false, true), room_px);
    ASSERT_GT(at_rest.count, 200) << "the chair is drawn";

    ItemRef seat;
    chair.get_ref(seat);
    u.place_on_seat(seat);
    u.dir = ByteAngle(0);
    pose(24);
    u.add_item_anim(chair.recno, 24);
    const float length = u.get_anim_length();
    ASSERT_GT(length, 0);
    // A frame of the view half way through the pull, the person hidden: only the view's refresh
    // of the person moves the chair.
    const auto chair_drawn = [&](float share) {
        sys.game_time_ms = sys.frame_time_ms = uint32_t(u.action_start_time + int32_t(share * length));
        room.view.update_item_actor(&chair);
        room.view.update_unit_actors(&u);
        if (Actor* body = BaseView::get_actor(u.actor_recno)) body->visible = 0;
        if (Actor* a = BaseView::get_actor(chair.actor_id)) a->visible = 1;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BACK, 1.0f, 0);
        room.eye.render(1);
        return extent_of(LitRoomView::read_back(pixel), room_px);
    };
    const Extent half = chair_drawn(0.5f);
    ASSERT_GT(half.count, 200) << "the chair is drawn";
    EXPECT_NE(half.left, at_rest.left) << "pulled out: it stands elsewhere in the picture";
    EXPECT_NE(half.bottom, at_rest.bottom);
    // Pushed back in at the end of the push: where it was placed.
    u.clear_item_anims();
    pose(26);
    u.add_item_anim(chair.recno, 26);
    const Extent back = chair_drawn(1.0f);
    EXPECT_EQ(back.left, at_rest.left);
    EXPECT_EQ(back.bottom, at_rest.bottom);
}

TEST_F(SeatDraw, AHeldTrayShowsAtTheStandingFiguresHand) {
    look_at_chair();
    std::snprintf(item_res.get_item(held_table::TRAY)->name, sizeof(ItemInfo::name), "HTRAY01");
    u.x = float(CX * 16 + 8), u.y = float(CY * 16 - 16);
    u.dir = ByteAngle(0);
    pose(UnitAction::IDLE);
    sys.game_time_ms += 500, sys.frame_time_ms += 500;
    const std::vector<uint32_t> room = frame(false, false);
    const std::vector<uint32_t> empty_handed = frame(true, false);
    const Extent figure = extent_of(empty_handed, room);
    ASSERT_GT(figure.count, 500) << "the figure is drawn";

    ASSERT_NE(u.hold_item(held_table::TRAY_TYPE, 'r', 10), 0);
    const Extent tray = extent_of(frame(true, false), empty_handed);
    ASSERT_GT(tray.count, 50) << "the tray is drawn";
    // The right hand is at the hip, 42 of the figure's 80 units up: the tray shows in the
    // figure's middle, well above its feet and below its head.
    const int32_t height = figure.bottom - figure.top;
    const int32_t middle = (tray.top + tray.bottom) / 2;
    EXPECT_GT(middle, figure.top + height / 4) << "below the head";
    EXPECT_LT(middle, figure.bottom - height / 4) << "above the feet";
}

// A seated guest in the notebook order: the restaurant's notebook computer stands at its
// place while the notebook is open, drawn in its own blue, and is gone once the order ends.
TEST_F(SeatDraw, TheNotebookShowsAtTheSeatWhileTheOrderRunsAndNotAfter) {
    ItemInfo& laptop = item_res.items.emplace_back();
    std::snprintf(laptop.name, sizeof laptop.name, "LAPTOP01");
    laptop.item_class = 21, laptop.item_type = 64, laptop.width = laptop.height = 1;
    laptop.recno = int16_t(item_res.items.size());
    item_res.item_count = int32_t(item_res.items.size());
    Firm firm;
    firm.cuisine_class = 1;
    occupier_array.slots.push_back(&firm);
    floor.occupier_recno = int16_t(occupier_array.size());
    tableware_res.groups.push_back(std::make_unique<TablewareGroup>());
    tableware_res.groups.back()->cuisine_class = 1;
    TablewareItem entry{};
    entry.item_type = 64, entry.item = laptop.recno, entry.cuisine_class = 1, entry.overlap_allowed = 1;
    entry.y_offset = -1; // on the table in front of the seat, towards the camera
    tableware_res.groups.back()->items.push_back(&entry);

    look_at_chair();
    ItemRef seat;
    chair.get_ref(seat);
    u.place_on_seat(seat);
    u.dir = ByteAngle(0);
    u.flags |= Unit::FLAG_SEATED;
    u.use_item = chair.recno;
    pose(UnitAction::SEATED);
    // Pixels of the notebook's blue: far more blue than red or green.
    const auto blue = [](const std::vector<uint32_t>& px) {
        int32_t n = 0;
        for (uint32_t c : px) {
            const int32_t r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            n += b > r + 70 && b > g + 30;
        }
        return n;
    };
    const int32_t before = blue(frame(true, true));

    u.order = UnitOrder(UnitOrder::NOTEBOOK, 0, 0, 0, 2);
    u.call_order_begin(UnitOrder::NOTEBOOK, seat);
    const int32_t notebook = u.order.target;
    ASSERT_NE(item_array.get(notebook), nullptr) << "put on the place setting";
    EXPECT_EQ(chair.get_tableware(64)->item_id, laptop.recno);
    u.call_order_process(UnitOrder::NOTEBOOK);
    u.anim_action = -1;
    ASSERT_EQ(u.action.action_id, 114);
    ASSERT_EQ(u.item_anim_count, 1);
    EXPECT_EQ(u.item_anims[0].item, notebook);
    Actor owner;
    owner.owner_recno = laptop.recno;
    EXPECT_STREQ(get_action_anim_name(u.item_anims[0].anim_id, 21, &owner), "Notebook_Opened");
    room.view.update_item_actor(item_array.get(notebook));
    sys.game_time_ms += 500, sys.frame_time_ms += 500;
    const int32_t open = blue(frame(true, true));
    EXPECT_GT(open, before + 30) << "the notebook is drawn at the seat";

    u.call_order_process(UnitOrder::NOTEBOOK); // closing
    EXPECT_EQ(u.call_order_process(UnitOrder::NOTEBOOK), 1);
    EXPECT_EQ(item_array.get(notebook), nullptr);
    u.anim_action = -1;
    sys.game_time_ms += 500, sys.frame_time_ms += 500;
    EXPECT_LE(blue(frame(true, true)), before + 5) << "gone with the order";

    tableware_res.groups.clear();
    occupier_array.slots.pop_back();
    floor.occupier_recno = 0;
}
