// The dish-offer dialog over the chef-assignment world: the first customer's favourite is the
// soup; the dialog opens on the customer the customer panel shows, steps the price, enables
// its OK, shows the customer's answer and puts an accepted dish on the menu.
#include "../SampleFigures.h"
#include "../staff/ChefAssWorld.h"
#include "food/FoodMenuDish.h"
#include "people/UnitCustomer.h"
#include "screens/menu/OfferFd.h"
#include "view/CityView.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/CustomIn.h"
#include "tables/T_CUSTIN.h"
#include "tables/UnitConstants.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include <gtest/gtest.h>

#include <string>
#include "core/Misc.h"
#include "ui/Font2D.h"

class DishOffer : public ChefAssWorld {
protected:
    static constexpr int32_t GUEST = 7; // the first customer of the sample world
    int16_t soup_copy = 0;

    void SetUp() override {
        ChefAssWorld::SetUp();
        offer_favor_food_panel_res.free();
        offer_favor_food_panel_res.load("OFFERFD");
        soup_copy = recipe_array.add_recipe(SOUP, false, 0);
        recipe_array.get(soup_copy)->price = 3.5f;
        visitor_array.entries.assign(1, nullptr);
        auto* v = new Visitor;
        v->id = 1;
        v->city_id = 1;
        v->favourite_recipe_id = SOUP;
        visitor_array.entries[0] = v;
        guest()->visitor_id = 1;
        guest()->script_state = UnitCustomer::WAITING;
        customer_panel.shown_customer = GUEST;
        dlg().create(0, 0, 1024, 768, 0, 1, 0);
    }
    void TearDown() override {
        dlg().close();
        dlg().destroy();
        recipe_menu_interface.reset();
        customer_panel.shown_customer = 0;
        visitor_array.free_all();
        offer_favor_food_panel_res.free();
        ChefAssWorld::TearDown();
    }

    static OfferFd& dlg() { return offer_favor_food_panel; }
    static UnitCustomer* guest() { return unit_array.get_unit(GUEST)->as_customer(); }
    static int32_t g() { return guest()->get_gender() == Unit::MALE ? 1 : 0; }
    static void order(int16_t item, int8_t kind) {
        UnitCustomerOrderItem& o = guest()->order_items[guest()->order_count++];
        o = UnitCustomerOrderItem{};
        o.item_id = item;
        o.kind = kind;
        o.score = -1;
    }
    void draw_dialog() {
        // With the chef window it opens over itself, as the city view's passes draw them.
        render([](uint8_t layer) {
            dlg().disp_if_visible(layer);
            dlg().disp_popups(layer);
            chef_assignment_panel.disp_if_visible(layer);
        });
    }
    int32_t press(const Button& b, bool right = false) {
        now() += 1000;
        draw_dialog();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        // Through the city view's chain of in-game panels, as a click in play reaches the dialog
        // and the screens it opens over itself.
        const auto chain = [] {
            for (const CityViewPanelInput& panel : CityView::panel_chain())
                if (panel.detect()) return 1;
            return 0;
        };
        push(right ? EVENT_RIGHT_PRESS : EVENT_LEFT_PRESS, x, y, now());
        int32_t used = chain();
        push(right ? EVENT_RIGHT_RELEASE : EVENT_LEFT_RELEASE, x, y, now() + 50);
        used |= chain();
        scripted::idle();
        return used;
    }
    std::string popup() const { return dlg().result_popup.text ? dlg().result_popup.text : ""; }
};

// The favourite already ordered is offered in the variant ordered; otherwise the company's
// variant; the price is the variant's.
TEST_F(DishOffer, OpensOnTheOrderedVariantElseTheCompanysAtItsPrice) {
    dlg().open();
    EXPECT_EQ(dlg().visible, 1);
    EXPECT_EQ(dlg().offer_customer, GUEST);
    EXPECT_EQ(dlg().offer_recipe, soup_copy) << "the company's last variant of the soup";
    EXPECT_FLOAT_EQ(dlg().offer_price, 3.5f);
    EXPECT_EQ(dlg().offer_chef, 0);
    dlg().close();
    order(SOUP, 1);
    order(1, 16); // a beverage of number 1 is no dish
    dlg().open();
    EXPECT_EQ(dlg().offer_recipe, SOUP);
    EXPECT_FLOAT_EQ(dlg().offer_price, 3.0f);
}

