// The management tab over the report world: its page buttons and page changes, the policy page's
// hours, names and table sharing, the spending list's sliders and gauges, the advertising media
// and the loan page, driven with the scripted input device and checked in the game and in pixels.
#include "ReportWorld.h"
#include "../../item/SampleItemSet.h"
#include "core/GameSet.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "render/TransformNode.h"
#include "screens/TutorialGate.h"
#include "screens/report/RepoManaUniform.h"
#include "tables/AnimationRes.h"
#include "tables/UniformRes.h"
#include "tables/UnitConstants.h"
#include "unit/UnitRes.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "game/EconomyIndex.h"
#include "game/Help.h"
#include "shell/KeyChar.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <cstdio>
#include <string>

namespace {
constexpr uint32_t PAGE_UP = 0x4A6FA5, PAGE_DOWN = 0x203A66;
constexpr uint32_t SLIDER_FILL = 0x30C030, GAUGE_FILL = 0xE0A020, GAUGE_BACK = 0x303030;
constexpr uint32_t GRAPH_BACK = 0x203040;
constexpr int32_t ENTER = 0x1C;
} // namespace

class ManagementTab : public ReportWorld {
protected:
    RepoMana& m = report_management_panel;
    FirmTuning saved_tuning;
    std::vector<std::unique_ptr<Firm>> extra;

    void SetUp() override {
        ReportWorld::SetUp();
        saved_tuning = firm_tuning;
        Firm::load_tuning();
        report_management_res.load("REPOMANA");
        ASSERT_EQ(m.create(-1, -1, 0, 0, 0, 1, 0), 1);
        economy_index.rate = 4.0f;
    }
    void TearDown() override {
        m.close();
        m.destroy();
        report_management_res.free();
        firm_tuning = saved_tuning;
        economy_index.rate = 0;
        ReportWorld::TearDown();
        extra.clear();
    }

    // A restaurant of the player's company at the end of its list; its position.
    int32_t add_player_restaurant(const char* name) {
        extra.push_back(std::make_unique<Firm>());
        Firm& f = *extra.back();
        std::snprintf(f.name, sizeof f.name, "%s", name);
        f.city_recno = BAYTOWN;
        f.group_recno = 1;
        f.cuisine_class = 1;
        group_array.get(1)->add_firm(enter_test_firm(f));
        return group_array.get(1)->firm_count();
    }
    Group& company() { return *group_array.get(1); }
    Firm& at(int32_t position) { return *company().get_firm(position); }

    // Opens the report centre and, where the campaign opens it on the goal tab, clicks the
    // management tab.
    void open_manage() {
        report_panel.current_tab = ReportIn::TAB_MANAGE;
        report_panel.open();
        report_panel.open_tab();
        tick();
        if (report_panel.current_tab != ReportIn::TAB_MANAGE)
            click(report_panel.tab_buttons[ReportIn::TAB_MANAGE]);
        ASSERT_EQ(report_panel.current_tab, ReportIn::TAB_MANAGE);
    }
    static void tick() {
        report_panel.update();
        report_management_panel.update();
    }
    void draw_all() {
        render([](uint8_t layer) {
            report_panel.disp(layer);
            report_management_panel.disp(layer);
        });
    }
    // The input as the city view offers it: the tab before the frame.
    static int32_t ask_all() { return report_management_panel.detect(0) || report_panel.detect(0); }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // A click on the button's middle after a frame that drew it (and placed it), asked after the
    // press and the release.
    void click(const Button& b) {
        draw_all();
        click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2);
    }
    void click_at(int32_t x, int32_t y) {
        draw_all();
        press(x, y);
        ask_all();
        release(x, y);
        ask_all();
        scripted::move(0, 0);
        tick();
    }
    void go_to(int32_t page) {
        if (m.page != page) click(m.page_buttons[page]);
        ASSERT_EQ(m.page, page);
    }
    void select_firm(int32_t position) {
        report_panel.select_mode = ReportIn::SELECT_FIRM;
        report_panel.select_firm = int16_t(position);
    }
    static void set_hours(Firm& f, float open, float close, float last) {
        f.next_opening_time = open, f.next_closing_time = close, f.next_last_order_time = last;
    }
};

// ---- the panel

// The page buttons stand side by side from x0 + 184 every 40 pixels over the visible ones: the
// research page's only after the second scenario of campaign 2, the loan page moving into its
// place otherwise; an opening on the research page with the gate closed shows the loan page. The
// help-key places that tutorial 9 points at are those the panel drew.
TEST_F(ManagementTab, PageButtonsStandOverTheVisibleOnesAndTheGateMovesTheLoanPage) {
    struct Case {
        int16_t campaign, scenario;
        bool research;
    };
    for (const Case c : {Case{1, 5, false}, Case{2, 3, true}}) {
        SCOPED_TRACE(testing::Message() << "campaign " << c.campaign << " scenario " << c.scenario);
        cur_game.campaign_id = c.campaign, cur_game.scenario_id = c.scenario;
        m.page = RepoMana::PAGE_RESEARCH;
        open_manage();
        EXPECT_EQ(m.page, c.research ? RepoMana::PAGE_RESEARCH : RepoMana::PAGE_LOAN);
        draw_all();
        const Capture frame = capture(x0() + 184, y0() + 24, x0() + 423, y0() + 63);
        static constexpr const char* KEYS[6] = {"RePolicy", "ReTrain", "ReUnif",
                                                "ReAdvert", "ReRcrsh", "ReLoan"};
        int32_t k = 0;
        for (int32_t n = 0; n < 6; ++n) {
            const ScreenRect* r = m.buttons.find(KEYS[n]);
            if (n == RepoMana::PAGE_RESEARCH && !c.research) {
                EXPECT_EQ(r, nullptr);
                continue;
            }
            ASSERT_NE(r, nullptr) << KEYS[n];
            EXPECT_EQ(r->x1, x0() + 184 + 40 * k) << KEYS[n];
            EXPECT_EQ(r->y1, y0() + 24);
            // The current page's button is drawn pushed, the others up.
            EXPECT_TRUE(near(frame.at(r->x1 + 30, r->y1 + 30), n == m.page ? PAGE_DOWN : PAGE_UP)) << KEYS[n];
            ++k;
        }
        EXPECT_EQ(k, c.research ? 6 : 5);
        if (!c.research) {
            EXPECT_TRUE(near(frame.at(x0() + 384 + 20, y0() + 50), 0xD8DCE8)) << "no sixth button";
        }
        report_panel.close();
    }
}

