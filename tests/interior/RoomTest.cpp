// Rooms: the array's slots, the items a room owns (a carrier takes the objects on it along),
// its doors and wall items, and its saved record.
#include "item/ItemFill.h"

#include "core/CallLog.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRef.h"
#include "platform/MessageBox.h"
#include "core/Mem.h"
#include "firm/Firm.h"
#include "tables/FirmRes.h"
#include "tables/TextureRes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {
// Fills small item tables with known sizes, so that cells and overlaps can be worked out by hand,
// and empties the room, item and log state after each test.
class Rooms : public ::testing::Test {
protected:
    void SetUp() override {
        platform_message_box_reset_log();
        // 1 a table (carrier), 2 a plate (object), 3 a door, 4 a picture (wall item).
        item_fill::types({"TABLE", "PLATE", "DOOR", "PICTURE"}, "GOFW");
        item_fill::items({{"TABLE2", 0, 1}, {"PLATE", 0, 2}, {"DOOR", 6, 3}, {"PICTURE", 0, 4}});
        // Width comes first, then height. The array counts from 0 but item ids from 1, so the
        // table with id 1 is items[0].
        const int16_t sizes[][2] = {{2, 2}, {1, 1}, {2, 1}, {2, 1}};
        for (size_t i = 0; i < 4; ++i) {
            item_res.items[i].width = sizes[i][0];
            item_res.items[i].height = sizes[i][1];
        }
    }
    void TearDown() override {
        // Rooms own their items, so they go first, while the items still exist; the item tables
        // are cleared after both.
        room_array.free_all();
        item_array.free_all();
        item_fill::clear();
        call_log.stop();
        call_log.clear();
    }
    // n is a position in the room's list, counted from 1, not a record number.
    static int32_t recno_at(const Room& r, int32_t n) { return r.get_item_recno(n); }
};
} // namespace

TEST_F(Rooms, SlotsAreReusedLatestFreedFirst) {
    call_log.start();
    const int32_t a = room_array.add_room(1, 0, 0, 5, 5, nullptr);
    const int32_t b = room_array.add_room(2, 5, 0, 9, 5, nullptr);
    EXPECT_EQ(room_array.get(b)->recno, b);
    // Both corners belong to the room: x from 5 to 9 is 5 cells, and y from 0 to 5 is 6.
    EXPECT_EQ(room_array.get(b)->get_width(), 5);
    EXPECT_EQ(room_array.get(b)->get_height(), 6);
    EXPECT_EQ(room_array.get(a)->kind, 1);
    room_array.del_room(a);
    EXPECT_EQ(room_array.get(a), nullptr);
    room_array.del_room(a); // already free
    // The second del_room on the same number has no effect, and the freed slot is handed out again
    // under its old number. Code that keeps a room number after deleting the room may thus meet a
    // different room.
    EXPECT_EQ(room_array.add_room(4, 1, 1, 2, 2, nullptr), a);
    EXPECT_EQ(room_array.get(a)->wall_texture, 0);
}

TEST_F(Rooms, RemovingACarrierRemovesTheObjectsWhoseCornerIsOnIt) {
    Room& r = *room_array.get(room_array.add_room(1, 0, 0, 9, 9, nullptr));
    const int32_t table = r.add_item(1, 0, 2, 2);  // cells 2..3 x 2..3
    const int32_t on = r.add_item(2, 0, 3, 3);     // corner on the table
    const int32_t beside = r.add_item(2, 0, 4, 3); // corner beside it
    const int32_t door = r.add_item(3, 0, 6, 0);
    // add_item returns 0 when nothing was placed, so the numbers are checked before the test
    // relies on them.
    ASSERT_TRUE(table && on && beside && door);
    EXPECT_EQ(r.item_count(), 4);
    EXPECT_EQ(item_array.get(on)->room_id, r.recno);
    EXPECT_EQ(r.get_door(), door);
    std::vector<Item*> doors;
    EXPECT_EQ(r.list_doors(doors), 1);
    // The last argument chooses what may be found: 0 for any item, 1 for objects only, 2 for all
    // but objects. The plate and the table both cover (3, 3), so the choice decides the answer.
    EXPECT_EQ(r.find_overlapping_item(item_res.items[1], 0, 3, 2, 2), table); // no objects
    EXPECT_EQ(r.find_overlapping_item(item_res.items[1], 0, 3, 3, 1), on);    // objects only
    EXPECT_EQ(r.find_overlapping_item(item_res.items[1], 0, 8, 8, 0), 0);

    // The argument is the position in the list, so 1 is the table. The plate at (3, 3) lies on the
    // table's cells and goes with it, while the one at (4, 3) is a cell too far right and stays.
    r.remove_item(1);
    EXPECT_EQ(item_array.get(table), nullptr);
    EXPECT_EQ(item_array.get(on), nullptr);
    ASSERT_NE(item_array.get(beside), nullptr);
    EXPECT_EQ(r.item_count(), 2);
    // The list closes up and keeps its order, so positions held from before the removal no longer
    // fit: the plate beside the table moves from 3 to 1.
    EXPECT_EQ(recno_at(r, 1), beside);
    EXPECT_EQ(recno_at(r, 2), door);
}

