// The wizard's flow between its steps, and the independent step: its size limits and the
// footprint it hands on, the type cards and their pages, the costs and an invalid site.
#include "WizardWorld.h"
#include "core/Misc.h"
#include "ui/Font2D.h"

#include <functional>
#include <string>

namespace {
class Wizard : public WizardWorld {
public: // the flow table's cases reach the steps through the fixture
    // The plot step open on the chosen building of row 0 and confirmed: the independent step shows.
    void to_independent_step() {
        start_wizard();
        draw_plot_step();
        bd.site_kind = BuilBdIn::SITE_BUILDING;
        bd.selected_building_row = 0;
        bd.confirm_site(0, BuilBdIn::SITE_BUILDING);
        draw({&ip});
    }
    std::string shown() const {
        std::string s;
        for (auto [name, w] :
             {std::pair<const char*, const Widget*>{"bd", &bd}, {"ip", &ip}, {"fc", &fc}, {"rr", &rr}})
            if (w->visible) s += s.empty() ? name : std::string(" ") + name;
        return s;
    }
};
} // namespace

// (step, action) -> the steps shown after it, the plot choice and lists, and the naming step's source.
TEST_F(Wizard, TheFlowTable) {
    struct Case {
        const char* what;
        std::function<void(Wizard&)> setup, act;
        const char* shown;
        bool selection_kept, lists_kept;
        uint8_t source_step;
    };
    auto at_plot = [](Wizard& t) {
        t.start_wizard();
        t.draw_plot_step();
        t.bd.site_kind = BuilBdIn::SITE_BUILDING;
        t.bd.selected_building_row = 0;
    };
    auto at_ip = [](Wizard& t) { t.to_independent_step(); };
    auto at_rr = [](Wizard& t) {
        t.to_independent_step();
        t.ip.confirm();
        t.bd.clear_lists();
    };
    const Case cases[] = {
        {"plot close", at_plot, [](Wizard& t) { click(t.bd.close_button, t.bd); }, "", false, false, 0},
        {"plot cancel", at_plot, [](Wizard& t) { click(t.bd.cancel_button, t.bd); }, "", false, false, 0},
        {"plot escape", at_plot, [](Wizard& t) { escape(t.bd); }, "", false, false, 0},
        {"plot confirm", at_plot, [](Wizard& t) { click(t.bd.confirm_button, t.bd); }, "ip", true, true, 0},
        {"ip confirm", at_ip, [](Wizard& t) { click(t.ip.confirm_button, t.ip); }, "rr", true, false, 1},
        {"ip back", at_ip, [](Wizard& t) { click(t.ip.back_button, t.ip); }, "bd", true, false, 0},
        {"ip close", at_ip, [](Wizard& t) { click(t.ip.close_button, t.ip); }, "", false, false, 0},
        {"ip escape", at_ip, [](Wizard& t) { escape(t.ip); }, "", false, false, 0},
        {"rr back", at_rr, [](Wizard& t) { t.rr.back(); }, "ip", true, false, 1},
        {"rr escape", at_rr, [](Wizard& t) { escape(t.rr); }, "", false, false, 1},
        {"fc escape",
         [](Wizard& t) {
             t.to_independent_step();
             t.ip.close();
             t.fc.open();
         },
         [](Wizard& t) { escape(t.fc); }, "", false, true, 0},
    };
    for (const Case& c : cases) {
        rr.source_step = 0;
        c.setup(*this);
        c.act(*this);
        EXPECT_EQ(shown(), c.shown) << c.what;
        EXPECT_EQ(bd.selected_building_row == 0, c.selection_kept) << c.what;
        EXPECT_EQ(bd.building_row_count != 0, c.lists_kept) << c.what;
        EXPECT_EQ(rr.source_step, c.source_step) << c.what;
        for (Widget* w : std::initializer_list<Widget*>{&bd, &ip, &fc, &rr})
            w->visible = 0;
    }
}

