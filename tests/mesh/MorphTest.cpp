// Morph targets: the ".MDA" and ".MA" readers and their refusals, snapping, blending and
// weighted mixes on the game clock, the weight curves, copying and appending morphs, the
// write into planes of each kind, and the morphs an actor keeps and applies when drawn.
#include "ActorBuild.h"
#include "MeshRecordBytes.h"
#include "PlaneBuild.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"
#include "mesh/MorphAnim.h"
#include "mesh/MorphData.h"
#include "mesh/SkinData.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// ---- fixture files -------------------------------------------------------------------------

struct MdaVertex {
    // Counted from the start of the vertex's own group, not of the mesh. After a group of 4 mesh
    // vertices, index 2 here stands for mesh vertex 6.
    int32_t index;
    D3DVECTOR position, normal;
};
struct MdaGroup {
    // Counts the group's mesh vertices whether they morph or not, because the indices of later
    // groups start after this number. The length of the morph list plays no part in that offset.
    int32_t vertices; // mesh vertices of the group
    std::vector<MdaVertex> morph;
};
// The index names a mesh vertex of the group, not a slot in its morph list, and it must appear in
// that list. The shape is held twice, as full values and as deltas from the base, so the two have
// to agree.
struct MdaEntry {
    int32_t index;
    D3DVECTOR position, normal, position_delta, normal_delta;
};
struct MdaTarget {
    std::string name;
    // Needs one inner list per group, in the order of the groups given to mda_bytes, with an empty
    // list where the target moves nothing. The group count is not repeated in the file, so a
    // missing list would put the reader out of step.
    std::vector<std::vector<MdaEntry>> groups; // entries per group
};

// Returns the stream so that calls can be nested. The innermost call writes first, which makes a
// nested line read from the inside out.
MeshBytes& vec(MeshBytes& b, const D3DVECTOR& v) {
    return b.f3(v.x, v.y, v.z);
}

// Writes the groups first: their count, then for each its mesh vertex count, morph vertex count
// and morph vertices. The targets follow: their count, then for each a 50-byte name and one
// counted entry list per group. Counts come from the vectors, so a wrong count has to be patched
// into the finished bytes.
std::vector<uint8_t> mda_bytes(const std::vector<MdaGroup>& groups, const std::vector<MdaTarget>& targets) {
    MeshBytes b;
    b.i32(int32_t(groups.size()));
    for (const MdaGroup& g : groups) {
        b.i32(g.vertices).i32(int32_t(g.morph.size()));
        for (const MdaVertex& v : g.morph)
            vec(vec(b.i32(v.index), v.position), v.normal);
    }
    b.i32(int32_t(targets.size()));
    for (const MdaTarget& t : targets) {
        char name[50] = {};
        // The name field has a fixed size and is filled up with zeros. The minimum keeps a longer
        // name from overrunning it; a name of 50 characters or more leaves no terminating zero.
        std::memcpy(name, t.name.data(), std::min<size_t>(t.name.size(), 50));
        b.b.insert(b.b.end(), name, name + 50);
        for (const auto& entries : t.groups) {
            b.i32(int32_t(entries.size()));
            for (const MdaEntry& e : entries)
                vec(vec(vec(vec(b.i32(e.index), e.position), e.normal), e.position_delta), e.normal_delta);
        }
    }
    return b.b;
}

struct MaTrack {
    std::string name;
    std::vector<std::pair<float, float>> keys; // time, weight
};

// Writes the track count and the length, then for each track a 50-byte name, a key count and the
// time and weight pairs. Keys are written in the order given, so a test can put them out of order
// on purpose.
std::vector<uint8_t> ma_bytes(float length, const std::vector<MaTrack>& tracks) {
    MeshBytes b;
    b.i32(int32_t(tracks.size())).f32(length);
    for (const MaTrack& t : tracks) {
        char name[50] = {};
        std::memcpy(name, t.name.data(), std::min<size_t>(t.name.size(), 50));
        b.b.insert(b.b.end(), name, name + 50);
        b.i32(int32_t(t.keys.size()));
        for (const auto& [time, weight] : t.keys)
            b.f32(time).f32(weight);
    }
    return b.b;
}

// The normal of each base vertex in these fixtures. entry() subtracts it to get the normal delta,
// so a base vertex with another normal would make the deltas disagree with the full values.
const D3DVECTOR UP = {0, 0, 1};

// An entry whose deltas agree with a base vertex.
MdaEntry entry(int32_t index, const D3DVECTOR& base, const D3DVECTOR& p, const D3DVECTOR& n = {0, 1, 0}) {
    // For example entry(2, B2, {1, 1, 8}) gives the position delta {0, 0, 8} and, with the default
    // normal, the normal delta {0, 1, -1}.
    return {index, p, n, {p.x - base.x, p.y - base.y, p.z - base.z}, {n.x - UP.x, n.y - UP.y, n.z - UP.z}};
}

