// Rectangle lists: the subtract cases and their order, merging and its tie rule, the storage
// steps, coverage and comparison, and the saved record with its damaged counts.
#include "core/File.h"
#include "core/FileMem.h"
#include "view/RectList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Checks RectList by its visible results: which rectangles are left, in which order, and how much
// storage is held. Lists are copied into vectors so that a comparison also checks the order.
// Corners are inclusive, so R(0, 0, 9, 9) is 100 cells. Damaged records, and rectangles that push
// would refuse, are built as bytes by framed_record and taken in through read_mem, which runs the
// list's own read on them. Each test builds its own lists.
std::vector<CellRect> rects_of(const RectList& list) {
    return std::vector<CellRect>(list.rects, list.rects + list.count);
}

CellRect R(int x1, int y1, int x2, int y2) {
    return {int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)};
}

RectList cells(std::initializer_list<std::pair<int, int>> xy) {
    RectList list;
    for (auto [x, y] : xy)
        list.add(R(x, y, x, y));
    return list;
}

// The framed saved record as the saved game writes it: every write with its size word.
std::vector<uint8_t> framed_record(int32_t count, const std::vector<CellRect>& rects, int32_t size_word = -1) {
    // The leading 4, 0 is the size word of the four-byte count, low byte first.
    std::vector<uint8_t> out = {4, 0};
    out.insert(out.end(), reinterpret_cast<const uint8_t*>(&count), reinterpret_cast<const uint8_t*>(&count) + 4);
    // An empty list has no second write, so its whole record is six bytes, unless a size word is
    // forced.
    if (!rects.empty() || size_word >= 0) {
        const uint32_t bytes = uint32_t(rects.size() * sizeof(CellRect));
        // A forced size word lets a test make the frame disagree with the data. Otherwise the word
        // is the byte count, or 0 once that no longer fits in 16 bits: 8191 rectangles of 8 bytes
        // give 65528, 8192 give 65536 and so 0.
        const auto word = uint16_t(size_word >= 0 ? size_word : (bytes > 0xFFFF ? 0 : bytes));
        out.push_back(uint8_t(word));
        out.push_back(uint8_t(word >> 8));
        const auto* p = reinterpret_cast<const uint8_t*>(rects.data());
        out.insert(out.end(), p, p + bytes);
    }
    return out;
}

// Passes on the result of read, which the tests below expect to be 1 for an accepted record and 0
// for a refused one.
int32_t read_mem(RectList& list, const std::vector<uint8_t>& bytes) {
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 1);
    std::snprintf(f.file_name, sizeof f.file_name, "%s", "AREA.SAV");
    return list.read(f);
}

} // namespace

TEST(RectList, EmptyPushesLeaveTheListAlone) {
    RectList list;
    // With inclusive corners 5 to 5 is one column but 5 to 4 is none; the next push does the same
    // with the rows.
    list.push(5, 5, 4, 9);
    list.push(5, 9, 5, 8);
    EXPECT_EQ(list.count, 0);
    // An empty push must not even allocate the first block.
    EXPECT_EQ(list.rects, nullptr);
}

TEST(RectList, SubtractingAnInnerRectangleLeavesFourPiecesInOrder) {
    RectList list;
    list.add(R(0, 0, 9, 9));
    list.subtract(R(3, 3, 5, 5));
    // The two side pieces take the full height, so the pieces above and below are only as wide as
    // the cut. Their cells are 12 + 30 + 40 + 9 = 91, which is 100 less the 9 cut out.
    const std::vector<CellRect> want = {R(3, 6, 5, 9), R(0, 0, 2, 9), R(6, 0, 9, 9), R(3, 0, 5, 2)};
    EXPECT_EQ(rects_of(list), want);
    EXPECT_EQ(list.cell_count(), 91);
}

