// The chef and staff pages of the staff screen over the sample world: which commands a draw
// enables and the reason a disabled one gives, the order in which the input is taken, and what
// the player sees (the side panel, the gauge, the skill table, the figure block, the status view
// with its cooking queue, the transfer list) read back as pixels.
#include "../SampleWorld.h"
#include "StaffBitmaps.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "item/MysItemArray.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/ChefIn.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_HELP.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "game/Help.h"

#include <cstring>

#include <string>
#include <vector>

namespace {
using Ints = std::vector<int32_t>;
using Keys = std::vector<std::string>;

// Colours of the sample set's pieces (0xRRGGBB).
constexpr uint32_t BAND_MID = 0x32526A, BAND_LOW = 0x42425A, FRAME_BODY = 0x3A4A6A;
constexpr uint32_t BAR_FULL = 0xE0A020, BAR_EMPTY = 0x202830, SKILL_BAR = 0x40E0E0;
constexpr uint32_t QUEUE_DARK = 0x2A3A5A, QUEUE_LIGHT = 0x4A5A7A, STAR = 0xF0D000, HALF_STAR = 0xA07010;
constexpr uint32_t CLOCK = 0xE04040, STATUS_GAUGE = 0x30C0F0, CITY_BOX = 0x1E2E4E;
constexpr uint32_t CHILD_DARK = 0x2E3E5E, CHILD_LIGHT = 0x46587C;

class ChefPage : public SampleWorld {
protected:
    void SetUp() override {
        SampleWorld::SetUp();
        recipe_res.init();
        load_staff_bitmaps();
        chef_panel.reset();
        chef_panel.init();
        chef_panel.load_textures();
        chef_panel.open();
        mysterious_item_array.clear();
    }
    void TearDown() override {
        chef_panel.reset();
        free_staff_bitmaps();
        mysterious_item_array.clear();
        recipe_array.deinit();
        food_order_array.init();
        recipe_res.deinit();
        restore_screen();
        SampleWorld::TearDown();
    }
    UnitChef* chef(int32_t id) { return units[size_t(id - 1)]->as_chef(); }
    // Shows that page with that member and action.
    static void show(int16_t page, int16_t member, int16_t action = ChefIn::NO_ACTION) {
        ChefIn& s = chef_panel;
        s.page = page;
        if (page == ChefIn::CHEFS_PAGE)
            s.selected_chef = member, s.chef_choice_valid = 1;
        else
            s.selected_staff = member, s.staff_choice_valid = 1;
        s.action = action;
    }
    void draw_frame() {
        render([](uint8_t layer) { chef_panel.disp(layer); });
    }
    static uint32_t& now() {
        static uint32_t t = 100000;
        return t;
    }
    static void push(int32_t kind, int32_t x, int32_t y, uint32_t time) { scripted::mouse(kind, x, y, time); }
    int32_t click_at(int32_t x, int32_t y) {
        now() += 1000;
        draw_frame();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = chef_panel.detect(0);
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        used |= chef_panel.detect(0);
        scripted::idle();
        return used;
    }
    int32_t click(const Button& b) { return click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    int32_t double_click_at(int32_t x, int32_t y) {
        now() += 1000;
        draw_frame();
        push(EVENT_LEFT_PRESS, x, y, now());
        int32_t used = chef_panel.detect(0);
        push(EVENT_LEFT_RELEASE, x, y, now() + 40);
        used |= chef_panel.detect(0);
        push(EVENT_LEFT_PRESS, x, y, now() + 100);
        used = chef_panel.detect(0); // the answer to the double click
        push(EVENT_LEFT_RELEASE, x, y, now() + 140);
        chef_panel.detect(0);
        scripted::idle();
        return used;
    }
    // Some bright pixel (all channels at least 0xC0) in the rectangle: text was written there.
    static bool has_text(const Capture& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) {
                const uint32_t v = f.at(x, y);
                if (v != 0xDEADBEEF && ((v >> 16) & 0xFF) >= 0xC0 && ((v >> 8) & 0xFF) >= 0xC0 && (v & 0xFF) >= 0xC0)
                    return true;
            }
        return false;
    }
    // A waiting dish order of the restaurant for known recipe `recipe`.
    int32_t add_order(int16_t recipe, int32_t state = FoodOrder::STATE_WAITING) {
        FoodOrder o;
        o.in_use = 1;
        o.recipe = recipe;
        o.state = state;
        o.firm = int16_t(corner_bistro.recno);
        return corner_bistro.add_food_order(o);
    }
};

struct CommandState {
    bool raise, transfer, fire, o_app, t_app, mystery;
    Keys keys; // the disabled keys of the disabled ones, in that order
};

Keys disabled_keys() {
    Keys out;
    for (const Button* b : {&chef_panel.raise_button, &chef_panel.transfer_button, &chef_panel.fire_button,
                            &chef_panel.o_app_button, &chef_panel.t_app_button, &chef_panel.mystery_button})
        if (!b->head.enabled) out.push_back(b->disabled_help_key);
    return out;
}
Ints enabled_states() {
    Ints out;
    for (const Button* b : {&chef_panel.raise_button, &chef_panel.transfer_button, &chef_panel.fire_button,
                            &chef_panel.o_app_button, &chef_panel.t_app_button, &chef_panel.mystery_button})
        out.push_back(b->head.enabled);
    return out;
}
} // namespace

