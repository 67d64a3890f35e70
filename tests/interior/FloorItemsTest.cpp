// Items and item sets on a floor: buying and selling them through the restaurant's books, the
// fade-out removal while the floor is shown, a table with its plates refunded once, the food
// lift running through every storey, the misfit sweep, the counts and lookups.
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "tables/ItemSetRes.h"
#include "view/CityView.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

#include <cstring>

namespace {
// Gives each test a small item catalogue, one player's firm and a walled ground floor, and empties
// the global arrays afterwards. Tests call the floor's methods and read the result from the cells,
// the item arrays and the firm's books.
class FloorItems : public ::testing::Test {
protected:
    GroupPlayer player;
    Firm firm;
    // Owned by floor_array, which frees it in TearDown.
    Floor* ground = nullptr;
    // Numbers of the catalogue records made in SetUp, not of items standing on a floor.
    int32_t table = 0, plate = 0, chair = 0, lift_bottom = 0, lift_upper = 0, picture = 0, rug = 0;

    // Appends a catalogue record and answers its number, which is the list's size after the
    // append, so numbers start at 1. item_count is kept equal to that size.
    int32_t record(int16_t item_class, int16_t item_type, float price, int16_t w = 1, int16_t h = 1) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_class = item_class, info.item_type = item_type, info.price = price;
        info.width = w, info.height = h;
        info.layout_loaded = info.bounds_done = 1; // no model to load
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    // Type ids start at 1 and lie one slot lower in the table. ROOM_ANY in the first room slot
    // leaves the type unrestricted by room.
    void type(int16_t id, uint8_t letter, uint8_t flags, uint8_t backed = 0) {
        ItemType& t = item_res.types[size_t(id - 1)];
        t.id = id, t.type_letter = letter, t.flags = flags, t.placement_flag = backed;
        t.rooms[0] = ItemType::ROOM_ANY;
    }
    // Makes a 30 x 30 walled storey, hands it to floor_array and lists its number with the firm.
    // The firm must already have its recno, because it is copied into the floor.
    Floor* add_storey(int32_t storey) {
        auto* f = new Floor;
        const int32_t n = floor_array.add(f);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that answers a pointer.
        EXPECT_TRUE(f->init_place_floor(30, 30, nullptr, 0, nullptr, "T"));
        f->occupier_recno = firm.recno;
        f->storey = int16_t(storey);
        id_list_add(firm.floors, n);
        return f;
    }
    void SetUp() override {
        // Sized before the calls to type(), which write straight into the slot id - 1; ids up to
        // 185 fit.
        item_res.types.assign(185, ItemType{});
        item_res.type_count = 185;
        using T = ItemType;
        // The flags steer the tests below: a table can carry items on top, the chair has use
        // spots, the picture is a wall item and the rug does not mark its cells.
        type(123, 'G', T::TAKES_TOP_ITEMS | T::PLAYER_OWNED | T::MARKS_FLOOR);
        type(131, 'O', T::PLAYER_OWNED);
        type(9, 'G', T::PLAYER_OWNED | T::MARKS_FLOOR | T::HAS_USE_SPOTS);
        type(66, 'G', T::PLAYER_OWNED | T::MARKS_FLOOR);
        type(67, 'G', T::PLAYER_OWNED | T::MARKS_FLOOR);
        type(40, 'W', T::PLAYER_OWNED);
        type(25, 'G', T::PLAYER_OWNED);
        // The prices are chosen so that sums can be told apart: a table with two plates is 110, a
        // table with two chairs 140, and a lift over three storeys 50 + 30 + 30 = 110.
        table = record(18, 123, 100, 2, 2);
        plate = record(21, 131, 5);
        chair = record(3, 9, 20);
        lift_bottom = record(9, 66, 50);
        lift_upper = record(9, 67, 30);
        picture = record(14, 40, 10);
        rug = record(2, 25, 7);

        player.recno = 1;
        group_array.groups = {&player};
        enter_test_firm(firm, 1);
        firm.group_recno = 1;
        // Half of an item's value is written off at removal, so a chair of 20 books 10.
        firm_tuning.write_off = 0.5f;
        ground = add_storey(1);
        // With the city in view no floor is shown, so items appear and go at once unless a test
        // calls show().
        city_view.mode = CV_MODE_CITY;
        city_view.open_floor = 0;
    }
    void TearDown() override {
        city_view.mode = CV_MODE_CITY;
        city_view.open_floor = 0;
        // Floors go before the items and sets, because releasing a floor looks up and deletes what
        // stands on it. The catalogue goes last.
        floor_array.free_all();
        item_array.free_all();
        placed_item_set_array.clear();
        food_lift_array.deinit();
        group_array.groups.clear();
        forget_test_firms();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
    }
    // A floor counts as shown when the view is in a floor mode and open_floor holds its number.
    // Tests leave it again by setting the mode back to the city, without touching open_floor.
    void show(const Floor* f) {
        city_view.mode = CV_MODE_ITEM_DELETE;
        city_view.open_floor = f->recno;
    }
    // The three helpers name fixed lines of the firm's account: two asset lines and one line of
    // the current month.
    float furnishings() const { return firm.account.assets[3]; }
    float cash() const { return firm.account.assets[0]; }
    float write_offs() const { return firm.account.this_month[10]; }
};
} // namespace

