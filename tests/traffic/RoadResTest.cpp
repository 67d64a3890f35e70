/*
 * Pins the road tile tables that RoadRes::init() builds: for each tile key a list of lane segments
 * and a list of walkway segments, each segment a line or an arc. The fixture builds a new table
 * for each of its tests, and the rr_ helpers turn segments into short text so that whole rows can
 * be compared with literals. The segments' own arithmetic, the shape tests on a key and the icon
 * squares are checked on their own. Tiles are 256 units wide per cell with y growing downwards,
 * and angles are degrees clockwise from up, so 90 points towards +x.
 */
#include "traffic/PathSegment.h"
#include "traffic/RoadRes.h"
#include "traffic/RoadTileKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// init() runs before each test, so a test may call deinit() on its table without harming the next
// one.
class RoadTable : public ::testing::Test {
protected:
    RoadRes table;
    void SetUp() override { table.init(); }
};

// Sums the segments of the first n paths; with n of 0 the list isn't touched, so a null list is
// fine then.
int32_t rr_total(RoadTilePath* const* list, int32_t n) {
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i)
        total += list[i]->segment_count;
    return total;
}

// A segment's ends and kind as text, e.g. "L 0,128 256,128 j0" or "A 0,512 r112 90>0 j1".
std::string rr_describe(PathSegment* s) {
    char text[96];
    // as_line() gives null for an arc, which is how the two kinds are told apart.
    if (PathLine* l = s->as_line()) {
        // The direction holds the full step from start to end, not a unit vector, so start plus
        // direction is the end point.
        std::snprintf(text, sizeof text, "L %g,%g %g,%g j%d", double(l->start_x), double(l->start_y),
                      double(l->start_x + l->dir_x), double(l->start_y + l->dir_y), s->tag);
    } else {
        PathArc* a = s->as_arc();
        // Adding 720 before the remainder keeps negative angles out of the text: -90 becomes 630
        // and prints as 270, and 360 prints as 0. The sign of the sweep isn't printed; "0>270" is
        // a quarter turned anticlockwise.
        std::snprintf(text, sizeof text, "A %g,%g r%g %g>%g j%d", double(a->centre_x), double(a->centre_y),
                      double(a->radius), double(std::fmod(a->start_angle + 720, 360)),
                      double(std::fmod(a->start_angle + a->sweep + 720, 360)), s->tag);
    }
    return text;
}

// Keeps the path's own order, so comparing the whole vector also checks the order of the segments.
std::vector<std::string> rr_segments(const RoadTilePath* p) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < p->segment_count; ++i)
        out.push_back(rr_describe(p->segments[i]));
    return out;
}

bool rr_has(const std::vector<std::string>& all, const std::string& one) {
    return std::find(all.begin(), all.end(), one) != all.end();
}

} // namespace

TEST_F(RoadTable, HoldsEveryKeyOnceInEachListSorted) {
    ASSERT_EQ(table.count, 84);
    ASSERT_EQ(table.count2, 84);
    // Ids count from 1 and follow the sorted keys, so the smallest key is at 1 and the largest at
    // 84.
    EXPECT_EQ(table.lane_path_at(1)->code, 0x23);
    EXPECT_EQ(table.lane_path_at(84)->code, 0xE10010);
    for (int32_t i = 1; i <= 84; ++i) {
        // Both lists must hold the same key at the same id.
        EXPECT_EQ(table.walk_path_at(i)->code, table.lane_path_at(i)->code);
        if (i > 1) {
            // Strictly less, not less or equal: this one test proves both the order that a search
            // needs and that no key appears twice.
            EXPECT_LT(table.lane_path_at(i - 1)->code, table.lane_path_at(i)->code);
        }
        const RoadTilePath* p = table.lane_path_at(i);
        // A segment's stored position counts from 1 while the array is indexed from 0.
        for (int32_t n = 0; n < p->segment_count; ++n)
            EXPECT_EQ(p->segments[n]->position, n + 1);
    }
    EXPECT_EQ(table.lane_path_at(85), nullptr);
    EXPECT_EQ(table.lane_path_at(0), nullptr);
    // Lanes: 108 of one-cell tiles, 124 of two-cell and 176 of four-cell ones; walkways: 304,
    // 480 and 368.
    EXPECT_EQ(rr_total(table.paths, table.count), 408);
    EXPECT_EQ(rr_total(table.paths2, table.count2), 1152);
    // Per shape, the lane counts of each tile size.
    const std::pair<int32_t, int32_t> lanes[] = {
        {0x25, 4},  {0x2A, 4},  {0x45, 6},    {0x23, 4},    {0x4C, 6},     {0x27, 9},     {0x4E, 12},
        {0x2F, 16}, {0x4F, 20}, {0x114A, 18}, {0x8145, 18}, {0x01012A, 6}, {0x800125, 6},
    };
    // The key is printed in hexadecimal on failure, to match the table above.
    for (auto [key, n] : lanes)
        EXPECT_EQ(table.get_lane_path(key)->segment_count, n) << std::hex << key;
    table.deinit();
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.count2, 0);
    EXPECT_EQ(table.paths, nullptr);
}

