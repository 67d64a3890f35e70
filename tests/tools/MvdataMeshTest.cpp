// Mesh sources of the sample-data builder: records the game's readers take, in archives too,
// and bad sources that fail naming their line.
#include "core/FileMem.h"
#include "core/FileTestDir.h"
#include "core/ResLx.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"

#include "../../tools/mvdata/Build.h"

#include <gtest/gtest.h>

namespace {
class MvdataMeshTest : public ::testing::Test {
protected:
    FileTestDir tmp;
    void source(const std::string& name, const std::string& text) { tmp.write_text("data/" + name, text); }
    void build() {
        mvdata::build(std::filesystem::path(tmp.dir) / "data", std::filesystem::path(tmp.dir) / "game", 1);
    }
    std::string failure(const std::string& name, const std::string& text) {
        source(name, text);
        try {
            build();
        } catch (const mvdata::BuildError& e) {
            std::filesystem::remove(tmp.path("data/" + name));
            return e.what();
        }
        return "(no error)";
    }
};

const char* const QUAD = "v 0 0 0 0 0 1 0 0\nv 1 0 0 0 0 1 1 0\nv 0 1 0 0 0 1 0 1\nv 1 1 0 0 0 1 1 1\n";
} // namespace

TEST_F(MvdataMeshTest, SourcesBecomeRecordsTheReadersTake) {
    source("M/A.SMO.mesh", std::string("record static 50\nmaterial -1\n") + QUAD + "f 0 1 2\nf 2 1 3\n");
    source("M/S.RES.lx/B.SMO.mesh",
           std::string("record static 501\nbounds 0 0 0 3\nmaterial -1\nemissive 1 0 0\n") + QUAD +
               "strip 0 1 2 3\nlevel\nmaterial -1\n" + QUAD + "strip 0 1 2\ntag alpha 1\n");
    source("M/C.AM1.mesh", std::string("record animated 500\nbones 2\nbounds 0 0 0 2\nmaterial -1\n") +
                               "v 0 0 0 0 0 1 0 0 b 0 1\nv 1 0 0 0 0 1 1 0 b 1 1\nv 0 1 0 0 0 1 0 1 b 0 0.5 "
                               "b 1 0.5\nstrip 0 1 2\n");
    build();

    FileMem a;
    ASSERT_TRUE(a.file_open(tmp.path("game/M/A.SMO").c_str()));
    Plane pa;
    ASSERT_EQ(pa.load_static(a, 0), 1);
    EXPECT_EQ(pa.face_count, 2);
    EXPECT_EQ(pa.vertex_count, 4);

    ResLx archive;
    archive.init(tmp.path("game/M/S.RES").c_str(), false, false);
    const int32_t n = archive.get_index("B.SMO");
    ASSERT_GT(n, 0);
    FileMem b;
    b.file_open_mem(archive.read(n), archive.get_data_size(n), 1, 0);
    Plane pb;
    ASSERT_EQ(pb.load_static(b, 0), 1);
    EXPECT_EQ(pb.face_count, 2);
    EXPECT_EQ(pb.lod_count, 1);
    EXPECT_FLOAT_EQ(pb.lod_distance, 6);
    EXPECT_EQ(pb.materials[0].emissive, 0xFFFF0000u);
    EXPECT_EQ(pb.materials[0].blend_mode, 1);

    FileMem c;
    ASSERT_TRUE(c.file_open(tmp.path("game/M/C.AM1").c_str()));
    Plane pc;
    SkinData skin;
    ASSERT_EQ(pc.load_animated(c, &skin, 0, 0), 1);
    EXPECT_EQ(pc.bone_count, 2);
    EXPECT_EQ(skin.vertices[2].count, 2);
}

TEST_F(MvdataMeshTest, BadSourcesNameTheirLine) {
    EXPECT_NE(failure("A.SMO.mesh", "material 0\n").find("A.SMO.mesh: the first command is \"record\""),
              std::string::npos);
    EXPECT_NE(
        failure("B.SMO.mesh", "record static 50\nv 0 0 0 0 0 1 0 0\n").find("B.SMO.mesh:2: \"v\" before"),
        std::string::npos);
    EXPECT_NE(failure("C.SMO.mesh", std::string("record static 50\nmaterial 0\n") + QUAD + "f 0 1 4\n")
                  .find("C.SMO.mesh:7: index 4 is not a vertex"),
              std::string::npos);
    EXPECT_NE(failure("D.AM1.mesh", "record animated 500\nbones 2\nmaterial 0\nv 0 0 0 0 0 1 0 0 b 2 1\n")
                  .find("D.AM1.mesh:4:"),
              std::string::npos);
    EXPECT_NE(failure("E.SMO.mesh", "record static 500\nmaterial 0\ntag alpha 1 1\n")
                  .find("one value per material"),
              std::string::npos);
    EXPECT_NE(failure("F.SMO.mesh", "record static 100\n").find("F.SMO.mesh:1:"), std::string::npos);
}