TEST_F(FloorItems, BuyingMovesThePriceToFurnishingsOnRestaurantAndCompany) {
    // The fifth argument, 1, charges the price. The cash starts at 0 and goes to -100, so buying
    // is not held back here by a lack of money.
    const int32_t n = ground->add_item(table, 0, 5, 5, 1, 0);
    ASSERT_NE(n, 0);
    EXPECT_FLOAT_EQ(furnishings(), 100);
    EXPECT_FLOAT_EQ(cash(), -100);
    EXPECT_FLOAT_EQ(player.account.assets[3], 100) << "the player's company books it too";
    // The table is 2 x 2, so placing it at (5, 5) blocks cells up to (6, 6).
    EXPECT_EQ(ground->cell(5, 5).type, BLOCKED_ITEM);
    EXPECT_EQ(ground->cell(6, 6).type, BLOCKED_ITEM);
    // Zero for class and type means no filter, so this counts what stands on the floor.
    EXPECT_EQ(ground->count_items(0, 0), 1);
    EXPECT_EQ(ground->get_placed_item(1)->recno, n);
    EXPECT_EQ(item_array.get(n)->alpha, 255) << "no fade-in on a floor not shown";

    show(ground);
    EXPECT_EQ(item_array.get(ground->add_item(chair, 0, 9, 9, 0, 0))->alpha, 1) << "fades in while shown";
    EXPECT_FLOAT_EQ(furnishings(), 100) << "not charged";
    // A chair adds a seat to the last slot of the history, even when it is not charged.
    EXPECT_EQ(firm.seat_count_history[Firm::HISTORY_MONTHS - 1], 1);
}

TEST_F(FloorItems, RemovalRefundsTheWriteOffShareOnce) {
    const int32_t n = ground->add_item(chair, 0, 5, 5, 1, 0);
    // The answer is the item's full value, 20, while the write-off books just the share: 20 x 0.5
    // = 10.
    EXPECT_FLOAT_EQ(ground->remove_item_by_id(n, true, false), 20);
    EXPECT_FLOAT_EQ(furnishings(), 0);
    EXPECT_FLOAT_EQ(write_offs(), 10) << "value x writeOff";
    EXPECT_EQ(ground->count_items(0, 0), 0);
    EXPECT_EQ(ground->cell(5, 5).type, OPEN);
    EXPECT_EQ(item_array.get(n), nullptr);
    EXPECT_EQ(firm.seat_count_history[Firm::HISTORY_MONTHS - 1], 0);
    EXPECT_FLOAT_EQ(ground->remove_item_by_id(n, true, false), 0) << "gone: nothing more to refund";
}

