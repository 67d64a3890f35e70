// The market trader of Harbour Hall on the whole program over the sample data: campaign one's
// hall, entered from Baytown, greets through its host; a click on the trader then opens the
// ingredient window on her stock, and buying a unit of milk moves it into the player's figure's
// inventory and takes its price from the cash.
#include "WholeGame.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "game/Tutorial.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/build/BIngreIn.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "unit/InventoryEntry.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <string>

namespace {
class HallTrader : public WholeGame {
protected:
    // A click on the figure's middle, where the place's camera shows it.
    void click_unit(const Unit* unit) {
        Actor* actor = unit ? const_cast<Unit*>(unit)->get_actor() : nullptr;
        ASSERT_NE(actor, nullptr);
        const D3DVECTOR p = actor->get_position();
        int32_t sx = 0, sy = 0;
        float depth = 0;
        ASSERT_TRUE(place_view.view3d->project(D3DVECTOR{p.x, p.y, p.z + 40.0f}, &sx, &sy, &depth));
        click_at(sx, sy);
    }
    static Unit* unit_named(const Place* hall, const char* name) {
        for (int16_t id : hall->units)
            if (Unit* u = unit_array.get_unit(id); u && u->name == name) return u;
        return nullptr;
    }
};
} // namespace

TEST_F(HallTrader, ATraderClickOpensTheIngredientWindowAndABuyMovesTheGoods) {
    start_program();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    tutorial_state.tutorial_number = 0; // the first tutorial's locks are not this road's
    ASSERT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
    sys.set_mode(VIEW_MODE_PLACE, 1);
    for (int32_t i = 0; i < 6; ++i)
        frame();
    const Place* hall = place_view.get_place();
    ASSERT_NE(hall, nullptr);
    Unit* host = unit_named(hall, "Norah Quill");
    Unit* trader = unit_named(hall, "Mia Stall");
    Unit* guest = unit_named(hall, "Tom Marsh");
    ASSERT_TRUE(host && trader && guest);

    // The host's greeting first, then the trader.
    click_unit(host);
    const uint32_t start = Misc::get_time();
    while (Misc::get_time() - start < 1500)
        frame();
    for (int32_t i = 0; i < 3 && !buy_ingredients_panel.is_open(); ++i)
        click_unit(trader);
    ASSERT_TRUE(buy_ingredients_panel.is_open());
    frame();
    BIngreIn& w = buy_ingredients_panel;
    EXPECT_EQ(w.seller, trader->recno);
    EXPECT_EQ(w.buyer_unit, guest->recno);
    ASSERT_EQ(w.row_count, 4) << "capers, milk, tomatoes and cola syrup";
    int32_t milk_row = -1;
    for (int32_t i = 0; i < w.row_count; ++i)
        if (w.row_name(w.rows[size_t(i)]) == "Milk") milk_row = i;
    ASSERT_GE(milk_row, 0);

    // One unit of milk, by its row's add button, bought.
    click(w.rows[size_t(milk_row)].add);
    ASSERT_EQ(w.rows[size_t(milk_row)].amount, 1);
    frame();
    ASSERT_TRUE(w.buy_button.head.visible);
    const float price = w.total_price;
    EXPECT_NEAR(price, 1.20f, 1e-4f);
    const float cash = group_array.get(1)->cash;
    click(w.buy_button);
    EXPECT_TRUE(w.done_popup.state & PopUpWin::OPEN);
    EXPECT_NEAR(group_array.get(1)->cash, cash - price, 0.01f);
    bool bought = false;
    for (int32_t n = 1; n <= guest->inventory_count(); ++n)
        if (const InventoryEntry* e = guest->get_inventory_item(n))
            bought = bought || (e->ingredient == ingred_res.find_code("MILK") && e->quantity == 1.0f);
    EXPECT_TRUE(bought);
    // The pop-up's OK closes the window, and the trader's stall is emptied for the next visit.
    click(w.done_popup.ok_button);
    EXPECT_FALSE(w.is_open());
    const uint32_t closed = Misc::get_time();
    while (trader->inventory_count() > 0 && Misc::get_time() - closed < 2000)
        frame();
    EXPECT_EQ(trader->inventory_count(), 0);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