// The face: the unit quad's corners 1 and 2 morph. "rest" is the base shape; "smile" lifts
// corner 1 by 4 and corner 2 by 8 along z (normals turn to +y); "wide" moves corner 2 in x.
const D3DVECTOR B1 = {1, 0, 0}, B2 = {1, 1, 0};
// One group of 4 mesh vertices with two that morph. In the morph's own arrays corner 1 is
// therefore slot 0 and corner 2 is slot 1, while in a plane they keep the indices 1 and 2.
std::vector<MdaGroup> face_groups() {
    return {{4, {{1, B1, UP}, {2, B2, UP}}}};
}
// Target numbers start at 1: rest is 1, Smile is 2 and wide is 3. The capital in "Smile" makes the
// lookups by "smile" depend on names being compared without case.
std::vector<MdaTarget> face_targets() {
    return {{"rest", {{}}},
            {"Smile", {{entry(1, B1, {1, 0, 4}), entry(2, B2, {1, 1, 8})}}},
            {"wide", {{entry(2, B2, {3, 1, 0}, UP)}}}};
}
std::vector<uint8_t> face() {
    return mda_bytes(face_groups(), face_targets());
}

// Goes straight to read() with bytes in memory, so no file is needed and a refusal comes back as
// false instead of ending the program. The two steps after a good read stand in for what load()
// leaves behind: the loaded mark and the first target as the current shape.
bool read_mda(MorphData& m, const std::vector<uint8_t>& bytes, const D3DMATRIX* matrix = nullptr) {
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
    const bool ok = m.read(f, matrix);
    if (ok) {
        m.loaded = 1;
        // Reading targets[0] relies on read() refusing a file without targets.
        m.set_target(m.targets[0].name);
    }
    return ok;
}

// The morph must be read first, because tracks are matched to its targets by name.
bool read_ma(MorphAnim& a, const MorphData& m, const std::vector<uint8_t>& bytes) {
    FileMem f;
    f.file_open_mem(bytes.data(), int32_t(bytes.size()), 0, 0);
    return a.read(f, m);
}

const VertexLit& vertex(const Plane& p, int i) {
    return lit(p)[i];
}

class Morph : public ::testing::Test {
protected:
    FileTestDir dir;
    // Ends with a slash because the file name is joined straight onto it, as the expected error
    // texts show.
    std::string folder;

    void SetUp() override {
        folder = dir.dir + "/MORPH/";
        // The clock is global, so a time set by an earlier test would carry over. Starting at 1000
        // gives the blend times below a fixed origin.
        sys.game_time_ms = 1000;
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        dir.write("MORPH/" + name, bytes);
    }
    static void at(uint32_t t) { sys.game_time_ms = t; }
};

} // namespace

// ---- reading -----------------------------------------------------------------------------------

TEST_F(Morph, LoadReadsGroupsTargetsAndStartsOnTheFirstTarget) {
    // Two groups: the second's indices follow the first's 4 mesh vertices.
    const std::vector<MdaGroup> groups = {{4, {{2, {2, 0, 0}, UP}}},
                                          {3, {{0, {0, 5, 0}, UP}, {2, {2, 5, 0}, UP}}}};
    // Both targets list index 2, but in different groups: "Open" means mesh vertex 4 + 2 = 6 and
    // "shut" means mesh vertex 2. Mixing up the groups would move the wrong vertex.
    const std::vector<MdaTarget> targets = {{"Open", {{}, {entry(2, {2, 5, 0}, {2, 5, 1})}}},
                                            {"shut", {{entry(2, {2, 0, 0}, {2, 0, -1})}, {}}}};
    write("JAW.MDA", mda_bytes(groups, targets));
    D3DMATRIX shift;
    matrix_translation(shift, {10, 0, 0});
    MorphData m;
    m.load("jaw", folder.c_str(), "JAW", &shift);
    ASSERT_EQ(m.loaded, 1);
    EXPECT_STREQ(m.name, "jaw");
    // The sum of both group sizes, 4 + 3. It is where the indices of a morph appended later begin.
    EXPECT_EQ(m.vertex_base, 7);
    ASSERT_EQ(m.vertex_count, 3);
    EXPECT_EQ(m.vertex_indices[0], 2);
    EXPECT_EQ(m.vertex_indices[1], 4);
    EXPECT_EQ(m.vertex_indices[2], 6);
    ASSERT_EQ(m.target_count, 2);
    // find_target counts from 1 and keeps 0 for "not found", so target n lies at targets[n - 1].
    EXPECT_EQ(m.find_target("OPEN"), 1);
    EXPECT_EQ(m.find_target("Shut"), 2);
    EXPECT_EQ(m.find_target("grin"), 0);
    // Positions move as points, normals and deltas as directions.
    EXPECT_FLOAT_EQ(m.base_positions[0].x, 12);
    EXPECT_FLOAT_EQ(m.base_normals[0].z, 1);
    const MorphData::Target& open = m.targets[0];
    EXPECT_FLOAT_EQ(open.positions[2].x, 12);
    EXPECT_FLOAT_EQ(open.positions[2].z, 1);
    // A delta moved as a point would read 10 here, from the shift.
    EXPECT_FLOAT_EQ(open.position_deltas[2].x, 0);
    EXPECT_FLOAT_EQ(open.position_deltas[2].z, 1);
    // Vertices a target does not list keep the base shape and no delta.
    EXPECT_FLOAT_EQ(open.positions[0].x, 12);
    EXPECT_FLOAT_EQ(open.position_deltas[0].z, 0);
    EXPECT_EQ(m.current_target, 1);
    EXPECT_FLOAT_EQ(m.current_positions[2].z, 1);
}