TEST_F(RoadTable, OneCellLanesJoinTheSideMiddles) {
    // Entry sides 0 and 1, exit sides 2 and 3.
    const std::vector<std::string> four = rr_segments(table.get_lane_path(0xC30010));
    // Sides run clockwise from the top: 0 is up, 1 right, 2 down, 3 left. The first arc, centred
    // on the corner 0,0, starts at 90 degrees, which is (128,0) on the top, and ends at 180, which
    // is (0,128) on the left.
    EXPECT_EQ(four, (std::vector<std::string>{"L 128,0 128,256 j0", "A 0,0 r128 90>180 j0",
                                              "A 256,256 r128 0>270 j0", "L 256,128 0,128 j0"}));
    for (int32_t i = 1; i <= table.count; ++i) {
        const RoadTilePath* p = table.lane_path_at(i);
        // Larger tiles have several lanes beside each other, so the rule about side middles holds
        // for one-cell tiles alone.
        if (!(p->code & RoadTileKey::ONE_CELL)) continue;
        for (int32_t n = 0; n < p->segment_count; ++n) {
            PathSegment* s = p->segments[n];
            // Every lane runs from a side's middle to another's: through the centre or on a
            // quarter arc of radius 128.
            const float mid = s->length / 2;
            if (s->as_line()) {
                EXPECT_NEAR(s->x_at(mid), 128.0f, 1e-3f);
                EXPECT_NEAR(s->y_at(mid), 128.0f, 1e-3f);
            } else {
                EXPECT_FLOAT_EQ(s->as_arc()->radius, 128.0f);
                EXPECT_NEAR(std::fabs(s->as_arc()->sweep), 90.0f, 1e-3f);
            }
        }
    }
}

