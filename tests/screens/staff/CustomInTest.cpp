// The customer panel over the sample world: the list's gauges and range (and its 499-row bound),
// the profile's helpers, the input through its buttons and the drawing in pixels at 640 x 480
// and 1024 x 768.
#include "../SampleFigures.h"
#include "../SampleWorld.h"
#include "food/FoodMenu.h"
#include "food/OpinionArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "../TutorialStepCheck.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/CustomIn.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_HELP2.h"
#include "tables/UnitConstants.h"
#include "game/Game.h"
#include "game/Help.h"
#include "platform/ScanCodes.h"
#include "tables/T_BASIC.h"
#include "../../food/FoodRecords.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class CustomerPanel : public SampleWorld {
protected:
    static constexpr int16_t GUEST_A = 7, GUEST_B = 8;
    static constexpr uint32_t ROW_DARK = 0xC4CEDE, ROW_LIGHT = 0xDCE3ED, GAUGE = 0x40D040, FRAME = 0x22304A;

    void SetUp() override {
        SampleWorld::SetUp();
        for (BmpRes* set :
             {&customer_panel_res, &recipe_preview_res, &beverage_preview_res, &offer_favor_food_panel_res})
            set->free();
        customer_panel_res.load("CUSTOM");
        recipe_preview_res.load("RECIPREV");
        beverage_preview_res.load("BEVEPREV");
        panel().init();
    }
    void TearDown() override {
        panel().close();
        panel().deinit();
        input_device.mouse_x = input_device.mouse_y = -100; // no hover left for the next test
        opinion_array.deinit();
        visitor_array.free_all();
        for (BmpRes* set :
             {&customer_panel_res, &recipe_preview_res, &beverage_preview_res, &offer_favor_food_panel_res})
            set->free();
        restore_screen();
        SampleWorld::TearDown();
    }
    static CustomIn& panel() { return customer_panel; }
    UnitCustomer* guest(int32_t recno) { return unit_array.get_unit(recno)->as_customer(); }
    void draw() {
        render([](uint8_t layer) { panel().disp(layer); });
    }
    // A press and a release at a place a second after the last input, the panel asked after each.
    int32_t click_at(int32_t x, int32_t y) {
        static uint32_t t = 200000;
        t += 1000;
        draw();
        auto push = [](int32_t kind, int32_t px, int32_t py, uint32_t time) {
            InputEvent e = {};
            e.kind = kind;
            e.time = time;
            e.x = px, e.y = py;
            input_device.mouse_x = px, input_device.mouse_y = py;
            input_device.left_down = kind == EVENT_LEFT_PRESS ? 1 : 0;
            input_device.push_event(e);
            input_device.fetch_event();
        };
        push(EVENT_LEFT_PRESS, x, y, t);
        int32_t used = panel().detect();
        push(EVENT_LEFT_RELEASE, x, y, t + 50);
        used |= panel().detect();
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // Customers added to the restaurant until it holds `n`.
    void fill_customers(int32_t n) {
        int32_t have = 0;
        for (const auto& u : units)
            have += u && u->unit_type == 1 ? 1 : 0;
        for (; have < n; ++have)
            add_customer();
    }
};

// The gauges of a row: waiting by the order's state and age, the bill and the complaints capped.
TEST_F(CustomerPanel, RowGaugesByTheirValues) {
    struct Wait {
        int32_t state;
        float minutes;
        const char* name;
        float f;
    };
    for (const Wait& w : {Wait{4, 300.0f, "SBAR_P", 0.0f}, Wait{1, 60.0f, "SBAR_P", 0.5f},
                          Wait{1, 150.0f, "SBAR_M", 1.0f}, Wait{2, 0.0f, "SBAR_P", 1.0f}}) {
        const CustomIn::RowGauge g = CustomIn::waiting_gauge(w.state, w.minutes);
        EXPECT_STREQ(g.name, w.name) << w.minutes;
        EXPECT_FLOAT_EQ(g.f, w.f) << w.minutes;
    }
    for (auto [price, f] : {std::pair{0.0f, 1.0f}, {20.0f, 0.5f}, {55.0f, 0.0f}})
        EXPECT_FLOAT_EQ(CustomIn::bill_gauge(price), f) << price;
    for (auto [n, f] : {std::pair{0, 1.0f}, {3, 0.4f}, {7, 0.0f}})
        EXPECT_FLOAT_EQ(CustomIn::complaint_gauge(n), f) << n;
}

