/*
 * Tests a building mesh from its stored bytes to the quads built from it. Some tests assemble
 * files byte by byte, put them in a temporary folder and let BldgMesh::read load them, then check
 * either the walls or the logged message box. Others edit walls in memory, where walls are
 * numbered from 1 and a freed number stays empty until a new wall takes it. The build tests run
 * build_plane on an empty Plane and compare the result with figures worked out from the corners
 * and a 1024-unit atlas. Wall corners run top-left, bottom-left, top-right, bottom-right.
 */
#include "city/BldgMesh.h"
#include "city/DecorRes.h"
#include "core/File.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "render/BoundBox.h"
#include "render/VertexFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One wall as a file stores it, with defaults that make a valid record: 100 wide, 40 high, white,
// one column of one unit. A test changes just the member it is about. The corners are plain
// floats, not D3DVECTOR, so a test can reach one coordinate by corner and axis.
struct BdmWallBytes {
    float corners[4][3] = {{0, 0, 40}, {0, 0, 0}, {100, 0, 40}, {100, 0, 0}};
    uint8_t colours[4][4] = {
        {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    int8_t band = 1, variant = 1;
    int16_t columns = 1, height = 1;
    std::string texture = "BDM01";
    int8_t style = 0;
    // When false, the name field is padded with letters up to its full length, so no zero byte
    // ends the text.
    bool terminated = true;
};

// Appends the bytes of v as they lie in memory, so the type of the argument decides how many bytes
// go out. A caller must cast to the stored width first: an int in place of an int16_t would shift
// every later field by two bytes.
template <class T> void bdm_put(std::vector<uint8_t>& out, const T& v) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof v);
}

// The file of `walls` in a version's layout; `count` overrides the stored wall count.
std::vector<uint8_t> bdm_bytes(uint16_t version, const std::vector<BdmWallBytes>& walls,
                               const char* magic = "BDM_", int32_t count = INT32_MIN) {
    // Exactly four characters are taken and the string's own zero is not stored, so magic must
    // have at least four.
    std::vector<uint8_t> out(magic, magic + 4);
    bdm_put(out, version);
    // INT32_MIN stands for "store the true count". Any other value is stored as given, so a test
    // can claim -3 or 500 walls while the file holds one. The field is 16 bits wide, hence the
    // cast.
    bdm_put(out, int16_t(count == INT32_MIN ? int32_t(walls.size()) : count));
    for (const BdmWallBytes& w : walls) {
        for (int c = 0; c < 4; ++c) {
            for (float f : w.corners[c])
                bdm_put(out, f);
            // Colours follow each corner instead of forming a block of their own, and just version
            // 3 has them. A version 3 corner is therefore 12 bytes of position plus 4 of colour,
            // against 12 bytes in the earlier versions.
            if (version == 3) out.insert(out.end(), w.colours[c], w.colours[c] + 4);
        }
        bdm_put(out, w.band);
        bdm_put(out, w.variant);
        bdm_put(out, w.columns);
        bdm_put(out, w.height);
        char name[BldgWall::TEXTURE_LEN];
        // The fill decides what follows a short name: zeros end it, while with 'A' the name
        // "BDM01" runs on to the end of the field without a terminator.
        std::memset(name, w.terminated ? 0 : 'A', sizeof name);
        // The smaller of the two sizes keeps a long texture name from writing past the field.
        std::memcpy(name, w.texture.data(), std::min(w.texture.size(), sizeof name));
        out.insert(out.end(), name, name + sizeof name);
        // Version 1 has no style byte; its reader has to get the style from the texture name.
        if (version >= 2) bdm_put(out, w.style);
    }
    return out;
}

