// The item move and delete tools of the city view on a 30 x 30 storey of a player restaurant:
// what is hovered, what stands on a lifted thing, the money of lifting, putting back and
// leaving the mode, a carried stage's show, and selling doors, sets and single items.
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
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/ItemStageProp.h"
#include "item/ItemTableware.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "mesh/ActorDef.h"
#include "shell/MouseCursor.h"
#include "tables/ItemSetRes.h"
#include "view/CityView.h"
#include "view/CityViewMove.h"
#include "view/ObjectType.h"

#include "support/FloorRoomsSupport.h"
#include "view/ToolStorey.h"

#include <gtest/gtest.h>

#include <cstring>

#include <vector>

namespace {
// Shared fixture: it fills the global tables with a small catalogue and one player group, and
// gives each test helpers to place items, lift them and read the firm's money. Several globals
// hold pointers to members of this object, so TearDown has to detach them before the fixture is
// destroyed.
class MoveTools : public ToolStorey {
protected:
    GroupPlayer player;
    int32_t table = 0, plate = 0, tray = 0, chair = 0, rug = 0, counter = 0, door = 0, stage = 0, prop = 0;
    ItemSet set{};
    ItemSetType set_type{};

    // Appends a catalogue entry and returns its record number, which is the list size after the
    // append, so numbers start at 1. The layout and bounds are marked as done along with the bare
    // model. Width and height default to one cell and the surface height to 0.
    int32_t record(int16_t item_class, int16_t item_type, float price, int16_t w = 1, int16_t h = 1,
                   int16_t surface = 0) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_class = item_class, info.item_type = item_type, info.price = price;
        info.width = w, info.height = h, info.surface_height = surface;
        info.layout_loaded = info.bounds_done = 1;
        info.model = new ActorDef; // a bare model: the previews need no file
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    // Fills the type slot at id - 1, so the type list must already be long enough for the id. Each
    // type is made player-owned and allowed in any room, which keeps room rules from deciding
    // these tests.
    void type(int16_t id, uint8_t letter, uint8_t flags) {
        ItemType& t = item_res.types[size_t(id - 1)];
        t.id = id, t.type_letter = letter, t.flags = flags | ItemType::PLAYER_OWNED;
        t.rooms[0] = ItemType::ROOM_ANY;
    }
    void SetUp() override {
        open_storey(30, 30, 1);
        // The list is sized before any call to type(), which indexes into it; the highest id used
        // below is 151, in slot 150.
        item_res.types.assign(185, ItemType{});
        item_res.type_count = 185;
        using T = ItemType;
        // Types 123 and 30, used by the table and the counter, are the ones flagged to take items
        // on top. The rug's type 25 and the tray's type 140 lack the flag, and the tests expect
        // both to carry nothing.
        type(123, 'G', T::TAKES_TOP_ITEMS | T::MARKS_FLOOR);
        type(131, 'O', 0);
        type(140, 'O', 0);
        type(9, 'G', T::MARKS_FLOOR);
        type(25, 'G', 0);
        type(30, 'G', T::TAKES_TOP_ITEMS | T::MARKS_FLOOR);
        type(58, 'G', 0);
        type(150, 'G', T::MARKS_FLOOR);
        type(151, 'O', 0);
        // The last three arguments are width, height and surface height. The table covers 2 x 2
        // cells with its top at 30, the height later expected in origin_z for a plate lying on it.
        table = record(18, 123, 100, 2, 2, 30);
        plate = record(21, 131, 5);
        tray = record(2, 140, 8, 2, 1);
        chair = record(3, 9, 20);
        rug = record(2, 25, 7, 3, 3, 1);
        counter = record(4, 30, 60, 31, 1, 40);
        door = record(6, 58, 50, 2, 1);
        stage = record(16, 150, 300, 4, 3, 20);
        prop = record(12, 151, 0);

        // Group number 1 is the first entry of the group list, and the firm names it as its owner.
        // This link is what lets a write-off of the firm also show up in the player's own account.
        player.recno = 1;
        group_array.groups = {&player};
        firm.group_recno = 1;
        city_view.set_mode(CV_MODE_ITEM_MOVE);
    }
    void TearDown() override {
        // The mode is left first, while the storey and the item tables still exist, because
        // leaving it also disposes of whatever is still carried.
        city_view.set_mode(CV_MODE_CITY);
        item_array.free_all();
        placed_item_set_array.clear();
        perform_group_array.clear();
        perform_group_res.deinit();
        // The set table points at the fixture's own set and set_type members, so the pointers and
        // counts are reset together before those members go away.
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
        item_set_res.types = nullptr;
        item_set_res.type_count = 0;
        group_array.groups.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        ToolStorey::TearDown();
    }

