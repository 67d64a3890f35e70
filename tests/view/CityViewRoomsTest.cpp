// The room tools of the city view on a 40 x 30 storey with a scripted input device and a
// controlled clock: the dragged rectangle clamped and built, a refused one leaving its text,
// the corner drag, the turn of a moved room, the blink, removing, resizing and moving rooms.
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "tables/RoomRes.h"
#include "support/TestPaths.h"
#include "tables/T_INTER.h"
#include "view/CityView.h"
#include "view/CityViewRooms.h"

#include "view/ToolStorey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// Cell c lies under screen point (c + 10) * 10 + 5 on both axes.
int32_t screen(int32_t cell) {
    // The added 5 aims at the middle of a ten-pixel cell, so test_pick divides back to the same
    // cell: cell 12 gives 225 and 225 / 10 - 10 is 12, cell -3 gives 75 and comes back as -3.
    return (cell + 10) * 10 + 5;
}
// Stands in for the view's own picking, so the tools run without a camera. Cells outside the
// storey are still reported, down to -10, which leaves the clamping to the tool; only a negative
// screen coordinate counts as no hit.
bool test_pick(int32_t sx, int32_t sy, int16_t& cx, int16_t& cy) {
    if (sx < 0 || sy < 0) return false;
    cx = int16_t(sx / 10 - 10), cy = int16_t(sy / 10 - 10);
    return true;
}

// Drives the three room tools frame by frame through the global city_view. Each test feeds one
// event per frame and then reads the storey, the view's drag and edit fields, or the overlay left
// by that frame.
class RoomTools : public ToolStorey {
protected:
    // Milliseconds. The clock moves only in frame() and where a test adds to it, so the gap
    // between two presses is exact.
    uint32_t now = 100000;

    static void SetUpTestSuite() {
        const std::filesystem::path here = std::filesystem::current_path();
        std::filesystem::current_path(MV_GAME_DIR);
        // The table is loaded with the game directory as the current one; the former directory is
        // put back so that later tests find it unchanged.
        t_inter.load_text();
        std::filesystem::current_path(here);
    }
    void SetUp() override {
        open_storey(40, 30, 0);
        // The same kind that add_room() passes and whose price the buying test reads.
        city_view.room_kind_shown = 2;
        city_view.handler_running = 1; // the storey's refusals stay on the edit line
        // Starts empty, so a text found later was left by the tool under test.
        city_view.set_edit_message("", 0);
    }

    // One frame of a tool after an event (or none) at cell (x, y).
    void build(int32_t kind, int32_t x, int32_t y) { frame(7, kind, x, y); }
    // A negative kind only moves the mouse; other kinds are button events stamped with the new
    // time. The tool number picks adding (7), removing (8) or editing (9).
    void frame(int32_t tool, int32_t kind, int32_t x, int32_t y) {
        // At 20 ms a frame, press, release and press lie 40 ms apart and count as a double click;
        // a test that wants two single clicks must add time between them.
        now += 20;
        if (kind < 0)
            scripted::move(screen(x), screen(y));
        else
            scripted::mouse(kind, screen(x), screen(y), now);
        // The last frame's overlay goes first, so a colour read afterwards, or a missing overlay,
        // tells what this frame drew.
        if (Scene* s = city_view.get_scene()) s->delete_overlay_plane();
        if (tool == 7) room_tools::add_room_frame(city_view, *storey, test_pick);
        if (tool == 8) room_tools::delete_room_frame(city_view, *storey, test_pick);
        if (tool == 9) room_tools::edit_room_frame(city_view, *storey, test_pick, now);
    }
    void click(int32_t tool, int32_t x, int32_t y) {
        frame(tool, EVENT_LEFT_PRESS, x, y);
        frame(tool, EVENT_LEFT_RELEASE, x, y);
    }
    // The colour of the overlay's first quad, stored 0xAARRGGBB; 0 with no overlay.
    static uint32_t first_colour() {
        const Scene* s = city_view.get_scene();
        if (!s || !s->overlay_plane) return 0;
        return static_cast<const VertexUnlit*>(s->overlay_plane->get_vertices(nullptr))[0].diffuse;
    }
    const Room* room(int32_t n) const { return storey->get_room(n); }
    // Puts a room of kind 2 straight into the storey, without going through the tool.
    int32_t add_room(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return storey->add_room(2, x1, y1, x2, y2);
    }
};
} // namespace

