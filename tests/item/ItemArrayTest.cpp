// Placed items: the factory's kinds by class and type, making an item from a template, numbers
// reused, user slots, fades and the always-hidden types.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemDoor.h"
#include "item/ItemDoorLeaf.h"
#include "item/ItemPreview.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "item/ItemSeat.h"
#include "item/ItemStage.h"
#include "item/ItemStair.h"
#include "item/ItemTableware.h"
#include "item/PlacedItemSet.h"
#include "shell/Sys.h"
#include "tables/ItemSetRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>

namespace {
// Item records of these classes and types, numbered from 1, each 2 x 1 with two user slots.
class ItemKinds : public ::testing::Test {
protected:
    // The resource tables are global and shared by the tests, and record numbers follow the list's
    // length, so a record left behind by another test would shift the numbers used here.
    void SetUp() override { item_res.deinit(); }
    // Placed items go before the item records that their item_id names. The counts are stored
    // apart from the lists, so each is set back to 0 beside its own list.
    void TearDown() override {
        item_array.free_all();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
    }
    // Types 1..185, those with use spots flagged.
    void types_with_spots(std::initializer_list<int16_t> with_spots) {
        item_res.types.assign(185, ItemType{});
        // Type numbers start at 1 and the vector at 0, so type 8 is types[7].
        for (int16_t t : with_spots)
            item_res.types[size_t(t - 1)].flags = ItemType::HAS_USE_SPOTS;
        item_res.type_count = 185;
    }
    // Appends one record and returns its number, which is the list's size after the append: the
    // first call gives 1, the second 2. item_count has to be brought up to date by hand each time.
    // The number is what create_item takes and what a template carries as item_id.
    int32_t record(int16_t item_class, int16_t item_type, int16_t slots = 2) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        info.item_class = item_class;
        info.item_type = item_type;
        info.width = 2;
        info.height = 1;
        info.user_slot_count = slots;
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
};
} // namespace

// Each case adds its own record, so the factory has only the record's class and type to choose by.
// The caller owns what create_item returns and deletes it through the base pointer.
TEST_F(ItemKinds, TheFactoryMakesTheKindOfTheClassAndType) {
    struct Case {
        int16_t item_class, item_type;
        const char* kind;
    } cases[] = {
        {1, 5, "ItemMainTableware"},
        {3, 8, "ItemSeat"},
        {3, 9, "ItemDiningChair"},
        {6, 58, "Item"},
        {6, 59, "ItemDoorLeaf"},
        {6, 60, "ItemDoorLeaf"},
        {7, 61, "ItemScreen"},
        {7, 62, "Item"},
        {8, 65, "ItemDish"},
        {9, 1, "ItemFoodLift"},
        {10, 1, "ItemLight"},
        {11, 1, "ItemDoor"},
        {12, 1, "ItemStageProp"},
        {14, 87, "ItemTintedItem"},
        {14, 86, "Item"},
        {15, 1, "ItemBench"},
        {16, 118, "ItemStage"},
        {17, 121, "ItemStair"},
        {18, 123, "ItemDiningTable"},
        {18, 122, "Item"},
        {21, 131, "ItemTableware"},
        {21, 136, "ItemTableware"},
        {21, 135, "Item"},
        {22, 1, "ItemTimedItem"},
        {19, 1, "Item"},
    };
    for (const Case& c : cases) {
        Item* item = ItemArray::create_item(record(c.item_class, c.item_type));
        // typeid on the dereferenced pointer gives the object's real class, not Item. The text of
        // name() depends on the compiler and may carry a prefix, so the checks look for the class
        // name inside it and not for equality.
        const std::string name = typeid(*item).name();
        EXPECT_NE(name.find(c.kind), std::string::npos)
            << c.item_class << "/" << c.item_type << " gave " << name;
        // The class name must also end the text, because one kind can begin another. With GCC a
        // door leaf is "12ItemDoorLeaf": "Item" is found at 2, and 2 + 4 = 6 is not the length 14,
        // so it does not pass as a plain Item.
        EXPECT_EQ(name.find(c.kind) + std::strlen(c.kind), name.size()) << c.kind << " is not " << name;
        delete item;
    }
    // The as_ calls return null when the item is not of that kind. A dining chair answers to both
    // as_seat and as_dining_chair, a plain seat to the first alone.
    Item* chair = ItemArray::create_item(record(3, 9));
    EXPECT_NE(chair->as_seat(), nullptr) << "a dining chair is a seat";
    EXPECT_NE(chair->as_dining_chair(), nullptr);
    delete chair;
    Item* seat = ItemArray::create_item(record(3, 8));
    EXPECT_EQ(seat->as_dining_chair(), nullptr);
    delete seat;
    Item* plain = ItemArray::create_item(0);
    EXPECT_EQ(typeid(*plain), typeid(Item)) << "no record: a plain item";
    delete plain;
}