TEST_F(Wizard, ReopenModesBackEndsTheWizardAndBuildRestartsIt) {
    ip.reopen_firm = uint16_t(restaurant);
    bd.site_kind = BuilBdIn::SITE_BUILDING;
    ip.open();
    EXPECT_EQ(ip.reopening, 1);
    draw({&ip});
    click(ip.back_button, ip);
    EXPECT_EQ(shown(), "");

    // The build button starts a new restaurant: reopen mode is over, the old choice gone.
    start_wizard();
    EXPECT_EQ(ip.reopening, 0);
    EXPECT_EQ(rr.reopening, 0);
    EXPECT_EQ(ip.reopen_firm, 0);
    EXPECT_EQ(shown(), "bd");
}

TEST_F(Wizard, EveryStepClosesEachTickWhileARestaurantIsSelectedAlsoWhenHidden) {
    to_independent_step();
    city_view.selected_firm = occupier_array.get(restaurant)->as_firm();
    ASSERT_NE(city_view.get_selected_firm(), nullptr);
    sys.frame_time_ms = 5000;
    bd.update(), ip.update(), fc.update(), rr.update();
    EXPECT_EQ(shown(), "");
    for (uint32_t t : {bd.close_time, ip.close_time, fc.close_time, rr.close_time})
        EXPECT_EQ(t, 5000u) << "renewed while hidden";
    city_view.selected_firm = nullptr;
}

TEST_F(Wizard, CloseAllPanelsClosesEveryStepAndDropsThePlotChoice) {
    to_independent_step();
    fc.visible = rr.visible = 1;
    city_view.close_all_panels(false, true, false);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(bd.selected_building_row, -1);
}

// The site's size only limits the choice; the footprint handed on is the pressed size's.
TEST_F(Wizard, SizeLimitsAndTheFootprintHandedOn) {
    struct Case {
        int32_t width, height; // the site, its front row left out
        uint8_t enabled[3];    // 3x3, 3x2, 4x3
        uint8_t choice, foot_w, foot_h;
    };
    for (Case c :
         {Case{3, 2, {0, 1, 0}, BuilIpIn::SIZE_3X2, 3, 2}, Case{3, 3, {1, 1, 0}, BuilIpIn::SIZE_3X3, 3, 3},
          Case{3, 5, {1, 1, 0}, BuilIpIn::SIZE_3X3, 3, 3}, Case{4, 2, {1, 1, 1}, BuilIpIn::SIZE_4X3, 4, 3},
          Case{5, 5, {1, 1, 1}, BuilIpIn::SIZE_4X3, 4, 3}}) {
        const SiteSizes s = BuilIpIn::sizes_for(c.width, c.height);
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(s.enabled[k], c.enabled[k]) << c.width << " x " << c.height << " size " << k;
        EXPECT_EQ(s.choice, c.choice) << c.width << " x " << c.height;
    }
    start_wizard();
    draw_plot_step();
    struct Lot {
        int32_t row;
        uint8_t choice, w, h;
    };
    for (Lot l : {Lot{0, BuilIpIn::SIZE_3X2, 3, 2}, Lot{1, BuilIpIn::SIZE_3X3, 3, 3},
                  Lot{2, BuilIpIn::SIZE_4X3, 4, 3}}) {
        bd.selected_lot_row = int16_t(l.row);
        bd.site_kind = BuilBdIn::SITE_LOT;
        ip.set_site_from_lot();
        EXPECT_EQ(ip.size_choice, l.choice) << "plot " << l.row;
        EXPECT_EQ(ip.site_width, l.w) << "plot " << l.row;
        EXPECT_EQ(ip.site_height, l.h) << "plot " << l.row;
        EXPECT_EQ(ip.size_buttons[l.choice].pressed, 1);
    }
    fc.set_site_from_lot();
    EXPECT_EQ(fc.site_width, 4);
    EXPECT_EQ(fc.site_height, 3);

    // The 5 x 5 plot: a press on 3x2 changes the footprint; a disabled size does not react.
    bd.confirm_site(0, BuilBdIn::SITE_LOT);
    draw({&ip});
    click(ip.size_buttons[BuilIpIn::SIZE_3X2], ip);
    EXPECT_EQ(ip.size_choice, BuilIpIn::SIZE_3X2);
    EXPECT_EQ(ip.site_width, 3);
    EXPECT_EQ(ip.site_height, 2);
    bd.selected_lot_row = 0;
    ip.set_site_from_lot();
    draw({&ip});
    click(ip.size_buttons[BuilIpIn::SIZE_4X3], ip);
    EXPECT_EQ(ip.size_choice, BuilIpIn::SIZE_3X2);
}