// Left steps 0.2 and right 1.0; lowering below 0 is refused.
TEST_F(DishOffer, PriceStepsAndItsFloorAtZero) {
    dlg().open();
    struct Step {
        float from;
        bool raise, right;
        float to;
    };
    const Step steps[] = {{1.0f, true, false, 1.2f},  {1.0f, true, true, 2.0f},   {1.0f, false, false, 0.8f},
                          {1.0f, false, true, 0.0f},  {0.1f, false, false, 0.1f}, {0.8f, false, true, 0.8f},
                          {0.2f, false, false, 0.0f}, {0.0f, false, false, 0.0f}};
    for (const Step& s : steps) {
        dlg().offer_price = s.from;
        EXPECT_EQ(press(s.raise ? dlg().raise_button : dlg().lower_button, s.right), 1);
        EXPECT_NEAR(dlg().offer_price, s.to, 1e-5f)
            << s.from << (s.raise ? " up" : " down") << (s.right ? " 1.0" : "");
    }
}

// OK only with a recipe, a chef and a customer; its disabled help says why.
TEST_F(DishOffer, OkNeedsRecipeChefAndCustomer) {
    dlg().open();
    draw_dialog();
    EXPECT_EQ(dlg().ok_button.head.enabled, 0) << "no chef yet";
    EXPECT_STREQ(dlg().ok_button.disabled_help_key, "OfConDis");
    dlg().offer_chef = SAM;
    draw_dialog();
    EXPECT_EQ(dlg().ok_button.head.enabled, 1);
    dlg().offer_chef = SERVER_UNIT;
    draw_dialog();
    EXPECT_EQ(dlg().ok_button.head.enabled, 0) << "a server is no chef";
    dlg().offer_chef = SAM;
    dlg().offer_recipe = 0;
    draw_dialog();
    EXPECT_EQ(dlg().ok_button.head.enabled, 0) << "no recipe";
}