// The list's range follows the rows per page; past 499 customers the rows end there.
TEST_F(CustomerPanel, ListRangeAndItsBoundOf499Rows) {
    use_screen_height(480);
    panel().init();
    restore_screen();
    ASSERT_EQ(panel().list_rows, 21);
    panel().open_list();
    struct Case {
        int32_t customers, max;
    };
    for (const Case& c : {Case{10, 0}, Case{21, 0}, Case{22, 2}, Case{30, 10}}) {
        fill_customers(c.customers);
        panel().build_customer_list();
        EXPECT_EQ(panel().list_count, c.customers);
        EXPECT_EQ(panel().list_scroll.maximum, c.max) << c.customers;
    }
    EXPECT_EQ(panel().customer_rows[1].row_button.states[0].name, std::string("LISTDARK"));
    EXPECT_EQ(panel().customer_rows[2].row_button.states[0].name, std::string("LISTLIGH"));
    fill_customers(600);
    panel().build_customer_list();
    EXPECT_EQ(panel().list_count, 499) << "the row slots end at 499";
    EXPECT_EQ(panel().list_scroll.maximum, 499 - 20);
    panel().list_scroll.set_position(panel().list_scroll.maximum);
    draw();
    EXPECT_EQ(panel().customer_rows[499].row_button.drawn, 1) << "scrolled to the last";
    EXPECT_EQ(panel().customer_rows[1].row_button.drawn, 0);
}

// The profile's rules: the offer status, the wait level, the budget icons and the meal.
TEST_F(CustomerPanel, ProfileRules) {
    for (auto [m, level] : {std::pair{30.0f, 1.5f}, {119.0f, 5.0f}, {0.0f, 0.0f}, {6.0f, 0.5f}})
        EXPECT_FLOAT_EQ(CustomIn::get_wait_level(m), level) << m;
    for (auto [level, icons] : {std::pair{0, 0}, {1, 1}, {20, 1}, {21, 2}, {61, 4}, {81, 5}, {100, 5}})
        EXPECT_EQ(CustomIn::budget_icons(level), icons) << level;
    MealWindow* w = GameTime::meal_windows;
    const MealWindow saved[4] = {w[GameTime::BREAKFAST], w[GameTime::LUNCH], w[GameTime::AFTERNOON],
                                 w[GameTime::DINNER]};
    w[GameTime::BREAKFAST].begin = 360, w[GameTime::LUNCH].begin = 660;
    w[GameTime::AFTERNOON].begin = 900, w[GameTime::DINNER].begin = 1080;
    struct Meal {
        float t;
        int32_t text;
    };
    for (const Meal& m : {Meal{w[GameTime::BREAKFAST].begin, 9}, Meal{w[GameTime::LUNCH].begin, 10},
                          Meal{w[GameTime::AFTERNOON].begin, 11}, Meal{w[GameTime::DINNER].begin, 12},
                          Meal{w[GameTime::LUNCH].begin - 0.5f, 9}})
        EXPECT_EQ(CustomIn::meal_text_number(m.t), m.text) << m.t;
    EXPECT_EQ(CustomIn::meal_text_number(100.0f), 0) << "before breakfast no meal";
    w[GameTime::BREAKFAST] = saved[0], w[GameTime::LUNCH] = saved[1], w[GameTime::AFTERNOON] = saved[2],
    w[GameTime::DINNER] = saved[3];

    // The offer status: no customer, a pending offer, a favourite the restaurant's cuisine does
    // not serve or the company does not know, no chef, and all met.
    EXPECT_EQ(panel().get_offer_status(), 0);
    RecipeInfo& soup = food::add_recipe("SOUP", {1});
    soup.class_list = {1};
    corner_bistro.cuisine_class = 1;
    auto* v = new Visitor;
    v->id = 1;
    v->favourite_recipe_id = soup.id;
    visitor_array.entries.assign(1, v);
    guest(GUEST_A)->visitor_id = 1;
    panel().shown_customer = GUEST_A;
    EXPECT_EQ(panel().get_offer_status(), -2) << "the company does not know the soup";
    const int16_t known = recipe_array.add_recipe(soup.id, false, 0);
    EXPECT_EQ(panel().get_offer_status(), 1);
    guest(GUEST_A)->offered_recipe = known;
    EXPECT_EQ(panel().get_offer_status(), -1);
    guest(GUEST_A)->offered_recipe = 0;
    corner_bistro.cuisine_class = 2;
    EXPECT_EQ(panel().get_offer_status(), 0) << "another cuisine";
    corner_bistro.cuisine_class = 1;
    for (int32_t u = 1; u <= 2; ++u)
        unit_array.units[size_t(u - 1)] = nullptr; // both chefs gone
    EXPECT_EQ(panel().get_offer_status(), -3);
    unit_array.units[0] = units[0].get();
    unit_array.units[1] = units[1].get();
    // The offer button: disabled with the reason's text; hidden in campaign 1 before OFFESCID.
    panel().open_on_customer(GUEST_A);
    guest(GUEST_A)->offered_recipe = known;
    draw();
    EXPECT_EQ(panel().offer_button.head.enabled, 0);
    EXPECT_STREQ(panel().offer_button.help_text, t_help2.offerfd_2());
    guest(GUEST_A)->offered_recipe = 0;
    cur_game.campaign_id = 1;
    cur_game.scenario_id = 1;
    unit_constants.satisfaction_from_scenario = 3;
    draw();
    EXPECT_EQ(panel().offer_button.head.visible, 0);
    EXPECT_EQ(panel().offer_button.drawn, 0);
    cur_game.scenario_id = 3;
    draw();
    EXPECT_EQ(panel().offer_button.head.visible, 1);
    cur_game.campaign_id = cur_game.scenario_id = 0;
    recipe_array.deinit();
    recipe_res.recipes.clear();
}

