// Food menus: placing dishes and beverages on the two set-menu pages, prices and discounts,
// chains, copies, monthly histories and ranks.
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"

#include "MenuKitchen.h"

using namespace menu_kitchen;

namespace {
// Adds chains to the kitchen world shared by the menu tests.
class Menus : public World {
protected:
    void TearDown() override {
        // The firms drop their chain number before the chains are freed, so the base teardown that
        // follows does not meet a number without a chain.
        for (Firm& f : firms)
            f.franchise_recno = 0;
        franchise_array.deinit();
        World::TearDown();
    }
    // The three restaurants in one chain.
    void chain_all() {
        // Membership is kept on both sides, as a number in the firm and as an entry in the chain's
        // list, and both have to be set.
        const int32_t chain = franchise_array.add();
        for (Firm& f : firms) {
            f.franchise_recno = int16_t(chain);
            franchise_array.get(chain)->add_firm(f.recno);
        }
    }
    // Lists the kinds in page order, so a comparison checks sorting as well as content.
    static std::vector<int16_t> kinds(const FoodMenuPage& page) {
        std::vector<int16_t> out;
        for (const auto& e : page.entries)
            out.push_back(e->kind);
        return out;
    }
};
} // namespace

TEST_F(Menus, ANewMenuIsEmptyWithTheFirstBackgroundThatSuitsOrOne) {
    FoodMenu& m = menu_of(1);
    EXPECT_EQ(m.id, firms[0].food_menu_recno);
    EXPECT_EQ(m.firm, 1);
    EXPECT_EQ(m.background, 1);
    EXPECT_EQ(m.title_style, 1);
    EXPECT_EQ(m.discount, 0);
    EXPECT_TRUE(m.is_empty());
    const int32_t id = m.id; // the menu is freed with the firm's
    // The reference m is dead after this call, so the check below goes through the copied id.
    firms[0].free_food_menu();
    EXPECT_EQ(firms[0].food_menu_recno, 0);
    EXPECT_EQ(food_menu_array.get(id), nullptr);
}

// One table of placements on page 1: what is refused and what the page then holds.
TEST_F(Menus, PagesTakeEntriesUpToTheKindsLimitSortedByKind) {
    const int16_t soup1 = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t soup2 = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t soup3 = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t steak = recipe_array.add_recipe(STEAK, true, 0);
    const int16_t tart = recipe_array.add_recipe(TART, true, 0);
    FoodMenu& m = menu_of(1);
    struct Case {
        int32_t id;
        bool dish;
        int32_t placed;
    };
    // The cases run in order on one menu and build on each other: soup1 and soup2 fill type 1,
    // which is why soup3 is refused. Ids 99 and 9 name no recipe or beverage.
    for (const Case c : {Case{steak, true, 1}, Case{BEER, false, 1}, Case{soup1, true, 1},
                         Case{soup2, true, 1}, Case{soup3, true, 0} /* type 1 is full */,
                         Case{tart, true, 0} /* not class 1 */, Case{99, true, 0}, Case{9, false, 0}})
        EXPECT_EQ(m.add_to_page(1, c.id, c.dish), c.placed) << c.id;
    // Placed as steak, beer, soup, soup, the entries come out by kind: the soups (1), steak (4),
    // beer (16).
    EXPECT_EQ(kinds(m.page1), (std::vector<int16_t>{1, 1, 4, 16}));
    // Placing a dish also lists it on the menu, while a refused one is not listed: steak and two
    // soups make 3.
    EXPECT_EQ(m.get_dish_count(), 3);
    EXPECT_EQ(m.get_dish(m.find_dish(soup1))->status, 2);
    EXPECT_EQ(m.add_to_page(3, soup1, true), 0) << "there are two pages";
    // A restaurant of division 2 sells no beverages.
    firms[1].cuisine_class = 5;
    FoodMenu& m2 = menu_of(2);
    // The tart that restaurant 1 refused is accepted here, so the answer depends on the restaurant
    // and not on the recipe alone.
    EXPECT_EQ(m2.add_to_page(1, BEER, false), 0);
    EXPECT_EQ(m2.add_to_page(1, tart, true), 1);
}