// A table with two plates, deferred while shown or forced: table and plates are refunded once
// and all three go.
TEST_F(FloorItems, ATableWithTwoPlatesIsRefundedOnceWhetherDeferredOrForced) {
    for (const bool deferred : {true, false}) {
        SCOPED_TRACE(deferred ? "deferred" : "forced");
        // The table covers (10, 10) to (11, 11), so both plates stand on it and the one at (20,
        // 20) does not. Nothing is charged here, yet the refund still counts 100 + 5 + 5.
        const int32_t t = ground->add_item(table, 0, 10, 10, 0, 0);
        ground->add_item(plate, 0, 10, 10, 0, 0);
        ground->add_item(plate, 0, 11, 11, 0, 0);
        const int32_t outside = ground->add_item(plate, 0, 20, 20, 0, 0);
        // Write-offs add up over both rounds, so the test compares the difference.
        const float before = write_offs();
        if (deferred) show(ground);
        EXPECT_FLOAT_EQ(ground->remove_item_by_id(t, true, !deferred), 110);
        EXPECT_FLOAT_EQ(write_offs() - before, 55);
        if (deferred) {
            // The table and its two plates wait for removal. They are already refunded and written
            // off, though they still stand in the floor's list.
            EXPECT_EQ(ground->pending_removals, 3);
            EXPECT_EQ(item_array.get(t)->alpha, 253);
            EXPECT_EQ(ground->count_items(0, 0), 4) << "they fade out first";
            // Forcing deletes the waiting items at once. Their value was paid out by the first
            // call, so this one answers 0.
            EXPECT_FLOAT_EQ(ground->remove_item_by_id(t, true, true), 0)
                << "a forced second removal refunds nothing";
            EXPECT_EQ(ground->count_items(0, 0), 1) << "the plates went with their table";
        }
        EXPECT_EQ(ground->count_items(0, 0), 1);
        EXPECT_EQ(ground->pending_removals, 0);
        EXPECT_FLOAT_EQ(write_offs() - before, 55) << "no second booking";
        // Removed without a refund, so the books stay untouched and the next round starts from an
        // empty floor.
        ground->remove_item_by_id(outside, false, true);
        city_view.mode = CV_MODE_CITY;
    }
}

TEST_F(FloorItems, TheFloorsStepRemovesFadedItemsOnceTheFloorIsLeft) {
    const int32_t t = ground->add_item(table, 0, 10, 10, 0, 0);
    ground->add_item(plate, 0, 10, 10, 0, 0);
    const int32_t keep = ground->add_item(chair, 0, 3, 3, 0, 0);
    // Stands for an item still fading in when the floor is left.
    item_array.get(keep)->alpha = 1;
    show(ground);
    // Not forced and on a shown floor, so the table and its plate are booked now but deleted later
    // by process().
    ground->remove_item_by_id(t, true, false);
    const float booked = write_offs();
    ground->process();
    EXPECT_EQ(ground->count_items(0, 0), 3) << "still shown: nothing goes";
    // Leaving the floor is what lets process() delete the two waiting items and bring the chair to
    // 254.
    city_view.mode = CV_MODE_CITY;
    ground->process();
    EXPECT_EQ(ground->count_items(0, 0), 1);
    EXPECT_EQ(ground->pending_removals, 0);
    EXPECT_EQ(item_array.get(keep)->alpha, 254) << "what stays is shown fully";
    EXPECT_FLOAT_EQ(write_offs(), booked);
}

TEST_F(FloorItems, AFoodLiftRunsThroughEveryStoreyAndGoesWhole) {
    Floor* first = add_storey(2);
    Floor* second = add_storey(3);
    // One call on the middle storey builds a part on each of the three. The ground floor gets type
    // 66 and the others type 67, although the upper record was asked for.
    const int32_t n = first->add_item(lift_upper, 0, 10, 10, 1, 0);
    ASSERT_NE(n, 0);
    EXPECT_EQ(item_array.get(n)->floor, first->recno) << "the answer is this storey's part";
    ASSERT_EQ(ground->count_items(9, 66), 1);
    EXPECT_EQ(first->count_items(9, 67), 1);
    EXPECT_EQ(second->count_items(9, 67), 1);
    const Item* bottom = ground->get_item(1);
    EXPECT_EQ(bottom->x1, 10 + 3) << "the bottom part sits one cell over (x + 3o, y + o)";
    EXPECT_EQ(bottom->y1, 10 + 1);
    ASSERT_EQ(firm.food_lifts.count, 1);
    const FoodLift* lift = firm.get_food_lift(1);
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->items.size(), 3u);
    // The charge covers the whole lift: 50 for the bottom and 30 for each of the two upper parts.
    EXPECT_FLOAT_EQ(furnishings(), 110);

    // Removing the part on the top storey, by its position in that floor's list, takes the parts
    // on the other storeys with it.
    EXPECT_FLOAT_EQ(second->remove_item(1, true, true), 110) << "the summed value of every part";
    EXPECT_EQ(ground->count_items(0, 0) + first->count_items(0, 0) + second->count_items(0, 0), 0);
    EXPECT_EQ(firm.food_lifts.count, 0) << "the lift left with its last part";
}

