// What other operations ask of a floor: the views refreshed by its grid writes, the doors
// written again with the rooms, whether the player can pay, and a place being a floor.
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "support/TestPaths.h"
#include "tables/T_INTER.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <filesystem>

// The interior view is checked through a marker: a plane hung on the first sector disappears if
// the refresh reached that scene and stays otherwise. City view refreshes are counted from the
// call log instead, so each case runs the same two grid writes and then reads both signs.
TEST(FloorChecks, GridWritesRefreshTheViewShowingTheFloor) {
    Floor storey;
    Place hall;
    ASSERT_TRUE(storey.init_place_floor(4, 4, nullptr, 0, nullptr, "T"));
    ASSERT_TRUE(hall.init_place_floor(4, 4, nullptr, 0, nullptr, "T"));
    Firm firm;
    city_view.selected_firm = &firm;
    // The interior view's refresh drops the floor-cell overlay of its first sector.
    Scene scene;
    scene.init();
    BoundBox box = {{0, 0, 0}, {64, 64, 64}};
    scene.reset(&box);
    Sector* first = scene.add_sector();
    first->reset(box);
    View3D view;
    view.set_scene(&scene);
    place_view.view = &view;
    struct Case {
        int32_t city_mode;
        Place* shown_place;
        Floor* written;
        const char* expected; // nullptr: no refresh of the city view
        bool place_refreshed;
    } cases[] = {
        {3, nullptr, &storey, nullptr, false}, // the city view drops its own planes: nothing logged
        {0, nullptr, &storey, nullptr, false}, // the city view shows the city, not the storey
        {3, &hall, &hall, nullptr, true},
        {0, &hall, &storey, nullptr, false},
    };
    for (const Case& c : cases) {
        city_view.mode = c.city_mode;
        place_view.shown_place = c.shown_place;
        // A case that refreshes the interior view leaves this pointer null, so the plane is
        // planted again before the next one. Without it, the last case would inherit the null of
        // the third and look refreshed.
        if (!first->extra_plane) first->extra_plane = Plane::make_new();
        // Recording covers just the two writes below, so the setup of the case adds no lines to
        // the count.
        call_log.start();
        c.written->set_cell_type(1, 1, 1, 1, BLOCKED_UNIT);
        c.written->set_room_kind(1, 1, 1, 1, 2);
        call_log.stop();
        const int32_t refreshes = int32_t(call_log.lines().size());
        if (c.expected) {
            EXPECT_EQ(refreshes, 2) << c.expected;
            EXPECT_TRUE(call_log.contains(c.expected)) << c.expected;
        } else {
            EXPECT_EQ(refreshes, 0);
        }
        // In the third case the written floor is the shown place, so the plane goes; in the fourth
        // the hall is shown but the storey is written, so it stays.
        EXPECT_EQ(first->extra_plane == nullptr, c.place_refreshed);
        call_log.clear();
    }
    // The view, its scene and the firm are locals of this test, so the global views must let go of
    // their addresses before it returns.
    place_view.view = nullptr;
    city_view.mode = 0;
    city_view.selected_firm = nullptr;
    place_view.shown_place = nullptr;
}

TEST(FloorChecks, MarkingAllRoomsPiercesTheirWallsWithTheirDoors) {
    ItemInfo& door = item_res.items.emplace_back();
    // Record numbers count from 1: the size is read after the append, so the first item of an
    // empty table gets 1.
    door.recno = int16_t(item_res.items.size());
    door.item_class = 6, door.item_type = 58, door.width = 1, door.height = 1;
    item_res.item_count = int32_t(item_res.items.size());
    Floor f;
    ASSERT_TRUE(f.init_place_floor(8, 6, nullptr, 0, nullptr, "T"));
    list_test_room(f, 2, 1, 1, 4, 4);
    Item templ;
    templ.item_id = door.recno, templ.x1 = 4, templ.y1 = 2;
    const int32_t n = item_array.add_item(templ);
    item_array.get(n)->room_id = 1;
    ItemRef ref;
    item_array.get(n)->get_ref(ref);
    // The floor lists a reference while the item itself stays in item_array, so the later change
    // of room_id takes effect without listing the door again.
    f.items.push_back(ref);
    f.mark_all_rooms();
    EXPECT_EQ(f.cell(4, 2).type, DOOR_FRAME) << "the room's door";
    EXPECT_EQ(f.cell(4, 3).type, WALL_CAN_SHARE);
    item_array.get(n)->room_id = 0; // a door of no room stays out of the room's walls
    // The second marking has to turn the DOOR_FRAME left at (4, 2) by the first one back into
    // plain wall.
    f.mark_all_rooms();
    EXPECT_EQ(f.cell(4, 2).type, WALL_CAN_SHARE);
    item_array.free_all();
    item_res.items.clear();
    item_res.item_count = 0;
}