TEST_F(Rooms, WallItemsAreClassifiedByTheRoomsThatHoldThem) {
    const int32_t left = room_array.add_room(1, 0, 0, 5, 5, nullptr);
    const int32_t right = room_array.add_room(2, 5, 0, 9, 5, nullptr);
    // This room covers both others. If it counted, the item at x = 0 would seem to be shared and
    // give 2 instead of 3.
    room_array.add_room(4, 0, 0, 9, 9, nullptr); // no walls of its own: never counts
    Room& l = *room_array.get(left);
    Item shared, own, outside, plate;
    shared.item_type = own.item_type = outside.item_type = 4;
    plate.item_type = 2;
    shared.x1 = shared.x2 = 5, shared.y1 = shared.y2 = 2; // on the shared wall line
    own.x1 = own.x2 = 0, own.y1 = own.y2 = 2;
    outside.x1 = outside.x2 = 20, outside.y1 = outside.y2 = 2;
    // The results are 2 for a wall shared with another room, 3 for this room's wall alone, 1 for
    // another room's wall, and 0 for an item in no room's wall or not a wall item at all. Column 5
    // ends the left room and begins the right one, which makes it shared.
    EXPECT_EQ(l.classify_wall_item(shared), 2);
    EXPECT_EQ(l.classify_wall_item(own), 3);
    EXPECT_EQ(room_array.get(right)->classify_wall_item(own), 1);
    EXPECT_EQ(l.classify_wall_item(outside), 0);
    EXPECT_EQ(l.classify_wall_item(plate), 0);
}