// Each page change does its side effect on the report centre's chooser; a click on the current
// page's button is taken and changes nothing, and the next update pushes the button again.
TEST_F(ManagementTab, PageChangesSetTheChoosersOffersAndCloseItsDropBox) {
    cur_game.campaign_id = 2, cur_game.scenario_id = 3;
    open_manage();
    struct Case {
        int16_t page;
        uint8_t allow_all, drop_open;
    };
    const Case cases[] = {{RepoMana::PAGE_UNIFORM, 0, 1},  {RepoMana::PAGE_POLICY, 1, 1},
                          {RepoMana::PAGE_TRAINING, 1, 0}, {RepoMana::PAGE_ADVERT, 1, 0},
                          {RepoMana::PAGE_RESEARCH, 1, 0}, {RepoMana::PAGE_LOAN, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        report_panel.drop_open = 1;
        click(m.page_buttons[c.page]);
        EXPECT_EQ(m.page, c.page);
        EXPECT_EQ(report_panel.allow_all, c.allow_all);
        EXPECT_EQ(report_panel.drop_open, c.drop_open);
    }
    // The uniform page made one restaurant the selection, as the chooser offers no "all".
    EXPECT_EQ(report_panel.select_mode, ReportIn::SELECT_FIRM);

    report_panel.drop_open = 1;
    draw_all();
    const Button& loan = m.page_buttons[RepoMana::PAGE_LOAN];
    press((loan.x1 + loan.x2) / 2, (loan.y1 + loan.y2) / 2);
    EXPECT_EQ(m.detect(0), 1);
    EXPECT_EQ(m.page, RepoMana::PAGE_LOAN);
    EXPECT_EQ(report_panel.drop_open, 1);
    EXPECT_EQ(loan.pressed, 0);
    tick();
    EXPECT_EQ(loan.pressed, 1);
}

// The texture outlives a close by 10,000 ms; a reopening within that time keeps it.
TEST_F(ManagementTab, TheTextureIsReleasedTenSecondsAfterTheClose) {
    open_manage();
    ASSERT_NE(m.texture.get(0), nullptr);
    sys.frame_time_ms = 5000;
    report_panel.close();
    sys.frame_time_ms = 15000;
    tick();
    EXPECT_NE(m.texture.textures[0], nullptr);
    sys.frame_time_ms = 15001;
    tick();
    EXPECT_EQ(m.texture.textures[0], nullptr);
    open_manage();
    EXPECT_NE(m.texture.get(0), nullptr);
}

// ---- the policy page

// One table of (hours, button) -> (hours shown, hours written) on one restaurant: the limits of
// each button, the tuning's earliest opening (6) and latest closing (24), and the half hour
// dropped by the first press.
TEST_F(ManagementTab, HourButtonsKeepTheirLimitsAndWriteAllThreeHours) {
    ASSERT_EQ(firm_tuning.earliest_open_minute, 360.0f);
    ASSERT_EQ(firm_tuning.latest_close_minute, 1440.0f);
    enum { OPEN_PLUS, OPEN_MINUS, CLOSE_PLUS, CLOSE_MINUS, LAST_PLUS, LAST_MINUS };
    struct Case {
        const char* what;
        float open, close, last;
        int press;
        int32_t shown[3];
    };
    const Case cases[] = {
        {"half hours are dropped", 450, 1320, 1290, LAST_MINUS, {7, 22, 20}},
        {"opening plus pushes closing and last order", 1140, 1320, 1260, OPEN_PLUS, {20, 24, 23}},
        {"opening plus stops at 20", 1200, 1440, 1320, OPEN_PLUS, {20, 24, 23}},
        {"opening minus stops at the earliest opening", 360, 1320, 1260, OPEN_MINUS, {6, 22, 21}},
        {"opening minus", 600, 1320, 1260, OPEN_MINUS, {9, 22, 21}},
        {"closing plus stops at the latest closing", 600, 1440, 1380, CLOSE_PLUS, {10, 24, 23}},
        {"closing plus moves the last order", 600, 1200, 1080, CLOSE_PLUS, {10, 21, 20}},
        {"closing minus stops at opening + 4", 600, 840, 780, CLOSE_MINUS, {10, 14, 13}},
        {"closing minus", 600, 1320, 1260, CLOSE_MINUS, {10, 21, 20}},
        {"last order plus stops at closing - 1", 600, 1320, 1260, LAST_PLUS, {10, 22, 21}},
        {"last order plus", 600, 1320, 1200, LAST_PLUS, {10, 22, 21}},
        {"last order minus stops at opening + 1", 600, 1320, 660, LAST_MINUS, {10, 22, 11}},
    };
    open_manage();
    Button* buttons[] = {&m.open_plus,   &m.open_minus, &m.close_plus,
                         &m.close_minus, &m.last_plus,  &m.last_minus};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Firm& f = at(1);
        set_hours(f, c.open, c.close, c.last);
        m.shown_mode = -1;
        select_firm(1);
        click(*buttons[c.press]);
        EXPECT_EQ(m.open_hour, c.shown[0]);
        EXPECT_EQ(m.close_hour, c.shown[1]);
        EXPECT_EQ(m.last_order_hour, c.shown[2]);
        EXPECT_EQ(f.next_opening_time, float(c.shown[0] * 60));
        EXPECT_EQ(f.next_closing_time, float(c.shown[1] * 60));
        EXPECT_EQ(f.next_last_order_time, float(c.shown[2] * 60));
    }
}

// An hour press writes by the selection: every restaurant of the company, the chain's members
// and the chain's name, or the one restaurant; the page shows the written hours after a
// selection change and back. The month's hours in force stay until the month changes.
TEST_F(ManagementTab, HoursAreWrittenToTheSelectedRestaurants) {
    open_manage();
    for (Firm* f : {firms[1].get(), firms[3].get()})
        set_hours(*f, 480, 1200, 1140);
    for (int32_t p = 1; p <= 5; ++p)
        set_hours(at(p), 540, 1260, 1200);
    struct Case {
        int16_t mode, chosen;
        std::vector<int32_t> written; // positions in the company
    };
    const Case cases[] = {{ReportIn::SELECT_FIRM, 2, {2}},
                          {ReportIn::SELECT_FRANCHISE, int16_t(player_chain), {3, 4}},
                          {ReportIn::SELECT_ALL, 0, {1, 2, 3, 4, 5}}};
    const float in_force = at(1).opening_time;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        report_panel.select_mode = c.mode;
        if (c.mode == ReportIn::SELECT_FIRM) report_panel.select_firm = c.chosen;
        if (c.mode == ReportIn::SELECT_FRANCHISE) report_panel.select_franchise = c.chosen;
        draw_all();
        click(m.open_plus);
        const float opening = float(m.open_hour * 60);
        for (int32_t p = 1; p <= 5; ++p) {
            const bool written = std::find(c.written.begin(), c.written.end(), p) != c.written.end();
            if (written) {
                EXPECT_EQ(at(p).next_opening_time, opening) << p;
            }
        }
        // The computer's restaurants are never touched.
        EXPECT_EQ(firms[1]->next_opening_time, 480.0f);
        EXPECT_EQ(firms[3]->next_opening_time, 480.0f);
        EXPECT_EQ(at(1).opening_time, in_force);
    }
    EXPECT_STREQ(franchise_array.get(player_chain)->name, "Bistro Chain");
    select_firm(2);
    set_hours(at(2), 600, 1320, 1260);
    draw_all();
    EXPECT_EQ(m.open_hour, 10);
    select_firm(1);
    draw_all();
    EXPECT_EQ(m.open_hour, int32_t(at(1).next_opening_time / 60));
    select_firm(2);
    draw_all();
    EXPECT_EQ(m.open_hour, 10);
    EXPECT_EQ(m.close_hour, 22);
}