// Each flag case against R = (2, 2, 6, 6): the pieces left must be exactly R's cells outside r.
TEST(RectList, EverySubtractCaseLeavesExactlyTheOutsideCells) {
    const CellRect base = R(2, 2, 6, 6);
    // The first sixteen cuts are the combinations of the four sides on which a cut can reach past
    // the base or stop inside it. The last one misses the base altogether and must leave all 25
    // cells.
    const CellRect cuts[] = {
        R(3, 3, 5, 5), R(0, 3, 4, 4), R(4, 3, 9, 4), R(0, 3, 9, 4), R(3, 0, 4, 4), R(0, 0, 3, 3),
        R(4, 0, 9, 3), R(0, 0, 9, 3), R(3, 5, 4, 9), R(0, 5, 3, 9), R(4, 5, 9, 9), R(0, 5, 9, 9),
        R(3, 0, 4, 9), R(0, 0, 4, 9), R(4, 0, 9, 9), R(0, 0, 9, 9), R(8, 8, 9, 9),
    };
    for (const CellRect& cut : cuts) {
        RectList list(base);
        list.subtract(cut);
        // The expected number is counted cell by cell, without the list's help. The cut R(0, 0, 3,
        // 3) meets the base in columns 2 to 3 and rows 2 to 3, so 25 - 4 = 21 cells stay.
        int32_t want = 0;
        for (int x = 2; x <= 6; ++x)
            for (int y = 2; y <= 6; ++y) {
                const bool in_cut = x >= cut.x1 && x <= cut.x2 && y >= cut.y1 && y <= cut.y2;
                want += in_cut ? 0 : 1;
                EXPECT_EQ(RectList::covers(R(x, y, x, y), list), !in_cut) << cut.x1 << "," << cut.y1;
            }
        // A cell held by two pieces would still pass the covers check above; the total shows such
        // an overlap.
        EXPECT_EQ(list.cell_count(), want) << cut.x1 << "," << cut.y1 << "," << cut.x2 << "," << cut.y2;
    }
}

TEST(RectList, CoveringSubtractFreesTheStorageAndAddsDoNotDoubleCells) {
    RectList list;
    list.add(R(1, 1, 3, 3));
    list.add(R(1, 1, 3, 3));
    EXPECT_EQ(list.cell_count(), 9);
    // Four cells wide, but columns 2 and 3 of that row are already held, so only 4 and 5 are new:
    // 9 + 2 = 11.
    list.add(R(2, 2, 5, 2));
    EXPECT_EQ(list.cell_count(), 11);
    RectList one(R(1, 1, 2, 2));
    one.subtract(R(0, 0, 4, 4));
    EXPECT_EQ(one.count, 0);
    EXPECT_EQ(one.capacity, 0);
    EXPECT_EQ(one.rects, nullptr);
}