    Item* add(int32_t record_no, int32_t x, int32_t y, int32_t dir = 0) {
        return item_array.get(storey->add_item(record_no, dir, x, y, 1, 1));
    }
    // Lifts through the same entry point as the tool and returns how many objects came along. The
    // lifted items leave the storey, so a test must read what it needs from an item pointer before
    // calling this.
    int32_t lift(Item* item) {
        EXPECT_NE(item, nullptr);
        EXPECT_TRUE(item_tools::lift(city_view, *storey, *item));
        return city_view.attachment_count;
    }
    // The collector wants the item's position in the storey's list, not its record number, hence
    // the lookup. The output array has exactly MAX_ATTACHMENTS places, so the collector must stop
    // at that limit.
    int32_t collect(Item* host) {
        int32_t out[CityView::MAX_ATTACHMENTS];
        return city_view.collect_items_on_item(storey->find_item_index(host->recno), out);
    }
    float cash() const { return firm.account.assets[0]; }
    float write_offs() const { return firm.account.this_month[10]; }
    // Counts the items of one catalogue record whose first corner is exactly at the given cell. A
    // result of 1 therefore shows both that an item is there and that it was not placed twice.
    int32_t items_at(int32_t record_no, int32_t x, int32_t y) const {
        int32_t n = 0;
        // Storey item numbers run from 1 to the list size, and an entry that gives no item is
        // skipped.
        for (int32_t k = 1; k <= int32_t(storey->items.size()); ++k)
            if (const Item* it = storey->get_item(k);
                it && it->item_id == record_no && it->x1 == x && it->y1 == y)
                ++n;
        return n;
    }
    // A set of a table with four chairs around it: the chairs at the table's sides.
    void use_table_set() {
        set = {};
        set.number = 1, set.width = 4, set.height = 4, set.item_count = 5, set.set_type = 1;
        set_type = {};
        set_type.number = 1;
        set_type.room_kinds[0] = RoomRes::ANY; // placeable anywhere
        item_set_res.types = &set_type;
        item_set_res.type_count = 1;
        // Each row starts with the catalogue record and its cell offset inside the 4 x 4 set. The
        // table at offset 1, 1 fills cells 1 to 2 both ways, leaving row 0 and row 3 for the
        // chairs. For a set placed at 10, 10 the table lands on 11, 11.
        set.items[0] = {int16_t(table), 1, 1, 0, 0};
        set.items[1] = {int16_t(chair), 1, 0, 0, 4};
        set.items[2] = {int16_t(chair), 2, 0, 0, 4};
        set.items[3] = {int16_t(chair), 1, 3, 0, 0};
        set.items[4] = {int16_t(chair), 2, 3, 0, 0};
        item_set_res.rec_array = &set;
        item_set_res.rec_count = 1;
    }
};
} // namespace

TEST_F(MoveTools, TheCollectorCountsObjectsWhollyOnTheItemOnly) {
    // The table covers cells 10 to 11 in both directions. The plates at its two opposite corners
    // count; the far plate and the chair on row 9 do not, which gives 2.
    Item* t = add(table, 10, 10);
    add(plate, 10, 10);
    add(plate, 11, 11);
    add(tray, 11, 10); // one cell on the table, one beside it
    add(plate, 20, 20);
    Item* seat = add(chair, 10, 9);
    EXPECT_EQ(collect(t), 2);

    // A piece of a chair's place setting is the chair's, not the table's.
    Item* setting = add(plate, 10, 11);
    ASSERT_NE(setting->as_tableware(), nullptr);
    setting->as_tableware()->chair = seat->recno;
    EXPECT_EQ(collect(t), 2);
    setting->as_tableware()->chair = 0;
    EXPECT_EQ(collect(t), 3) << "loose tableware is carried";

    Item* r = add(rug, 3, 3);
    add(plate, 4, 4);
    EXPECT_EQ(collect(r), 0) << "nothing is carried on a rug";

    // The counter is 31 cells wide and is given a plate for each cell, so that the collector
    // reaches its limit.
    Item* c = add(counter, 0, 25);
    for (int32_t x = 0; x < 31; ++x)
        add(plate, x, 25);
    EXPECT_EQ(collect(c), CityView::MAX_ATTACHMENTS);
}

TEST_F(MoveTools, LiftingAnObjectCarriesNothingWithIt) {
    // The tray covers 5, 5 and 6, 5, so the plate lies wholly on it and position alone cannot be
    // why it is left behind.
    Item* t = add(tray, 5, 5);
    add(plate, 5, 5);
    EXPECT_EQ(lift(t), 0);
    EXPECT_EQ(city_view.move_single, 1);
    EXPECT_EQ(items_at(plate, 5, 5), 1) << "the plate stays";
}

