// The beverage window over the food-menu book: its rows in name order, the ticks it opens with
// per mode, the type limits, the licence offer, the menu it writes in each mode, the book page it
// turns to, and what the player sees.
#include "../menu/MenuBookWorld.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuPage.h"
#include "food/RecipeRes.h"
#include "screens/build/BeverIn.h"
#include "tables/T_RECIPE.h"
#include "tables/TuningValue.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
// Fills the beverage table with six known drinks before the panel is created, then drives the real
// panel with scripted mouse clicks. The enum values double as record numbers, so drink n sits at
// rec_array[n - 1], and a drink added here needs both counts of 6 raised. The panel, the menu and
// the tables are globals, so whatever a test changes in them lasts until TearDown.
class BeverageWindow : public MenuBookWorld {
protected:
    // Cold drinks (limit 3) and hot drinks (limit 2); one of each needs a licence.
    enum : int16_t { COLA_B = 1, TEA_B, BEER_B, COCOA_B, COFFEE_B, GROG_B };

    void SetUp() override {
        MenuBookWorld::SetUp();
        beverage_res.deinit();
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(6 * sizeof(BeverageInfo)));
        beverage_res.rec_count = 6;
        // Byte order puts "TEA" after "Cola" and the lower-case "beer" last.
        add_beverage(COLA_B, "Cola", 16, 2.0f);
        add_beverage(TEA_B, "TEA", 16, 1.5f);
        add_beverage(BEER_B, "beer", 16, 4.0f);
        add_beverage(COCOA_B, "Cocoa", 17, 2.5f);
        add_beverage(COFFEE_B, "Coffee", 17, 2.0f);
        add_beverage(GROG_B, "Grog", 17, 5.0f);
        // Beer and grog are the drinks that need a licence, one in each type, so both the cold and
        // the hot list can lead to the licence offer.
        beverage_res.rec_array[BEER_B - 1].flag = 1;
        beverage_res.rec_array[GROG_B - 1].flag = 1;
        for (int16_t n = 1; n <= 6; ++n)
            beverage_res.rec_array[n - 1].cost = 1.25f;
        // Types count from 1 and the array from 0: type 16, the cold drinks, has its limit in
        // types[15], and type 17, the hot ones, in types[16].
        recipe_res.types[15].max_on_menu = 3;
        recipe_res.types[16].max_on_menu = 2;
        beverage_panel_res.free();
        beverage_panel_res.load("BEVERIN");
        // The panel must be created after the table is filled, because its rows already exist at
        // this point: the first test reads them before it opens the window.
        ASSERT_EQ(beverage_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        city_view.cached_selected_firm = &corner_bistro;
        food_menu_interface.set_menu(menu().id);
        // Taken last, as the baseline that the licence test subtracts the fee from.
        cash_before = group_array.get(1)->cash;
    }
    void TearDown() override {
        beverage_panel.close();
        beverage_panel.destroy();
        // The panel outlives the test, so a mode left at 1 or 2 would carry over into the next
        // user of it.
        beverage_panel.mode = 0;
        beverage_panel_res.free();
        MenuBookWorld::TearDown();
    }

    float cash_before = 0;

