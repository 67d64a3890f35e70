#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// Records the order in which units are destroyed.
std::vector<int32_t> destroyed;

class CountedUnit : public UnitPlayer {
public:
    ~CountedUnit() override { destroyed.push_back(recno); }
};

class UnitArrayTest : public ::testing::Test {
protected:
    void SetUp() override { unit_array.free_all(); }
    void TearDown() override { unit_array.free_all(); }
    void add(int n, int32_t type = 7) {
        for (int i = 0; i < n; ++i)
            ASSERT_GT(unit_array.add_unit(type), 0);
    }
};
} // namespace

TEST_F(UnitArrayTest, FreedRecnosAreReusedMostRecentFirst) {
    struct Case {
        std::vector<int32_t> deleted;
        std::vector<int32_t> next;
    };
    for (const Case& c : {Case{{5}, {5, 11}}, Case{{5, 7}, {7, 5, 11}}, Case{{}, {11}}}) {
        unit_array.free_all();
        add(10);
        for (int32_t r : c.deleted)
            unit_array.del_unit(r);
        for (int32_t r : c.deleted) {
            EXPECT_EQ(unit_array.get_unit(r), nullptr);
            EXPECT_TRUE(unit_array.is_deleted(r));
        }
        for (int32_t want : c.next) {
            const int32_t got = unit_array.add_unit(2);
            EXPECT_EQ(got, want);
            ASSERT_NE(unit_array.get_unit(got), nullptr);
            EXPECT_EQ(unit_array.get_unit(got)->recno, got);
        }
    }
    EXPECT_TRUE(unit_array.is_deleted(0));
    EXPECT_TRUE(unit_array.is_deleted(unit_array.get_count() + 1));
    unit_array.del_unit(0); // out of range: nothing
    unit_array.del_unit(99);
}

TEST_F(UnitArrayTest, FactoryMakesEachRole) {
    struct Case {
        int32_t type;
        bool made;
    };
    for (const Case& c : {Case{1, true},
                          {2, true},
                          {3, false},
                          {4, false},
                          {5, true},
                          {6, false},
                          {7, true},
                          {8, false},
                          {9, true},
                          {10, false},
                          {11, true},
                          {12, true},
                          {13, true},
                          {14, true},
                          {0, false},
                          {15, false},
                          {-1, false}}) {
        std::unique_ptr<Unit> u(UnitArray::create_unit(c.type));
        EXPECT_EQ(u != nullptr, c.made) << c.type;
        const int32_t before = unit_array.get_count();
        const int32_t recno = unit_array.add_unit(c.type);
        EXPECT_EQ(recno != 0, c.made) << c.type;
        if (!c.made) {
            EXPECT_EQ(unit_array.get_count(), before) << "nothing made for type " << c.type;
        }
        if (!u) continue;
        EXPECT_EQ(u->init_state, 0);
        EXPECT_EQ(u->get_init_state(), 0);
        const bool staff = c.type == 2 || c.type == 5 || c.type == 7 || c.type == 9 || c.type == 11;
        EXPECT_EQ(u->as_staff() != nullptr, staff) << c.type;
        EXPECT_EQ(u->as_customer() != nullptr, c.type == 1);
        EXPECT_EQ(u->as_chef() != nullptr, c.type == 2);
        EXPECT_EQ(u->as_captain() != nullptr, c.type == 5);
        EXPECT_EQ(u->as_server() != nullptr, c.type == 7);
        EXPECT_EQ(u->as_porter() != nullptr, c.type == 9);
        EXPECT_EQ(u->as_receptionist() != nullptr, c.type == 11);
        EXPECT_EQ(u->as_player() != nullptr, c.type == 12 || c.type == 13);
        EXPECT_EQ(u->as_performer() != nullptr, c.type == 14);
        const int32_t tasks = c.type == 1 ? 8 : c.type == 2 || c.type == 7 ? 2 : c.type == 9 ? 4 : 0;
        EXPECT_EQ(u->get_task_count(), tasks) << c.type;
        if (staff) {
            EXPECT_EQ(u->as_staff()->is_role_unit(), 1);
        }
    }
    UnitStaff base;
    EXPECT_EQ(base.is_role_unit(), 0);
}

TEST_F(UnitArrayTest, NoMoreThan32767LiveUnits) {
    unit_array.units.assign(UnitArray::MAX_LIVE, nullptr);
    unit_array.freed_count = 0; // every slot counted as live
    EXPECT_EQ(unit_array.add_unit(2), 0);
    EXPECT_EQ(unit_array.get_count(), UnitArray::MAX_LIVE);
    unit_array.freed_count = 1; // one of them freed: room for one
    EXPECT_EQ(unit_array.add_unit(2), UnitArray::MAX_LIVE);
}

TEST_F(UnitArrayTest, FreeAllDeletesFromTheLastRecnoDown) {
    destroyed.clear();
    for (int i = 1; i <= 4; ++i) {
        auto* u = new CountedUnit;
        ASSERT_TRUE(unit_array.add_unit_at(u, i));
    }
    auto refused = std::make_unique<CountedUnit>();
    EXPECT_FALSE(unit_array.add_unit_at(refused.get(), 2)) << "a taken slot";
    EXPECT_TRUE(destroyed.empty());
    refused.reset(); // the refused unit stays the caller's
    destroyed.clear();
    unit_array.del_unit(2);
    unit_array.short_list_1 = {1, 2};
    unit_array.free_all();
    EXPECT_EQ(destroyed, (std::vector<int32_t>{2, 4, 3, 1}));
    EXPECT_EQ(unit_array.get_count(), 0);
    EXPECT_TRUE(unit_array.short_list_1.empty());
    // A unit a caller listed itself is not the array's to delete.
    CountedUnit mine;
    unit_array.units.push_back(&mine);
    unit_array.free_all();
    EXPECT_EQ(destroyed.size(), 4u);
}

// Units are still deleted while the program's globals are torn down (a game left running when
// the process ends is ended by the system's destructor). The memory kept for the next unit of a
// size must outlive that, even when the first unit was deleted in play, after those globals were
// made; once it was a list made on first use, gone first, and the game's end freed into it.
TEST(UnitArrayExitTest, UnitsDeletedWhileTheGlobalsAreTornDown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no unit deleted before
    EXPECT_EXIT(
        {
            struct GameLeftRunning {
                Unit* staff;
                ~GameLeftRunning() { delete staff; }
            };
            static GameLeftRunning game{nullptr}; // made before any unit, as the system is
            for (int i = 0; i < 8; ++i)
                delete new UnitCustomer; // guests leaving in play
            game.staff = new UnitServer;
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