TEST_F(Menus, TheSetPriceFollowsTheEntriesAndKeepsAManualRaise) {
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& m = menu_of(1);
    ASSERT_EQ(m.add_to_page(1, soup, true), 1);
    EXPECT_FLOAT_EQ(m.page1.price_total, 4.0f);
    m.page1.price_total += 1; // the menu screen's raise
    // The total moves by the new entry's price and is not summed afresh: 4 for the soup, 1 for the
    // raise and 4 for the beer give 9, while the plain sum is 8.
    ASSERT_EQ(m.add_to_page(1, BEER, false), 1);
    EXPECT_FLOAT_EQ(m.page1.price_total, 9.0f);
    EXPECT_FLOAT_EQ(m.page1.get_price_sum(), 8.0f);
    EXPECT_NEAR(m.page1.get_ingredient_cost(), 2.0f + 1.0f, 1e-5); // 200 g of tomato, the beer's cost
    // Taking off the soup subtracts its 4, so 9 becomes 5: the beer's 4 with the raise of 1 still
    // on top.
    m.remove_from_page(1, soup, 1, false);
    EXPECT_FLOAT_EQ(m.page1.price_total, 5.0f);
    EXPECT_EQ(m.get_dish_count(), 1) << "the dish stays on the menu";
    m.remove_from_page(1, soup, 1, false); // not there: nothing happens
    EXPECT_FLOAT_EQ(m.page1.price_total, 5.0f);
    EXPECT_FLOAT_EQ(m.page1.get_average_rating(), 0.0f) << "a page of beverages only";
}

TEST_F(Menus, DishesAreListedOnceAndRemovingOneTakesItsPageEntries) {
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& m = menu_of(1);
    m.add_dish(soup, -3, 1, "", 0);
    EXPECT_FLOAT_EQ(m.get_dish(1)->price, 0.0f) << "a negative price is 0";
    // Adding a recipe that is already listed updates its price and chef instead of making a second
    // line.
    m.add_dish(soup, 5, 1, "", 4);
    ASSERT_EQ(m.get_dish_count(), 1);
    EXPECT_FLOAT_EQ(m.get_dish(1)->price, 5.0f);
    EXPECT_EQ(m.get_dish(1)->chef, 4);
    ASSERT_EQ(m.add_to_page(1, soup, true), 1);
    ASSERT_EQ(m.add_to_page(2, soup, true), 1);
    // Dishes are addressed by their position in the list, counted from 1, not by recipe id.
    // Removing one clears its entries from both pages and takes its price off the page total.
    m.remove_dish(1, false);
    EXPECT_EQ(m.get_dish_count(), 0);
    EXPECT_TRUE(m.page1.entries.empty());
    EXPECT_TRUE(m.page2.entries.empty());
    EXPECT_FLOAT_EQ(m.page1.price_total, 0.0f);
}

TEST_F(Menus, PricesAfterTheDiscountAndTheirBounds) {
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t plain = recipe_array.add_recipe(PLAIN, false, 0); // no batches: price 0
    FoodMenu& m = menu_of(1);
    m.add_dish(soup, 9.99f, 1, "", 0);
    m.add_dish(plain, 1, 1, "", 0);
    m.add_beverage(BEER, 4);
    FoodMenuDish& d = *m.get_dish(1);
    EXPECT_FLOAT_EQ(d.get_price(), 9.99f);
    m.discount = 10;
    // The discount is taken when the price is read, and the result is rounded to cents: 9.99 less
    // 10 percent is 8.991, so 8.99.
    EXPECT_FLOAT_EQ(d.get_price(), 8.99f);
    struct Case {
        float asked, stored;
    };
    // A dish price is held between 0 and five times its known price, so 24 is cut to 20 and -1
    // rises to 0. The stored price is the one before the discount.
    for (const Case c : {Case{24, 20} /* 5 x 4.00 */, Case{-1, 0}, Case{7.5f, 7.5f}}) {
        d.set_price(c.asked);
        EXPECT_FLOAT_EQ(d.price, c.stored) << c.asked;
    }
    m.get_dish(2)->set_price(1000);
    EXPECT_FLOAT_EQ(m.get_dish(2)->price, 1000) << "no known price: no cap";
    FoodMenuBeverage& b = *m.get_beverage(1);
    // A beverage also has a lower bound above zero: 0.10 is raised to 0.80, 20 is cut to 12, and 5
    // lies between and stays.
    for (const Case c : {Case{0.1f, 0.8f}, Case{20, 12}, Case{5, 5}}) {
        b.set_price(c.asked);
        EXPECT_FLOAT_EQ(b.price, c.stored) << c.asked;
    }
    // The last price stored was 5, and the menu's 10 percent discount makes it 4.50.
    EXPECT_FLOAT_EQ(b.get_price(), 4.5f);
}

