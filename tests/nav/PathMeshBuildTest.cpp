// Building triangles from the edited lines, and merging them into convex polygons.
#include "core/ErrorReport.h"
#include "nav/PathMesh.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {
// The log callback is a plain function without a context argument, so its lines are gathered here.
// A test that inspects them must clear the list before its build, or lines of an earlier build
// could satisfy it.
std::vector<std::string> build_test_lines;

void build_test_log(const char* format, ...) {
    // vsnprintf cuts a longer line to 255 characters, and a cut line would no longer match in
    // build_test_logged.
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    build_test_lines.emplace_back(text);
}

// A line must match in full; a part of it does not count.
bool build_test_logged(const std::string& line) {
    for (const std::string& l : build_test_lines)
        if (l == line) return true;
    return false;
}

// Points in order, joined by lines of the set from each to the next and the last to the first.
void build_test_loop(PathMesh& m, std::initializer_list<std::pair<int32_t, int32_t>> corners,
                     int set = PathMesh::PATH) {
    // Points are numbered from 1, so the new ones start just past the present count, and a loop
    // can be added to a mesh that already holds points.
    const int32_t first = m.point_count() + 1;
    for (const auto& c : corners)
        m.add_point(c.first, c.second, 0);
    const int32_t last = m.point_count();
    // The last point is joined back to the first, which closes the loop. The order of the corners
    // therefore sets the winding.
    for (int32_t i = first; i <= last; ++i)
        m.add_line(set, i, i < last ? i + 1 : first);
}

// Twice the signed area by the cross-product sum, positive when counter-clockwise. Leaving it
// doubled keeps it a whole number, so areas can be compared exactly: (0,0), (100,0), (100,100)
// gives 10000. It relies on vertex() wrapping from vertex_count + 1 to the first vertex.
int64_t build_test_area2(const PathPolygon* p) {
    int64_t a = 0;
    for (int32_t i = 1; i <= p->vertex_count; ++i)
        a += int64_t(p->vertex(i)->x) * p->vertex(i + 1)->y - int64_t(p->vertex(i + 1)->x) * p->vertex(i)->y;
    return a;
}

// The rules a mesh must keep after a build or a merge: each polygon's number is its place in the
// mesh, each is wound counter-clockwise, and neighbour links are mutual. A side without a
// neighbour is allowed, as on the outline.
void build_test_expect_consistent(const PathMesh& m) {
    for (int32_t i = 1; i <= m.polygon_count(); ++i) {
        const PathPolygon* p = m.polygon(i);
        EXPECT_EQ(p->number, i);
        EXPECT_GT(build_test_area2(p), 0) << "polygon " << i << " is wound the wrong way";
        for (int32_t s = 1; s <= p->vertex_count; ++s) {
            const PathPolygon* n = p->neighbour(s);
            if (!n) continue;
            const int32_t back = n->neighbour_index(p);
            // A result of 0 means that the neighbour does not link back, and 0 is no side number
            // to go on with. The assertion leaves only this helper; the calling test continues.
            ASSERT_NE(back, 0) << "polygon " << i << " side " << s;
            // Side s runs from vertex s to vertex s + 1. As both polygons are counter-clockwise,
            // the neighbour runs along the shared side the other way. The pointers are compared,
            // so both must use the same point records, not merely equal coordinates.
            EXPECT_EQ(n->vertex(back), p->vertex(s + 1));
            EXPECT_EQ(n->vertex(back + 1), p->vertex(s));
        }
    }
}

// Counter-clockwise, and in a fresh mesh the corners become points 1 to 4 in this order, which the
// point numbers in the tests rely on.
const std::initializer_list<std::pair<int32_t, int32_t>> BUILD_SQUARE = {
    {0, 0}, {100, 0}, {100, 100}, {0, 100}};
} // namespace