// A firm kind with no building of the chosen footprint cannot be founded there, so its card is
// not offered; the size buttons offer it again, keeping the kind chosen. A cuisine with no kind
// left offers nothing to confirm.
TEST_F(Wizard, OnlyKindsWithABuildingOfTheFootprintAreOffered) {
    for (int32_t n = 1; n <= building_res.rec_count; ++n)
        if (BuildingKind& b = *building_res[n]; b.firm_kind == 3 && b.width == 3 && b.height == 3) b.firm_kind = -1;
    to_independent_step();
    ip.choose_cuisine(1);
    auto offered = [&] {
        std::string s;
        for (auto& c : ip.type_cards)
            s += char('0' + c->user_word_1);
        return s;
    };
    draw({&ip});
    click(ip.size_buttons[BuilIpIn::SIZE_3X2], ip); // 3 x 3 cells
    EXPECT_EQ(offered(), "014") << "no 3 x 3 pizzeria";
    draw({&ip});
    click(*ip.type_cards[2], ip);
    EXPECT_EQ(ip.restaurant_type, 4);
    draw({&ip});
    click(ip.size_buttons[BuilIpIn::SIZE_3X3], ip); // 3 x 4 cells
    EXPECT_EQ(offered(), "0134");
    EXPECT_EQ(ip.restaurant_type, 4) << "the chosen kind kept";
    EXPECT_EQ(ip.type_cards[3]->pressed, 1);
    for (int32_t n = 1; n <= building_res.rec_count; ++n)
        if (BuildingKind& b = *building_res[n]; b.firm_kind == 2) b.firm_kind = -1;
    ip.choose_cuisine(2);
    draw({&ip});
    EXPECT_EQ(ip.card_count(), 0);
    click(ip.confirm_button, ip);
    EXPECT_FALSE(rr.visible) << "nothing to found";
}

TEST_F(Wizard, CardsThreeToAPageWithPagingStoppingAtTheEnds) {
    to_independent_step();
    ip.choose_cuisine(1);
    ASSERT_EQ(ip.card_count(), 4);
    EXPECT_EQ(ip.restaurant_type, 0) << "the first card's kind";
    auto enabled = [&] {
        std::string s;
        for (auto& c : ip.type_cards)
            s += c->head.enabled ? '1' : '0';
        return s;
    };
    EXPECT_EQ(enabled(), "1110");
    draw({&ip});
    click(ip.page_next_button, ip);
    EXPECT_EQ(ip.first_card, 2);
    EXPECT_EQ(enabled(), "0111");
    draw({&ip});
    click(ip.page_next_button, ip);
    EXPECT_EQ(ip.first_card, 2) << "the last card already in the rightmost place";
    EXPECT_EQ(ip.type_cards[3]->x1, ip.card_x(4));
    EXPECT_EQ(ip.card_x(4), 253);
    draw({&ip});
    click(*ip.type_cards[3], ip);
    EXPECT_EQ(ip.restaurant_type, 4);
    EXPECT_EQ(ip.type_cards[0]->pressed, 0);
    for (int32_t n = 0; n < 2; ++n) {
        draw({&ip});
        click(ip.page_back_button, ip);
    }
    EXPECT_EQ(ip.first_card, 1) << "stops at the first card";

    // Cuisine 2: one card; a cuisine no kind serves keeps the type; classes beyond those in play
    // neither draw nor react.
    ip.choose_cuisine(2);
    EXPECT_EQ(ip.card_count(), 1);
    EXPECT_EQ(ip.restaurant_type, 2);
    ip.choose_cuisine(3);
    EXPECT_EQ(ip.card_count(), 0);
    EXPECT_EQ(ip.restaurant_type, 2);
    ip.choose_cuisine(4);
    EXPECT_EQ(ip.cuisine, 3) << "three classes in play in the first campaign";
    draw({&ip});
    EXPECT_EQ(ip.cuisine_buttons[3].drawn, 0);
    EXPECT_EQ(ip.independent_toggle.drawn, 0) << "the mode toggles stay hidden";
    EXPECT_EQ(ip.franchise_toggle.drawn, 0);
}

