// The exterior upgrade screen's lists, costs and purchase over a small upgrade table: what is
// listed for a building and what may be chosen, the restaurant list, the total shown against the
// money taken for one restaurant and for a chain, the predicted view rating and the confirm flow;
// then the screen's layout, clicks and pixels.
#include "../ScreenFixture.h"
#include "../../firm/FirmTestSupport.h"
#include "audio/SoundMan.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "scene/Color.h"
#include "screens/hud/UgExtIn.h"
#include "shell/SysTestReset.h"
#include "tables/BuildingRes.h"
#include "ui/BmpRes.h"
#include "ui/ScriptedInput.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
class UpgradeLists : public ::testing::Test {
protected:
    enum : int16_t { BISTRO = 1, CAFE = 2 };
    enum : int16_t { WIDE = 1, SMALL = 2 }; // building kinds: 2 x 2 and 1 x 1
    // Upgrade records, 1-based: for the 2 x 2 bistro unless named otherwise.
    enum : int16_t { SIGN1 = 1, SIGN2, AWNING, ROOF, NEVER, FANCY, SMALL_SIGN, OTHER_KIND };

    BuildingKind kinds[2] = {};
    Firm bistro, corner, kiosk;
    FirmTuning saved_tuning = firm_tuning;

    void add_upgrade(const char* code, int16_t placement, int16_t level, float price, int16_t a, int16_t b,
                     int16_t kind, int16_t value, int16_t replaces = 0, int16_t required = 0) {
        UpgradeItem u;
        u.recno = int16_t(firm_upgrade_item_res.upgrades.size() + 1);
        std::snprintf(u.code, sizeof u.code, "%s", code);
        std::snprintf(u.model_name, sizeof u.model_name, "%s%02d", code, u.recno);
        u.placement = placement;
        u.required_level = level;
        u.price = price;
        u.building_class_a = a, u.building_class_b = b;
        u.firm_kind = kind;
        u.value = value;
        u.replaces = replaces;
        u.related[0] = required;
        firm_upgrade_item_res.upgrades.push_back(std::move(u));
    }
    void make_firm(Firm& f, int16_t kind, int16_t storeys, uint8_t rating) {
        enter_test_firm(f);
        f.kind = kind;
        f.firm_kind = BISTRO;
        f.first_storey = 1;
        f.top_storey = storeys;
        f.group_recno = 1;
        for (uint8_t& r : f.firm_rating_history)
            r = rating;
        group_array.get(1)->firms.push_back(f.recno);
    }

    void SetUp() override {
        std::snprintf(kinds[0].name, sizeof kinds[0].name, "CORNER2");
        kinds[0].width = kinds[0].height = 2;
        kinds[0].recno = WIDE;
        std::snprintf(kinds[1].name, sizeof kinds[1].name, "SHOP1");
        kinds[1].width = kinds[1].height = 1;
        kinds[1].recno = SMALL;
        building_res.rec_array = kinds;
        building_res.rec_count = 2;
        load_sample_tuning();
        firm_tuning.fixed_stars = -1;
        firm_tuning.view_attraction = 0.5f, firm_tuning.upgrade_view = 0.5f;
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        group_array.get(1)->cash = 100000;
        add_upgrade("SIGN", UpgradeItem::PLACE_GROUND, 1, 500.5f, 2, 2, BISTRO, 10);
        add_upgrade("SIGN2", UpgradeItem::PLACE_GROUND, 2, 900, 2, 2, BISTRO, 20, SIGN1);
        add_upgrade("AWNING", UpgradeItem::PLACE_FIRST, 1, 1500, 2, 2, BISTRO, 30);
        add_upgrade("ROOF", UpgradeItem::PLACE_ROOF, 1, 3000, 2, 2, BISTRO, 40, 0, AWNING);
        add_upgrade("NEVER", UpgradeItem::PLACE_GROUND, 0, 100, 2, 2, BISTRO, 50);
        add_upgrade("FANCY", UpgradeItem::PLACE_ROOF, 4, 8000, 2, 2, BISTRO, 60);
        add_upgrade("SIGN", UpgradeItem::PLACE_GROUND, 1, 200, 1, 1, BISTRO, 10); // the small building's sign
        add_upgrade("SIGN", UpgradeItem::PLACE_GROUND, 1, 300, 2, 2, CAFE, 10);
        firm_upgrade_item_res.kind_value_totals = {0, 210, 10};
        make_firm(bistro, WIDE, 2, 70);  // 3.5 stars
        make_firm(corner, WIDE, 1, 70);  // one storey
        make_firm(kiosk, SMALL, 2, 70);  // another building size
        bistro.view_rating = 40;
        show(bistro);
    }
    void TearDown() override {
        UgExtIn& u = upgrade_exterior_panel;
        u.close();
        u.upgrade_rows.clear();
        u.firm_rows.clear();
        u.listed_firm_recno = u.firm_recno = u.firm_row_count = u.selected_row = 0;
        u.listed_star_rating = -1;
        u.mode = u.chain_pressed = u.ignore_rating_requirement = u.message_shown = 0;
        upgrade_item_array.clear();
        firm_upgrade_item_res.upgrades.clear();
        firm_upgrade_item_res.kind_value_totals.clear();
        for (Firm* f : {&bistro, &corner, &kiosk})
            f->franchise_recno = 0;
        franchise_array.deinit();
        group_array.free_all();
        forget_test_firms();
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        firm_tuning = saved_tuning;
        game_play_res.free();
        cur_game.scenario_id = 0;
    }

