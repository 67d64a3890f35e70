// The interior path finder: routes and their reduction, footprints against gaps, the walk
// modes, the walker's own cells, the opened target area, the generation offset, the input
// poll, and the searches that must find nothing (a floor beyond the grid, a full pool).
#include "interior/PathFinder.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace path_finder_test {
// Cells: '.' open, '#' wall, 'k' open kitchen, 's' open kind-4 room, 'D' door frame, 'U' a
// unit, 'I' an item.
int32_t make_floor(const std::vector<std::string>& rows) {
    // The floor goes into floor_array at the end and stays there until TearDown calls free_all, so
    // the tests handle it by record number.
    auto* f = new Floor;
    // The width comes from the first row alone, so the rows must be equally long; a shorter one
    // would be indexed past its end in the loop below.
    f->width = int16_t(rows[0].size());
    f->height = int16_t(rows.size());
    f->cells.resize(size_t(f->width) * size_t(f->height));
    for (int32_t y = 0; y < f->height; ++y)
        for (int32_t x = 0; x < f->width; ++x) {
            // The text is indexed row first, [y][x], while cell() takes x first. A test map
            // therefore reads on the page just as it lies on the floor.
            FloorCell& c = f->cell(x, y);
            switch (rows[size_t(y)][size_t(x)]) {
            case '#':
                c.type = WALL_NOT_SHARE;
                break;
            case 'k':
                c.type = OPEN, c.room_kind = 1;
                break;
            case 's':
                c.type = OPEN, c.room_kind = 4;
                break;
            case 'D':
                c.type = DOOR_FRAME;
                break;
            case 'U':
                c.type = BLOCKED_UNIT;
                break;
            case 'I':
                c.type = BLOCKED_ITEM;
                break;
            // Any other letter, '.' included, gives an open cell whose room kind stays as
            // FloorCell sets it up.
            default:
                c.type = OPEN;
                break;
            }
        }
    return floor_array.add(f);
}

int32_t open_floor(int32_t w, int32_t h) {
    return make_floor(std::vector<std::string>(size_t(h), std::string(size_t(w), '.')));
}

// Turns the last search's packed points into (x, y) pairs, goal end first. When get_path reports
// no route, the list is empty and count and length hold whatever get_path wrote.
std::vector<std::pair<int32_t, int32_t>> route(int32_t& count, int32_t& length) {
    // The buffer starts empty with capacity 0, so a successful get_path has to grow it before it
    // can store a point.
    std::vector<int32_t> buffer;
    int16_t capacity = 0;
    std::vector<std::pair<int32_t, int32_t>> out;
    if (!path_finder.get_path(count, length, buffer, capacity)) return out;
    // count is the index of the last point, not the number of points, hence the <=. A point keeps
    // x in the low 16 bits and y in the high 16: (9, 5) is 9 + 5 * 65536 = 327689. The casts to
    // int16_t bring back the sign of each half.
    for (int32_t i = 0; i <= count; ++i)
        out.emplace_back(int16_t(buffer[size_t(i)] & 0xFFFF), int16_t(uint32_t(buffer[size_t(i)]) >> 16));
    return out;
}

// The poll hook is called without arguments, so its counter has to live outside the fixture. SetUp
// zeroes it, and a test that runs several searches must zero it between them.
int32_t polls = 0;
void count_poll() {
    ++polls;
}