// The drag runs up and to the right, from (0, 12) after clamping to (12, 3), so the built room
// must have its corners sorted: y1 is 3 and y2 is 12.
TEST_F(RoomTools, ADragFromOutsideStartsAtTheNearestInnerCellAndBuildsOneRoom) {
    build(EVENT_LEFT_PRESS, -3, 12);
    EXPECT_EQ(city_view.mode7_state, 1);
    EXPECT_EQ(city_view.drag_start_x, 0) << "clamped into the storey";
    EXPECT_EQ(city_view.drag_start_y, 12);
    build(-1, 12, 3);
    EXPECT_EQ(city_view.drag_valid, 1);
    EXPECT_EQ(first_colour(), 0x8000F000u) << "drawn allowed";
    build(EVENT_LEFT_RELEASE, 12, 3);
    ASSERT_EQ(storey->room_count(), 1);
    EXPECT_EQ(room(1)->x1, 0);
    EXPECT_EQ(room(1)->y1, 3);
    EXPECT_EQ(room(1)->x2, 12);
    EXPECT_EQ(room(1)->y2, 12);
    EXPECT_EQ(city_view.mode7_state, 0);
    EXPECT_EQ(city_view.get_scene()->overlay_plane, nullptr);
    // The state is back at 0 here, so this release has no press to belong to.
    build(EVENT_LEFT_RELEASE, 12, 3);
    EXPECT_EQ(storey->room_count(), 1) << "a release without a drag builds nothing";
}

// The corners lie only three cells apart on each axis. The release must end the drag even though
// nothing is built, or the next move would go on stretching the old rectangle.
TEST_F(RoomTools, ARefusedRectangleBuildsNothingAndLeavesItsText) {
    build(EVENT_LEFT_PRESS, 5, 5);
    build(-1, 8, 8);
    EXPECT_EQ(city_view.drag_valid, 0);
    EXPECT_EQ(first_colour(), 0x80F00000u) << "drawn refused";
    build(EVENT_LEFT_RELEASE, 8, 8);
    EXPECT_EQ(storey->room_count(), 0);
    EXPECT_EQ(city_view.mode7_state, 0) << "the drag ends";
    EXPECT_STRNE(city_view.edit_message, "");
}

// The result holds the fixed opposite corner first and the dragged one second, unsorted. Grabbing
// (10, 5) fixes (20, 15); a cursor at (25, 30) is then held at (20, 15), while one at (7, 3) is
// taken as it is.
TEST(RoomToolRules, ACornerNeverPassesTheOppositeOne) {
    struct Case {
        int32_t gx, gy, cx, cy;
        int16_t want[4]; // edit x1, y1, x2, y2
    };
    // The room's wall lines run 10..20 and 5..15.
    const Case cases[] = {
        {10, 5, 7, 3, {20, 15, 7, 3}},     {10, 5, 25, 30, {20, 15, 20, 15}},
        {10, 15, 8, 18, {20, 5, 8, 18}},   {10, 15, 30, 0, {20, 5, 20, 5}},
        {20, 5, 22, 2, {10, 15, 22, 2}},   {20, 5, 0, 40, {10, 15, 10, 15}},
        {20, 15, 24, 19, {10, 5, 24, 19}}, {20, 15, 12, 9, {10, 5, 12, 9}},
    };
    for (const Case& c : cases) {
        int16_t out[4] = {};
        ASSERT_TRUE(CityView::drag_room_corner(10, 5, 20, 15, c.gx, c.gy, c.cx, c.cy, out))
            << c.gx << "," << c.gy;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.want[i])
                << c.gx << "," << c.gy << " -> " << c.cx << "," << c.cy << " [" << i << "]";
    }
    int16_t out[4] = {};
    EXPECT_FALSE(CityView::drag_room_corner(10, 5, 20, 15, 15, 5, 0, 0, out))
        << "a wall's middle is no corner";
}

