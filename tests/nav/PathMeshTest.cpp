// The path mesh's records, editing operations and file.
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Plasma.h"
#include "nav/PathMesh.h"
#include "platform/MessageBox.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// A file that cannot be opened reads as an empty vector, just like an empty file, so a caller
// needs known bytes or a known size to compare with.
std::vector<uint8_t> mesh_test_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed when the
// statement ends, and the bytes can be read back as soon as this returns.
void mesh_test_write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string mesh_fixture(const char* name) {
    return std::string(MV_TEST_FIXTURES) + "/nav/" + name;
}

// Two squares sharing the side (10,0)-(10,10); the right one takes its height from its plane.
void mesh_test_two_squares(PathMesh& m, bool grid) {
    // Positions in the mesh count from 1 in the order of adding, so pts[0] is point 1 and pts[5]
    // is point 6.
    const int32_t pts[6][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {20, 0, 5}, {20, 10, 5}};
    for (const auto& p : pts)
        m.add_point(p[0], p[1], p[2]);
    PathPoint* left[4] = {m.point(1), m.point(2), m.point(3), m.point(4)};
    // Points 2 and 3 belong to both squares. They are the right square's first and last vertices,
    // which makes the shared side its closing side.
    PathPoint* right[4] = {m.point(2), m.point(5), m.point(6), m.point(3)};
    PathPolygon* a = m.add_polygon(left, 4, 1);
    PathPolygon* b = m.add_polygon(right, 4, 1);
    b->height_source = 1;
    // Side k runs from vertex k to the next one, wrapping at the end. The shared side is side 2 of
    // a (point 2 to 3) and side 4 of b (point 3 back to 2).
    a->set_neighbour(2, b, 4);
    if (!grid) return;
    // Heights sit on cell corners, so 2 by 2 cells need 3 * 3 = 9 values. Value k is k, which
    // makes the far corner (2, 2) read 2 * 3 + 2 = 8.
    m.set_height_grid(2, 2, 10, 10);
    for (int16_t k = 0; k < 9; ++k)
        m.height_grid->values[k] = k;
    // Column 1, row 0 of a grid two cells wide is index 0 * 2 + 1 = 1. The cell's own 2 by 2 grid
    // again has nine corners, numbered from 100 so they can't be mistaken for the mesh's heights.
    m.set_cell_grid(1, 0, 2, 2);
    for (int16_t k = 0; k < 9; ++k)
        m.cell_grids[1]->values[k] = int16_t(100 + k);
}