// Gives each test an empty message box log and a folder of its own, and removes both afterwards.
// The log is shared by the whole process, so a box left over from one test would spoil the counts
// of the next.
class BldgMeshFile : public ::testing::Test {
protected:
    // Named after the test, so that a death test's child, which ends without its tear-down,
    // writes into the folder its parent removes.
    fs::path dir = fs::temp_directory_path() /
                   ("bdm-test-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override {
        // Succeeds as well when the folder is already there, which matters for the death test,
        // where parent and child use the same one.
        fs::create_directories(dir);
        platform_message_box_reset_log();
    }
    void TearDown() override {
        fs::remove_all(dir);
        platform_message_box_reset_log();
    }
    // Writes the bytes under the given name in the test's folder and returns the full path. The
    // stream is a temporary, so it is flushed and closed at the end of that statement, before a
    // caller can open the file.
    std::string put(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Sends the bytes through a real file into mesh.read. A file that cannot be opened gives -1,
    // so that a fault of the test's set-up is not mistaken for the reader's own 0 for refused or 1
    // for loaded.
    int32_t read(BldgMesh& mesh, const std::vector<uint8_t>& bytes) {
        const std::string path = put("IN.BDM", bytes);
        File file;
        if (!file.file_open(path.c_str(), 0)) return -1;
        return mesh.read(&file);
    }
};

D3DVECTOR bdm_v(float x, float y, float z) {
    return {x, y, z};
}

} // namespace