TEST_F(Morph, DamagedContentIsRefusedAndLeavesTheMorphEmpty) {
    auto replaced_groups = [](std::vector<MdaGroup> g) { return mda_bytes(g, face_targets()); };
    auto replaced_targets = [](std::vector<MdaTarget> t) { return mda_bytes(face_groups(), t); };
    std::vector<uint8_t> huge_groups = face();
    // Turns the group count in bytes 0 to 3 into 0x7FFFFFFF, stored low byte first. It is
    // positive, so a test for negative counts alone does not catch it.
    huge_groups[0] = 0xFF, huge_groups[1] = 0xFF, huge_groups[2] = 0xFF, huge_groups[3] = 0x7F;
    std::vector<uint8_t> cut = face();
    cut.resize(cut.size() - 3);
    std::vector<uint8_t> bad_vertex_count = face();
    // The group count takes bytes 0 to 3 and the first group's vertex count bytes 4 to 7, so the
    // morph vertex count starts at byte 8. It becomes 0x7F0000F0, far more records than the data
    // holds.
    bad_vertex_count[8] = 0xF0, bad_vertex_count[11] = 0x7F; // group 1's morph vertices
    // The index cases sit just past a limit. Entry 3 lies inside the group of 4 but is not one of
    // its morph vertices 1 and 2; morph vertex 4 is one past the group's last index, 3.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no target", replaced_targets({})},
        {"an entry naming no morph vertex", replaced_targets({{"a", {{entry(3, B1, B1)}}}})},
        {"entries out of the group's order",
         replaced_targets({{"a", {{entry(2, B2, B2), entry(1, B1, B1)}}}})},
        {"a morph vertex past its group", replaced_groups({{4, {{4, B1, UP}}}})},
        {"a negative morph vertex", replaced_groups({{4, {{-1, B1, UP}}}})},
        {"a negative group size", replaced_groups({{-4, {{1, B1, UP}}}})},
        {"groups past the end", huge_groups},
        {"morph vertices past the end", bad_vertex_count},
        {"cut short", cut},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted before the morph exists and compared after its scope has closed, so blocks taken
        // by a read that fails halfway must have been given back.
        const int32_t blocks = mem.count;
        {
            MorphData m;
            EXPECT_FALSE(read_mda(m, c.bytes));
            EXPECT_EQ(m.target_count, 0);
            EXPECT_EQ(m.vertex_count, 0);
            EXPECT_EQ(m.targets, nullptr);
            EXPECT_EQ(m.vertex_indices, nullptr);
        }
        EXPECT_EQ(mem.count, blocks);
    }
    // The unedited fixture has to read well, or the refusals above would prove nothing about the
    // edits.
    MorphData sound;
    EXPECT_TRUE(read_mda(sound, face()));
}