// Every answer as the text of the pop-up; a customer who can no longer be offered a dish gets
// text 9 (the answer "cannot" opened the pop-up with no text set).
TEST_F(DishOffer, EachAnswerShowsItsText) {
    struct Case {
        const char* name;
        void (*setup)();
        float price;
        int32_t text;
    };
    const Case cases[] = {
        {"accepted", [] {}, 0.2f, 6},
        {"order list full", [] { guest()->order_count = UnitCustomerData::MAX_ORDER_ITEMS; }, 0.2f, 7},
        {"favourite already ordered", [] { order(SOUP, 1); }, 0.2f, 10},
        {"a second dish of the course", [] { order(SALAD, 1); }, 0.2f, 11},
        {"too dear", [] {}, 500.0f, 8},
        {"an offer already made", [] { guest()->offered_recipe = SOUP; }, 0.2f, 9},
        {"already eaten", [] { guest()->script_state = UnitCustomer::EATEN; }, 0.2f, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guest()->order_count = 0;
        guest()->offered_recipe = 0;
        guest()->order_flags = 0;
        guest()->script_state = UnitCustomer::WAITING;
        unit_constants.min_quality_per_price = 0.5f; // the sample tuning's MINQ/P
        c.setup();
        dlg().open();
        dlg().offer_chef = SAM;
        dlg().offer_price = c.price;
        EXPECT_EQ(press(dlg().ok_button), 1);
        ASSERT_TRUE(dlg().result_popup.state & PopUpWin::OPEN);
        const char* want = c.text == 6    ? t_custin.offerfd_6(g())
                           : c.text == 7  ? t_custin.offerfd_7(g())
                           : c.text == 8  ? t_custin.offerfd_8(g())
                           : c.text == 9  ? t_custin.offerfd_9(g())
                           : c.text == 10 ? t_custin.offerfd_10(g())
                                          : t_custin.offerfd_11(g());
        EXPECT_EQ(popup(), want);
        EXPECT_EQ(press(dlg().result_popup.ok_button), 1);
        EXPECT_EQ(dlg().visible, 0) << "the pop-up's OK closes the dialog";
    }
}

// A price of 0 enables OK but makes no offer and shows nothing (kept as the game gives it).
TEST_F(DishOffer, APriceOfZeroMakesNoOffer) {
    dlg().open();
    dlg().offer_chef = SAM;
    dlg().offer_price = 0;
    draw_dialog();
    EXPECT_EQ(dlg().ok_button.head.enabled, 1);
    press(dlg().ok_button);
    EXPECT_FALSE(dlg().result_popup.state & PopUpWin::OPEN);
    EXPECT_EQ(int(guest()->offered_recipe), 0);
}

// Accepted: the dish goes on the menu even past its course's limit, with the offer's chef, and
// the lots are appended; a dish already there only changes chef and gains lots, up to 100.
TEST_F(DishOffer, AnAcceptedOfferPutsTheDishOnTheMenuWithItsChefAndLots) {
    for (RecipeType& t : recipe_res.types)
        t.max_on_menu = 1; // the bread fills the first course
    dlg().open();
    dlg().offer_chef = SAM;
    dlg().offer_items = {caper_fine, caper_plain};
    dlg().offer_price = 0.2f;
    press(dlg().ok_button);
    ASSERT_EQ(popup(), t_custin.offerfd_6(g()));
    const int32_t n = menu().find_dish(soup_copy);
    ASSERT_NE(n, 0) << "on the menu past the limit";
    EXPECT_EQ(menu().get_dish(n)->chef, SAM);
    EXPECT_EQ(menu().get_dish(n)->batches, (std::vector<int16_t>{caper_plain, caper_fine})) << "last first";
    EXPECT_EQ(int(guest()->offered_recipe), int(soup_copy));
    dlg().close();

    // Again on a dish that is there, with 99 lots already: one more fits.
    guest()->offered_recipe = 0;
    guest()->order_count = 0;
    menu().get_dish(n)->batches.assign(99, 5);
    const int32_t dishes = menu().get_dish_count();
    dlg().open();
    dlg().offer_chef = NORAH;
    dlg().offer_items = {caper_fine, caper_plain};
    dlg().offer_price = 0.2f;
    press(dlg().ok_button);
    EXPECT_EQ(menu().get_dish_count(), dishes) << "not added twice";
    EXPECT_EQ(menu().get_dish(n)->chef, NORAH);
    EXPECT_EQ(menu().get_dish(n)->get_batch_count(), 100);
    EXPECT_EQ(menu().get_dish(n)->batches.back(), caper_plain);
}

// The recipe and chef buttons open their screens, under which the dialog neither draws nor
// takes input; a customer who leaves closes it at the next tick.
TEST_F(DishOffer, OpensItsHelpersAndClosesWhenTheCustomerLeaves) {
    dlg().open();
    EXPECT_EQ(press(dlg().chef_button), 1);
    EXPECT_EQ(chef_assignment_panel.visible, 1);
    EXPECT_EQ(chef_assignment_panel.offer_mode, 1);
    // The chef window over the dialog takes its own clicks: its cancel closes it.
    press(chef_assignment_panel.cancel_button);
    EXPECT_EQ(chef_assignment_panel.visible, 0) << "the chef window's cancel";
    EXPECT_EQ(dlg().visible, 1);
    EXPECT_EQ(press(dlg().chef_button), 1);
    EXPECT_EQ(dlg().disp(1), 0) << "covered by the chef window";
    EXPECT_EQ(dlg().detect(), 0);
    dlg().close();
    EXPECT_EQ(chef_assignment_panel.visible, 0) << "its close takes the chef window along";

    dlg().open();
    EXPECT_EQ(press(dlg().recipe_button), 1);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.offer_mode, 1);
    recipe_menu_interface.close();
    // A book another screen opened is not the dialog's to close.
    recipe_menu_interface.is_open = 1;
    dlg().close();
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    recipe_menu_interface.close();
    dlg().open();

    dlg().update();
    EXPECT_EQ(dlg().visible, 1);
    unit_array.units[GUEST - 1] = nullptr;
    dlg().update();
    EXPECT_EQ(dlg().visible, 0);
    EXPECT_EQ(dlg().offer_customer, 0);
    unit_array.units[GUEST - 1] = units[GUEST - 1].get();
    // Esc is swallowed while it shows.
    dlg().open();
    draw_dialog();
    scripted::key_down(1);
    EXPECT_EQ(dlg().detect(), 1);
    scripted::key_up(1);
    EXPECT_EQ(dlg().visible, 1);
}