// Covers what a reader must supply when a version lacks a field. In version 1 the name "wall_5"
// turns into style 5 with texture "BDM01", while a name of another form, "BRICK", is kept and gets
// style 1. Version 2 stores the style but no colours, so the changed colour bytes never reach the
// file and the corners come out as 255.
TEST_F(BldgMeshFile, VersionsReadTheirStyleTextureAndColours) {
    BdmWallBytes old_style, old_plain, coloured;
    old_style.texture = "wall_5";
    old_plain.texture = "BRICK";
    coloured.colours[2][0] = 10;
    coloured.colours[3][3] = 20;
    coloured.style = 6;
    struct Case {
        uint16_t version;
        BdmWallBytes wall;
        int8_t style;
        const char* texture;
        uint8_t corner2_red, corner3_alpha;
    } cases[] = {
        {1, old_style, 5, "BDM01", 255, 255},
        {1, old_plain, 1, "BRICK", 255, 255},
        {2, coloured, 6, "BDM01", 255, 255},
        {3, coloured, 6, "BDM01", 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " " + c.wall.texture);
        BldgMesh mesh;
        // The wall is stored twice so that the record length counts too: a reader taking too many
        // or too few bytes for a version would not find the second wall where it starts.
        ASSERT_EQ(read(mesh, bdm_bytes(c.version, {c.wall, c.wall})), 1);
        ASSERT_EQ(mesh.live_count(), 2);
        const BldgWall* w = mesh.wall(1);
        EXPECT_EQ(w->style, c.style);
        EXPECT_STREQ(w->texture, c.texture);
        EXPECT_EQ(w->colours[2][0], c.corner2_red);
        EXPECT_EQ(w->colours[3][3], c.corner3_alpha);
        EXPECT_EQ(w->colours[0][1], 255);
        EXPECT_EQ(w->corners[2].x, 100.0f);
        EXPECT_EQ(w->selected, 0);
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// Each damaged file must give 0, exactly one message box, the expected text and the file's name.
// The cases go from a broken header through counts and cuts to corner values that are readable but
// unusable.
TEST_F(BldgMeshFile, ForeignAndDamagedFilesAreRefusedWithTheirMessage) {
    BdmWallBytes unterminated;
    unterminated.terminated = false;
    // Corners the facade and the model's bounding sphere cannot take: not a number, infinite,
    // or beyond a million units from the origin.
    const auto with_corner = [](int corner, int axis, float v) {
        BdmWallBytes w;
        w.corners[corner][axis] = v;
        return w;
    };
    // Two walls, so that a cut at the end leaves the first one whole, and a cut after six bytes
    // leaves the magic and the version but no count.
    const std::vector<uint8_t> good = bdm_bytes(3, {BdmWallBytes{}, BdmWallBytes{}});
    const std::string bad_file = "is not a valid Building Mesh file.";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"bad magic", bdm_bytes(3, {BdmWallBytes{}}, "BDMX"), bad_file},
        {"version 4", bdm_bytes(4, {BdmWallBytes{}}), "Error: invalid version number \"4\" (file name: \""},
        {"version 0", bdm_bytes(0, {}), "Error: invalid version number \"0\""},
        {"cut in the second wall", std::vector<uint8_t>(good.begin(), good.end() - 100), bad_file},
        {"negative count", bdm_bytes(3, {BdmWallBytes{}}, "BDM_", -3), bad_file},
        {"count past the end", bdm_bytes(2, {BdmWallBytes{}}, "BDM_", 500), bad_file},
        {"name without its end", bdm_bytes(3, {unterminated}), bad_file},
        {"no count", std::vector<uint8_t>(good.begin(), good.begin() + 6), bad_file},
        {"a corner not a number", bdm_bytes(3, {BdmWallBytes{}, with_corner(1, 2, std::nanf(""))}), bad_file},
        {"an infinite corner", bdm_bytes(2, {with_corner(0, 0, -INFINITY)}), bad_file},
        {"a corner at 1.7e38", bdm_bytes(3, {with_corner(3, 1, 1.7e38f)}), bad_file},
        {"a corner just past a million", bdm_bytes(1, {with_corner(2, 0, 1.0001e6f)}), bad_file},
        {"empty", {}, bad_file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, because the check below expects a count of one, not a running
        // total.
        platform_message_box_reset_log();
        BldgMesh mesh;
        EXPECT_EQ(read(mesh, c.bytes), 0);
        EXPECT_EQ(platform_message_box_shown_count(), 1);
        // The message is searched for, not compared, so the table needs just the fixed part of the
        // text and not the temporary path inside it.
        EXPECT_NE(platform_message_box_last_text().find(c.message), std::string::npos)
            << platform_message_box_last_text();
        EXPECT_NE(platform_message_box_last_text().find("IN.BDM"), std::string::npos);
    }
    // A file with no walls is valid and loads as an empty mesh. The version 0 case above also has
    // no walls, so it is refused for its version alone.
    BldgMesh empty;
    EXPECT_EQ(read(empty, bdm_bytes(3, {})), 1);
    EXPECT_EQ(empty.live_count(), 0);
    // Corners at a million units either way are still a building's.
    BdmWallBytes far;
    // The limit itself is allowed in both directions: 1.0e6 loads, while 1.0001e6 in the table
    // above is refused.
    far.corners[0][0] = -1.0e6f;
    far.corners[2][2] = 1.0e6f;
    BldgMesh wide;
    EXPECT_EQ(read(wide, bdm_bytes(3, {far})), 1);
    EXPECT_EQ(wide.wall(1)->corners[2].z, 1.0e6f);
}

// Writing stores the walls in the opposite order, so one trip through a file turns 1, 2, 3 into 3,
// 2, 1 and a second trip turns them back. Code that keeps wall numbers across a save must allow
// for this.
TEST_F(BldgMeshFile, WritingReversesTheWallsAndTwiceRestoresThem) {
    BldgMesh mesh;
    for (int i = 0; i < 3; ++i) {
        const D3DVECTOR c[4] = {bdm_v(float(i), 0, 10), bdm_v(float(i), 0, 0), bdm_v(float(i) + 1, 0, 10),
                                bdm_v(float(i) + 1, 0, 0)};
        // Columns, style and first colour byte all depend on i, so each wall can be told apart
        // after reordering. All three are added as selected, to show later that the flag is not
        // kept.
        BldgWall* w = mesh.add_wall(c, 1, 1, i + 1, 3, "BDM01", i, 1);
        w->colours[0][0] = uint8_t(i);
    }
    // Writes one mesh and reads it into another. A failed ASSERT leaves just this lambda, not the
    // test, which is why the live counts are asserted again after both trips.
    auto round_trip = [&](BldgMesh& from, BldgMesh& to, const char* name, D3DVECTOR origin) {
        const std::string path = (dir / name).string();
        File out;
        ASSERT_TRUE(out.file_create(path.c_str(), 0));
        EXPECT_EQ(from.write(&out, origin), 1);
        // Closed before the same path is opened for reading, so that all the written bytes are in
        // the file.
        out.file_close();
        File in;
        ASSERT_TRUE(in.file_open(path.c_str(), 0));
        ASSERT_EQ(to.read(&in), 1);
    };
    BldgMesh once, twice;
    // The origin is subtracted from the corners on writing. Giving (1, 2, 3) once and zero the
    // second time means the shift is applied a single time: z 10 becomes 7 and stays 7.
    round_trip(mesh, once, "ONCE.BDM", bdm_v(1, 2, 3));
    round_trip(once, twice, "TWICE.BDM", bdm_v(0, 0, 0));
    ASSERT_EQ(once.live_count(), 3);
    ASSERT_EQ(twice.live_count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(once.wall(3 - i)->columns, i + 1); // reversed
        EXPECT_EQ(twice.wall(i + 1)->columns, i + 1);
        EXPECT_EQ(twice.wall(i + 1)->style, i);
        EXPECT_EQ(twice.wall(i + 1)->colours[0][0], i);
        EXPECT_EQ(twice.wall(i + 1)->corners[0].x, float(i) - 1.0f); // less the origin
        EXPECT_EQ(twice.wall(i + 1)->corners[0].z, 7.0f);
        EXPECT_EQ(twice.wall(i + 1)->selected, 0); // not stored
    }
}

// split_wall cuts the wall around the column under the given point and moves that column to its
// next variant. The wall is 500 wide with 5 columns, so x = 250 falls in the third, from 200 to
// 300, and leaves pieces of 2, 1 and 2 columns. At either end there is no piece on the outer side,
// so two walls result. Points off the wall count as the nearest end column.
TEST(BldgMeshWalls, SplitGivesTheColumnItsOwnVariant) {
    // The right edge stands 10 higher than the left, so the checks on z can tell which side an
    // inner edge took its height from.
    const D3DVECTOR c[4] = {bdm_v(0, 0, 30), bdm_v(0, 0, 0), bdm_v(500, 0, 40), bdm_v(500, 0, 10)};
    struct Case {
        float x;
        std::vector<int16_t> columns; // the new walls, in list order
        std::vector<int8_t> variants;
        std::vector<float> left_x;
    } cases[] = {
        {250, {2, 1, 2}, {2, 3, 2}, {0, 200, 300}},
        {-50, {1, 4}, {3, 2}, {0, 100}},
        {20, {1, 4}, {3, 2}, {0, 100}},
        {499, {4, 1}, {2, 3}, {0, 400}},
        {900, {4, 1}, {2, 3}, {0, 400}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.x);
        BldgMesh mesh;
        mesh.add_wall(c, 1, 2, 5, 6, "BDM01", 3, 0);
        ASSERT_EQ(mesh.split_wall(1, bdm_v(k.x, 0, 0)), 1);
        ASSERT_EQ(mesh.live_count(), int32_t(k.columns.size()));
        EXPECT_EQ(mesh.wall(1), nullptr); // the split wall's slot is free
        for (size_t n = 0; n < k.columns.size(); ++n) {
            // The pieces start at number 2, because they are added while the split wall still
            // holds number 1.
            const BldgWall* w = mesh.wall(int32_t(n) + 2);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->columns, k.columns[n]);
            EXPECT_EQ(w->variant, k.variants[n]);
            EXPECT_EQ(w->corners[0].x, k.left_x[n]);
            EXPECT_EQ(w->style, 3);
            EXPECT_EQ(w->wall_height, 6);
        }
        // Inner edges take the z of the side they stand for; the outer edges are the wall's own.
        const BldgWall* first = mesh.wall(2);
        const BldgWall* last = mesh.wall(int32_t(k.columns.size()) + 1);
        EXPECT_EQ(first->corners[0].z, 30.0f);
        // Heights are not interpolated along the cut. For x = 250 the first piece ends at x = 200,
        // where a straight line from 30 to 40 would give 34, yet the corner keeps the right side's
        // 40.
        EXPECT_EQ(first->corners[2].z, 40.0f);
        EXPECT_EQ(first->corners[3].z, 10.0f);
        EXPECT_EQ(last->corners[0].z, 30.0f);
        EXPECT_EQ(last->corners[1].z, 0.0f);
        EXPECT_EQ(last->corners[2].x, 500.0f);
    }
    // One column, or no width: nothing happens.
    BldgMesh mesh;
    mesh.add_wall(c, 1, 1, 1, 3, "BDM01", 0, 0);
    // All four corners share x and y, so the wall has four columns but no width from which to find
    // the column under a point.
    const D3DVECTOR flat[4] = {bdm_v(5, 5, 30), bdm_v(5, 5, 0), bdm_v(5, 5, 30), bdm_v(5, 5, 0)};
    mesh.add_wall(flat, 1, 1, 4, 3, "BDM01", 0, 0);
    EXPECT_EQ(mesh.split_wall(1, bdm_v(50, 0, 0)), 0);
    EXPECT_EQ(mesh.split_wall(2, bdm_v(5, 5, 0)), 0);
    EXPECT_EQ(mesh.live_count(), 2);
    EXPECT_EQ(mesh.wall(2)->columns, 4);
}

