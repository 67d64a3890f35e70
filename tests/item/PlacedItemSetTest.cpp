// Placed item sets: the rectangle a set covers by its facing, numbers reused, and the saved
// record round-tripped or refused naming the file.
#include "core/File.h"
#include "core/FileTestDir.h"
#include "item/PlacedItemSet.h"
#include "tables/ItemSetRes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Stands in for the item set table with a single set of 2 by 1 cells. The table borrows the
// address of a member, so TearDown must take it back before the fixture is destroyed.
class PlacedSets : public ::testing::Test {
protected:
    ItemSet set{};
    FileTestDir tmp;

    void SetUp() override {
        set.number = 1, set.set_class = 4, set.set_type = 7;
        set.width = 2, set.height = 1;
        item_set_res.rec_array = &set;
        item_set_res.rec_count = 1;
    }
    void TearDown() override {
        // Clearing the shared array also restarts its numbering, which the test on reused numbers
        // depends on when it expects 1 to 4.
        placed_item_set_array.clear();
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
    }
};
} // namespace

// The set is 2 wide and 1 high. The anchor (10, 10) is one corner and the facing decides where the
// far one lies; the corners are then ordered so that x1 <= x2 and y1 <= y2. Facing 6 runs back
// along y to (10, 9), giving y 9-10. For facing 3 the far corner stays (0, 0), giving (0, 0) to
// (10, 10).
TEST_F(PlacedSets, TheRectangleFollowsTheFacing) {
    struct Case {
        int32_t dir;
        int16_t x1, y1, x2, y2;
    } cases[] = {
        {0, 10, 10, 11, 10}, {2, 10, 10, 10, 11}, // 1 wide and 2 deep: x 10, y 10-11
        {4, 9, 10, 10, 10},                       // far corner (9, 10), ordered
        {6, 10, 9, 10, 10},  {3, 0, 0, 10, 10},   // a facing that is no direction leaves the far corner at 0
    };
    for (const Case& c : cases) {
        const PlacedItemSet* s = placed_item_set_array.get(placed_item_set_array.add(1, c.dir, 10, 10));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ((std::vector<int>{s->x1, s->y1, s->x2, s->y2}), (std::vector<int>{c.x1, c.y1, c.x2, c.y2}))
            << "facing " << c.dir;
        // Number, class and type are taken over from the set's row, whichever way it faces.
        EXPECT_EQ(s->set_id, 1);
        EXPECT_EQ(s->set_class, 4);
        EXPECT_EQ(s->set_type, 7);
    }
}

// Freed numbers come back last in, first out: after 2 and then 3 are deleted, add takes 3 and
// add_empty takes 2. With none left, the next number is 5, one past the four slots.
TEST_F(PlacedSets, TheLatestFreedNumberIsTakenFirst) {
    for (int i = 0; i < 4; ++i)
        placed_item_set_array.add(1, 0, i, 0);
    placed_item_set_array.del(2);
    placed_item_set_array.del(3);
    EXPECT_EQ(placed_item_set_array.get(3), nullptr);
    EXPECT_EQ(placed_item_set_array.add(1, 0, 0, 0), 3);
    EXPECT_EQ(placed_item_set_array.add_empty(), 2);
    EXPECT_EQ(placed_item_set_array.get(2)->set_id, 0) << "left for the reader to fill";
    EXPECT_EQ(placed_item_set_array.get(2)->recno, 2);
    EXPECT_EQ(placed_item_set_array.add_empty(), 5);
    // Numbers start at 1, so 0 and anything past the last slot give null, just as a freed slot
    // does.
    EXPECT_EQ(placed_item_set_array.get(0), nullptr);
    EXPECT_EQ(placed_item_set_array.get(6), nullptr);
}

// Writes one record, reads it back, then damages copies of the good bytes one way at a time.
// Reading must be all or nothing: a refused record leaves the target as it was.
TEST_F(PlacedSets, TheRecordRoundTripsAndDamagedOnesAreRefused) {
    PlacedItemSet* s = placed_item_set_array.get(placed_item_set_array.add(1, 2, 10, 10));
    s->room = 3;
    // The first and the last of the eight places are filled, so a record that lost either end
    // would show in the comparison.
    s->items[0] = 11, s->items[7] = 18;
    s->item_count = 8;
    {
        // The inner block ends the File before the bytes are read from disk.
        File out;
        out.file_create((tmp.dir + "/SET.SAV").c_str(), 0);
        ASSERT_TRUE(s->write(&out));
    }
    const std::vector<uint8_t> good = tmp.read("SET.SAV");
    ASSERT_EQ(good.size(), 55u);
    PlacedItemSet back{};
    {
        File in;
        in.file_open((tmp.dir + "/SET.SAV").c_str(), 0);
        ASSERT_TRUE(back.read(&in));
    }
    // Compares the whole struct, so a field added to it but not to the saved record would show
    // here once it is set.
    EXPECT_EQ(std::memcmp(&back, s, sizeof back), 0);

    struct Case {
        const char* name;
        size_t at, size;
        uint8_t value;
    } cases[] = {{"SHORT.SAV", 0, 54, 0}, {"DIR.SAV", 12, 55, 3}, {"COUNT.SAV", 53, 55, 9}};
    // A value of 0 means "change no byte", as in the short case, which just loses its last byte.
    // The others keep all 55 bytes and carry a facing of 3, or a count of 9 where a set has eight
    // places.
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad.resize(c.size);
        if (c.value) bad[c.at] = c.value;
        tmp.write(c.name, bad);
        // Starts as a copy of a good record, so a partial read before the refusal would be seen in
        // the final comparison.
        PlacedItemSet kept = back;
        File in;
        in.file_open((tmp.dir + "/" + c.name).c_str(), 0);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(kept.read(&in)) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        EXPECT_EQ(std::memcmp(&kept, &back, sizeof kept), 0) << c.name << ": left as it was";
    }
}
