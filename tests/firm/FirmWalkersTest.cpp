// A restaurant that closes sends away the walkers bound for it; one that is released also
// those that came out of it, and their people go home.
#include "support/TestPaths.h"
#include "city/CityKit.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/FirmTestSupport.h"
#include "tables/GamePlayRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class FirmWalkers : public ::testing::Test {
protected:
    City town;
    Firm bistro, rival;
    int32_t bound = 0, left = 0, elsewhere = 0, party = 0, member = 0;

    void SetUp() override {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        reset_visitor_tuning();
        city_kit::place({&town});
        city_kit::add_firm(town, &bistro);
        city_kit::add_firm(town, &rival);
        firm_array.add(bistro.recno);
        firm_array.add(rival.recno);
        bound = walker(bistro.recno, 0);
        left = walker(0, bistro.recno);
        elsewhere = walker(rival.recno, rival.recno);
        // A party of two on its way in: the leader carries the members.
        party = walker(bistro.recno, 0);
        member = walker(bistro.recno, 0);
        walker_array.get(party)->role = Walker::LEADER;
        walker_array.get(member)->role = Walker::MEMBER;
        walker_array.get(party)->members.add(&member);
    }
    void TearDown() override {
        walker_array.free_all();
        visitor_array.free_all();
        firm_array.deinit();
        firm_array.init();
        city_kit::clear();
        game_play_res.free();
        reset_visitor_tuning();
    }
    // A walker of the town going in to `to` or waiting outside `from`, carrying a visitor
    // without a home emitter.
    int32_t walker(int32_t to, int32_t from) {
        const int32_t id = walker_array.add(town.city_id);
        Walker* w = walker_array.get(id);
        w->role = Walker::SINGLE;
        w->entering_occupier_id = int16_t(to);
        w->waiting_occupier_id = int16_t(from);
        w->visitor_id = visitor_array.add(town.city_id);
        visitor_array.get(w->visitor_id)->walker_id = id;
        return id;
    }
    static bool exists(int32_t id) { return walker_array.get(id) != nullptr; }
};
} // namespace

TEST_F(FirmWalkers, ClosingSendsAwayOnlyThoseBoundForItAndReleasingAlsoThoseItSentOut) {
    bistro.close_down();
    EXPECT_EQ(bistro.opening_state, 2);
    EXPECT_FALSE(exists(bound));
    EXPECT_FALSE(exists(party));
    EXPECT_TRUE(exists(left)) << "one that came out keeps waiting while the restaurant only closes";
    EXPECT_TRUE(exists(elsewhere));
    EXPECT_EQ(int(visitor_array.get(walker_array.get(left)->visitor_id)->walker_id), left);

    const int32_t visitor_left = walker_array.get(left)->visitor_id;
    bistro.live = 1;
    bistro.deinit();
    EXPECT_FALSE(exists(left));
    EXPECT_EQ(visitor_array.get(visitor_left), nullptr) << "without a home it goes with its walker";
    EXPECT_TRUE(exists(elsewhere)) << "the other restaurant's walker stays";
    EXPECT_EQ(town.walker_ids.count, 1);
}