TEST_F(Menus, RemovalsRunThroughTheChainUnlessLocal) {
    chain_all();
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    const int16_t steak = recipe_array.add_recipe(STEAK, true, 0);
    // All three menus are made while empty, because a menu created later in a chain would start as
    // a copy of a fellow's.
    FoodMenu* menus[3] = {&menu_of(1), &menu_of(2), &menu_of(3)};
    for (FoodMenu* m : menus) {
        ASSERT_EQ(m->add_to_page(1, soup, true), 1);
        ASSERT_EQ(m->add_to_page(1, steak, true), 1);
        ASSERT_EQ(m->add_to_page(2, BEER, false), 1);
    }
    // The last argument says whether the removal stays local. With false it reaches every menu of
    // the chain, and each page keeps only its steak.
    menus[0]->remove_dish(menus[0]->find_dish(soup), false);
    for (FoodMenu* m : menus) {
        EXPECT_EQ(m->find_dish(soup), 0);
        EXPECT_EQ(m->page1.get_entry_count(), 1);
    }
    // With true only restaurant 2 loses the steak.
    menus[1]->remove_dish(menus[1]->find_dish(steak), true);
    EXPECT_NE(menus[0]->find_dish(steak), 0);
    EXPECT_EQ(menus[1]->find_dish(steak), 0);
    // Any member can start a chain-wide removal, here the third. Taking an entry off a page leaves
    // the beverage in the list, so removing it from there is a separate call.
    menus[2]->remove_from_page(2, BEER, 16, false);
    for (FoodMenu* m : menus)
        EXPECT_TRUE(m->page2.entries.empty());
    EXPECT_NE(menus[0]->find_beverage(BEER), 0) << "the beverage stays listed";
    menus[0]->remove_beverage(menus[0]->find_beverage(BEER), false);
    for (FoodMenu* m : menus)
        EXPECT_EQ(m->find_beverage(BEER), 0);
}

TEST_F(Menus, CopyToChainTakesTheDiscountAndCopyFromKeepsItsOwn) {
    chain_all();
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& a = menu_of(1);
    FoodMenu& b = menu_of(2);
    FoodMenu& c = menu_of(3);
    a.discount = 15;
    a.title_style = 3;
    ASSERT_EQ(a.add_to_page(1, soup, true), 1);
    a.add_beverage(COLA, 2.5f);
    // Differs from the sum of the entries, so the checks below show that the page total itself is
    // copied and not worked out again.
    a.page1.price_total = 3.2f;
    a.copy_to_chain();
    for (FoodMenu* t : {&b, &c}) {
        EXPECT_EQ(t->discount, 15);
        EXPECT_EQ(t->title_style, 3);
        EXPECT_NE(t->find_dish(soup), 0);
        EXPECT_FLOAT_EQ(t->get_beverage(t->find_beverage(COLA))->price, 2.5f);
        EXPECT_EQ(t->page1.get_entry_count(), 1);
        EXPECT_FLOAT_EQ(t->page1.price_total, 3.2f);
    }
    // Out of the chain, so that emptying its menu first stays its own affair.
    franchise_array.get(1)->remove_firm(3);
    // Leaving takes both steps, out of the chain's list and the firm's own number back to 0.
    firms[2].franchise_recno = 0;
    c.discount = 5;
    // The source is given by menu number. Restaurant 3 already holds the soup from the earlier
    // copy, so a count of 1 afterwards shows that the old content was replaced and not added to,
    // while its discount of 5 stays.
    c.copy_from(a.id);
    EXPECT_EQ(c.discount, 5);
    EXPECT_EQ(c.page1.get_entry_count(), 1);
    EXPECT_FLOAT_EQ(c.page1.price_total, 3.2f);
    EXPECT_EQ(c.get_dish_count(), 1);
}

