// The report's sales page over the test world with menus: the figures of an item over the
// period and over the selection, the rows gathered into their groups, their order and the
// duplicate test, the table's stripes, stars and texts in pixels, the scroll range, and the
// double click that opens the recipe book on a dish.
#include "ReportPages.h"
#include "core/DateInfo.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuBeverage.h"
#include "food/FoodMenuDish.h"
#include "food/FoodMenuPage.h"
#include "food/FoodRecords.h"
#include "food/KnownRecipeSupport.h"
#include "food/RecipeRes.h"
#include "screens/report/PeriodSums.h"
#include "screens/menu/RecipeIn.h"
#include "tables/BeverageRes.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
constexpr uint32_t SALES_DARK = 0x304870, SALES_LIGHT = 0x46648C, SALES_HEADING = 0xB8C8E0,
                   SALES_STAR = 0xFFC800;
// Catalogue recipes (and known recipes of the same numbers) and beverages.
constexpr int16_t SOUP = 1, PASTA = 2, TART = 3, STEAK = 4;
constexpr int16_t COLA = 1, WINE = 2, TEA = 3;

class SalesPage : public ReportPages {
protected:
    // The player's chain: 1 Pier Cafe (a coffee shop, division 2), 2 North Table and
    // 3 Corner Bistro (division 1).
    Firm *pier = nullptr, *north = nullptr, *bistro = nullptr;

    void SetUp() override {
        ReportPages::SetUp();
        game_time.start_day_no = date_info.date_to_day(2000, 3, 1);
        game_time.start_year = 2000;
        cur_game.campaign_id = 2; // every division in play: 15 dish groups
        food::add_ingredient("STOCK").recipe_price = 4.0f;
        food::add_ingredient("FLOUR").recipe_price = 2.0f;
        const char* names[] = {"Soups", "Pasta", "", "Grill", "", "Cakes"};
        for (int16_t t = 1; t <= 17; ++t) {
            RecipeType type{};
            type.id = t;
            std::snprintf(type.name, sizeof type.name, "%s", t <= 6 ? names[t - 1] : "");
            recipe_res.types.push_back(type);
        }
        add_dish_recipe("SOUP", "Onion soup", {1});
        add_dish_recipe("PASTA", "Pasta bake", {1, 2}); // two types of one division
        add_dish_recipe("TART", "Apple tart", {6});
        add_dish_recipe("STEAK", "Steak", {4});
        set_test_known_recipes(
            {{SOUP, {1}, "Soup"}, {PASTA, {2}, "Pasta"}, {TART, {2}, "Tart"}, {STEAK, {1}, "Steak"}});
        beverage_res.rec_array = static_cast<BeverageInfo*>(mem_alloc_zero(3 * sizeof(BeverageInfo)));
        beverage_res.rec_count = 3;
        add_drink(COLA, "Cola", 17, 0.5f);
        add_drink(WINE, "Wine", 16, 3.0f);
        add_drink(TEA, "Tea", 16, 1.0f);
        pier = player_firm[3], north = player_firm[4], bistro = player_firm[1];
        join_chain(*bistro, player_chain);
        set_test_menu(*pier, {TART}, {}, 2);
        set_test_menu(*north, {STEAK, PASTA, SOUP}, {}, 3);
        set_test_menu(*bistro, {SOUP, PASTA}, {}, 0);
        // Last month (entry 118): quantity, price, quality.
        sold(dish(*north, SOUP), 3, 12.5f, 80);
        sold(dish(*north, PASTA), 5, 10.0f, 60);
        sold(dish(*bistro, PASTA), 2, 12.0f, 40);
        sold(dish(*pier, TART), 4, 6.0f, 100);
        sold_drink(*north->get_food_menu()->get_beverage(COLA), 10, 0.4f);
        sold_drink(*north->get_food_menu()->get_beverage(WINE), 2, 8.0f);
        sold_drink(*north->get_food_menu()->get_beverage(TEA), 1, 2.0f);
        FoodMenuPage& page = *north->get_food_menu()->get_page(1);
        page.history_a[118] = 1, page.history_c[118] = 20.0f, page.history_b[118] = 50;
    }
    void TearDown() override {
        for (Firm* f : {pier, north, bistro})
            if (f) f->free_food_menu();
        food_menu_array.deinit();
        clear_test_known_recipes();
        beverage_res.deinit();
        recipe_res.recipes.clear();
        recipe_res.types.clear();
        ingred_res.ingredients.clear();
        ReportPages::TearDown();
    }