// Each row builds a fresh mesh and checks the result, the message box, the log and the triangle
// count. A refused build must give 0, show its reason and leave no polygons, while an empty mesh
// is no error and gives 1.
TEST(PathMeshBuild, ChecksAndResults) {
    struct Case {
        const char* what;
        void (*make)(PathMesh&);
        int alternate;
        int32_t result;
        const char* message; // box text, or null for none
        // When this is null, the box text itself must appear in the log. A row without a message
        // has to fill it, because the check turns it into a std::string.
        const char* log_line;
        int32_t triangles;
    } cases[] = {
        {"nothing to build", [](PathMesh&) {}, 0, 1, nullptr, "no point or no path line, finished", 0},
        {"points without lines", [](PathMesh& m) { m.add_point(1, 1, 0); }, 0, 1, nullptr,
         "no point or no path line, finished", 0},
        {"zero-length line",
         [](PathMesh& m) {
             build_test_loop(m, {{0, 0}, {100, 0}, {100, 100}});
             m.line(PathMesh::PATH, 2)->end = m.line(PathMesh::PATH, 2)->start;
         },
         0, 0, "an zero-length link at (100,0)", nullptr, 0},
        {"two lines from one point",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             // Point 1 already starts the line to point 2, so this gives it a second outgoing
             // line.
             m.add_path_line(1, 3);
         },
         0, 0, "point at (0,0) is linked more than once", nullptr, 0},
        {"open chain",
         [](PathMesh& m) {
             m.add_point(0, 0, 0);
             m.add_point(50, 0, 0);
             m.add_point(50, 50, 0);
             m.add_path_line(1, 2);
             m.add_path_line(2, 3);
         },
         0, 0, "point at (0,0) is not linked to two other points", nullptr, 0},
        {"counter-clockwise square", [](PathMesh& m) { build_test_loop(m, BUILD_SQUARE); }, 0, 1, nullptr,
         "Normal finish, 4 points, 4 path lines, result in 2 triangles", 2},
        {"clockwise square",
         [](PathMesh& m) {
             // The same square wound the other way has its inside on the right of each line, so no
             // third point can be found. The edge named is the closing line, from point 4 to point
             // 1.
             build_test_loop(m, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
         },
         0, 0, "cannot form triangle on edge (100,0)-(0,0)", nullptr, 0},
        {"alternate lines", [](PathMesh& m) { build_test_loop(m, BUILD_SQUARE, PathMesh::ALTERNATE); }, 1, 1,
         nullptr, "Normal finish, 4 points, 4 path lines, result in 2 triangles", 2},
        {"alternate build without alternate lines", [](PathMesh& m) { build_test_loop(m, BUILD_SQUARE); }, 1,
         1, nullptr, "no point or no path line, finished", 0},
        {"assist line used twice",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             m.add_assist_line(1, 3);
             // Both assist lines start at point 1. The box shows the general text while the log
             // also holds one that speaks of assist lines, hence the separate log_line.
             m.add_assist_line(1, 2);
         },
         0, 0, "point at (0,0) is linked more than once",
         "point at (0,0) is linked more than one assist line", 0},
        {"zero-length assist line",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             m.add_assist_line(1, 3);
             m.line(PathMesh::ASSIST, 1)->end = m.line(PathMesh::ASSIST, 1)->start;
         },
         0, 0, "an zero-length link at (0,0)", nullptr, 0},
        // More assist ends than the corner list counts room for: refused before any is made.
        {"assist lines to points off the loops",
         [](PathMesh& m) {
             build_test_loop(m, {{0, 0}, {90, 0}, {0, 90}});
             // These points, 4 to 100, lie on no loop. Point 50 is at (7 * 50, 300 + 50) =
             // (350,350), the one the message names.
             for (int32_t i = 4; i <= 100; ++i)
                 m.add_point(i * 7, 300 + i, 0);
             m.add_assist_line(1, 50);
             m.add_assist_line(60, 2);
         },
         0, 0, "point at (350,350) is not linked to two other points", nullptr, 0},
    };
    for (const Case& c : cases) {
        PathMesh m;
        c.make(m);
        build_test_lines.clear();
        error_report.shown_texts.clear(); // each case's box is a cause of its own
        // The last box text outlives a case, so a build that must show no box is checked by the
        // text staying as it was.
        const std::string before = platform_message_box_last_text();
        EXPECT_EQ(m.build(c.alternate, build_test_log), c.result) << c.what;
        if (c.message) {
            EXPECT_EQ(platform_message_box_last_text(), c.message) << c.what;
            EXPECT_TRUE(build_test_logged(c.log_line ? c.log_line : c.message)) << c.what;
        } else {
            EXPECT_EQ(platform_message_box_last_text(), before) << c.what;
            EXPECT_TRUE(build_test_logged(c.log_line)) << c.what;
        }
        EXPECT_EQ(m.polygon_count(), c.triangles) << c.what;
        if (c.result == 1 && c.triangles) {
            build_test_expect_consistent(m);
            // Triangles take their class from the line set they were built from: 4 for alternate
            // lines, 1 for path lines.
            EXPECT_EQ(m.polygon(1)->cost_class, c.alternate ? 4 : 1) << c.what;
        }
    }
}