// The name is committed by Enter and by a press outside the box, only for one restaurant without
// chain; the box takes at most 64 characters; a scenario's preset name cannot be changed.
TEST_F(ManagementTab, TheRenameBoxCommitsTheRestaurantsName) {
    open_manage();
    select_firm(1);
    draw_all();
    EXPECT_STREQ(m.rename_box.text, "Corner Bistro");
    click(m.rename_button);
    ASSERT_EQ(m.rename_box.focused, 1);
    m.rename_box.set_text("Bistro Two");
    m.rename_box.caret_to_end();
    scripted::key_down(ENTER);
    EXPECT_EQ(m.detect(0), 1);
    scripted::key_up(ENTER);
    EXPECT_STREQ(at(1).name, "Bistro Two");

    // A press outside the box commits and unfocuses it.
    click(m.rename_button);
    ASSERT_EQ(m.rename_box.focused, 1);
    m.rename_box.set_text("Bistro Three");
    click_at(x0() + 400, y0() + 300);
    EXPECT_EQ(m.rename_box.focused, 0);
    EXPECT_STREQ(at(1).name, "Bistro Three");

    // A restaurant in a chain and the chain itself show no rename button: it takes no click.
    for (int16_t mode : {ReportIn::SELECT_FRANCHISE, ReportIn::SELECT_FIRM}) {
        report_panel.select_mode = mode;
        report_panel.select_franchise = int16_t(player_chain);
        report_panel.select_firm = 3;
        click(m.rename_button);
        EXPECT_EQ(m.rename_box.focused, 0) << mode;
    }

    // A preset name in a scenario disables the button; outside a scenario it can be renamed.
    select_firm(1);
    at(1).name_id = 2;
    tick();
    EXPECT_EQ(m.rename_button.head.enabled, 0);
    click(m.rename_button);
    EXPECT_EQ(m.rename_box.focused, 0);
    cur_game.scenario_id = 0;
    tick();
    EXPECT_EQ(m.rename_button.head.enabled, 1);

    // Typed text longer than a name is cut to 64 characters.
    const std::string longer(80, 'i');
    m.rename_box.set_text(longer.c_str());
    m.apply_hours_firm();
    EXPECT_LE(std::strlen(at(1).name), 64u);
    EXPECT_EQ(std::string(at(1).name), std::string(m.rename_box.text));
}

// The share radio pair: loaded from the reference restaurant, a click on the released one writes
// the flag by the selection and recomputes each restaurant's environment rating.
TEST_F(ManagementTab, TableSharingIsWrittenByTheSelection) {
    open_manage();
    for (int32_t p = 1; p <= 5; ++p)
        at(p).tables_shared = 1;
    report_panel.select_mode = ReportIn::SELECT_ALL;
    m.shown_mode = -1;
    draw_all();
    EXPECT_EQ(m.share_yes.pressed, 1);
    EXPECT_EQ(m.share_no.pressed, 0);
    for (int32_t p = 1; p <= 5; ++p)
        at(p).environment_rating = 255;
    click(m.share_no);
    EXPECT_EQ(m.share_yes.pressed, 0);
    for (int32_t p = 1; p <= 5; ++p) {
        EXPECT_EQ(at(p).tables_shared, 0) << p;
        EXPECT_NE(at(p).environment_rating, 255) << p;
    }
    // A click on the pushed one does nothing.
    at(1).tables_shared = 1;
    click(m.share_no);
    EXPECT_EQ(at(1).tables_shared, 1);
    // One restaurant.
    select_firm(2);
    draw_all();
    click(m.share_yes);
    EXPECT_EQ(at(2).tables_shared, 1);
    EXPECT_EQ(at(5).tables_shared, 0);
}

// The policy page in pixels: the three hours in their fields (midnight as "00:00") and the
// restaurant's name in the box.
TEST_F(ManagementTab, ThePolicyPageShowsTheHoursAndTheName) {
    open_manage();
    set_hours(at(1), 480, 1440, 1380);
    select_firm(1);
    draw_all();
    draw_all();
    const Capture frame = capture(x0() + 88, y0() + 100, x0() + 300, y0() + 240);
    const int32_t X = x0(), Y = y0();
    struct Hour {
        const char* text;
        int32_t y1, y2;
    };
    for (const Hour& h :
         {Hour{"08:00", Y + 143, Y + 158}, Hour{"00:00", Y + 183, Y + 198}, Hour{"23:00", Y + 223, Y + 238}})
        expect_text(
            frame,
            [&] {
                font_verdana_12_bold.put_centre(int16_t(X + 208), int16_t(h.y1), int16_t(X + 264),
                                                int16_t(h.y2), h.text, 0xFF000000, 0, 1, 2, 0, 1.0f, 1.0f);
            },
            0x000000);
    expect_text(
        frame,
        [&] {
            font_verdana_10_bold.put(int16_t(X + 104), int16_t(Y + 106), "Corner Bistro", 0xFF000000,
                                     int16_t(X + 280), 0, 1, 2, 0, 1.0f, 1.0f);
        },
        0x000000);
    // The captions read black on the light face (white could not be read there).
    expect_text(
        frame,
        [&] {
            font_verdana_10_bold.put(int16_t(X + 80), int16_t(Y + 146), t_basic.report_4(), 0xFF000000, -1, 0, 1, 2,
                                     0, 1.0f, 1.0f);
        },
        0x000000);
}

// ---- the training and advertising pages

class SpendingList : public ManagementTab {
protected:
    int32_t second_chain = 0;
    int32_t free_a = 0, free_b = 0;