// The enabling rules, read from the buttons after one draw: the page, the open command, the
// counts of members and applicants, the apprentice state of the shown chef and the items held.
TEST_F(ChefPage, EnablingRulesByPageActionCountsAndGates) {
    struct Case {
        const char* what;
        std::function<void()> setup;
        Ints enabled; // raise, transfer, fire, attach, detach, mystery
        Keys keys;    // disabled keys of the disabled ones
    };
    const Case cases[] = {
        {"the staff list", [] { show(ChefIn::STAFF_LIST_PAGE, 0); }, {0, 0, 0, 0, 0, 0},
         {"RaisDisL", "TranDisL", "FireDisL", "OAppDisL", "TAppDisL", "MysDisL"}},
        {"no chef",
         [this] {
             corner_bistro.units.clear();
             show(ChefIn::CHEFS_PAGE, 0);
         },
         {0, 0, 0, 0, 0, 0},
         {"RaisDisN", "TranDisN", "FireDisN", "OAppDisN", "TAppDisN", "MysDisN"}},
        {"no chef while hiring: the hiring keys win",
         [this] {
             corner_bistro.units.clear();
             show(ChefIn::CHEFS_PAGE, 0, ChefIn::HIRE_ACTION);
         },
         {0, 0, 0, 0, 0, 0},
         {"RaisDisH", "TranDisH", "FireDisH", "OAppDisH", "TAppDisH", "MysDisH"}},
        {"an ordinary chef, no master, no item", [] { show(ChefIn::CHEFS_PAGE, 1); }, {1, 1, 1, 0, 0, 0},
         {"OAppBut", "TAppBut", "MysDisF"}},
        {"an ordinary chef that the master can take, an item held",
         [this] {
             chef(2)->is_master = 1;
             mysterious_item_array.add(1, 1);
             show(ChefIn::CHEFS_PAGE, 1);
         },
         {1, 1, 1, 1, 0, 1},
         {"TAppDisF"}},
        {"an apprentice: the open attach command closes",
         [this] {
             chef(2)->is_master = 1;
             chef(1)->is_apprentice = 1;
             show(ChefIn::CHEFS_PAGE, 1, ChefIn::ATTACH_ACTION);
         },
         {1, 1, 1, 0, 1, 0},
         {"OAppDisF", "MysDisF"}},
        {"the master itself",
         [this] {
             chef(2)->is_master = 1;
             show(ChefIn::CHEFS_PAGE, 2);
         },
         {1, 1, 1, 0, 0, 0},
         {"OAppDisU", "TAppDisU", "MysDisF"}},
        {"the staff page never attaches", [] { show(ChefIn::STAFF_PAGE, 3); }, {1, 1, 1, 0, 0, 0},
         {"OAppDisC", "TAppDisC", "MysDisF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        chef_panel.o_app_button.set_disabled_help_key("OAppBut");
        chef_panel.t_app_button.set_disabled_help_key("TAppBut");
        for (int32_t id : {1, 2})
            chef(id)->is_master = chef(id)->is_apprentice = 0;
        mysterious_item_array.clear();
        list_test_unit(corner_bistro, *units[0]);
        c.setup();
        draw_frame();
        EXPECT_EQ(enabled_states(), c.enabled);
        EXPECT_EQ(disabled_keys(), c.keys);
        if (std::string(c.what).find("attach command closes") != std::string::npos) {
            EXPECT_EQ(chef_panel.action, ChefIn::NO_ACTION);
            EXPECT_EQ(chef_panel.o_app_button.pressed, 0);
        }
        corner_bistro.units.clear();
        for (auto& u : units)
            list_test_unit(corner_bistro, *u);
    }
}

// The member arrows: two chefs show them, one does not; while hiring they follow the pool.
TEST_F(ChefPage, MemberArrowsFollowTheCounts) {
    show(ChefIn::CHEFS_PAGE, 1);
    draw_frame();
    EXPECT_EQ(chef_panel.next_chef_button.head.enabled, 1) << "two chefs";
    corner_bistro.units.clear();
    list_test_unit(corner_bistro, *units[0]);
    draw_frame();
    EXPECT_EQ(chef_panel.next_chef_button.head.enabled, 0) << "one chef";
    EXPECT_EQ(chef_panel.back_chef_button.drawn, 0);
    chef_panel.action = ChefIn::HIRE_ACTION;
    draw_frame();
    EXPECT_EQ(chef_panel.next_chef_button.head.enabled, 0) << "no applicant in the pool";
    EXPECT_EQ(chef_panel.back_rest_button.head.enabled, 0) << "a city with one restaurant";
}

// The order of the input: a pop-up swallows everything, Esc is consumed on every page, the
// views cycle, the arrows step with wrap and skip hidden members, the portrait's double click
// follows the member (not while hiring), double clicks on the panel never reach the city.
TEST_F(ChefPage, DetectOrder) {
    // An open pop-up takes a click on a command.
    show(ChefIn::CHEFS_PAGE, 1);
    chef_panel.popup_1.open();
    EXPECT_EQ(click(chef_panel.fire_button), 1);
    EXPECT_EQ(chef_panel.action, ChefIn::NO_ACTION);
    EXPECT_EQ(chef_panel.popup_open, 1);
    chef_panel.popup_1.state &= uint8_t(~PopUpWin::OPEN);
    EXPECT_EQ(click(chef_panel.fire_button), 1);
    EXPECT_EQ(chef_panel.action, ChefIn::FIRE_ACTION) << "closed, the command opens";
    chef_panel.action = ChefIn::NO_ACTION;

    // The views: skill -> inventory -> status -> skill.
    for (int16_t expected : {ChefIn::INVENTORY_ACTION, ChefIn::STATUS_ACTION, ChefIn::NO_ACTION}) {
        EXPECT_EQ(click(chef_panel.skill_view_button), 1);
        EXPECT_EQ(chef_panel.action, expected);
    }

    // Member stepping: chef 1 -> chef 2 -> chef 1 (wrapping over the staff between).
    EXPECT_EQ(click(chef_panel.next_chef_button), 1);
    EXPECT_EQ(chef_panel.selected_chef, 2);
    EXPECT_EQ(click(chef_panel.next_chef_button), 1);
    EXPECT_EQ(chef_panel.selected_chef, 1);
    EXPECT_EQ(click(chef_panel.back_chef_button), 1);
    EXPECT_EQ(chef_panel.selected_chef, 2);
    units[0]->flags |= Unit::FLAG_HIDDEN;
    EXPECT_EQ(click(chef_panel.next_chef_button), 1);
    EXPECT_EQ(chef_panel.selected_chef, 2) << "the hidden chef is skipped";
    units[1]->flags |= Unit::FLAG_HIDDEN;
    chef_panel.step_member(1);
    EXPECT_EQ(chef_panel.selected_chef, 0) << "only hidden chefs: none shown, the loop ends";
    units[0]->flags &= uint8_t(~Unit::FLAG_HIDDEN);
    units[1]->flags &= uint8_t(~Unit::FLAG_HIDDEN);

    // The portrait: a double click follows the shown chef, a second stops.
    show(ChefIn::CHEFS_PAGE, 1);
    EXPECT_EQ(double_click_at(50, 170), 1);
    EXPECT_EQ(chef_panel.follow_unit, 1);
    EXPECT_EQ(city_view.follow_unit, 1);
    EXPECT_FLOAT_EQ(city_view.follow_distance, 200.0f);
    EXPECT_EQ(double_click_at(50, 170), 1);
    EXPECT_EQ(chef_panel.follow_unit, 0);
    EXPECT_EQ(city_view.follow_unit, 0);
    chef_panel.action = ChefIn::HIRE_ACTION;
    EXPECT_EQ(double_click_at(50, 170), 0) << "not while hiring";
    EXPECT_EQ(chef_panel.follow_unit, 0);
    chef_panel.action = ChefIn::NO_ACTION;

    // A double click on an empty part of the panel stops there.
    EXPECT_EQ(double_click_at(200, 420), 1);

    // "i" flips the debug figures; Esc closes on every page.
    input_device.event_char = 'i';
    EXPECT_EQ(chef_panel.detect(0), 1);
    EXPECT_EQ(chef_panel.debug_info, 1);
    for (int16_t page : {ChefIn::CHEFS_PAGE, ChefIn::STAFF_PAGE, ChefIn::STAFF_LIST_PAGE}) {
        chef_panel.is_open = 1;
        chef_panel.page = page;
        input_device.event_char = 27;
        EXPECT_EQ(chef_panel.detect(0), 1) << page;
        EXPECT_EQ(chef_panel.is_open, 0) << page;
    }
    input_device.event_char = 0;
}

// The skill-mode buttons switch the list on the chefs page's skill view; on the staff page the
// click at their place is not consumed.
TEST_F(ChefPage, SkillModeButtonsOnlyOnTheSkillView) {
    show(ChefIn::CHEFS_PAGE, 1);
    draw_frame(); // places them under the skill table
    EXPECT_EQ(click(chef_panel.all_skills_button), 1);
    EXPECT_EQ(chef_panel.skill_list_mode, 2);
    EXPECT_EQ(click(chef_panel.menu_skills_button), 1);
    EXPECT_EQ(chef_panel.skill_list_mode, 1);
    const Button& b = chef_panel.all_skills_button;
    const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
    show(ChefIn::STAFF_PAGE, 3);
    EXPECT_EQ(click_at(x, y), 0);
    EXPECT_EQ(chef_panel.skill_list_mode, 1);
}

// The side panel's three slices: the middle one stretches by 0, 22 or 44 and the lower one
// moves down with it, at every screen height.
TEST_F(ChefPage, SidePanelSlicesStretch) {
    for (int32_t height : {480, 600, 768})
        for (int16_t stretch : {0, 22, 44}) {
            SCOPED_TRACE(std::to_string(height) + " " + std::to_string(stretch));
            use_screen_height(height);
            chef_panel.init();
            restore_screen();
            render([&](uint8_t layer) {
                if (layer == 1) chef_panel.draw_panel_frame(stretch);
            });
            const Capture f = capture(0, 0, 220, 400);
            EXPECT_EQ(f.at(12, 100), FRAME_BODY);
            EXPECT_EQ(f.at(12, 290), BAND_MID);
            EXPECT_EQ(f.at(12, 305 + stretch), BAND_MID);
            EXPECT_EQ(f.at(12, 320 + stretch), BAND_LOW);
            EXPECT_EQ(f.at(12, 340 + stretch), BAND_LOW);
            EXPECT_NE(f.at(12, 348 + stretch), BAND_LOW) << "the frame ends at 343 + stretch";
            EXPECT_EQ(chef_panel.panel_y2, chef_panel.list_bottom_panel - 1);
        }
    // The campaign picks the stretch: none in campaign 1, 44 after it.
    cur_game.campaign_id = 1;
    show(ChefIn::CHEFS_PAGE, 1);
    draw_frame();
    EXPECT_EQ(capture(12, 330, 12, 330).at(12, 330), BAND_LOW);
    cur_game.campaign_id = 2;
    cur_game.scenario_id = 1;
    draw_frame();
    EXPECT_EQ(capture(12, 330, 12, 330).at(12, 330), BAND_MID);
    cur_game.campaign_id = cur_game.scenario_id = 0;
}

// The staff gauge: 50 fills 51 pixels of "BAR_FULL", 100 fills 102.
TEST_F(ChefPage, StaffGaugeCutsTheFullBar) {
    show(ChefIn::STAFF_PAGE, 3);
    for (auto [value, width] : {std::pair{50.0f, 51}, std::pair{100.0f, 102}, std::pair{0.0f, 0}}) {
        SCOPED_TRACE(value);
        units[2]->as_staff()->skill = value;
        draw_frame();
        const Capture f = capture(20, 218, 140, 232);
        if (width) EXPECT_EQ(f.at(25 + width - 1, 224), BAR_FULL);
        EXPECT_NE(f.at(25 + width, 224), BAR_FULL);
        EXPECT_EQ(f.at(24, 228), BAR_EMPTY) << "the empty gauge under it";
    }
}

// A click on a member in the restaurant opens the screen straight on that member: a chef on
// the chefs page with its tab down, anyone else on the staff page with the staff tab down and
// the kitchen-assignment radios; the member's name is shown either way.
TEST_F(ChefPage, AMemberClickedInTheRestaurantOpensItsPage) {
    chef_panel.close();
    struct Case {
        const char* what;
        int32_t unit;
        int16_t page;
        bool radios;
    };
    const Case cases[] = {
        {"the story chef", 2, ChefIn::CHEFS_PAGE, false},
        {"the kitchen porter", 5, ChefIn::STAFF_PAGE, true},
    };
    uint32_t chef_tab[2] = {}, staff_tab[2] = {};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(city_view.open_unit_panel(units[size_t(c.unit - 1)].get()));
        EXPECT_EQ(chef_panel.is_open, 1);
        EXPECT_EQ(chef_panel.page, c.page);
        EXPECT_EQ(c.page == ChefIn::CHEFS_PAGE ? chef_panel.selected_chef : chef_panel.selected_staff, c.unit);
        draw_frame();
        draw_frame();
        const Capture f = capture(0, 0, 300, 500);
        EXPECT_TRUE(has_text(f, 42, 104, 174, 120)) << "the member's name";
        EXPECT_EQ(chef_panel.assign_auto_radio.drawn != 0, c.radios);
        const Button& ct = chef_panel.chef_tab_button;
        const Button& st = chef_panel.staff_tab_button;
        EXPECT_EQ(ct.pressed, c.page == ChefIn::CHEFS_PAGE ? 1 : 0);
        EXPECT_EQ(st.pressed, c.page == ChefIn::STAFF_PAGE ? 1 : 0);
        chef_tab[i] = f.at((ct.x1 + ct.x2) / 2, ct.y1 + 2);
        staff_tab[i] = f.at((st.x1 + st.x2) / 2, st.y1 + 2);
        chef_panel.close();
    }
    EXPECT_NE(chef_tab[0], chef_tab[1]) << "the chefs tab drawn down, then up";
    EXPECT_NE(staff_tab[0], staff_tab[1]) << "the staff tab drawn up, then down";
}

// The chefs page in the skill view: the figure block's labels and figures, the skill table of
// the shown chef with a bar cut to its skill, and list_top moved under the table.
TEST_F(ChefPage, ChefPageFigureBlockAndSkillTable) {
    show(ChefIn::CHEFS_PAGE, 1);
    chef(1)->cuisine_skill[0][0] = 100; // class 1, type 1
    chef(1)->cuisine_skill[0][1] = 50;  // class 1, type 2
    draw_frame();
    const Capture f = capture(0, 0, 300, 500);
    EXPECT_TRUE(has_text(f, 88, 148, 120, 160)) << "the service label";
    EXPECT_TRUE(has_text(f, 88, 180, 120, 192)) << "morale at 180 outside a scenario";
    EXPECT_TRUE(has_text(f, 42, 104, 174, 120)) << "the chef's name";
    ASSERT_GE(recipe_res.get_division_count(), 1);
    // Row 1 of the table is the first division's header, row 2 its first class.
    const int32_t row = 249 + 16;
    EXPECT_EQ(f.at(44 + 4, row + 5), SKILL_BAR);
    EXPECT_EQ(f.at(44 + 4 + 16, row + 5), SKILL_BAR) << "17 pixels at 100";
    EXPECT_NE(f.at(44 + 4 + 17, row + 5), SKILL_BAR);
    EXPECT_EQ(f.at(68 + 4 + 7, row + 5), SKILL_BAR) << "8 pixels at 50";
    EXPECT_NE(f.at(68 + 4 + 8, row + 5), SKILL_BAR);
    EXPECT_GT(chef_panel.list_top, 249);
    EXPECT_EQ(chef_panel.all_skills_button.y1, chef_panel.list_top - 5);
    EXPECT_EQ(chef_panel.skill_scroll.y1, chef_panel.list_top + 24);
    EXPECT_EQ(chef_panel.skill_rows, (chef_panel.list_bottom - chef_panel.list_top - 24) / 16);
}

// The status view: the chef's current dish with its skill gauge, stars and clocks, and the
// queue of waiting orders alternating by their place in the whole queue.
TEST_F(ChefPage, StatusViewAndCookingQueue) {
    ASSERT_GE(recipe_res.get_count(), 1);
    const int16_t known = recipe_array.add_recipe(1, false, 0);
    ASSERT_GE(known, 1);
    add_order(known, FoodOrder::STATE_COOKING); // taken by a chef: not queued
    for (int32_t i = 0; i < 3; ++i)
        add_order(known);
    FoodOrder bev;
    bev.in_use = 1;
    corner_bistro.add_food_order(bev); // a beverage: not queued
    UnitChef* c = chef(1);
    c->cooking_order_id = int16_t(corner_bistro.get_food_order(1)->id);
    c->order_stamp = corner_bistro.get_food_order(1)->ordered_at;
    c->add_recipe_skill(int16_t(recipe_array.get_recipe_id(known)), 100);
    show(ChefIn::CHEFS_PAGE, 1, ChefIn::STATUS_ACTION);
    draw_frame();
    EXPECT_EQ(chef_panel.count_waiting_orders(), 3);
    const Capture f = capture(0, 0, 300, 767);
    EXPECT_EQ(f.at(64 + 10, 318), STATUS_GAUGE) << "the skill gauge";
    EXPECT_TRUE(f.at(65, 339) == STAR || f.at(65, 339) == HALF_STAR || recipe_array.get(known)->get_food_rating(nullptr, false, false) < 0.5f);
    const int32_t clocks = ChefIn::clock_count(recipe_res.get_recipe(recipe_array.get_recipe_id(known))->get_total_step_time());
    if (clocks) EXPECT_EQ(f.at(63 + 12 * (clocks - 1) + 4, 391), CLOCK);
    EXPECT_NE(f.at(63 + 12 * clocks + 4, 391), CLOCK);
    EXPECT_EQ(f.at(100, 410 + 15), QUEUE_DARK);
    EXPECT_EQ(f.at(100, 430 + 15), QUEUE_LIGHT);
    EXPECT_EQ(f.at(100, 450 + 15), QUEUE_DARK);
    EXPECT_NE(f.at(100, 470 + 15), QUEUE_LIGHT) << "three orders";

    // Scrolled by one, the first row shows the second order: light.
    chef_panel.queue_rows = 2;
    chef_panel.update_queue_range();
    chef_panel.queue_scroll.set_position(1);
    draw_frame();
    EXPECT_EQ(capture(100, 425, 100, 425).at(100, 425), QUEUE_LIGHT);

    // A click on the dish picture opens the recipe book on the order's recipe.
    chef_panel.queue_rows = 13;
    recipe_menu_interface.current_recipe = -1;
    EXPECT_EQ(click_at(40, 280), 1);
    EXPECT_EQ(recipe_menu_interface.current_recipe, known);
    EXPECT_TRUE(recipe_menu_interface.is_open);
    recipe_menu_interface.is_open = 0;
}

// The queue's scroll range and the clocks of the cooking-time scale.
TEST_F(ChefPage, QueueRangeAndClocks) {
    chef_panel.queue_rows = 5;
    for (auto [orders, max] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{8, 4}}) {
        SCOPED_TRACE(orders);
        while (chef_panel.count_waiting_orders() < orders)
            add_order(1);
        chef_panel.update_queue_range();
        EXPECT_EQ(chef_panel.queue_scroll.maximum, max);
    }
    const int32_t n = std::atoi(tuning_value("RECIPEIN", "NUMMIN"));
    EXPECT_EQ(Ints({ChefIn::clock_count(0), ChefIn::clock_count(n), ChefIn::clock_count(n + 1),
                    ChefIn::clock_count(4 * n), ChefIn::clock_count(4 * n + 1)}),
              Ints({0, 1, 2, 4, 5}));
}