TEST_F(FloorItems, TheMisfitSweepRepeatsUntilNothingGoes) {
    // Two pictures hang on a wall line; the wall opens under one of them.
    ground->set_cell_type(5, 10, 9, 10, WALL_CAN_SHARE);
    const int32_t keep = ground->add_item(picture, 0, 5, 10, 0, 0);
    const int32_t drop = ground->add_item(picture, 0, 8, 10, 1, 0);
    ASSERT_NE(drop, 0);
    EXPECT_FLOAT_EQ(ground->remove_misfit_items(true, true), 0) << "everything fits";
    // With its wall cell open, the picture at (8, 10) has nothing to hang on and is refunded at
    // 10. The one at (5, 10) keeps its wall.
    ground->set_cell_type(8, 10, 8, 10, OPEN);
    EXPECT_FLOAT_EQ(ground->remove_misfit_items(true, true), 10);
    EXPECT_EQ(item_array.get(drop), nullptr);
    EXPECT_NE(item_array.get(keep), nullptr);
    ground->set_cell_type(5, 9, 5, 9, WALL_NOT_SHARE); // the picture's front is walled up
    // The first argument decides about the refund: the picture goes, but the answer is 0.
    EXPECT_FLOAT_EQ(ground->remove_misfit_items(false, true), 0);
    EXPECT_EQ(item_array.get(keep), nullptr);
}

TEST_F(FloorItems, LookupsFollowTheirFilters) {
    const int32_t t = ground->add_item(table, 0, 10, 10, 0, 0);
    const int32_t p = ground->add_item(plate, 0, 11, 11, 0, 0);
    const int32_t r = ground->add_item(rug, 0, 14, 14, 0, 0);
    const int32_t c = ground->add_item(chair, 2, 3, 4, 0, 0);
    // The last argument filters the search. 0 takes the item added last on that cell, here the
    // plate; 2 passes over the plate and finds the table; 1 finds nothing where there is just the
    // table.
    EXPECT_EQ(ground->get_placed_item_at(11, 11, 0), p) << "from the last";
    EXPECT_EQ(ground->get_placed_item_at(11, 11, 2), t);
    EXPECT_EQ(ground->get_placed_item_at(10, 10, 1), 0);
    EXPECT_EQ(ground->get_placed_item_at(14, 14, 2), 0) << "type 25 never hosts";
    ItemInfo& probe = *item_res.get_item(table);
    // The probe has the table's 2 x 2 size. At (11, 11) it meets both plate and table, and filter
    // 1 picks the plate; at (13, 13) it reaches the rug at (14, 14).
    EXPECT_EQ(ground->get_item_overlapping(probe, 0, 11, 11, 1), p);
    EXPECT_EQ(ground->get_placed_item_overlapping(probe, 0, 13, 13, 0), r);
    EXPECT_EQ(ground->get_item_overlapping(probe, 0, 20, 20, 0), 0);
    EXPECT_EQ(ground->count_items(3, 0), 1);
    EXPECT_EQ(ground->count_items(0, 131), 1);
    EXPECT_EQ(firm.count_items(0, 0), 4);

    ItemRef ref;
    EXPECT_TRUE(ground->find_usable_item_at(3, 4, 0, ref));
    EXPECT_EQ(ref.recno, c);
    EXPECT_FALSE(ground->find_usable_item_at(10, 10, 0, ref)) << "a table has no use spots here";
    // With a single chair on the floor the random choice has one candidate, so the result is
    // certain.
    EXPECT_EQ(ground->pick_random_free_item(3, 0, 0, &ref), c);
    Item* seat = item_array.get(c);
    // A user number in the chair's one slot makes it taken, and the pick then answers 0.
    seat->user_slots = {7};
    seat->user_slot_count = 1;
    EXPECT_EQ(ground->pick_random_free_item(3, 0, 0, nullptr), 0) << "taken";
}

