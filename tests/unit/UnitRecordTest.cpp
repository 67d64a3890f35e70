/*
 * Saves a filled server to a real file, loads it into a fresh one and compares both the fields and
 * the bytes. The bytes from written() are the raw material of the other checks: they are patched,
 * cut short or lengthened and handed to read_back(), which also notes how far the reader got.
 * Loading depends on shared tables that the fixture fills, since held items, inventory entries and
 * looks are checked against them. No floor exists here, so a unit that counts as initialised has
 * its init_state set to 0 before it is destroyed.
 */
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "item/InventoryArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ModelRes.h"
#include "people/UnitServer.h"
#include "unit/UnitBlock.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

namespace {
// A saved unit starts with this many bytes of its base object, and the UnitBlock follows, so a
// field lies in the file at BLOCK plus its offset in UnitBlock.
constexpr size_t BLOCK = WorldObject::RECORD_SIZE;
// The server's own block after the unit's: the staff figures and the skill progress.
constexpr size_t ROLE = sizeof(UnitStaffData) + sizeof(float) + sizeof(ServerSaved);

// A server in the middle of its work: a path, one morph instance, two counters, three
// inventory entries and a look whose body the test's model table holds.
void fill(UnitServer& u) {
    u.recno = 12, u.unit_type = 7, u.floor_recno = 2, u.room_recno = 1, u.init_state = 255;
    u.flags = Unit::FLAG_SHADOW | Unit::FLAG_CELLS_RESERVED;
    u.appearance.model_class = 2, u.appearance.body = 2, u.appearance.head = 1;
    u.actor_recno = 40, u.actor_aux = 41, u.actor_refresh_time = 900;
    u.task.task_id = 5, u.task.task_step = 52, u.task_stack_depth = 1;
    u.hand_items[4] = 1; // the fixture's item
    u.hand_attach[4].offset[1] = 2.5f, u.hand_attach[4].keep = 1, u.hand_attach[4].fade = -3;
    u.carried_item_1 = 9, u.partner_recno = 4;
    u.x = 48, u.y = 112, u.z = 160, u.walk_x16 = 48, u.walk_y16 = 112;
    u.dir = ByteAngle(uint8_t(96));
    u.head_target[0] = 0.5f;
    u.action = UnitAction{11, 3, 5, 6};
    u.anim_id = 11, u.anim_frame = 2, u.action_start_time = 3000;
    u.order.order_id = 3, u.order.target = 8, u.order.x = 5, u.order.y = 6;
    u.add_item_anim(30, 2);
    u.cani_item = 7, u.seat_method = 1, u.anim_action = 11;
    u.path_points = {0x00050006, 0x00070008, 0x0009000A};
    // The capacity decides how many points are stored, so it has to match the three above: 3 * 4 =
    // 12 bytes.
    u.path_capacity = 3, u.path_index = 1, u.path_cost = 44;
    u.waypoints[0][0] = 5, u.waypoints[0][1] = 6, u.waypoint_count = 1;
    // One instance is 714 bytes, which the file stores after a length word of 4 bytes.
    u.morphs.assign(Unit::MORPH_INSTANCE_SIZE, 0x5A);
    u.cani_counters = {0x00020003, 0x00040001};
    // The 10 at the end is the entry's value, which the round trip looks up again through the
    // loaded list.
    u.add_inventory_item(1, 3, 2, 1, 10);
    u.add_inventory_item(0, 4, 1, 0, 5);
    u.add_inventory_item(2, 4, 1, 0, 5);
}

class UnitRecord : public ::testing::Test {
protected:
    FileTestDir tmp;
    void SetUp() override {
        Item held;
        item_array.add_item(held);
        for (int n = 1; n <= 3; ++n) {
            UnitBody& b = model_res.bodies.emplace_back();
            b.recno = int16_t(n);
            // Entry 1 is of class 3, and 2 and 3 are of class 2. The first match for class 2 is
            // thus not simply the first entry, and a repair that ignored the class would show.
            b.model_class = int16_t(n == 1 ? 3 : 2);
            UnitHead& h = model_res.heads.emplace_back();
            h.recno = int16_t(n);
            h.model_class = int16_t(n == 1 ? 3 : 2);
        }
    }
    // These tables are shared by the whole test program, so entries left behind would shift the
    // numbers the next test counts on.
    void TearDown() override {
        inventory_array.free_all();
        item_array.free_all();
        model_res.bodies.clear();
        model_res.heads.clear();
    }
    std::vector<uint8_t> written(Unit& u, const char* name) {
        File out;
        out.file_create(tmp.path(name).c_str(), 0);
        EXPECT_TRUE(u.write(&out));
        // The file is closed before its bytes are fetched, so that nothing written is still
        // waiting in a buffer.
        out.file_close();
        return tmp.read(name);
    }
    bool read_back(Unit& u, const std::vector<uint8_t>& bytes) {
        // The copy always goes under this one name, which is the name the damage reports are
        // checked for.
        tmp.write("IN.SAV", bytes);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = u.read(&in) != 0;
        // Nothing past the record: the file ends where the record does or is left unread.
        last_pos = in.file_pos();
        in.file_close();
        return ok;
    }
    int32_t last_pos = 0;
};
} // namespace