    static void add_dish_recipe(const char* code, const char* name, std::initializer_list<int16_t> types) {
        RecipeInfo& info = food::add_recipe(code, types);
        std::snprintf(info.display_name, sizeof info.display_name, "%s", name);
    }
    static void add_drink(int16_t n, const char* name, int16_t type, float cost) {
        BeverageInfo& b = beverage_res.rec_array[n - 1];
        b.number = n;
        std::snprintf(b.code, sizeof b.code, "%s", name);
        std::snprintf(b.name, sizeof b.name, "%s", name);
        b.recipe_type = type;
        b.cost = cost;
    }
    static FoodMenuDish& dish(const Firm& f, int16_t recipe) {
        FoodMenu* menu = f.get_food_menu();
        return *menu->get_dish(menu->find_dish(recipe_array.find_recipe(recipe)));
    }
    static void sold(FoodMenuDish& d, int16_t n, float price, uint8_t quality) {
        d.history_a[118] = n, d.history_c[118] = price, d.history_b[118] = quality;
    }
    static void sold_drink(FoodMenuBeverage& b, int16_t n, float price) {
        b.history_a[118] = n, b.history_b[118] = price;
    }

    void open_sales(int16_t mode, int16_t index, int16_t period = PERIOD_LAST_MONTH) {
        open_page(RepoRepo::PAGE_SALES, mode, index, period);
        r.build_sales_rows();
    }
    void draw_page() { draw_tab(0xFF000000); }
    int32_t line_y(int32_t line) const { return y0() + 136 + 16 * (line - r.sales_scroll.bar.position); }
    // A figure centred in its column on a line.
    void expect_cell(const Capture& c, int32_t col_x1, int32_t col_x2, int32_t top, const char* text) {
        const std::string copy = text;
        SCOPED_TRACE(copy + " in the column at " + std::to_string(col_x1));
        const int32_t x0 = ReportWorld::x0();
        expect_ink(
            c, x0 + col_x1, top + 1, x0 + col_x2 - 1, top + 15,
            [&] {
                font_verdana_10_bold.put_centre(int16_t(x0 + col_x1), int16_t(top), int16_t(x0 + col_x2),
                                                int16_t(top + 16), copy.c_str(), 0xFFFFFFFF, 0, 1, 2, 0, 1.0f,
                                                1.0f);
            },
            false);
    }
    const RepoRepo::SalesRow& row(int32_t g, int32_t i) const { return *r.sales_groups[g].row(i); }
};
} // namespace