TEST_F(Rooms, TheRecordRoundTripsAndDamageIsRefused) {
    Room& r = *room_array.get(room_array.add_room(1, 2, 3, 8, 9, nullptr));
    r.floor_recno = 3;
    r.floor_texture = 2;
    r.wall_texture = 999; // beyond the table: read back as 1
    // This value is not carried over: whatever was saved, the room read back has 0.
    r.view_word = 77;
    const int32_t n = 41, s = 7;
    r.items.add(&n);
    r.item_sets.add(&s);
    FileTestDir tmp;
    const std::string a = tmp.path("A.SAV"), b = tmp.path("B.SAV");
    {
        File f;
        ASSERT_TRUE(f.file_create(a.c_str(), 0));
        ASSERT_TRUE(r.write(&f));
    }
    r.items.clear(); // not the table's items: nothing to delete
    r.item_sets.clear();
    Room back;
    {
        File f;
        ASSERT_TRUE(f.file_open(a.c_str(), 0));
        ASSERT_TRUE(back.read(&f));
    }
    EXPECT_EQ(back.recno, r.recno);
    EXPECT_EQ(back.floor_recno, 3);
    EXPECT_EQ(back.x1, 2);
    EXPECT_EQ(back.y2, 9);
    // The result depends on how many floor textures are loaded. A number beyond the table falls
    // back to 1, so 2 survives only if there are at least two records.
    EXPECT_EQ(back.floor_texture, floor_texture_res.rec_count >= 2 ? 2 : 1);
    EXPECT_EQ(back.wall_texture, 1);
    EXPECT_EQ(back.view_word, 0);
    EXPECT_EQ(back.get_item_recno(1), 41);
    std::ifstream fa(a, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(fa)), {});
    {
        File f;
        ASSERT_TRUE(f.file_create(b.c_str(), 0));
        ASSERT_TRUE(back.write(&f));
    }
    std::ifstream fb(b, std::ios::binary);
    const std::string again((std::istreambuf_iterator<char>(fb)), {});
    EXPECT_EQ(again.size(), bytes.size());
    // The headers may differ, since the wall texture and the view word were changed on reading.
    // What follows the header, the lists, must match byte for byte.
    EXPECT_EQ(again.substr(Room::HEADER_SIZE), bytes.substr(Room::HEADER_SIZE));
    // The numbers in these lists name no real items, so they are taken out before the room is
    // destroyed.
    back.items.clear();
    back.item_sets.clear();

    // Writes the bytes over B.SAV and reads them into a fresh room. A refusal must name the file
    // in its message and leave the item list empty.
    auto damaged = [&](std::string copy) {
        std::ofstream(b, std::ios::binary) << copy;
        platform_message_box_reset_log();
        Room room;
        File f;
        EXPECT_TRUE(f.file_open(b.c_str(), 0));
        EXPECT_FALSE(room.read(&f));
        EXPECT_NE(platform_message_box_last_text().find("B.SAV"), std::string::npos);
        EXPECT_EQ(room.items.count, 0);
    };
    damaged(bytes.substr(0, 10));
    // Without its last two bytes the record breaks off inside its final number, after the rest has
    // been read.
    damaged(bytes.substr(0, bytes.size() - 2));
    std::string negative = bytes;
    const int32_t minus = -1;
    // The count is replaced by -1 while the file keeps its full length, so the value itself has to
    // be refused. memcpy is used because the position in the string need not be aligned for an
    // int32_t.
    std::memcpy(negative.data() + Room::HEADER_SIZE + 12, &minus, 4); // the item list's count
    damaged(negative);
}

TEST_F(Rooms, ARectangleIsClearWhenOpenAndAwayFromUseSpots) {
    Floor* floor = new Floor;
    ASSERT_TRUE(floor->init_place_floor(14, 14, nullptr, 0, nullptr, "T.FLR"));
    const int32_t f = floor_array.add(floor);
    Room& r = *room_array.get(room_array.add_room(1, 0, 0, 13, 13, nullptr));
    r.floor_recno = int16_t(f);
    // The flag on the type goes together with the spot on the item below; both are set up before
    // the table is placed.
    item_res.types[0].flags = ItemType::HAS_USE_SPOTS;
    ItemInfo& table = item_res.items[0];
    table.use_spot_count = 1;
    table.use_spot_x[0] = 0;
    // The offset counts from the table's corner. The table is two cells deep, so 2 is the first
    // row past it: from y = 5 that gives row 7.
    table.use_spot_y[0] = 2; // in front of the table
    const int32_t t = r.add_item(1, 0, 5, 5);
    ASSERT_NE(t, 0);
    ItemRef ref;
    ref.item = item_array.get(t);
    ref.recno = t;
    ref.item_id = 1;
    ref.item_type = 1;
    ref.x1 = 5, ref.y1 = 5, ref.x2 = 6, ref.y2 = 6;
    int32_t sx = 0, sy = 0, dir = 0;
    // The spot is asked for instead of being worked out here, so the checks below follow the same
    // calculation as the game code. The block measures two by two cells.
    ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, sx, sy, dir, 0));
    // This is the block's far corner, a single cell. The next check overlaps the block by its near
    // corner alone, so touching one cell is enough for a refusal.
    EXPECT_FALSE(r.is_rect_clear(sx + 1, sy + 1, sx + 1, sy + 1)); // a cell of the spot's block
    EXPECT_FALSE(r.is_rect_clear(sx - 1, sy - 1, sx, sy));         // a corner of it
    EXPECT_TRUE(r.is_rect_clear(1, 10, 2, 11));                    // open floor away from it
    EXPECT_FALSE(r.is_rect_clear(0, 1, 1, 2));                     // the outer wall
    // The fixture's TearDown frees rooms and items but not floors, so the test does it here.
    floor_array.free_all();
}