    // Keeps the rows in the panel's own order, unlike the two sorted lists below, because that
    // order is what the caller checks.
    static std::vector<std::string> names(const std::vector<std::unique_ptr<Button>>& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows)
            out.push_back(beverage_res[BeverIn::beverage_of(*r)]->name);
        return out;
    }
    // The button stays owned by the panel. The result is null when no row has that beverage, and
    // the callers dereference it unchecked, so they may pass only drinks that SetUp added.
    static Button* row_of(int32_t beverage) {
        for (Button* r : beverage_panel.all_rows())
            if (BeverIn::beverage_of(*r) == beverage) return r;
        return nullptr;
    }
    // Sorted by record number rather than by place on screen, so expected lists are written in
    // enum order: Cola, Cocoa and Grog come out as 1, 4, 6.
    static std::vector<int32_t> ticked() {
        std::vector<int32_t> out;
        for (Button* r : beverage_panel.all_rows())
            if (BeverIn::is_ticked(*r)) out.push_back(BeverIn::beverage_of(*r));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<int32_t> menu_beverages() {
        std::vector<int32_t> out;
        for (int32_t b = 1; b <= menu().get_beverage_count(); ++b)
            out.push_back(menu().get_beverage(b)->beverage);
        std::sort(out.begin(), out.end());
        return out;
    }
    void open_window(int8_t mode) {
        // The mode has to be set before open(), which picks the rows to tick according to it.
        beverage_panel.mode = mode;
        beverage_panel.open();
    }
    void draw_window() {
        render([](uint8_t layer) {
            beverage_panel.disp(layer);
            beverage_panel.disp_popups(layer);
        });
    }
    // A click on the button's middle, each of press and release in a frame of its own.
    void click_window(const Button& b) {
        // Each click starts a second after the previous one began and its release follows 50 ms
        // after the press, so two clicks on the same row remain two separate clicks.
        now() += 1000;
        draw_window(); // the rows take their places
        // Read only after the draw above, since a button's rectangle is valid once it has been
        // laid out.
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        push(EVENT_LEFT_PRESS, x, y, now());
        beverage_panel.detect(0);
        draw_window();
        push(EVENT_LEFT_RELEASE, x, y, now() + 50);
        beverage_panel.detect(0);
        scripted::idle();
    }
    // These are real clicks added to what the window opened with, not a replacement for it: with
    // Cola already ticked from the menu, tick({BEER_B}) leaves both ticked.
    void tick(const std::vector<int32_t>& beverages) {
        for (int32_t b : beverages)
            click_window(*row_of(b));
    }
};
} // namespace

TEST_F(BeverageWindow, RowsAreSortedByteWiseAndOpenTickedFromTheMenuPerMode) {
    EXPECT_EQ(names(beverage_panel.cold_rows), (std::vector<std::string>{"Cola", "TEA", "beer"}));
    EXPECT_EQ(names(beverage_panel.hot_rows), (std::vector<std::string>{"Cocoa", "Coffee", "Grog"}));

    menu().add_beverage(COLA_B, 2.0f);
    menu().add_beverage(GROG_B, 5.0f);
    ASSERT_EQ(menu().add_to_page(1, COCOA_B, false), 1);
    struct Case {
        int8_t mode;
        std::vector<int32_t> ticked;
    };
    // Cocoa was put only on page 1, yet mode 0 ticks it along with the menu's own Cola and Grog.
    // Mode 1 ticks page 1's drink alone, and mode 2 finds nothing.
    for (const Case& c : {Case{0, {COLA_B, COCOA_B, GROG_B}}, Case{1, {COCOA_B}}, Case{2, {}}}) {
        SCOPED_TRACE(int(c.mode));
        open_window(c.mode);
        EXPECT_EQ(ticked(), c.ticked);
        beverage_panel.close();
        EXPECT_TRUE(ticked().empty()) << "closing drops every tick";
    }
    // Without a menu in the book the window opens with nothing ticked.
    food_menu_interface.set_menu(0);
    open_window(0);
    EXPECT_TRUE(beverage_panel.is_open());
    EXPECT_TRUE(ticked().empty());
}

TEST_F(BeverageWindow, ACountThatReachesItsTypesLimitIsRefused) {
    struct Case {
        std::vector<int32_t> ticks;
        bool refused;
    };
    // A type is refused when its count equals the limit, so at most two cold drinks and one hot
    // one pass. The last case also holds the beer that needs a licence, and still it is the
    // limit's message that appears.
    const Case cases[] = {
        {{COLA_B, TEA_B}, false},
        {{COLA_B, TEA_B, COCOA_B}, false},
        {{COCOA_B, COFFEE_B}, true}, // two of the hot drinks' limit of two
        {{COLA_B, TEA_B, BEER_B}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ticks));
        // Empties the menu left by the case before; otherwise its drinks would open ticked and the
        // clicks would not start from a blank window. Going from the last entry down keeps the
        // remaining numbers valid.
        for (int32_t b = menu().get_beverage_count(); b >= 1; --b)
            menu().remove_beverage(b, true);
        open_window(0);
        tick(c.ticks);
        click_window(beverage_panel.confirm_button);
        if (c.refused) {
            EXPECT_TRUE(beverage_panel.message_box.state & PopUpWin::OPEN);
            EXPECT_STREQ(beverage_panel.message_box.text, t_recipe.beverin_1());
            EXPECT_TRUE(menu_beverages().empty());
            EXPECT_TRUE(beverage_panel.is_open());
            EXPECT_EQ(ticked().size(), c.ticks.size()) << "the ticks stay";
            click_window(beverage_panel.message_box.ok_button);
            EXPECT_FALSE(beverage_panel.message_box.state & PopUpWin::OPEN);
        } else {
            EXPECT_FALSE(beverage_panel.is_open());
            std::vector<int32_t> expected = c.ticks;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(menu_beverages(), expected);
        }
        // A refused choice leaves the window open with its ticks, so it is closed here before the
        // next case.
        beverage_panel.close();
    }
}

