/*
 * Checks how a unit turns towards another one, with the whole body or with the head alone, and how
 * it turns about. The turning methods take a record number, so both units of the fixture are
 * entered in the global unit array on a shared storey. The head is tried before the body, because
 * its angle is measured from the facing that the body turn changes.
 */
#include "people/UnitPlayer.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float DEG = 3.14159265f / 180.0f;

class Facing : public ::testing::Test {
protected:
    UnitPlayer self, other;
    void SetUp() override {
        unit_array.free_all();
        unit_array.units = {&self, &other};
        self.recno = 1;
        other.recno = 2;
        self.floor_recno = other.floor_recno = 3;
        self.x = 48;
        self.y = 112;
    }
    void TearDown() override { unit_array.free_all(); }
};
} // namespace

TEST_F(Facing, FaceUnitAndHeadTurn) {
    // A circle has 256 byte angles, so 64 is 90 degrees. The head stops at 45 degrees to either
    // side: from facing 64 a unit at angle 32 gives -45, and one at 128 is 90 away but gives 45.
    struct Case {
        float dx, dy;   // where the other unit stands, from this one
        int facing;     // this unit's byte angle before
        int dir;        // byte angle after face_unit
        float head_deg; // head target after turn_head_to_unit, from the facing before
    };
    // Angle 0 looks towards -y, 64 towards +x.
    for (const Case& c : {Case{0, -16, 0, 0, 0},
                          {16, 0, 0, 64, 45},
                          {0, 16, 0, 128, 45},
                          {-16, 0, 0, 192, -45},
                          {16, -16, 0, 32, 45},
                          {16, -16, 64, 32, -45},
                          {0, 16, 64, 128, 45}}) {
        other.x = self.x + c.dx;
        other.y = self.y + c.dy;
        self.dir = c.facing;
        ASSERT_TRUE(self.turn_head_to_unit(2));
        EXPECT_NEAR(self.head_target[0], c.head_deg * DEG, 1e-4)
            << c.dx << "," << c.dy << " from " << c.facing;
        self.face_unit(2);
        EXPECT_EQ(self.dir.get(), c.dir) << c.dx << "," << c.dy;
    }
}

TEST_F(Facing, NothingForItselfMissingElsewhereOrSamePlace) {
    self.dir = 10;
    self.head_target[0] = 0.25f;
    other.x = self.x;
    other.y = self.y;
    // In turn the unit itself, one on the very same spot, and two numbers that belong to no unit.
    for (int32_t target : {1, 2, 7, 0}) {
        self.face_unit(target);
        EXPECT_FALSE(self.turn_head_to_unit(target)) << target;
    }
    // The other unit now stands apart, so only the different storey can be the reason to refuse.
    other.x += 16;
    other.floor_recno = 4;
    self.face_unit(2);
    EXPECT_FALSE(self.turn_head_to_unit(2));
    EXPECT_EQ(self.dir.get(), 10);
    EXPECT_EQ(self.head_target[0], 0.25f);
}

TEST_F(Facing, TurnAroundSwapsEvenDirectionsOnly) {
    struct Case {
        int before, after;
    };
    for (const Case& c : {Case{0, 4}, {4, 0}, {2, 6}, {6, 2}, {1, 1}, {3, 3}, {7, 7}}) {
        self.dir.set_dir8(c.before);
        self.turn_around();
        EXPECT_EQ(self.dir.get_dir8(), c.after) << c.before;
    }
}