// Offsets from the cursor cell turn by quarter steps. The far corner (19, 15) is (9, 5) away from
// (10, 10); direction 2 makes that (-5, 9), giving x 5..10 and y 10..19. The matrix must turn
// about the same cell, or the drawn room would part from its rectangle.
TEST(RoomToolRules, AMovedRoomTurnsAboutTheCursorCell) {
    struct Case {
        int32_t dir;
        int16_t want[4];
    };
    const Case cases[] = {
        {0, {10, 10, 19, 15}}, {2, {5, 10, 10, 19}}, {4, {1, 5, 10, 10}}, {6, {10, 1, 15, 10}}};
    for (const Case& c : cases) {
        int16_t out[4] = {};
        D3DMATRIX m;
        CityView::turn_room_rect(10, 10, 19, 15, 10, 10, c.dir, out, &m);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out[i], c.want[i]) << c.dir << " [" << i << "]";
        D3DVECTOR centre{10, 10, 0};
        point_transform(centre, m);
        EXPECT_FLOAT_EQ(centre.x, 10) << "the cursor cell stays";
        EXPECT_FLOAT_EQ(centre.y, 10);
    }
}

TEST(RoomToolRules, TheOutlineBlinksOnTheMillisecondClock) {
    // The three values fit 100 + 100 * sin(ms / 250) cut to a whole number: the middle, the top
    // and the bottom of the swing.
    EXPECT_EQ(CityView::room_blink(0), 100);
    EXPECT_EQ(CityView::room_blink(392), 199);
    EXPECT_EQ(CityView::room_blink(1178), 0);
    // The longer axis decides: right is 2, down the y axis 4, up it 0, left 6. The third argument
    // is the present direction, kept on a tie.
    EXPECT_EQ(room_tools::drag_direction(3, 1, 6), 2);
    EXPECT_EQ(room_tools::drag_direction(1, 3, 6), 4);
    EXPECT_EQ(room_tools::drag_direction(-1, -3, 6), 0);
    EXPECT_EQ(room_tools::drag_direction(-3, -1, 2), 6);
    EXPECT_EQ(room_tools::drag_direction(2, 2, 6), 6) << "an exact diagonal keeps";
}

TEST_F(RoomTools, ADoubleClickRemovesTheRoomUnderTheCursorAndClearsTheSelection) {
    add_room(2, 2, 12, 12);
    // Kept now, because room(1) no longer leads to the room once it is removed.
    const int32_t recno = room(1)->recno;
    city_view.select_room(recno);
    frame(8, -1, 12, 5); // on its wall: still the room
    EXPECT_EQ(storey->room_count(), 1);
    frame(8, EVENT_LEFT_PRESS, 12, 5);
    frame(8, EVENT_LEFT_RELEASE, 12, 5);
    frame(8, EVENT_LEFT_PRESS, 12, 5);
    EXPECT_EQ(storey->room_count(), 0);
    EXPECT_EQ(city_view.selected_room, 0);
    EXPECT_EQ(room_array.get(recno), nullptr);
}

// A room is bought at its kind's price, as the catalogue shows it: a company that cannot pay
// is refused with the buying text, one that can pays from cash into furnishings, and a room
// removed is sold back as a furnishing is, at the write-off's loss.
TEST_F(RoomTools, ARoomIsPaidForAndSoldBack) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    room_res.init();
    std::filesystem::current_path(here);
    const float price = float(room_res[2]->price);
    ASSERT_GT(price, 0);
    GroupPlayer player;
    player.recno = 1;
    // The array holds a pointer to a local object, so it is cleared again before the test returns.
    group_array.groups = {&player};
    firm.group_recno = 1;
    // The group's cash and the firm's cash account are set alike, since a purchase must lower
    // both. One short of the price is the nearest amount that is refused.
    player.cash = firm.account.assets[ASSET_CASH] = price - 1;

    build(EVENT_LEFT_PRESS, 2, 2);
    build(-1, 12, 12);
    EXPECT_EQ(city_view.drag_valid, 0) << "drawn refused while the company is short";
    EXPECT_STREQ(city_view.edit_message, t_inter.common_1());
    build(EVENT_LEFT_RELEASE, 12, 12);
    EXPECT_EQ(storey->room_count(), 0);

    player.cash = firm.account.assets[ASSET_CASH] = price + 50;
    build(EVENT_LEFT_PRESS, 2, 2);
    build(-1, 12, 12);
    EXPECT_EQ(city_view.drag_valid, 1);
    build(EVENT_LEFT_RELEASE, 12, 12);
    ASSERT_EQ(storey->room_count(), 1);
    EXPECT_FLOAT_EQ(player.cash, 50);
    EXPECT_FLOAT_EQ(firm.account.assets[ASSET_CASH], 50);
    EXPECT_FLOAT_EQ(firm.account.assets[ASSET_FIXED], price);

    frame(8, EVENT_LEFT_PRESS, 12, 5);
    frame(8, EVENT_LEFT_RELEASE, 12, 5);
    frame(8, EVENT_LEFT_PRESS, 12, 5);
    ASSERT_EQ(storey->room_count(), 0);
    EXPECT_FLOAT_EQ(firm.account.assets[ASSET_FIXED], 0);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_WRITE_OFF], price * firm_tuning.write_off);
    // The sale returns the price less the loss to the 50 left over. With a price of 100 and a
    // write-off of 0.2, for example, that would be 50 + 100 - 20 = 130.
    EXPECT_FLOAT_EQ(player.cash, 50 + price - price * firm_tuning.write_off);

    group_array.groups.clear();
    room_res.deinit();
}

