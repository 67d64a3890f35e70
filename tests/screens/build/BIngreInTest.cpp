// The ingredient buying window over the sample ingredients: the list it builds from the seller's
// inventory, the amounts a row allows, the total to the cent, the purchase and its refusals, a
// seller or buyer that names no unit, the unit prices, and what the player sees: the rows with
// the selected band and the framed preview.
#include "../SampleWorld.h"
#include "core/CallLog.h"
#include "food/IngreRes.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/build/BIngreIn.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "firm/FinanceAccount.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "unit/InventoryEntry.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
class IngredientWindow : public SampleWorld {
protected:
    BIngreIn& w = buy_ingredients_panel;
    Unit* seller = nullptr;
    Unit* buyer_chef = nullptr;
    int32_t caper = 0, milk = 0, tomato = 0, colasyr = 0;

    void SetUp() override {
        SampleWorld::SetUp();
        ingred_res.init();
        supplier_res.init();
        item_res.init();
        caper = ingred_res.find_code("CAPER");
        milk = ingred_res.find_code("MILK");
        tomato = ingred_res.find_code("TOMATO");
        colasyr = ingred_res.find_code("COLASYR");
        ASSERT_TRUE(caper && milk && tomato && colasyr);
        buy_ingredients_panel_res.free();
        buy_ingredients_panel_res.load("BINGREIN");
        popup_win_res.free();
        popup_win_res.load("POPUPWIN");
        ASSERT_EQ(w.create(-1, -1, 0, 0, 0, 1, 0), 1);
        seller = add_customer();
        buyer_chef = unit_array.get_unit(1);
        ASSERT_NE(buyer_chef, nullptr);
        group_array.get(1)->cash = 1000.0f;
    }
    void TearDown() override {
        w.close();
        w.destroy();
        w.seller = w.buyer_unit = 0;
        for (Unit* u : unit_array.units)
            if (u) u->del_all_inventory();
        buy_ingredients_panel_res.free();
        popup_win_res.free();
        item_res.deinit();
        supplier_res.deinit();
        ingred_res.deinit();
        SampleWorld::TearDown();
    }

    void stock(int16_t kind, int32_t ingredient, float amount, int16_t quality, float price) {
        seller->add_inventory_item(kind, int16_t(ingredient), amount, quality, price);
    }
    void open_for_sale() {
        w.open(seller->recno);
        w.buyer_unit = int16_t(buyer_chef->recno);
        draw();
    }
    void draw() {
        render([&](uint8_t layer) { w.disp(layer); });
    }
    static uint32_t& now() {
        static uint32_t t = 500000;
        return t;
    }
    static void push(int32_t kind, int32_t x, int32_t y, uint32_t time) {
        InputEvent e = {};
        e.kind = kind;
        e.time = time;
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.left_down = kind == EVENT_LEFT_PRESS ? 1 : 0;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    // A click at the middle of a button as last drawn, press and release each in a frame.
    void click(const Button& b) {
        now() += 1000;
        draw();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        push(EVENT_LEFT_PRESS, x, y, now());
        w.detect(0);
        draw();
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        w.detect(0);
        scripted::idle();
    }
    float cash() const { return group_array.get(1)->cash; }
    std::vector<int32_t> amounts() const {
        std::vector<int32_t> out;
        for (const auto& r : w.rows)
            out.push_back(r.amount);
        return out;
    }
};
} // namespace

TEST_F(IngredientWindow, ListsTheSellersIngredientsAndKeepsTheirAmountsAcrossFrames) {
    stock(1, caper, 250.0f, 60, 0.02f);
    stock(0, 0, 3.0f, 0, 1.0f); // goods, not an ingredient
    stock(1, milk, 2.5f, 80, 1.0f);
    stock(1, 999, 1.0f, 50, 1.0f); // an ingredient the table lacks
    open_for_sale();
    ASSERT_EQ(w.row_count, 2);
    EXPECT_EQ(w.row_name(w.rows[0]), "Capers");
    EXPECT_EQ(w.row_name(w.rows[1]), "Milk");
    EXPECT_EQ(w.selected_row, 0);
    // An untouched row's box (no picture of its own while unticked) ticks with a click.
    click(w.rows[0].check);
    EXPECT_EQ(w.rows[0].amount, 250);
    click(w.rows[0].check);
    EXPECT_EQ(w.rows[0].amount, 0);
    // 2.5 units allow 0, 1 and 2; the check box sets 2 and clears to 0.
    BIngreIn::IngredientRow& m = w.rows[1];
    for (int32_t expected : {1, 2, 2}) {
        click(m.add);
        EXPECT_EQ(w.rows[1].amount, expected);
    }
    click(w.rows[1].subtract);
    EXPECT_EQ(w.rows[1].amount, 1);
    click(w.rows[1].check);
    EXPECT_EQ(w.rows[1].amount, 0) << "a ticked box unticks";
    click(w.rows[1].check);
    EXPECT_EQ(w.rows[1].amount, 2);
    draw();
    draw();
    EXPECT_EQ(amounts(), (std::vector<int32_t>{0, 2})) << "the amounts stay from frame to frame";
    // A change of the seller's inventory rebuilds the list with every amount 0.
    stock(1, tomato, 4.0f, 100, 2.0f);
    draw();
    EXPECT_EQ(amounts(), (std::vector<int32_t>{0, 0, 0}));
    // Quality 100 of an ingredient the special supplier sells at 100 shows the offer's name.
    const char* offer = supplier_res.find_super_offer(tomato, 100.0f);
    EXPECT_EQ(w.row_name(w.rows[2]), offer ? offer : "Tomato");
}