// The tests share the one global path_finder, so the fixture builds it up and takes it down around
// each of them; a footprint or generation changed by one test does not reach the next.
class PathFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        path_finder.init();
        // The usual walker is two cells by two. The third argument, 1, lets it into kitchens and
        // kind-4 rooms; the customer tests pass 0 there.
        path_finder.set_unit_params(2, 2, 1, 0);
        path_finder.input_poll = count_poll;
        polls = 0;
    }
    void TearDown() override {
        // The hook is taken off before the finder is shut down, so count_poll does not stay
        // attached after the test.
        path_finder.input_poll = nullptr;
        path_finder.deinit();
        floor_array.free_all();
    }
    // Searches for a two-by-two target whose upper left cell is (tx, ty). The two zeros after the
    // rectangle leave the walker's own cells and the target's cells as they are, and the last zero
    // asks for no reach. A limit of 0 still lets the search run, since the routes below are found
    // with it.
    static bool find(int32_t floor, int32_t fx, int32_t fy, int32_t tx, int32_t ty, int32_t limit = 0) {
        return path_finder.find_path(floor, fx, fy, tx, ty, tx, ty, tx + 1, ty + 1, 0, 0, limit, 0);
    }
};
} // namespace path_finder_test
using namespace path_finder_test;

// The open strip is two cells high, just enough for the walker, so the route is one straight line.
// Its inner points drop out and the two ends remain.
TEST_F(PathFinderTest, CorridorReducesToItsEnds) {
    const int32_t f = make_floor({"##############", "##############", "##############", "##############",
                                  "##############", "#............#", "#............#", "##############"});
    ASSERT_TRUE(find(f, 2, 5, 9, 5));
    int32_t count = 0, length = 0;
    const auto points = route(count, length);
    EXPECT_EQ(count, 1);
    // Length counts cells with the start included: x goes from 2 to 9 in 7 steps, which makes 8
    // cells. The cost below counts the steps, so it is 7.
    EXPECT_EQ(length, 8);
    EXPECT_EQ(points, (std::vector<std::pair<int32_t, int32_t>>{{9, 5}, {2, 5}}));
    // The estimate starts at -1 to show that get_cost writes it; 0 means that the search arrived
    // at the target.
    int32_t estimate = -1;
    EXPECT_EQ(path_finder.get_cost(estimate), 7);
    EXPECT_EQ(estimate, 0);
}

TEST_F(PathFinderTest, TurnsAreKeptAndTheBufferGrows) {
    // An L: right along the top, then down the right-hand side.
    const int32_t f = make_floor({"##########", "#........#", "#........#", "#######..#", "#######..#",
                                  "#######..#", "#######..#", "##########"});
    ASSERT_TRUE(find(f, 1, 1, 7, 5));
    // One slot cannot hold a route with a turn, so get_path must enlarge the caller's buffer and
    // report the new capacity.
    std::vector<int32_t> buffer(1);
    int16_t capacity = 1;
    int32_t count = 0, length = 0;
    ASSERT_TRUE(path_finder.get_path(count, length, buffer, capacity));
    // The capacity handed back equals the number of points, which is count + 1. The vector itself
    // may be larger.
    EXPECT_EQ(count + 1, capacity);
    EXPECT_GE(buffer.size(), size_t(capacity));
    EXPECT_EQ(buffer[0], 7 | (5 << 16)) << "goal end first";
    EXPECT_EQ(buffer[size_t(count)], 1 | (1 << 16)) << "start last";
    // The diagonal goes from (6, 1) to (7, 2). Six steps bring x from 1 to 7 and three more bring
    // y from 2 to 5; these 9 steps and the starting cell give 10.
    EXPECT_EQ(length, 9 + 1) << "six to the corner's column (one step of them diagonal), three down";
}

// The wall in column 4 is open in row 3 alone. A two-by-two walker crossing it needs two
// neighbouring rows open, so it passes once row 4 is opened as well.
TEST_F(PathFinderTest, FootprintNeedsTwoCellGaps) {
    const std::vector<std::string> narrow = {"#########", "#...#...#", "#...#...#", "#.......#",
                                             "#...#...#", "#...#...#", "#########"};
    EXPECT_FALSE(find(make_floor(narrow), 1, 1, 6, 1)) << "a one-cell gap";
    std::vector<std::string> wide = narrow;
    wide[4][4] = '.';
    EXPECT_TRUE(find(make_floor(wide), 1, 1, 6, 1)) << "a two-cell gap";
    // The map stays the narrow one and the walker shrinks to one cell, which shows that the
    // earlier refusal came from the footprint and not from the map.
    path_finder.set_unit_params(1, 1, 1, 0);
    EXPECT_TRUE(find(make_floor(narrow), 1, 1, 6, 1)) << "a one-cell walker fits";
}