TEST(FloorChecks, AffordableUnlessThePlayerCannotPayWhileBuying) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The table is loaded with the game directory as the working directory, which is put back
    // right after so that later relative paths are unaffected.
    std::filesystem::current_path(MV_GAME_DIR);
    t_inter.load_text();
    std::filesystem::current_path(here);
    ItemInfo& sofa = item_res.items.emplace_back();
    sofa.recno = int16_t(item_res.items.size());
    sofa.price = 500;
    item_res.item_count = int32_t(item_res.items.size());

    GroupPlayer* player = new GroupPlayer;
    GroupAI* rival = new GroupAI;
    // Group numbers also count from 1: 1 is the player, 2 the rival, and 0 stands for no group.
    group_array.groups = {player, rival};
    Firm firm;
    // The array holds the address of a local firm, so the slot is popped at the end of the test.
    // The floor's occupier number is the size after the push, which again counts from 1.
    occupier_array.slots.push_back(&firm);
    Floor f;
    f.occupier_recno = int16_t(occupier_array.size());
    struct Case {
        int32_t edit_mode, tutorial, group;
        float cash;
        bool affordable;
    } cases[] = {
        {2, 0, 1, 499, false}, {5, 0, 1, 499, false}, {2, 0, 1, 500, true}, // cash equal to the price
        {3, 0, 1, 0, true},                                                 // not a buying mode
        {2, 4, 1, 0, true},                                                 // a tutorial runs
        {2, 0, 2, 0, true},                                                 // computer-run
        {2, 0, 0, 0, true},                                                 // no company at all
    };
    city_view.handler_running = 1; // the rules run as a tool's handler runs them
    for (const Case& c : cases) {
        city_view.mode = int8_t(c.edit_mode); // the buying modes are the view's modes 2 and 5
        tutorial_state.tutorial_number = int8_t(c.tutorial);
        firm.group_recno = int16_t(c.group);
        // Both groups get the same cash, so the rival's case with 0 passes because of who owns the
        // firm and not because of its money.
        player->cash = rival->cash = c.cash;
        // The message is cleared for each case; otherwise the text of the refusal at 499 would
        // still be there when 500 is accepted.
        city_view.set_edit_message("", 0);
        EXPECT_EQ(f.check_affordable(sofa.recno, false), c.affordable) << c.edit_mode << " " << c.group;
        EXPECT_STREQ(city_view.edit_message, c.affordable ? "" : t_inter.common_1());
        EXPECT_EQ(city_view.edit_message_kind, c.affordable ? 0 : -1);
    }
    city_view.handler_running = 0;
    // If this text were empty, the comparison above could not tell a refusal from no message.
    EXPECT_FALSE(t_inter.common_1()[0] == 0) << "the text comes from the game's table";
    firm.group_recno = 1;
    player->cash = 0;
    Floor firmless;
    // Mode 2 and tutorial 0 are left from the last case and the player has no cash, yet a floor
    // given no occupier number still counts as affordable.
    EXPECT_TRUE(firmless.check_affordable(sofa.recno, false));

    city_view.mode = 0;
    tutorial_state.tutorial_number = 0;
    occupier_array.slots.pop_back();
    group_array.free_all();
    item_res.items.clear();
    item_res.item_count = 0;
}

TEST(FloorChecks, APlaceIsAFloorOfKindTwo) {
    Place hall;
    Floor storey;
    // The same call tells the two types apart: a place returns its own address and a plain floor
    // returns null, so the result needs a null check before use.
    EXPECT_EQ(hall.as_place(), &hall);
    EXPECT_EQ(storey.as_place(), nullptr);
    EXPECT_EQ(hall.floor_kind, 2);
    EXPECT_EQ(storey.floor_kind, 0);
    EXPECT_EQ(hall.floor, &hall) << "the floor a place shows is its own";
}