TEST_F(IngredientWindow, TheTotalCountsEachUnitPriceToTheNearestCent) {
    struct Case {
        float price;
        int32_t amount;
        float total;
    };
    const Case cases[] = {{1.234f, 3, 3.69f}, {0.125f, 1, 0.13f}, {0.135f, 2, 0.28f}, {2.0f, 0, 0.0f},
                          {0.004f, 5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        w.close();
        for (Unit* u : {seller})
            u->del_all_inventory();
        stock(1, milk, 10.0f, 50, c.price);
        open_for_sale();
        w.rows[0].amount = c.amount;
        draw();
        EXPECT_NEAR(w.total_price, c.total, 1e-4f);
        EXPECT_EQ(w.buy_button.head.visible != 0, c.total != 0.0f) << "buy shows only for a total";
    }
    EXPECT_FLOAT_EQ(BIngreIn::nearest_cent(-0.125f), -0.13f) << "a half away from zero";
}

TEST_F(IngredientWindow, BuyingMovesTheGoodsAndTheCashOrRefusesWithoutAChange) {
    stock(1, caper, 250.0f, 60, 0.5f);
    stock(1, milk, 3.0f, 80, 1.0f);
    open_for_sale();
    w.rows[0].amount = 100; // 50.00
    w.rows[1].amount = 2;   // 2.00
    draw();
    ASSERT_FLOAT_EQ(w.total_price, 52.0f);

    // One short of the total: refused with EXTUP 9.
    group_array.get(1)->cash = 51.99f;
    click(w.buy_button);
    EXPECT_TRUE(w.message_popup.state & PopUpWin::OPEN);
    EXPECT_STREQ(w.message_popup.text, t_basic.extup_9());
    EXPECT_EQ(buyer_chef->inventory_count(), 0);
    EXPECT_FLOAT_EQ(cash(), 51.99f);
    click(w.message_popup.ok_button);
    ASSERT_FALSE(w.message_popup.state & PopUpWin::OPEN);

    // A buyer holding 99 entries takes one new kind, not two.
    group_array.get(1)->cash = 1000.0f;
    for (int16_t q = 1; q <= 99; ++q)
        buyer_chef->add_inventory_item(1, int16_t(tomato), 1.0f, q, 1.0f);
    click(w.buy_button);
    EXPECT_TRUE(w.message_popup.state & PopUpWin::OPEN);
    EXPECT_STREQ(w.message_popup.text, t_basic.buyingre_5(buyer_chef->get_name()));
    EXPECT_EQ(buyer_chef->inventory_count(), 99);
    EXPECT_FLOAT_EQ(cash(), 1000.0f);
    click(w.message_popup.ok_button);
    // With capers of that quality held, the milk is the one new kind.
    buyer_chef->add_inventory_item(1, int16_t(caper), 10.0f, 60, 0.3f);
    buyer_chef->remove_inventory_item(1);
    ASSERT_EQ(buyer_chef->inventory_count(), 99);
    const float other_income = group_array.get(1)->get_this_month_amount(LINE_OTHER_INCOME);

    // Bought: merged into the held capers at the amount-weighted price, the milk new, the
    // total off the cash and booked on line 12, the seller's stock untouched.
    click(w.buy_button);
    EXPECT_FALSE(w.message_popup.state & PopUpWin::OPEN);
    EXPECT_TRUE(w.done_popup.state & PopUpWin::OPEN);
    EXPECT_EQ(buyer_chef->inventory_count(), 100);
    const InventoryEntry* capers = nullptr;
    for (int32_t n = 1; n <= buyer_chef->inventory_count(); ++n)
        if (buyer_chef->get_inventory_item(n)->ingredient == caper) capers = buyer_chef->get_inventory_item(n);
    ASSERT_NE(capers, nullptr);
    EXPECT_FLOAT_EQ(capers->quantity, 110.0f);
    EXPECT_NEAR(capers->value, (10 * 0.3f + 100 * 0.5f) / 110, 1e-5f);
    EXPECT_NEAR(cash(), 1000.0f - 52.0f, 1e-3f);
    EXPECT_NEAR(group_array.get(1)->get_this_month_amount(LINE_OTHER_INCOME), other_income - 52.0f, 1e-3f);
    EXPECT_FLOAT_EQ(seller->get_inventory_item(1)->quantity, 250.0f);
    EXPECT_FLOAT_EQ(seller->get_inventory_item(2)->quantity, 3.0f);
    // The purchase-done pop-up's OK closes the window.
    click(w.done_popup.ok_button);
    EXPECT_FALSE(w.is_open());
}

TEST_F(IngredientWindow, ASellerOrBuyerThatNamesNoUnitIsNeverRead) {
    // No seller: an empty list.
    w.open(77);
    w.buyer_unit = int16_t(buyer_chef->recno);
    draw();
    EXPECT_EQ(w.row_count, 0);
    EXPECT_FALSE(w.buy_button.head.visible);
    // No buyer: the buy button stays hidden and a purchase says so in the window.
    stock(1, milk, 3.0f, 80, 1.0f);
    w.open(seller->recno);
    w.buyer_unit = 88;
    draw();
    w.rows[0].amount = 1;
    draw();
    EXPECT_FALSE(w.buy_button.head.visible);
    const float before = cash();
    EXPECT_FALSE(w.buy());
    EXPECT_TRUE(w.message_popup.state & PopUpWin::OPEN);
    EXPECT_FLOAT_EQ(cash(), before);
    // A seller that goes away while the window is open empties the list.
    w.message_popup.state = 0;
    unit_array.units[size_t(seller->recno - 1)] = nullptr;
    draw();
    EXPECT_EQ(w.row_count, 0);
    unit_array.units[size_t(seller->recno - 1)] = seller;
}

TEST_F(IngredientWindow, UnitPricesFollowTheShownUnit) {
    const int32_t g = ingred_res.find_unit_by_symbol("G"), kg = ingred_res.find_unit_by_symbol("KG");
    const int32_t ml = ingred_res.find_unit_by_symbol("ML"), l = ingred_res.find_unit_by_symbol("L");
    struct Case {
        float price;
        int32_t base, alt, shown;
        float base_amount, alt_amount, expected;
    };
    const Case cases[] = {
        {0.02f, g, g, g, 0.02f, 0.02f, 0.02f},      // shown in its own unit: as it is
        {0.02f, g, g, kg, 0.02f, 0.02f, 20.0f},     // grams shown as kilograms: x 1000
        {0.004f, ml, ml, l, 0.004f, 0.004f, 4.0f},  // millilitres shown as litres: x 1000
        {6.0f, g, kg, ml, 2.0f, 1.0f, 0.003f},      // through the amounts, then kilograms / 1000
        {6.0f, ml, l, g, 1.0f, 1.0f, 0.006f},       // litres / 1000
        {5.0f, g, kg, kg, 0.0f, 3.0f, 5.0f},        // no base amount: only the unit rule, none here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(BIngreIn::display_unit_price(c.price, c.base, c.base_amount, c.alt, c.alt_amount, c.shown),
                    c.expected, 1e-5f);
    }
    // As drawn: 1500 g of capers at 0.02 a gram show as "1 KG" at "20/KG".
    stock(1, caper, 2000.0f, 50, 0.02f);
    open_for_sale();
    w.rows[0].amount = 1500;
    EXPECT_EQ(w.amount_text(w.rows[0]), "1 KG");
    EXPECT_EQ(w.price_text(w.rows[0]), "20/KG");
}