TEST_F(ItemKinds, AddItemTakesTheTemplateButNotItsActorEffectOrSlots) {
    // The record asks for three slots while the template below carries two filled ones, so the
    // three zeros expected later can only come from the record.
    const int32_t id = record(3, 8, 3);
    Item templ;
    templ.item_id = int16_t(id);
    templ.direction = 2;
    templ.x1 = 4, templ.y1 = 6;
    templ.floor = 2;
    templ.room_id = 5;
    templ.x = 70.0f;
    templ.actor_id = 9;
    templ.emitter_id = 0;
    templ.user_slots = {1, 2};
    const int32_t n = item_array.add_item(templ);
    templ.actor_id = 0; // the template's own actor is the caller's
    ASSERT_EQ(n, 1);
    Item* item = item_array.get(n);
    ASSERT_NE(item->as_seat(), nullptr);
    EXPECT_EQ(item->recno, 1);
    EXPECT_EQ(item->floor, 2);
    EXPECT_EQ(item->room_id, 5);
    EXPECT_FLOAT_EQ(item->x, 70.0f);
    EXPECT_EQ(item->actor_id, 0);
    EXPECT_EQ(item->item_class, 3);
    EXPECT_EQ(item->item_type, 8);
    EXPECT_EQ(item->link, -1);
    EXPECT_EQ(item->alpha, 255);
    // Facing 2 the 2 x 1 item is 1 wide and 2 deep.
    EXPECT_EQ(item->x2, 4);
    // The far corner is inclusive: x2 = 4 + 1 - 1 = 4 and y2 = 6 + 2 - 1 = 7.
    EXPECT_EQ(item->y2, 7);
    EXPECT_EQ(item->user_slots, std::vector<int16_t>(3, 0));
    // A reference carries the item pointer along with copies of its placement, and clear() drops
    // the pointer.
    ItemRef ref;
    item->get_ref(ref);
    EXPECT_EQ(ref.item, item);
    EXPECT_EQ(ref.item_id, id);
    EXPECT_EQ(ref.direction, 2);
    EXPECT_EQ(ref.y2, 7);
    ref.clear();
    EXPECT_EQ(ref.item, nullptr);

    EXPECT_EQ(item_array.add_item(templ), 2);
    EXPECT_EQ(item_array.add_item(templ), 3);
    // Freed numbers work as a stack: 1 then 2 are freed, so 2 and then 1 are handed out. With none
    // left, the next add extends the array from three entries to number 4.
    item_array.del_item(1);
    item_array.del_item(2);
    EXPECT_EQ(item_array.get(2), nullptr);
    EXPECT_EQ(item_array.add_item(templ), 2) << "the latest freed number first";
    EXPECT_EQ(item_array.add_item(templ), 1);
    EXPECT_EQ(item_array.add_item(templ), 4);
}