TEST(PathMeshBuild, LogsItsProgressAndBuildsWithoutALog) {
    PathMesh m;
    build_test_loop(m, BUILD_SQUARE);
    m.add_assist_line(1, 3);
    build_test_lines.clear();
    ASSERT_EQ(m.build(0, build_test_log), 1);
    EXPECT_TRUE(build_test_logged("Source path line : (0,0)-(100,0)"));
    EXPECT_TRUE(build_test_logged("Assist Line : (0,0)-(100,100)"));
    // The closing line from point 4 to point 1 is completed with point 3, the far end of the
    // assist line.
    EXPECT_TRUE(build_test_logged("resolving line : (0,100)-(0,0), result : (100,100)"));
    // The assist line forces the diagonal: both triangles hold its two ends.
    ASSERT_EQ(m.polygon_count(), 2);
    for (int32_t i = 1; i <= 2; ++i) {
        EXPECT_TRUE(m.polygon(i)->has_vertex(m.point(1)));
        EXPECT_TRUE(m.polygon(i)->has_vertex(m.point(3)));
    }
    build_test_expect_consistent(m);

    PathMesh quiet;
    build_test_loop(quiet, BUILD_SQUARE);
    EXPECT_EQ(quiet.build(0), 1);
    EXPECT_EQ(quiet.polygon_count(), 2);
}

TEST(PathMeshBuild, ARingWithAssistLinesIsCoveredExactly) {
    PathMesh m;
    const int32_t n = 40;
    // Twice the area of the outline, summed from the rounded points so that it can equal the
    // triangles' sum exactly.
    int64_t ring2 = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        m.add_point(2000 + int32_t(std::lround(1000 * std::cos(a))),
                    2000 + int32_t(std::lround(700 * std::sin(a))), 0);
    }
    for (int32_t i = 1; i <= n; ++i) {
        // i % n + 1 is the next point, and takes point 40 back to point 1.
        m.add_path_line(i, i % n + 1);
        const PathPoint *p = m.point(i), *q = m.point(i % n + 1);
        ring2 += int64_t(p->x) * q->y - int64_t(q->x) * p->y;
    }
    // Several chords meet at points 1, 11, 21 and 31, but no point starts two of them, which the
    // build would refuse.
    const int32_t chords[6][2] = {{1, 11}, {11, 21}, {21, 31}, {31, 1}, {3, 9}, {13, 19}};
    for (const auto& c : chords)
        m.add_assist_line(c[0], c[1]);
    ASSERT_EQ(m.build(0, nullptr), 1);
    // Cutting an outline of n points into triangles without adding points gives n - 2 of them,
    // here 38.
    EXPECT_EQ(m.polygon_count(), n - 2);
    int64_t sum2 = 0;
    for (int32_t i = 1; i <= m.polygon_count(); ++i)
        sum2 += build_test_area2(m.polygon(i));
    // With every triangle wound positively, a gap or an overlap would shift this sum away from the
    // outline's.
    EXPECT_EQ(sum2, ring2);
    build_test_expect_consistent(m);
    // Every chord is a side of some triangle.
    for (const auto& c : chords) {
        bool found = false;
        // Two corners of a triangle are always joined by a side, so holding both ends is enough.
        // This would not hold for merged polygons with more vertices.
        for (int32_t i = 1; i <= m.polygon_count() && !found; ++i)
            found = m.polygon(i)->has_vertex(m.point(c[0])) && m.polygon(i)->has_vertex(m.point(c[1]));
        EXPECT_TRUE(found) << c[0] << "-" << c[1];
    }
}