TEST_F(Morph, DamagedAnimationsAreRefused) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    std::vector<uint8_t> cut = ma_bytes(100, {{"smile", {{0, 0}, {100, 1}}}});
    cut.resize(cut.size() - 1);
    // The key at NAN is there because comparisons with it are false: an order check that merely
    // asks whether a time is smaller than the previous one would let it through.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"more tracks than targets",
         ma_bytes(100, {{"rest", {}}, {"smile", {}}, {"wide", {}}, {"rest", {}}})},
        {"a target the morph lacks", ma_bytes(100, {{"grin", {{0, 1}}}})},
        {"one target twice", ma_bytes(100, {{"smile", {{0, 1}}}, {"SMILE", {{0, 0}}}})},
        {"keys out of time order", ma_bytes(100, {{"smile", {{50, 1}, {10, 0}}}})},
        {"a key at no time", ma_bytes(100, {{"smile", {{NAN, 1}}}})},
        {"a negative track count",
         [] {
             // Built by hand because ma_bytes takes the count from a vector's size and cannot
             // write a negative one.
             MeshBytes b;
             return b.i32(-1).f32(100).b;
         }()},
        {"cut short", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MorphAnim a;
        EXPECT_FALSE(read_ma(a, m, c.bytes));
        EXPECT_EQ(a.tracks, nullptr);
        EXPECT_EQ(a.track_count, 0);
    }
    MorphAnim a;
    ASSERT_TRUE(read_ma(a, m, ma_bytes(100, {{"SMILE", {{0, 0}, {100, 1}}}})));
    // The file has one track but the result has one per target, in target order. "SMILE" lands in
    // slot 1, and targets the file does not name get a track without keys.
    EXPECT_EQ(a.track_count, 3);
    EXPECT_EQ(a.tracks[0].key_count, 0);
    EXPECT_EQ(a.tracks[1].key_count, 2);
    EXPECT_FLOAT_EQ(a.length, 100);
}

TEST_F(Morph, MissingAndDamagedFilesEndTheProgramNamingTheFile) {
    // Well formed apart from having no targets, so it is the content that gets refused, not a
    // short read.
    write("BAD.MDA", mda_bytes(face_groups(), {}));
    write("FACE.MDA", face());
    write("BAD.MA", ma_bytes(100, {{"grin", {{0, 1}}}}));
    // Readable on its own. It is refused as a second file because the first file has no target
    // called "grin".
    write("MORE.MDA", mda_bytes(face_groups(), {{"grin", {{}}}}));
    // Each case loads a morph, then a second morph file or an animation when named.
    const std::string data = "Error loading Morph Data : " + folder,
                      anim = "Error loading Morph Animation : " + folder;
    // A null name skips that step. The step that is expected to fail is the last one named in a
    // case.
    const struct {
        const char *morph, *more, *anim;
        std::string text;
    } cases[] = {
        {"NONE", nullptr, nullptr, data + "NONE.MDA"}, {"BAD", nullptr, nullptr, data + "BAD.MDA"},
        {"FACE", "MORE", nullptr, data + "MORE.MDA"},  {"FACE", nullptr, "NONE", anim + "NONE.MA"},
        {"FACE", nullptr, "BAD", anim + "BAD.MA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The block runs in a child process, so ending the program does not end the test. If
        // nothing is refused, the closing exit with 0 fails the check on the exit code. The
        // expected code is cut to 8 bits because that is what an exit status holds on POSIX
        // systems.
        EXPECT_EXIT(
            {
                MorphData m;
                m.load("face", folder.c_str(), c.morph, nullptr);
                if (c.more) m.load_more(folder.c_str(), c.more, nullptr);
                MorphAnim a;
                if (c.anim) a.load(folder.c_str(), c.anim, m);
                std::exit(0);
            },
            testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), c.text);
    }
}

// ---- shape on the game clock -------------------------------------------------------------------

TEST_F(Morph, BlendMovesByElapsedShareAndSnapsOntoTheTargetAtItsEnd) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    Plane p;
    build_quad(p);
    at(1000);
    m.blend_to("smile", 1000);
    // While a blend runs the shape is on no target, which 0 stands for. The number is set once the
    // blend has ended.
    EXPECT_EQ(m.current_target, 0);
    // 250 of 1000 ms is a quarter of the way: 4 * 0.25 = 1 for corner 1 and 8 * 0.25 = 2 for
    // corner 2.
    at(1250);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 1);
    EXPECT_FLOAT_EQ(vertex(p, 2).z, 2);
    // At half time the mixed normal is {0, 0.5, 0.5}. Its length is the root of 0.5, so dividing
    // by it gives about 0.707 for both y and z.
    at(1500);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 2);
    EXPECT_FLOAT_EQ(vertex(p, 2).z, 4);
    // Normals are written normalised: halfway from +z to +y.
    EXPECT_NEAR(vertex(p, 1).ny, std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(vertex(p, 1).nz, std::sqrt(0.5f), 1e-6);
    at(2000);
    m.apply(&p, nullptr);
    EXPECT_EQ(m.current_target, 2);
    // Compared exactly, unlike the steps before: at its end the shape must equal the target's own
    // values, with no rounding left over from the mix.
    EXPECT_EQ(vertex(p, 1).z, 4.0f);
    EXPECT_EQ(vertex(p, 2).z, 8.0f);
    EXPECT_EQ(vertex(p, 1).ny, 1.0f);
    // Vertices the morph does not hold stay.
    EXPECT_EQ(vertex(p, 0).z, 0.0f);
    EXPECT_EQ(vertex(p, 3).z, 0.0f);
}