// A directory that lives as long as the object. Create it inside a running test: the name uses
// current_test_info(), which is null outside one. The test's name keeps tests of different names
// apart.
struct TempDir {
    std::filesystem::path dir;
    TempDir() {
        dir = std::filesystem::temp_directory_path() /
              ("mv-pathmesh-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    ~TempDir() { std::filesystem::remove_all(dir); }
    std::string file(const char* name) const { return (dir / name).string(); }
};
} // namespace

TEST(PathMesh, EditingAnswers) {
    PathMesh m;
    m.add_point(0, 0, 0);   // 1
    m.add_point(3, 4, 0);   // 2: exactly 5 from the origin
    m.add_point(-3, 4, 0);  // 3: also 5 away
    m.add_point(50, 50, 0); // 4: free
    m.add_point(60, 60, 7); // 5: an assist line's end only
    // A line needs two different ends; a refused one returns 0 and leaves the count alone, so the
    // next line still gets position 1.
    EXPECT_EQ(m.add_path_line(3, 3), 0);
    EXPECT_EQ(m.path_line_count(), 0);
    EXPECT_EQ(m.add_path_line(1, 2), 1);
    EXPECT_EQ(m.add_assist_line(4, 5), 1);
    PathPoint* tri[3] = {m.point(1), m.point(2), m.point(3)};
    m.add_polygon(tri, 3, 1);

    // The answers are computed while this array is filled, so they describe the mesh before the
    // assist line and point 4 are removed. For find_point(0, 8, 5), points 2 and 3 are both sqrt(9
    // + 16) = 5 away and the lower position wins; from (0, 10) they are sqrt(9 + 36), about 6.7,
    // away.
    struct Case {
        const char* what;
        int32_t got, want;
    } cases[] = {
        {"line end", m.can_remove_point(1), 0},
        {"polygon vertex only", m.can_remove_point(3), 0},
        {"assist line end", m.can_remove_point(5), 0},
        {"position 0", m.can_remove_point(0), 0},
        {"past the end", m.can_remove_point(6), 0},
        {"at the radius, lowest position", m.find_point(0, 8, 5), 2},
        {"just outside", m.find_point(0, 10, 5), 0},
        {"bad line position", m.can_remove_path_line(2), 1 - 1},
        {"valid line", m.can_remove_path_line(1), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;

    // This line held both point 4 and point 5, so removing it is what lets either of them go.
    m.remove_assist_line(1);
    EXPECT_EQ(m.can_remove_point(5), 1);
    int32_t x, y, z;
    EXPECT_EQ(m.can_remove_point(4), 1);
    m.remove_point(4); // the rest move down
    EXPECT_EQ(m.point_count(), 4);
    // The former point 5, (60, 60, 7), now answers at position 4. A position held across a removal
    // may therefore name another point.
    EXPECT_EQ(m.get_point(4, x, y, z), 4);
    EXPECT_EQ(x, 60);
    EXPECT_EQ(z, 7);
    EXPECT_EQ(m.get_point(5, x, y, z), 0);
    int32_t s = 0, e = 0;
    // Both ends lie below the removed position, so the shift leaves them at 1 and 2.
    EXPECT_EQ(m.get_path_line_ends(1, s, e), 1);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(e, 2);
    m.reverse_path_line(1);
    m.get_path_line_ends(1, s, e);
    EXPECT_EQ(s, 2);

    const int32_t o = m.add_outline();
    // An outline holds four points. Each accepted one returns its position, and the fifth is
    // refused with 0.
    for (int32_t k = 1; k <= 4; ++k)
        EXPECT_EQ(m.add_outline_point(o, k, k, 0), k);
    EXPECT_EQ(m.add_outline_point(o, 9, 9, 0), 0);
    EXPECT_EQ(m.outline_point_count(o), 4);
    EXPECT_EQ(m.get_outline_point(o, 5, x, y, z), 0);
    EXPECT_EQ(m.get_outline_point(o, 4, x, y, z), 1);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(m.polygon_class(1), 1);
    EXPECT_EQ(m.polygon_class(2), 0);
    int32_t cls = 0;
    EXPECT_EQ(m.neighbour_class(1, 1, cls), 0); // a boundary side
    int32_t x2, y2, z2;
    // The line was reversed above, so it now starts at point 2 (3, 4) and ends at point 1 (0, 0).
    // Unreversed, x would be 0 and y2 would be 4.
    EXPECT_EQ(m.get_path_line_coords(1, x, y, z, x2, y2, z2), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y2, 0);
    EXPECT_EQ(m.get_path_line_coords(2, x, y, z, x2, y2, z2), 0);

    m.clear();
    EXPECT_EQ(m.point_count() + m.polygon_count() + m.path_line_count(), 0);
    EXPECT_EQ(m.outline_count(), 1); // outlines outlive clear
    m.clear_all();
    EXPECT_EQ(m.outline_count(), 0);
}

// A search's child list starts in the room kept beside the vertices and neighbours; one that
// outgrows it moves to an array of its own, and every release frees each block once.
TEST(PathMesh, ChildListsOutgrowTheirRoomAndAreFreedOnce) {
    // The count of live blocks is compared again after the inner scope closes, when the mesh's
    // destructor has run.
    const int32_t blocks_before = mem.count;
    {
        PathMesh m;
        mesh_test_two_squares(m, false);
        PathPolygon* a = m.polygon(1);
        PathPolygon* b = m.polygon(2);
        a->begin_search(1, nullptr);
        EXPECT_EQ(a->child_count, 0);
        EXPECT_EQ(a->child_capacity, 4);
        EXPECT_TRUE(a->children_in_block());
        const int32_t blocks_in_use = mem.count;
        // Six children against room for four forces the move. Repeats, and the polygon itself, are
        // accepted as they come.
        PathPolygon* added[6] = {b, a, b, b, a, b};
        for (PathPolygon* c : added)
            a->add_child(c);
        EXPECT_FALSE(a->children_in_block());
        // However the list grew, just one extra block may be live afterwards.
        EXPECT_EQ(mem.count, blocks_in_use + 1);
        ASSERT_EQ(a->child_count, 6);
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(a->children[i], added[i]) << i;
        // The vertices and the neighbours are untouched by the move.
        EXPECT_EQ(a->vertex(1), m.point(1));
        EXPECT_EQ(a->vertex(4), m.point(4));
        EXPECT_EQ(a->neighbour(2), b);
        EXPECT_EQ(a->neighbour(1), nullptr);
        // Only the first match goes: a stood at indexes 1 and 4, the count drops by one, and index
        // 1 now holds b.
        a->remove_child(a);
        EXPECT_EQ(a->child_count, 5);
        EXPECT_EQ(a->children[1], b);
        a->begin_search(2, nullptr);
        EXPECT_EQ(a->child_count, 0);
        // Two blocks go here, the polygon's own and the moved child list, taking the count from
        // one above blocks_in_use to one below it. The second release must free nothing more.
        a->release();
        a->vertex_count = 0;
        a->release(); // a merge releases a polygon before the mesh does
        EXPECT_EQ(mem.count, blocks_in_use - 1);
    }
    EXPECT_EQ(mem.count, blocks_before);
}

TEST(PathMesh, WritesTheGoldenFiles) {
    TempDir tmp;
    for (bool grid : {false, true}) {
        PathMesh m;
        mesh_test_two_squares(m, grid);
        const std::string out = tmp.file(grid ? "g.pmh" : "p.pmh");
        ASSERT_EQ(m.save(out.c_str()), 1);
        EXPECT_EQ(mesh_test_read(out),
                  mesh_test_read(mesh_fixture(grid ? "two_squares_grid.pmh" : "two_squares.pmh")))
            << grid;
    }
}

TEST(PathMesh, LoadRebuildsWhatTheFileLeavesOut) {
    for (const char* name : {"two_squares_grid.pmh", "two_squares_wide_grid.pmh"}) {
        PathMesh m;
        ASSERT_EQ(m.load(mesh_fixture(name).c_str()), 1) << name;
        ASSERT_EQ(m.point_count(), 6);
        ASSERT_EQ(m.polygon_count(), 2);
        const PathPolygon* a = m.polygon(1);
        const PathPolygon* b = m.polygon(2);
        EXPECT_EQ(a->neighbour(2), b);
        EXPECT_EQ(b->neighbour(4), a);
        EXPECT_EQ(b->height_source, 1);
        // Bounds hold the three minimums, then the three maximums: index 3 is the largest x (20)
        // and index 5 the largest z (5).
        EXPECT_EQ(b->bounds[3], 20);
        EXPECT_EQ(b->bounds[5], 5);
        for (const PathPolygon* p : {a, b}) {
            EXPECT_EQ(p->mesh, &m);
            EXPECT_EQ(p->cost_class, 1);
            EXPECT_EQ(p->access, 0);
            EXPECT_EQ(p->component, 0);
        }
        ASSERT_NE(m.height_grid, nullptr);
        EXPECT_EQ(m.grid_width(), 2);
        EXPECT_EQ(m.cell_width, 10);
        // The far corner differs between the fixtures, 8 in one and 16 in the other, so the
        // expected value depends on the name.
        EXPECT_EQ(m.height_grid->get_height(2, 2), std::string(name) == "two_squares_grid.pmh" ? 8 : 16);
        if (m.cell_grids && m.cell_grids[1]) {
            EXPECT_EQ(m.cell_grids[1]->get_height(2, 2), 108);
        }
    }
}

TEST(PathMesh, SaveThenLoadKeepsEveryStoredField) {
    TempDir tmp;
    PathMesh m;
    mesh_test_two_squares(m, true);
    // A grid past 65,535 bytes of 16-bit heights goes out as 32-bit values.
    m.set_height_grid(200, 200, 4, 4);
    // 201 * 201 = 40,401 corners take 80,802 bytes at 16 bits, past the limit. The values run from
    // -1500 to 1499, so negative heights must survive the widening too.
    for (int32_t k = 0; k < 201 * 201; ++k)
        m.height_grid->values[k] = int16_t(k % 3000 - 1500);
    // The last cell, index 199 * 200 + 199 = 39,999. Its 3 by 2 cells have 4 * 3 = 12 corners, so
    // values[11] is the last one.
    m.set_cell_grid(199, 199, 3, 2);
    m.cell_grids[199 * 200 + 199]->values[11] = -7;
    const std::string path = tmp.file("big.pmh");
    ASSERT_EQ(m.save(path.c_str()), 1);
    const std::vector<uint8_t> bytes = mesh_test_read(path);

    PathMesh back;
    ASSERT_EQ(back.load(path.c_str()), 1);
    std::vector<uint8_t> again;
    ASSERT_TRUE(back.to_bytes(again));
    // Writing the loaded mesh again must give the same bytes, which covers stored fields that have
    // no check of their own here.
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(back.grid_width(), 200);
    // The last value is 40,400 % 3000 - 1500 = 1400 - 1500 = -100.
    EXPECT_EQ(back.height_grid->get_height(200, 200), int16_t((201 * 201 - 1) % 3000 - 1500));
    ASSERT_NE(back.cell_grids[199 * 200 + 199], nullptr);
    EXPECT_EQ(back.cell_grids[199 * 200 + 199]->values[11], -7);
    // The flag word follows the links: 1 for 32-bit heights.
    const size_t flag_at = 4 + 4 + 6 * 12 + 4 + 2 * 52 + 4 + 16;
    // The offset comes to 208 for six points, two polygons and one link. The word is stored low
    // byte first, so this byte alone tells 1 from 0.
    EXPECT_EQ(bytes[flag_at], 1);
}

TEST(PathMesh, LoadingReplacesWhatTheMeshHeld) {
    PathMesh m;
    m.add_point(5, 5, 5);
    m.add_point(6, 6, 6);
    ASSERT_EQ(m.load(mesh_fixture("two_squares.pmh").c_str()), 1);
    // Appending would give eight points, and vertex 1 would then risk resolving to an old point
    // with x = 5.
    EXPECT_EQ(m.point_count(), 6);
    EXPECT_EQ(m.polygon(1)->vertex(1)->x, 0);
    int32_t cls = 0;
    EXPECT_EQ(m.neighbour_class(1, 2, cls), 1);
    EXPECT_EQ(cls, 1);
}

TEST(PathMesh, OutlinesCannotBeSavedAndTheOldFileStays) {
    TempDir tmp;
    const std::string path = tmp.file("kept.pmh");
    const std::vector<uint8_t> old = {1, 2, 3, 4, 5};
    mesh_test_write(path, old);
    PathMesh m;
    mesh_test_two_squares(m, false);
    m.add_outline_point(m.add_outline(), 1, 1, 0);
    // The save must fail without touching the file already at the path or leaving its temporary
    // file behind.
    EXPECT_EQ(m.save(path.c_str()), 0);
    EXPECT_EQ(mesh_test_read(path), old);
    EXPECT_FALSE(std::filesystem::exists(path + ".TMP"));
}

TEST(PathMesh, DamagedFilesAreRefusedAndLeaveTheMeshEmpty) {
    TempDir tmp;
    const std::vector<uint8_t> good = mesh_test_read(mesh_fixture("two_squares_grid.pmh"));
    // The offsets below hold for this exact fixture, so a fixture of another size stops the test
    // here.
    ASSERT_EQ(good.size(), 320u);
    // Overwrites four bytes of a copy, low byte first, and leaves good intact for the next case.
    // For example, with(120, 7) makes the first polygon name point 7 where only six exist.
    auto with = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = good;
        for (int k = 0; k < 4; ++k)
            b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
        return b;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + long(n)); };
    // Offsets in the file: points at 8, polygon count at 80 (the first polygon's vertex count
    // at 116, its first vertex at 120), link count at 188 (edge at 196, neighbour at 200, back
    // edge at 204), grid flag at 208, grid columns at 220, cell width at 228, cell grids at 256.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"cut in the point count", cut(6)},
        {"cut in the points", cut(60)},
        {"cut before the polygons", cut(80)},
        {"cut in a polygon", cut(130)},
        {"cut before the links", cut(188)},
        {"cut in the links", cut(198)},
        {"cut before the grid flag", cut(208)},
        {"cut in the grid", cut(240)},
        {"cut before the cell grids", cut(256)},
        {"cut in a cell grid", cut(300)},
        {"vertex position 0", with(120, 0)},
        {"vertex position P + 1", with(120, 7)},
        {"vertex count 2", with(116, 2)},
        {"edge V + 1", with(196, 5)},
        {"back edge V + 1", with(204, 5)},
        {"link polygon N + 1", with(200, 3)},
        {"cell outside the grid", with(260, 20)},
        {"huge point count", with(4, 0x7fffffff)},
        {"coordinate far beyond any map", with(12, INT32_MIN)},
        {"huge leading count", with(0, 0x40000000)},
        {"negative polygon count", with(80, -1)},
        {"huge grid", with(220, 30000)},
        {"grid flag 3", with(208, 3)},
        {"zero cell width", with(228, 0)},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file name. The message check below looks at the last text shown,
        // and a shared name would let an earlier case's message pass for this one's.
        const std::string path = tmp.file(("bad" + std::to_string(n++) + ".pmh").c_str());
        mesh_test_write(path, c.bytes);
        PathMesh m;
        EXPECT_EQ(m.load(path.c_str()), 0) << c.what;
        EXPECT_EQ(platform_message_box_last_text(), "Error reading file " + path) << c.what;
        EXPECT_EQ(m.point_count() + m.polygon_count(), 0) << c.what;
        EXPECT_EQ(m.height_grid, nullptr) << c.what;
        // A refused load must leave the file on disk as it was.
        EXPECT_EQ(mesh_test_read(path), c.bytes) << c.what;
    }
    // Every cut, at each record boundary and inside records, is short of something.
    for (size_t n = 0; n < good.size(); ++n) {
        PathMesh m;
        const std::string name = "cut" + std::to_string(n) + ".pmh";
        // The buffer still holds the whole file, and only the length is short. A reader that ran
        // past n would find valid bytes and succeed, which this check would catch.
        EXPECT_EQ(m.load_mem(good.data(), int32_t(n), name.c_str()), 0) << n;
        EXPECT_EQ(platform_message_box_last_text(), "Error reading file " + name);
        EXPECT_EQ(m.point_count() + m.polygon_count(), 0) << n;
    }
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MV_TEST_FIXTURES) + "/damaged/path_mesh")) {
        PathMesh m;
        const std::string path = entry.path().string();
        EXPECT_EQ(m.load(path.c_str()), 0) << path;
        EXPECT_EQ(platform_message_box_last_text(), "Error reading file " + path);
        EXPECT_EQ(m.point_count(), 0);
    }
    PathMesh missing;
    EXPECT_EQ(missing.load(tmp.file("none.pmh").c_str()), 0);
}
