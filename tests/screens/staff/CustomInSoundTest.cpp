// Opening the customer panel on a customer is heard: "I_PANEL" reaches the loopback device's mix.
#include "../../audio/AudioTestSupport.h"
#include "firm/FirmTestSupport.h"
#include "people/UnitCustomer.h"
#include "screens/staff/CustomIn.h"
#include "support/CityViewReset.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

namespace {
// Puts one customer in a firm and compares the mix's peak before and after the panel opens on
// them. The panel, city view and unit array are globals, so TearDown resets what would otherwise
// carry into the next test.
class PanelSound : public AudioTest {
protected:
    Firm firm;
    UnitCustomer guest;

    void SetUp() override {
        AudioTest::SetUp();
        load_sounds("I_PANEL,PANEL.WAV,,1.00,1.00,1.00,1000.0,100000.0,1.00,N,Y,,,0,0\n",
                    {{"PANEL.WAV", wave("format 16 22050\ntone 660 200 0.8\n")}});
        reset_city_view();
        enter_test_firm(firm);
        guest.unit_type = 1;
        unit_array.units.push_back(&guest);
        // Unit numbers start at 1, so the size after the push is the guest's own number.
        guest.recno = unit_array.size();
        list_test_unit(firm, guest);
        city_view.selected_firm = &firm;
    }
    void TearDown() override {
        customer_panel.close();
        customer_panel.shown_customer = customer_panel.list_position = 0;
        reset_city_view();
        // The array holds a plain pointer to the guest member, which dies with the fixture.
        unit_array.units.clear();
        forget_test_firms();
        AudioTest::TearDown();
    }
};
} // namespace

TEST_F(PanelSound, OpeningOnACustomerPlaysThePanelSound) {
    // Taken before opening, so sound already in the mix cannot pass for the panel's.
    const int silent = loopback.peak(LoopbackDevice::RATE / 10);
    customer_panel.open_on_customer(guest.recno);
    EXPECT_EQ(customer_panel.is_open, 1);
    EXPECT_EQ(customer_panel.shown_customer, guest.recno);
    EXPECT_GT(loopback.peak(LoopbackDevice::RATE / 10), std::max(silent, 5000));
}
