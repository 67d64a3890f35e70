// The spatial index: filing in cells, the per-cell lists through the entries' own links,
// queries by rectangle and by nearest point, checked against hand-made layouts and against a
// linear scan of random rectangles.
#include "core/DynArray.h"
#include "core/Mem.h"
#include "nav/SpatialIndex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

namespace {
struct Rect {
    int32_t x1, y1, x2, y2;
};

// The entries of a cell's list from head to tail; the back links, the tail and the cell's
// numbers side by side must agree, and every entry must cover the cell.
std::vector<int32_t> cell_list(SpatialIndex& index, int32_t cx, int32_t cy) {
    std::vector<int32_t> list;
    const SpatialIndex::Cell& c = index.cells[cy * index.columns + cx];
    int32_t prev = 0;
    for (int32_t i = c.head; i && list.size() <= size_t(index.entries.count);) {
        SpatialEntry& e = index[i];
        EXPECT_TRUE(cx >= e.cx1 && cx <= e.cx2 && cy >= e.cy1 && cy <= e.cy2) << i;
        const int32_t k = e.link_index(cx, cy);
        EXPECT_EQ(e.prev()[k], prev) << "cell " << cx << "," << cy;
        list.push_back(i);
        prev = i;
        i = e.next()[k];
    }
    EXPECT_EQ(c.tail, prev) << "cell " << cx << "," << cy;
    // The cell's side-by-side numbers are the list, in its order.
    EXPECT_EQ(std::vector<int32_t>(c.members(), c.members() + c.member_count), list) << "cell " << cx << "," << cy;
    return list;
}

// Every live entry sits once in each cell of its range and nowhere else.
void check_lists(SpatialIndex& index) {
    std::map<int32_t, int32_t> seen;
    for (int32_t cy = 0; cy < index.rows; ++cy)
        for (int32_t cx = 0; cx < index.columns; ++cx)
            for (int32_t i : cell_list(index, cx, cy))
                ++seen[i];
    int32_t live = 0;
    for (int32_t i = 1; i <= index.entries.count; ++i) {
        const auto* e = static_cast<const SpatialEntry*>(index.entries.get(i));
        if (!e->number) continue;
        ++live;
        EXPECT_EQ(seen[i], (e->cx2 - e->cx1 + 1) * (e->cy2 - e->cy1 + 1)) << i;
    }
    EXPECT_EQ(int32_t(seen.size()), live);
}

// The ids a rectangle query reports, sorted; each must come once.
std::vector<int32_t> query(SpatialIndex& index, Rect r) {
    DynArray result(int32_t(sizeof(SpatialKey)), 64, 0);
    const int32_t n = index.query_rect(result, r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(n, result.count);
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= result.count; ++i)
        ids.push_back(static_cast<SpatialKey*>(result.get(i))->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end()) == ids.end());
    return ids;
}

std::vector<int32_t> nearest(SpatialIndex& index, int32_t x, int32_t y, int32_t n, int32_t limit) {
    std::vector<SpatialKey> keys(size_t(std::max(n, 1)), SpatialKey{-1, -1});
    const int32_t found = index.find_nearest(keys.data(), x, y, n, limit);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < found; ++i)
        ids.push_back(keys[size_t(i)].id);
    return ids;
}

using Ids = std::vector<int32_t>;
} // namespace

