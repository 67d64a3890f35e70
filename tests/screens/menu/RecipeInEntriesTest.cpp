// The recipe book's input as the player drives it: the order in which its pass looks at popups,
// buttons, tabs, the list and the dish; duplication, the menu commands and the way to the
// food-menu book; the entries of its other callers and every way of closing it.
#include "RecipeBookWorld.h"

#include "contest/CCcksIn.h"
#include "render/Light.h"
#include "view/CityView.h"

#include <functional>

namespace {
constexpr int32_t SCAN_ESC = 1;
} // namespace

// Adds the player's gestures and the checks on closing to the shared book. The input helpers go
// through ask(), so one helper drives the book's own pass or the contest's, depending on
// contest_input.
class RecipeBookInput : public RecipeBook {
protected:
    // Esc pressed and released in a frame of its own; what the book answered to the press.
    int32_t esc() {
        draw();
        scripted::key_down(SCAN_ESC);
        // Only the answer to the press is returned. The release is sent as well, so that the key
        // is not left down for the next step, but its answer is dropped, whereas click_at merges
        // both.
        const int32_t used = ask();
        scripted::key_up(SCAN_ESC);
        ask();
        scripted::idle();
        return used;
    }
    // Two clicks at one place: presses at 0 and 100 ms, releases at 40 and 140 ms, all after a gap
    // of a second that separates them from earlier input. The result merges four answers, so 1
    // means that at least one of the events was taken, not which one.
    int32_t double_click_at(int32_t x, int32_t y) {
        now() += 1000;
        draw();
        int32_t used = 0;
        for (uint32_t t : {0u, 100u}) {
            push(EVENT_LEFT_PRESS, x, y, now() + t);
            used |= ask();
            push(EVENT_LEFT_RELEASE, x, y, now() + t + 40);
            used |= ask();
        }
        scripted::idle();
        return used;
    }
    // Puts the book on a row without any click, so a test can start from any place. Categories
    // count from 0 and rows from 1, as in rows().
    static void show_row(int32_t category, int32_t row) {
        book().change_category(category);
        // Written after change_category, so that the requested row stands whatever row the change
        // itself selected. The view is loaded only once current_recipe is set, because it shows
        // that recipe.
        book().list_pos = int16_t(row);
        book().current_recipe = book().get_list_recipe(row);
        book().load_recipe_view();
        book().follow_current_row();
    }
    // The text stands in for a null recipe, so a failed string comparison prints something
    // readable instead of following a null pointer. The name is the recipe's own storage, not a
    // copy.
    static const char* shown() { return book().get_recipe() ? book().get_recipe()->name : "(none)"; }
    // The standard button set back and no entry flag left.
    static void expect_closed_as_normal(const char* what) {
        const RecipeIn& b = book();
        EXPECT_EQ(b.is_open, 0) << what;
        // One sum covers all four fields: a set_menu_target of 2 left behind gives 2, and a
        // forgotten flag gives 1.
        EXPECT_EQ(b.view_only + b.offer_mode + b.browse_mode + b.set_menu_target, 0) << what;
        for (const Button* shown : {&b.duplicate_button, &b.add_to_menu_button, &b.open_menu_button})
            EXPECT_EQ(shown->head.visible, 1) << what;
        for (const Button* hidden : {&b.contest_button, &b.contest_prev_button, &b.contest_next_button,
                                     &b.prev_division_button, &b.next_division_button})
            EXPECT_EQ(hidden->head.visible, 0) << what;
    }
};

// ---- the normal book's pass

