// Boxes, spheres and cylinders, and the segment test of a box.
#include "render/BoundBox.h"
#include "render/BoundCylinder.h"
#include "render/BoundSphere.h"
#include "render/Math3D.h"
#include "MathTestUtil.h"

namespace {
// Empty means that min is above max; here that holds on all three axes.
const BoundBox EMPTY = {{1, 1, 1}, {0, 0, 0}};
const BoundBox UNIT = {{0, 0, 0}, {1, 1, 1}};
} // namespace

TEST(BoundBox, PointsAndEmptiness) {
    BoundBox b;
    b.set_point({2, 3, 4});
    // A single point has min equal to max, which still counts as a box with something in it.
    EXPECT_FALSE(b.is_empty());
    EXPECT_TRUE(b.contains_point({2, 3, 4}));
    EXPECT_TRUE(EMPTY.is_empty());
    // One reversed axis is enough, here z with a max just below its min.
    EXPECT_TRUE((BoundBox{{0, 0, 0}, {1, 1, -0.001f}}).is_empty());

    BoundBox grow = EMPTY;
    // Widening the old corners instead would leave min at (1, 1, 1), a box reaching from there to
    // the point.
    grow.add_point({5, 5, 5}); // an empty box becomes the point
    expect_vector_near(grow.min, {5, 5, 5}, 0);
    expect_vector_near(grow.max, {5, 5, 5}, 0);
    grow.add_point({-1, 7, 5});
    expect_vector_near(grow.min, {-1, 5, 5}, 0);
    expect_vector_near(grow.max, {5, 7, 5}, 0);
    D3DVECTOR c;
    // Halfway between the corners: (-1 + 5) / 2 = 2, (5 + 7) / 2 = 6, and 5.
    expect_vector_near(grow.get_center(c), {2, 6, 5}, 0);

    EXPECT_TRUE(UNIT.contains_point({1, 0, 0.5f})); // faces included
    EXPECT_FALSE(UNIT.contains_point({1.001f, 0, 0.5f}));
}

TEST(BoundBox, MergeAndIntersect) {
    BoundBox b = UNIT;
    b.merge(EMPTY);
    expect_vector_near(b.min, UNIT.min, 0);
    expect_vector_near(b.max, UNIT.max, 0);

    BoundBox e = EMPTY;
    e.merge(UNIT);
    expect_vector_near(e.min, UNIT.min, 0);
    expect_vector_near(e.max, UNIT.max, 0);

    // The added box is flat on y... no thickness on z, yet it counts: it lowers min x to -1 and
    // raises max y to 3.
    b.merge({{-1, 0.5f, 0.5f}, {0.5f, 3, 0.5f}});
    expect_vector_near(b.min, {-1, 0, 0}, 0);
    expect_vector_near(b.max, {1, 3, 1}, 0);

    BoundBox i = UNIT;
    // Each axis takes the larger min and the smaller max. On y that is max(0, 2) = 2 and min(1, 3)
    // = 1, and this reversed pair is what makes the result empty.
    i.intersect({{0.5f, 2, -1}, {3, 3, 0.5f}}); // no overlap on y: the result is simply empty
    expect_vector_near(i.min, {0.5f, 2, 0}, 0);
    expect_vector_near(i.max, {1, 1, 0.5f}, 0);
    EXPECT_TRUE(i.is_empty());

    BoundBox copy;
    UNIT.copy_to(copy);
    expect_vector_near(copy.max, UNIT.max, 0);
}

TEST(BoundBox, OverlapIncludesTouching) {
    EXPECT_TRUE(UNIT.overlaps({{1, 0, 0}, {2, 1, 1}}));              // shared face
    EXPECT_TRUE(UNIT.overlaps({{-1, -1, -1}, {2, 2, 2}}));           // contains
    EXPECT_TRUE((BoundBox{{-1, -1, -1}, {2, 2, 2}}).overlaps(UNIT)); // contained
    EXPECT_FALSE(UNIT.overlaps({{1.01f, 0, 0}, {2, 1, 1}}));         // apart on x
    EXPECT_FALSE(UNIT.overlaps({{0, 0, 2}, {1, 1, 3}}));             // apart on z
}

TEST(BoundBox, SegmentTests) {
    // Each segment is given by its two end points. The diagonal case climbs one y for each x, so
    // it meets x = 0 at y = 0.5. The corner case runs along x + y = 0.5, crossing the box from (0,
    // 0.5) to (0.5, 0). The first case crosses no face, so looking for face crossings alone would
    // miss it.
    const struct {
        Segment s;
        bool hit;
        const char* what;
    } cases[] = {
        {{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}}, true, "inside, touching no face"},
        {{{-1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}}, true, "through two faces"},
        {{{0.5f, 0.5f, 5}, {0.5f, 0.5f, 0.5f}}, true, "ends inside"},
        {{{-1, 2, 0.5f}, {2, 2, 0.5f}}, false, "passes above"},
        {{{-1, 0.5f, 0}, {2, 0.5f, 0}}, true, "lies in the face z = 0"},
        {{{-1, -0.5f, 0.5f}, {1, 1.5f, 0.5f}}, true, "enters through x = 0 diagonally"},
        {{{-1, 1.5f, 0.5f}, {1.5f, -1, 0.5f}}, true, "cuts the corner at (0.5, 0)"},
        {{{-1, 1.6f, 0.5f}, {0.6f, 3, 0.5f}}, false, "boxes overlap but the segment misses"},
        {{{2, 2, 2}, {3, 3, 3}}, false, "far away"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UNIT.intersects_segment(c.s), c.hit) << c.what;
}

TEST(BoundBox, SpheresAndCylinders) {
    const BoundSphere s = {{0, 0, 0}, 2};
    EXPECT_TRUE(s.contains_point({0, 2, 0}));
    // Inside the sphere's box but not the sphere: the distance is the root of 4.5, about 2.12,
    // against a radius of 2.
    EXPECT_FALSE(s.contains_point({1.5f, 1.5f, 0}));
    // The centres are 4 apart, exactly the sum of the radii.
    EXPECT_TRUE(s.overlaps({{4, 0, 0}, 2})); // touching
    EXPECT_FALSE(s.overlaps({{4.01f, 0, 0}, 2}));
    BoundBox b;
    s.get_box(b);
    expect_vector_near(b.min, {-2, -2, -2}, 0);
    expect_vector_near(b.max, {2, 2, 2}, 0);

    // Centre, radius 1, and full height 4 along z, half to each side of the centre, so z runs from
    // 3 to 7.
    const BoundCylinder cyl = {{1, 1, 5}, 1, 4};
    EXPECT_TRUE(cyl.contains_point({2, 1, 7}));
    EXPECT_FALSE(cyl.contains_point({2, 1, 7.01f}));
    // Off the axis by 0.8 on both x and y, about 1.13 in all, so it is outside the radius though
    // within the box.
    EXPECT_FALSE(cyl.contains_point({1.8f, 1.8f, 5}));
    cyl.get_box(b);
    expect_vector_near(b.min, {0, 0, 3}, 0);
    expect_vector_near(b.max, {2, 2, 7}, 0);
}