// One history over a period, and one item over the selection (24 months of menu history).
TEST_F(SalesPage, FiguresOfAnItemOverThePeriodAndTheSelection) {
    FoodMenuDish& n = dish(*north, PASTA);
    FoodMenuDish& b = dish(*bistro, PASTA);
    // June 2002, started March 2000: this year is entries 114..118 (January to May).
    game_time.year = 2002, game_time.month = 6;
    for (int32_t m = 96; m < 120; ++m)
        n.history_a[m] = b.history_a[m] = 0, n.history_b[m] = b.history_b[m] = 0,
        n.history_c[m] = b.history_c[m] = 0;
    n.history_a[114] = 4, n.history_c[114] = 10.0f, n.history_b[114] = 90;
    n.history_a[116] = 2, n.history_c[116] = 11.0f, n.history_b[116] = 60;
    b.history_a[115] = 1, b.history_c[115] = 12.0f, b.history_b[115] = 30;
    n.history_a[119] = 7, n.history_c[119] = 9.5f, n.history_b[119] = 70;
    struct Case {
        const char* what;
        int16_t mode, period;
        int32_t quantity;
        float price, quality; // over the selection (modes 0 and 1) or of North Table (mode 2)
    };
    const Case cases[] = {
        {"this month, one restaurant, no division", ReportIn::SELECT_FIRM, PERIOD_THIS_MONTH, 7, 9.5f, 70},
        // Price over the months that sold: (10 + 11) / 2; quality over c = 5 months.
        {"this year, one restaurant", ReportIn::SELECT_FIRM, PERIOD_THIS_YEAR, 6, 10.5f, 30},
        // Mean over the restaurants that sold: (10.5 + 12) / 2; quality (30 + 6) / 2.
        {"this year, the chain", ReportIn::SELECT_FRANCHISE, PERIOD_THIS_YEAR, 7, 11.25f, 18},
        {"this year, all", ReportIn::SELECT_ALL, PERIOD_THIS_YEAR, 7, 11.25f, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_sales(c.mode, c.mode == ReportIn::SELECT_FIRM ? 4 : int16_t(player_chain), c.period);
        if (c.mode == ReportIn::SELECT_FIRM) {
            EXPECT_EQ(r.period_quantity(n.history_a), c.quantity);
            EXPECT_FLOAT_EQ(r.period_average_price(n.history_c), c.price);
            EXPECT_FLOAT_EQ(r.period_average_quality(n.history_b, false), c.quality);
            EXPECT_EQ(r.sum_item_quantity(n.recipe, 1), 0) << "no sums for one restaurant";
            continue;
        }
        EXPECT_EQ(r.sum_item_quantity(n.recipe, 1), c.quantity);
        EXPECT_FLOAT_EQ(r.average_item_price(n.recipe, 1), c.price);
        EXPECT_FLOAT_EQ(r.average_item_quality(n.recipe, 2), c.quality);
        EXPECT_EQ(r.sum_item_quantity(n.recipe, 6), 0) << "a dish of the other division's category";
    }
    // With the count flag the quality averages over the months that have one: (90 + 60) / 2.
    EXPECT_FLOAT_EQ(r.period_average_quality(n.history_b, true), 75);
    // January of a later year: this year is empty.
    game_time.month = 1;
    r.update();
    EXPECT_EQ(r.sum_item_quantity(n.recipe, 1), 0);
    EXPECT_FLOAT_EQ(r.average_item_price(n.recipe, 1), 0);
    // Beverages and pages over the selection.
    game_time.month = 6;
    r.period = PERIOD_LAST_MONTH;
    r.update();
    EXPECT_EQ(r.sum_item_quantity(COLA, 17), 10);
    EXPECT_FLOAT_EQ(r.average_item_quality(COLA, 17), 0) << "beverages have no quality";
    EXPECT_EQ(r.sum_item_quantity(1, 18), 1);
    EXPECT_EQ(r.sum_item_quantity(3, 18), 0);
}

TEST_F(SalesPage, RowsGroupedOrderedAndHeldByTheFirstRestaurant) {
    open_sales(ReportIn::SELECT_FRANCHISE, int16_t(player_chain));
    auto recipe_of = [&](int32_t g, int32_t i) {
        const RepoRepo::SalesRow& x = row(g, i);
        const Firm* f = franchise_array.get(x.chain)->get_firm(x.firm);
        return int32_t(f->get_food_menu()->get_dish(x.menu_pos)->recipe);
    };
    // Group 1 (soups): pasta (7 sold) before soup (3); soup held by North Table, the chain's
    // second restaurant, which offers it first.
    ASSERT_EQ(r.sales_groups[1].rows.count, 2);
    EXPECT_EQ(recipe_of(1, 1), recipe_array.find_recipe(PASTA));
    EXPECT_EQ(recipe_of(1, 2), recipe_array.find_recipe(SOUP));
    EXPECT_EQ(row(1, 2).firm, 2);
    EXPECT_EQ(r.sales_groups[2].rows.count, 1) << "pasta is in both of its groups";
    EXPECT_EQ(r.sales_groups[4].rows.count, 1) << "the steak that sold nothing still has its row";
    EXPECT_EQ(r.sales_groups[6].rows.count, 1) << "the coffee shop's tart in its division's group";
    EXPECT_EQ(r.sales_groups[16].rows.count, 2);
    EXPECT_EQ(r.sales_groups[17].rows.count, 1);
    EXPECT_EQ(r.sales_groups[18].rows.count, 6) << "two page rows per restaurant";
    EXPECT_EQ(r.sales_line_count, -1);
    EXPECT_LT(r.compare_dish_rows(&row(1, 1), &row(1, 2), 1), 0);
    EXPECT_GT(r.compare_dish_rows(&row(1, 2), &row(1, 1), 1), 0);
    EXPECT_LT(r.compare_beverage_rows(&row(16, 1), &row(16, 2)), 0) << "wine (2) before tea (1)";

    // All restaurants: the company's first restaurant, Corner Bistro, holds the soup.
    open_sales(ReportIn::SELECT_ALL, 0);
    ASSERT_EQ(r.sales_groups[1].rows.count, 2);
    EXPECT_EQ(row(1, 2).firm, 1);
    // One restaurant, no duplicate test; a number past the company's restaurants is pulled back.
    open_sales(ReportIn::SELECT_FIRM, 9);
    EXPECT_EQ(report_panel.select_firm, 5);
    open_sales(ReportIn::SELECT_FIRM, 4);
    EXPECT_EQ(r.sales_groups[1].rows.count, 2);
    EXPECT_EQ(r.sales_groups[18].rows.count, 2);
}

// The chain's table for last month, in pixels: headings, stripes, stars and every figure.
TEST_F(SalesPage, TheTableShowsItsLinesFiguresAndTotals) {
    open_sales(ReportIn::SELECT_FRANCHISE, int16_t(player_chain));
    draw_page();
    const int32_t x0 = ReportWorld::x0();
    // Lines: soups 0-3, pasta 4-6, cakes 7-9, drinks of type 16 10-13, of type 17 14-16, set
    // menus 17-19: 20 lines, scrollable to 9.
    EXPECT_EQ(r.sales_line_count, 20);
    EXPECT_EQ(r.sales_scroll.bar.maximum, 9);
    const Capture top = capture(x0 + 60, y0() + 100, x0 + 610, y0() + 372);
    EXPECT_EQ(top.at(x0 + 230, line_y(0) + 8), SALES_HEADING);
    EXPECT_EQ(top.at(x0 + 230, line_y(1) + 8), SALES_DARK);
    EXPECT_EQ(top.at(x0 + 230, line_y(2) + 8), SALES_LIGHT);
    EXPECT_EQ(top.at(x0 + 230, line_y(3) + 8), SALES_DARK) << "the subtotal continues the stripes";
    EXPECT_EQ(top.at(x0 + 230, line_y(4) + 8), SALES_HEADING) << "the next group's heading";
    // Pasta: quality (60 + 40) / 2 = 50, 2.5 stars; soup 80, 4 stars.
    auto stars = [&](int32_t line) {
        int32_t n = 0;
        while (n < 8 && near(top.at(x0 + 253 + 14 * n + 9, line_y(line) + 6), SALES_STAR, 8))
            ++n;
        return n;
    };
    EXPECT_EQ(stars(1), 2);
    EXPECT_TRUE(near(top.at(x0 + 253 + 28 + 2, line_y(1) + 6), SALES_STAR, 8)) << "a half star";
    EXPECT_EQ(stars(2), 4);
    const int32_t soup = line_y(2);
    expect_cell(top, 336, 383, soup, "3");
    expect_cell(top, 383, 457, soup, "$12.50");
    expect_cell(top, 457, 519, soup, "$8.50");
    expect_cell(top, 519, 592, soup, "$25.50");
    expect_ink(
        top, x0 + 88, soup + 1, x0 + 200, soup + 15,
        [&] {
            font_verdana_10_bold.put(int16_t(x0 + 88), int16_t(soup + 2), "Onion soup", 0xFFFFFFFF, -1, 0, 1,
                                     2, 0, 1.0f, 1.0f);
        },
        false);
    // Soups' subtotal: 10 sold, 7 x 9.00 + 25.50.
    expect_cell(top, 336, 383, line_y(3), "10");
    expect_cell(top, 519, 592, line_y(3), "$88.50");
    // Grand total: 88.50 + 16 + (10 + 1) + (-1) + 20; the pasta bake, in the soups and in its
    // own group, counts once.
    expect_ink(
        top, x0 + 480, y0() + 347, x0 + 592, y0() + 362,
        [&] {
            font_verdana_12_bold.put_right(int16_t(x0 + 590), int16_t(y0() + 347), "$134.50", 0xFF000000, 0,
                                           1, 2, 0, 1.0f, 1.0f);
        },
        true);

    // Scrolled to its end: the cola sold below its cost, in parentheses, and "N/A" quality.
    r.sales_scroll.bar.set_position(9);
    draw_page();
    EXPECT_EQ(r.sales_line_count, 20) << "the range is set once";
    EXPECT_EQ(r.sales_scroll.bar.position, 8) << "lines 8 to 19 fill the view";
    const Capture end = capture(x0 + 60, y0() + 100, x0 + 610, y0() + 372);
    const int32_t cola = line_y(15);
    expect_cell(end, 248, 336, cola, "N/A");
    expect_cell(end, 457, 519, cola, "($0.10)");
    expect_cell(end, 519, 592, cola, "($1.00)");
    EXPECT_FALSE(row(1, 1).button.head.enabled) << "rows out of view take no clicks";
    EXPECT_TRUE(row(17, 1).button.head.enabled);
}

// A short table resets the range to nothing; an item sold nowhere takes no line, and a dish
// gone from its menu since the rows were built is skipped.
TEST_F(SalesPage, UnsoldAndRemovedItemsTakeNoLine) {
    open_sales(ReportIn::SELECT_FIRM, 4); // North Table
    draw_page();
    // Soups (pasta, soup) 4, pasta 3, drinks 16 (wine, tea) 4, drink 17 3, set menus 3.
    EXPECT_EQ(r.sales_line_count, 17);
    FoodMenu& menu = *north->get_food_menu();
    menu.dishes.pop_back(); // the soup, last on the menu
    draw_page();
    EXPECT_EQ(r.sales_line_count, 16);
    for (int32_t m : {PERIOD_THIS_MONTH}) {
        r.period = int16_t(m);
        draw_page();
        EXPECT_EQ(r.sales_line_count, 0) << "nothing sold this month";
        EXPECT_EQ(r.sales_scroll.bar.maximum, 0);
    }
}

// The day step books a paid dish once: this month's quantity counts it once.
TEST_F(SalesPage, APaidDishCountsOnceAfterTheDaysEnd) {
    open_sales(ReportIn::SELECT_FRANCHISE, int16_t(player_chain), PERIOD_THIS_MONTH);
    FoodMenuDish& soup = dish(*bistro, SOUP);
    bistro->rate_dish(&soup, 70, 12.5f, false, false);
    bistro->new_day(1);
    EXPECT_EQ(r.sum_item_quantity(soup.recipe, 1), 1);
    EXPECT_FLOAT_EQ(r.average_item_price(soup.recipe, 1), 12.5f);
}

// The figures a frame works out are kept for the next frames until something they read
// changes: a sale booked while the page shows is on the next frame, as is a new period.
TEST_F(SalesPage, ASaleWhileThePageShowsIsOnTheNextFrame) {
    open_sales(ReportIn::SELECT_FRANCHISE, int16_t(player_chain), PERIOD_THIS_MONTH);
    draw_page();
    EXPECT_EQ(r.sales_line_count, 0) << "nothing sold this month";
    draw_page();
    FoodMenuDish& soup = dish(*bistro, SOUP);
    bistro->rate_dish(&soup, 70, 12.5f, false, false);
    bistro->new_day(1);
    draw_page();
    ASSERT_GT(r.sales_line_count, 0) << "the soup just sold";
    r.period = PERIOD_LAST_MONTH;
    draw_page();
    EXPECT_EQ(r.sales_line_count, 20) << "last month's table, as when the page opens on it";
}

// A double click on a dish row closes the report centre and opens the recipe book on the
// dish's recipe; on a beverage row it does nothing.
TEST_F(SalesPage, ADoubleClickOnADishOpensTheRecipeBook) {
    open_sales(ReportIn::SELECT_FRANCHISE, int16_t(player_chain));
    draw_page();
    auto double_click = [&](const Button& b) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        for (int32_t i = 0; i < 2; ++i) {
            scripted::mouse(EVENT_LEFT_PRESS, x, y);
            r.detect(0);
            scripted::mouse(EVENT_LEFT_RELEASE, x, y);
            r.detect(0);
        }
        scripted::reset();
    };
    recipe_menu_interface.is_open = 0;
    double_click(row(16, 1).button);
    EXPECT_EQ(report_panel.visible, 1) << "a beverage row";
    EXPECT_EQ(recipe_menu_interface.is_open, 0);
    double_click(row(1, 2).button); // the soup
    EXPECT_EQ(report_panel.visible, 0);
    EXPECT_EQ(r.visible, 0);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.current_recipe, recipe_array.find_recipe(SOUP));
    recipe_menu_interface.close();
    recipe_menu_interface.is_open = 0;
}