    // Two player chains (the world's of 2 members, and one of 3) and two restaurants outside a
    // chain: position 1 and 2 join the new chain with a new restaurant, position 5 and a new one
    // stay free.
    void SetUp() override {
        ManagementTab::SetUp();
        const int32_t third = add_player_restaurant("Dock Grill");
        free_b = add_player_restaurant("Quay Bar");
        free_a = 5;
        second_chain = franchise_array.add();
        std::strcpy(franchise_array.get(second_chain)->name, "Grill Chain");
        for (int32_t p : {1, 2, third})
            join_chain(at(p), second_chain);
    }
    Franchise& chain(int32_t n) { return *franchise_array.get(n); }
    HScrollBar& slider_of_firm(int32_t position, bool training) {
        return training ? m.firm_rows[size_t(position)].training.bar
                        : m.firm_rows[size_t(position)].advert.bar;
    }
    HScrollBar& slider_of_chain(int32_t n, bool training) {
        return training ? m.franchise_rows[size_t(n)].training.bar : m.franchise_rows[size_t(n)].advert.bar;
    }
    void open_on_page(int16_t page) {
        open_manage();
        go_to(page);
        draw_all();
    }
};

// The rows: the chain header, the player's chains in chain order (the computer's chain is not
// listed), the restaurant header and the restaurants outside a chain, each slider on its row.
TEST_F(SpendingList, RowsAndHeadersListThePlayersChainsThenItsFreeRestaurants) {
    open_on_page(RepoMana::PAGE_TRAINING);
    EXPECT_EQ(m.franchise_header, 0);
    EXPECT_EQ(m.franchise_count, 2);
    EXPECT_EQ(m.firm_header, 3);
    EXPECT_EQ(m.firm_row_count, 2);
    EXPECT_EQ(m.training_total_rows, 6);
    EXPECT_EQ(m.built_firm_count, 7);
    const int32_t top = y0() + 112;
    EXPECT_EQ(slider_of_chain(player_chain, true).y1, top + 1 * 16 + 2);
    EXPECT_EQ(slider_of_chain(second_chain, true).y1, top + 2 * 16 + 2);
    EXPECT_EQ(slider_of_firm(free_a, true).y1, top + 4 * 16 + 2);
    EXPECT_EQ(slider_of_firm(free_b, true).y1, top + 5 * 16 + 2);
    EXPECT_EQ(slider_of_firm(free_a, true).x1, x0() + 343);
    EXPECT_EQ(slider_of_firm(free_a, true).x2, x0() + 454);
    // A new restaurant of the company rebuilds the list at the next update.
    add_player_restaurant("Late Table");
    tick();
    EXPECT_EQ(m.firm_row_count, 3);
    EXPECT_EQ(m.built_firm_count, 8);
}

// Viewing the page never changes a stored spending: 37 % of the maximum shows the slider at 41
// and stays 0.37 M, one below a slider step stays as it is; a slider moved to its right end writes
// exactly M into the chain and its members, and the total counts a chain once per restaurant.
TEST_F(SpendingList, SlidersShowTheSpendingAndOnlyAMovedSliderWritesIt) {
    const float M = firm_tuning.max_training_spend;
    ASSERT_EQ(M, 500.0f);
    at(free_a).daily_training_budget = 0.37f * M;
    at(free_b).daily_training_budget = M / 111 / 2;
    open_on_page(RepoMana::PAGE_TRAINING);
    for (int32_t frame = 0; frame < 3; ++frame)
        draw_all();
    EXPECT_EQ(slider_of_firm(free_a, true).position, 41);
    EXPECT_EQ(at(free_a).daily_training_budget, 0.37f * M);
    EXPECT_EQ(slider_of_firm(free_b, true).position, 0);
    EXPECT_EQ(at(free_b).daily_training_budget, M / 111 / 2);

    // A spending changed elsewhere moves the slider.
    at(free_a).daily_training_budget = M;
    draw_all();
    EXPECT_EQ(slider_of_firm(free_a, true).position, 111);

    // Drag the second chain's slider to its right end.
    const HScrollBar& bar = slider_of_chain(second_chain, true);
    const int32_t y = (bar.y1 + bar.y2) / 2;
    press(bar.x1 + 4, y);
    ask_all();
    draw_all();
    scripted::mouse(EVENT_LEFT_RELEASE, bar.x2 + 30, y);
    ask_all();
    draw_all();
    EXPECT_EQ(bar.position, 111);
    EXPECT_EQ(chain(second_chain).daily_training_budget, M);
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(chain(second_chain).get_firm(n)->daily_training_budget, M) << n;
    // The chain's members are not listed as restaurants: their spending follows the chain.
    EXPECT_EQ(at(1).get_daily_training_budget(), M);

    // And back to its left end writes 0.
    press(bar.x1 + 100, y);
    ask_all();
    draw_all();
    scripted::mouse(EVENT_LEFT_RELEASE, bar.x1 - 40, y);
    ask_all();
    draw_all();
    EXPECT_EQ(bar.position, 0);
    EXPECT_EQ(chain(second_chain).daily_training_budget, 0.0f);

    // The total: 3 x 0 for the second chain, 2 x 100 for the first, M and M / 222 for the two.
    chain(player_chain).set_training_budget(100);
    draw_all();
    const double total = 2 * 100.0 + double(M) + double(M / 111 / 2);
    const Capture frame = capture(x0() + 400, y0() + 344, x0() + 590, y0() + 364);
    expect_text(
        frame,
        [&] {
            font_verdana_12_bold.put_right(int16_t(x0() + 582), int16_t(y0() + 347),
                                           misc.format_number(int32_t(total), 2), 0xFF000000, 0, 1, 2, 0,
                                           1.0f, 1.0f);
        },
        0x000000);
}

// A list longer than the page scrolls; the sliders move with their rows and keep their positions.
TEST_F(SpendingList, ScrollingMovesTheSlidersAndKeepsTheirPositions) {
    for (int32_t k = 0; k < 14; ++k)
        add_player_restaurant(("Kiosk " + std::to_string(k)).c_str());
    at(free_b).daily_training_budget = 0.5f * firm_tuning.max_training_spend;
    open_on_page(RepoMana::PAGE_TRAINING);
    ASSERT_EQ(m.training_total_rows, 20);
    EXPECT_EQ(m.training_bar.last_position(), 6);
    HScrollBar& bar = slider_of_firm(free_b, true);
    const int32_t y_before = bar.y1;
    EXPECT_EQ(bar.position, 55);
    m.training_bar.set_position(3);
    draw_all();
    EXPECT_EQ(bar.y1, y_before - 3 * 16);
    EXPECT_EQ(bar.position, 55);
    EXPECT_EQ(at(free_b).daily_training_budget, 0.5f * firm_tuning.max_training_spend);
    // The first chain's row is scrolled out of view: its sliders take no input.
    EXPECT_EQ(slider_of_chain(player_chain, true).head.enabled, 0);
    EXPECT_EQ(bar.head.enabled, 1);
}

