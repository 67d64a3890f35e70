// The shared records: region mesh choice, point-to-box distance, integer vectors, boxes.
#include "nav/Geometry.h"

#include <gtest/gtest.h>

// A non-zero selector, negative ones included, takes mesh_a and 0 takes mesh_b; a null choice
// falls back to the other mesh. The addresses are made up, so get_mesh may only compare and return
// them.
TEST(Geometry, RegionPicksItsMeshBySelector) {
    PathMesh* a = reinterpret_cast<PathMesh*>(0x10);
    PathMesh* b = reinterpret_cast<PathMesh*>(0x20);
    struct Case {
        PathMesh *mesh_a, *mesh_b;
        int16_t selector;
        PathMesh* want;
    } cases[] = {
        {a, b, 1, a},
        {a, b, 0, b},
        {a, b, -1, a},
        {nullptr, b, 1, b},
        {a, nullptr, 0, a},
        {nullptr, nullptr, 1, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
    for (const Case& c : cases) {
        MeshRegion r{};
        r.mesh_a = c.mesh_a;
        r.mesh_b = c.mesh_b;
        EXPECT_EQ(r.get_mesh(c.selector), c.want) << c.selector;
    }
}

TEST(Geometry, PointToBoxDistance) {
    const BoundBox box = {{0, 0, 0}, {10, 10, 10}};
    // The result is squared: gaps of 3 in x and 4 in y, with z inside the box, give 9 + 16 = 25.
    EXPECT_EQ(point_box_distance_sq(-3, 14, 5, box), 25.0f);
    EXPECT_EQ(point_box_distance_sq(10, 5, 5, box), 0.0f);   // on a face
    EXPECT_EQ(point_box_distance_sq(5, 5, 5, box), 0.0f);    // inside
    EXPECT_EQ(point_box_distance_sq(11, 12, -2, box), 9.0f); // off all three axes
}

TEST(Geometry, IntegerVectorsAndBoxes) {
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ((IntVec2{3, 4}.dot(2, -1)), 2);
    EXPECT_EQ((IntVec2{3, 4}.length_sq()), 25);
    const IntVec2 sum = IntVec2{3, 4}.add({-5, 1}), diff = IntVec2{3, 4}.sub({-5, 1}),
                  part = IntVec2{-7, 9}.scale(0.5f);
    EXPECT_EQ(sum.x, -2);
    EXPECT_EQ(sum.y, 5);
    EXPECT_EQ(diff.x, 8);
    EXPECT_EQ(diff.y, 3);
    // -3.5 becomes -3 where rounding down would give -4.
    EXPECT_EQ(part.x, -3); // toward zero
    EXPECT_EQ(part.y, 4);
    // The edges are full spans, max minus min, not half extents; the centre is the midpoint.
    const OBox o = OBox::from_bounds({{1, 2, 3}, {5, 8, 4}});
    EXPECT_EQ(o.edge_1.x, 4.0f);
    EXPECT_EQ(o.edge_2.y, 6.0f);
    EXPECT_EQ(o.edge_3.z, 1.0f);
    EXPECT_EQ(o.center.x, 3.0f);
    EXPECT_EQ(o.center.y, 5.0f);
    EXPECT_EQ(o.center.z, 3.5f);
}