// The mean price over five restaurants that sold a drink equals the mean of each restaurant's
// own average, summed entry by entry in single precision as one restaurant alone is.
TEST_F(SalesPage, ThePriceOverManySellersMatchesEachSellersOwnAverage) {
    set_test_menu(*player_firm[2], {}, {}, 2);
    set_test_menu(*player_firm[5], {}, {}, 2);
    set_test_menu(*bistro, {SOUP, PASTA}, {}, 2);
    game_time.year = 2002, game_time.month = 12;
    open_sales(ReportIn::SELECT_ALL, 0, PERIOD_SINCE_START);
    const PeriodRange range = period_range(PERIOD_SINCE_START, current_period_calendar(r.months_elapsed));
    ASSERT_GT(range.last - range.first, 20);
    float expected = 0;
    int32_t quantity = 0;
    for (int32_t k = 1; k <= 5; ++k) {
        FoodMenuBeverage& wine = *player_firm[k]->get_food_menu()->get_beverage(WINE);
        for (int32_t m = 0; m < 120; ++m) {
            const bool sells = (m * 7 + k) % 3 != 0;
            wine.history_a[m] = int16_t(sells ? 1 + (m + k) % 4 : 0);
            wine.history_b[m] = sells ? 3.1f + 0.37f * float((m * 13 + k) % 11) : 0.0f;
            if (m >= range.first && m <= range.last) quantity += wine.history_a[m];
        }
        int32_t count = 0;
        const float sum = sum_floats_counted(wine.history_b, range.first, range.last, &count);
        expected += sum / float(count);
    }
    int32_t q = 0;
    float price = 0;
    r.sum_item_sales(WINE, 16, &q, &price);
    EXPECT_EQ(q, quantity);
    EXPECT_EQ(price, expected / 5) << "to the last bit";
    EXPECT_EQ(price, r.average_item_price(WINE, 16));
}