// take_user_slot takes a unit number and a slot, and returns the slot taken or -1. Slot -1 means a
// free slot of the item's choosing; for is_occupied, -1 asks whether at least one slot is taken. A
// slot holding 0 is free.
TEST_F(ItemKinds, UserSlots) {
    Item templ;
    templ.item_id = int16_t(record(3, 8, 3));
    Item& item = *item_array.get(item_array.add_item(templ));
    EXPECT_FALSE(item.is_occupied(-1));
    EXPECT_EQ(item.take_user_slot(7, 1), 1);
    EXPECT_EQ(item.take_user_slot(8, 1), 1) << "a taken slot is written over";
    // The record has three slots, so 0 to 2 are valid and 3 is the first one past the end.
    EXPECT_EQ(item.take_user_slot(9, 3), -1) << "out of range";
    EXPECT_EQ(item.take_user_slot(9, 40), -1);
    EXPECT_EQ(item.take_user_slot(9, -2), -1);
    // The refused calls wrote nothing: slot 1 holds the later unit 8, and 0 and 2 are still free
    // for the random picks below.
    EXPECT_EQ(item.user_slots, (std::vector<int16_t>{0, 8, 0}));
    EXPECT_TRUE(item.is_occupied(1));
    EXPECT_FALSE(item.is_occupied(0));
    EXPECT_TRUE(item.is_occupied(-1));
    misc.set_random_seed(5);
    const int32_t a = item.take_user_slot(10, -1);
    const int32_t b = item.take_user_slot(11, -1);
    // Both orders are accepted, so the check does not depend on which numbers the generator yields
    // for this seed.
    EXPECT_TRUE((a == 0 && b == 2) || (a == 2 && b == 0)) << a << " " << b;
    EXPECT_EQ(item.take_user_slot(12, -1), -1) << "all taken";
    EXPECT_EQ(item.find_user_slot(11), b);
    item.free_user_slot(11);
    EXPECT_EQ(item.find_user_slot(11), -1);
    EXPECT_FALSE(item.is_occupied(b));
    // Slot b was freed just above, so the flag alone makes it count as occupied.
    item.state_flags = Item::REMOVING;
    EXPECT_TRUE(item.is_occupied(b)) << "an item on its way out is taken";
    item.reset(); // units 8 and 10 do not exist
    EXPECT_EQ(item.user_slots, std::vector<int16_t>(3, 0));

    Item none;
    EXPECT_EQ(none.take_user_slot(1, -1), -1) << "no slots";
    EXPECT_EQ(none.take_user_slot(1, 0), -1);
}

// A step is the frame time x 0.255 x the speed, cut to a whole number: 20 ms at speed 4 is 20.4,
// so 100 becomes 120. From 250, a step of 25 would pass the top but is held at 254, and the next
// update, as in the second case, ends the fade at 255. Fading out has no such stop: 10 less 25
// gives 0.
TEST_F(ItemKinds, FadesStepWithTheFrameTimeAndJumpWhileSkipping) {
    const uint32_t elapsed = sys.elapsed_ms;
    const int16_t speed = sys.game_speed, skip = sys.skip_count;
    struct Case {
        uint8_t alpha, flags;
        uint32_t ms;
        int16_t speed, skip;
        uint8_t after;
    } cases[] = {
        {255, Item::REMOVING, 20, 1, 0, 255}, // a full item stays full
        {254, 0, 20, 1, 0, 255},              // a fade-in ends
        {100, 0, 20, 1, 0, 105},              // 20 x 0.255 = 5
        {100, 0, 20, 4, 0, 120},              // four times as fast
        {100, 0, 20, 0, 0, 105},              // paused counts as speed 1
        {100, 0, 1, 1, 0, 101},               // at least 1
        {250, 0, 100, 1, 0, 254},             // stops short of full
        {100, Item::REMOVING, 20, 1, 0, 95},
        {10, Item::REMOVING, 100, 1, 0, 0},
        {100, Item::REMOVING, 20, 1, 3, 0}, // skipping frames: straight to the end
        {100, 0, 20, 1, 3, 255},
    };
    for (const Case& c : cases) {
        Item item;
        item.alpha = c.alpha;
        item.state_flags = c.flags;
        sys.elapsed_ms = c.ms;
        sys.game_speed = c.speed;
        sys.skip_count = c.skip;
        item.update_alpha();
        EXPECT_EQ(int(item.alpha), int(c.after)) << int(c.alpha) << " " << c.ms << " ms speed " << c.speed;
    }
    // The clock settings are global, so later tests would see the last case's values without this.
    // The loop uses EXPECT and not ASSERT, so a failed case still reaches these lines.
    sys.elapsed_ms = elapsed;
    sys.game_speed = speed;
    sys.skip_count = skip;
}