// The gauges in pixels: the slider's fill is cut to its position, the advertising page's gauge to
// the attraction, and a restaurant with no staff but chefs shows an empty training gauge.
TEST_F(SpendingList, SliderAndGaugeAreCutToTheirValues) {
    chain(second_chain).chain_attraction = 50;
    chain(second_chain).set_advertising_budget(0.37f * firm_tuning.max_advert_spend);
    open_on_page(RepoMana::PAGE_ADVERT);
    draw_all();
    const int32_t y = y0() + 144 + 2 * 16;
    const Capture c = capture(x0() + 340, y, x0() + 590, y + 15);
    const int32_t fill = 41, gauge = int32_t(50.0f / 100 * 111);
    EXPECT_TRUE(near(c.at(x0() + 344 + fill - 1, y + 5), SLIDER_FILL));
    EXPECT_FALSE(near(c.at(x0() + 344 + fill + 1, y + 5), SLIDER_FILL));
    EXPECT_TRUE(near(c.at(x0() + 471 + gauge - 1, y + 6), GAUGE_FILL));
    EXPECT_TRUE(near(c.at(x0() + 471 + gauge + 1, y + 6), GAUGE_BACK));

    EXPECT_EQ(m.get_training_level(2, free_a), 0);
    EXPECT_EQ(m.get_training_level(1, second_chain), 0);
    EXPECT_EQ(m.get_training_level(3, 1), 0);
    go_to(RepoMana::PAGE_TRAINING);
    draw_all();
    const int32_t ya = y0() + 112 + 4 * 16;
    const Capture t = capture(x0() + 470, ya, x0() + 590, ya + 15);
    EXPECT_TRUE(near(t.at(x0() + 472, ya + 6), GAUGE_BACK));
}

// The media check boxes start pushed, keep their state across pages, and a box cleared is what
// the restaurants' day step reads.
TEST_F(SpendingList, MediaCheckBoxesStartPushedAndKeepTheirState) {
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_TRUE(m.is_advert_medium_on(i)) << i;
    open_on_page(RepoMana::PAGE_ADVERT);
    click(m.media_checks[0]);
    EXPECT_FALSE(m.is_advert_medium_on(1));
    go_to(RepoMana::PAGE_TRAINING);
    // Off its page a box takes no click.
    click(m.media_checks[1]);
    EXPECT_TRUE(m.is_advert_medium_on(2));
    go_to(RepoMana::PAGE_ADVERT);
    EXPECT_FALSE(m.is_advert_medium_on(1));
    for (int32_t i = 2; i <= 4; ++i)
        EXPECT_TRUE(m.is_advert_medium_on(i)) << i;
    click(m.media_checks[0]);
    EXPECT_TRUE(m.is_advert_medium_on(1));
    // A new panel (a change of screen mode) starts with all four again.
    click(m.media_checks[3]);
    report_panel.close();
    m.destroy();
    ASSERT_EQ(m.create(-1, -1, 0, 0, 0, 1, 0), 1);
    EXPECT_TRUE(m.is_advert_medium_on(4));
}

// ---- the loan page

class LoanPage : public ManagementTab {
protected:
    // The scenario credit that makes the credit left `left`.
    void credit_left(float left) {
        Group& g = company();
        g.scenario_credit = 0;
        g.scenario_credit = left - g.get_borrowing_capacity();
        ASSERT_FLOAT_EQ(g.get_borrowing_capacity(), left);
    }
};

TEST_F(LoanPage, PlusAndMinusStepByFiveThousandAndCapOnlyWhenGrowing) {
    open_manage();
    go_to(RepoMana::PAGE_LOAN);
    credit_left(12000);
    for (float expected : {5000.0f, 10000.0f, 12000.0f, 12000.0f}) {
        click(m.borrow_plus);
        EXPECT_EQ(m.borrow_amount, expected);
    }
    m.borrow_amount = 3000;
    click(m.borrow_minus);
    EXPECT_EQ(m.borrow_amount, 0.0f);
    // Repaying caps at the loan.
    company().add_asset(ASSET_LOANS, 7000);
    click(m.repay_plus);
    click(m.repay_plus);
    EXPECT_EQ(m.repay_amount, 7000.0f);
}

TEST_F(LoanPage, OkCommitsThroughTheCompanyAndResetsTheAmount) {
    open_manage();
    go_to(RepoMana::PAGE_LOAN);
    Group& g = company();
    credit_left(12000);
    const float cash = g.get_cash();
    m.borrow_amount = 10000;
    click(m.borrow_ok);
    EXPECT_FLOAT_EQ(g.get_cash(), cash + 10000);
    EXPECT_FLOAT_EQ(g.get_loans(), 10000);
    EXPECT_EQ(m.borrow_amount, 0.0f);

    // With no cash nothing is repaid, and the amount still goes back to 0.
    g.add_asset(ASSET_CASH, -g.get_cash());
    m.repay_amount = 5000;
    click(m.repay_ok);
    EXPECT_FLOAT_EQ(g.get_loans(), 10000);
    EXPECT_EQ(m.repay_amount, 0.0f);

    // An amount set while credit was left, committed after it fell below 0, borrows nothing.
    m.borrow_amount = 5000;
    credit_left(-2000);
    click(m.borrow_ok);
    EXPECT_FLOAT_EQ(g.get_cash(), 0);
    EXPECT_FLOAT_EQ(g.get_loans(), 10000);
    EXPECT_EQ(m.borrow_amount, 0.0f);
}