TEST(RectList, OptimizeMergesAndKeepsTheHorizontalResultOnATie) {
    RectList block = cells({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    block.optimize();
    EXPECT_EQ(rects_of(block), std::vector<CellRect>{R(0, 0, 1, 1)});

    // Rows first gives (0,0)-(1,0) and (0,1); columns first gives (0,0)-(0,1) and (1,0). Both are
    // two rectangles, so the result shows which way wins a tie.
    RectList ell = cells({{0, 0}, {1, 0}, {0, 1}});
    ell.optimize();
    EXPECT_EQ(rects_of(ell), (std::vector<CellRect>{R(0, 0, 1, 0), R(0, 1, 0, 1)}));

    // A staircase: horizontal runs first leave three, vertical runs first two, which win.
    RectList stairs = cells({{0, 0}, {0, 1}, {1, 1}, {1, 2}});
    stairs.optimize();
    EXPECT_EQ(rects_of(stairs), (std::vector<CellRect>{R(0, 0, 0, 1), R(1, 1, 1, 2)}));
}

TEST(RectList, SplitIntoCellsPutsTheLastGeneratedCellsFirst) {
    RectList list;
    list.push(0, 0, 1, 0); // cells generated last (rectangles run from the last)
    list.push(5, 5, 5, 6);
    list.split_into_cells();
    const std::vector<CellRect> want = {R(0, 0, 0, 0), R(1, 0, 1, 0), R(5, 5, 5, 5), R(5, 6, 5, 6)};
    EXPECT_EQ(rects_of(list), want);
}

// Inverted rectangles (a damaged saved area) count no cells or a wrong number of them: only
// the cells really generated are kept, never a rectangle or a stale entry.
TEST(RectList, SplitIntoCellsOfInvertedRectanglesKeepsOnlyRealCells) {
    struct Case {
        const char* what;
        std::vector<CellRect> rects;
        std::vector<CellRect> want;
    };
    // Widths are x2 - x1 + 1, so 5 to 4 counts as 0 and the first case has two cells for four
    // rectangles. In the second, 5 to 3 is -1 both ways and the product is 1, making five counted
    // cells where only four exist. Those four run down each column in turn, and the last two of
    // them lead the result.
    const Case cases[] = {
        {"fewer cells counted than rectangles",
         {R(0, 0, 1, 0), R(5, 5, 4, 5), R(9, 9, 8, 9), R(7, 7, 6, 7)},
         {R(0, 0, 0, 0), R(1, 0, 1, 0)}},
        {"an inverted rectangle counted as one cell",
         {R(0, 0, 1, 1), R(5, 5, 3, 3)},
         {R(1, 0, 1, 0), R(1, 1, 1, 1), R(0, 0, 0, 0), R(0, 1, 0, 1)}},
    };
    for (const Case& c : cases) {
        // Read as a saved area holds them: `push` would refuse the inverted ones.
        RectList list;
        ASSERT_EQ(read_mem(list, framed_record(int32_t(c.rects.size()), c.rects)), 1) << c.what;
        list.split_into_cells();
        EXPECT_EQ(rects_of(list), c.want) << c.what;
    }
}

TEST(RectList, CoversAndEquals) {
    RectList list;
    list.add(R(0, 0, 3, 1));
    list.add(R(0, 2, 3, 3));
    // Rows 1 and 2 lie in different rectangles, so covers has to put the two together; no single
    // one holds the whole area.
    EXPECT_TRUE(RectList::covers(R(1, 1, 2, 2), list));
    EXPECT_FALSE(RectList::covers(R(1, 1, 4, 2), list));

    RectList same;
    same.add(R(0, 0, 3, 1));
    same.add(R(0, 2, 3, 3));
    RectList reordered;
    reordered.add(R(0, 2, 3, 3));
    reordered.add(R(0, 0, 3, 1));
    EXPECT_TRUE(RectList::equals(list, same));
    EXPECT_TRUE(RectList::not_equals(list, reordered)); // same cells, another order
    EXPECT_TRUE(RectList::all_inside(list, R(0, 0, 3, 3)));
    // The second rectangle reaches row 3, one past the limit; the empty list below lies inside any
    // area.
    EXPECT_FALSE(RectList::all_inside(list, R(0, 0, 3, 2)));
    EXPECT_TRUE(RectList::all_inside(RectList(), R(0, 0, 0, 0)));
}

TEST(RectList, StorageGrowsBy256AndTrimsAt512Unused) {
    RectList list;
    for (int i = 0; i < 600; ++i)
        list.push(i, 0, i, 0);
    // 600 entries need three blocks of 256.
    EXPECT_EQ(list.capacity, 768);
    // Positions count from 1, so removing at count takes the last entry. At 257 entries 768 - 257
    // = 511 are unused, one short of the trim.
    while (list.count > 257) {
        list.remove_at(list.count);
        EXPECT_EQ(list.capacity, 768);
    }
    // Now 512 are unused, and the storage drops to the 256 entries still in use.
    list.remove_at(1);
    EXPECT_EQ(list.count, 256);
    EXPECT_EQ(list.capacity, 256);

    RectList three;
    three.push(1, 1, 1, 1);
    three.push(2, 2, 2, 2);
    three.push(3, 3, 3, 3);
    three.remove_at(1);
    // The last entry fills the gap instead of the others moving up, so a removal changes the
    // order.
    EXPECT_EQ(*three.get(1), R(3, 3, 3, 3));
}

TEST(RectList, CopyAndAssignKeepStorageRules) {
    RectList a;
    for (int i = 0; i < 300; ++i)
        a.push(i, 0, i, 0);
    RectList b(a);
    EXPECT_EQ(b.capacity, 512);
    EXPECT_TRUE(RectList::equals(a, b));
    RectList small(R(0, 0, 0, 0));
    small.assign(RectList(R(1, 1, 1, 1)));
    EXPECT_EQ(small.capacity, 256);
    b.assign(small); // never shrinks
    EXPECT_EQ(b.capacity, 512);
    EXPECT_EQ(b.count, 1);
    // Unlike a short list, an empty one makes assign give the storage up.
    b.assign(RectList());
    EXPECT_EQ(b.capacity, 0);
}

TEST(RectList, SavedRecordRoundTripsThroughAFramedFile) {
    const std::string path = (std::filesystem::temp_directory_path() / "mv_rectlist_test.sav").string();
    RectList list;
    list.add(R(0, 0, 9, 9));
    list.subtract(R(3, 3, 5, 5));
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str(), 0, 1));
        EXPECT_EQ(list.write(f), 1);
        // A second, empty record follows the first, so the reading below also shows that each read
        // stops where its own record ends.
        EXPECT_EQ(RectList().write(f), 1);
    }
    File f;
    ASSERT_TRUE(f.file_open(path.c_str(), 0, 1));
    // The second list starts with a rectangle in it, to show that reading an empty record clears
    // what was there.
    RectList back, empty(R(1, 1, 2, 2));
    EXPECT_EQ(back.read(f), 1);
    EXPECT_EQ(rects_of(back), rects_of(list));
    // Reading reserves the saved count plus 256 spare entries.
    EXPECT_EQ(back.capacity, 4 + 256);
    EXPECT_EQ(empty.read(f), 1);
    EXPECT_EQ(empty.count, 0);
    // The file is closed first because Windows generally refuses to delete an open one, and this
    // form of remove throws on an error.
    f.file_close();
    std::filesystem::remove(path);
}