TEST_F(Morph, TwoAppliesInOneMillisecondWriteThePlaneOnce) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    m.set_target("smile");
    Plane p;
    build_quad(p);
    m.apply(&p, nullptr);
    EXPECT_EQ(vertex(p, 1).z, 4.0f);
    p.change_flags = 0;
    // A mark placed behind the morph's back. It survives the next apply if that writes nothing,
    // and is overwritten with 4 once the clock has moved on.
    static_cast<VertexLit*>(p.get_vertices(nullptr))[1].z = -7;
    m.apply(&p, nullptr);
    EXPECT_EQ(vertex(p, 1).z, -7.0f);
    EXPECT_EQ(p.change_flags, 0u);
    at(1001);
    m.apply(&p, nullptr);
    EXPECT_EQ(vertex(p, 1).z, 4.0f);
    EXPECT_NE(p.change_flags & Plane::CHANGED_VERTICES, 0u);
}

TEST_F(Morph, BlendStartedInThePastCatchesUpAndUnknownNamesKeepTheShape) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    Plane p;
    build_quad(p);
    at(5000);
    // Started 500 ms before the current time with a length of 1000, so the first apply finds it
    // half done: 4 * 0.5 = 2.
    m.blend_to_at("smile", 4500, 1000);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 2);
    // A new blend from a time inside the running one first takes the shape to where the old one
    // stood then (25 %), and runs from there: a quarter of the way to "wide" by 5000.
    m.blend_to_at("wide", 4750, 1000);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 0.75f);
    at(5750);
    m.apply(&p, nullptr);
    EXPECT_EQ(m.current_target, 3);
    EXPECT_EQ(vertex(p, 1).z, 0.0f);
    EXPECT_EQ(vertex(p, 2).x, 3.0f);
    // A name the morph lacks neither blends nor moves the shape.
    m.blend_to("grin", 500);
    m.blend_to_at("grin", 5750, 500);
    EXPECT_EQ(m.current_target, 3);
    // Unlike the blends, set_target clears the current target for an unknown name, yet the shape
    // stays: corner 2 still has x = 3 below.
    m.set_target("grin");
    EXPECT_EQ(m.current_target, 0);
    at(5800);
    m.apply(&p, nullptr);
    EXPECT_EQ(vertex(p, 2).x, 3.0f);
    // A blend whose time has passed is a snap.
    m.blend_to_at("smile", 100, 1000);
    EXPECT_EQ(m.current_target, 2);
}

TEST_F(Morph, WeightedMixesReachTheirDestinationAndStayThere) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    Plane p;
    build_quad(p);
    // One weight per target in target order: rest, smile, wide.
    const float half_smile[3] = {0, 0.5f, 0};
    m.set_weights(half_smile);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 2);

    // Weights are not scaled to a sum of 1. Both targets act in full on corner 2: smile adds 8 to
    // z, and wide adds 2 to x, taking it from 1 to 3.
    const float smile_and_wide[3] = {0, 1, 1};
    m.blend_to_weights_at(smile_and_wide, 1000, 1000);
    // The steps on the way matter: the end must be reached exactly once more time has passed,
    // however many applies came between.
    for (uint32_t t : {1250u, 1500u, 2000u}) {
        at(t);
        m.apply(&p, nullptr);
    }
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 4);
    EXPECT_FLOAT_EQ(vertex(p, 2).z, 8);
    EXPECT_FLOAT_EQ(vertex(p, 2).x, 3);

    // After a target blend ended, a weighted mix holds: the next apply does not snap back.
    m.blend_to("smile", 100);
    at(2100);
    m.apply(&p, nullptr);
    // Makes sure the blend has really ended, since the point is what an ended blend leaves behind
    // for the mix that follows.
    ASSERT_EQ(m.current_target, 2);
    m.set_weights(half_smile);
    at(2101);
    m.apply(&p, nullptr);
    EXPECT_FLOAT_EQ(vertex(p, 1).z, 2);
}