// Input: a row opens its customer, the arrows wrap, the list button goes back, the offer button
// opens the dish-offer dialog on that customer, Esc closes; a customer who leaves is replaced.
TEST_F(CustomerPanel, RowsArrowsOfferAndADepartedCustomer) {
    fill_customers(3); // units 7, 8 and 13
    panel().open_list();
    draw();
    ASSERT_EQ(panel().list_count, 3);
    EXPECT_EQ(click(panel().customer_rows[2].row_button), 1);
    EXPECT_EQ(panel().page, CustomIn::CUSTOMER_PAGE);
    EXPECT_EQ(panel().shown_customer, GUEST_B);
    EXPECT_EQ(panel().list_position, 2);
    click(panel().next_customer_button);
    EXPECT_EQ(panel().list_position, 3);
    click(panel().next_customer_button);
    EXPECT_EQ(panel().list_position, 1) << "past the last, the first";
    click(panel().last_customer_button);
    EXPECT_EQ(panel().list_position, 3) << "before the first, the last";
    const int16_t last = panel().shown_customer;
    // The tabs: one held down at a time.
    click(panel().complaint_tab_button);
    EXPECT_EQ(panel().tab, CustomIn::COMPLAINT_TAB);
    EXPECT_EQ(panel().profile_tab_button.pressed, 0);
    draw();
    EXPECT_EQ(panel().complaints_seen, 1);
    click(panel().profile_tab_button);
    EXPECT_EQ(panel().tab, CustomIn::PROFILE_TAB);

    // The last one leaves: the next after it, wrapping, takes its place.
    unit_array.units[size_t(last - 1)] = nullptr;
    panel().update();
    EXPECT_EQ(panel().shown_customer, GUEST_A);
    EXPECT_EQ(panel().list_position, 1);
    unit_array.units[size_t(last - 1)] = units[size_t(last - 1)].get();

    offer_favor_food_panel_res.load("OFFERFD");
    offer_favor_food_panel.create(0, 0, 1024, 768, 0, 1, 0);
    panel().offer_button.head.enabled = 1;
    panel().offer_button.head.visible = 1;
    panel().offer_button.drawn = 1;
    input_device.mouse_x = panel().offer_button.x1 + 2;
    scripted::idle();
    {
        InputEvent e = {};
        e.kind = EVENT_LEFT_PRESS;
        e.time = 900000;
        e.x = panel().offer_button.x1 + 2, e.y = panel().offer_button.y1 + 2;
        input_device.mouse_x = e.x, input_device.mouse_y = e.y;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    EXPECT_EQ(panel().detect(), 1);
    EXPECT_EQ(offer_favor_food_panel.visible, 1);
    EXPECT_EQ(offer_favor_food_panel.offer_customer, GUEST_A);
    EXPECT_EQ(panel().offer_button.pressed, 1);
    EXPECT_EQ(panel().detect(), 0) << "the dialog over the panel takes its input";
    offer_favor_food_panel.close();
    EXPECT_EQ(panel().offer_button.pressed, 0) << "released when the dialog closes";
    offer_favor_food_panel.destroy();
    scripted::idle();

    click(panel().list_button);
    EXPECT_EQ(panel().page, CustomIn::LIST_PAGE);
    draw();
    scripted::key_down(1);
    EXPECT_EQ(panel().detect(), 1) << "Esc is the panel's";
    scripted::key_up(1);
    panel().detect();
    EXPECT_EQ(panel().is_open, 0);
    EXPECT_EQ(panel().close_tick, sys.frame_time_ms);
}

// The figure follows the shown customer: the camera takes it, a second double click lets go.
TEST_F(CustomerPanel, TheFollowToggleReachesTheCamera) {
    panel().open_on_customer(GUEST_A);
    draw();
    for (int32_t i = 0; i < 2; ++i) {
        InputEvent e = {};
        e.x = 50, e.y = 130;
        input_device.mouse_x = 50, input_device.mouse_y = 130;
        for (int32_t k : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE, EVENT_LEFT_PRESS}) {
            e.kind = k;
            e.time = 500000 + 3000 * uint32_t(i) +
                     (k == EVENT_LEFT_RELEASE           ? 40u
                      : k == EVENT_LEFT_PRESS && e.time ? 100u
                                                        : 0u);
            input_device.push_event(e);
            input_device.fetch_event();
            panel().detect();
        }
        scripted::idle();
        EXPECT_EQ(panel().follow_unit, i == 0 ? 1 : 0);
        EXPECT_EQ(city_view.follow_unit, i == 0 ? GUEST_A : 0) << "the view's followed unit";
        if (i == 0) EXPECT_FLOAT_EQ(city_view.follow_distance, 200.0f);
    }
}