// A firm's room takes its firm kind's default floor and wall for the room kind when they suit,
// else the first texture that does, else texture 1; a kind-4 room has no wall texture.
TEST_F(Rooms, AFirmsRoomTakesTexturesThatSuitIt) {
    // Replaces a texture table with one record per given kind. The memory is zeroed, so the
    // further room kinds of a record are 0 and the first one decides.
    auto fill = [](TextureRes& res, std::initializer_list<int16_t> kinds) {
        res.deinit();
        res.rec_array = static_cast<TextureInfo*>(mem_alloc_zero(kinds.size() * sizeof(TextureInfo)));
        res.rec_count = int32_t(kinds.size());
        int32_t i = 0;
        for (int16_t k : kinds)
            res.rec_array[i++].room_kinds[0] = k;
    };
    fill(floor_texture_res, {2, RoomRes::ANY, 1});
    fill(wall_texture_res, {2, 2, 1});
    firm_res.deinit();
    firm_res.rec_array = static_cast<FirmInfo*>(mem_alloc_zero(sizeof(FirmInfo)));
    firm_res.rec_count = 1;
    FirmInfo& kind = firm_res.rec_array[0];
    kind.room_floor_texture_1 = 1; // not for kind 1: the first that suits, 2
    kind.room_wall_texture_1 = 3;  // suits
    kind.room_floor_texture_4 = 3; // not for kind 4: 2
    kind.room_wall_texture_23 = 1; // suits kind 2
    Firm firm;
    // For kind 1 the default floor 1 is meant for kind 2, so the scan takes texture 2, which suits
    // any kind; its default wall 3 fits. Kind 4 passes over floor 3 for 2 in the same way. Kind 5
    // has no defaults and finds floor 2 by the scan.
    struct Case {
        int32_t kind, floor, wall;
    } cases[] = {{1, 2, 3}, {4, 2, 0}, {2, 1, 1}, {5, 2, 1}}; // kind 2 has no default floor: texture 1 suits
    for (const Case& c : cases) {
        Room r;
        r.set_kind(c.kind, &firm);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.floor_texture, c.floor) << c.kind;
        EXPECT_EQ(r.wall_texture, c.wall) << c.kind; // kind 5: no wall suits, so texture 1
    }
    Room plain;
    plain.floor_texture = 9;
    // Without a firm there is nothing to choose from, so the kind changes and the texture stays at
    // 9.
    plain.set_kind(1, nullptr);
    EXPECT_EQ(plain.floor_texture, 9);
    floor_texture_res.deinit();
    wall_texture_res.deinit();
    firm_res.deinit();
}

TEST_F(Rooms, ItemsAreFoundByCellAndDescribedByReference) {
    Room& r = *room_array.get(room_array.add_room(1, 0, 0, 9, 9, nullptr));
    const int32_t table = r.add_item(1, 0, 2, 2);
    const int32_t plate = r.add_item(2, 0, 3, 3);
    // Both items cover (3, 3), and the search runs from the newest back, so the plate on the table
    // is found before the table. With 2 as the last argument objects are passed over and the table
    // is found.
    EXPECT_EQ(r.get_item_at(3, 3, 0), plate); // the latest first
    EXPECT_EQ(r.get_item_at(3, 3, 2), table); // no objects
    EXPECT_EQ(r.get_item_at(2, 2, 1), 0);     // objects only
    EXPECT_EQ(r.get_item_at(7, 7, 0), 0);
    ItemRef ref;
    ASSERT_TRUE(r.get_item_ref(1, ref));
    EXPECT_EQ(ref.recno, table);
    // Corners are inclusive: a table two cells wide at x = 2 ends at 3.
    EXPECT_EQ(ref.x2, 3);
    // The room holds two items, so position 3 is refused. The reference is also reset, so the
    // table's data from the call before does not linger in it.
    EXPECT_FALSE(r.get_item_ref(3, ref));
    EXPECT_EQ(ref.recno, 0);
    // Here the item is named by its record number, while get_item_ref takes its position in the
    // room's list.
    EXPECT_TRUE(r.get_item_placement(plate, ref));
    EXPECT_EQ(ref.item_id, 2);
}