TEST_F(IngredientWindow, TheRowsAndTheirSelectedBandAsDrawn) {
    for (int32_t i = 0; i < 6; ++i)
        stock(1, i % 2 ? milk : caper, 5.0f, int16_t(10 + i), 1.0f);
    open_for_sale();
    ASSERT_EQ(w.row_count, 6);
    EXPECT_TRUE(w.scroll_bar.drawn) << "six rows show the scroll bar";
    // Select the second row by its band.
    click(w.rows[1].highlight);
    EXPECT_EQ(w.selected_row, 1);
    draw();
    const int32_t top = w.band_top(1);
    EXPECT_EQ(w.rows[1].highlight.x1, w.x1 + 16);
    EXPECT_EQ(w.rows[1].highlight.y1, top);
    EXPECT_GE(w.zoom_button.y1, top);
    EXPECT_LE(w.zoom_button.y2, top + BIngreIn::ROW_HEIGHT - 1) << "the window's buttons stay in the band";
    EXPECT_LE(w.close_button.x2, w.x1 + BIngreIn::WIDTH - 1) << "the close button inside the window";
    const Capture c = capture(w.x1, w.y1, w.x2, w.y2);
    // The band's frame in its amber; the first row's band has none.
    EXPECT_TRUE(near(c.at(w.x1 + 60, top), 0xE0A020, 12)) << std::hex << c.at(w.x1 + 60, top);
    EXPECT_FALSE(near(c.at(w.x1 + 60, w.band_top(0)), 0xE0A020, 12));
    // Rows alternate dark (the first) and light.
    EXPECT_TRUE(near(c.at(w.x1 + 168, w.band_top(0) + 8), 0xC4CCD8, 12)) << std::hex << c.at(w.x1 + 168, w.band_top(0) + 8);
    EXPECT_TRUE(near(c.at(w.x1 + 168, w.band_top(1) + 8), 0xE8ECF2, 12)) << std::hex << c.at(w.x1 + 168, w.band_top(1) + 8);
    // Five rows or fewer: no scroll bar.
    seller->remove_inventory_item(6);
    draw();
    EXPECT_EQ(w.row_count, 5);
    EXPECT_FALSE(w.scroll_bar.drawn);
}