// Distances below zero give the start of a segment and those beyond its length give the end,
// heading included.
TEST(PathSegmentEval, LinesAndArcsClampTheirDistance) {
    PathLine line(0, 128, 256, 128, 0);
    EXPECT_FLOAT_EQ(line.heading_at(0), 90.0f);
    // At 270 degrees the point is left of the centre, (128,256), and at 360 above it, (256,128).
    // Travelling with growing angles, the heading is the angle plus 90, so it goes from 0 to 90.
    PathArc arc(256, 256, 128, 270, 360, 0);
    // A quarter of the circumference, about 201.06; the "1000" row is therefore well beyond the
    // end.
    const float quarter = 128 * 2 * 3.1415927f / 4;
    EXPECT_FLOAT_EQ(arc.length, quarter);
    struct Case {
        PathSegment* s;
        float t, x, y, heading;
    } cases[] = {
        {&line, -20, 0, 128, 90},
        {&line, 100, 100, 128, 90},
        {&line, 300, 256, 128, 90},
        {&arc, -5, 128, 256, 0},
        {&arc, quarter / 2, 256 - 128 * std::sqrt(0.5f), 256 - 128 * std::sqrt(0.5f), 45},
        {&arc, quarter, 256, 128, 90},
        {&arc, 1000, 256, 128, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(c.s->x_at(c.t), c.x, 1e-3f);
        EXPECT_NEAR(c.s->y_at(c.t), c.y, 1e-3f);
        EXPECT_NEAR(c.s->heading_at(c.t), c.heading, 1e-3f);
    }
    // Headings point along the travel: up the screen is 0, a line towards -x is 270.
    EXPECT_FLOAT_EQ(PathLine(10, 10, 10, 0, 0).heading_at(0), 0.0f);
    EXPECT_FLOAT_EQ(PathLine(10, 10, 0, 10, 0).heading_at(0), 270.0f);
    // With falling angles the heading is the angle minus 90: 360 gives 270, towards -x.
    PathArc back(256, 256, 128, 360, 270, 0); // the same arc travelled the other way
    EXPECT_NEAR(back.heading_at(0), 270.0f, 1e-3f);
    EXPECT_EQ(line.as_arc(), nullptr);
    EXPECT_EQ(arc.as_line(), nullptr);
}

// Only some rows of each key are listed, and they are looked up anywhere in the path. To read one:
// "A 0,512 r112 90>0" starts at (112,512) on the bottom edge and ends at (0,400) on the left edge.
TEST_F(RoadTable, QuotedRowsOfTheLargerTiles) {
    struct Case {
        int32_t key;
        std::vector<std::string> rows;
    } cases[] = {
        {0x2E,
         {"L 512,304 0,304 j1", "L 0,208 512,208 j1", "L 0,112 512,112 j1", "A 0,512 r112 90>0 j1",
          "A 0,512 r208 90>0 j1", "A 0,512 r304 0>90 j1", "A 512,512 r112 0>270 j1",
          "A 512,512 r208 0>270 j1", "A 512,512 r304 270>0 j1"}},
        {0x01012A,
         {"L 512,400 0,400 j0", "L 512,304 0,304 j0", "L 0,208 512,208 j0", "L 0,112 496,112 j0",
          "L 496,112 512,112 j0", "A 496,0 r112 270>180 j0"}},
        {0x10012A, {"L 0,112 272,112 j0", "L 272,112 512,112 j0", "A 272,0 r112 180>90 j0"}},
        {0x114A,
         {"L 912,0 912,160 j1", "L 816,0 816,160 j1", "L 624,160 624,0 j1", "A 1024,160 r112 270>180 j1",
          "A 1024,160 r208 270>180 j1", "A 512,160 r112 180>90 j1", "L 512,272 1024,272 j1",
          "L 0,272 512,272 j0"}},
        {0x23,
         {"A 512,0 r112 270>180 j0", "A 512,0 r208 270>180 j0", "A 512,0 r304 180>270 j0",
          "A 512,0 r400 180>270 j0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::vector<std::string> all = rr_segments(table.get_lane_path(c.key));
        for (const std::string& row : c.rows)
            EXPECT_TRUE(rr_has(all, row)) << row;
    }
    // The arc that joins the driveway starts on the tile's edge.
    PathSegment* join = table.get_lane_path(0x01012A)->segments[5];
    // The centre is (496,0) and the radius 112; at 270 degrees the arc is left of its centre, so
    // it begins at 496 - 112 = 384 on the top edge.
    EXPECT_NEAR(join->x_at(0), 384.0f, 1e-3f);
    EXPECT_NEAR(join->y_at(0), 0.0f, 1e-3f);
    // Turned copies keep their shape: the driveway from side 2 mirrors the one from side 0.
    EXPECT_TRUE(rr_has(rr_segments(table.get_lane_path(0x04012A)), "A 16,512 r112 90>0 j0"));
    // The crossing's walkways cross the carriageway along each edge, in both directions.
    int32_t crossings = 0;
    // Adds one for each text containing " j1". Four edges in two directions make the eight
    // expected.
    for (const std::string& s : rr_segments(table.get_walk_path(0x4F)))
        crossings += s.find(" j1") != std::string::npos;
    EXPECT_EQ(crossings, 8);
    EXPECT_TRUE(rr_has(rr_segments(table.get_walk_path(0x4F)), "L 200,82 824,82 j1"));
    EXPECT_TRUE(rr_has(rr_segments(table.get_walk_path(0x4F)), "L 824,82 200,82 j1"));
}

TEST_F(RoadTable, LookUpsAndNeighbours) {
    EXPECT_EQ(table.find_lane_path(0x2F)->code, 0x2F);
    EXPECT_EQ(table.find_walk_path(0xE10010)->code, 0xE10010);
    EXPECT_EQ(table.find_lane_path(0x30), nullptr);
    EXPECT_EQ(table.find_walk_path(0), nullptr);
    const int32_t first = 0x23, last = 0xE10010;
    // Stepping past either end wraps round to the other. A key that isn't in the table gives the
    // last key going back and the first going forward.
    EXPECT_EQ(table.next_lane_key(last), first);
    EXPECT_EQ(table.prev_lane_key(first), last);
    EXPECT_EQ(table.next_lane_key(first), 0x25);
    EXPECT_EQ(table.prev_lane_key(0x25), first);
    EXPECT_EQ(table.prev_lane_key(0x1234567), last); // absent
    EXPECT_EQ(table.next_lane_key(0x1234567), first);
    RoadRes empty;
    // A table on which init() hasn't run answers 0 or null instead of failing.
    EXPECT_EQ(empty.next_lane_key(0x23), 0);
    EXPECT_EQ(empty.find_lane_path(0x23), nullptr);
}

// The low four bits are the sides the road reaches, so 0x25 is a straight (sides 0 and 2), 0x43 a
// corner and 0x4F a cross. The bits 0x10, 0x20 and 0x40 give one, two or four cells. One-cell
// tiles have no road sides there; their shape follows from the entry and exit bits.
TEST(RoadTileKeyShape, TestsAndCells) {
    struct Case {
        int32_t key;
        bool straight, corner, t_junction, cross, access, entry, exit;
        int32_t cells;
    } cases[] = {
        {0x25, true, false, false, false, false, false, false, 2},
        {0x43, false, true, false, false, false, false, false, 4},
        {0x2E, false, false, true, false, false, false, false, 2},
        {0x4F, false, false, false, true, false, false, false, 4},
        {0x280010, true, false, false, false, false, true, true, 1}, // in at 3, out at 1
        {0x180010, false, true, false, false, false, true, true, 1}, // in at 3, out at 0
        {0xC30010, false, false, false, true, false, true, true, 1},
        {0x01012A, false, false, true, false, true, true, false, 2}, // road 1-3, driveway at 0
        {0x114A, false, false, true, false, true, false, false, 4},  // side road at 0
    };
    for (const Case& c : cases) {
        const RoadTileKey k{c.key};
        SCOPED_TRACE(c.key);
        EXPECT_EQ(k.is_straight(), c.straight);
        EXPECT_EQ(k.is_corner(), c.corner);
        EXPECT_EQ(k.is_t_junction(), c.t_junction);
        EXPECT_EQ(k.is_cross(), c.cross);
        EXPECT_EQ(k.has_side_access(), c.access);
        EXPECT_EQ(k.has_entry(), c.entry);
        EXPECT_EQ(k.has_exit(), c.exit);
        EXPECT_EQ(RoadRes::tile_cells(c.key), c.cells);
    }
}

TEST_F(RoadTable, EveryKeyHasAnIconSquareInItsSizesArea) {
    // Both ends of a square are inclusive: 256 to 383 is 128 pixels, two cells of 64. Keys that
    // are turned copies share a square and differ in quarter turns, as 0x25 and 0x2A do.
    struct Case {
        int32_t key;
        RoadTileIcon icon;
    } quoted[] = {
        {0x280010, {0, 63, 0, 63, 0}}, {0x820010, {0, 63, 0, 63, 2}},    {0x25, {256, 383, 0, 127, 0}},
        {0x2A, {256, 383, 0, 127, 1}}, {0x4F, {768, 1023, 256, 511, 0}},
    };
    for (const Case& c : quoted) {
        RoadTileIcon got{};
        ASSERT_TRUE(RoadRes::tile_icon(c.key, &got)) << c.key;
        EXPECT_EQ(got.x0, c.icon.x0);
        EXPECT_EQ(got.x1, c.icon.x1);
        EXPECT_EQ(got.y0, c.icon.y0);
        EXPECT_EQ(got.y1, c.icon.y1);
        EXPECT_EQ(got.turns, c.icon.turns);
    }
    for (int32_t i = 1; i <= table.count; ++i) {
        const int32_t key = table.lane_path_at(i)->code;
        RoadTileIcon got{};
        ASSERT_TRUE(RoadRes::tile_icon(key, &got)) << key;
        const int32_t cells = RoadRes::tile_cells(key);
        const int32_t side = cells * 64;
        EXPECT_EQ(got.x1 - got.x0 + 1, side);
        EXPECT_EQ(got.y1 - got.y0 + 1, side);
        // Each tile size has its own part of the icon sheet, and these bounds keep a square from
        // running into another size's part; four-cell icons also start at x 256 or later.
        const int32_t right = cells == 1 ? 255 : cells == 2 ? 511 : 1023;
        const int32_t bottom = cells == 1 ? 255 : cells == 2 ? 383 : 511;
        EXPECT_GE(got.x0, cells == 4 ? 256 : 0);
        EXPECT_LE(got.x1, right);
        EXPECT_LE(got.y1, bottom);
    }
    // The null destination is all right here because an unknown key is refused before anything is
    // written.
    EXPECT_FALSE(RoadRes::tile_icon(0x30, nullptr));
    EXPECT_FALSE(RoadRes::tile_icon(0x110010, nullptr)); // in and out at the same side
}