// The cycle depends on the band: band 1 goes 1, 2, 3 and back to 1, band 2 swaps 1 and 3, and
// other bands stay as they are. A variant outside its band's cycle, such as 4 in band 1 or 2 in
// band 2, is left alone.
TEST(BldgMeshWalls, CycleStateAndNormal) {
    struct Case {
        int8_t band, variant, next;
    } cases[] = {{1, 1, 2}, {1, 2, 3}, {1, 3, 1}, {1, 4, 4}, {2, 1, 3},
                 {2, 3, 1}, {2, 2, 2}, {3, 1, 1}, {0, 1, 1}};
    for (const Case& c : cases) {
        BldgWall w{};
        w.band = c.band;
        w.variant = c.variant;
        w.cycle_state();
        EXPECT_EQ(w.variant, c.next) << int(c.band) << "/" << int(c.variant);
    }
    BldgWall w{};
    const D3DVECTOR c[4] = {bdm_v(0, 0, 10), bdm_v(0, 0, 0), bdm_v(10, 0, 10), bdm_v(10, 0, 0)};
    std::memcpy(w.corners, c, sizeof c);
    D3DVECTOR n;
    // The wall lies in the plane y = 0, so its normal could point either way along y. The corner
    // order decides for -y, and the length is 1 although the edges are 10 long.
    w.get_normal(n);
    EXPECT_FLOAT_EQ(n.x, 0.0f);
    EXPECT_FLOAT_EQ(n.y, -1.0f);
    EXPECT_FLOAT_EQ(n.z, 0.0f);
    // A wall collapsed to a point has no direction: the zero normal, never a NaN.
    for (D3DVECTOR& p : w.corners)
        p = bdm_v(3, 3, 3);
    w.get_normal(n);
    EXPECT_EQ(n.x, 0.0f);
    EXPECT_EQ(n.y, 0.0f);
    EXPECT_EQ(n.z, 0.0f);
}