TEST_F(RecipeBookInput, ThePassLooksAtItsPartsInItsOrder) {
    // The loop below opens the book for firm, then runs act and check. A null firm gives the book
    // with the division arrows, which the two wrapping cases need.
    struct Case {
        const char* what;
        Firm* firm;
        std::function<void()> act;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"Esc with a popup open goes to the popup", &corner_bistro,
         [this] {
             book().message_popup.set_text("note");
             book().message_popup.open();
             EXPECT_EQ(esc(), 1);
         },
         [] { EXPECT_EQ(book().is_open, 1); }},
        {"Esc without a popup closes the book", &corner_bistro, [this] { EXPECT_EQ(esc(), 1); },
         [] { EXPECT_EQ(book().is_open, 0); }},
        {"the previous division wraps to the last", nullptr,
         [this] {
             book().set_division(1);
             click(book().prev_division_button);
         },
         [] {
             // With a single division the wrap would go from 1 to 1 and prove nothing, so at least
             // two are required.
             const int32_t last = recipe_res.get_division_count();
             ASSERT_GE(last, 2);
             EXPECT_EQ(book().division, last);
             // Each division owns five consecutive category slots. For last = 2 the first of them
             // is slot 5 * (2 - 1) = 5, while slot 0 belongs to division 1 and must now be hidden.
             EXPECT_EQ(book().category_slots[5 * (last - 1)].button.head.visible, 1);
             EXPECT_EQ(book().category_slots[0].button.head.visible, 0);
         }},
        {"the next division wraps to the first", nullptr,
         [this] {
             book().set_division(int16_t(recipe_res.get_division_count()));
             click(book().next_division_button);
         },
         [] { EXPECT_EQ(book().division, 1); }},
        {"a tab and back shows the recipe left there", &corner_bistro,
         [this] {
             // The arrow moves the first category from row 1 to row 2. That is the place the book
             // has to remember while the Fish tab is shown.
             click(book().next_recipe_button);
             click(book().category_slots[1].button);
             EXPECT_STREQ(shown(), "Fish") << "a category shown first opens on its first row";
             click(book().category_slots[0].button);
         },
         [] {
             EXPECT_EQ(book().list_pos, 2);
             // The expected name is looked up through the row's recipe id, so the check does not
             // depend on how the sample recipes happen to sort.
             EXPECT_STREQ(shown(), recipe_array.get(book().category_slots[0].row(2)->user_word_1)->name);
             EXPECT_EQ(book().category_slots[0].row(2)->pressed, 1);
             EXPECT_EQ(recipe_array.get(book().category_slots[0].row(1)->user_word_1)->flag, 1)
                 << "the arrow left it seen";
             EXPECT_EQ(recipe_array.get(FISH)->flag, 0) << "a tab change marks nothing seen";
         }},
        {"a list closed by a click outside blocks the zoom for 500 ms", &corner_bistro,
         [this] {
             click_at(X(140), Y(60));
             ASSERT_EQ(book().list_open, 1);
             click_at(X(450), Y(300));
             ASSERT_EQ(book().list_open, 0);
             // The loop set the clock to 50000 before the list was closed. At 50500 exactly 500 ms
             // have passed and the click is still blocked; at 50501 the same click opens the zoom,
             // so the limit itself belongs to the blocked time.
             set_clock(50500);
             click_at(X(140), Y(275));
             EXPECT_FALSE(book().zoom_popup.state & PopUpWin::OPEN) << "500 ms after";
             set_clock(50501);
             click_at(X(140), Y(275));
         },
         [] { EXPECT_TRUE(book().zoom_popup.state & PopUpWin::OPEN); }},
        {"a one-row list does not open from the name box", &corner_bistro,
         [this] {
             click(book().category_slots[4].button);
             ASSERT_STREQ(shown(), "Ice");
             // The click counts as used although nothing opens, so the answer alone would not show
             // the difference; list_open does.
             EXPECT_EQ(click_at(X(140), Y(60)), 1);
         },
         [] { EXPECT_EQ(book().list_open, 0); }},
        {"a double click is swallowed where a click is not taken", &corner_bistro,
         [this] {
             // The single click first proves that nothing at this spot takes input. The 1 from the
             // double click can then come only from its being a double click.
             EXPECT_EQ(click_at(X(450), Y(385)), 0);
             EXPECT_EQ(double_click_at(X(450), Y(385)), 1);
         },
         [] { EXPECT_EQ(book().is_open, 1); }},
    };
    // Closing, resetting the clock and reopening give each case a fresh book. The loop does not
    // reset the recipes' seen flags, and the tab case relies on FISH still being unseen, so a new
    // case that leaves FISH by an arrow belongs after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        book().close();
        set_clock(50000);
        open_book(c.firm);
        c.act();
        c.check();
    }
}