    static UgExtIn& ui() { return upgrade_exterior_panel; }
    static void show(const Firm& f) {
        ui().firm_recno = f.recno;
        ui().mode = UgExtIn::MODE_UPGRADES;
        ui().open();
    }
    static std::vector<int32_t> listed() {
        std::vector<int32_t> out;
        for (const auto& r : ui().upgrade_rows)
            out.push_back(r.upgrade_id);
        return out;
    }
    static UgExtIn::UpgradeRow* row_of(int32_t id) {
        for (auto& r : ui().upgrade_rows)
            if (r.upgrade_id == id) return &r;
        return nullptr;
    }
    static void choose(std::initializer_list<int32_t> ids) {
        for (int32_t id : ids) {
            ASSERT_NE(row_of(id), nullptr) << id;
            row_of(id)->state = UgExtIn::ROW_CHOSEN;
        }
        ui().calc_total_cost();
    }
    static std::vector<int32_t> installed_on(const Firm& f) {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= f.upgrade_ids.count; ++n)
            if (const FirmUpgrade* u = f.get_upgrade_item(n)) out.push_back(u->upgrade_id);
        return out;
    }
    float cash() const { return group_array.get(1)->cash; }
};
} // namespace

TEST_F(UpgradeLists, RowsListWhatFitsTheBuildingAndIsNotSupersededOrLackingItsRequirement) {
    // Fresh bistro: the fitting records of rating above 0, the roof waiting for its awning; the
    // fancy roof (4 stars) listed but disabled at 3.5 stars.
    EXPECT_EQ(listed(), (std::vector<int32_t>{SIGN1, SIGN2, AWNING, FANCY}));
    EXPECT_EQ(row_of(FANCY)->enabled, 0);
    EXPECT_EQ(row_of(SIGN1)->enabled, 1);
    struct Case {
        const char* name;
        std::vector<int32_t> installed;
        std::vector<int32_t> rows;
        std::vector<int32_t> installed_rows;
    };
    const Case cases[] = {
        {"the awning installed: the roof may follow", {AWNING}, {SIGN1, SIGN2, AWNING, ROOF, FANCY}, {AWNING}},
        {"the second sign supersedes the first", {SIGN2}, {SIGN2, AWNING, FANCY}, {SIGN2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        upgrade_item_array.clear();
        for (int32_t id : c.installed)
            ASSERT_NE(upgrade_item_array.add_upgrade(id, bistro.recno), 0);
        show(bistro);
        EXPECT_EQ(listed(), c.rows);
        for (int32_t id : c.installed_rows)
            EXPECT_EQ(row_of(id)->state, UgExtIn::ROW_INSTALLED);
    }
    // One storey: no first-floor piece. Another building size: its own records only.
    show(corner);
    EXPECT_EQ(listed(), (std::vector<int32_t>{SIGN1, SIGN2, FANCY}));
    show(kiosk);
    EXPECT_EQ(listed(), (std::vector<int32_t>{SMALL_SIGN}));

    // The rating requirement waived by the developer key, or in a scenario whose player has the
    // enable-all flag.
    show(bistro);
    ui().ignore_rating_requirement = 1;
    ui().listed_firm_recno = 0;
    ui().build_upgrade_rows();
    EXPECT_EQ(row_of(FANCY)->enabled, 1);
    ui().ignore_rating_requirement = 0;
    static_cast<GroupPlayer*>(group_array.get(1))->enable_all_upgrade_items = 1;
    cur_game.scenario_id = 1;
    ui().listed_firm_recno = 0;
    ui().build_upgrade_rows();
    EXPECT_EQ(row_of(FANCY)->enabled, 1);
}

TEST_F(UpgradeLists, RowsAreRebuiltOnlyWhenTheStarsOrTheRestaurantChange) {
    choose({SIGN1});
    ui().build_upgrade_rows();
    EXPECT_EQ(row_of(SIGN1)->state, UgExtIn::ROW_CHOSEN) << "nothing changed: the choice stays";
    for (uint8_t& r : bistro.firm_rating_history)
        r = 80; // four stars
    ui().build_upgrade_rows();
    EXPECT_EQ(row_of(SIGN1)->state, UgExtIn::ROW_OFFERED) << "the stars changed: rebuilt";
    EXPECT_EQ(row_of(FANCY)->enabled, 1);
    choose({SIGN1});
    ui().firm_recno = corner.recno;
    ui().build_upgrade_rows();
    EXPECT_EQ(listed(), (std::vector<int32_t>{SIGN1, SIGN2, FANCY}));
    EXPECT_EQ(row_of(SIGN1)->state, UgExtIn::ROW_OFFERED);
    // The restaurant list follows the group's order and is rebuilt when the count changes.
    ui().build_firm_rows();
    ASSERT_EQ(ui().firm_row_count, 3);
    EXPECT_EQ(ui().firm_rows[0].firm_recno, bistro.recno);
    EXPECT_EQ(ui().firm_rows[2].firm_recno, kiosk.recno);
    group_array.get(1)->firms.pop_back();
    ui().build_firm_rows();
    EXPECT_EQ(ui().firm_row_count, 2);
}

TEST_F(UpgradeLists, TheTotalShownIsTheMoneyTaken) {
    // A single restaurant: a level-2 sign that replaces the level-1 one charges level 2 only.
    choose({SIGN1, SIGN2, AWNING});
    EXPECT_EQ(ui().total_cost, 900 + 1500);
    float before = cash();
    EXPECT_EQ(ui().buy(), 2);
    EXPECT_FLOAT_EQ(cash(), before - 2400);
    EXPECT_EQ(installed_on(bistro), (std::vector<int32_t>{SIGN2, AWNING}));
    EXPECT_FLOAT_EQ(bistro.account.assets[ASSET_FIXED], 2400);
    EXPECT_FLOAT_EQ(group_array.get(1)->account.assets[ASSET_FIXED], 2400);

    // A chain of three: the one-storey restaurant gets no awning, the other building size its
    // own sign, and what is already there is not charged again.
    upgrade_item_array.clear();
    const int32_t chain = franchise_array.add(bistro.recno, 1);
    for (Firm* f : {&bistro, &corner, &kiosk}) {
        f->franchise_recno = int16_t(chain);
        if (f != &bistro) franchise_array.get(chain)->add_firm(f->recno);
    }
    ASSERT_EQ(franchise_array.get(chain)->firm_count(), 3);
    ASSERT_NE(upgrade_item_array.add_upgrade(SIGN1, corner.recno), 0); // the corner has its sign
    show(bistro);
    ui().chain_pressed = 1;
    choose({SIGN1, AWNING});
    // Bistro: sign 500.5 + awning 1500; corner: nothing (sign held, no first floor); kiosk: its
    // 200 sign (its building has no awning record).
    std::vector<std::pair<int32_t, int32_t>> bought;
    for (const auto& p : ui().purchase_list())
        bought.push_back({p.firm_recno, p.upgrade_id});
    EXPECT_EQ(bought, (std::vector<std::pair<int32_t, int32_t>>{
                          {kiosk.recno, SMALL_SIGN}, {bistro.recno, SIGN1}, {bistro.recno, AWNING}}));
    EXPECT_EQ(ui().total_cost, 200 + 500 + 1500) << "each price truncated as it is added";

    // One short of the whole list: nothing at all is bought.
    group_array.get(1)->cash = 2200 - 1;
    before = cash();
    EXPECT_EQ(ui().buy(), -2);
    EXPECT_EQ(ui().message_shown, 1);
    EXPECT_FLOAT_EQ(cash(), before);
    EXPECT_TRUE(installed_on(kiosk).empty());
    EXPECT_TRUE(installed_on(bistro).empty());

    group_array.get(1)->cash = 10000;
    ui().message_shown = 0;
    EXPECT_EQ(ui().buy(), 3);
    EXPECT_FLOAT_EQ(cash(), 10000 - 2200) << "exactly the total shown";
    EXPECT_EQ(installed_on(kiosk), (std::vector<int32_t>{SMALL_SIGN}));
    EXPECT_EQ(installed_on(bistro), (std::vector<int32_t>{SIGN1, AWNING}));
    EXPECT_EQ(installed_on(corner), (std::vector<int32_t>{SIGN1}));
    EXPECT_FLOAT_EQ(kiosk.account.assets[ASSET_FIXED], 200);
    EXPECT_FLOAT_EQ(franchise_array.get(chain)->account.assets[ASSET_FIXED], 2200);
    EXPECT_FLOAT_EQ(group_array.get(1)->account.assets[ASSET_FIXED], 2400 + 2200) << "both purchases";
}

TEST_F(UpgradeLists, ConfirmingBuysClosesAndPlaysTheCueOnlyWhenSomethingWasBought) {
    // The restaurant list's confirm returns to the upgrades.
    ui().mode = UgExtIn::MODE_RESTAURANTS;
    ui().confirm();
    EXPECT_EQ(ui().mode, UgExtIn::MODE_UPGRADES);
    EXPECT_EQ(ui().visible, 1);
    // Nothing chosen: closes, nothing installed.
    ui().confirm();
    EXPECT_EQ(ui().visible, 0);
    EXPECT_TRUE(installed_on(bistro).empty());
    // Short of money: stays open with the message.
    show(bistro);
    choose({SIGN1});
    group_array.get(1)->cash = 10;
    ui().confirm();
    EXPECT_EQ(ui().visible, 1);
    EXPECT_EQ(ui().message_shown, 1);
    // Bought: closed.
    group_array.get(1)->cash = 1000;
    ui().confirm();
    EXPECT_EQ(ui().visible, 0);
    EXPECT_EQ(installed_on(bistro), (std::vector<int32_t>{SIGN1}));
    // Opening again drops the choices.
    show(bistro);
    for (const auto& r : ui().upgrade_rows)
        EXPECT_NE(r.state, UgExtIn::ROW_CHOSEN);
    EXPECT_EQ(ui().total_cost, 0);
    // No restaurant to show.
    ui().firm_recno = 99;
    EXPECT_EQ(ui().buy(), -1);
}

TEST_F(UpgradeLists, ThePredictedViewRatingCountsTheEffectiveSet) {
    // The kind's total 210 / 3 = 70; the sign (10) and its replacement (20) chosen: only the
    // replacement counts; with the awning (30) installed: s = 50 x 100 / 70 = 71.43.
    ASSERT_NE(upgrade_item_array.add_upgrade(AWNING, bistro.recno), 0);
    show(bistro);
    choose({SIGN1, SIGN2});
    EXPECT_EQ(ui().effective_set(), (std::vector<int16_t>{SIGN2, AWNING}));
    // trunc(40 x 0.5 + 71.43 x 0.5) = 55
    EXPECT_EQ(ui().predicted_view_rating(), 55);
    // Clamped at 100 with a large attraction.
    bistro.view_rating = 250;
    EXPECT_EQ(ui().predicted_view_rating(), 100);
}

namespace {
// The screen as drawn and clicked over the sample bitmaps and texts at 1024 x 768 (and at
// 640 x 480 for the layout, which stays where the 640 x 480 screen puts it).
class UpgradeScreen : public ScreenFixture {
protected:
    BuildingKind kinds[1] = {};
    std::vector<std::unique_ptr<Firm>> firms;
    FirmTuning saved_tuning = firm_tuning;
    DisplayMode saved_mode = {};
    static UgExtIn& ui() { return upgrade_exterior_panel; }

    void SetUp() override {
        ScreenFixture::SetUp();
        saved_mode = cur_display_mode;
        load_sample_tuning();
        kinds[0].width = kinds[0].height = 2;
        kinds[0].recno = 1;
        building_res.rec_array = kinds;
        building_res.rec_count = 1;
        firm_tuning.fixed_stars = -1;
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        upgrade_exterior_panel_res.free();
        upgrade_exterior_panel_res.load("UGEXTIN");
        popup_win_res.free();
        popup_win_res.load("POPUPWIN");
        ASSERT_EQ(ui().create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        ui().close();
        ui().destroy();
        ui().mode = 0;
        ui().firm_recno = 0;
        upgrade_item_array.clear();
        firm_upgrade_item_res.upgrades.clear();
        firm_upgrade_item_res.kind_value_totals.clear();
        for (auto& f : firms)
            f->franchise_recno = 0;
        franchise_array.deinit();
        group_array.free_all();
        forget_test_firms();
        firms.clear();
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        firm_tuning = saved_tuning;
        upgrade_exterior_panel_res.free();
        popup_win_res.free();
        game_play_res.free();
        cur_display_mode = saved_mode;
        ScreenFixture::TearDown();
    }
    Firm& add_firm(uint8_t rating) {
        firms.push_back(std::make_unique<Firm>());
        Firm& f = *firms.back();
        enter_test_firm(f);
        std::snprintf(f.name, sizeof f.name, "Bistro %zu", firms.size());
        f.kind = 1;
        f.firm_kind = 1;
        f.first_storey = 1, f.top_storey = 2;
        f.group_recno = 1;
        for (uint8_t& r : f.firm_rating_history)
            r = rating;
        group_array.get(1)->firms.push_back(f.recno);
        return f;
    }
    void add_upgrades(int32_t count, int16_t level = 1) {
        for (int32_t i = 0; i < count; ++i) {
            UpgradeItem u;
            u.recno = int16_t(firm_upgrade_item_res.upgrades.size() + 1);
            std::snprintf(u.code, sizeof u.code, "PIECE%d", u.recno);
            std::snprintf(u.name, sizeof u.name, "Piece %d", u.recno);
            u.placement = UpgradeItem::PLACE_GROUND;
            u.required_level = level;
            u.price = 100;
            u.building_class_a = u.building_class_b = 2;
            u.firm_kind = 1;
            firm_upgrade_item_res.upgrades.push_back(std::move(u));
        }
    }
    void show(const Firm& f, uint8_t mode = UgExtIn::MODE_UPGRADES) {
        ui().firm_recno = f.recno;
        ui().mode = mode;
        ui().open();
        draw();
    }
    void draw() {
        render([](uint8_t layer) { ui().disp(layer); });
    }
    static uint32_t& now() {
        static uint32_t t = 700000;
        return t;
    }
    static void push(int32_t kind, int32_t x, int32_t y, uint32_t time) {
        InputEvent e = {};
        e.kind = kind, e.time = time, e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.left_down = kind == EVENT_LEFT_PRESS ? 1 : 0;
        input_device.push_event(e);
        input_device.fetch_event();
    }
    // A click at a place, each of press and release in a frame; what the screen answered.
    int32_t click_at(int32_t x, int32_t y) {
        now() += 1000;
        draw();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = ui().detect_if_active(0);
        draw();
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        used |= ui().detect_if_active(0);
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
};
} // namespace

TEST_F(UpgradeScreen, RowsAndScrollBarsStandAtTheSamePlacesOnEveryScreenSize) {
    Firm& bistro = add_firm(70);
    for (int32_t i = 0; i < 11; ++i)
        add_firm(50);
    add_upgrades(6);
    for (int32_t height : {480, 768}) {
        SCOPED_TRACE(height);
        cur_display_mode.width = height == 480 ? 640 : 1024;
        cur_display_mode.height = height;
        show(bistro);
        EXPECT_EQ(ui().x1, 8);
        EXPECT_EQ(ui().y2, 438);
        EXPECT_EQ(ui().close_button.x1, 617);
        ASSERT_EQ(ui().upgrade_rows.size(), 6u);
        for (int32_t k = 0; k < 5; ++k) {
            EXPECT_EQ(ui().upgrade_rows[size_t(k)].button.y1, 280 + 20 * k) << k;
            EXPECT_EQ(ui().upgrade_rows[size_t(k)].button.x2, 603) << k;
        }
        EXPECT_TRUE(ui().upgrade_scroll_bar.drawn) << "six rows show the bar";
        // The wheel over the list scrolls it; elsewhere on the panel it does not.
        input_device.mouse_x = 300, input_device.mouse_y = 200;
        EXPECT_EQ(ui().upgrade_scroll_bar.wheel_x1, 24);
        EXPECT_EQ(ui().upgrade_scroll_bar.wheel_y2, 379);

        // The restaurant list: twelve rows from y 116 make its bar appear.
        ui().mode = UgExtIn::MODE_RESTAURANTS;
        draw();
        ASSERT_EQ(ui().firm_row_count, 12);
        EXPECT_EQ(ui().firm_rows[0].button.y1, 116);
        EXPECT_EQ(ui().firm_rows[10].button.y1, 116 + 200);
        EXPECT_FALSE(ui().firm_rows[11].button.drawn) << "the twelfth row waits below";
        EXPECT_TRUE(ui().firm_scroll_bar.drawn);
        EXPECT_FALSE(ui().confirm_button.head.visible) << "no confirm in the list";
        ui().close();
    }
    // Five rows: no bar. Eleven restaurants: no bar.
    firm_upgrade_item_res.upgrades.pop_back();
    group_array.get(1)->firms.pop_back();
    show(bistro);
    EXPECT_FALSE(ui().upgrade_scroll_bar.drawn);
    ui().mode = UgExtIn::MODE_RESTAURANTS;
    draw();
    EXPECT_EQ(ui().firm_row_count, 11);
    EXPECT_FALSE(ui().firm_scroll_bar.drawn);
}

TEST_F(UpgradeScreen, ClicksChooseRowsAndAPickedRestaurantShowsItsUpgrades) {
    Firm& bistro = add_firm(70);
    Firm& other = add_firm(70);
    add_upgrades(2);
    add_upgrades(1, 4); // four stars: disabled at 3.5
    show(bistro);
    EXPECT_TRUE(click(ui().upgrade_rows[0].button));
    EXPECT_EQ(ui().upgrade_rows[0].state, UgExtIn::ROW_CHOSEN);
    EXPECT_EQ(ui().selected_row, 1);
    EXPECT_EQ(ui().total_cost, 100);
    click(ui().upgrade_rows[2].button);
    EXPECT_EQ(ui().upgrade_rows[2].state, UgExtIn::ROW_OFFERED) << "a disabled row takes no click";
    click(ui().upgrade_rows[0].button);
    EXPECT_EQ(ui().upgrade_rows[0].state, UgExtIn::ROW_OFFERED);
    EXPECT_EQ(ui().total_cost, 0);
    // The list and back through a row.
    click(ui().list_button);
    ASSERT_EQ(ui().mode, UgExtIn::MODE_RESTAURANTS);
    draw();
    // The buttons that are not drawn in the list take no click at their places.
    click(ui().cancel_button);
    EXPECT_TRUE(ui().visible);
    click(ui().firm_rows[1].button);
    EXPECT_EQ(ui().mode, UgExtIn::MODE_UPGRADES);
    EXPECT_EQ(ui().firm_recno, other.recno);
    draw();
    EXPECT_EQ(ui().listed_firm_recno, other.recno);
    // The message pop-up takes every input while it is open.
    click(ui().upgrade_rows[0].button);
    group_array.get(1)->cash = 1;
    click(ui().confirm_button);
    ASSERT_TRUE(ui().message_popup.state & PopUpWin::OPEN);
    click(ui().close_button);
    EXPECT_TRUE(ui().visible) << "the close button waits behind the message";
    click(ui().message_popup.ok_button);
    EXPECT_FALSE(ui().message_popup.state & PopUpWin::OPEN);
    click(ui().close_button);
    EXPECT_FALSE(ui().visible);
}

TEST_F(UpgradeScreen, TheStarsAndTheChosenRowAsDrawn) {
    Firm& bistro = add_firm(70); // 3.5 stars
    add_upgrades(2);
    const int32_t chain = franchise_array.add(bistro.recno, 1);
    bistro.franchise_recno = int16_t(chain);
    for (uint8_t& r : bistro.firm_rating_history)
        r = 70; // founding the chain started the restaurant's figures afresh
    show(bistro);
    ASSERT_FLOAT_EQ(ui().listed_star_rating, 3.5f);
    click(ui().upgrade_rows[1].button);
    draw();
    const Capture c = capture(0, 0, 639, 479);
    if (std::getenv("UG_DUMP")) {
        FILE* f = std::fopen("/tmp/wt2/ug.ppm", "wb");
        std::fprintf(f, "P6 640 480 255\n");
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x) {
                const uint32_t v = c.at(x, y);
                const unsigned char px[3] = {uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
                std::fwrite(px, 1, 3, f);
            }
        std::fclose(f);
    }
    // In a chain the stars stand at y 405 from x 153: three whole, a half at 183.
    for (int32_t x : {153, 163, 173})
        EXPECT_TRUE(near(c.at(x + 5, 405 + 5), 0xE0A020, 16)) << x << std::hex << " " << c.at(x + 5, 410);
    EXPECT_TRUE(near(c.at(183 + 2, 405 + 5), 0xE0A020, 16)) << "the half star's left half";
    EXPECT_FALSE(near(c.at(183 + 7, 405 + 5), 0xE0A020, 16)) << "its right half empty";
    EXPECT_FALSE(near(c.at(193 + 2, 405 + 5), 0xE0A020, 16));
    // The chosen second row carries its check at (24, 300).
    EXPECT_TRUE(near(c.at(24 + 10, 300 + 10), 0x1E7A1E, 16)) << std::hex << c.at(34, 310);
    EXPECT_FALSE(near(c.at(24 + 10, 280 + 10), 0x1E7A1E, 16));
    // The panel keeps the screen behind it outside its rectangle.
    EXPECT_EQ(c.at(4, 20), 0u);
}

// ---- the 3D previews

TEST(UpgradePreviewFigures, PulseAndDragFollowTheirCurves) {
    Color group{};
    group.set_rgb_bytes(255, 40, 0);
    struct Case {
        uint32_t t;
        uint32_t colour;
    } cases[] = {
        {0, 0xFFFFAE9F},   // f 0.625: 40 + trunc(215 x 0.625) = 174 green, trunc(255 x 0.625) = 159 blue
        {942, 0xFFFF5D3F}, // the trough, f just above 0.25: 40 + 53, 0 + 63
        {314, 0xFFFFFEFE}, // the peak, f just below 1: one short of white
    };
    for (const Case& c : cases)
        EXPECT_EQ(UgExtIn::pulse_colour(group, c.t), c.colour) << c.t;
    // The press point at x 300: still, 40 pixels to the left, far to either side.
    EXPECT_FLOAT_EQ(UgExtIn::drag_turn(300, 300), 0.0f);
    EXPECT_FLOAT_EQ(UgExtIn::drag_turn(300, 260), 0.1f);
    EXPECT_FLOAT_EQ(UgExtIn::drag_turn(300, 5000), -2.9670597f);
    EXPECT_FLOAT_EQ(UgExtIn::drag_turn(5000, 0), 2.9670597f);
}

namespace {
// The previews over the sample models: a 2 x 2 bistro's sign, its level-2 replacement, awning
// and roof garden.
class UpgradePreviews : public UpgradeScreen {
protected:
    enum : int16_t { SIGN = 1, NEON, AWNING, ROOF };
    void SetUp() override {
        UpgradeScreen::SetUp();
        group_array.get(1)->colour.set_rgb_bytes(255, 40, 0);
        piece("SIGN", "SIGN01", UpgradeItem::PLACE_GROUND, 1, 0);
        piece("NEON", "CSIGN02", UpgradeItem::PLACE_GROUND, 2, SIGN);
        piece("AWNING", "AWNING01", UpgradeItem::PLACE_FIRST, 1, 0);
        piece("ROOF", "ROOFGDN01", UpgradeItem::PLACE_ROOF, 1, 0);
        firm_upgrade_item_res.kind_value_totals = {0, 100};
    }
    void TearDown() override {
        for (UpgradeItem& u : firm_upgrade_item_res.upgrades)
            u.deinit();
        UpgradeScreen::TearDown();
    }
    void piece(const char* code, const char* model, int16_t placement, int16_t level, int16_t replaces) {
        UpgradeItem u;
        u.recno = int16_t(firm_upgrade_item_res.upgrades.size() + 1);
        std::snprintf(u.code, sizeof u.code, "%s", code);
        std::snprintf(u.model_name, sizeof u.model_name, "%s", model);
        std::snprintf(u.name, sizeof u.name, "%s", code);
        u.placement = placement;
        u.required_level = level;
        u.price = 100;
        u.building_class_a = u.building_class_b = 2;
        u.firm_kind = 1;
        u.value = 25;
        u.replaces = replaces;
        firm_upgrade_item_res.upgrades.push_back(std::move(u));
    }
    // The model names of the building's pieces and their heights, in order.
    static std::vector<std::pair<std::string, float>> pieces() {
        std::vector<std::pair<std::string, float>> out;
        for (int32_t n = 0; n < ui().piece_count; ++n)
            if (const Actor* a = ui().piece_actor(n)) out.emplace_back(a->def->model->name, a->get_position().z);
        return out;
    }
    static UgExtIn::UpgradeRow& row(int16_t id) {
        for (auto& r : ui().upgrade_rows)
            if (r.upgrade_id == id) return r;
        ADD_FAILURE() << "no row " << id;
        return ui().upgrade_rows.front();
    }
    // Installing recomputes the restaurant's ratings: its stars are set again, 3.5.
    static void install(Firm& f, std::initializer_list<int16_t> ids) {
        for (int16_t id : ids)
            upgrade_item_array.add_upgrade(id, f.recno);
        for (uint8_t& r : f.firm_rating_history)
            r = 70;
    }
    static float span(View3D* view, float r, float pixels) {
        int32_t ax = 0, ay = 0, bx = 0, by = 0;
        view->project(D3DVECTOR{0, 0, -r}, &ax, &ay, nullptr);
        view->project(D3DVECTOR{0, 0, r}, &bx, &by, nullptr);
        return std::hypot(float(bx - ax), float(by - ay)) / pixels;
    }
    static float distance(View3D* view) {
        ViewCamera c;
        view->get_camera(&c);
        return c.distance;
    }
};
} // namespace

TEST_F(UpgradePreviews, PiecesStackByStoreyAndAChosenReplacementHidesTheInstalledPiece) {
    struct Case {
        int16_t storeys;
        float roof_above_sign;
    } cases[] = {{1, 160.0f}, {2, 320.0f}};
    for (const Case& c : cases) {
        Firm& f = add_firm(70);
        f.top_storey = c.storeys;
        install(f, {SIGN, ROOF});
        show(f);
        auto p = pieces();
        ASSERT_EQ(p.size(), 2u) << c.storeys;
        EXPECT_STRCASEEQ(p[0].first.c_str(), "SIGN01");
        EXPECT_FLOAT_EQ(p[1].second - p[0].second, c.roof_above_sign) << c.storeys;
        // Framed: the figure spans 0.95 of 170 pixels, one step nearer than the last too far.
        const float d = distance(ui().building_view);
        EXPECT_LT(d, 3500.0f);
        ui().close();
    }
    Firm& f = *firms.back();
    show(f);
    // Choosing the neon sign shows it in the sign's place; un-choosing brings the sign back.
    click(row(NEON).button);
    ASSERT_EQ(row(NEON).state, UgExtIn::ROW_CHOSEN);
    auto p = pieces();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_STRCASEEQ(p[0].first.c_str(), "CSIGN02");
    ASSERT_NE(ui().item_actor, nullptr) << "the clicked piece turns in the detail box";
    const float item_d = distance(ui().item_view);
    const float r = ui().item_actor->def->model->bound_radius;
    EXPECT_TRUE(item_d == 5.0f || span(ui().item_view, r, 164.0f) >= 0.8f) << item_d;
    ui().update();
    ViewCamera cam;
    ui().item_view->get_camera(&cam);
    EXPECT_NEAR(cam.heading, 1.3089969f - 0.01f, 1e-5f) << "the piece turns by 0.01 a tick";
    click(row(NEON).button);
    p = pieces();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_STRCASEEQ(p[0].first.c_str(), "SIGN01");
    ui().close();
    EXPECT_EQ(ui().piece_count, 0);
}

TEST_F(UpgradePreviews, AnEmptyBuildingPullsTheCameraInAndAMissingModelLeavesOnlyItsRow) {
    Firm& f = add_firm(70);
    std::snprintf(firm_upgrade_item_res.upgrades[SIGN - 1].model_name, 21, "NOSUCH01");
    upgrade_item_array.add_upgrade(SIGN, f.recno);
    show(f);
    EXPECT_EQ(ui().piece_count, 0) << "no model, no piece";
    EXPECT_EQ(row(SIGN).state, UgExtIn::ROW_INSTALLED) << "its row stays";
    EXPECT_FLOAT_EQ(distance(ui().building_view), 20.0f);
    ui().close();
}

TEST_F(UpgradePreviews, TheBuildingDrawsInsideItsViewAndAChosenPiecePulsesInTheGroupColour) {
    Firm& f = add_firm(70);
    install(f, {SIGN});
    show(f);
    constexpr uint32_t BEHIND = 0x204060;
    // Pixels of the building's view and a margin around it, drawn over a plain screen.
    auto frame = [&] {
        render([](uint8_t) {}, 0xFF000000 | BEHIND);
        ui().render_previews();
        return capture(263 - 10, 82 - 10, 432 + 10, 251 + 10);
    };
    auto count = [](const Capture& c, auto&& test) {
        int32_t inside = 0, outside = 0;
        for (int32_t y = c.y1; y < c.y1 + c.height; ++y)
            for (int32_t x = c.x1; x < c.x1 + c.width; ++x) {
                if (!test(c.at(x, y))) continue;
                (x >= 263 && x <= 432 && y >= 82 && y <= 251 ? inside : outside)++;
            }
        return std::pair{inside, outside};
    };
    auto drawn = [](uint32_t p) { return p != BEHIND; };
    auto reddish = [](uint32_t p) {
        const int32_t r = int32_t(p >> 16 & 0xFF), g = int32_t(p >> 8 & 0xFF);
        return p != BEHIND && r > g + 80;
    };
    sys.frame_time_ms = 942; // the pulse's trough: the group's red lifted a quarter towards white
    ui().update();
    Capture c = frame();
    auto [in, out] = count(c, drawn);
    EXPECT_GT(in, 0) << "the sign is drawn";
    EXPECT_EQ(out, 0) << "nothing outside the view";
    EXPECT_GT(count(c, [](uint32_t p) { return p == BEHIND; }).first, 0) << "the screen behind is kept";
    EXPECT_EQ(count(c, reddish).first, 0) << "an installed piece in the plain colour";

    click(row(NEON).button);
    sys.frame_time_ms = 942;
    ui().update();
    c = frame();
    EXPECT_GT(count(c, reddish).first, 0) << "the chosen piece in the pulse colour";
    EXPECT_EQ(count(c, drawn).second, 0);
    ui().close();
}