TEST(BldgMeshWalls, SelectionAndBounds) {
    BldgMesh mesh;
    const D3DVECTOR a[4] = {bdm_v(0, 0, 10), bdm_v(0, 0, 0), bdm_v(10, 0, 10), bdm_v(10, 0, 0)};
    const D3DVECTOR b[4] = {bdm_v(-5, 7, 30), bdm_v(-5, 7, 0), bdm_v(2, 7, 30), bdm_v(2, 7, 0)};
    BoundBox box{{1, 1, 1}, {2, 2, 2}};
    mesh.get_bounds(box);
    EXPECT_EQ(box.min.x, 1.0f); // no wall: left as given
    BldgWall* first = mesh.add_wall(a, 1, 1, 1, 1, "BDM01", 0, 0);
    mesh.add_wall(b, 1, 1, 1, 1, "BDM01", 0, 1);
    mesh.get_bounds(box);
    EXPECT_EQ(box.min.x, -5.0f);
    EXPECT_EQ(box.max.y, 7.0f);
    EXPECT_EQ(box.max.z, 30.0f);
    // Each flag is flipped on its own, so the unselected first wall becomes selected and the
    // selected second one does not stay so.
    mesh.toggle_selected_all();
    EXPECT_EQ(mesh.wall(1)->selected, 1);
    EXPECT_EQ(mesh.wall(2)->selected, 0);
    // Removing wall 1 does not renumber wall 2, so numbers held elsewhere for the remaining walls
    // stay good.
    mesh.delete_selected();
    EXPECT_EQ(mesh.live_count(), 1);
    EXPECT_EQ(mesh.wall(1), nullptr);
    BldgWall* again = mesh.add_wall(a, 2, 1, 1, 1, "BDM01", 0, 0); // takes the freed slot
    EXPECT_EQ(mesh.wall(1), again);
    mesh.remove_wall(again);
    EXPECT_EQ(mesh.live_count(), 1);
    mesh.remove_wall(first); // no longer in the mesh: nothing happens
    EXPECT_EQ(mesh.live_count(), 1);
    mesh.set_selected_all(1);
    EXPECT_EQ(mesh.wall(2)->selected, 1);
    mesh.clear();
    EXPECT_EQ(mesh.walls.count, 0);
}