TEST(PathMeshBuild, ASecondBuildLinksToTheFirst) {
    PathMesh m;
    build_test_loop(m, BUILD_SQUARE);
    ASSERT_EQ(m.build(0), 1);
    // A second square beside the first, sharing its points (100,0) and (100,100).
    while (m.path_line_count())
        m.remove_path_line(1);
    // These become points 5 and 6, after the four of the first square.
    m.add_point(200, 0, 0);
    m.add_point(200, 100, 0);
    m.add_path_line(2, 5);
    m.add_path_line(5, 6);
    m.add_path_line(6, 3);
    // This closes the loop counter-clockwise. It runs from (100,100) to (100,0), against the first
    // square's line over the same points, as a shared side must.
    m.add_path_line(3, 2);
    ASSERT_EQ(m.build(0), 1);
    // The second build adds to the polygons already there: 1 and 2 stay, and 3 and 4 are new.
    ASSERT_EQ(m.polygon_count(), 4);
    build_test_expect_consistent(m);
    int32_t linked = 0;
    for (int32_t i = 3; i <= 4; ++i)
        for (int32_t s = 1; s <= 3; ++s)
            linked += m.polygon(i)->neighbour(s) && m.polygon(i)->neighbour(s)->number <= 2;
    // Only the common side at x = 100 joins a new triangle to an old one.
    EXPECT_EQ(linked, 1);
    // (150,50) is the centre of the second square and lies on either diagonal, so both new
    // triangles are right answers.
    EXPECT_EQ(m.find_polygon(150, 50, 0) > 2, true); // the tree covers the new polygons
}

namespace {
PathPolygon* merge_test_polygon(PathMesh& m, const std::vector<std::pair<int32_t, int32_t>>& corners) {
    std::vector<PathPoint*> pts;
    for (const auto& c : corners) {
        // A point already at these coordinates is used again, because merge_test_link recognises a
        // shared side by equal point pointers. find_point gives 0 when there is none.
        int32_t at = m.find_point(c.first, c.second, 0);
        if (!at) at = m.add_point(c.first, c.second, 0);
        pts.push_back(m.point(at));
    }
    return m.add_polygon(pts.data(), int32_t(pts.size()), 1);
}

// Links every pair of sides that run over the same two points in opposite directions.
void merge_test_link(PathMesh& m) {
    for (int32_t i = 1; i <= m.polygon_count(); ++i)
        for (int32_t j = 1; j <= m.polygon_count(); ++j)
            for (int32_t s = 1; s <= m.polygon(i)->vertex_count; ++s)
                for (int32_t r = 1; r <= m.polygon(j)->vertex_count; ++r)
                    if (i != j && m.polygon(i)->vertex(s) == m.polygon(j)->vertex(r + 1) &&
                        m.polygon(i)->vertex(s + 1) == m.polygon(j)->vertex(r))
                        m.polygon(i)->set_neighbour(s, m.polygon(j), r);
}

// A half disc of n vertices right of x = 0 beside a rectangle on its left.
void merge_test_half_disc(PathMesh& m, int32_t n) {
    std::vector<std::pair<int32_t, int32_t>> arc;
    for (int32_t i = 0; i < n; ++i) {
        // The angle runs from -90 to 90 degrees, so the arc begins at (0,-1000) and ends at
        // (0,1000), the two corners it shares with the rectangle.
        const double a = -M_PI / 2 + M_PI * i / (n - 1);
        arc.push_back({i == 0 || i == n - 1 ? 0 : int32_t(std::lround(1000 * std::cos(a))),
                       int32_t(std::lround(1000 * std::sin(a)))});
    }
    merge_test_polygon(m, arc);
    // The rectangle's closing side goes up x = 0 and the arc's goes down it, so they link. Joined,
    // the two have n + 4 - 2 vertices: 32 for n = 30 and 33 for n = 31.
    merge_test_polygon(m, {{0, 1000}, {-500, 1000}, {-500, -1000}, {0, -1000}});
    merge_test_link(m);
}
} // namespace