TEST_F(UnitRecord, RoundTripKeepsEverySavedPart) {
    UnitServer u;
    fill(u);
    const std::vector<uint8_t> bytes = written(u, "UNIT.SAV");
    // After the two fixed blocks come 12 bytes of path, the morph length word, 714 bytes of morph,
    // two counters of 4 bytes, 32 bytes that head the inventory list, and three entry numbers of 2
    // bytes: 776 in all before the server's block.
    ASSERT_EQ(bytes.size(), BLOCK + sizeof(UnitBlock) + 3 * 4 + 4 + 714 + 2 * 4 + 32 + 3 * 2 + ROLE);
    UnitBlock b;
    std::memcpy(&b, bytes.data() + BLOCK, sizeof b);
    EXPECT_EQ(b.path_points, 1u) << "a list slot holds 1, never an address";
    EXPECT_EQ(b.morphs, 1u);
    EXPECT_EQ(uint32_t(b.anim_set), 0u);
    // A second write gives the same bytes, so saving does not change the unit.
    EXPECT_EQ(written(u, "UNIT2.SAV"), bytes);

    // The inventory is a list of entry numbers: the entries are the inventory array's.
    UnitServer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_EQ(back.recno, 12);
    EXPECT_EQ(back.unit_type, 7);
    EXPECT_EQ(back.actor_recno, 0) << "the views make their actors again";
    EXPECT_EQ(back.actor_aux, 0);
    EXPECT_EQ(back.actor_refresh_time, 0);
    EXPECT_EQ(back.task.task_step, 52);
    EXPECT_EQ(back.hand_items[4], 1);
    EXPECT_FLOAT_EQ(back.hand_attach[4].offset[1], 2.5f);
    EXPECT_EQ(back.hand_attach[4].keep, 1);
    EXPECT_EQ(back.hand_attach[4].fade, -3);
    EXPECT_EQ(back.z, 160.0f);
    EXPECT_EQ(back.dir.get(), 96);
    EXPECT_EQ(back.action.target_y, 6);
    EXPECT_EQ(back.order.target, 8);
    EXPECT_EQ(back.item_anim_count, 1);
    EXPECT_EQ(back.path_points, u.path_points);
    EXPECT_EQ(back.path_capacity, 3);
    EXPECT_EQ(back.morphs, u.morphs);
    EXPECT_EQ(back.cani_counters, u.cani_counters);
    ASSERT_EQ(back.inventory.size(), 3u);
    EXPECT_FLOAT_EQ(back.get_inventory_item(1)->value, 10);
    EXPECT_EQ(int16_t(back.appearance.body), 2);

    // Written again, the same bytes but for the actor words the views fill in anew.
    std::vector<uint8_t> expected = bytes;
    // The loaded unit holds 0 in these three 4-byte fields, so they are cleared in the expected
    // bytes; any other difference fails the comparison.
    for (size_t field : {offsetof(UnitBlock, actor_recno), offsetof(UnitBlock, actor_aux),
                         offsetof(UnitBlock, actor_refresh_time)})
        std::memset(expected.data() + BLOCK + field, 0, 4);
    EXPECT_EQ(written(back, "AGAIN.SAV"), expected);
    back.init_state = 0; // no floor to give cells back to
    u.init_state = 0;
}

TEST_F(UnitRecord, ALookOutsideTheTablesIsRepaired) {
    UnitServer u;
    fill(u);
    // One number is above the range 1 to 3 and one below it, so both ends are covered. The class
    // stays 2, and the repair chooses by it.
    u.appearance.head = 9, u.appearance.body = -4; // tables of 3
    const std::vector<uint8_t> bytes = written(u, "UNIT.SAV");
    UnitServer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_EQ(int16_t(back.appearance.head), 2) << "the first head of class 2";
    EXPECT_EQ(int16_t(back.appearance.body), 2);
    back.init_state = u.init_state = 0;
}