// ---- duplication and the menu commands

TEST_F(RecipeBookInput, DuplicatesCarryTheIngredientChoicesAndNumbersAndTheBookStaysOnTheOriginal) {
    food::add_ingredient("BASIL", "Basil");
    food::add_ingredient("CREAM", "Cream");
    // The two ingredients differ in quality, amount and flag, so a value that is dropped, swapped
    // or taken from the wrong batch shows up in the comparison.
    recipe_array.get(FISH)->set_ingredient(1, 75, 2.0f, 1, 0);
    recipe_array.get(FISH)->set_ingredient(2, 40, 0.5f, 0, 0);
    open_book(&corner_bistro);
    book().show_recipe(FISH);
    // The second round copies the original again, not the first copy. The number 2 is taken by
    // then, so the new name must get 3.
    for (const char* copy : {"Fish 2", "Fish 3"}) {
        SCOPED_TRACE(copy);
        click(book().duplicate_button);
        ASSERT_TRUE(book().duplicate_popup.state & PopUpWin::OPEN);
        EXPECT_STREQ(book().duplicate_popup.text, t_recipe.recipein_29());
        click(book().duplicate_popup.ok_button);
        // Recipe ids count from 1 and a copy is appended, so the array's size is also the id of
        // the newest recipe.
        const Recipe* c = recipe_array.get(recipe_array.size());
        ASSERT_STREQ(c->name, copy);
        EXPECT_EQ(c->flag, 0) << "unseen";
        ASSERT_EQ(c->get_batch_count(), 2);
        for (int32_t k = 1; k <= 2; ++k) {
            const Ingredient* a = recipe_array.get(FISH)->get_batch(k);
            const Ingredient* b = c->get_batch(k);
            // Packing the four values into vectors makes one comparison per batch, and a failure
            // prints all of them side by side.
            EXPECT_EQ(std::vector<double>({double(a->ingredient_id), double(a->quality), a->amount, double(a->flag)}),
                      std::vector<double>({double(b->ingredient_id), double(b->quality), b->amount, double(b->flag)}));
        }
        EXPECT_TRUE(book().message_popup.state & PopUpWin::OPEN);
        EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_2(copy));
        EXPECT_EQ(book().current_recipe, FISH);
        EXPECT_EQ(book().category_slots[1].row(book().list_pos)->pressed, 1);
        // The message has to be dismissed before the next round, because an open popup gets the
        // input ahead of the book's buttons.
        click(book().message_popup.ok_button);
    }
    EXPECT_EQ(rows(1), (Names{"Fish", "Fish 2", "Fish 3", "Pie", "Stew"}));

    // A name that fills the field gives way to the copy number.
    std::string long_name(60, 'x');
    // The size 61 leaves room for the 60 letters and the terminating zero.
    std::snprintf(recipe_res.get_recipe(STEW)->display_name, 61, "%s", long_name.c_str());
    book().show_recipe(STEW);
    book().duplicate_recipe();
    const std::string copy = recipe_array.get(recipe_array.size())->name;
    // The 60 letters are cut to 53 and the two characters of the suffix follow, 55 in all. Without
    // the cut the number would be lost and the copy would carry the original's name.
    EXPECT_EQ(copy, long_name.substr(0, 53) + " 2");
}