TEST_F(PathFinderTest, CustomersKeepOutOfKitchensAndStaffRooms) {
    // The band fills both middle rows from wall to wall, so there is no way round it. The same
    // search must then fail for a customer and succeed for staff, with the third unit parameter as
    // the sole difference.
    for (const char kind : {'k', 's'}) {
        const std::string band(1, kind);
        const int32_t f = make_floor({"#..........#", "#..........#", "#" + std::string(10, kind) + "#",
                                      "#" + std::string(10, kind) + "#", "#..........#", "#..........#"});
        path_finder.set_unit_params(2, 2, 0, 0);
        EXPECT_FALSE(find(f, 1, 0, 1, 4)) << band;
        path_finder.set_unit_params(2, 2, 1, 0);
        EXPECT_TRUE(find(f, 1, 0, 1, 4)) << band;
    }
    // With a way round, the customer takes it and never steps into the kitchen.
    const int32_t f = make_floor(
        {"............", "............", "kkkkkkkkkk..", "kkkkkkkkkk..", "............", "............"});
    // Columns 10 and 11 are open all the way down, exactly the width of the walker, so the detour
    // has to run at x = 10.
    path_finder.set_unit_params(2, 2, 0, 0);
    ASSERT_TRUE(find(f, 0, 0, 0, 4));
    int32_t count = 0, length = 0;
    const auto points = route(count, length);
    // Start and target share column 0, so a route round the kitchen has at least one turning point
    // between its ends.
    ASSERT_GE(points.size(), 3u);
    for (const auto& [x, y] : points) {
        // A position is the footprint's upper left cell. At y = 1 it covers rows 1 and 2, and at y
        // = 3 rows 3 and 4, so these three values touch the kitchen rows 2 and 3. At y = 0 or y =
        // 4 the walker is clear of them.
        if (y >= 1 && y <= 3) EXPECT_GE(x, 10) << "turned inside the kitchen at " << x << "," << y;
    }
}

TEST_F(PathFinderTest, OwnCellsAreFreedForTheSearchOnly) {
    const int32_t f = make_floor({"........", ".DU.....", ".UU.....", "........"});
    Floor* floor = floor_array.get_floor(f);
    // The walker stands on the four cells from (1, 1) to (2, 2), which would block its own start.
    // The first flag frees them during the search; the second does the same for the target's
    // cells.
    ASSERT_TRUE(path_finder.find_path(f, 1, 1, 5, 1, 5, 1, 6, 2, 1, 1, 0, 0));
    // The map held a plain door frame here. It comes back as an occupied one because the cells are
    // marked as taken again after the search, by the rule tested in FootprintCellModes.
    EXPECT_EQ(floor->cell(1, 1).type, UNIT_ON_FRAME) << "the door frame under the walker";
    EXPECT_EQ(floor->cell(2, 1).type, BLOCKED_UNIT);
    EXPECT_EQ(floor->cell(1, 2).type, BLOCKED_UNIT);
    EXPECT_EQ(floor->cell(2, 2).type, BLOCKED_UNIT);
}

