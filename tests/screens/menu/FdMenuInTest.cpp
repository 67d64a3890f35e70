// The food-menu book over the sample world: its pages laid out from small menus, what the
// player sees on the cover and a spread, the prices, discount, styles and deletions edited
// through the scripted mouse, and the book's life as the restaurant selection changes.
#include "MenuBookWorld.h"
#include "core/Misc.h"
#include "game/Help.h"
#include "game/Game.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxDevice.h"
#include "tables/T_RECIPE.h"
#include "render/Sys3D.h"
#include "ui/Font2D.h"

#include <cmath>
#include <set>
#include <string>
#include <memory>

namespace {
using Ints = std::vector<int32_t>;

class MenuBook : public MenuBookWorld {
protected:
    // The text drawn alone on black lights bright pixels; each must be lit in the frame too.
    void expect_bright_text(const Capture& frame, const std::function<void()>& draw_text) {
        render([&](uint8_t layer) {
            if (layer == 4) draw_text();
        });
        const Capture alone =
            capture(frame.x1, frame.y1, frame.x1 + frame.width - 1, frame.y1 + frame.height - 1);
        const auto bright = [](uint32_t v, uint32_t floor) {
            return ((v >> 16) & 0xFF) >= floor && ((v >> 8) & 0xFF) >= floor && (v & 0xFF) >= floor;
        };
        int32_t checked = 0, wrong = 0;
        for (int32_t y = frame.y1; y < frame.y1 + frame.height; ++y)
            for (int32_t x = frame.x1; x < frame.x1 + frame.width; ++x) {
                if (!bright(alone.at(x, y), 0xC0)) continue;
                ++checked;
                if (!bright(frame.at(x, y), 0xA0)) ++wrong;
            }
        EXPECT_GT(checked, 2) << "the text lit no bright pixel";
        EXPECT_EQ(wrong, 0) << "of " << checked << " text pixels";
    }
};

// The dark paper (PAPER2) and its light ink, 0xRRGGBB.
constexpr uint32_t PAPER = 0x3C2814, INK = 0xDCE6F0;

uint32_t test_time = 0;
uint32_t test_clock() {
    return test_time;
}
} // namespace

// ---- lines and pages -------------------------------------------------------------------------