// At 640 x 480 and 1024 x 768: the frame, the rows by parity with their gauges, the count; the
// profile's portrait only inside its frame.
TEST_F(CustomerPanel, TheListAndTheProfileInPixels) {
    for (int32_t height : {480, 768}) {
        SCOPED_TRACE(height);
        use_screen_height(height);
        panel().init();
        restore_screen(); // the layout of that height, drawn on the test's device
        opinion_array.add_opinion(1, GUEST_B, corner_bistro.recno);
        ASSERT_EQ(guest(GUEST_B)->get_opinion_count(), 1);
        panel().open_list();
        draw();
        const Capture f = capture(0, 0, 260, panel().list_bottom + 39);
        EXPECT_EQ(f.at(10, 60), FRAME) << "the frame";
        EXPECT_EQ(f.at(20, 72 + 8), ROW_DARK);
        EXPECT_EQ(f.at(20, 88 + 8), ROW_LIGHT);
        // Guest B's complaint gauge: one opinion of five, the bar's lower 8 rows of 10.
        EXPECT_EQ(f.at(16 + 168 + 4, 88 + 3 + 9), GAUGE);
        EXPECT_NE(f.at(16 + 168 + 4, 88 + 3 + 1), GAUGE) << "cut at its value";
        // No order: the bill gauge empty, no waiting gauge.
        EXPECT_NE(f.at(16 + 152 + 4, 72 + 3 + 9), GAUGE);
        EXPECT_NE(f.at(16 + 136 + 4, 72 + 3 + 9), GAUGE);
        guest(GUEST_B)->opinions.clear(1);
        opinion_array.deinit();
        panel().close();
    }
    restore_screen();
    panel().init();
    SampleFigures figures;
    figures.load(false);
    SampleFigures::body_and_head(*guest(GUEST_A));
    auto* v = new Visitor;
    v->id = 1;
    v->price_expectation = 50; // budget level 50: three budget icons
    visitor_array.entries.assign(1, v);
    guest(GUEST_A)->visitor_id = 1;
    panel().open_on_customer(GUEST_A);
    ASSERT_NE(panel().preview.figure.body, nullptr);
    figures.leave_folder();
    draw();
    const Capture before = capture(0, 0, 260, 440);
    constexpr uint32_t BUDGET = 0x30C030;
    EXPECT_EQ(before.at(130 + 24 + 4, 338 + 4), BUDGET) << "the third budget icon";
    EXPECT_NE(before.at(130 + 36 + 4, 338 + 4), BUDGET) << "no fourth";
    int32_t name_ink = 0;
    for (int32_t y = 80; y <= 96; ++y)
        for (int32_t x = 42; x <= 182; ++x)
            name_ink += (before.at(x, y) & 0xFF) > 0xA0 ? 1 : 0;
    EXPECT_GT(name_ink, 10) << "the guest's name in white on its bar";
    panel().render_preview();
    const Capture after = capture(0, 0, 260, 440);
    int32_t inside = 0, outside = 0;
    for (int32_t y = 0; y <= 440; ++y)
        for (int32_t x = 0; x <= 260; ++x)
            if (after.at(x, y) != before.at(x, y))
                (x >= 26 && x <= 94 && y >= 106 && y <= 158 ? inside : outside)++;
    EXPECT_GT(inside, 69 * 53 / 10);
    EXPECT_EQ(outside, 0);
    panel().close();
    figures.free();
}