TEST_F(Morph, AnimationCurvesGiveTheWeights) {
    MorphData m;
    ASSERT_TRUE(read_mda(m, face()));
    // The smile's weight shows as corner 1's height over 4.
    const struct {
        const char* what;
        std::vector<std::pair<float, float>> keys;
        // Before the first key the weight is 0, not that key's value; after the last key it holds.
        // Looping takes the time modulo the length, so 2500 with a length of 1000 reads the curve
        // at 500. A length of 0 cannot be divided by, and the result is then the weight at time 0.
        float length, t;
        int32_t loop;
        float weight;
    } cases[] = {
        {"between two keys", {{0, 0}, {100, 1}}, 100, 50, 0, 0.5f},
        {"before the first key", {{10, 0.3f}, {100, 1}}, 100, 5, 0, 0},
        {"on a key", {{0, 0}, {40, 0.75f}, {100, 1}}, 100, 40, 0, 0.75f},
        {"after the last key", {{0, 0}, {100, 0.8f}}, 100, 150, 0, 0.8f},
        {"after the last key inside the length", {{0, 0}, {100, 0.8f}}, 500, 150, 0, 0.8f},
        {"looped", {{0, 0}, {1000, 1}}, 1000, 2500, 1, 0.5f},
        {"looped with no length", {{0, 0.25f}, {1000, 1}}, 0, 2500, 1, 0.25f},
        {"no keys", {}, 100, 50, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MorphAnim a;
        ASSERT_TRUE(read_ma(a, m, ma_bytes(c.length, {{"smile", c.keys}})));
        // The clock stands at 1000 throughout the loop, and evaluate does nothing when the last
        // update has the current time. Clearing it lets each case run.
        m.last_update = 0;
        a.evaluate(m, c.t, c.loop);
        EXPECT_NEAR(m.current_positions[0].z / 4, c.weight, 1e-6);
        // A weighted mix is not a target, even where the weights happen to equal one.
        EXPECT_EQ(m.current_target, 0);
    }
    // Evaluated already in this millisecond: nothing changes.
    MorphAnim a;
    ASSERT_TRUE(read_ma(a, m, ma_bytes(100, {{"smile", {{0, 1}}}})));
    // The last case left the smile at weight 0. Had evaluate run, the single key of weight 1 would
    // have lifted corner 1 to 4.
    m.last_update = sys.game_time_ms;
    a.evaluate(m, 50, 0);
    EXPECT_FLOAT_EQ(m.current_positions[0].z, 0);
}

// ---- copying, appending and second files ---------------------------------------------------------

TEST_F(Morph, CopiesMoveByTheMatrixAndAppendsFollowTheVertexBase) {
    MorphData face_morph;
    ASSERT_TRUE(read_mda(face_morph, face()));
    D3DMATRIX up;
    matrix_translation(up, {0, 0, 10});
    MorphData copy;
    copy.copy_from(face_morph, &up);
    ASSERT_EQ(copy.loaded, 1);
    EXPECT_EQ(copy.vertex_count, 2);
    EXPECT_EQ(copy.vertex_base, 4);
    EXPECT_FLOAT_EQ(copy.base_positions[0].z, 10);
    // Corner 2 of the smile goes from 8 to 18 as a point, while its delta below stays 8. A moved
    // delta would count the shift twice when shapes are mixed.
    EXPECT_FLOAT_EQ(copy.targets[1].positions[1].z, 18);
    EXPECT_FLOAT_EQ(copy.targets[1].position_deltas[1].z, 8);
    EXPECT_FLOAT_EQ(copy.base_normals[0].z, 1);
    EXPECT_EQ(copy.current_target, 1);

    // A morph of another file with only "smile": appended after the face's 4 mesh vertices.
    MorphData cheek;
    ASSERT_TRUE(read_mda(
        cheek, mda_bytes({{3, {{0, {7, 0, 0}, UP}}}}, {{"SMILE", {{entry(0, {7, 0, 0}, {7, 0, 5})}}}})));
    copy.append(cheek, nullptr);
    ASSERT_EQ(copy.vertex_count, 3);
    EXPECT_EQ(copy.vertex_indices[2], 4);
    // 4 from the face plus the 3 mesh vertices of the cheek's group, although just one of those
    // morphs.
    EXPECT_EQ(copy.vertex_base, 7);
    EXPECT_FLOAT_EQ(copy.targets[1].positions[2].z, 5);
    // Targets the appended morph lacks take its base shape.
    EXPECT_FLOAT_EQ(copy.targets[2].positions[2].x, 7);
    EXPECT_FLOAT_EQ(copy.targets[2].position_deltas[2].z, 0);
    // The current shape must grow along with the targets. The copy is on "rest", which the cheek
    // lacks, so the new slot shows the cheek's base position.
    EXPECT_FLOAT_EQ(copy.current_positions[2].x, 7);
    copy.set_target("smile");
    EXPECT_FLOAT_EQ(copy.current_positions[2].z, 5);
}

TEST_F(Morph, SecondFileGrowsEveryTarget) {
    write("FACE.MDA", face());
    write("EYES.MDA", mda_bytes({{2, {{1, {9, 0, 0}, UP}}}}, {{"wide", {{entry(1, {9, 0, 0}, {9, 3, 0})}}}}));
    MorphData m;
    m.load("face", folder.c_str(), "FACE", nullptr);
    // Set before the second file is read to show that load_more puts the morph back on its first
    // target. A caller who wants to keep a shape has to set it again afterwards.
    m.set_target("wide");
    m.load_more(folder.c_str(), "EYES", nullptr);
    ASSERT_EQ(m.vertex_count, 3);
    // Index 1 of the second file plus the 4 vertices of the first. The base below then moves on by
    // the new group's 2, to 6.
    EXPECT_EQ(m.vertex_indices[2], 5);
    EXPECT_EQ(m.vertex_base, 6);
    EXPECT_FLOAT_EQ(m.targets[2].positions[2].y, 3);
    EXPECT_FLOAT_EQ(m.targets[1].positions[2].y, 0);
    EXPECT_EQ(m.current_target, 1);
    m.set_target("wide");
    EXPECT_FLOAT_EQ(m.current_positions[2].y, 3);
    EXPECT_FLOAT_EQ(m.current_positions[1].x, 3);
}

// ---- writing into planes -------------------------------------------------------------------------

TEST_F(Morph, WritesOnlyVerticesThePlaneHasAndUnsharesInstances) {
    // Corner 7 of a group of 10 is past a 4-vertex plane.
    MorphData m;
    // The group size of 10 makes index 7 valid in the file, so the limit has to be applied against
    // the plane when writing.
    ASSERT_TRUE(read_mda(m, mda_bytes({{10, {{1, B1, UP}, {7, B1, UP}}}},
                                      {{"up", {{entry(1, B1, {1, 0, 3}), entry(7, B1, {1, 0, 3})}}}})));
    Plane source;
    build_quad(source);
    Plane instance;
    // The instance shares the source's vertices. The morph must give it an array of its own before
    // writing, or the source and its other instances would change shape too.
    instance.init_instance(&source, 1);
    ASSERT_EQ(instance.is_instance, 1);
    m.apply(&instance, nullptr);
    EXPECT_EQ(instance.is_instance, 0);
    EXPECT_EQ(instance.vertex_count, 4);
    EXPECT_EQ(vertex(instance, 1).z, 3.0f);
    EXPECT_EQ(vertex(source, 1).z, 0.0f);
    // The array has spare room past its 4 vertices; vertex 7 would land there unnoticed.
    ASSERT_GT(instance.vertex_capacity, 7);
    EXPECT_NE(vertex(instance, 7).z, 3.0f);

    // A morph of no vertices snaps, blends and writes nothing.
    MorphData empty;
    // A group without morph vertices is valid, unlike a file without targets. The target number
    // still has to follow snaps and blends even though there is no shape to move.
    ASSERT_TRUE(read_mda(empty, mda_bytes({{4, {}}}, {{"a", {{}}}, {"b", {{}}}})));
    EXPECT_EQ(empty.vertex_count, 0);
    empty.set_target("b");
    empty.blend_to("a", 100);
    at(1100);
    empty.apply(&instance, nullptr);
    EXPECT_EQ(empty.current_target, 1);
    EXPECT_EQ(vertex(instance, 1).z, 3.0f);
}

TEST_F(Morph, SkinnedAndFormatSevenVerticesTakeTheirOwnNormals) {
    MorphData m;
    // The target lists no entries, so the shape written is the base one, {3, 0, 0}, and the file's
    // normal +z must not turn up in either plane.
    ASSERT_TRUE(read_mda(m, mda_bytes({{2, {{1, {3, 0, 0}, UP}}}}, {{"a", {{}}}})));

    // Skinned: the position goes through the world matrix of the vertex's first bone and the
    // normal points from the origin to it.
    Plane skinned;
    build_points(skinned, {{0, 0, 0}, {0, 0, 0}}, 1);
    skinned.create(2, 0, 1, 2);
    matrix_translation(skinned.bones[1].local, {0, 4, 0});
    // The local matrix was written directly, so the bone is marked by hand to have its world
    // matrix worked out again.
    skinned.bones[1].dirty = 1;
    SkinData skin;
    skin.add_vertices(2);
    skin.add_bone(1, 1, {0, 0, 0}, {0, 0, 1}, 1);
    m.apply(&skinned, &skin);
    EXPECT_FLOAT_EQ(vertex(skinned, 1).x, 3);
    EXPECT_FLOAT_EQ(vertex(skinned, 1).y, 4);
    // The moved position is {3, 4, 0} with length 5, which gives 3 / 5 and 4 / 5.
    EXPECT_FLOAT_EQ(vertex(skinned, 1).nx, 0.6f);
    EXPECT_FLOAT_EQ(vertex(skinned, 1).ny, 0.8f);

    Plane seven(7);
    seven.create(2, 0, 1, 1);
    ASSERT_EQ(seven.vertex_format, 7);
    int32_t stride = 0;
    auto* bytes = static_cast<uint8_t*>(seven.get_vertices(&stride));
    ASSERT_EQ(stride, 72);
    // Zeroed so that the values read back can have come from nothing but the apply.
    std::memset(bytes, 0, size_t(2 * stride));
    // The morph was already applied at 1000 and keeps the time of its last update, so the clock
    // has to move for the second plane to be written.
    at(1001);
    m.apply(&seven, nullptr);
    float position[3], normal[3];
    std::memcpy(position, bytes + stride, sizeof position);
    // This format has its normal 24 bytes into the vertex. It is again the direction of the
    // position, {3, 0, 0} made unit length, and not the +z of the file.
    std::memcpy(normal, bytes + stride + 24, sizeof normal);
    EXPECT_FLOAT_EQ(position[0], 3);
    EXPECT_FLOAT_EQ(normal[0], 1);
    EXPECT_FLOAT_EQ(normal[2], 0);
}

// ---- on an actor ---------------------------------------------------------------------------------

TEST_F(Morph, ActorKeepsFindsDrivesAndFreesItsMorphs) {
    write("FACE.MDA", face());
    write("TALK.MA", ma_bytes(1000, {{"smile", {{0, 0}, {1000, 1}}}}));
    QuadDef def;
    View3D view;
    view.init();
    Actor a;
    // Taken after the view is set up and before the actor is made. The view's blocks are thus in
    // both counts, which is why it is released after the comparison at the end.
    const int32_t blocks = mem.count;
    def.make(a);
    EXPECT_EQ(a.get_morph_count(), 0);
    a.add_morph("Face", folder.c_str(), "FACE", nullptr);
    EXPECT_EQ(a.morph_capacity, 2);

    // Each draw writes the morphs into the actor's own plane, never the definition's.
    a.set_morph_target("face", "smile");
    Plane** list = nullptr;
    int32_t count = 0;
    void* extra = nullptr;
    // Choosing the planes is also what applies the morphs; no separate apply is called.
    a.select_planes(&view, 1, &list, &count, &extra);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(vertex(*list[0], 1).z, 4.0f);
    EXPECT_EQ(vertex(*def.def.get_mesh(), 1).z, 0.0f);

    // The animation runs on the game clock from the moment it is played.
    at(1200);
    a.play_morph_animation("face", folder.c_str(), "TALK");
    MorphData* face_morph = a.find_morph("face");
    ASSERT_NE(face_morph->anim, nullptr);
    EXPECT_EQ(face_morph->anim_playing, 1);
    EXPECT_EQ(face_morph->anim_start, 1200u);
    // 500 ms after the start at 1200 the curve of 1000 ms stands at 0.5, and 4 * 0.5 = 2.
    at(1700);
    a.select_planes(&view, 1, &list, &count, &extra);
    EXPECT_FLOAT_EQ(vertex(*list[0], 1).z, 2);

    a.add_morph_copy(*a.morphs[0], nullptr);
    // The copy brings the name "Face" with it. As lookups return the first match, it could not be
    // reached by name without a new one.
    std::strcpy(a.morphs[1]->name, "other");
    a.add_morph("third", folder.c_str(), "FACE", nullptr);
    EXPECT_EQ(a.get_morph_count(), 3);
    EXPECT_EQ(a.morph_capacity, 4);
    EXPECT_EQ(a.find_morph("FACE"), a.morphs[0]);
    EXPECT_EQ(a.find_morph("none"), nullptr);
    // The copy plays its own copy of the animation.
    EXPECT_EQ(a.morphs[1]->anim_playing, 1);
    ASSERT_NE(a.morphs[1]->anim, nullptr);
    EXPECT_NE(a.morphs[1]->anim, a.morphs[0]->anim);
    // Forwarded to the first morph of the name only.
    a.set_morph_target("THIRD", "smile");
    EXPECT_EQ(a.morphs[2]->current_target, 2);
    a.blend_morph_target("third", "wide", 200);
    EXPECT_EQ(a.morphs[2]->blend_target, 3);
    a.blend_morph_target_at("other", "wide", 1600, 200);
    EXPECT_EQ(a.morphs[1]->blend_start, 1600u);
    // Still the time of the last draw; 1600 here would mean that the call meant for "other" had
    // reached the first morph.
    EXPECT_EQ(a.morphs[0]->blend_start, 1700u);

    a.deinit();
    EXPECT_EQ(a.morphs, nullptr);
    EXPECT_EQ(a.get_morph_count(), 0);
    EXPECT_EQ(a.morph_capacity, 0);
    // Covers the morphs, both copies of the animation and the actor's own plane.
    EXPECT_EQ(mem.count, blocks);
    view.deinit();
}