TEST_F(PathFinderTest, FootprintCellModes) {
    const int32_t f = make_floor({"D.UI"});
    Floor* floor = floor_array.get_floor(f);
    floor->cell(1, 0).type = STAGE;
    floor->cell(3, 0).type = STAIR;
    // For each starting type, the table gives the result of mode 1, release, and of mode 2,
    // occupy. Frames and stages keep their nature through both. A stair does not: released it is
    // open floor, occupied it is a plain blocked cell.
    struct Case {
        uint8_t from;
        uint8_t released, occupied;
    } cases[] = {{DOOR_FRAME, DOOR_FRAME, UNIT_ON_FRAME},
                 {UNIT_ON_FRAME, DOOR_FRAME, UNIT_ON_FRAME},
                 {STAGE, STAGE, UNIT_ON_STAGE},
                 {UNIT_ON_STAGE, STAGE, UNIT_ON_STAGE},
                 {STAIR, OPEN, BLOCKED_UNIT},
                 {BLOCKED_UNIT, OPEN, BLOCKED_UNIT},
                 {OPEN, OPEN, BLOCKED_UNIT}};
    for (const Case& c : cases) {
        floor->cell(0, 0).type = c.from;
        PathFinder::set_footprint_cells(f, 0, 0, 0, 0, 1);
        // The type is a uint8_t, which a stream would print as a character; the cast makes a
        // failure show its number.
        EXPECT_EQ(floor->cell(0, 0).type, c.released) << int(c.from);
        // The first call has changed the cell, so it is set back before the second mode is tried
        // from the same start.
        floor->cell(0, 0).type = c.from;
        PathFinder::set_footprint_cells(f, 0, 0, 0, 0, 2);
        EXPECT_EQ(floor->cell(0, 0).type, c.occupied) << int(c.from);
    }
}

TEST_F(PathFinderTest, TargetAreaOpensForTheSearchOnly) {
    const int32_t f = make_floor({"........", "........", ".....II.", ".....II.", "........"});
    EXPECT_FALSE(find(f, 0, 0, 5, 2)) << "the target is taken";
    // The same search with the target flag set: the four item cells count as open while it runs,
    // and the loop below finds them blocked again.
    ASSERT_TRUE(path_finder.find_path(f, 0, 0, 5, 2, 5, 2, 6, 3, 0, 1, 0, 0));
    for (int32_t y = 2; y <= 3; ++y)
        for (int32_t x = 5; x <= 6; ++x)
            EXPECT_EQ(floor_array.get_floor(f)->cell(x, y).type, BLOCKED_ITEM);
}

TEST_F(PathFinderTest, StartWithinReach) {
    const int32_t f = open_floor(10, 10);
    // Start and target are the same, so the search succeeds at once with nothing to walk.
    ASSERT_TRUE(find(f, 3, 3, 3, 3));
    int32_t count = -1, length = -1;
    // An empty list means that get_path itself returned false, since a count of 0 on success would
    // still yield one point. The -1 values show that it zeroes both numbers all the same.
    EXPECT_TRUE(route(count, length).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(length, 0);
    EXPECT_TRUE(path_finder.find_path(f, 3, 3, 6, 3, 6, 3, 7, 4, 0, 0, 0, 3)) << "three away, reach three";
}

TEST_F(PathFinderTest, NoRouteLeadsToTheClosestNode) {
    // The target sits in a walled pocket; the walker gets as near as the wall allows.
    const int32_t f = make_floor(
        {"............", "............", "........####", "........#..#", "........#..#", "........####"});
    // The pocket's ring of walls spans columns 8 to 11 and rows 2 to 5. A two-cell walker gets no
    // further right than x = 6 beside it and no lower than y = 0 above it; both are 3 away from
    // (9, 3).
    EXPECT_FALSE(find(f, 0, 0, 9, 3));
    int32_t estimate = 0;
    path_finder.get_cost(estimate);
    EXPECT_EQ(estimate, 3);
    int32_t count = 0, length = 0;
    const auto points = route(count, length);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.back(), std::make_pair(0, 0));
    const auto [ex, ey] = points.front();
    // The distance is the larger of the two differences, as a diagonal step counts as one. It must
    // agree with the estimate that get_cost gave for the closest node.
    EXPECT_EQ(std::max(std::abs(ex - 9), std::abs(ey - 3)), 3);
}