TEST_F(FloorItems, ASetIsPlacedMemberByMemberAndItsTableGathersItsChairs) {
    ItemSet set{};
    set.number = 1, set.width = 2, set.height = 4, set.item_count = 3;
    // A member holds its catalogue number, its column and row inside the set and, last, its
    // direction. The table fills rows 1 to 2 of the set, between the chairs in rows 0 and 3.
    set.items[0] = {int16_t(table), 0, 1, 0, 0};
    set.items[1] = {int16_t(chair), 0, 0, 0, 4}; // above the table, facing it
    set.items[2] = {int16_t(chair), 1, 3, 0, 0}; // below it
    // Points at a local set, so the pointer is cleared at the end of the test.
    item_set_res.rec_array = &set;
    item_set_res.rec_count = 1;
    struct Case {
        // The set turns about the cell it is placed on. For direction 2, a member cell (dx, dy)
        // goes to (x - dy, y + dx): the table's columns 0 to 1 and rows 1 to 2 land on x 8 to 9
        // and y 10 to 11, so its top-left cell is (8, 10).
        int32_t dir, x, y;
        int32_t table_x, table_y; // the table's top-left cell
    } cases[] = {{0, 10, 10, 10, 11}, {2, 10, 10, 8, 10}, {4, 10, 10, 9, 8}, {6, 10, 10, 11, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const int32_t n = ground->add_item_set(1, c.dir, c.x, c.y, 1, 0);
        const PlacedItemSet* placed = placed_item_set_array.get(n);
        ASSERT_NE(placed, nullptr);
        ASSERT_EQ(int16_t(placed->item_count), 3);
        EXPECT_EQ(ground->get_item_set(1), placed);
        EXPECT_EQ(ground->get_placed_item_set(1), placed);
        Item* t = item_array.get(placed->items[0]);
        EXPECT_EQ(t->x1, c.table_x);
        EXPECT_EQ(t->y1, c.table_y);
        EXPECT_EQ(t->direction, c.dir);
        // Directions run from 0 to 7 and a member's own is added to that of the set: the chair's 4
        // in a set facing 6 gives 2.
        EXPECT_EQ(item_array.get(placed->items[1])->direction, (c.dir + 4) % 8);
        ItemDiningTable* dt = t->as_dining_table();
        EXPECT_EQ(dt->get_seat_count(), 2);
        EXPECT_EQ(dt->count_chairs(), 2);
        EXPECT_EQ(item_array.get(placed->items[2])->as_dining_chair()->get_table_recno(), t->recno);
        EXPECT_FLOAT_EQ(furnishings(), 140);
        EXPECT_EQ(firm.seat_count_history[Firm::HISTORY_MONTHS - 1], 2);

        // Read before the removal, because the placed set it comes from is deleted by it.
        const int32_t chair_recno = placed->items[1];
        // Takes the set by its position in the floor's list and refunds 100 + 20 + 20. The floor
        // is empty again, so the next direction finds its set at position 1.
        EXPECT_FLOAT_EQ(ground->remove_item_set(1, true, true), 140);
        EXPECT_EQ(placed_item_set_array.get(n), nullptr);
        EXPECT_EQ(ground->item_sets.count + ground->placed_item_sets.count, 0);
        EXPECT_EQ(ground->count_items(0, 0), 0);
        EXPECT_EQ(item_array.get(chair_recno), nullptr);
        EXPECT_FLOAT_EQ(furnishings(), 0);
    }
    item_set_res.rec_array = nullptr;
    item_set_res.rec_count = 0;
}

TEST_F(FloorItems, ReleasingTheFloorDeletesItsSetsAndItems) {
    ItemSet set{};
    set.number = 1, set.width = 1, set.height = 1, set.item_count = 1;
    set.items[0] = {int16_t(chair), 0, 0, 0, 0};
    item_set_res.rec_array = &set;
    item_set_res.rec_count = 1;
    const int32_t n = ground->add_item_set(1, 0, 4, 4, 0, 0);
    const int32_t lone = ground->add_item(table, 0, 8, 8, 0, 0);
    // Releases the floor's contents but not the Floor object, which stays in floor_array until
    // TearDown.
    ground->deinit();
    EXPECT_EQ(placed_item_set_array.get(n), nullptr);
    EXPECT_EQ(item_array.get(lone), nullptr);
    EXPECT_TRUE(ground->items.empty());
    EXPECT_EQ(ground->item_sets.count, 0);
    item_set_res.rec_array = nullptr;
    item_set_res.rec_count = 0;
}

TEST_F(FloorItems, ASetInARoomIsTheRoomsToHoldAndToRemove) {
    ItemSet set{};
    set.number = 1, set.width = 2, set.height = 4, set.item_count = 2;
    set.items[0] = {int16_t(table), 0, 1, 0, 0};
    set.items[1] = {int16_t(chair), 0, 0, 0, 4};
    item_set_res.rec_array = &set;
    item_set_res.rec_count = 1;
    // add_room answers the room's number on this floor; the room's recno in room_array is the one
    // that sets and items store.
    const int32_t room = ground->add_room(2, 4, 4, 20, 20);
    Room& r = *ground->get_room(room);
    const int32_t n = ground->add_item_set(1, 0, 10, 10, 1, 0);
    const PlacedItemSet* placed = placed_item_set_array.get(n);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->room, r.recno);
    ASSERT_EQ(int16_t(placed->item_count), 2);
    // The room lists the set, and the floor lists it in item_sets as well. Just placed_item_sets,
    // for sets outside rooms, stays empty.
    EXPECT_EQ(r.get_item_set_recno(1), n);
    EXPECT_EQ(r.item_count(), 2);
    EXPECT_EQ(ground->get_item_set(1), placed);
    EXPECT_EQ(ground->placed_item_sets.count, 0) << "a room's set is not placed on its own";
    EXPECT_EQ(ground->count_items(0, 0), 2);
    EXPECT_EQ(item_array.get(placed->items[0])->room_id, r.recno);
    // The set stands at (10, 10) with the chair in its first row, so the table blocks from (10,
    // 11) on.
    EXPECT_EQ(ground->cell(10, 11).type, BLOCKED_ITEM);
    EXPECT_TRUE(ground->check_item_set_removal(n));
    item_array.get(placed->items[1])->user_slots = {3};
    item_array.get(placed->items[1])->user_slot_count = 1;
    EXPECT_FALSE(ground->check_item_set_removal(n)) << "a member in use keeps the set";
    // Empties the slot again; user_slot_count stays at 1, so the slot remains but holds no user.
    item_array.get(placed->items[1])->user_slots = {0};

    // Taken from the books before the removal, so the refund is compared with what was really
    // charged.
    const float bought = furnishings();
    ASSERT_GT(bought, 0);
    EXPECT_FLOAT_EQ(ground->remove_item_set(1, true, true), bought) << "refunded as on the open floor";
    EXPECT_FLOAT_EQ(furnishings(), 0);
    EXPECT_EQ(placed_item_set_array.get(n), nullptr);
    EXPECT_EQ(r.item_sets.count + r.item_count(), 0);
    EXPECT_EQ(ground->item_sets.count, 0);
    EXPECT_EQ(ground->count_items(0, 0), 0);
    EXPECT_EQ(ground->cell(10, 11).type, OPEN);
    item_set_res.rec_array = nullptr;
    item_set_res.rec_count = 0;
}