TEST_F(Wizard, CostsAreLandPlusConstructionAndAMissingSiteCostsAMillion) {
    to_independent_step();
    Building* b = occupier_array.get(sale_1)->as_building();
    EXPECT_FLOAT_EQ(ip.purchase_cost(2, 3, 3, 1), b->get_land_price() + b->get_build_cost(2, 3, 3, 1));
    EXPECT_FLOAT_EQ(ip.build_cost, b->get_land_price() + b->get_build_cost(2, 3, 3, 1));
    EXPECT_EQ(ip.maintenance_cost(2, 3, 3, 1), int32_t(b->get_maintenance_cost(2, 3, 3, 1)));

    bd.site_kind = BuilBdIn::SITE_LOT;
    bd.selected_lot_row = 2;
    EmptySpace* e = bd.selected_lot();
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(ip.purchase_cost(1, 4, 3, 0), e->get_land_price() + e->get_building_cost(1, 4, 3, 0));
    EXPECT_GT(e->get_land_price(), 0.0f);
    EXPECT_EQ(ip.maintenance_cost(1, 4, 3, 0), int32_t(e->get_maintenance(1, 4, 3, 0)));

    // A plot choice whose row names a building, and no choice at all.
    bd.lot_rows[2].occupier_recno = uint16_t(sale_1);
    EXPECT_FLOAT_EQ(ip.purchase_cost(1, 4, 3, 0), BuilIpIn::INVALID_SITE_COST);
    EXPECT_EQ(ip.maintenance_cost(1, 4, 3, 0), 0);
    bd.site_kind = BuilBdIn::SITE_BUILDING;
    bd.selected_building_row = -1;
    EXPECT_FLOAT_EQ(ip.purchase_cost(1, 3, 3, 0), BuilIpIn::INVALID_SITE_COST);
    EXPECT_FLOAT_EQ(ip.build_cost, BuilIpIn::INVALID_SITE_COST);
    EXPECT_EQ(ip.maintenance_cost(1, 3, 3, 0), 0);

    // The draw prices the pressed footprint with the chosen floors and type.
    bd.selected_building_row = 0;
    ip.choose_floors(0);
    draw({&ip});
    EXPECT_FLOAT_EQ(ip.build_cost, b->get_land_price() + b->get_build_cost(1, ip.site_width, ip.site_height,
                                                                           ip.restaurant_type));
}

// Once a step is closed, by Escape or its close button, a click where it stood goes on to the
// rest of the chain and the world.
TEST_F(Wizard, AClosedStepHandsTheInputBack) {
    to_independent_step();
    escape(ip);
    start_wizard();
    draw_plot_step();
    click(bd.close_button, bd);
    for (Widget* w : std::initializer_list<Widget*>{&bd, &ip, &fc, &rr}) {
        press(100, 300);
        EXPECT_EQ(w->detect_if_active(0), 0);
        release(100, 300);
    }
}

// What the player sees of the costs: both figures in orange, right-aligned at x 362 on their
// labels' lines, for the pressed footprint.
TEST_F(Wizard, TheCostsShowInOrangeRightAligned) {
    to_independent_step();
    draw({&ip});
    const Capture frame = capture(200, 250, 370, 300);
    const float cost = ip.build_cost;
    const int32_t upkeep =
        ip.maintenance_cost(ip.floor_choice + 1, ip.site_width, ip.site_height, ip.restaurant_type);
    expect_text(
        frame,
        [&] {
            font_verdana_10_bold.put_right(362, 270, misc.format_float(cost, 2), 0xFF48ACF7, 0, 1, 2, 0, 1.0f,
                                           1.0f);
        },
        0xF7AC48);
    expect_text(
        frame,
        [&] {
            font_verdana_10_bold.put_right(362, 286, misc.format_number(upkeep, 2), 0xFF48ACF7, 0, 1, 2, 0,
                                           1.0f, 1.0f);
        },
        0xF7AC48);
}