TEST_F(PathFinderTest, GenerationWrapsAndSearchesStayRight) {
    const int32_t f = make_floor({"##########", "#........#", "#........#", "#........#", "##########"});
    ASSERT_TRUE(find(f, 1, 1, 7, 2));
    int32_t count = 0, length = 0;
    const auto before = route(count, length);
    // One below the limit leaves no room for another search, so the next one has to clear the grid
    // and start counting again.
    path_finder.generation = PathFinder::GENERATION_LIMIT - 1;
    ASSERT_TRUE(find(f, 1, 1, 7, 2));
    EXPECT_LT(path_finder.generation, 100) << "cleared and restarted";
    EXPECT_EQ(route(count, length), before);
    // Entries of earlier searches never pass for nodes of a later one.
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(find(f, 7, 2, 1, 1));
        // The search in the other direction goes over the same cells in between. If its entries
        // were taken for current ones, this route would differ from the first.
        ASSERT_TRUE(find(f, 1, 1, 7, 2));
        EXPECT_EQ(route(count, length), before);
    }
}

TEST_F(PathFinderTest, PollsInputAfter400ThenEvery500Expansions) {
    // A target walled off on a wide floor: the search runs to its node limit.
    std::vector<std::string> rows(60, std::string(60, '.'));
    // One pass draws the pocket's top wall in row 50 and its left wall in column 50. The floor's
    // edge closes the other two sides.
    for (int32_t i = 50; i < 60; ++i)
        rows[50][size_t(i)] = rows[size_t(i)][50] = '#';
    const int32_t f = make_floor(rows);
    // The first poll comes at expansion 400 and then one more for each further 500: 899 still
    // gives one, 900 gives two, and 1400 gives three.
    struct Case {
        int32_t limit, polls;
    } cases[] = {{399, 0}, {400, 1}, {899, 1}, {900, 2}, {1400, 3}};
    for (const Case& c : cases) {
        polls = 0;
        EXPECT_FALSE(find(f, 0, 0, 55, 55, c.limit));
        // Expansions equal to the limit show that the limit ended the search, not a lack of cells
        // to look at; the poll counts rest on that.
        EXPECT_EQ(path_finder.expansions, c.limit);
        EXPECT_EQ(polls, c.polls) << c.limit;
    }
}

TEST_F(PathFinderTest, FloorBeyondTheGridAndAFullPoolFindNothing) {
    // Each floor is one cell too large in one direction, with a near and open target, so the size
    // alone must make the search fail.
    EXPECT_FALSE(find(open_floor(PathFinder::GRID_WIDTH + 1, 10), 0, 0, 5, 5));
    EXPECT_FALSE(find(open_floor(10, PathFinder::GRID_HEIGHT + 1), 0, 0, 5, 5));
    // The largest floor with its target walled in: more nodes than the pool holds.
    std::vector<std::string> rows(PathFinder::GRID_HEIGHT, std::string(PathFinder::GRID_WIDTH, '.'));
    // The walls end at column 255 and row 199, which have to be the grid's last ones. Were the
    // grid enlarged without changing these loops, the pocket would be open at its far ends.
    for (int32_t i = 240; i < 256; ++i)
        rows[180][size_t(i)] = '#';
    for (int32_t i = 180; i < 200; ++i)
        rows[size_t(i)][240] = '#';
    const int32_t big = make_floor(rows);
    // The limit is far above the 256 * 200 = 51200 cells of the floor, so it cannot be what stops
    // the search before the pool is full.
    EXPECT_FALSE(find(big, 0, 0, 250, 190, 1000000));
    EXPECT_TRUE(path_finder.pool_full);
    EXPECT_LE(path_finder.node_count, PathFinder::POOL_SIZE);
    // The same floor still routes where the target is open.
    EXPECT_TRUE(find(big, 0, 0, 200, 150));
    // The flag describes the latest search, so a route found after a full pool must leave it
    // false.
    EXPECT_FALSE(path_finder.pool_full);
}