// The rate: the scenario's own when it sets one, else the economy's; and the loan graph's line
// over this year's balances, none for a company that never borrowed.
TEST_F(LoanPage, TheRateAndTheLoanGraphAreDrawn) {
    open_manage();
    go_to(RepoMana::PAGE_LOAN);
    Group& g = company();
    const int32_t X = x0(), Y = y0();
    struct Case {
        int16_t scenario;
        float scenario_rate;
        const char* text;
    };
    for (const Case& c : {Case{5, 7.5f, "7.5%"}, Case{5, 0, "4.0%"}, Case{0, 7.5f, "4.0%"}}) {
        SCOPED_TRACE(c.text);
        cur_game.scenario_id = c.scenario;
        g.interest_rate = c.scenario_rate;
        draw_all();
        const Capture frame = capture(X + 200, Y + 226, X + 330, Y + 246);
        expect_text(
            frame,
            [&] {
                font_verdana_10_bold.put_right(int16_t(X + 320), int16_t(Y + 230), c.text, 0xFF000000, 0, 1,
                                               2, 0, 1.0f, 1.0f);
            },
            0x000000);
    }

    // Mid-June of a later year: January to June, the line from its first to its last balance.
    game_time.start_year = 2001;
    int32_t first = 0, last = 0;
    m.get_loan_graph_range(first, last);
    EXPECT_EQ(first, 114);
    EXPECT_EQ(last, 119);
    draw_all();
    auto white_pixels = [&] {
        const Capture c = capture(X + 349, Y + 109, X + 589, Y + 237);
        int32_t n = 0;
        for (uint32_t v : c.rgb)
            n += near(v, 0xFFFFFF) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(white_pixels(), 0) << "a company that never borrowed shows no graph";
    for (int32_t i = 0; i < 120; ++i)
        g.loan_history[i] = i < 114 ? 0 : float((i - 113) * 1000);
    draw_all();
    EXPECT_GT(white_pixels(), 200);
    const Capture c = capture(X + 349, Y + 109, X + 589, Y + 237);
    // The first balance (1,000 of 6,000) at the left end, the last (the maximum) at the top right.
    const int32_t first_y = Y + 237 - (237 - 109) * 1000 / 6000;
    EXPECT_TRUE(near(c.at(X + 349, first_y), 0xFFFFFF) || near(c.at(X + 349, first_y - 1), 0xFFFFFF) ||
                near(c.at(X + 349, first_y + 1), 0xFFFFFF));
    EXPECT_TRUE(near(c.at(X + 589, Y + 109), 0xFFFFFF) || near(c.at(X + 588, Y + 110), 0xFFFFFF));
    EXPECT_TRUE(near(c.at(X + 500, Y + 230), GRAPH_BACK));
    // The game's first month draws nothing.
    game_time.start_year = 2002;
    game_time.start_day_no = date_info.date_to_day(2002, 6, 1);
    m.get_loan_graph_range(first, last);
    EXPECT_EQ(first, 119);
    draw_all();
    EXPECT_EQ(white_pixels(), 0);
}

// ---- the sample data

TEST_F(ManagementTab, TheSampleDataHoldsEverythingTheTabLooksUp) {
    const char* bitmaps[] = {
        "policyU",  "policyD",  "policyO",  "policyDi", "trainU",   "trainD",   "trainO",   "trainDi",
        "unifU",    "unifD",    "unifO",    "unifDi",   "advertU",  "advertD",  "advertO",  "advertDi",
        "rcrshU",   "rcrshD",   "rcrshO",   "rcrshDi",  "loanU",    "loanD",    "loanO",    "loanDi",
        "renameU",  "renameD",  "renameO",  "plusU",    "plusD",    "plusO",    "minorU",   "minorD",
        "minorO",   "radioU",   "radioD",   "radioO",   "rename",   "hour",     "check",    "tTotal",
        "adBox",    "tv",       "radio",    "news",     "mag",      "tHeader",  "rSlotDa",  "rSlotLi",
        "tSlotDa",  "tSlotLi",  "tGuageB",  "tGuage1",  "tGuage2",  "okU",      "okD",      "okO",
        "loanLo",   "loanSh",   "graph",    "sbvtop",   "sbvcen",   "sbvbot",   "sbvtop_d", "sbvcen_d",
        "sbvbot_d", "sbvtop_o", "sbvcen_o", "sbvbot_o", "sbvtop_u", "sbvcen_u", "sbvbot_u",
        "r_arrU",   "r_arrD",   "r_arrO",   "l_arrU",   "l_arrD",   "l_arrO",   "starall"};
    for (const char* base : {"pvR_bk", "bar_w"})
        for (int32_t piece = 0; piece < 9; ++piece)
            EXPECT_NE(report_management_res.find((std::string(base) + char('0' + piece)).c_str()), nullptr)
                << base << piece;
    for (const char* name : bitmaps)
        EXPECT_NE(report_management_res.find(name), nullptr) << name;
    const char* texts[] = {
        t_basic.report_3(),   t_basic.report_4(),   t_basic.report_5(),  t_basic.report_6(),
        t_basic.report_7(),   t_basic.report_8(),   t_basic.report_9(),  t_basic.report_10(),
        t_basic.report_11(),  t_basic.report_12(),  t_basic.report_13(), t_basic.report_14(),
        t_basic.report_49(),  t_basic.report_50(),  t_basic.report_51(), t_basic.report_52(),
        t_basic.report_53(),  t_basic.report_54(),  t_basic.report_55(), t_basic.report_56(),
        t_basic.report_167(), t_basic.report_174(), t_basic.report_175(), t_basic.report_196(),
        t_basic.report_197(), t_basic.report_198(), t_basic.report_199(), t_basic.report_200(),
        t_basic.report_201(), t_basic.report_202(), t_basic.report_203(), t_basic.report_204()};
    for (const char* text : texts) {
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_EQ(std::string(text).find("Report line"), std::string::npos) << text;
    }
    for (const char* key :
         {"RePolicy", "ReTrain",  "ReUnif",   "ReAdvert", "ReRcrsh",  "ReLoan",   "ReMaRena", "OpenHouP",
          "OpenHouM", "ClosHouP", "ClosHouM", "LastHouP", "LastHouM", "CustShar", "TvAd",     "RaAd",
          "NeAd",     "MaAd",     "SpenBarT", "SpenBarA", "BorrowP",  "BorowM",   "RepayP",   "RepayM",
          "ReciGrdR", "SpenBarR", "ProgBarR"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    open_manage();
    EXPECT_NE(m.texture.get(0), nullptr);
}

// ---- the research page

namespace {
constexpr uint32_t STAR = 0xF0D020;
} // namespace

class ResearchPage : public ManagementTab {
protected:
    void SetUp() override {
        ManagementTab::SetUp();
        cur_game.campaign_id = 2, cur_game.scenario_id = 3;
        recipe_research.init();
        recipe_res.classes.push_back({1, "AM", "American"});
        recipe_res.types.push_back({1, "STARTER", "Starters", 0, 0, 0});
    }
    void TearDown() override {
        recipe_res.classes.clear();
        recipe_res.types.clear();
        recipe_research.deinit();
        ManagementTab::TearDown();
    }
    static ResearchLine& line(int32_t n) { return *recipe_research.get_line(n); }
    // A current target of that many points for line n.
    static void give_target(int32_t n, float points) {
        ResearchTarget t{int16_t(recipe_research.targets.count + 1), 1, points};
        recipe_research.targets.add(&t);
        line(n).target = int16_t(recipe_research.targets.count);
    }
    static int32_t row_top(int32_t k) { return ReportIn::origin_y() + 128 + 16 * k; }
    void open_research() {
        open_manage();
        go_to(RepoMana::PAGE_RESEARCH);
        draw_all();
    }
};

// The rows over the company's research lines: stars for the finished grades, the slider only for
// an unfinished line at the position of its spending, and the gauge of its progress (full when
// finished, nothing while the line has no target yet); 30 lines scroll from 0 to 17.
TEST_F(ResearchPage, RowsShowGradesSlidersAndProgress) {
    const float M = firm_tuning.max_research_spend;
    ASSERT_EQ(M, 2000.0f);
    struct Case {
        int16_t level;
        float budget, points; // points < 0: no target
        int32_t stars, slider, gauge_columns;
    };
    const float half = recipe_research.get_threshold(3) / 2;
    ASSERT_GT(half, 0.0f);
    const Case cases[] = {
        {RecipeResearch::LEVEL_FINISHED, 300.0f, -1, 5, -1, 111},
        {1, 0.37f * M, 0.0f, 0, 41, 0},
        {5, M, -1, 4, 111, 0},
        {3, M / 111 / 2, half, 2, 0, 55},
    };
    for (int32_t i = 0; i < 4; ++i) {
        line(i + 1).level = cases[i].level;
        line(i + 1).budget = cases[i].budget;
        if (cases[i].points >= 0) give_target(i + 1, cases[i].points);
    }
    open_research();
    ASSERT_EQ(m.research_row_count, 30);
    for (int32_t frame = 0; frame < 2; ++frame)
        draw_all();
    const Capture shot = capture(x0() + 80, y0() + 112, x0() + 604, y0() + 364);
    for (int32_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const int32_t y = row_top(i);
        for (int32_t j = 0; j < 5; ++j)
            EXPECT_EQ(near(shot.at(x0() + 273 + 12 * j + 6, y + 8), STAR), j < c.stars) << "star " << j;
        const HScrollBar& slider = m.research_rows[size_t(i)].slider;
        if (c.slider < 0) {
            EXPECT_FALSE(slider.created);
        } else {
            EXPECT_TRUE(slider.created);
            EXPECT_EQ(slider.y1, y + 2);
            EXPECT_EQ(slider.position, c.slider);
        }
        if (c.gauge_columns > 0) EXPECT_TRUE(near(shot.at(x0() + 471 + c.gauge_columns - 1, y + 6), GAUGE_FILL));
        EXPECT_FALSE(near(shot.at(x0() + 471 + c.gauge_columns + 1, y + 6), GAUGE_FILL));
        // Viewing never rounds a spending to the slider's steps.
        EXPECT_EQ(float(line(i + 1).budget), float(c.budget));
    }
    // The total of every line, in whole dollars.
    const double total = 300.0 + 0.37 * M + M + M / 111 / 2;
    expect_text(
        capture(x0() + 400, y0() + 344, x0() + 590, y0() + 364),
        [&] {
            font_verdana_12_bold.put_right(int16_t(x0() + 582), int16_t(y0() + 347),
                                           misc.format_float(std::trunc(float(total)), 2), 0xFF000000, 0, 1, 2, 0,
                                           1.0f, 1.0f);
        },
        0x000000);
    // Thirteen rows a page over thirty lines.
    m.research_bar.set_position(100);
    EXPECT_EQ(m.research_bar.position, 17);
}

// A slider dragged to its right end writes exactly MaxRRSpn; the others keep their spending.
TEST_F(ResearchPage, AFullSliderWritesExactlyTheMaximum) {
    const float M = firm_tuning.max_research_spend;
    line(1).budget = M / 111 / 2;
    line(2).budget = 10.0f;
    open_research();
    draw_all();
    const HScrollBar& bar = m.research_rows[1].slider;
    const int32_t y = (bar.y1 + bar.y2) / 2;
    press(bar.x1 + 4, y);
    ask_all();
    draw_all();
    release(bar.x2 + 30, y);
    ask_all();
    draw_all();
    EXPECT_EQ(bar.position, 111);
    EXPECT_EQ(float(line(2).budget), float(M));
    EXPECT_EQ(float(line(1).budget), float(M / 111 / 2));
}

// With no research line the page draws no row and takes no input.
TEST_F(ResearchPage, NoLinesNoRows) {
    recipe_research.deinit();
    open_research();
    EXPECT_EQ(m.research_row_count, 0);
    press(x0() + 400, row_top(0) + 6);
    EXPECT_EQ(m.detect_research_page(), 0);
    release(x0() + 400, row_top(0) + 6);
}

// ---- the uniform page

class UniformPage : public ManagementTab {
protected:
    std::filesystem::path old_cwd;
    int32_t firm = 0;

    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        ManagementTab::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        open_item_model_dir();
        animation_res.init();
        unit_res.init();
        model_res.init();
        // The uniforms name their cuisine classes by code.
        int16_t id = 0;
        for (const char* code : {"AM", "FR", "IT", "GE", "CF", "DS"}) {
            RecipeClass c{++id, {}, "class"};
            std::snprintf(c.code, sizeof c.code, "%s", code);
            recipe_res.classes.push_back(c);
        }
        uniform_res.init();
        firm = 1;
        at(firm).cuisine_class = 2;
        for (int32_t kind : {11, 5, 7, 9})
            at(firm).change_uniform(kind, uniform_of(kind));
        select_firm(firm);
    }
    void TearDown() override {
        m.close();
        m.clear_previews();
        uniform_res.deinit();
        recipe_res.classes.clear();
        model_res.deinit();
        unit_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        game_set.deinit();
        ManagementTab::TearDown();
        std::filesystem::current_path(old_cwd);
    }
    static int32_t uniform_of(int32_t kind) {
        switch (kind) {
        case 11: return uniform_res.find("Reception blue");
        case 5: return uniform_res.find("Captain grey");
        case 7: return uniform_res.find("Server red");
        default: return uniform_res.find("Porter apron");
        }
    }
    void open_uniforms() {
        open_manage();
        select_firm(firm);
        go_to(RepoMana::PAGE_UNIFORM);
        select_firm(firm);
        tick();
        draw_all();
    }
    UniformPreview& preview(int32_t k) { return *m.previews[k]; }
};

// The arrows step through the kind's uniforms for the restaurant's cuisine class (highest record
// first) and wrap at both ends; a uniform outside the list takes one of the list; with no uniform
// or no list nothing changes; the figure follows the restaurant's choice.
TEST_F(UniformPage, ArrowsWalkTheListAndWrap) {
    const int32_t black = uniform_res.find("Server black"), red = uniform_res.find("Server red"),
                  white = uniform_res.find("Server white");
    std::vector<int16_t> list;
    uniform_res.collect(list, 7, 2);
    ASSERT_EQ(list, (std::vector<int16_t>{int16_t(white), int16_t(red), int16_t(black)}));
    open_uniforms();
    EXPECT_EQ(preview(2).uniform, red);
    EXPECT_TRUE(m.uniform_next[2].head.enabled);
    const int32_t sequence_next[] = {black, white, red};
    for (int32_t expected : sequence_next) {
        click(m.uniform_next[2]);
        EXPECT_EQ(at(firm).get_uniform(7), expected);
        EXPECT_EQ(preview(2).uniform, expected);
    }
    const int32_t sequence_prev[] = {white, black, red};
    for (int32_t expected : sequence_prev) {
        click(m.uniform_prev[2]);
        EXPECT_EQ(at(firm).get_uniform(7), expected);
    }
    // Another kind's uniform is not in the list: the arrow takes one of the list.
    at(firm).change_uniform(7, uniform_res.find("Chef whites"));
    click(m.uniform_next[2]);
    EXPECT_NE(std::find(list.begin(), list.end(), at(firm).get_uniform(7)), list.end());
    // No list for the class, or no uniform: nothing changes.
    at(firm).change_uniform(7, red);
    at(firm).cuisine_class = 99;
    click(m.uniform_next[2]);
    EXPECT_EQ(at(firm).get_uniform(7), red);
    at(firm).cuisine_class = 2;
    at(firm).change_uniform(5, 0);
    click(m.uniform_next[1]);
    EXPECT_EQ(at(firm).get_uniform(5), 0);
}

// A female-only uniform shows the female figure with both sex buttons off and unlabelled; a
// sex click on a two-model uniform changes the figure's body, head and idle and not the uniform.
TEST_F(UniformPage, SexButtonsChangeOnlyTheFigure) {
    const int32_t white = uniform_res.find("Server white"), red = uniform_res.find("Server red");
    at(firm).change_uniform(7, white);
    open_uniforms();
    EXPECT_EQ(preview(2).sex, 2);
    EXPECT_EQ(preview(2).body_model, model_res.find_body("SERVER_F", 0));
    EXPECT_FALSE(m.sex_buttons[4].head.enabled);
    EXPECT_FALSE(m.sex_buttons[5].head.enabled);

    EXPECT_TRUE(m.sex_buttons[0].head.enabled); // Reception blue has both models
    EXPECT_EQ(preview(0).sex, 1);
    EXPECT_EQ(preview(0).body_model, model_res.find_body("SERVER_M", 0));
    const int32_t reception = at(firm).get_uniform(11);
    click(m.sex_buttons[1]);
    EXPECT_EQ(preview(0).sex, 2);
    EXPECT_EQ(preview(0).body_model, model_res.find_body("SERVER_F", 0));
    EXPECT_TRUE(preview(0).idle_variant == 4 || preview(0).idle_variant == 5);
    const UnitHead* head = model_res.get_head(preview(0).head_model);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->model_class, model_res.get_body(preview(0).body_model)->model_class);
    EXPECT_TRUE(m.sex_buttons[1].pressed);
    EXPECT_FALSE(m.sex_buttons[0].pressed);
    EXPECT_EQ(at(firm).get_uniform(11), reception);

    // A uniform without a record, or a look whose body record is missing, shows no figure.
    preview(2).set_appearance(preview(2).make_appearance(999, 0));
    EXPECT_EQ(preview(2).body(), nullptr);
    UnitAppearance missing;
    missing.clear();
    missing.body = int16_t(model_res.body_count() + 1);
    missing.head = int16_t(model_res.head_count() + 1);
    preview(2).set_appearance(missing);
    EXPECT_EQ(preview(2).body(), nullptr);
    EXPECT_EQ(preview(2).head(), nullptr);
    at(firm).change_uniform(7, red);
    m.preview_firm = 0;
    tick();
    EXPECT_NE(preview(2).body(), nullptr) << "the next refresh dresses it again";
}

// The four figures drawn after the 2D passes: each inside its own rectangle and nothing changed
// outside; the head hangs on the body's head bone; nothing is drawn off the page, with the
// tutorial's gate closed or after the selection left the restaurant.
TEST_F(UniformPage, FiguresDrawInsideTheirRectangles) {
    open_uniforms();
    for (int32_t k = 0; k < 4; ++k) {
        ASSERT_NE(preview(k).body(), nullptr) << k;
        ASSERT_NE(preview(k).head(), nullptr) << k;
        // The sample bodies carry bone id 1 (the chest? no: the head bone id 1 of the bone names).
        TransformNode* root = preview(k).head()->get_root();
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->parent, nullptr) << k;
    }
    draw_all();
    const Capture before = capture(0, 0, 1023, 767);
    m.render_previews();
    const Capture after = capture(0, 0, 1023, 767);
    int32_t inside[4] = {}, outside = 0;
    for (int32_t y = 0; y < 768; ++y)
        for (int32_t x = 0; x < 1024; ++x) {
            if (after.at(x, y) == before.at(x, y)) continue;
            int32_t in = -1;
            for (int32_t k = 0; k < 4; ++k)
                if (x >= x0() + 102 + 125 * k && x <= x0() + 197 + 125 * k && y >= y0() + 122 && y <= y0() + 317)
                    in = k;
            (in < 0 ? outside : inside[in])++;
        }
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_GT(inside[k], 96 * 196 / 20) << "figure " << k;
    EXPECT_EQ(outside, 0);

    auto changes_nothing = [&](const char* why) {
        draw_all();
        const Capture a = capture(x0() + 102, y0() + 122, x0() + 572, y0() + 317);
        m.render_previews();
        const Capture b = capture(x0() + 102, y0() + 122, x0() + 572, y0() + 317);
        EXPECT_EQ(a.rgb, b.rgb) << why;
    };
    report_panel.select_mode = ReportIn::SELECT_ALL;
    tick();
    EXPECT_EQ(preview(0).body(), nullptr);
    changes_nothing("the selection left the restaurant");
    select_firm(firm);
    tick();
    EXPECT_NE(preview(0).body(), nullptr);
    // A tutorial with the option menu over it closes the gate.
    tutorial_state.tutorial_number = 9;
    const uint8_t menu_created = option_menu.created;
    option_menu.created = option_menu.visible = 1;
    ASSERT_TRUE(tutorial_gate_closed());
    changes_nothing("the gate closed");
    option_menu.created = menu_created;
    option_menu.visible = 0;
    tutorial_state.tutorial_number = 0;
    go_to(RepoMana::PAGE_POLICY);
    changes_nothing("another page");
}
