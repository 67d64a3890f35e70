// The car's path spline and the road-tile table helpers.
#include "traffic/PathSegment.h"
#include "traffic/PathSpline.h"
#include "traffic/RoadRes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
// Checks the spline on points spaced 10 apart along x, where positions and tangents can be worked
// out by hand, then the road-tile tables and their segments. A spline has four points with valid
// flags, and evaluation runs from point 1 to point 2, with the outer points only shaping the
// tangents. The tables take lists that end in a null pointer and grow as entries are appended.
void expect_vec(const D3DVECTOR& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

PathSpline line_of(std::initializer_list<int> valid_points) {
    PathSpline s;
    for (int i = 0; i < 4; ++i)
        s.points[i] = {float(i * 10), 0, 0};
    for (int i : valid_points)
        s.valid[i] = 1;
    // Tangents come last because they depend on the neighbouring points and their valid flags.
    for (int i = 0; i < 4; ++i)
        s.update_tangent(i);
    return s;
}
} // namespace

TEST(PathSpline, TangentsAndEvaluation) {
    PathSpline full = line_of({0, 1, 2, 3});
    expect_vec(full.tangents[1], 10, 0, 0);
    expect_vec(full.tangents[2], 10, 0, 0);
    D3DVECTOR p, d;
    ASSERT_TRUE(full.evaluate(0.5f, p, d));
    expect_vec(p, 15, 0, 0);
    expect_vec(d, 10, 0, 0);
    // Outside 0..1 the ends are given exactly.
    full.evaluate(-0.3f, p, d);
    expect_vec(p, 10, 0, 0);
    expect_vec(d, 10, 0, 0);
    full.evaluate(1.7f, p, d);
    expect_vec(p, 20, 0, 0);

    PathSpline middle = line_of({1, 2});
    // Slot 0 is not valid, so point 1 stands in for its own missing neighbour: (20 - 10) / 2 = 5.
    expect_vec(middle.tangents[1], 5, 0, 0);
    expect_vec(middle.tangents[2], 5, 0, 0);
    ASSERT_TRUE(middle.evaluate(0.5f, p, d));
    expect_vec(p, 15, 0, 0);

    PathSpline broken = line_of({0, 1, 3});
    p = d = {7, 7, 7};
    // Point 2 is an end of the evaluated piece; without it the call fails and leaves both outputs
    // at their preset sevens.
    EXPECT_FALSE(broken.evaluate(0.5f, p, d));
    expect_vec(p, 7, 7, 7);
    expect_vec(d, 7, 7, 7);
}

TEST(PathSpline, ShiftAndStoredForm) {
    PathSpline s = line_of({0, 1, 2, 3});
    s.shift();
    EXPECT_EQ(s.valid[3], 0);
    expect_vec(s.points[2], 30, 0, 0);
    s.update_tangent(2); // no next point: the point itself stands in
    expect_vec(s.tangents[2], 5, 0, 0);
    // 12.5 is 0.75 * 10 + 0.25 * 20, closer to the incoming step than the even mean of 15.
    expect_vec(path_spline_tangent({0, 0, 0}, {10, 0, 0}, {30, 0, 0}, 0.5f), 12.5f, 0, 0);

    PathSplineRecord r;
    s.to_record(r);
    PathSpline back;
    back.from_record(r);
    EXPECT_EQ(std::memcmp(&back.points, &s.points, sizeof s.points), 0);
    EXPECT_EQ(std::memcmp(back.valid, s.valid, 4), 0);
}

TEST(RoadRes, AppendGrowsBy32AndSortsSigned) {
    RoadRes res;
    RoadTilePath* none[] = {nullptr};
    res.add_paths(none);
    EXPECT_EQ(res.capacity, 0);
    std::vector<RoadTilePath*> made;
    for (int i = 0; i < 33; ++i) {
        made.push_back(new RoadTilePath(i % 2 ? i : -i - 1, nullptr));
        RoadTilePath* one[] = {made.back(), nullptr};
        res.add_paths(one);
    }
    EXPECT_EQ(res.count, 33);
    // The 33rd entry no longer fits the first 32, so a second block is added.
    EXPECT_EQ(res.capacity, 64);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(res.paths[i], made[size_t(i)]);
    std::qsort(res.paths, size_t(res.count), sizeof(RoadTilePath*), compare_road_tile_paths);
    // i = 32 gives -32 - 1 = -33, the lowest code; an unsigned comparison would sort it after the
    // positive ones.
    EXPECT_EQ(res.paths[0]->code, -33);
    for (int i = 1; i < 33; ++i)
        EXPECT_LE(res.paths[i - 1]->code, res.paths[i]->code);
    RoadTilePath* same[] = {res.paths[3], res.paths[3]};
    EXPECT_EQ(compare_road_tile_paths(&same[0], &same[1]), 0);

    RoadTilePath* two[] = {new RoadTilePath(5, nullptr), new RoadTilePath(6, nullptr), nullptr};
    res.add_paths2(two);
    EXPECT_EQ(res.count2, 2);
    EXPECT_EQ(res.capacity2, 32);
}

TEST(RoadRes, SegmentsAndCasts) {
    PathLine* line = new PathLine(0, 10, 0, 0, 1);
    PathArc* arc = new PathArc(0, 0, 10, 0, 90, 2);
    PathSegment* list[] = {line, arc, nullptr};
    RoadTilePath path(7, list);
    EXPECT_EQ(path.segment_count, 2);
    EXPECT_EQ(arc->position, 2);
    // Going through base pointers makes the casts answer from the object's real kind, not from the
    // variable's type.
    PathSegment* as_base_line = line;
    PathSegment* as_base_arc = arc;
    EXPECT_EQ(as_base_line->as_line(), line);
    EXPECT_EQ(as_base_line->as_arc(), nullptr);
    EXPECT_EQ(as_base_arc->as_arc(), arc);
    EXPECT_EQ(as_base_arc->as_line(), nullptr);

    EXPECT_FLOAT_EQ(line->length, 10.0f);
    EXPECT_FLOAT_EQ(line->heading_at(3), 0.0f); // (0,10) to (0,0): atan2(0, 10)
    EXPECT_FLOAT_EQ(line->y_at(25), 0.0f);      // clamped to the end
    EXPECT_NEAR(arc->length, 15.707963f, 1e-4);
    // 90 degrees points towards +x.
    EXPECT_NEAR(arc->x_at(arc->length), 10.0f, 1e-4);
    EXPECT_NEAR(arc->y_at(arc->length), 0.0f, 1e-4);
    // Heading is the direction of travel, square to the radius, so at angle 0 it is 90.
    EXPECT_NEAR(arc->heading_at(0), 90.0f, 1e-4);
}