// An animated record's faces reach the reader as its strip, each turned as written and no
// other between them, and its sphere is given in the source's units like its vertices.
TEST_F(MvdataMeshTest, AnimatedFacesAndBoundsAreWrittenAsTheSourceSaysThem) {
    source("M/D.AM1.mesh", std::string("record animated 501\nbones 1\nscale 16\nbounds 0 0.5 3.5 8\n") +
                               "material -1\nv 0 0 0 0 0 1 0 0 b 0 1\nv 1 0 0 0 0 1 1 0 b 0 1\n"
                               "v 0 1 0 0 0 1 0 1 b 0 1\nv 1 1 7 0 0 1 1 1 b 0 1\n"
                               "f 0 1 2\nf 2 1 3\nf 3 1 0\nf 1 3 2\n");
    build();
    FileMem d;
    ASSERT_TRUE(d.file_open(tmp.path("game/M/D.AM1").c_str()));
    Plane plane;
    SkinData skin;
    ASSERT_EQ(plane.load_animated(d, &skin, 0, 0), 1);
    // The last face starts on another corner than the one before it ends on (the back of the
    // second): its join is of no area too.
    ASSERT_EQ(plane.face_count, 4) << "the joins of the strip draw nothing";
    const int32_t faces[4][3] = {{0, 1, 2}, {2, 1, 3}, {3, 1, 0}, {1, 3, 2}};
    for (int32_t f = 0; f < 4; ++f)
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(plane.faces[f].v[k], faces[f][k]) << "face " << f;
    EXPECT_FLOAT_EQ(skin.centre.y, 8.0f);
    EXPECT_FLOAT_EQ(skin.centre.z, 56.0f);
    EXPECT_FLOAT_EQ(skin.radius, 64.0f);
    EXPECT_FLOAT_EQ(skin.vertices[3].influences[0].position.z, 112.0f);

    EXPECT_NE(failure("E.SMO.mesh", std::string("record static 50\nmaterial -1\n") + QUAD + "strip 0 1 2\n")
                  .find("takes faces"),
              std::string::npos);
    EXPECT_NE(failure("F.AM1.mesh", std::string("record animated 501\nbones 1\nmaterial -1\n") +
                                        "v 0 0 0 0 0 1 0 0 b 0 1\nv 1 0 0 0 0 1 1 0 b 0 1\n"
                                        "v 0 1 0 0 0 1 0 1 b 0 1\nstrip 0 1 2\nf 0 1 2\n")
                  .find("not both"),
              std::string::npos);
}

// A facade source is built by the game's building-mesh builder: a base wall and a middle wall
// stacked in one colour give one merged quad a column, textured from the named atlas, in a
// record the static reader takes; a wall of a band the builder does not know fails by name.
TEST_F(MvdataMeshTest, AFacadeBecomesTheBuildersQuadsInAStaticRecord) {
    source("M/F.SMO.facade", "# two columns, a base and a middle stacked\n"
                             "wall 1 1 2 1 0 BDM01  -128 0 40  -128 0 0  128 0 40  128 0 0\n"
                             "wall 2 1 2 3 0 BDM01  -128 0 160  -128 0 40  128 0 160  128 0 40\n");
    build();
    FileMem f;
    ASSERT_TRUE(f.file_open(tmp.path("game/M/F.SMO").c_str()));
    Plane p;
    ASSERT_EQ(p.load_static(f, 0), 1);
    EXPECT_EQ(p.face_count, 4) << "two columns of one merged quad each";
    EXPECT_EQ(p.vertex_count, 8);
    p.clear();
    // The record names its texture; the game finds the atlas by that name.
    std::ifstream in(tmp.path("game/M/F.SMO"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(bytes.find("BDM01"), std::string::npos);
    EXPECT_NE(failure("M/G.SMO.facade", "wall 2 2 1 3 0 BDM01  0 0 1  0 0 0  1 0 1  1 0 0\n").find("G.SMO.facade"),
              std::string::npos);
}