TEST_F(MenuBook, PagesOfSmallMenus) {
    struct Case {
        const char* what;
        std::vector<int16_t> dishes;
        std::vector<int16_t> set1, set2;
        int16_t campaign, scenario, cuisine_class;
        std::vector<Ints> sections; // first and last page of sections 1, 2, 3, 18, 19
        int32_t page_count, left_page;
    };
    const Case cases[] = {
        {"three of type 1, two of type 3, five lines in the first set menu",
         {BREAD, SALAD, SOUP, BREAD + 0, CAKE, TART},
         {BREAD, SALAD, SOUP, CAKE, TART},
         {},
         0,
         0,
         1,
         {{1, 1}, {-1, -1}, {2, 2}, {3, 4}, {5, 5}},
         5,
         1},
        {"an empty menu with set menus",
         {},
         {},
         {},
         0,
         0,
         1,
         {{-1, -1}, {-1, -1}, {-1, -1}, {3, 3}, {5, 5}},
         5,
         0},
        {"an empty menu in the second campaign",
         {},
         {},
         {},
         2,
         1,
         1,
         {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
         1,
         0},
        {"three of type 1 and one of type 2: the next type on a right page",
         {BREAD, SALAD, SOUP, FISH},
         {},
         {},
         0,
         0,
         1,
         {{1, 1}, {2, 2}, {-1, -1}, {3, 3}, {5, 5}},
         5,
         1},
        {"a set menu of exactly four lines (its dishes join the menu): the next two pages later",
         {BREAD},
         {BREAD, SALAD, SOUP, FISH},
         {PIE},
         0,
         0,
         1,
         {{1, 1}, {2, 2}, {-1, -1}, {3, 3}, {5, 5}},
         5,
         1},
        {"early in the first campaign the set menus hide",
         {BREAD, SALAD, SOUP, FISH},
         {BREAD},
         {},
         1,
         5,
         1,
         {{1, 1}, {2, 2}, {-1, -1}, {-1, -1}, {-1, -1}},
         2,
         1},
        {"outside the restaurant division the set menus hide",
         {ICE},
         {},
         {},
         0,
         0,
         5,
         {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}},
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        food_menu_interface.free_lines();
        food_menu_array.deinit();
        corner_bistro.food_menu_recno = 0;
        corner_bistro.cuisine_class = uint8_t(c.cuisine_class);
        corner_bistro.create_food_menu();
        cur_game.campaign_id = c.campaign;
        cur_game.scenario_id = c.scenario;
        if (c.cuisine_class == 5) { // a dessert of both divisions
            recipe_res.get_recipe(ICE)->class_list = {1, 5};
            recipe_res.get_recipe(ICE)->type_list = {5, 6};
        }
        for (int16_t r : c.dishes)
            if (!menu().find_dish(r)) menu().add_dish(r, 1.0f, 1, "", 0);
        for (int16_t r : c.set1)
            menu().add_to_page(1, r, true);
        for (int16_t r : c.set2)
            menu().add_to_page(2, r, true);
        food_menu_interface.build_lines(menu().id);
        std::vector<Ints> got;
        for (int32_t s : {1, 2, 3, 18, 19})
            got.push_back(pages(s));
        EXPECT_EQ(got, c.sections);
        EXPECT_EQ(food_menu_interface.page_count, c.page_count);
        EXPECT_EQ(food_menu_interface.left_page, c.left_page);
    }
}

// The example of the book's layout: four dishes of type 1, two of type 3, five lines in the
// first set menu and none in the second give seven pages; lines sit at their page's rows.
TEST_F(MenuBook, SevenPagesAndTheRowsOfEachPage) {
    add_dishes({BREAD, SALAD, SOUP});
    menu().add_dish(FISH, 9.0f, 1, "", 0);
    recipe_res.get_recipe(FISH)->type_list = {1};
    add_dishes({CAKE, TART});
    add_to_set(1, {BREAD, SALAD, SOUP, CAKE, FISH});
    food_menu_interface.build_lines(menu().id);
    EXPECT_EQ(pages(1), Ints({1, 2}));
    EXPECT_EQ(pages(3), Ints({3, 3}));
    EXPECT_EQ(pages(18), Ints({5, 6}));
    EXPECT_EQ(pages(19), Ints({7, 7}));
    EXPECT_EQ(food_menu_interface.page_count, 7);
    EXPECT_EQ(food_menu_interface.left_page, 1);
    // Dishes in reverse menu order, three to a page 61 apart; set lines in order, 41 apart.
    const int32_t y0 = food_menu_interface.origin_y();
    EXPECT_EQ(section(1).count(), 4);
    EXPECT_EQ(Ints({line(1, 1)->index, line(1, 2)->index, line(1, 3)->index, line(1, 4)->index}),
              Ints({4, 3, 2, 1}));
    EXPECT_EQ(Ints({line(1, 1)->item_button.y1, line(1, 3)->item_button.y1, line(1, 3)->item_button.y2,
                    line(1, 4)->item_button.y1, line(1, 4)->page}),
              Ints({y0 + 95, y0 + 95 + 122, y0 + 95 + 122 + 55, y0 + 95, 2}));
    EXPECT_EQ(Ints({line(18, 1)->index, line(18, 4)->item_button.y1, line(18, 4)->item_button.y2,
                    line(18, 5)->page}),
              Ints({1, y0 + 95 + 123, y0 + 95 + 123 + 35, 6}));
    // The page of a recipe's dish, section by section; 0 for a recipe not on the menu.
    EXPECT_EQ(food_menu_interface.find_recipe_page(BREAD), 2);
    EXPECT_EQ(food_menu_interface.find_recipe_page(FISH), 1);
    EXPECT_EQ(food_menu_interface.find_recipe_page(TART), 3);
    EXPECT_EQ(food_menu_interface.find_recipe_page(PIE), 0);
    // Beverages of both kinds in their own sections.
    menu().add_beverage(BEER, 4.0f);
    menu().add_beverage(COLA, 2.0f);
    menu().add_beverage(WINE, 10.0f);
    food_menu_interface.build_lines(menu().id);
    EXPECT_EQ(pages(16), Ints({4, 4}));
    EXPECT_EQ(pages(17), Ints({5, 5}));
    EXPECT_EQ(Ints({line(16, 1)->index, line(16, 2)->index}), Ints({3, 1}));
    EXPECT_EQ(pages(18), Ints({7, 8}));
    EXPECT_EQ(food_menu_interface.page_count, 9);
}
// Rebuilding the lines (every opening, every deletion) takes the rooms of the freed lines
// again, fresh; the book's release gives them back.
TEST_F(MenuBook, RebuildingTakesTheFreedLinesAgainAndReleaseGivesThemBack) {
    add_dishes({BREAD, SALAD, SOUP});
    food_menu_interface.build_lines(menu().id);
    std::set<const FdMenuLine*> first;
    for (int32_t k = 1; k <= section(1).count(); ++k) first.insert(line(1, k));
    line(1, 1)->item_button.pressed = 1;
    food_menu_interface.build_lines(menu().id);
    std::set<const FdMenuLine*> second;
    for (int32_t k = 1; k <= section(1).count(); ++k) second.insert(line(1, k));
    EXPECT_EQ(first, second);
    EXPECT_EQ(food_menu_interface.selected_line(), nullptr); // the rooms come back as new lines
    EXPECT_EQ(pages(1), Ints({1, 1}));
    food_menu_interface.free_lines();
    EXPECT_NE(food_menu_interface.spare_line_rooms, nullptr);
    food_menu_interface.release_spare_lines();
    EXPECT_EQ(food_menu_interface.spare_line_rooms, nullptr);
}


// ---- life -------------------------------------------------------------------------------------

TEST_F(MenuBook, OpensOnTheSelectedRestaurantsMenuAndReleasesItsTexturesTenSecondsAfterClosing) {
    add_dishes({BREAD, FISH});
    menu().title_style = 2;
    menu().text_style = 3;
    open_book();
    FdMenuIn& b = food_menu_interface;
    EXPECT_EQ(b.menu_id, menu().id);
    EXPECT_EQ(Ints({b.title_style, b.text_style, b.background_style, b.left_page, b.page_count}),
              Ints({2, 3, 1, 1, 5}));
    EXPECT_NE(b.book_texture, nullptr);
    EXPECT_EQ(b.beverage_button.head.enabled, 1);
    const int32_t cx = b.centre_x(), y0 = b.origin_y();
    EXPECT_EQ(Ints({b.book_x1, b.book_y1, b.book_x2, b.book_y2}),
              Ints({cx - 273, y0 - 5, cx + 270, y0 + 354}));
    EXPECT_EQ(b.takes_escape, 1);

    EXPECT_EQ(key(1), 1) << "Esc is the book's";
    EXPECT_EQ(b.is_open, 0);
    EXPECT_EQ(b.menu_id, 0);
    b.update();
    EXPECT_EQ(b.takes_escape, 0);
    set_clock(b.close_time + 9999);
    b.update();
    EXPECT_NE(b.book_texture, nullptr) << "held for ten seconds";
    set_clock(b.close_time + 10000);
    b.update();
    EXPECT_EQ(b.book_texture, nullptr);
    EXPECT_EQ(food_menu_bg_res.get(1)->texture, nullptr);

    // A coffee-division restaurant has no beverage button.
    corner_bistro.cuisine_class = 5;
    open_book();
    EXPECT_EQ(b.beverage_button.head.enabled, 0);
}

TEST_F(MenuBook, ClosingHandsTheMenuOnToTheChainExceptThroughCloseAllPanels) {
    Firm& other = *owned_firms.emplace_back(std::make_unique<Firm>());
    std::strcpy(other.name, "Corner Bistro Two");
    other.cuisine_class = 1;
    other.firm_kind = BISTRO_KIND;
    enter_test_firm(other);
    extra_firms.push_back(&other);
    other.create_food_menu();
    const int32_t chain = franchise_array.add();
    for (Firm* f : {&corner_bistro, &other}) {
        f->franchise_recno = int16_t(chain);
        franchise_array.get(chain)->add_firm(f->recno);
    }
    add_dishes({BREAD, SOUP});
    other.get_food_menu()->add_dish(BREAD, 1.0f, 1, "", 0);
    other.get_food_menu()->add_dish(FISH, 9.0f, 1, "", 0); // only the other restaurant has it

    // Closed by the city view's close-all: nothing reaches the chain.
    open_book();
    menu().discount = 15;
    city_view.close_all_panels(true, true, false);
    EXPECT_EQ(food_menu_interface.is_open, 0);
    EXPECT_EQ(other.get_food_menu()->discount, 0);
    EXPECT_EQ(other.get_food_menu()->find_dish(SOUP), 0);

    // Closed with its close button: the settings, prices and dishes go to the chain.
    open_book();
    EXPECT_EQ(click(food_menu_interface.close_button), 1);
    EXPECT_EQ(food_menu_interface.is_open, 0);
    const FoodMenu& o = *other.get_food_menu();
    EXPECT_EQ(o.discount, 15);
    EXPECT_NE(o.find_dish(SOUP), 0);
    EXPECT_FLOAT_EQ(o.get_dish(o.find_dish(BREAD))->price, 2.0f);
    EXPECT_NE(o.find_dish(FISH), 0) << "what only the other menu has stays";

    // A change of restaurant while open hands the old menu on and shows the new one.
    open_book();
    menu().discount = 25;
    select(&other);
    food_menu_interface.update();
    EXPECT_EQ(food_menu_interface.is_open, 1);
    EXPECT_EQ(food_menu_interface.menu_id, o.id);
    EXPECT_EQ(o.discount, 25);
    // No restaurant selected: the book closes and its texture timer starts.
    city_view.cached_selected_firm = &other;
    select(nullptr);
    set_clock(5000);
    food_menu_interface.update();
    EXPECT_EQ(food_menu_interface.is_open, 0);
    EXPECT_EQ(food_menu_interface.close_time, 5000u);
}

// ---- what the player sees -------------------------------------------------------------------

TEST_F(MenuBook, TheCoverShowsTheNameAndTheDiscount) {
    menu().discount = 20;
    menu().background = 2; // the dark paper, printed in a light ink
    open_book();
    ASSERT_EQ(food_menu_interface.left_page, 0) << "an empty menu opens at its cover";
    draw_frame();
    const int32_t cx = food_menu_interface.centre_x(), y0 = food_menu_interface.origin_y();
    Capture f = capture(cx - 280, y0 - 10, cx + 280, y0 + 420);
    EXPECT_EQ(f.at(cx + 10, y0 + 200), PAPER) << "the cover";
    EXPECT_EQ(f.at(cx - 100, y0 + 200), 0x000000u) << "no left page beside the cover";
    expect_bright_text(f, [&] {
        FdMenuIn::title_font(1)->put_centre(int16_t(cx + 35), int16_t(y0 + 45), int16_t(cx + 230),
                                            int16_t(y0 + 125), "Corner Bistro", 0xFF000000 | INK, 0, 0, 0, 0,
                                            1.0f, 1.0f);
    });
    // The page button leads on; the tutorial finds the book's controls where they are drawn.
    const Button& next = food_menu_interface.next_page_button;
    EXPECT_EQ(next.head.visible, 1);
    const ScreenRect* r = food_menu_interface.buttons.find("FdNextPg");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Ints({r->x1, r->y1}), Ints({cx + 277, y0 + 335}));
    ASSERT_NE(food_menu_interface.buttons.find("FdAddRec"), nullptr);
    EXPECT_EQ(food_menu_interface.buttons.find("FdAddRec")->x1, food_menu_interface.origin_x() + 469);
    ASSERT_NE(food_menu_interface.buttons.find("FdTitle"), nullptr);
    EXPECT_EQ(food_menu_interface.buttons.find("FdMuTiLe"), nullptr) << "the picker's arrows are hidden";
    // The discount editor: its bar with the percentage in white.
    EXPECT_EQ(click(food_menu_interface.discount_button), 1);
    draw_frame();
    f = capture(cx - 280, y0 - 10, cx + 280, y0 + 420);
    EXPECT_EQ(f.at(cx + 150, y0 + 333), 0x303030u) << "the discount bar";
    expect_bright_text(f, [&] {
        font_verdana_10_bold.put_centre(int16_t(cx + 117), int16_t(y0 + 319), int16_t(cx + 155),
                                        int16_t(y0 + 331), "20%", 0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
    });
}

TEST_F(MenuBook, ASpreadOfTwoDishesWithStarsPlatesAndTheContestMark) {
    add_dishes({BREAD, SALAD});
    // A rating with a half star.
    Recipe* bread = recipe_array.get(BREAD);
    float r = 0;
    for (int16_t base = 0; base <= 100; ++base) {
        recipe_res.get_recipe(BREAD)->base_rating = base;
        r = bread->get_food_rating(nullptr, false, false);
        if (r - std::floor(r) >= 0.5f && r >= 1.0f) break;
    }
    ASSERT_GE(r - std::floor(r), 0.5f);
    bread->contest_wins[0] = "Harbour Cooking Contest";
    menu().background = 2;
    menu().get_dish(1)->history_a[FoodMenuDish::HISTORY_MONTHS - 2] = 350; // one plate and a half
    open_book();
    ASSERT_EQ(food_menu_interface.left_page, 1);
    draw_frame();
    const int32_t cx = food_menu_interface.centre_x(), y0 = food_menu_interface.origin_y();
    const Capture f = capture(cx - 280, y0 - 10, cx + 280, y0 + 420);
    EXPECT_EQ(f.at(cx - 200, y0 + 300), PAPER) << "the left page";
    EXPECT_EQ(f.at(cx + 200, y0 + 300), PAPER) << "the right page";
    // Section 1 lists Salad then Bread (reverse menu order) on page 1.
    const FdMenuLine* l = line(1, 2);
    ASSERT_EQ(l->index, 1);
    const int32_t x = cx - 248, y = l->item_button.y1;
    EXPECT_EQ(l->item_button.x1, x);
    Font2D* font = FdMenuIn::text_font(1);
    const int32_t w = font->text_width(misc.format_float(2.0, 2), -1, 0, 0, 1.0f);
    const int32_t m = (216 - w) / 2;
    const int32_t n = int32_t(r);
    for (int32_t k = 0; k < n; ++k)
        EXPECT_EQ(f.at(x + m + w + 26 + 9 * k + 4, y + 40), 0xFFC000u) << "full star " << k;
    EXPECT_EQ(f.at(x + m + w + 26 + 9 * n + 4, y + 40), 0xA07000u) << "the half star";
    const int32_t base = x + m - 25;
    EXPECT_EQ(f.at(base - 20 + 5, y + 41), 0xF8F8F8u) << "one full plate";
    EXPECT_EQ(f.at(base - 9 + 5, y + 41), 0xA0A0A0u) << "and the half plate";
    EXPECT_EQ(f.at(x + 217 + 9, y + 25 + 20), 0xE040E0u) << "the contest mark";
    // The other line has neither plates nor the mark.
    const FdMenuLine* salad = line(1, 1);
    EXPECT_NE(f.at(salad->item_button.x1 + 217 + 9, salad->item_button.y1 + 45), 0xE040E0u);
    // The page number of the right page: five pages, counted as six, whole in its place.
    EXPECT_LE(font_verdana_10.text_width(t_recipe.fdmenuin_6(2, 6), -1, 0, 0, 1.0f), 232 - 185)
        << "\"" << t_recipe.fdmenuin_6(2, 6) << "\" is cut";
    expect_bright_text(f, [&] {
        font_verdana_10.put_centre(int16_t(cx + 185), int16_t(y0 + 45), int16_t(cx + 232), int16_t(y0 + 75),
                                   t_recipe.fdmenuin_6(2, 6), 0xFF000000 | INK, 0, 0, 0, 0, 1.0f, 1.0f);
    });
    // The dish's name in the text font.
    expect_bright_text(f, [&] {
        font->put_centre(int16_t(x + 2), int16_t(y), int16_t(x + 217), int16_t(y + 32), "Bread",
                         0xFF000000 | INK, 0, 0, 0, 0, 1.0f, 1.0f);
    });
}

TEST_F(MenuBook, ASelectedLineShowsItsHighlightAndPriceBox) {
    add_dishes({BREAD});
    open_book();
    const FdMenuLine* l = line(1, 1);
    draw_frame();
    EXPECT_EQ(click_at(l->item_button.x1 + 100, l->item_button.y1 + 10), 1);
    EXPECT_TRUE(l->is_selected());
    food_menu_interface.update();
    EXPECT_EQ(food_menu_interface.delete_button.head.enabled, 1);
    draw_frame();
    ASSERT_TRUE(l->has_price_box());
    const int32_t x = l->item_button.x1, y = l->item_button.y1;
    const Capture f = capture(x, y, x + 240, y + 60);
    EXPECT_EQ(f.at(x + 5, y + 5), 0xF0D890u) << "the highlight";
    EXPECT_EQ(f.at(x + 108, y + 34), 0xFFE080u) << "the bar under the price";
    EXPECT_EQ(l->price_up_button.head.visible, 1);

    // Another text style makes the box again in its font, keeping the price; unselecting the
    // line gives the box up.
    EXPECT_EQ(l->price_box_font, FdMenuIn::text_font(menu().text_style));
    const std::string price = l->price_box.text;
    menu().text_style = menu().text_style == 2 ? 3 : 2;
    draw_frame();
    ASSERT_TRUE(l->has_price_box());
    EXPECT_EQ(l->price_box_font, FdMenuIn::text_font(menu().text_style));
    EXPECT_EQ(std::string(l->price_box.text), price);
    food_menu_interface.clear_selection();
    draw_frame();
    EXPECT_FALSE(l->has_price_box());
    EXPECT_EQ(l->price_box_font, nullptr);
}

// With a discount set on the cover, a line shows what a guest pays, the price sales charge;
// the selected line's box holds the menu price that the player edits.
TEST_F(MenuBook, WithADiscountALineShowsThePriceAGuestPays) {
    add_dishes({BREAD});
    menu().background = 2; // the light ink
    open_book();
    FdMenuIn& b = food_menu_interface;
    click(b.prev_page_button);
    ASSERT_EQ(b.left_page, 0);
    click(b.discount_button);
    for (int32_t i = 0; i < 6; ++i)
        click(b.discount_up_button);
    ASSERT_EQ(menu().discount, 30);
    click(b.next_page_button);
    ASSERT_EQ(b.left_page, 1);
    draw_frame();
    const FdMenuLine* l = line(1, 1);
    const int32_t x = l->item_button.x1, y = l->item_button.y1;
    Font2D* font = FdMenuIn::text_font(menu().text_style);
    const auto price_drawn = [&](const Capture& f, const char* text) {
        const int32_t w = font->text_width(text, -1, 0, 0, 1.0f), m = (216 - w) / 2;
        expect_bright_text(f, [&] {
            font->put_centre(int16_t(x + m), int16_t(y + 35), int16_t(x + m + w), int16_t(y + 47), text,
                             0xFF000000 | INK, 0, 0, 0, 0, 1.0f, 1.0f);
        });
    };
    ASSERT_FLOAT_EQ(menu().get_dish(1)->price, 2.0f);
    {
        SCOPED_TRACE("30% off $2.00");
        price_drawn(capture(x, y, x + 240, y + 60), "$1.40");
    }
    click_at(x + 100, y + 10);
    ASSERT_TRUE(l->is_selected());
    draw_frame();
    ASSERT_TRUE(l->has_price_box());
    EXPECT_STREQ(l->price_box.text, "$2.00") << "the menu price, edited in the box";
}

// ---- input ----------------------------------------------------------------------------------

TEST_F(MenuBook, PriceStepsRepeatsAndClamps) {
    add_dishes({BREAD});
    menu().add_beverage(COLA, 2.0f);
    open_book();
    FdMenuLine* dish = line(1, 1);
    click_at(dish->item_button.x1 + 100, dish->item_button.y1 + 10);
    draw_frame();
    FoodMenuDish* d = menu().get_dish(1);
    EXPECT_EQ(click(dish->price_up_button), 1);
    EXPECT_NEAR(d->price, 2.2f, 1e-4);
    EXPECT_EQ(click(dish->price_up_button, true), 1);
    EXPECT_NEAR(d->price, 3.2f, 1e-4) << "the right button's step is 1.0";
    EXPECT_EQ(click(dish->price_down_button), 1);
    EXPECT_NEAR(d->price, 3.0f, 1e-4);
    // Held: first repeat 500 ms after the press, then every 100 ms.
    Button::clock = test_clock;
    test_time = 1000;
    draw_frame();
    const Button& up = dish->price_up_button;
    push(EVENT_LEFT_PRESS, (up.x1 + up.x2) / 2, (up.y1 + up.y2) / 2, now() += 1000);
    food_menu_interface.detect();
    const float before = d->price;
    for (uint32_t t : {1450u, 1499u}) {
        test_time = t;
        scripted::idle();
        draw_frame();
        food_menu_interface.detect();
    }
    EXPECT_NEAR(d->price, before, 1e-4) << "no repeat before 500 ms";
    for (uint32_t t : {1500u, 1600u, 1700u}) {
        test_time = t;
        scripted::idle();
        draw_frame();
        food_menu_interface.detect();
    }
    EXPECT_NEAR(d->price, before + 0.6f, 1e-4);
    push(EVENT_LEFT_RELEASE, (up.x1 + up.x2) / 2, (up.y1 + up.y2) / 2, now() + 800);
    food_menu_interface.detect();
    Button::clock = Misc::get_time;
    // The cap: five times the known recipe's price (2.0).
    d->price = 9.9f;
    draw_frame();
    click(dish->price_up_button, true);
    EXPECT_NEAR(d->price, 10.0f, 1e-4);
    // A beverage within 0.2 and 3 times its price.
    FdMenuLine* cola = line(17, 1);
    ASSERT_EQ(cola->page, food_menu_interface.left_page + 1);
    click_at(cola->item_button.x1 + 100, cola->item_button.y1 + 10);
    EXPECT_FALSE(dish->is_selected());
    draw_frame();
    FoodMenuBeverage* b = menu().get_beverage(1);
    for (int i = 0; i < 8; ++i)
        click(cola->price_up_button, true);
    EXPECT_NEAR(b->price, 6.0f, 1e-4);
    b->price = 0.6f;
    click(cola->price_down_button);
    click(cola->price_down_button);
    EXPECT_NEAR(b->price, 0.4f, 1e-4);
}

TEST_F(MenuBook, TheDiscountGoesByFivesWithinZeroAndEighty) {
    open_book();
    ASSERT_EQ(food_menu_interface.left_page, 0);
    FdMenuIn& b = food_menu_interface;
    EXPECT_EQ(click(b.discount_button), 1);
    EXPECT_EQ(b.discount_up_button.head.visible, 1);
    menu().discount = 75;
    click(b.discount_up_button);
    EXPECT_EQ(menu().discount, 80);
    click(b.discount_up_button);
    EXPECT_EQ(menu().discount, 80);
    menu().discount = 5;
    click(b.discount_down_button);
    EXPECT_EQ(menu().discount, 0);
    click(b.discount_down_button);
    EXPECT_EQ(menu().discount, 0);
    EXPECT_EQ(click(b.discount_button), 1);
    EXPECT_EQ(b.discount_up_button.head.visible, 0);
}

TEST_F(MenuBook, StylesWrapAndTheBackgroundSkipsWhatTheRestaurantMayNotUse) {
    open_book();
    FdMenuIn& b = food_menu_interface;
    EXPECT_EQ(click(b.title_button), 1);
    EXPECT_EQ(b.title_prev_button.head.visible, 1);
    click(b.title_prev_button);
    EXPECT_EQ(Ints({b.title_style, menu().title_style}), Ints({4, 4}));
    click(b.title_next_button);
    EXPECT_EQ(b.title_style, 1);
    // Opening the text picker closes the title picker.
    click(b.text_button);
    EXPECT_EQ(
        Ints({b.title_button.pressed, b.title_prev_button.head.visible, b.text_prev_button.head.visible}),
        Ints({0, 0, 1}));
    click(b.text_prev_button);
    EXPECT_EQ(Ints({b.text_style, menu().text_style}), Ints({3, 3}));
    click(b.text_next_button);
    EXPECT_EQ(b.text_style, 1);
    // A BISTRO may use both papers; a CAFE only the first, so the search comes back to itself.
    click(b.background_button);
    click(b.background_next_button);
    EXPECT_EQ(Ints({b.background_style, menu().background}), Ints({2, 2}));
    click(b.background_next_button);
    EXPECT_EQ(b.background_style, 1);
    corner_bistro.firm_kind = 0;
    click(b.background_prev_button);
    EXPECT_EQ(b.background_style, 1);
    click(b.background_next_button);
    EXPECT_EQ(b.background_style, 1);
    // A right click elsewhere closes the pickers.
    EXPECT_EQ(click_at(5, 5, true), 1);
    EXPECT_EQ(Ints({b.background_button.pressed, b.background_prev_button.head.visible}), Ints({0, 0}));
}

TEST_F(MenuBook, DeletingThroughTheConfirmationKeepsTheSpreadOddAndInRange) {
    add_dishes({BREAD, SALAD, SOUP, FISH});
    open_book();
    FdMenuIn& b = food_menu_interface;
    ASSERT_EQ(pages(2), Ints({2, 2}));
    click(b.next_page_button);
    EXPECT_EQ(b.left_page, 3);
    // The set menus' spread: go back to the dishes and delete the only line of page 2.
    click(b.prev_page_button);
    EXPECT_EQ(b.left_page, 1);
    FdMenuLine* fish = line(2, 1);
    click_at(fish->item_button.x1 + 100, fish->item_button.y1 + 10);
    b.update();
    EXPECT_EQ(click(b.delete_button), 1);
    EXPECT_NE(b.confirm_popup.state & PopUpWin::OPEN, 0);
    EXPECT_EQ(click(b.confirm_popup.cancel_button), 1);
    EXPECT_EQ(b.confirm_popup.state & PopUpWin::OPEN, 0);
    EXPECT_EQ(menu().get_dish_count(), 4);
    click_at(fish->item_button.x1 + 100, fish->item_button.y1 + 10);
    b.update();
    click(b.delete_button);
    EXPECT_EQ(click(b.confirm_popup.ok_button), 1);
    EXPECT_EQ(menu().get_dish_count(), 3);
    EXPECT_EQ(menu().find_dish(FISH), 0);
    EXPECT_EQ(b.left_page, 1);
    EXPECT_EQ(b.page_count, 5);
    // Without set menus the last spread shrinks: left_page comes back to the last odd page.
    cur_game.campaign_id = 2;
    add_dishes({FISH, PIE, STEW, CAKE});
    b.build_lines(menu().id);
    ASSERT_EQ(pages(3), Ints({3, 3}));
    click(b.next_page_button);
    ASSERT_EQ(b.left_page, 3);
    draw_frame();
    FdMenuLine* cake = line(3, 1);
    click_at(cake->item_button.x1 + 100, cake->item_button.y1 + 10);
    b.update();
    click(b.delete_button);
    click(b.confirm_popup.ok_button);
    EXPECT_EQ(b.page_count, 2);
    EXPECT_EQ(b.left_page, 1);
}

TEST_F(MenuBook, TypingAPrice) {
    add_dishes({BREAD, SALAD});
    open_book();
    FdMenuLine* l = line(1, 2);
    ASSERT_EQ(l->index, 1);
    click_at(l->item_button.x1 + 100, l->item_button.y1 + 10);
    draw_frame();
    ASSERT_TRUE(l->has_price_box());
    EXPECT_STREQ(l->price_box.text, "$2.00");
    // A press between the price buttons gives the box the focus and the plain number.
    const int32_t mid_x = (l->price_down_button.x2 + l->price_up_button.x1) / 2;
    EXPECT_EQ(click_at(mid_x, l->price_up_button.y1 + 5), 1);
    EXPECT_EQ(l->price_box.focused, 1);
    EXPECT_STREQ(l->price_box.text, "2.00");
    EXPECT_EQ(l->price_box.caret, 4);
    // Typed "7.5" and Enter: the price is set and shown as money.
    for (int32_t k = 0; k < 4; ++k)
        key(0x0E); // backspace
    for (int32_t scan : {0x08, 0x34, 0x06})
        key(scan); // 7 . 5
    EXPECT_STREQ(l->price_box.text, "7.5");
    key(0x1C);
    EXPECT_NEAR(menu().get_dish(1)->price, 7.5f, 1e-4);
    EXPECT_EQ(l->price_box.focused, 0);
    EXPECT_STREQ(l->price_box.text, "$7.50");
    // Letters only become 0.
    click_at(mid_x, l->price_up_button.y1 + 5);
    for (int32_t k = 0; k < 4; ++k)
        key(0x0E);
    key(0x1E); // a
    key(0x1C);
    EXPECT_NEAR(menu().get_dish(1)->price, 0.0f, 1e-4);
    // Selecting another line takes the typed text too.
    click_at(mid_x, l->price_up_button.y1 + 5);
    for (int32_t k = 0; k < 4; ++k)
        key(0x0E);
    key(0x04); // 3
    const FdMenuLine* salad = line(1, 1);
    click_at(salad->item_button.x1 + 100, salad->item_button.y1 + 10);
    draw_frame();
    EXPECT_FALSE(l->has_price_box());
    EXPECT_NEAR(menu().get_dish(1)->price, 3.0f, 1e-4);
    EXPECT_EQ(focused_text_box, nullptr);
}

TEST_F(MenuBook, ADoubleClickOnASectionTitleOpensTheRecipeBookOnItsCategory) {
    add_dishes({BREAD, FISH});
    open_book();
    const int32_t cx = food_menu_interface.centre_x(), y0 = food_menu_interface.origin_y();
    EXPECT_EQ(double_click_at(cx + 100, y0 + 85), 1) << "the right band: section 2 starts on page 2";
    EXPECT_EQ(food_menu_interface.is_open, 0);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    // The book opens as it always does, on the first row of its first category with rows.
    EXPECT_EQ(recipe_menu_interface.current_category, 0);
    EXPECT_EQ(recipe_menu_interface.current_recipe, BREAD);
}

TEST_F(MenuBook, OnlyDoubleClicksElsewhereAreTheBooks) {
    open_book();
    EXPECT_EQ(click_at(5, 700), 0) << "a single click reaches the city";
    EXPECT_EQ(double_click_at(5, 700), 1);
    // While the beverage panel shows, the book takes nothing.
    beverage_panel.open();
    EXPECT_EQ(click(food_menu_interface.next_page_button), 0);
    food_menu_interface.update();
    EXPECT_EQ(food_menu_interface.takes_escape, 0);
}

// A lost device shows no box while it lasts, and the book renders again after the reset.
TEST_F(MenuBook, ALostDeviceShowsNoBox) {
    open_book();
    platform_message_box_reset_log();
    food_menu_interface.render_turn();
    EXPECT_EQ(platform_message_box_shown_count(), 0) << "the book's view renders";
    sys3d.device->simulate_device_loss();
    for (int i = 0; i < 3; ++i)
        food_menu_interface.render_turn();
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    sys.present_frame(); // the frame's check restores the device
    ASSERT_EQ(sys3d.check_device(), 0);
    food_menu_interface.render_turn();
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    draw_frame();
    const int32_t cx = food_menu_interface.centre_x(), y0 = food_menu_interface.origin_y();
    EXPECT_EQ(capture(cx + 10, y0 + 200, cx + 10, y0 + 200).at(cx + 10, y0 + 200), 0xF0E6C8u);
}

// Every bitmap, page piece and help key the book looks up is in the sample data.
TEST_F(MenuBook, TheSampleDataHoldsEveryNameTheBookLooksUp) {
    for (const char* name :
         {"fmenuL", "1px", "center", "fmenuR", "TitleOF", "TitleON", "TitleHL", "TextOF", "TextON", "TextHL",
          "BackOF", "BackON", "BackHL", "DetailOF", "DetailON", "DetailHL", "DetailDi", "berbton", "berbtDn",
          "berbtHl", "AddOF", "AddON", "AddHL", "DelOF", "DelON", "DelHL", "DelDis", "ArLeUn", "ArLeSe", "ArLeH",
          "ArRiUn", "ArRiSe", "ArRiH", "discA_U", "discA_D", "discA_H", "discAddU", "discAddD", "discAddH",
          "discSubU", "discSubD", "discSubH", "closeUP", "closeDN", "closeHL", "cs_U", "cs_D", "cs_H", "ss_U",
          "ss_D", "ss_H", "discBar", "discBarL", "price1px", "discBarR", "recipehl", "starall", "starhalf",
          "plate_fu", "plate_ha", "ICWinCC"})
        EXPECT_NE(food_menu_res.find(name), nullptr) << name;
    for (int32_t bg = 1; bg <= food_menu_bg_res.count; ++bg)
        for (const char* name : {"cover", "pageleft", "pagerigh"})
            EXPECT_NE(FdMenuIn::background_set(bg)->find(name), nullptr) << bg << " " << name;
    for (const char* key :
         {"FdMuTiLe", "FdMuTiRi", "FdMuTeLe", "FdMuTeRi", "FdMuBkLe", "FdMuBkRi", "FdViewDe", "FdViDeDS", "FdAddRec",
          "FdDelRec", "FdDelRDS", "FdPrevPg", "FdNextPg", "FdMeDcUp", "FdMeDcDn", "FdMuSPrI", "FdMuSPrD", "CloseInt",
          "FdMuAsCh", "FdMuRPrI", "FdMuRPrD", "FdMuBPrI", "FdMuBPrD", "FdWinCC", "FdFoodRa", "FdReSale"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_recipe.fdmenuin_1(), t_recipe.fdmenuin_4(), t_recipe.fdmenuin_7()})
        EXPECT_EQ(std::string(text).find("Food menu "), std::string::npos) << text;
}

// A set menu's price moves by the small and large steps without a limit, its summary shows
// while one of its lines is selected, and a line's chef button and the detail command open
// their windows on the right dish.
TEST_F(MenuBook, SetMenuPricesAndTheOpeners) {
    add_dishes({BREAD, FISH});
    add_to_set(1, {BREAD});
    open_book();
    FdMenuIn& b = food_menu_interface;
    ASSERT_EQ(pages(18), Ints({3, 3}));
    click(b.next_page_button);
    ASSERT_EQ(b.left_page, 3);
    draw_frame();
    EXPECT_EQ(b.set1_price_up_button.head.visible, 0) << "no line selected";
    FdMenuLine* l = line(18, 1);
    click_at(l->item_button.x1 + 100, l->item_button.y1 + 10);
    draw_frame();
    ASSERT_EQ(b.set1_price_up_button.head.visible, 1);
    FoodMenuPage& set = menu().page1;
    const float start = set.price_total;
    click(b.set1_price_up_button);
    EXPECT_NEAR(set.price_total, start + 0.2f, 1e-4);
    click(b.set1_price_up_button, true);
    EXPECT_NEAR(set.price_total, start + 1.2f, 1e-4);
    for (int i = 0; i < 6; ++i)
        click(b.set1_price_down_button, true);
    EXPECT_NEAR(set.price_total, start - 4.8f, 1e-4) << "no lower limit";
    EXPECT_TRUE(l->is_selected()) << "a right click on a set price keeps the selection";

    // The chef button of a set line opens the chef window on its dish in the menu's list.
    b.update(); // the lines of the shown spread show their chef buttons
    draw_frame();
    ASSERT_EQ(l->chef_button.head.visible, 1) << "the restaurant has chefs";
    EXPECT_EQ(click(l->chef_button), 1);
    EXPECT_EQ(chef_assignment_panel.visible, 1);
    EXPECT_EQ(chef_assignment_panel.dish_no, menu().find_dish(BREAD));
    EXPECT_EQ(click(b.next_page_button), 0) << "the book waits while the chef window shows";
    chef_assignment_panel.close();

    // The detail command opens the recipe book on the line's recipe, aimed at the set menu.
    b.update();
    EXPECT_EQ(b.detail_button.head.enabled, 1);
    EXPECT_EQ(click(b.detail_button), 1);
    EXPECT_EQ(b.is_open, 0);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.current_recipe, BREAD);
    EXPECT_EQ(recipe_menu_interface.set_menu_target, 1);

    // The beverage button opens the beverage panel marked for the shown set menu.
    recipe_menu_interface.is_open = 0;
    open_book();
    click(b.next_page_button);
    EXPECT_EQ(click(b.beverage_button), 1);
    EXPECT_EQ(beverage_panel.visible, 1);
    EXPECT_EQ(beverage_panel.mode, 1);
    EXPECT_EQ(b.is_open, 1) << "the book stays open";
}