// The three parts build on each other: the menu and the licence from one part are what the next
// opens with. The ticks stay below the limits throughout, at most two cold drinks and one hot, so
// only the licence decides the outcome.
TEST_F(BeverageWindow, TheLicenceIsOfferedBoughtOnceOrDeclined) {
    const float fee = tuning_real("BEERWINE", "ALCLICEN");
    // With a fee of zero the cash checks below could not tell a purchase from a refusal.
    ASSERT_GT(fee, 0.0f);
    // Declined: the ticks apply without the beverage that needs the licence.
    open_window(0);
    tick({COLA_B, BEER_B});
    click_window(beverage_panel.confirm_button);
    ASSERT_TRUE(beverage_panel.licence_box.state & PopUpWin::OPEN);
    click_window(beverage_panel.licence_box.cancel_button);
    EXPECT_EQ(menu_beverages(), (std::vector<int32_t>{COLA_B}));
    EXPECT_EQ(corner_bistro.alcohol_licence, 0);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash, cash_before);

    // Bought: the fee comes off the cash and the beer goes on the menu.
    open_window(0);
    // Cola opens ticked from the part before, which is why the menu ends up with both drinks.
    tick({BEER_B});
    click_window(beverage_panel.confirm_button);
    ASSERT_TRUE(beverage_panel.licence_box.state & PopUpWin::OPEN);
    click_window(beverage_panel.licence_box.ok_button);
    EXPECT_EQ(corner_bistro.alcohol_licence, 1);
    EXPECT_FLOAT_EQ(group_array.get(1)->cash, cash_before - fee);
    EXPECT_EQ(menu_beverages(), (std::vector<int32_t>{COLA_B, BEER_B}));

    // Held: the next choice with a licensed drink applies at once.
    open_window(0);
    tick({GROG_B});
    click_window(beverage_panel.confirm_button);
    EXPECT_FALSE(beverage_panel.licence_box.state & PopUpWin::OPEN);
    EXPECT_EQ(menu_beverages(), (std::vector<int32_t>{COLA_B, BEER_B, GROG_B}));
    // Still a single fee below the starting cash: the second licensed drink costs nothing more.
    EXPECT_FLOAT_EQ(group_array.get(1)->cash, cash_before - fee);
}

TEST_F(BeverageWindow, ASetMenuTakesTheLastTickedRowAndTheBookTurnsToIt) {
    add_dishes({BREAD, SOUP});
    add_to_set(1, {BREAD});
    ASSERT_EQ(menu().add_to_page(1, COLA_B, false), 1);
    food_menu_interface.build_lines(menu().id);
    open_window(1);
    EXPECT_EQ(ticked(), (std::vector<int32_t>{COLA_B}));
    // One row at most stays ticked; the ticked one clicked again is unticked.
    tick({TEA_B});
    EXPECT_EQ(ticked(), (std::vector<int32_t>{TEA_B}));
    tick({TEA_B});
    EXPECT_TRUE(ticked().empty());
    tick({COFFEE_B});
    click_window(beverage_panel.confirm_button);
    EXPECT_FALSE(beverage_panel.is_open());
    const FoodMenuPage& page = menu().page1;
    std::vector<int32_t> beverages;
    // Page entries count from 1 and mix dishes with drinks, so the drinks are filtered out.
    // Finding coffee alone shows that it replaced the Cola placed on the page at the start.
    for (int32_t e = 1; e <= page.get_entry_count(); ++e)
        if (page.get_entry(e)->is_beverage()) beverages.push_back(page.get_entry(e)->id);
    EXPECT_EQ(beverages, (std::vector<int32_t>{COFFEE_B}));
    // The kind is borrowed from the first entry, so this lookup relies on a dish standing first on
    // the page.
    EXPECT_TRUE(page.find_entry(BREAD, page.get_entry(1)->kind)) << "the dishes stay";
    const int32_t first = section(FdMenuIn::SET1_SECTION).first_page;
    ASSERT_GE(first, 1);
    // A left page is always odd: a section that starts on page 4 shows the spread 3 and 4, one
    // that starts on page 5 shows 5 and 6.
    EXPECT_EQ(food_menu_interface.left_page, first % 2 ? first : first - 1);

    // Mode 0 turns to the beverage list.
    open_window(0);
    tick({TEA_B});
    click_window(beverage_panel.confirm_button);
    const int32_t drinks = section(FdMenuIn::BEVERAGE_SECTION).first_page;
    ASSERT_GE(drinks, 1);
    EXPECT_EQ(food_menu_interface.left_page, drinks % 2 ? drinks : drinks - 1);
}