TEST_F(Menus, ARestaurantJoiningAChainStartsWithACopyOfAFellowsMenu) {
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& first = menu_of(1);
    first.add_to_page(1, soup, true);
    // Restaurant 3 belongs to no chain, so its new menu is empty even though another restaurant
    // already has a filled one.
    FoodMenu& alone = menu_of(3);
    EXPECT_TRUE(alone.is_empty());
    const int32_t chain = franchise_array.add();
    for (Firm* f : {&firms[0], &firms[1]}) {
        f->franchise_recno = int16_t(chain);
        franchise_array.get(chain)->add_firm(f->recno);
    }
    // Restaurant 2's menu must first be asked for after the chain is linked, since the copy is
    // made when the menu is created.
    FoodMenu& joined = menu_of(2);
    EXPECT_EQ(joined.get_dish_count(), 1);
    EXPECT_EQ(joined.page1.get_entry_count(), 1);
}

TEST_F(Menus, TheMonthStepShiftsEveryHistory) {
    const int16_t soup = recipe_array.add_recipe(SOUP, true, 0);
    FoodMenu& m = menu_of(1);
    m.add_to_page(1, soup, true);
    m.add_to_page(1, BEER, false);
    FoodMenuDish& d = *m.get_dish(1);
    // Slot 119 is the current month. The values are set there so that the month step has something
    // to move to 118.
    d.history_a[119] = 7;
    d.history_b[119] = 80;
    d.history_c[119] = 4.5f;
    m.get_beverage(1)->history_a[119] = 3;
    // A sale adds to the current month's slot, so it has to be recorded before the step: one sale
    // and its 9.00 land in slot 119.
    m.page1.record_sale(9.0f, 50);
    EXPECT_EQ(m.page1.history_a[119], 1);
    EXPECT_FLOAT_EQ(m.page1.history_c[119], 9.0f);
    EXPECT_EQ(m.page1.history_b[119], 80);
    // One call steps every menu. Dish, beverage and page histories all move back a slot, and this
    // month's counts start again at 0.
    food_menu_array.new_month();
    EXPECT_EQ(d.history_a[118], 7);
    EXPECT_EQ(d.history_a[119], 0);
    EXPECT_EQ(d.history_b[118], 80);
    EXPECT_FLOAT_EQ(d.history_c[118], 4.5f);
    EXPECT_EQ(m.get_beverage(1)->history_a[118], 3);
    EXPECT_EQ(m.page1.history_a[118], 1);
    EXPECT_EQ(m.page1.history_a[119], 0);
}

TEST_F(Menus, EqualScoresShareARank) {
    FoodMenu& m = menu_of(1);
    for (int16_t r : {SOUP, STEAK, PASTA, PLAIN})
        m.add_dish(recipe_array.add_recipe(r, true, 0), 1, 1, "", 0);
    const int32_t scores[] = {5, 9, 5, 1};
    for (int i = 0; i < 4; ++i)
        m.get_dish(i + 1)->score = scores[i];
    // A rank is one more than the number of dishes with a higher score: 9 gets 1, both 5s get 2,
    // and 1 gets 4 because three dishes beat it, so rank 3 is skipped. The list keeps its order;
    // only the rank fields change.
    m.update_ranks();
    std::vector<int16_t> ranks;
    for (const auto& d : m.dishes)
        ranks.push_back(d->rank);
    EXPECT_EQ(ranks, (std::vector<int16_t>{2, 1, 2, 4}));
    EXPECT_EQ(m.count_dishes_of_origin(0), 4);
    EXPECT_EQ(m.count_dishes_of_type(1), 3); // soup, pasta and the plain dish are type 1 here
}

TEST_F(Menus, ADishReleasesItsChefsBatches) {
    FoodMenu& m = menu_of(1);
    m.add_dish(recipe_array.add_recipe(SOUP, true, 0), 1, 1, "", 4);
    FoodMenuDish& d = *m.get_dish(1);
    // One batch more than a dish can hold; the 101st is dropped and the count stays at 100.
    for (int e = 1; e <= 101; ++e)
        d.add_batch(e);
    EXPECT_EQ(d.get_batch_count(), 100);
    // Called with 0, it releases the dish although its chef is 4, clearing both the chef and the
    // batch list.
    d.release_batches(0);
    EXPECT_EQ(d.chef, 0);
    EXPECT_EQ(d.get_batch_count(), 0);
    // This batch is added while no chef is assigned, so naming chef 4 in the next call matches
    // nothing and the batch remains.
    d.add_batch(1);
    d.release_batches(4);
    EXPECT_EQ(d.get_batch_count(), 1) << "no chef assigned: nothing happens";
}