TEST_F(FloorItems, InARoomTheRoomHoldsTheItem) {
    const int32_t room = ground->rooms[size_t(list_test_room(*ground, 2, 4, 4, 12, 12) - 1)];
    // Puts the listed room's walls and kind on the grid, which list_test_room leaves to the
    // caller; the placements below depend on them.
    ground->mark_all_rooms();
    const int32_t in_room = ground->add_item(chair, 0, 6, 6, 1, 0);
    ASSERT_NE(in_room, 0);
    EXPECT_EQ(item_array.get(in_room)->room_id, room);
    EXPECT_EQ(room_array.get(room)->get_item_recno(1), in_room);
    EXPECT_EQ(ground->placed_items.count, 0) << "not placed on its own";
    // A picture hung on the room's top wall facing into it (direction 4) is probed below it.
    const int32_t hung = ground->add_item(picture, 4, 7, 4, 0, 0);
    EXPECT_EQ(item_array.get(hung)->room_id, room);
    // On the same wall cell (7, 4), but facing 0 its front is (7, 3), above the room. Facing 4 the
    // front is (7, 5), inside it.
    const int32_t outside = ground->add_item(picture, 0, 7, 4, 0, 0);
    EXPECT_EQ(item_array.get(outside)->room_id, 0) << "facing away it hangs outside";
    EXPECT_EQ(ground->add_item(picture, 3, 7, 4, 0, 0), 0) << "a wall item facing no direction";

    // With a room number given, the position counts in that room's list, where the chair came
    // first.
    EXPECT_FLOAT_EQ(ground->remove_listed_item(1, room, true, true), 20);
    EXPECT_EQ(item_array.get(in_room), nullptr);
    EXPECT_EQ(room_array.get(room)->item_count(), 1);
    // The two pictures are left: one held by the room, one placed on the floor itself.
    EXPECT_EQ(ground->count_items(0, 0), 2);
    EXPECT_FLOAT_EQ(ground->remove_item_by_id(hung, true, true), 10);
    EXPECT_EQ(room_array.get(room)->item_count(), 0);
    // TearDown does not empty room_array, so the test does it here.
    room_array.free_all();
}