// The transfer list: a city with two other restaurants of the player shows its header box and
// two alternating children; the city shown, holding only the current restaurant, has no header.
TEST_F(ChefPage, TransferListHeaderAndChildren) {
    City northbay;
    northbay.city_id = 2;
    City* listed = &northbay;
    city_array.cities.add(&listed);
    Firm harbour, green;
    for (Firm* fm : {&harbour, &green}) {
        fm->city_recno = 2;
        fm->group_recno = 1;
        const int16_t recno = enter_test_firm(*fm);
        group_array.get(1)->add_firm(recno);
        northbay.firm_ids.add(&recno);
    }
    std::strcpy(harbour.name, "Harbour One");
    std::strcpy(green.name, "Harbour Two");
    int16_t own = int16_t(corner_bistro.recno);
    baytown.firm_ids.add(&own);
    city_view.city_index = 1;
    show(ChefIn::CHEFS_PAGE, 1);
    chef_panel.press_transfer();
    chef_panel.lists_ready = 0;
    draw_frame();
    ASSERT_EQ(chef_panel.city_rows.size(), 2u);
    EXPECT_EQ(chef_panel.city_rows[1].children.size(), 2u);
    const Capture f = capture(0, 260, 220, 340);
    // Baytown holds only the current restaurant: Northbay's header takes line 0.
    EXPECT_EQ(f.at(100, 273 + 8), CITY_BOX);
    EXPECT_EQ(f.at(100, 289 + 8), CHILD_DARK) << "the first listed restaurant";
    EXPECT_EQ(f.at(100, 305 + 8), CHILD_LIGHT);
    EXPECT_TRUE(has_text(f, 27, 275, 150, 287)) << "the city's name";
    EXPECT_TRUE(has_text(f, 27, 291, 150, 303)) << "the first restaurant's name";
    EXPECT_EQ(chef_panel.transfer_ok_button.drawn, 1);
}