// At 1024 x 768: the panel, the price bar growing with the price text, and the three previews
// inside their rectangles with nothing drawn outside them.
TEST_F(DishOffer, DrawsThePriceBarAndThePreviewsInsideTheirRectangles) {
    SampleFigures figures;
    figures.load(false);
    SampleFigures::body_and_head(*guest());
    SampleFigures::whole_body(*unit(SAM));
    dlg().open();
    dlg().offer_chef = SAM;
    dlg().build_chef_model();
    ASSERT_NE(dlg().customer_preview.figure.body, nullptr);
    ASSERT_NE(dlg().chef_preview.figure.body, nullptr);
    figures.leave_folder();
    const int32_t X = dlg().x1, Y = dlg().y1;
    EXPECT_EQ(X, (1024 - 344) / 2);
    EXPECT_EQ(Y, (768 - 272) / 2);

    constexpr uint32_t BAR = 0x202838, FACE = 0xD8DCE8;
    dlg().offer_price = 1.0f;
    draw_dialog();
    const int16_t short_x = dlg().raise_button.x1;

    dlg().offer_price = 12345.0f;
    draw_dialog();
    const int16_t long_x = dlg().raise_button.x1;
    auto width = [](double v) {
        const std::string t = misc.format_float(v, 2);
        return font_verdana10_bold_outline.text_width(t.c_str(), -1, 0, 0, 1.0f);
    };
    EXPECT_EQ(short_x, X + width(1.0) + 43);
    EXPECT_GT(width(12345.0), width(1.0));
    EXPECT_EQ(long_x - short_x, width(12345.0) - width(1.0)) << "the raise button moves right with the text";
    Capture f = capture(X, Y, X + 343, Y + 271);
    EXPECT_EQ(f.at(long_x - 6, Y + 185 + 2), BAR) << "the bar reaches the longer text";
    EXPECT_EQ(f.at(X + 100, Y + 100), FACE);

    const Capture before = f;
    dlg().render_preview();
    f = capture(X, Y, X + 343, Y + 271);
    struct Rect {
        const char* name;
        int32_t x1, y1, x2, y2;
        bool figure;
    };
    const Rect rects[] = {{"customer", 254, 18, 322, 70, true},
                          {"dish", 254, 82, 322, 134, dlg().dish_preview.figure.body != nullptr},
                          {"chef", 254, 146, 322, 198, true}};
    int32_t outside = 0;
    for (int32_t y = Y; y <= Y + 271; ++y)
        for (int32_t x = X; x <= X + 343; ++x) {
            if (f.at(x, y) == before.at(x, y)) continue;
            bool in = false;
            for (const Rect& r : rects)
                in = in || (x >= X + r.x1 && x <= X + r.x2 && y >= Y + r.y1 && y <= Y + r.y2);
            outside += in ? 0 : 1;
        }
    EXPECT_EQ(outside, 0);
    for (const Rect& r : rects) {
        if (!r.figure) continue;
        int32_t inside = 0;
        for (int32_t y = Y + r.y1; y <= Y + r.y2; ++y)
            for (int32_t x = X + r.x1; x <= X + r.x2; ++x)
                inside += f.at(x, y) != before.at(x, y) ? 1 : 0;
        EXPECT_GT(inside, 69 * 53 / 20) << r.name;
    }
    dlg().close();
    figures.free();
}