TEST_F(IngredientWindow, ThePreviewFramesThePlatedIngredientInsideItsPopUp) {
    stock(1, tomato, 5.0f, 50, 1.0f); // shown on a plate
    open_for_sale();
    click(w.zoom_button);
    ASSERT_TRUE(w.preview_popup.state & PopUpWin::OPEN);
    ASSERT_NE(w.ingredient_actor, nullptr);
    EXPECT_NE(w.plate_actor, nullptr);
    ViewCamera camera;
    w.preview_view->get_camera(&camera);
    EXPECT_FLOAT_EQ(camera.target.z, 2.0f);
    // The update turns both actors together.
    const float yaw = w.ingredient_actor->get_yaw();
    w.update();
    EXPECT_NEAR(w.ingredient_actor->get_yaw(), yaw - 0.01f, 1e-5f);
    EXPECT_NEAR(w.plate_actor->get_yaw(), w.ingredient_actor->get_yaw(), 1e-6f);
    // A drag is limited in pitch.
    w.drag_preview(0, 4000);
    w.preview_view->get_camera(&camera);
    EXPECT_FLOAT_EQ(camera.tilt, BIngreIn::PITCH_MAX);
    w.drag_preview(0, -4000);
    w.preview_view->get_camera(&camera);
    EXPECT_FLOAT_EQ(camera.tilt, BIngreIn::PITCH_MIN);

    // Drawn: the preview changes pixels inside its viewport only; the frame keeps the rest.
    render([&](uint8_t layer) { w.disp(layer); }, 0xFF000000);
    const View3D& v = *w.preview_view;
    const Capture before = capture(v.x1 - 8, v.y1 - 8, v.x2 + 8, v.y2 + 8);
    w.disp_preview();
    const Capture after = capture(v.x1 - 8, v.y1 - 8, v.x2 + 8, v.y2 + 8);
    int32_t inside = 0, outside = 0;
    for (int32_t y = v.y1 - 8; y <= v.y2 + 8; ++y)
        for (int32_t x = v.x1 - 8; x <= v.x2 + 8; ++x)
            if (before.at(x, y) != after.at(x, y))
                (x >= v.x1 && x <= v.x2 && y >= v.y1 && y <= v.y2 ? inside : outside)++;
    EXPECT_GT(inside, 500) << "the plated ingredient was drawn";
    EXPECT_EQ(outside, 0);
    // Framed: the larger model spans at least 0.7 of 280 pixels, or the camera came as near as it goes.
    const float radius = std::max(w.ingredient_actor->def->model->bound_radius,
                                  w.plate_actor->def->model->bound_radius);
    w.preview_view->get_camera(&camera);
    EXPECT_TRUE(w.preview_span(radius) >= 0.7f || camera.distance == BIngreIn::PREVIEW_NEAR)
        << w.preview_span(radius) << " " << camera.distance;
    if (camera.distance > BIngreIn::PREVIEW_NEAR) {
        camera.distance += 1.0f; // one step farther it did not fill the view yet
        w.preview_view->set_camera(&camera);
        EXPECT_LT(w.preview_span(radius), 0.7f);
    }
    // Its OK hides it and takes the actors away.
    click(w.preview_popup.ok_button);
    EXPECT_FALSE(w.preview_popup.state & PopUpWin::OPEN);
    EXPECT_EQ(w.ingredient_actor, nullptr);
    EXPECT_EQ(w.plate_actor, nullptr);
}