// A shown member whose unit is gone is chosen again at the next draw, never dereferenced.
TEST_F(ChefPage, AStaleSelectionIsChosenAgain) {
    show(ChefIn::CHEFS_PAGE, 1);
    show(ChefIn::STAFF_PAGE, 3);
    show(ChefIn::CHEFS_PAGE, 1);
    unit_array.units[0] = nullptr; // chef 1 left
    unit_array.units[2] = nullptr; // so did the server
    corner_bistro.units.clear();
    for (size_t i = 1; i < units.size(); ++i)
        if (i != 2) list_test_unit(corner_bistro, *units[i]);
    draw_frame();
    EXPECT_EQ(chef_panel.selected_chef, 2);
    EXPECT_EQ(chef_panel.selected_staff, 4) << "the captain, the first staff member left";
    unit_array.units[0] = units[0].get();
    unit_array.units[2] = units[2].get();
}

// The chef page's names are in the sample data: its bitmaps, readable texts, help keys and the
// cooking-time step.
TEST_F(ChefPage, TheSampleDataHoldsTheChefPagesNames) {
    for (const char* name :
         {"BAR_FULL", "JSBAR_EM", "CHEFDISP", "cskRowT", "cskRowL", "cskRowD", "CSKBARFU", "bre",     "app",
          "soup",     "main",     "des",      "cHot",    "cIced",   "cTea",    "cOth",     "cFood",   "dCake",
          "dPast",    "dSorb",    "dOth",     "dBev",    "usa",     "french",  "italian",  "german",  "coffee",
          "dessert",  "LIBOX_BL", "CLISTDA",  "CLISTLI", "CLISTD",  "CLISTO",  "LISTD_D",  "LISTU_O", "LISTD_O",
          "RAISE_T",  "stGuaBg",  "stGuage",  "stPreBg", "star_fu", "star_ha", "time",     "stSkill", "stIngred",
          "stRate",   "stClock",  "queueDa",  "queueLi", "queueBot"})
        EXPECT_NE(chef_panel_res.find(name), nullptr) << name;
    for (const char* key :
         {"ChInPoFo", "ChInPoFN", "ChStSk",   "ChStRr",   "ChStOrr",  "ChStCt",   "RaisDisN", "TranDisN",
          "FireDisN", "OAppDisN", "TAppDisN", "MysDisN",  "RaisDisH", "TranDisH", "FireDisH", "OAppDisH",
          "TAppDisH", "MysDisH",  "MysDisF",  "OAppDisF", "TAppDisF", "OAppDisU", "TAppDisU", "OAppDisC",
          "TAppDisC"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_chefin.chefin_35(), t_chefin.chefin_42(), t_chefin.chefin_58(), t_chefin.chefin_70(),
                             t_chefin.chefin_84(3), t_help.chefin_2()}) {
        EXPECT_GT(std::strlen(text), 0u);
        EXPECT_EQ(std::string(text).find("Chef "), std::string::npos) << text;
    }
    EXPECT_NE(std::string(t_chefin.chefin_84(3)).find('3'), std::string::npos);
    EXPECT_GT(std::atoi(tuning_value("RECIPEIN", "NUMMIN")), 0);
}