TEST_F(RecipeBookInput, EachSetMenuPathGivesItsMessage) {
    // types counts from 0 while get_type counts from 1, so types[1] is the course that get_type(2)
    // names below. With a limit of one per page, the dishes added next already fill their courses.
    recipe_res.types[0].max_per_page = 1;
    recipe_res.types[1].max_per_page = 1;
    add_to_set(1, {SALAD});
    add_to_set(2, {FISH});
    open_book(&corner_bistro);
    struct Case {
        int16_t recipe;
        uint8_t set;
        std::string text;
    };
    const Case cases[] = {
        {SALAD, 1, t_recipe.recipein_15(1)},
        {SOUP, 1, t_recipe.recipein_16()},
        {STEW, 2, t_recipe.recipein_14(recipe_res.get_type(2)->name, 2)},
        {CAKE, 2, t_recipe.recipein_28(recipe_array.get(CAKE)->name, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        book().show_recipe(c.recipe);
        // A target other than 0 sends the add button to that set menu instead of the list of
        // single dishes. It is set for each case after the recipe is shown.
        book().set_menu_target = c.set;
        click(book().add_to_menu_button);
        EXPECT_STREQ(book().message_popup.text, c.text.c_str());
        // Clears the popup's state directly, so that it cannot take the next case's click.
        book().message_popup.state = 0;
    }
    // Only CAKE gets in: page 2 ends with FISH and CAKE, page 1 still holds just SALAD. The other
    // three cases give a message and add nothing.
    EXPECT_EQ(menu().get_page(2)->get_entry_count(), 2);
    EXPECT_EQ(menu().get_page(1)->get_entry_count(), 1);
}

TEST_F(RecipeBookInput, AFullCourseKeepsTheDishOnTheMenuAtItsPrice) {
    add_dishes({FISH});
    recipe_res.types[1].max_on_menu = 1;
    open_book(&corner_bistro);
    book().show_recipe(FISH);
    // A price of the player's own, to show that the refused command does not write it: the dish
    // must still have the recipe's price afterwards.
    book().shown_price = 30.0f;
    click(book().add_to_menu_button);
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_11(recipe_res.get_type(2)->name));
    EXPECT_FLOAT_EQ(menu().get_dish(menu().find_dish(FISH))->price, recipe_array.get(FISH)->price);
    EXPECT_EQ(menu().get_dish_count(), 1);
}

TEST_F(RecipeBookInput, TheMenuButtonOpensTheFoodMenuBookAtTheDishOrTheSetMenu) {
    add_dishes({BREAD, SALAD, SOUP, FISH, PIE, STEW, CAKE, TART});
    add_to_set(2, {PIE});
    struct Case {
        int16_t recipe;
        uint8_t set;
        // A function rather than a number, because the page is asked for only after the click has
        // opened the food-menu book.
        std::function<int32_t()> page;
    };
    const Case cases[] = {
        {TART, 0, [] { return food_menu_interface.find_recipe_page(TART); }},
        {BREAD, 0, [] { return food_menu_interface.find_recipe_page(BREAD); }},
        {PIE, 2, [] { return section(FdMenuIn::SET2_SECTION).first_page; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recipe);
        // The food-menu book is shut before each case, so that is_open = 1 afterwards can only
        // come from this click.
        food_menu_interface.close();
        food_menu_interface.is_open = 0;
        open_book(&corner_bistro);
        book().show_recipe(c.recipe);
        book().set_menu_target = c.set;
        click(book().open_menu_button);
        ASSERT_EQ(food_menu_interface.is_open, 1);
        const int32_t page = c.page();
        ASSERT_GT(page, 0);
        // The left page of a spread is odd. A dish on page 5 gives 5, and one on page 4 gives 3,
        // since it lies on the right.
        EXPECT_EQ(food_menu_interface.left_page, page % 2 ? page : page - 1);
        expect_closed_as_normal("the recipe book gives way");
    }
    EXPECT_GT(food_menu_interface.left_page, 1) << "the set menu lies beyond the first spread";

    // Without a menu the buttons take no click.
    food_menu_interface.close();
    food_menu_interface.is_open = 0;
    open_book(nullptr);
    draw();
    EXPECT_EQ(click(book().open_menu_button), 0);
    EXPECT_EQ(book().add_to_menu_button.head.enabled, 0);
    EXPECT_EQ(food_menu_interface.is_open, 0);
}

// ---- the entries

TEST_F(RecipeBookInput, TheViewOnlyBookTakesOnlyItsCloseButtonsThePreviewAndTheZoom) {
    open_book(&corner_bistro);
    book().close();
    book().open_view_only(BREAD);
    ASSERT_EQ(book().view_only, 1);
    // The list is narrowed to the requested recipe and its copy; the other recipes of the course
    // are absent.
    EXPECT_EQ(rows(0), (Names{"Bread", "Bread 2"}));
    EXPECT_EQ(book().contest_button.head.visible, 1);
    EXPECT_EQ(book().duplicate_button.head.visible, 0);
    EXPECT_EQ(book().menu_recipes_tab.head.visible, 0);
    const int32_t shown_recipe = book().current_recipe;
    // Both clicks would change the recipe or the category in the normal book. The checks after
    // them show that the view-only pass leaves the page where it was.
    for (const Button* ignored : {&book().next_recipe_button, &book().category_slots[1].button})
        click(*ignored);
    click_at(X(140), Y(60));
    EXPECT_EQ(book().current_recipe, shown_recipe);
    EXPECT_EQ(book().list_open, 0);
    EXPECT_EQ(book().current_category, 0);
    EXPECT_EQ(double_click_at(X(450), Y(385)), 1) << "swallowed";

    click_at(X(140), Y(275));
    ASSERT_TRUE(book().zoom_popup.state & PopUpWin::OPEN);
    click(book().zoom_popup.ok_button);
    EXPECT_FALSE(book().zoom_popup.state & PopUpWin::OPEN);
    click(book().contest_button);
    expect_closed_as_normal("view-only");
}

TEST_F(RecipeBookInput, TheOfferHandsTheChosenVariantToTheDialog) {
    open_book(&corner_bistro);
    book().close();
    // Cleared first, so that finding the copy's id there later proves that the button handed it
    // over.
    offer_favor_food_panel.offer_recipe = 0;
    book().open_for_offer(BREAD);
    ASSERT_EQ(book().offer_mode, 1);
    EXPECT_EQ(book().view_only, 0);
    // Unlike in the view-only book, the arrow works here: it steps from Bread to its copy, which
    // becomes the choice.
    click(book().next_recipe_button);
    EXPECT_EQ(book().current_recipe, bread_copy);
    click(book().contest_button);
    EXPECT_EQ(offer_favor_food_panel.offer_recipe, bread_copy);
    expect_closed_as_normal("offer");
}

TEST_F(RecipeBookIngredients, TheBrowsingBookChangesNoIngredientAndOffersNoSupplier) {
    const int32_t basil = row(book().base_rows, 1)->ingredient;
    // The counterpart to the later check: the ingredient can be changed in the normal book, so the
    // refusal below is due to browsing.
    ASSERT_TRUE(book().can_change_ingredient(basil));
    book().close();
    book().open_browse();
    ASSERT_EQ(book().browse_mode, 1);
    EXPECT_EQ(book().is_open, 1);
    EXPECT_STREQ(book().get_recipe()->name, "Bread");
    EXPECT_EQ(book().contest_button.head.visible, 1);
    EXPECT_EQ(book().add_to_menu_button.head.visible, 0);
    const int32_t browsed = row(book().base_rows, 1)->ingredient;
    EXPECT_FALSE(book().can_change_ingredient(browsed));
    EXPECT_FALSE(book().is_ingredient_supplied(browsed));
    // The hovered row draws no quality buttons, so a click there changes nothing.
    const int32_t quality = batch(BASIL)->quality;
    // The mouse is put on the middle of the row and a frame is drawn, since hovering is what would
    // bring up the quality buttons. Only then is the place of the button clicked.
    IngredientRow* r = row(book().base_rows, 1);
    input_device.mouse_x = (r->row_button.x1 + r->row_button.x2) / 2;
    input_device.mouse_y = (r->row_button.y1 + r->row_button.y2) / 2;
    draw();
    click(r->quality_up_button);
    EXPECT_EQ(int(batch(BASIL)->quality), int(quality));
}

TEST_F(RecipeBookInput, TheContestArrowsCrossCategoriesAndOnlyTheChoosingStateChooses) {
    CookCont contest;
    contest.phase = CookCont::PHASE_ROUND;
    contest_input = &contest;
    open_book(&corner_bistro);
    // The book was opened the normal way, which leaves these three hidden, so the test shows them
    // itself.
    for (Button* b : {&book().contest_button, &book().contest_prev_button, &book().contest_next_button})
        RecipeIn::show_button(*b, true);
    const int32_t first = book().category_slots[0].count();
    struct Step {
        int32_t category, row; // shown before the click
        int32_t dir;
        int32_t to_category, to_row;
    };
    // Each step gives the category and row shown, the direction, and the category and row
    // expected. Categories count from 0 and rows from 1; first is the row count of category 0, so
    // the last step starts on its final row.
    const Step steps[] = {
        {1, 3, 1, 2, 1},     // Stew, the last of its course, to the first cake
        {4, 1, 1, 0, 1},     // the last course with recipes to the first
        {0, 1, -1, 4, 1},    // and back
        {2, 1, -1, 1, 3},    // to the last row of the course before
        {0, 2, -1, 0, 1},    // within a course
        {0, first, 1, 1, 1}, // past the end of the first course
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.category << "/" << s.row << (s.dir > 0 ? " next" : " previous"));
        show_row(s.category, s.row);
        // Kept before the click, because current_recipe names the new recipe afterwards.
        const int32_t left = book().current_recipe;
        EXPECT_EQ(click(s.dir > 0 ? book().contest_next_button : book().contest_prev_button), 1);
        EXPECT_EQ(book().current_category, s.to_category);
        EXPECT_EQ(book().list_pos, s.to_row);
        EXPECT_EQ(book().category_slots[s.to_category].row(s.to_row)->pressed, 1);
        EXPECT_EQ(book().category_slots[s.to_category].button.pressed, 1);
        EXPECT_EQ(recipe_array.get(left)->flag, 1) << "the recipe left is seen";
    }

    // Choosing: another recipe clears the choices that depend on it, the same one keeps them.
    const int16_t lot = 3;
    contest.recipe = PIE;
    // PIE is the recipe before the first round, so choosing FISH is a change and empties the list
    // after one lot was added. The second round adds a lot and chooses FISH again, which leaves 1.
    // A list never emptied would hold 2, one emptied both times 0.
    for (int16_t chosen : {FISH, FISH}) {
        contest.ingredients.add(&lot);
        book().show_recipe(chosen);
        EXPECT_EQ(click(book().contest_button), 1);
        EXPECT_EQ(contest.recipe, chosen);
        // The cooking screen's preview of the dish is the screen's own test (it needs its scene).
        expect_closed_as_normal("the contest's choice");
        // Choosing closes the book and hides the contest buttons again, so both are restored for
        // the next round and for the check that follows the loop.
        open_book(&corner_bistro);
        RecipeIn::show_button(book().contest_button, true);
    }
    EXPECT_EQ(contest.ingredients.count, 1) << "the second choice kept the choices";

    // While the round runs the button only closes the book.
    contest.phase = CookCont::PHASE_COOKING;
    // Set to 0 so that a preview started by the button would be noticed. STEW is on show, yet the
    // contest must keep FISH.
    cook_cont_cs_panel.shown_dish = 0;
    book().show_recipe(STEW);
    click(book().contest_button);
    EXPECT_EQ(contest.recipe, FISH);
    EXPECT_EQ(cook_cont_cs_panel.shown_dish, 0);
    EXPECT_EQ(book().is_open, 0);
    // contest is local to this test, so the fixture must not keep pointing at it.
    contest_input = nullptr;
}

TEST_F(RecipeBookInput, EveryWayOfClosingRestoresTheStandardButtons) {
    struct Case {
        const char* what;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"view-only, close button", [] { book().open_view_only(FISH); },
         [this] { click(book().close_button); }},
        {"view-only, Esc", [] { book().open_view_only(FISH); }, [this] { esc(); }},
        {"a recipe id of nothing opens an empty book", [] { book().open_view_only(999); },
         [this] {
             // An id that matches no recipe leaves no rows in any category, but the book still
             // opens and has to close like the others.
             EXPECT_EQ(total_rows(), 0);
             EXPECT_EQ(book().is_open, 1);
             click(book().contest_button);
         }},
        {"offer, close button", [] { book().open_for_offer(FISH); },
         [this] { click(book().close_button); }},
        {"offer of nothing, Esc", [] { book().open_for_offer(999); }, [this] { esc(); }},
        {"browse, contest button", [] { book().open_browse(); },
         [this] { click(book().contest_button); }},
        // Over the ingredient window the book stays while the city's panels close; it goes with
        // the dialogs.
        {"browse, the city view closing its panels and dialogs", [] { book().open_browse(); },
         [] {
             // The two calls differ only in the last argument, which includes the dialogs: the
             // first keeps the browsing book, the second closes it.
             city_view.close_all_panels(false, false, false);
             EXPECT_EQ(book().is_open, 1) << "kept over the ingredient window";
             city_view.close_all_panels(false, false, true);
         }},
        {"the normal book for a set menu, Esc",
         [] {
             book().open_for_current_firm();
             book().is_open = 1;
             // Set by hand so that closing has something to clear; expect_closed_as_normal
             // requires 0.
             book().set_menu_target = 2;
         },
         [this] { esc(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select(&corner_bistro);
        city_view.cached_selected_firm = &corner_bistro;
        c.open();
        // Without this check a book that never opened would pass as closed.
        ASSERT_EQ(book().is_open, 1);
        c.close();
        expect_closed_as_normal(c.what);
    }
}

// ---- the 3D views

TEST_F(RecipeBookInput, TheDirectionalLightBrightensTheDishAndTheZoomDrawsInItsOwnView) {
    open_book(&corner_bistro);
    ASSERT_NE(book().dish_actor, nullptr);
    // The camera is read from the view and only its heading is changed, a quarter turn in radians.
    // Both views get the same camera, so the disc faces the viewer in each.
    ViewCamera camera;
    book().view3d->get_camera(&camera);
    camera.heading = -1.5707964f; // the sample disc shows its face from here
    book().view3d->set_camera(&camera);
    book().zoom_view3d->set_camera(&camera);
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    // Draws the page first, then the requested 3D views over it, and captures the whole screen.
    // Two frames with the same flags differ only by what the test changed between them.
    const auto frame = [&](bool preview, bool zoom) {
        render([](uint8_t layer) {
            book().disp(layer);
            book().disp_overlay(layer);
        });
        if (preview) book().render_preview();
        if (zoom) book().render_zoom();
        return capture(0, 0, w - 1, h - 1);
    };
    // The sum of the three channels, from 0 to 765; 0xFFD700 gives 255 + 215 + 0 = 470.
    const auto brightness = [](uint32_t c) { return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255); };
    // The pixels that differ between two frames: inside the view strictly, and elsewhere.
    const auto changes = [&](const Capture& a, const Capture& b, const View3D* v, int32_t& inside, int32_t& outside,
                             int64_t& gain) {
        // The counters are reset on each call, so the caller can use the same variables for both
        // comparisons.
        inside = outside = 0;
        gain = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (a.at(x, y) == b.at(x, y)) continue;
                // The pixels on all four edges of the view count as inside.
                const bool in = x >= v->x1 && x <= v->x2 && y >= v->y1 && y <= v->y2;
                (in ? inside : outside)++;
                // Widened to a signed type before subtracting, so a pixel that gets darker lowers
                // the gain instead of wrapping to a huge value.
                gain += int64_t(brightness(b.at(x, y))) - brightness(a.at(x, y));
            }
    };
    Light* sun = book().plate_scene.lights[0];
    ASSERT_EQ(book().plate_scene.light_count, 2);
    sun->intensity = 0.0f;
    sun->set_changed();
    // The reference frame with the first light at zero. The next frame changes nothing but that
    // light, so the differing pixels are its effect.
    const Capture ambient_only = frame(true, false);
    sun->intensity = 1.0f;
    sun->set_changed();
    const Capture lit = frame(true, false);
    int32_t inside = 0, outside = 0;
    int64_t gain = 0;
    changes(ambient_only, lit, book().view3d, inside, outside, gain);
    EXPECT_GT(inside, 50) << "the directional light reaches the dish";
    EXPECT_GT(gain, 0) << "and brightens it";
    EXPECT_EQ(outside, 0);

    book().zoom_popup.open();
    // Taken with the popup already open, so that its frame appears in both captures and cancels
    // out. Only the pass of render_zoom remains as a difference.
    const Capture popup = frame(true, false);
    const Capture zoomed = frame(true, true);
    changes(popup, zoomed, book().zoom_view3d, inside, outside, gain);
    EXPECT_GT(inside, 200) << "the zoomed dish";
    EXPECT_EQ(outside, 0) << "nothing outside the zoom view";
}