// The complaints tab: two boxes dark then light with their texts; a header wording of 60
// characters is cut in its buffer, never written past it.
TEST_F(CustomerPanel, ComplaintsTabBoxesAndACutHeader) {
    for (int32_t i = 0; i < 2; ++i) {
        const int32_t slot = opinion_array.add_opinion(1, GUEST_A, corner_bistro.recno);
        Opinion* o = opinion_array.get(slot);
        o->has_own_text = true;
        o->own_text = i ? "The soup was cold." : "The music was loud.";
    }
    ASSERT_EQ(guest(GUEST_A)->get_opinion_count(), 2);
    panel().open_on_customer(GUEST_A);
    panel().select_tab(CustomIn::COMPLAINT_TAB);
    draw();
    const Capture f = capture(0, 0, 260, 440);
    EXPECT_EQ(f.at(60, 200 + 40), 0x2E3E5Eu) << "the first box dark";
    EXPECT_EQ(f.at(60, 268 + 40), 0x46587Cu) << "the second light";
    int32_t ink = 0;
    for (int32_t y = 202; y <= 253; ++y)
        for (int32_t x = 29; x <= 189; ++x)
            ink += (f.at(x, y) & 0xFF) > 0xC0 && (f.at(x, y) >> 16) > 0xC0 ? 1 : 0;
    EXPECT_GT(ink, 20) << "the first opinion's text in white";
    // A wording of 60 characters: cut to the buffer's 31 and its terminator; drawn, it ends
    // where those 31 end.
    const std::string long_text(60, 'W');
    char header[CustomIn::HEADER_SIZE];
    std::memset(header, 0x55, sizeof header);
    CustomIn::compose_header(header, long_text.c_str());
    EXPECT_EQ(std::string(header), long_text.substr(0, 31));
    render([&](uint8_t layer) {
        if (layer == 4) font_verdana_10_bold.put(24, 182, header, 0xFFFFFFFF, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    });
    const int32_t end = 24 + font_verdana_10_bold.text_width(header, -1, 0, 0, 1.0f);
    const Capture h = capture(0, 180, 1023, 200);
    int32_t past = 0, lit = 0;
    for (int32_t y = 180; y <= 200; ++y)
        for (int32_t x = 0; x <= 1023; ++x)
            if (h.at(x, y) != 0) (x > end + 1 ? past : lit)++;
    EXPECT_GT(lit, 50);
    EXPECT_EQ(past, 0);
    panel().close();
}

// F7 opens the list only while the city view shows a restaurant (modes 1 to 9) and not in
// tutorials 1 and 2; pressed again it closes the panel.
TEST_F(CustomerPanel, F7OpensTheListOnlyInARestaurantAndNotInTheFirstTutorials) {
    struct Case {
        const char* name;
        int32_t mode, tutorial;
        uint8_t opens;
    };
    for (const Case& c :
         {Case{"in a restaurant", 1, 0, 1}, Case{"the city", 0, 0, 0}, Case{"mode 10", 10, 0, 0},
          Case{"tutorial 1", 1, 1, 0}, Case{"tutorial 2", 3, 2, 0}, Case{"tutorial 3", 9, 3, 1}}) {
        SCOPED_TRACE(c.name);
        panel().close();
        city_view.mode = c.mode;
        tutorial_state.tutorial_number = c.tutorial;
        input_device.event_char = (KEY_F1 + 6) * 256;
        city_view.process_hotkeys();
        EXPECT_EQ(panel().is_open, c.opens);
        EXPECT_EQ(panel().page, CustomIn::LIST_PAGE);
        if (!c.opens) continue;
        input_device.event_char = (KEY_F1 + 6) * 256;
        city_view.process_hotkeys();
        EXPECT_EQ(panel().is_open, 0) << "F7 again closes it";
        EXPECT_EQ(panel().close_tick, sys.frame_time_ms);
    }
    input_device.event_char = 0;
    tutorial_state.tutorial_number = 0;
    city_view.mode = 0;
}

// Tutorial 6 waits for the panel, the customer page and the complaints tab; at step 27 a row
// opens its customer on the order tab.
TEST_F(CustomerPanel, TutorialSixAdvancesOnTheRealPanel) {
    auto at = [](int32_t step) { return tutorial_step_after_check(6, step); };
    EXPECT_EQ(at(26), 26);
    panel().open_list();
    EXPECT_EQ(at(26), 27);
    draw();
    tutorial_state.step = 27;
    click(panel().customer_rows[1].row_button);
    EXPECT_EQ(panel().page, CustomIn::CUSTOMER_PAGE);
    EXPECT_EQ(panel().tab, CustomIn::ORDER_TAB) << "step 27 opens the order tab";
    EXPECT_EQ(panel().order_tab_button.pressed, 1);
    EXPECT_EQ(at(27), 28);
    EXPECT_EQ(at(28), 28);
    panel().select_tab(CustomIn::COMPLAINT_TAB);
    draw();
    ASSERT_NE(panel().buttons.find("Complain"), nullptr);
    EXPECT_EQ(at(28), 29);
    tutorial_state.reset();
}

// Everything the panel looks up is in the sample data, with readable wording.
TEST_F(CustomerPanel, TheSampleDataHoldsThePanelsPieces) {
    for (const char* name :
         {"panelTp", "panelCt", "panelBt",  "LISTDARK", "LISTLIGH", "LISTD",    "LISTO",   "ICONS",
          "SBAR_P",  "SBAR_M",  "NAMEBAR",  "CUSTDISP", "WHITLINE", "orBox",    "dSignS",  "break",
          "app",     "soup",    "main",     "dessert",  "coldbev",  "hotbev",   "waiting", "STARW",
          "STARH",   "SATISW",  "SATISH",   "BUDGETW",  "FEMALE",   "MALE",     "satisW",  "complain",
          "LINES0",  "LINES8",  "COMBOXD4", "COMBOXL4", "sbvtop",   "sbvcen_d", "BACK_U",  "NEXT_O",
          "PROFD",   "ORDERU",  "COMPO",    "CLOSEU",   "GOLISTDI", "offer_ds"})
        EXPECT_NE(customer_panel_res.find(name), nullptr) << name;
    for (const char* code : {"WATER", "TEA", "COLA", "BEER", "REDWINE", "WWINE", "CCOFFEE"})
        EXPECT_NE(beverage_preview_res.find(code), nullptr) << code;
    for (const char* key : {"LastCust", "NextCust", "Profile", "Order", "Complain", "CloseCu", "SwitList",
                            "SwitLisD", "OfferFd", "VCust", "CustFlw", "CustFlwN", "CuFood"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    EXPECT_EQ(std::string(t_custin.custin_25()), "Customers");
    EXPECT_EQ(std::string(t_custin.custin_21(3)), "Complaints: 3");
    EXPECT_EQ(std::string(t_basic.custin_1(12)), "12 min");
}

// The order tab at 640 x 480: five rows and the tab's bar, whose range takes in the favourite
// line; at 1024 x 768 seven rows and no bar.
TEST_F(CustomerPanel, TheOrderTabWithItsBarAt640x480) {
    RecipeInfo& soup = food::add_recipe("SOUP", {3});
    soup.class_list = {1};
    std::snprintf(soup.name, sizeof soup.name, "Soup");
    const int16_t known = recipe_array.add_recipe(soup.id, false, 0);
    UnitCustomer* g = guest(GUEST_A);
    for (int32_t i = 0; i < 5; ++i) {
        UnitCustomerOrderItem& o = g->order_items[g->order_count++];
        o = UnitCustomerOrderItem{};
        o.item_id = known;
        o.kind = 3;
        o.price = 3.0f;
        o.score = -1;
    }
    use_screen_height(480);
    panel().init();
    restore_screen();
    panel().open_on_customer(GUEST_A);
    panel().select_tab(CustomIn::ORDER_TAB);
    draw();
    EXPECT_EQ(panel().order_rows(), 5);
    EXPECT_EQ(panel().order_scroll.maximum, 2) << "six lines: the favourite line scrolls in";
    const Capture f = capture(0, 0, 260, 440);
    EXPECT_EQ(f.at(24 + 20, 194 + 47 * 4 + 2), 0xD8DCE8u) << "the fifth order box";
    EXPECT_NE(f.at(24 + 20, 194 + 47 * 5 + 2), 0xD8DCE8u) << "no sixth row";
    EXPECT_EQ(panel().order_scroll.drawn, 1) << "the bar of the small layout";
    EXPECT_EQ(f.at(24 + 2, 194 + 2 + 4), 0xD8DCE8u);
    restore_screen();
    panel().init();
    panel().open_on_customer(GUEST_A);
    panel().select_tab(CustomIn::ORDER_TAB);
    draw();
    EXPECT_EQ(panel().order_rows(), 7);
    EXPECT_EQ(panel().order_scroll.drawn, 0);
    panel().close();
    g->order_count = 0;
    recipe_array.deinit();
    recipe_res.recipes.clear();
}

// A special customer who expects nothing is shown expecting by its story character; a shown
// customer who leaves with nobody else in the restaurant empties the page.
TEST_F(CustomerPanel, ExpectedLevelOfSpecialCustomersAndAnEmptiedPage) {
    auto* v = new Visitor;
    v->id = 1;
    v->food_expectation = 0;
    visitor_array.entries.assign(1, v);
    UnitCustomer* g = guest(GUEST_A);
    g->visitor_id = 1;
    EXPECT_EQ(CustomIn::expected_food_level(*g), 0) << "not special";
    v->scripted = 1;
    for (auto [character, level] : {std::pair{4, 100}, {1, 80}, {2, 60}}) {
        g->character_id = int16_t(character);
        EXPECT_EQ(CustomIn::expected_food_level(*g), level) << character;
    }
    v->food_expectation = 35;
    EXPECT_EQ(CustomIn::expected_food_level(*g), 35) << "an expectation of its own holds";

    panel().open_list();
    draw();
    panel().open_on_customer(GUEST_A);
    for (int16_t u : {GUEST_A, GUEST_B})
        unit_array.units[size_t(u - 1)] = nullptr;
    panel().update();
    EXPECT_EQ(panel().shown_customer, 0) << "nobody left to show";
    EXPECT_EQ(panel().list_position, 0);
    draw(); // the empty page draws its frame only
    for (int16_t u : {GUEST_A, GUEST_B})
        unit_array.units[size_t(u - 1)] = units[size_t(u - 1)].get();
}

// A double click on a dish of the order tab opens the recipe book on that dish; on a beverage it
// does nothing.
TEST_F(CustomerPanel, ADoubleClickOnAnOrderedDishOpensTheRecipeBookOnIt) {
    RecipeInfo& soup = food::add_recipe("SOUP", {3});
    soup.class_list = {1};
    corner_bistro.cuisine_class = 1;
    const int16_t known = recipe_array.add_recipe(soup.id, false, 0);
    UnitCustomer* g = guest(GUEST_A);
    g->order_items[0] = UnitCustomerOrderItem{};
    g->order_items[0].item_id = 1;
    g->order_items[0].kind = 16; // a beverage first
    g->order_items[1] = UnitCustomerOrderItem{};
    g->order_items[1].item_id = known;
    g->order_items[1].kind = 3;
    g->order_count = 2;
    recipe_menu_interface.init();
    panel().open_on_customer(GUEST_A);
    panel().select_tab(CustomIn::ORDER_TAB);
    auto double_click = [&](int32_t x, int32_t y) {
        draw();
        InputEvent e = {};
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        int32_t used = 0;
        uint32_t t = 700000;
        for (int32_t k : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE, EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
            e.kind = k;
            e.time = t += 40;
            input_device.push_event(e);
            input_device.fetch_event();
            used |= panel().detect();
        }
        scripted::idle();
        return used;
    };
    double_click(44, 194 + 20); // the beverage's row
    EXPECT_EQ(recipe_menu_interface.is_open, 0);
    EXPECT_EQ(double_click(44, 194 + 47 + 20), 1);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.current_recipe, known);
    EXPECT_EQ(panel().is_open, 0) << "the book takes the place of the panels";
    recipe_menu_interface.reset();
    g->order_count = 0;
    recipe_array.deinit();
    recipe_res.recipes.clear();
}