// merge_polygons gives 1 when it joined something and 0 otherwise. In the refused rows polygon 1
// must keep its vertex count.
TEST(PathMeshBuild, MergeJoinsConvexNeighboursOnly) {
    struct Case {
        const char* what;
        void (*make)(PathMesh&);
        int32_t result, polygons, first_vertices;
    } cases[] = {
        {"square's two triangles",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             m.build(0);
         },
         1, 1, 4},
        {"concave joint",
         [](PathMesh& m) {
             // Joined, the outline would turn right at (3,3), between (0,10) and (0,0), and so be
             // concave.
             merge_test_polygon(m, {{0, 0}, {10, 0}, {3, 3}});
             merge_test_polygon(m, {{10, 0}, {0, 10}, {3, 3}});
             merge_test_link(m);
         },
         0, 2, 3},
        {"collinear joint",
         [](PathMesh& m) {
             // Joined, (10,0) would lie on the straight line from (0,0) to (20,0). A joint that
             // does not turn is refused just as a concave one is.
             merge_test_polygon(m, {{0, 0}, {10, 0}, {10, 10}});
             merge_test_polygon(m, {{10, 0}, {20, 0}, {10, 10}});
             merge_test_link(m);
         },
         0, 2, 3},
        {"different class",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             m.build(0);
             m.polygon(2)->cost_class = 4;
         },
         0, 2, 3},
        {"different height source",
         [](PathMesh& m) {
             build_test_loop(m, BUILD_SQUARE);
             m.build(0);
             m.polygon(2)->height_source = 1;
         },
         0, 2, 3},
        {"32 vertices together", [](PathMesh& m) { merge_test_half_disc(m, 30); }, 1, 1, 32},
        {"a 33rd vertex", [](PathMesh& m) { merge_test_half_disc(m, 31); }, 0, 2, 31},
    };
    for (const Case& c : cases) {
        PathMesh m;
        c.make(m);
        EXPECT_EQ(m.merge_polygons(false), c.result) << c.what;
        ASSERT_EQ(m.polygon_count(), c.polygons) << c.what;
        EXPECT_EQ(m.polygon(1)->vertex_count, c.first_vertices) << c.what;
        build_test_expect_consistent(m);
    }
    PathMesh empty;
    EXPECT_EQ(empty.merge_polygons(true), 0);
}

TEST(PathMeshBuild, MergeRenumbersAndRelinks) {
    // A strip of three squares, each built as two triangles, plus one tilted triangle.
    PathMesh m;
    // The assist lines below join points 2 and 7, then 3 and 6: the uprights at x = 100 and x =
    // 200. Eight points give 8 - 2 = 6 triangles.
    build_test_loop(m, {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {300, 100}, {200, 100}, {100, 100}, {0, 100}});
    for (int32_t a : {2, 3})
        m.add_assist_line(a, 9 - a);
    ASSERT_EQ(m.build(0), 1);
    ASSERT_EQ(m.polygon_count(), 6);
    // One polygon is closed beforehand to show that after the merge every polygon has access 0.
    m.polygon(1)->access = PathPolygon::ACCESS_CLOSED;
    EXPECT_EQ(m.merge_polygons(true), 1);
    build_test_expect_consistent(m);
    int64_t area = 0;
    for (int32_t i = 1; i <= m.polygon_count(); ++i) {
        area += build_test_area2(m.polygon(i));
        EXPECT_EQ(m.polygon(i)->access, 0);
    }
    // Doubled, as build_test_area2 gives it: merging must neither lose nor add ground.
    EXPECT_EQ(area, 2 * 300 * 100);
    EXPECT_LT(m.polygon_count(), 6);

    // Planes that differ keep their polygons apart when planes are checked.
    PathMesh bent;
    build_test_loop(bent, BUILD_SQUARE);
    ASSERT_EQ(bent.build(0), 1);
    // One corner goes up to 50 while the other three stay at 0, so the two triangles lie in
    // different planes whichever diagonal the build chose.
    bent.set_point(bent.find_point(0, 0, 0), 0, 0, 50);
    EXPECT_EQ(bent.merge_polygons(true), 0);
    // The same mesh merges once planes are ignored, so the refusal above came from the planes
    // alone and left the mesh mergeable.
    EXPECT_EQ(bent.merge_polygons(false), 1);
}