TEST_F(MoveTools, LiftingATableSellsItWithItsPlatesAndPuttingItBackBuysThemAgain) {
    Item* t = add(table, 10, 10, 2);
    add(plate, 10, 10);
    add(plate, 11, 11);
    // The balance is read after placing, so whatever the placing cost stays out of the difference.
    // The refund is then the table's 100 plus two plates at 5, or 110.
    const float before = cash();
    ASSERT_EQ(lift(t), 2);
    EXPECT_EQ(city_view.move_single, 1);
    EXPECT_EQ(city_view.move_group, 0);
    // Slot 0 of the origin arrays describes the lifted item itself and the attachments follow from
    // slot 1. The attachment actors have no such leading entry, so attachment i has its actor at i
    // - 1.
    EXPECT_EQ(city_view.origin_x[0], 10);
    EXPECT_EQ(city_view.origin_y[0], 10);
    EXPECT_EQ(city_view.origin_item_id[0], table);
    EXPECT_EQ(city_view.origin_dir[0], 2);
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_EQ(city_view.origin_item_id[i], plate);
        EXPECT_EQ(city_view.origin_z[i], 30) << "on the table's surface";
        EXPECT_NE(city_view.attachment_actors[i - 1], nullptr);
    }
    EXPECT_NE(city_view.place_ghost, nullptr);
    EXPECT_FLOAT_EQ(city_view.move_value, 110);
    EXPECT_FLOAT_EQ(cash() - before, 110) << "sold at full value";
    EXPECT_FLOAT_EQ(write_offs(), 0) << "no write-off while moving";
    EXPECT_TRUE(storey->items.empty()) << "taken off at once";
    EXPECT_EQ(storey->cell(10, 10).type, OPEN);

    ASSERT_TRUE(item_tools::put_back(city_view, *storey));
    EXPECT_FLOAT_EQ(cash(), before) << "net 0";
    EXPECT_EQ(items_at(table, 10, 10), 1);
    EXPECT_EQ(items_at(plate, 10, 10), 1);
    EXPECT_EQ(items_at(plate, 11, 11), 1);
    EXPECT_EQ(city_view.move_single, 0);
    EXPECT_EQ(city_view.attachment_count, 0);
    EXPECT_FLOAT_EQ(city_view.move_value, 0);
    EXPECT_EQ(city_view.place_ghost, nullptr);
    EXPECT_EQ(city_view.attachment_actors[0], nullptr);
    EXPECT_EQ(mouse_cursor.current_shape, 2);
    // Putting back has already cleared move_value, so leaving the mode now has no refund left to
    // write off.
    city_view.set_mode(CV_MODE_INTERIOR);
    EXPECT_FLOAT_EQ(write_offs(), 0) << "nothing carried: nothing written off";
}

TEST_F(MoveTools, APutBackOntoATakenPlaceChangesNothing) {
    Item* t = add(table, 10, 10);
    lift(t);
    // The chair takes one of the four cells the table needs, which is enough to refuse the whole
    // put-back. The balance is read after this purchase, so only the failed attempt could change
    // it.
    add(chair, 11, 11);
    const float cash_now = cash();
    EXPECT_FALSE(item_tools::put_back(city_view, *storey));
    EXPECT_EQ(city_view.move_single, 1) << "still carried";
    EXPECT_FLOAT_EQ(cash(), cash_now);
    EXPECT_EQ(items_at(table, 10, 10), 0);
}

TEST_F(MoveTools, LeavingWhileCarryingWritesTheRefundOffOnce) {
    Item* t = add(table, 10, 10);
    add(plate, 10, 10);
    add(plate, 11, 11);
    lift(t);
    city_view.process_move_item(); // the frame notes whose storey it is
    EXPECT_EQ(city_view.moved_occupier, firm.recno);
    const float company_before = player.account.this_month[10];
    city_view.set_mode(CV_MODE_INTERIOR);
    EXPECT_FLOAT_EQ(firm_tuning.write_off, 0.25f);
    // A quarter of the 110 refund is 27.5, booked on the firm and again on the player's company.
    EXPECT_FLOAT_EQ(write_offs(), 0.25f * 110);
    EXPECT_FLOAT_EQ(player.account.this_month[10] - company_before, 0.25f * 110) << "on the player's company";
    EXPECT_EQ(city_view.move_single, 0);
    EXPECT_EQ(city_view.place_ghost, nullptr);
    EXPECT_EQ(city_view.attachment_actors[0], nullptr);
    EXPECT_TRUE(storey->items.empty()) << "what was carried stays sold";

    // Entering and leaving a second time must keep the total at 27.5: the first exit has to clear
    // the carried value, or it would be booked again.
    city_view.set_mode(CV_MODE_ITEM_MOVE);
    city_view.set_mode(CV_MODE_INTERIOR);
    EXPECT_FLOAT_EQ(write_offs(), 0.25f * 110) << "leaving idle books nothing";
}