TEST_F(ItemKinds, SomeTypesAreNeverShown) {
    // Type 121 is the control: it shows that a fresh item has full alpha, so the 0 of the other
    // three comes from their type.
    for (int16_t type : {112, 115, 122, 121}) {
        Item item;
        item.item_type = type;
        EXPECT_EQ(item.shown_alpha(), type == 121 ? 255 : 0) << type;
    }
}

TEST_F(ItemKinds, UseLocationsBesideTheItem) {
    // The flag is set for type 8, the type of the record made on the next line; without it no
    // location is found, as the last check shows.
    types_with_spots({8});
    ItemInfo& info = *item_res.get_item(record(3, 8));
    // A square item covers the same cells in each facing, so the rectangle 10..11 set by hand
    // below stays right while the direction changes.
    info.width = info.height = 2;
    info.use_spot_x[0] = 0, info.use_spot_y[0] = 0;
    info.use_spot_x[1] = 1, info.use_spot_y[1] = 1, info.use_spot_dir[1] = 3;
    info.use_spot_x[2] = ItemInfo::SPOT_CENTRED, info.use_spot_y[2] = 0;
    ItemRef ref;
    ref.item_id = info.recno;
    ref.x1 = ref.y1 = 10;
    ref.x2 = ref.y2 = 11;
    struct Case {
        int32_t direction, variant, spot;
        bool found;
        int32_t x, y, dir;
    } cases[] = {
        {0, 1, 0, true, 9, 9, 0},   // both offsets on the lower half: the block moves out
        {0, 1, 1, true, 11, 11, 3}, // upper half: it stays
        {0, 2, 0, false, 0, 0, 0},  // mirroring along x is not allowed for this item
        {0, 1, 2, true, 10, 9, 0},  // centred along x
        {4, 1, 0, true, 11, 11, 4}, // turned half round, spot (0, 0) is the far corner
        {2, 1, 1, true, 9, 11, 5},
    };
    // The facing found is the spot's own plus the item's: spot 1 faces 3, so an item turned to 2
    // gives 5. Spot 0 faces 0, so an item turned to 4 gives 4.
    for (const Case& c : cases) {
        ref.direction = uint8_t(c.direction);
        int32_t x = 0, y = 0, dir = 0;
        EXPECT_EQ(ref.get_use_location_default(c.variant, 2, 2, x, y, dir, c.spot), c.found)
            << c.direction << "/" << c.variant << "/" << c.spot;
        // A refused variant has no location to compare; the zeros in its row are only fillers.
        if (!c.found) continue;
        EXPECT_EQ(x, c.x) << c.direction << "/" << c.variant << "/" << c.spot;
        EXPECT_EQ(y, c.y) << c.direction << "/" << c.variant << "/" << c.spot;
        EXPECT_EQ(dir, c.dir) << c.direction << "/" << c.variant << "/" << c.spot;
    }
    // Variant 2 was refused in the loop and is found once the record allows mirroring along x.
    // Variant 4 stays refused because only one of the two mirrors is allowed.
    info.mirror_x = 1;
    int32_t x = 0, y = 0, dir = 0;
    // The loop left the reference at direction 2, so it is turned back before the mirrored spot is
    // checked.
    ref.direction = 0;
    EXPECT_TRUE(ref.get_use_location_default(2, 2, 2, x, y, dir, 0));
    EXPECT_EQ(x, 11) << "mirrored, spot (0, 0) is on the upper half";
    EXPECT_FALSE(ref.get_use_location_default(4, 2, 2, x, y, dir, 0)) << "needs both mirrors";
    // Index 7 is type 8, the type of this record.
    item_res.types[7].flags = 0;
    EXPECT_FALSE(ref.get_use_location_default(1, 2, 2, x, y, dir, 0)) << "a type without use spots";
}