// ---- the builder ----

namespace {

// A copy of what build_plane made, needed because the Plane itself ends with bdm_build.
struct BuiltQuads {
    std::vector<VertexLit> v;
    std::vector<PlaneFace> faces;
    int32_t materials = 0;
};

// Builds the mesh into a plane created with no vertices, faces or materials, so all that is found
// afterwards comes from build_plane. The cast of the vertices relies on the build using the
// VertexLit layout. The stage mode is checked here for every test that builds through this helper.
BuiltQuads bdm_build(BldgMesh& mesh) {
    Plane plane(1, 0);
    plane.create(0, 0, 0, 1);
    mesh.build_plane(&plane, 1);
    BuiltQuads out;
    const VertexLit* v = static_cast<const VertexLit*>(plane.own_vertices());
    out.v.assign(v, v + plane.vertex_count);
    out.faces.assign(plane.faces, plane.faces + plane.face_count);
    out.materials = plane.material_count;
    for (int32_t m = 0; m < plane.material_count; ++m)
        EXPECT_EQ(plane.materials[m].stage_mode, BldgMesh::STAGE_MODE);
    return out;
}

// Three walls one above the other on the plane y = 0: base 0-40, middle 40-160, top 160-200.
void bdm_stack(BldgMesh& mesh, int32_t columns, uint8_t selected_middle) {
    const D3DVECTOR base[4] = {bdm_v(0, 0, 40), bdm_v(0, 0, 0), bdm_v(200, 0, 40), bdm_v(200, 0, 0)};
    const D3DVECTOR mid[4] = {bdm_v(0, 0, 160), bdm_v(0, 0, 40), bdm_v(200, 0, 160), bdm_v(200, 0, 40)};
    const D3DVECTOR top[4] = {bdm_v(0, 0, 200), bdm_v(0, 0, 160), bdm_v(200, 0, 200), bdm_v(200, 0, 160)};
    mesh.add_wall(base, 1, 1, columns, 1, "BDM01", 2, 0);
    // The lower-case name is deliberate: the merge test expects one material and joined quads,
    // which requires texture names to match without regard to case.
    mesh.add_wall(mid, 2, 1, columns, 3, "bdm01", 2, selected_middle);
    mesh.add_wall(top, 3, 1, columns, 1, "BDM01", 2, 0);
}

} // namespace