TEST_F(MoveTools, AStageEndsItsShowWhenLiftedAndGetsItsGroupBackWhenPutBack) {
    PerformGroupType& band = perform_group_res.types.emplace_back();
    band.recno = int16_t(perform_group_res.types.size());
    std::strcpy(band.code, "BAND");
    // The group type matches the stage through item type 150, and its prop through the shared code
    // BAND. Both entries must be in place before link_lists() joins them.
    band.stage_item_type = 150;
    PerformGroupItem& p = perform_group_res.items.emplace_back();
    std::strcpy(p.type_code, "BAND");
    p.item = int16_t(prop), p.x = 0, p.y = 0, p.z = 12, p.outside_show = p.during_show = 1;
    perform_group_res.link_lists();
    const int32_t group = perform_group_array.add(1, firm.recno);
    Item* s = add(stage, 5, 5);
    ASSERT_NE(s->as_stage(), nullptr);
    s->as_stage()->set_perform_group(group);
    ASSERT_EQ(s->as_stage()->perform_group, group);

    lift(s);
    // The stage is gone while it is carried, so the view itself remembers the group number.
    // Putting back hands it to the new stage and resets it to 0.
    EXPECT_EQ(city_view.moved_perform_group, group);
    EXPECT_EQ(perform_group_array.get(group)->stage_item, 0) << "the show ended";
    EXPECT_EQ(storey->count_items(12, 0), 0) << "its props went with it";

    ASSERT_TRUE(item_tools::put_back(city_view, *storey));
    // Putting back buys a new stage, so it is searched for on the storey instead of using the old
    // pointer, which the lift made stale.
    ItemStage* again = nullptr;
    for (int32_t k = 1; k <= int32_t(storey->items.size()); ++k)
        if (Item* it = storey->get_item(k); it && it->as_stage()) again = it->as_stage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->perform_group, group) << "the same group plays again";
    EXPECT_EQ(city_view.moved_perform_group, 0);
    EXPECT_EQ(city_view.attachment_count, 0);
}

TEST_F(MoveTools, ASetIsLiftedWholeWithTheObjectsOnItAndPutBackAtItsCorner) {
    use_table_set();
    const int32_t placed = storey->add_item_set(1, 0, 10, 10, 1, 1);
    const PlacedItemSet* s = placed_item_set_array.get(placed);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(int16_t(s->item_count), 5);
    Item* t = item_array.get(s->items[0]);
    add(plate, t->x1, t->y1);
    Item* seat = item_array.get(s->items[1]);
    // The chair's position is copied now because the chair is gone after the lift, and the plate
    // on it is checked at this place again at the end.
    const int32_t seat_x = seat->x1, seat_y = seat->y1;
    add(plate, seat_x, seat_y); // on a member that does not take its objects along
    const float before = cash();
    // The chair lifted here is neither of the members with a plate on it. Both plates still come
    // along, so objects are gathered from the whole set and not only from the item that was
    // clicked.
    EXPECT_EQ(lift(item_array.get(s->items[2])), 2) << "a chair lifts its set";
    EXPECT_EQ(city_view.move_group, 1);
    EXPECT_EQ(city_view.origin_x[0], 10);
    EXPECT_EQ(city_view.origin_y[0], 10);
    // The far corner is inclusive: 10 + 4 - 1 = 13 for a set four cells wide and high.
    EXPECT_EQ(city_view.carried_x2, 13);
    EXPECT_EQ(city_view.carried_y2, 13);
    EXPECT_EQ(city_view.origin_z[2], 30) << "the table's plate";
    EXPECT_EQ(city_view.origin_z[1], 0) << "a chair has no surface";
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NE(city_view.set_ghosts[i], nullptr) << i;
    EXPECT_FLOAT_EQ(city_view.move_value, 100 + 4 * 20 + 2 * 5);
    EXPECT_FLOAT_EQ(cash() - before, 190);
    EXPECT_TRUE(storey->items.empty());

    ASSERT_TRUE(item_tools::put_back(city_view, *storey));
    EXPECT_FLOAT_EQ(cash(), before);
    EXPECT_EQ(storey->item_sets.count, 1);
    EXPECT_EQ(items_at(table, 11, 11), 1);
    EXPECT_EQ(items_at(plate, 11, 11), 1);
    EXPECT_EQ(items_at(plate, seat_x, seat_y), 1) << "bought back once";
    EXPECT_EQ(city_view.move_group, 0);
    EXPECT_EQ(city_view.set_ghosts[0], nullptr);
}