TEST_F(UnitRecord, DamagedCopiesAreRefusedWithTheFileName) {
    UnitServer u;
    fill(u);
    const std::vector<uint8_t> bytes = written(u, "UNIT.SAV");
    // The source unit is finished once its bytes are taken, so it is made harmless to destroy
    // before any check below can fail.
    u.init_state = 0;
    auto at = [](size_t field) { return BLOCK + field; };
    struct Case {
        size_t offset;
        std::vector<uint8_t> value;
        const char* why;
    };
    // Values are little-endian and overwrite the good bytes in place. Several come in pairs around
    // a limit: a capacity of 0x1000 = 4096 is accepted and then runs out of file, while 4097 is
    // refused outright; a counter count of 0x7FFF runs out of file, while 0x8000 is negative as a
    // signed 16-bit number. The morph length 0x2CB is 715, one more than an instance. Entry 999 is
    // not in the inventory array, and held item 2 does not exist because the fixture makes only
    // item 1.
    const Case cases[] = {
        {at(offsetof(UnitBlock, unit_type)), {3, 0}, "unit type"},
        {at(offsetof(UnitBlock, unit_type)), {15, 0}, "unit type"},
        {at(offsetof(UnitBlock, morphs)), {2, 0, 0, 0}, "slot"},
        {at(offsetof(UnitBlock, path_capacity)), {0xFF, 0xFF}, "path capacity"},
        {at(offsetof(UnitBlock, path_capacity)), {0x00, 0x10}, "path points cut short"},
        {at(offsetof(UnitBlock, morph_count)), {0xFE, 0xFF}, "morph count"},
        {at(offsetof(UnitBlock, morph_count)), {2, 0}, "morph length"},
        {at(offsetof(UnitBlock, morph_count)), {65, 0}, "morph count"},
        {BLOCK + sizeof(UnitBlock) + 3 * 4, {0xCB, 2, 0, 0}, "morph length"},
        {at(offsetof(UnitBlock, path_capacity)), {0x01, 0x10}, "path capacity"},
        {at(offsetof(UnitBlock, cani_counter_count)), {0x00, 0x80}, "counter count"},
        {at(offsetof(UnitBlock, cani_counter_count)), {0xFF, 0x7F}, "counters cut short"},
        {bytes.size() - ROLE - 3 * 2 - 32 + 12, {0xFF, 0xFF, 0xFF, 0xFF}, "inventory cut short"},
        {bytes.size() - ROLE - 3 * 2, {0xE7, 0x03}, "stock does not hold"},
        {at(offsetof(UnitBlock, task)), {27, 0, 0, 0}, "task id"},
        {at(offsetof(UnitBlock, task_stack) + 19), {0xFF, 0xFF, 0xFF, 0xFF}, "task id"},
        {at(offsetof(UnitBlock, task_stack_depth)), {4}, "task stack depth"},
        {at(offsetof(UnitBlock, held_items)), {2, 0, 0, 0}, "held item"},
        {at(offsetof(UnitBlock, held_items) + 5), {4, 0, 0, 0}, "held item"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = bytes;
        std::memcpy(damaged.data() + c.offset, c.value.data(), c.value.size());
        UnitServer refused;
        // The saved number is 12, so a 99 that survives shows that the refused load did not touch
        // the unit.
        refused.recno = 99;
        error_report.shown_texts.clear(); // each damaged copy is a load of its own
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_back(refused, damaged)) << c.why;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("IN.SAV: a unit's record is damaged"), std::string::npos) << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.why << ": " << err;
        EXPECT_EQ(refused.recno, 99) << "left as it was";
    }
    // Cut short at every boundary of the unit's parts (the server's own block has tests of its own).
    const size_t ends[] = {0,
                           BLOCK - 1,
                           BLOCK + sizeof(UnitBlock) - 1,
                           BLOCK + sizeof(UnitBlock) + 11,
                           BLOCK + sizeof(UnitBlock) + 15,
                           BLOCK + sizeof(UnitBlock) + 16 + 713,
                           BLOCK + sizeof(UnitBlock) + 16 + 714 + 7,
                           bytes.size() - ROLE - 37,
                           bytes.size() - ROLE - 1};
    for (size_t end : ends) {
        UnitServer refused;
        refused.recno = 99;
        error_report.shown_texts.clear(); // each damaged copy is a load of its own
        testing::internal::CaptureStderr();
        EXPECT_FALSE(read_back(refused, std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(end))))
            << end;
        // The text is not examined here, but the capture must be ended, since googletest allows
        // only one at a time.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(refused.recno, 99);
        EXPECT_LE(last_pos, int32_t(end)) << "nothing read past the record";
    }
    // A record followed by other bytes reads only its own.
    std::vector<uint8_t> longer = bytes;
    // The reader must find the end from the record's own counts, not from the end of the file.
    longer.insert(longer.end(), 16, 0xEE);
    UnitServer back;
    ASSERT_TRUE(read_back(back, longer));
    EXPECT_EQ(last_pos, int32_t(bytes.size()));
    back.init_state = 0;
}