namespace {
// A table at the middle of a 4-seat set: chairs facing it from below (0), left (2), above (4)
// and right (6).
struct FourSeats {
    // These are numbers in item_array as add_item returned them, not item record numbers.
    int32_t table = 0, below = 0, left = 0, above = 0, right = 0;
};
} // namespace

TEST_F(ItemKinds, ChairsKnowWhoSitsAcrossAndBeside) {
    const int32_t chair_id = record(3, 9), table_id = record(18, 123);
    // Places an item with its lower corner at x, y; add_item works out the far corner from the
    // record's size and the facing. It returns the placed item's number.
    auto place = [&](int32_t id, int32_t dir, int32_t x, int32_t y) {
        Item templ;
        templ.item_id = int16_t(id);
        templ.direction = uint8_t(dir);
        templ.x1 = int16_t(x), templ.y1 = int16_t(y);
        return item_array.add_item(templ);
    };
    FourSeats s;
    s.table = place(table_id, 0, 10, 10);
    s.below = place(chair_id, 0, 10, 13);
    s.left = place(chair_id, 2, 8, 10);
    s.above = place(chair_id, 4, 10, 8);
    s.right = place(chair_id, 6, 13, 10);
    // Looks the chair up anew by number. The result is null for an item that is not a dining
    // chair, and the number must belong to an item still in the array.
    auto chair = [](int32_t n) { return item_array.get(n)->as_dining_chair(); };
    EXPECT_TRUE(chair(s.below)->is_across(*chair(s.above)));
    EXPECT_TRUE(chair(s.above)->is_across(*chair(s.below)));
    EXPECT_TRUE(chair(s.right)->is_across(*chair(s.left)));
    EXPECT_TRUE(chair(s.left)->is_across(*chair(s.right)));
    EXPECT_FALSE(chair(s.below)->is_across(*chair(s.left)));
    // Right of the chair below may count as either turn, but left of it must be clockwise. The
    // chair across is no corner neighbour.
    EXPECT_TRUE(chair(s.below)->is_corner_neighbour_ccw(*chair(s.right)) ||
                chair(s.below)->is_corner_neighbour_cw(*chair(s.right)));
    EXPECT_TRUE(chair(s.below)->is_corner_neighbour_cw(*chair(s.left)));
    EXPECT_FALSE(chair(s.below)->is_corner_neighbour_ccw(*chair(s.above)));

    ItemDiningTable& table = *item_array.get(s.table)->as_dining_table();
    // Its seats come from its set's definition: four chairs.
    ItemSet def{};
    // The definition lists the table first and then four chairs, so five items make four seats.
    def.item_count = 5;
    def.items[0].item = int16_t(table_id);
    for (int k = 1; k < 5; ++k)
        def.items[k].item = int16_t(chair_id);
    // The global resource now points at a local variable. It has to be detached before this test
    // returns, which the last lines do.
    item_set_res.rec_array = &def;
    item_set_res.rec_count = 1;
    EXPECT_EQ(table.get_seat_count(), 0) << "in no placed set";
    // The table finds its definition in two steps: item_set gives the placed set, and that set's
    // set_id gives the record. Set 1 is the single record at index 0. Without a placed set the
    // seat count is 0.
    table.item_set = placed_item_set_array.add_empty();
    placed_item_set_array.get(table.item_set)->set_id = 1;
    EXPECT_EQ(table.get_seat_count(), 4);
    // add_chair returns the seat number counted from 1, or 0 when the table is full. It also links
    // the chair back to the table, which get_table then reports.
    EXPECT_EQ(table.add_chair(s.below), 1);
    EXPECT_EQ(table.add_chair(s.left), 2);
    EXPECT_EQ(table.add_chair(s.below), 1) << "a chair it holds keeps its seat";
    EXPECT_EQ(chair(s.left)->get_table(), &table);
    EXPECT_EQ(table.add_chair(s.above), 3);
    EXPECT_EQ(table.add_chair(s.right), 4);
    // The fifth chair is still placed in item_array; it just gets no seat.
    EXPECT_EQ(table.add_chair(place(chair_id, 0, 11, 13)), 0) << "four seats at most";
    EXPECT_EQ(table.count_chairs(), 4);
    item_array.del_item(s.left);
    EXPECT_EQ(table.count_chairs(), 3);

    // The chair with the most neighbours among those picked comes next: after the first, its
    // corner neighbours come before the chair across.
    misc.set_random_seed(3);
    // Three chairs are left: below, above and right. If below or above goes first, its one
    // neighbour is right, which must come second. If right goes first, both others are its
    // neighbours. The checks therefore hold whichever chair starts.
    table.order_seats();
    // The chairs array counts from 0 and get_chair from 1, so chairs[3] is seat 4.
    EXPECT_EQ(table.chairs[3], 0) << "the gone chair's seat is empty and last";
    const ItemDiningChair* first = table.get_chair(1);
    const ItemDiningChair* third = table.get_chair(3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(table.get_chair(2)->is_neighbour(*first));
    EXPECT_TRUE(chair(s.right)->is_neighbour(*chair(s.below))) << "neighbours either way";

    // Releasing clears both sides of the link: the table's seats and each chair's pointer to its
    // table.
    table.release_chairs();
    EXPECT_EQ(chair(s.below)->get_table(), nullptr);
    EXPECT_EQ(table.count_chairs(), 0);
    placed_item_set_array.clear();
    // Detaches the local definition before it goes out of scope; otherwise the global would keep a
    // dangling pointer.
    item_set_res.rec_array = nullptr;
    item_set_res.rec_count = 0;
}

TEST_F(ItemKinds, ASeatStandsStraightAgainAfterItsReset) {
    Item templ;
    templ.item_id = int16_t(record(3, 9));
    ItemDiningChair& chair = *item_array.get(item_array.add_item(templ))->as_dining_chair();
    chair.lean_back = 3, chair.lean_side = 1, chair.turn = 15;
    chair.take_user_slot(4, 0);
    chair.seat_state[1] = 2;
    chair.pending_dish = 9;
    // One call has to clear both the slots that every item has and the chair's own lean, turn,
    // seat state and pending dish.
    chair.reset();
    EXPECT_EQ(chair.lean_back, 0);
    EXPECT_EQ(chair.turn, 0);
    EXPECT_FALSE(chair.is_occupied(-1));
    EXPECT_EQ(chair.seat_state[1], 0);
    EXPECT_EQ(chair.pending_dish, 0);
}

// An owner is known by its address alone, so variables of unrelated types serve here. Passing null
// for the item gives the owner's entry back, and item_kind follows the record number of the item
// shown.
TEST(ItemPreviews, OwnersKeepTheirEntryAndGiveItBack) {
    ItemPreviewArray array;
    ItemInfo chair, table;
    chair.recno = 1, table.recno = 2;
    int catalogue = 0, placing = 0;
    EXPECT_EQ(array.set_preview(&catalogue, nullptr), nullptr) << "nothing to give back";
    ItemPreview* a = array.set_preview(&catalogue, &chair);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(array.previews.size(), 8u);
    EXPECT_EQ(a->item_kind, 1);
    EXPECT_EQ(array.set_preview(&catalogue, &table), a) << "the owner's entry is reused";
    EXPECT_EQ(a->info, &table);
    ItemPreview* b = array.set_preview(&placing, &chair);
    EXPECT_NE(b, a);
    EXPECT_EQ(array.used, 2);
    EXPECT_EQ(array.set_preview(&catalogue, nullptr), nullptr);
    EXPECT_EQ(a->owner, nullptr);
    EXPECT_EQ(a->item_kind, 0);
    EXPECT_EQ(array.used, 1);
    // The count is now 2 again: entry a was freed and lies before b, so the new owner gets it.
    EXPECT_EQ(array.set_preview(&table, &chair), a) << "the first free entry";

    // Every entry taken: the array grows by eight.
    int owners[8];
    // Two of the eight entries are in use. Six owners fill the rest and the seventh forces the
    // growth to 16, which leaves 2 + 8 = 10 in use.
    for (int& o : owners)
        array.set_preview(&o, &chair);
    EXPECT_EQ(array.previews.size(), 16u);
    EXPECT_EQ(array.used, 10);
}

TEST(ItemPreviews, ACountOutOfStepIsReportedAndThePreviewStillSet) {
    ItemPreviewArray array;
    ItemInfo chair;
    int owners[9];
    for (int n = 0; n < 8; ++n)
        array.set_preview(&owners[n], &chair);
    // All eight entries are taken, but the count claims that one is free, so the search for it
    // comes up empty. The mismatch is reported on stderr and the ninth owner still gets an entry.
    array.used = 7; // out of step with the entries
    testing::internal::CaptureStderr();
    ItemPreview* p = array.set_preview(&owners[8], &chair);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Preview item error"), std::string::npos) << err;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->owner, &owners[8]);
}

TEST(ItemRecord, RoundTripAndDamagedCopiesRefused) {
    FileTestDir tmp;
    const std::string path = tmp.dir + "/ITEM.SAV";
    Item item;
    item.x = 12.5f;
    item.recno = 4, item.floor = 2, item.room_id = 3, item.item_id = 7, item.item_type = 8;
    item.direction = 6;
    item.x1 = 3, item.y1 = 4, item.x2 = 4, item.y2 = 6;
    item.ground_z = 1.5f, item.link = -1, item.alpha = 90, item.state_flags = Item::REMOVING;
    item.user_slots = {0, 11};
    item.set_label("juggler");
    File out;
    out.file_create(path.c_str(), 0);
    ASSERT_TRUE(item.write(&out));
    out.file_close();
    std::vector<uint8_t> bytes = tmp.read("ITEM.SAV");
    // The file is the world object's record, the item's fixed block and then the slots: two of 2
    // bytes each, which makes the 4.
    ASSERT_EQ(bytes.size(), size_t(WorldObject::RECORD_SIZE + Item::BLOCK_SIZE + 4));

    Item back;
    File in;
    in.file_open(path.c_str(), 0);
    ASSERT_TRUE(back.read(&in));
    in.file_close();
    EXPECT_FLOAT_EQ(back.x, 12.5f);
    EXPECT_EQ(back.recno, 4);
    EXPECT_EQ(back.room_id, 3);
    EXPECT_EQ(back.direction, 6);
    EXPECT_EQ(back.y2, 6);
    EXPECT_EQ(back.alpha, 90);
    EXPECT_EQ(back.user_slots, (std::vector<int16_t>{0, 11}));
    EXPECT_STREQ(back.label, "juggler");

    // Offsets inside the block, after the world object's record.
    const size_t block = WorldObject::RECORD_SIZE;
    struct Case {
        size_t at;
        uint8_t value;
        const char* why;
        bool shorten = false;
    } cases[] = {
        {block + 18, 3, "a facing"},           // direction
        {block + 23, 1, "an empty rectangle"}, // x2 = 1 < x1
        {block + 51, 2, "does not match"},     // slot pointer word 2
        {block + 55, 0, "does not match"},     // count 0 with a slot list
        {0, 0, "user slots cut short", true},
    };
    // Each case starts from the intact bytes, so just one thing is wrong at a time and the reason
    // reported must be the one for that damage.
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        // Dropping one byte leaves the last slot half there. This case does not use its offset and
        // value.
        if (c.shorten)
            damaged.pop_back();
        else
            damaged[c.at] = c.value;
        tmp.write("BAD.SAV", damaged);
        Item refused;
        // The number 99 is a marker that differs from the 4 in the file: if a refused read had
        // already copied fields into the item, the last check would show it.
        refused.recno = 99;
        File bad;
        bad.file_open((tmp.dir + "/BAD.SAV").c_str(), 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(refused.read(&bad)) << c.why;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("BAD.SAV: an item's record is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << err;
        EXPECT_EQ(refused.recno, 99) << "left as it was";
    }
}