TEST_F(BeverageWindow, NothingChangesWithoutASelectedRestaurant) {
    select(nullptr);
    open_window(0);
    // Cola needs no licence and one cold drink is below the limit, so the missing restaurant is
    // the only thing left to stop the confirm.
    tick({COLA_B});
    click_window(beverage_panel.confirm_button);
    EXPECT_TRUE(menu_beverages().empty());
    EXPECT_TRUE(beverage_panel.is_open()) << "the window stays open";
    EXPECT_FALSE(beverage_panel.licence_box.state & PopUpWin::OPEN);
}

TEST_F(BeverageWindow, TheBookShowsASectionsFirstSpread) {
    add_dishes({BREAD, CAKE, FISH, PIE, SALAD, SOUP, STEW, TART});
    food_menu_interface.build_lines(menu().id);
    for (int32_t s = 1; s < FdMenuIn::SECTION_COUNT; ++s) {
        SCOPED_TRACE(s);
        // Reset for each section, so that one without pages must leave 0 here instead of passing
        // on the spread of the section before.
        food_menu_interface.left_page = 0;
        food_menu_interface.show_section(s);
        const int32_t first = section(s).first_page;
        const int32_t expected = first < 1 ? 0 : first % 2 ? first : first - 1;
        EXPECT_EQ(food_menu_interface.left_page, expected);
        EXPECT_EQ(food_menu_interface.turn_kind, 0);
    }
}

TEST_F(BeverageWindow, TheWindowShowsItsRowsWithTheirTicks) {
    menu().add_beverage(TEA_B, 1.5f);
    open_window(0);
    draw_window();
    const int32_t x0 = beverage_panel.origin_x(), y0 = beverage_panel.origin_y();
    EXPECT_EQ(beverage_panel.window.x1, x0);
    // Corners are inclusive, hence the - 1 here and in the capture below.
    EXPECT_EQ(beverage_panel.window.y2, y0 + BeverIn::HEIGHT - 1);
    const Capture frame = capture(x0, y0, x0 + BeverIn::WIDTH - 1, y0 + BeverIn::HEIGHT - 1);
    // TEA, the second cold row, ticked; Cola, the first, not: the tick is the box's dark green.
    const Button& tea = *row_of(TEA_B);
    const Button& cola = *row_of(COLA_B);
    // Cold rows start 54 pixels down and are 14 apart, so the second one lies at 68.
    EXPECT_EQ(tea.y1, y0 + 54 + 14);
    EXPECT_TRUE(near(frame.at(tea.x1 + 5, tea.y1 + 7), 0x1E7A1E, 16)) << std::hex << frame.at(tea.x1 + 5, tea.y1 + 7);
    EXPECT_TRUE(near(frame.at(cola.x1 + 5, cola.y1 + 7), 0xF4F4F4, 16)) << std::hex << frame.at(cola.x1 + 5, cola.y1 + 7);
    // The names in white beside the boxes; the hot drinks under their caption.
    expect_text(frame, [&] { font_verdana_10_bold.put(int16_t(tea.x1 + 30), int16_t(tea.y1), "TEA", 0xFFFFFFFF, -1, 0, 4, 4, 0, 1.0f, 1.0f); }, 0xFFFFFF);
    const Button& cocoa = *row_of(COCOA_B);
    // Three cold rows of 14 and a gap of 26 for the caption put the first hot row at 54 + 42 + 26
    // = 122.
    EXPECT_EQ(cocoa.y1, y0 + 54 + 3 * 14 + 26);
    expect_text(frame, [&] { font_verdana_10_bold.put(int16_t(cocoa.x1 + 30), int16_t(cocoa.y1), "Cocoa", 0xFFFFFFFF, -1, 0, 4, 4, 0, 1.0f, 1.0f); }, 0xFFFFFF);
}
