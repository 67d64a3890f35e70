// Figures of the sample-data builder drawn standing on y: their mesh and their keys move
// together to stand on z and face -y, as the world does, and scale together.
#include "../../tools/mvdata/Build.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The translation and the image of the x axis of key k of track 0 in an .AM2 image.
struct Key {
    float move[3], x_axis[3];
};
Key key_of(const std::vector<uint8_t>& am2, int32_t k) {
    // Header 16 bytes, one animation record (50 + 12), then track 0: its key count, then keys of
    // a time and 12 matrix values column by column.
    size_t at = 16 + 62 + 4 + size_t(k) * 52 + 4;
    float m[12];
    std::memcpy(m, am2.data() + at, sizeof m);
    // Columns: m[c * 4 + r] is row r of column c; row 3 is the translation.
    return Key{{m[3], m[7], m[11]}, {m[0], m[4], m[8]}};
}
} // namespace

TEST(MvdataFigure, AFigureStandingOnYStandsOnZScaledWithItsKeys) {
    const mvdata::MeshSource m = mvdata::parse_mesh("record animated 501\nbones 1\nscale 40\nup y\n"
                                                    "bounds 0 1 0 2\nmaterial -1\n"
                                                    "v 0.3 2 0  0 0 -1  0 0 b 0 1\n"
                                                    "v 0 0 -0.5  0 1 0  0 0 b 0 1\n"
                                                    "v 0 0 0  0 0 -1  0 0 b 0 1\nstrip 0 1 2\n",
                                                    "F.AM1.mesh");
    const auto& v = m.blocks[0].vertices;
    // The head stands 80 up; a point in front (-z) is in front again (-y); x stays.
    EXPECT_FLOAT_EQ(v[0].p[0], 12);
    EXPECT_FLOAT_EQ(v[0].p[1], 0);
    EXPECT_FLOAT_EQ(v[0].p[2], 80);
    EXPECT_FLOAT_EQ(v[1].p[1], -20);
    EXPECT_FLOAT_EQ(v[1].p[2], 0);
    EXPECT_FLOAT_EQ(v[0].n[1], -1) << "facing -y";
    EXPECT_FLOAT_EQ(v[1].n[2], 1) << "an upward normal points up";
    EXPECT_FLOAT_EQ(m.bounds[2], 40);
    EXPECT_FLOAT_EQ(m.bounds[3], 80);

    const std::vector<uint8_t> am2 = mvdata::anim_file("tracks 1\nscale 40\nup y\nanimation a 0 0 1000\n"
                                                       "key 0 0  0 -0.3 0\nkey 0 500  0 0 0  0 1 0 90\n",
                                                       "F.AM2.anim");
    const Key lowered = key_of(am2, 0), turned = key_of(am2, 1);
    EXPECT_FLOAT_EQ(lowered.move[2], -12) << "lowered along z";
    EXPECT_FLOAT_EQ(lowered.move[1], 0);
    // A quarter turn about the source's up axis is a quarter turn about z.
    EXPECT_NEAR(turned.x_axis[2], 0, 1e-6);
    EXPECT_NEAR(std::fabs(turned.x_axis[1]), 1, 1e-6);

    EXPECT_THROW(mvdata::anim_file("tracks 1\nkey 0 0 0 0 0\nup y\n", "G.AM2.anim"), mvdata::BuildError);
    EXPECT_THROW(mvdata::parse_mesh("record static 50\nmaterial -1\nv 0 0 0 0 0 1 0 0\nup y\n", "G.SMO.mesh"),
                 mvdata::BuildError);
}