TEST_F(MoveTools, TheHoverTakesWholeItemsAndSkipsWhatIsOnItsWayOut) {
    Item* s = add(stage, 5, 5);
    Item* p = add(prop, 6, 6);
    // The link to the stage is set by hand, since this prop was placed directly and not by a show.
    p->as_stage_prop()->stage = s->recno;
    for (Item* it : {s, p})
        it->type = OBJ_ITEM; // as their actors stamp them
    EXPECT_EQ(item_tools::hovered_item(p), s) << "a prop acts on its stage";
    Item* c = add(chair, 20, 20);
    // The plate stands beside the chair, not on it, so it is the chair link and not the position
    // that leads the hover to the chair.
    Item* piece = add(plate, 21, 20);
    piece->as_tableware()->chair = c->recno;
    for (Item* it : {c, piece})
        it->type = OBJ_ITEM;
    EXPECT_EQ(item_tools::hovered_item(piece), c) << "a place setting acts on its chair";
    // An effect is an object of its own under the mouse. Its item_id leads back to the item it
    // belongs to, so pointing at the effect counts as pointing at the chair.
    c->effect.item_id = c->recno;
    c->effect.type = OBJ_EFFECT_HOST;
    EXPECT_EQ(item_tools::hovered_item(&c->effect), c);
    c->state_flags |= Item::REMOVING;
    EXPECT_EQ(item_tools::hovered_item(c), nullptr);
    EXPECT_EQ(item_tools::hovered_item(nullptr), nullptr);
}

TEST_F(MoveTools, DeletingSellsADoorThroughItsRoomASetWholeAndAnItemAlone) {
    city_view.set_mode(CV_MODE_ITEM_DELETE);
    use_table_set();
    storey->add_item_set(1, 0, 2, 2, 1, 1);
    float before = cash();
    // Only the set is on the storey at this point, so item 3 must be one of its members. Deleting
    // it refunds everything: 100 + 4 * 20 = 180.
    Item* member = storey->get_item(3);
    ASSERT_NE(member, nullptr);
    EXPECT_FLOAT_EQ(item_tools::delete_item(*storey, *member), 180) << "one refund for the set";
    EXPECT_FLOAT_EQ(cash() - before, 180);
    EXPECT_EQ(storey->item_sets.count, 0);

    const int32_t r = list_test_room(*storey, 2, 15, 15, 25, 25);
    // The door is placed on the room's edge row, y = 15, and is added through the room, unlike the
    // other items.
    Item* d = item_array.get(storey->add_door_item(r, door, 0, 18, 15));
    ASSERT_NE(d, nullptr);
    before = cash();
    EXPECT_FLOAT_EQ(item_tools::delete_item(*storey, *d), 50);
    EXPECT_FLOAT_EQ(cash() - before, 50);
    // The door is refunded at once but its item remains, marked as on its way out, so it can still
    // be read here.
    EXPECT_NE(d->state_flags & Item::REMOVING, 0) << "it fades out of its room while the player watches";

    Item* single = add(chair, 5, 5);
    EXPECT_FLOAT_EQ(item_tools::delete_item(*storey, *single), 20);
    // The three sales add up to 180 + 50 + 20 = 250, of which a quarter, 62.5, is written off.
    // Unlike a lift, a deletion books this at the sale itself, without leaving the mode.
    EXPECT_FLOAT_EQ(write_offs(), 0.25f * 250) << "sold outside the move tool: written off";
}

TEST_F(MoveTools, ARightClickWithNothingCarriedLeavesTheTool) {
    // The time carries over from one round to the next, so the scripted events of the second mode
    // come later than those of the first.
    uint32_t t = 100000;
    for (const int32_t m : {CV_MODE_ITEM_MOVE, CV_MODE_ITEM_DELETE}) {
        city_view.set_mode(m);
        // Press and release are both queued before the handler runs once, so that a single call
        // sees the complete click.
        scripted::mouse(EVENT_RIGHT_PRESS, 300, 300, t += 1000);
        scripted::mouse(EVENT_RIGHT_RELEASE, 300, 300, t += 50);
        city_view.run_mode_handler();
        EXPECT_EQ(city_view.mode, CV_MODE_INTERIOR) << m;
    }
}