TEST_F(RoomTools, ACornerDragResizesOnReleaseAndARefusedOneSnapsBack) {
    add_room(2, 2, 12, 12);
    click(9, 5, 5);
    EXPECT_EQ(city_view.room_selected, 1);
    EXPECT_EQ(city_view.selected_room, room(1)->recno);
    EXPECT_EQ(city_view.edit_x2, 12);
    EXPECT_EQ(city_view.wall_display, 0);

    // Too small: refused, the outline goes back to the room.
    frame(9, EVENT_LEFT_PRESS, 12, 12);
    now += 300;
    frame(9, -1, 6, 6);
    EXPECT_EQ(city_view.room_resizing, 1);
    EXPECT_EQ(first_colour() >> 24, 240u) << "no blinking while dragging";
    frame(9, EVENT_LEFT_RELEASE, 6, 6);
    EXPECT_EQ(room(1)->x2, 12);
    // The outline is back on the room and the selection survives the refusal, which lets the next
    // press take the corner again without a new selecting click.
    EXPECT_EQ(city_view.edit_x2, 12);
    EXPECT_EQ(city_view.room_resizing, 0);

    frame(9, EVENT_LEFT_PRESS, 12, 12);
    now += 300;
    frame(9, -1, 16, 14);
    frame(9, EVENT_LEFT_RELEASE, 16, 14);
    EXPECT_EQ(room(1)->x2, 16);
    EXPECT_EQ(room(1)->y2, 14);
    EXPECT_EQ(room(1)->x1, 2);
    // A resize that succeeds ends the selection, unlike the refused one above.
    EXPECT_EQ(city_view.selected_room, 0);
}

// Three single clicks: the first selects the room, the second grabs it, the third puts it down.
TEST_F(RoomTools, AGrabbedRoomFollowsTheCursorAndIsPutDownByAClick) {
    add_room(2, 2, 12, 12);
    click(9, 5, 5);
    now += 1000; // not a double click
    click(9, 5, 5);
    EXPECT_EQ(city_view.room_grabbed, 1);
    frame(9, -1, 20, 10);
    EXPECT_EQ(city_view.room_move_state, 1);
    EXPECT_EQ(first_colour(), 0x8000F000u);
    now += 1000;
    click(9, 20, 10);
    // The room's first corner lands on the cursor cell and the grab point inside it is not kept:
    // grabbed at (5, 5) and dropped at (20, 10), it runs 20..30 and 10..20, its size unchanged.
    EXPECT_EQ(room(1)->x1, 20);
    EXPECT_EQ(room(1)->y1, 10);
    EXPECT_EQ(room(1)->x2, 30);
    EXPECT_EQ(room(1)->y2, 20);
    EXPECT_EQ(city_view.room_grabbed, 0);
    EXPECT_EQ(city_view.selected_room, 0);
}

TEST_F(RoomTools, ARoomGoneBetweenTwoFramesEndsTheStep) {
    add_room(2, 2, 12, 12);
    click(9, 5, 5);
    ASSERT_EQ(city_view.room_selected, 1);
    // Removed behind the tool's back, while the view still has it selected. Both a plain move and
    // a press on its old corner must cope with that.
    storey->remove_room(1);
    frame(9, -1, 6, 6);
    frame(9, EVENT_LEFT_PRESS, 12, 12);
    EXPECT_EQ(city_view.get_scene()->overlay_plane, nullptr) << "nothing drawn for a room that is gone";
}