TEST(RectList, SavedCountsAreCheckedBeforeAnythingIsTaken) {
    RectList list;
    EXPECT_EQ(read_mem(list, framed_record(3, {R(1, 1, 1, 1), R(2, 2, 3, 3), R(5, 0, 5, 9)})), 1);
    EXPECT_EQ(list.count, 3);
    EXPECT_EQ(list.capacity, 259);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<CellRect> two = {R(1, 1, 1, 1), R(2, 2, 2, 2)};
    // Every case carries just 16 bytes of rectangles, so the counts claim more than is there, or
    // less than nothing. In the last the count is right but the size word says 8.
    const Case damaged[] = {
        {"negative", framed_record(-1, two)},
        {"8192 in a short file", framed_record(8192, two)},
        {"2^31 - 1", framed_record(0x7FFFFFFF, two)},
        {"size word shorter than the count", framed_record(2, two, 8)},
    };
    for (const Case& c : damaged) {
        // The target starts filled, so the checks show that a refused record also drops the old
        // contents and their storage.
        RectList target(R(0, 0, 4, 4));
        EXPECT_EQ(read_mem(target, c.bytes), 0) << c.what;
        EXPECT_EQ(target.count, 0) << c.what;
        EXPECT_EQ(target.rects, nullptr) << c.what;
    }
    RectList zero(R(0, 0, 1, 1));
    // A count of 0 is a valid record, not a damaged one, although it also leaves the list empty.
    EXPECT_EQ(read_mem(zero, framed_record(0, {})), 1);
    EXPECT_EQ(zero.count, 0);
}
