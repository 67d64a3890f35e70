// Firing a member is heard: "I_DELSTF" reaches the loopback device's mix.
#include "../../audio/AudioTestSupport.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "people/UnitServer.h"
#include "screens/staff/ChefIn.h"
#include "support/CityViewReset.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

namespace {
// Builds a one-floor firm with a single member directly in the global arrays, with one sound
// loaded, so the test can fire that member and measure the mix before and after.
class FireSound : public AudioTest {
protected:
    Firm firm;
    UnitServer server;

    void SetUp() override {
        AudioTest::SetUp();
        load_sounds("I_DELSTF,GONE.WAV,,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,,,0,0\n",
                    {{"GONE.WAV", wave("format 16 22050\ntone 880 200 0.8\n")}});
        reset_city_view();
        enter_test_firm(firm);
        auto* ground = new Floor;
        floor_array.add(ground);
        ASSERT_TRUE(ground->init_place_floor(10, 10, nullptr, 0, nullptr, "T"));
        ground->occupier_recno = firm.recno;
        ground->storey = 1;
        id_list_add(firm.floors, ground->recno);
        server.unit_type = 7;
        unit_array.units.push_back(&server);
        // Read after the push, so the count already includes this unit; the floor and the firm's
        // list then refer to it by that number.
        server.recno = unit_array.size();
        server.floor_recno = ground->recno;
        ground->units.push_back(int16_t(server.recno));
        list_test_unit(firm, server);
        city_view.selected_firm = &firm;
    }
    void TearDown() override {
        chef_panel.reset();
        reset_city_view();
        // The array holds the address of a fixture member, so it is emptied before the fixture is
        // destroyed.
        unit_array.units.clear();
        unit_array.free_slots.clear();
        unit_array.freed_count = 0;
        floor_array.free_all();
        forget_test_firms();
        AudioTest::TearDown();
    }
};
} // namespace

TEST_F(FireSound, FiringAMemberPlaysTheLeavingSound) {
    const int silent = loopback.peak(LoopbackDevice::RATE / 10);
    // Set by hand what clicks would choose, since no screen is opened here.
    chef_panel.page = ChefIn::STAFF_PAGE;
    chef_panel.action = ChefIn::FIRE_ACTION;
    chef_panel.selected_staff = int16_t(server.recno);
    EXPECT_TRUE(chef_panel.confirm_fire());
    EXPECT_EQ(unit_array.get_unit(server.recno), nullptr) << "the member left";
    // The peak must beat both the earlier level and 5000: after a silent 0 the bar is 5000, after
    // 6000 it is 6000.
    EXPECT_GT(loopback.peak(LoopbackDevice::RATE / 10), std::max(silent, 5000));
}