TEST(BldgMeshBuild, OneBaseWallIsOneTexturedQuad) {
    BldgMesh mesh;
    const D3DVECTOR c[4] = {bdm_v(0, 0, 40), bdm_v(0, 0, 0), bdm_v(100, 0, 40), bdm_v(100, 0, 0)};
    BldgWall* w = mesh.add_wall(c, 1, 1, 1, 1, "BDM01", 0, 0);
    w->colours[1][0] = 0; // bottom-left without red
    const BuiltQuads q = bdm_build(mesh);
    ASSERT_EQ(q.v.size(), 4u);
    ASSERT_EQ(q.faces.size(), 2u);
    // The two triangles share the edge from vertex 1 to vertex 2 and run the same way round, so
    // both face the same side.
    EXPECT_EQ(q.faces[0].v[0], 0);
    EXPECT_EQ(q.faces[0].v[1], 1);
    EXPECT_EQ(q.faces[0].v[2], 2);
    EXPECT_EQ(q.faces[1].v[0], 2);
    EXPECT_EQ(q.faces[1].v[1], 1);
    EXPECT_EQ(q.faces[1].v[2], 3);
    EXPECT_EQ(q.materials, 1);
    // UL, LL, UR, LR.
    const float u0 = 0.5f / 1024, u1 = 127.5f / 1024, vt = 512.5f / 1024, vb = 591.5f / 1024;
    // Each row is x, z, u, v. The texture cell spans 0 to 128 across and 512 to 592 down, and each
    // coordinate is drawn in by half a unit, for instance 127.5 / 1024 instead of 128 / 1024, so
    // that sampling does not pick up the neighbouring cell.
    const float want[4][5] = {{0, 40, u0, vt}, {0, 0, u0, vb}, {100, 40, u1, vt}, {100, 0, u1, vb}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(q.v[size_t(i)].x, want[i][0]);
        EXPECT_FLOAT_EQ(q.v[size_t(i)].z, want[i][1]);
        EXPECT_FLOAT_EQ(q.v[size_t(i)].u, want[i][2]);
        EXPECT_FLOAT_EQ(q.v[size_t(i)].v, want[i][3]);
        EXPECT_FLOAT_EQ(q.v[size_t(i)].ny, -1.0f); // facing the viewer that sees corner 0 on the left
    }
    EXPECT_EQ(q.v[0].diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(q.v[1].diffuse, 0xFF00FFFFu); // stored blue, green, red, alpha
}

// Three stacked walls would be three quads per column; when texture, style and colours agree, one
// quad covers them from z 0 to z 200. It takes its upper v from the top wall and its lower v from
// the base wall.
TEST(BldgMeshBuild, StackedWallsOfOneColourMergeIntoOneQuadPerColumn) {
    BldgMesh mesh;
    bdm_stack(mesh, 2, 0);
    const BuiltQuads q = bdm_build(mesh);
    ASSERT_EQ(q.v.size(), 8u); // two columns, one quad each
    EXPECT_EQ(q.materials, 1);
    for (size_t i = 0; i < q.v.size(); i += 4) {
        EXPECT_FLOAT_EQ(q.v[i].z, 200.0f);
        EXPECT_FLOAT_EQ(q.v[i].v, (256.0f - 85.333336f + 0.5f) / 1024); // the top band's, one unit
        EXPECT_FLOAT_EQ(q.v[i + 1].z, 0.0f);
        EXPECT_FLOAT_EQ(q.v[i + 1].v, 591.5f / 1024); // the base band's
        // Style 2 selects the strip from 256 to 384, and both columns repeat the same strip, so u
        // does not depend on the column.
        EXPECT_FLOAT_EQ(q.v[i].u, (2 * 128 + 0.5f) / 1024);
        EXPECT_FLOAT_EQ(q.v[i + 2].u, (3 * 128 - 0.5f) / 1024);
    }
    // The left edges are at 0 and 100. Their sum is checked so that the columns may come in either
    // order.
    EXPECT_FLOAT_EQ(q.v[0].x + q.v[4].x, 100.0f); // one quad over each half
}

TEST(BldgMeshBuild, SelectedOrUnevenWallsNeverMerge) {
    BldgMesh selected;
    bdm_stack(selected, 1, 1);
    BuiltQuads q = bdm_build(selected);
    // Three walls of one column stay three quads of four vertices; the same stack merged would
    // have four vertices.
    ASSERT_EQ(q.v.size(), 12u);
    // One selected wall colours its own four vertices and must not tint the walls above and below.
    int blue = 0;
    for (const VertexLit& v : q.v)
        blue += v.diffuse == 0x880000FFu;
    EXPECT_EQ(blue, 4);

    BldgMesh tinted;
    bdm_stack(tinted, 1, 0);
    // A single differing corner is enough to keep the whole stack apart, since a merged quad has
    // colours at its four outer corners alone.
    tinted.wall(2)->colours[0][1] = 0; // the middle's top-left corner
    EXPECT_EQ(bdm_build(tinted).v.size(), 12u);
}

TEST(BldgMeshBuild, RowsAndBandsOfTheAtlas) {
    // A middle wall of height 6 has two rows, each the whole middle band; a top wall of height 4
    // has a full row and a last row of one unit.
    BldgMesh mesh;
    const D3DVECTOR mid[4] = {bdm_v(0, 0, 60), bdm_v(0, 0, 0), bdm_v(10, 0, 60), bdm_v(10, 0, 0)};
    mesh.add_wall(mid, 2, 1, 1, 6, "BDM01", 0, 0);
    BuiltQuads q = bdm_build(mesh);
    ASSERT_EQ(q.v.size(), 8u);
    for (size_t i = 0; i < 8; i += 4) {
        EXPECT_FLOAT_EQ(q.v[i].v, 0.5f / 1024);
        EXPECT_FLOAT_EQ(q.v[i + 1].v, 511.5f / 1024);
    }
    // Sorted because the order in which rows are emitted is not part of what is tested. Six units
    // over 60 give 10 each, so rows of three units end at 30 and 60.
    std::vector<float> z_tops = {q.v[0].z, q.v[4].z};
    std::sort(z_tops.begin(), z_tops.end());
    EXPECT_FLOAT_EQ(z_tops[0], 30.0f);
    EXPECT_FLOAT_EQ(z_tops[1], 60.0f);

    BldgMesh top;
    const D3DVECTOR t[4] = {bdm_v(0, 0, 40), bdm_v(0, 0, 0), bdm_v(10, 0, 40), bdm_v(10, 0, 0)};
    top.add_wall(t, 3, 2, 1, 4, "BDM01", 0, 0);
    q = bdm_build(top);
    ASSERT_EQ(q.v.size(), 8u);
    std::vector<float> v_tops = {q.v[0].v, q.v[4].v};
    std::sort(v_tops.begin(), v_tops.end());
    // A unit of the top band is 85.33 high, counted upwards from 256. Three units reach 0, giving
    // 0.5 / 1024 with the inset, and one unit reaches 170.67, giving 171.17 / 1024.
    EXPECT_FLOAT_EQ(v_tops[0], (256.0f - 3 * 85.333336f + 0.5f) / 1024);
    EXPECT_FLOAT_EQ(v_tops[1], (256.0f - 1 * 85.333336f + 0.5f) / 1024);
}

// One wall whose band and variant have no place in the atlas cancels the build for the whole mesh,
// including the three good walls added before it. The plane must stay empty, not hold a partial
// result.
TEST(BldgMeshBuild, AWallOffTheAtlasLeavesThePlaneUntouched) {
    struct Case {
        int8_t band, variant;
    } cases[] = {{2, 2}, {0, 1}, {1, 0}, {1, 4}, {4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.band) + "/" + std::to_string(c.variant));
        BldgMesh mesh;
        bdm_stack(mesh, 1, 0);
        const D3DVECTOR w[4] = {bdm_v(0, 0, 10), bdm_v(0, 0, 0), bdm_v(10, 0, 10), bdm_v(10, 0, 0)};
        mesh.add_wall(w, c.band, c.variant, 1, 1, "BDM01", 0, 0);
        Plane plane(1, 0);
        plane.create(0, 0, 0, 1);
        mesh.build_plane(&plane, 1);
        EXPECT_EQ(plane.vertex_count, 0);
        EXPECT_EQ(plane.face_count, 0);
        EXPECT_EQ(plane.material_count, 0);
    }
    // More quads than 16-bit indices reach is refused the same way.
    BldgMesh huge;
    const D3DVECTOR w[4] = {bdm_v(0, 0, 10), bdm_v(0, 0, 0), bdm_v(10, 0, 10), bdm_v(10, 0, 0)};
    // 20000 columns need 20000 quads of four vertices, that is 80000, while a 16-bit index ends at
    // 65535.
    huge.add_wall(w, 1, 1, 20000, 1, "BDM01", 0, 0);
    Plane plane(1, 0);
    plane.create(0, 0, 0, 1);
    huge.build_plane(&plane, 1);
    EXPECT_EQ(plane.vertex_count, 0);
}

// A decor model whose building mesh file is damaged stops the program naming the file; the
// game's data is broken, so there is nothing to go on with.
TEST_F(BldgMeshFile, ADamagedDecorModelStopsWithTheFilesName) {
    const std::vector<uint8_t> whole = bdm_bytes(3, {BdmWallBytes{}});
    put("BAD.BDM", std::vector<uint8_t>(whole.begin(), whole.end() - 40));
    // The folder is given with its closing slash, ready to be put in front of the file name.
    const std::string folder = dir.string() + "/";
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The statement runs in a child process, so the exit and the model added to decor_info_array
    // do not affect the parent. Both the exit code and the error output must match.
    EXPECT_EXIT(
        {
            DecorInfo* model = decor_info_array.add("BAD", folder.c_str());
            model->get_mesh();
        },
        ::testing::ExitedWithCode(254), "Error reading file: \".*BAD\\.BDM\"");
}