TEST(SpatialIndex, Cases) {
    struct Case {
        const char* name;
        std::function<void(SpatialIndex&)> check;
    } cases[] = {
        {"cell size 16 over 100 gives 7 columns; outside coordinates file in the border cells",
         [](SpatialIndex& s) {
             EXPECT_EQ(s.columns, 7);
             EXPECT_EQ(s.rows, 7);
             const int32_t left = s.add({1, 0}, -5, 20, -5, 20);
             const int32_t right = s.add({2, 0}, 250, 99, 250, 99);
             const int32_t edge = s.add({3, 0}, 99, 0, 100, 0);
             EXPECT_EQ(s[left].cx1, 0);
             EXPECT_EQ(s[right].cx1, 6);
             EXPECT_EQ(s[right].cy1, 6);
             EXPECT_EQ(s[edge].cx1, 6);
             EXPECT_EQ(cell_list(s, 6, 6), Ids{right});
             EXPECT_EQ(query(s, {240, 90, 260, 200}), Ids{2});
             EXPECT_EQ(query(s, {-10, -10, -1, 30}), Ids{1});
         }},
        {"an entry over 3 x 2 cells is in each of the 6 lists once and reported once",
         [](SpatialIndex& s) {
             s.remove_entry(s.add({0, 0}, 0, 0, 0, 0));           // the entry array's free-slot queue, once
             const int32_t small = s.add({8, 0}, 20, 20, 40, 20); // 2 cells: inline links
             const int32_t before = mem.count;
             const int32_t e = s.add({9, 1}, 16, 16, 60, 40);
             EXPECT_EQ(mem.count, before + 2); // above 4 cells: a next and a prev array
             EXPECT_EQ(s[e].link_capacity, 6);
             EXPECT_EQ(s[small].link_capacity, 4);
             EXPECT_EQ(s[small].next_links, nullptr);
             for (int32_t cy = 1; cy <= 2; ++cy)
                 for (int32_t cx = 1; cx <= 3; ++cx) {
                     const Ids list = cell_list(s, cx, cy);
                     EXPECT_EQ(std::count(list.begin(), list.end(), e), 1);
                 }
             check_lists(s);
             EXPECT_EQ(query(s, {0, 0, 99, 99}), (Ids{8, 9}));
             EXPECT_EQ(query(s, {60, 40, 60, 40}), Ids{9}); // bounds included
             EXPECT_EQ(query(s, {61, 41, 90, 90}), Ids{});
             s.remove_entry(e);
             EXPECT_EQ(mem.count, before);
             check_lists(s);
         }},
        {"removing the head, the middle or the tail of three in one cell",
         [](SpatialIndex& s) {
             for (int which = 0; which < 3; ++which) {
                 s.init(100, 100, 16);
                 int32_t n[3];
                 for (int i = 0; i < 3; ++i)
                     n[i] = s.add({i + 1, 0}, 33 + i, 33, 40, 40 + i);
                 s.remove_entry(n[which]);
                 Ids rest;
                 for (int i = 0; i < 3; ++i)
                     if (i != which) rest.push_back(n[i]);
                 EXPECT_EQ(cell_list(s, 2, 2), rest) << which;
                 s.remove_entry(rest[0]);
                 s.remove_entry(rest[1]);
                 EXPECT_EQ(cell_list(s, 2, 2), Ids{}) << which;
             }
         }},
        {"a move within the same cells keeps the links; a move elsewhere leaves no trace",
         [](SpatialIndex& s) {
             s.remove_entry(s.add({0, 0}, 0, 0, 0, 0)); // the entry array's free-slot queue, once
             const int32_t a = s.add({1, 0}, 20, 20, 30, 30);
             const int32_t b = s.add({2, 0}, 18, 18, 40, 19);
             const int32_t c = s.add({3, 0}, 17, 17, 17, 17);
             EXPECT_EQ(s.move_entry(b, 17, 17, 47, 31), 1);
             EXPECT_EQ(s[b].x2, 47);
             EXPECT_EQ(cell_list(s, 1, 1), (Ids{a, b, c}));
             EXPECT_EQ(query(s, {45, 30, 46, 30}), Ids{2});

             const int32_t before = mem.count;
             EXPECT_EQ(s.move_entry(b, 70, 70, 90, 90), 1); // 2 x 2 cells, still inline
             EXPECT_EQ(cell_list(s, 1, 1), (Ids{a, c}));
             EXPECT_EQ(cell_list(s, 2, 1), Ids{});
             EXPECT_EQ(cell_list(s, 5, 5), Ids{b});
             EXPECT_EQ(query(s, {17, 17, 47, 31}), (Ids{1, 3}));
             EXPECT_EQ(mem.count, before);
             check_lists(s);

             EXPECT_EQ(s.move_entry(a, 0, 0, 99, 99), 1); // all 49 cells: heap links
             EXPECT_EQ(s[a].link_capacity, 49);
             EXPECT_EQ(mem.count, before + 2);
             check_lists(s);
             EXPECT_EQ(s.move_entry(a, 5, 5, 6, 6), 1); // back to one cell, heap arrays kept
             EXPECT_EQ(s[a].link_capacity, 49);
             check_lists(s);
             EXPECT_EQ(query(s, {0, 0, 99, 99}), (Ids{1, 2, 3}));
             s.remove_entry(a);
             EXPECT_EQ(mem.count, before);
         }},
        {"invalid rectangles are refused; remove and move by key then scan for the key",
         [](SpatialIndex& s) {
             EXPECT_EQ(s.add({1, 0}, 10, 10, 9, 20), 0);
             EXPECT_EQ(s.add({1, 0}, 10, 10, 20, 9), 0);
             const int32_t a = s.add({5, 0x0102}, 10, 10, 20, 20);
             const int32_t b = s.add({5, 2}, 50, 50, 60, 60);
             const int32_t other = s.add({5, 3}, 70, 70, 80, 80);
             EXPECT_EQ(s.move_entry(a, 30, 30, 29, 40), 0);
             EXPECT_EQ(s[a].x1, 10);
             DynArray result(int32_t(sizeof(SpatialKey)), 8, 0);
             EXPECT_EQ(s.query_rect(result, 0, 0, -1, 99), 0);
             EXPECT_EQ(result.count, 0);

             // Keys compare by id and kind byte: {5, 0x102} and {5, 2} are one key. The scan
             // moves the entry in the highest slot.
             s.move({5, 2}, 1, 1, 0, 0, 90, 90, 95, 95);
             EXPECT_EQ(s[b].x1, 90);
             EXPECT_EQ(s[a].x1, 10);
             // A valid old rectangle finds the entry in its first cell's list.
             s.move({5, 2}, 10, 10, 20, 20, 0, 0, 1, 1);
             EXPECT_EQ(s[a].x1, 0);
             // A valid rectangle whose first cell lacks the key removes nothing.
             s.remove({5, 2}, 40, 40, 41, 41);
             EXPECT_EQ(s[a].number, a);
             EXPECT_EQ(s[b].number, b);
             s.remove({5, 2}, 5, 5, 4, 4); // invalid: every entry with the key
             EXPECT_EQ(static_cast<SpatialEntry*>(s.entries.get(a))->number, 0);
             EXPECT_EQ(static_cast<SpatialEntry*>(s.entries.get(b))->number, 0);
             EXPECT_EQ(s[other].key.kind, 3);
             check_lists(s);
             // Freed slots come back newest first.
             EXPECT_EQ(s.add({6, 0}, 1, 1, 2, 2), a);
         }},
        {"nearest: sorted by gap, n kept, limit honoured, equal gaps in order found",
         [](SpatialIndex& s) {
             s.init(1000, 1000, 64);
             s.add({7, 0}, 507, 500, 520, 505); // x gap 7, over two cells
             s.add({3, 0}, 497, 503, 499, 510); // y gap 3
             s.add({5, 0}, 480, 505, 495, 520); // gap 5 on both axes
             EXPECT_EQ(nearest(s, 500, 500, 2, 30), (Ids{3, 5}));
             EXPECT_EQ(nearest(s, 500, 500, 5, 30), (Ids{3, 5, 7}));
             EXPECT_EQ(nearest(s, 500, 500, 5, 4), (Ids{3}));

             s.add({40, 0}, 540, 460, 560, 470); // 40 away
             EXPECT_EQ(nearest(s, 500, 500, 5, 30), (Ids{3, 5, 7}));
             EXPECT_EQ(nearest(s, 500, 500, 5, 40), (Ids{3, 5, 7, 40}));

             // Equal gaps keep the order found: 45 lies in the point's own cell, which the
             // search visits first, 44 in a cell of the first ring.
             s.add({44, 0}, 544, 520, 544, 530);
             s.add({45, 0}, 456, 400, 456, 470);
             s.add({0, 0}, 490, 490, 500, 500); // holds the point: gap 0
             EXPECT_EQ(nearest(s, 500, 500, 8, 100), (Ids{0, 3, 5, 7, 40, 45, 44}));

             // An entry over the 4 x 4 cells around the point is looked at once; the limit 0
             // reaches width + height.
             s.add({99, 0}, 400, 400, 600, 600);
             EXPECT_EQ(nearest(s, 500, 500, 3, 0), (Ids{0, 99, 3}));
             EXPECT_EQ(nearest(s, 500, 500, 10, 0).size(), 8u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t before = mem.count;
        {
            SpatialIndex s;
            s.init(100, 100, 16);
            c.check(s);
        }
        EXPECT_EQ(mem.count, before);
    }
}

TEST(SpatialIndex, NearestSearchReachAndLimits) {
    SpatialIndex s;
    s.init(100, 100, 64);            // 2 x 2 cells
    s.add({180, 0}, 180, 0, 190, 0); // outside the area, filed in column 1
    s.add({250, 0}, 250, 0, 260, 0);
    EXPECT_EQ(nearest(s, 0, 0, 4, 0), Ids{180}); // limit 0: width + height = 200
    EXPECT_EQ(nearest(s, 0, 0, 4, 300), (Ids{180, 250}));

    // Only the 5 x 5 cells around the point's cell are searched.
    s.init(1000, 1000, 10);
    s.add({2, 0}, 525, 500, 525, 500); // two cells to the right
    s.add({3, 0}, 530, 500, 530, 500); // three cells to the right
    EXPECT_EQ(nearest(s, 505, 505, 4, 500), Ids{2});
}

TEST(SpatialIndex, EmptyGridsAndEmptyResultsAnswerZero) {
    const int32_t before = mem.count;
    for (Rect size : {Rect{100, 100, 0, 0}, Rect{0, 100, 16, 0}, Rect{100, -3, 16, 0}}) {
        SpatialIndex s;
        s.init(size.x1, size.y1, uint32_t(size.x2));
        EXPECT_EQ(s.cells, nullptr);
        EXPECT_EQ(s.add({1, 0}, 0, 0, 5, 5), 0);
        EXPECT_EQ(s.move_entry(1, 0, 0, 5, 5), 0);
        EXPECT_EQ(query(s, {0, 0, 50, 50}), Ids{});
        EXPECT_EQ(nearest(s, 1, 1, 2, 0), Ids{});
        s.remove({1, 0}, 0, 0, 5, 5);
        s.move({1, 0}, 0, 0, 5, 5, 1, 1, 6, 6);
    }
    EXPECT_EQ(mem.count, before);

    // No result slots: nothing is searched and nothing written.
    SpatialIndex s;
    s.init(100, 100, 16);
    s.add({1, 0}, 10, 10, 20, 20);
    for (int32_t n : {0, -1}) {
        SpatialKey untouched = {77, 77};
        EXPECT_EQ(s.find_nearest(&untouched, 15, 15, n, 0), 0);
        EXPECT_EQ(untouched.id, 77);
        EXPECT_EQ(untouched.kind, 77);
    }
    EXPECT_EQ(s.check_cell(3, 3), 1);

    // A new init drops every entry and its heap links.
    const int32_t filled = mem.count;
    s.add({2, 0}, 0, 0, 99, 99);
    s.init(50, 50, 8);
    EXPECT_EQ(mem.count, filled);
    EXPECT_EQ(s.columns, 7);
    EXPECT_EQ(query(s, {0, 0, 99, 99}), Ids{});
}

// The entry array grows by its step of 30 slots; an init gives the room back to one step, and
// an index set up before any entry takes no memory for entries.
TEST(SpatialIndex, EntriesGrowByTheirStepAndInitGivesRoomBack) {
    const int32_t before = mem.count;
    SpatialIndex s;
    s.init(100, 100, 10);
    s.init(100, 100, 10);
    EXPECT_EQ(s.entries.capacity, 0);
    EXPECT_EQ(s.entries.data, nullptr);
    EXPECT_EQ(mem.count, before + 1); // the cells
    for (int32_t i = 1; i <= 31; ++i) {
        s.add({i, 0}, i, i, i + 1, i + 1);
        EXPECT_EQ(s.entries.capacity, i <= 30 ? 30 : 60) << i;
    }
    s.init(100, 100, 10);
    EXPECT_EQ(s.entries.capacity, 30);
    EXPECT_EQ(s.entries.count, 0);
}

TEST(SpatialIndex, BadEntryNumbersAreFatal) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    SpatialIndex s;
    s.init(100, 100, 16);
    const int32_t a = s.add({1, 0}, 10, 10, 20, 20);
    s.add({2, 0}, 30, 30, 40, 40);
    s.remove_entry(a);
    for (int32_t n : {0, a, 3, -1})
        EXPECT_EXIT(s[n], ::testing::ExitedWithCode(254), "SpatialIndex::operator\\[\\]") << n;
}

// Random rectangles, some outside the area and some invalid, added, moved and removed at
// random: every query equals a linear scan of the live rectangles.
TEST(SpatialIndex, RandomUseMatchesALinearScan) {
    const int32_t before = mem.count;
    std::mt19937 rng(20261214);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto random_rect = [&]() {
        const int32_t x = pick(-100, 1100), y = pick(-100, 900);
        // One in twenty is invalid; most are small, some span many cells.
        const int32_t big = pick(0, 9) == 0 ? 400 : 60;
        const int32_t w = pick(0, big) - (pick(0, 19) == 0 ? big + 1 : 0), h = pick(0, big);
        return Rect{x, y, x + w, y + h};
    };
    auto overlaps = [](const Rect& a, const Rect& q) {
        return ((a.x1 >= q.x1 && a.x1 <= q.x2) || (q.x1 >= a.x1 && q.x1 <= a.x2)) &&
               ((a.y1 >= q.y1 && a.y1 <= q.y2) || (q.y1 >= a.y1 && q.y1 <= a.y2));
    };
    {
        SpatialIndex s;
        s.init(1000, 800, 64);
        std::map<int32_t, std::pair<int32_t, Rect>> live; // entry number -> id, rectangle
        int32_t next_id = 1;
        for (int step = 0; step < 6000; ++step) {
            const int op = pick(0, 9);
            if (next_id <= 2000 && (op < 4 || live.empty())) {
                const Rect r = random_rect();
                const int32_t id = next_id++;
                const int32_t n = s.add({id, int32_t(id & 7)}, r.x1, r.y1, r.x2, r.y2);
                ASSERT_EQ(n == 0, r.x2 < r.x1);
                if (n) live[n] = {id, r};
            } else if (!live.empty()) {
                auto it = live.begin();
                std::advance(it, pick(0, int32_t(live.size()) - 1));
                const int32_t n = it->first, id = it->second.first;
                const Rect old = it->second.second;
                const SpatialKey key = {id, int32_t(id & 7)};
                if (op < 7) {
                    const Rect r = random_rect();
                    const bool valid = r.x2 >= r.x1;
                    if (op == 4)
                        ASSERT_EQ(s.move_entry(n, r.x1, r.y1, r.x2, r.y2), valid ? 1 : 0);
                    else if (op == 5)
                        s.move(key, old.x1, old.y1, old.x2, old.y2, r.x1, r.y1, r.x2, r.y2);
                    else
                        s.move(key, 1, 1, 0, 0, r.x1, r.y1, r.x2, r.y2); // by the key scan
                    if (valid) it->second.second = r;
                } else {
                    if (op == 7)
                        s.remove_entry(n);
                    else if (op == 8)
                        s.remove(key, old.x1, old.y1, old.x2, old.y2);
                    else
                        s.remove(key, 0, 0, -1, -1); // by the key scan
                    live.erase(it);
                }
            }
            for (int k = 0; k < 2; ++k) {
                const Rect q = random_rect();
                Ids expected;
                if (q.x2 >= q.x1)
                    for (const auto& [n, e] : live)
                        if (overlaps(e.second, q)) expected.push_back(e.first);
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(query(s, q), expected) << "step " << step;
            }
            if (step % 500 == 0) check_lists(s);
        }
        check_lists(s);
    }
    EXPECT_EQ(mem.count, before);
}
