// The recipe book over the sample world: its lists and their filters, opening and closing,
// the turning dish, the page, the drop-down list and the ingredient rows drawn offscreen.
#include "RecipeBookWorld.h"

// ---- lists

TEST_F(RecipeBook, BuildListsFiltersAloneAndTogether) {
    food::add_ingredient("BASIL", "Basil");
    food::add_ingredient("EGG", "Egg");
    food::add_ingredient("SALT", "Salt");
    // Fish holds two of the wanted ingredients (1 and 2), Pie two (1 and 3) and Stew one (3). A
    // minimum of 2 must therefore list Fish and Pie, and a minimum of 1 must list Stew as well.
    recipe_array.get(FISH)->set_ingredient(1, 60, 1.0f, 1, 0);
    recipe_array.get(FISH)->set_ingredient(2, 60, 1.0f, 1, 0);
    recipe_array.get(STEW)->set_ingredient(3, 60, 1.0f, 1, 0);
    recipe_array.get(PIE)->set_ingredient(1, 60, 1.0f, 1, 0);
    recipe_array.get(PIE)->set_ingredient(3, 60, 1.0f, 1, 0);
    const int16_t wanted[3] = {1, 2, 3};
    struct Case {
        const char* what;
        Firm* firm;
        int16_t cls, type, recipe_id, recipe_pos, min_ingredients;
        std::vector<std::pair<int32_t, Names>> lists; // every list that has rows
    };
    Firm* bistro = &corner_bistro;
    // The numbers after the firm are class, type, recipe id, recipe position and minimum
    // ingredients, with 0 for no filter. Types count from 1 and lists from 0, so type 2 fills list
    // 1. In the position case the class, the type and the id all disagree with STEW, and the
    // position still wins.
    const std::vector<Case> cases = {
        {"no filter, the bistro's class 1: division 2 recipes have no category", bistro, 0, 0, 0, 0, 0,
         {{0, {"Bread", "Bread 2", "Brunch", "Salad", "Soup"}},
          {1, {"Fish", "Pie", "Stew"}},
          {2, {"Cake", "Tart"}},
          {4, {"Ice"}}}},
        {"no restaurant: the main type", nullptr, 0, 0, 0, 0, 0,
         {{0, {"Bread", "Bread 2", "Brunch", "Salad", "Soup"}},
          {1, {"Fish", "Pie", "Stew"}},
          {2, {"Cake", "Tart"}},
          {4, {"Ice"}},
          {5, {"Coffee"}}}},
        {"recipe id: the recipe and its copy", bistro, 0, 0, BREAD, 0, 0, {{0, {"Bread", "Bread 2"}}}},
        {"recipe position: one row whatever else", bistro, 5, 3, SOUP, STEW, 2, {{1, {"Stew"}}}},
        {"type 2", bistro, 0, 2, 0, 0, 0, {{1, {"Fish", "Pie", "Stew"}}}},
        {"class 5 with no restaurant: its division's type", nullptr, 5, 0, 0, 0, 0, {{5, {"Brunch", "Coffee"}}}},
        {"class 5 for the bistro: the type of the class's division", bistro, 5, 0, 0, 0, 0, {{5, {"Brunch"}}}},
        {"class and type", nullptr, 1, 1, 0, 0, 0, {{0, {"Bread", "Bread 2", "Brunch", "Salad", "Soup"}}}},
        {"two of three ingredients", bistro, 0, 0, 0, 0, 2, {{1, {"Fish", "Pie"}}}},
        {"one of three ingredients with a type", bistro, 0, 2, 0, 0, 1, {{1, {"Fish", "Pie", "Stew"}}}},
    };
    for (const Case& c : cases) {
        select(c.firm);
        // The selection and the cached firm change together, so that each case runs with the two
        // agreeing, including the cases where both are null.
        city_view.cached_selected_firm = c.firm;
        // The length of the wanted array goes in as 0 when no minimum is set, although the pointer
        // is still passed. That switches the ingredient filter off for those cases.
        book().build_lists(c.cls, c.type, c.recipe_id, c.recipe_pos, c.min_ingredients, c.min_ingredients ? 3 : 0,
                           wanted);
        // The loop below looks just at the lists named in the case. Comparing the sum with
        // total_rows also catches rows that landed in a list the case leaves out. For the first
        // case the sum is 5 + 3 + 2 + 1 = 11.
        int32_t expected_total = 0;
        for (const auto& [category, names] : c.lists) {
            EXPECT_EQ(rows(category), names) << c.what << ", category " << category;
            expected_total += int32_t(names.size());
        }
        EXPECT_EQ(total_rows(), expected_total) << c.what;
    }
}

TEST_F(RecipeBook, NamesSortByteWiseAndTheMenuListsHoldEachDishOnce) {
    // These names mix upper and lower case on purpose. In byte order 'Z' (0x5A) comes before 'a'
    // (0x61), so "Zest" must sort ahead of "apple", where a sort that ignores case would put it
    // last. The copy "Bread 2" has its own entry and keeps its name.
    std::strcpy(recipe_array.get(SALAD)->name, "apple");
    std::strcpy(recipe_array.get(SOUP)->name, "Zest");
    std::strcpy(recipe_array.get(BREAD)->name, "bread");
    select(&corner_bistro);
    city_view.cached_selected_firm = &corner_bistro;
    book().build_lists(0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(rows(0), (Names{"Bread 2", "Brunch", "Zest", "apple", "bread"}));

    add_dishes({FISH, SALAD, STEW});
    // The lists still hold the 11 rows of the build above. The total of 3 afterwards shows that
    // building from the menu replaces them and does not add to them.
    book().build_menu_lists();
    EXPECT_EQ(rows(0), Names{"apple"});
    EXPECT_EQ(rows(1), (Names{"Fish", "Stew"}));
    EXPECT_EQ(total_rows(), 3) << "Pie is known but not on the menu";
}

TEST_F(RecipeBook, GetListRecipeAnswersWithinTheCurrentList) {
    open_book(&corner_bistro);
    ASSERT_EQ(book().current_category, 0);
    // List positions count from 1. The current list is Bread, Bread 2, Brunch, Salad, Soup, so 1
    // and 5 are its ends, and 0 and 6 fall just outside and answer 0, which stands for no recipe.
    EXPECT_EQ(book().get_list_recipe(1), BREAD);
    EXPECT_EQ(book().get_list_recipe(5), SOUP);
    EXPECT_EQ(book().get_list_recipe(0), 0);
    EXPECT_EQ(book().get_list_recipe(6), 0);
}

// ---- opening and closing

TEST_F(RecipeBook, OpenKeepsAListedRecipeElseShowsTheFirstRowOfTheFirstNonEmptyCategory) {
    // The recipe is set before the book opens, because opening looks at the value left there. Stew
    // is the third row of Fish, Pie, Stew in list 1, so that row and that tab must both come up
    // pressed.
    book().current_recipe = STEW;
    open_book(&corner_bistro);
    EXPECT_EQ(book().current_recipe, STEW);
    EXPECT_EQ(book().current_category, 1);
    EXPECT_EQ(book().list_pos, 3);
    EXPECT_EQ(book().category_slots[1].row(3)->pressed, 1);
    EXPECT_EQ(book().category_slots[1].button.pressed, 1);
    book().close();

    book().current_recipe = coffee; // not listed for the bistro
    open_book(&corner_bistro);
    EXPECT_EQ(book().current_recipe, BREAD);
    EXPECT_EQ(book().current_category, 0);
    EXPECT_EQ(book().list_pos, 1);
    book().close();

    // A class that no known recipe has: nothing selected, the shown recipe stays.
    corner_bistro.cuisine_class = 3;
    // The class list belongs to the recipe's resource entry, not to its entry in recipe_array. One
    // assignment for BREAD has to take "Bread 2" out as well, since the total of 0 below counts it
    // too.
    for (int16_t r : {BREAD, CAKE, FISH, PIE, SALAD, SOUP, STEW, TART, ICE})
        recipe_res.get_recipe(r)->class_list = {1};
    book().current_recipe = coffee;
    open_book(&corner_bistro);
    EXPECT_EQ(total_rows(), 0);
    EXPECT_EQ(book().current_recipe, coffee);
}

TEST_F(RecipeBook, TheDivisionAndItsArrowsFollowTheFilters) {
    struct Case {
        const char* what;
        int16_t cls, type, recipe_id, recipe_pos;
        int16_t division;
        bool arrows;
    };
    const Case cases[] = {
        {"no filter keeps the division", 0, 0, 0, 0, 1, true},
        {"recipe position: its first class", 1, 0, 0, coffee, 2, false},
        {"recipe id", 0, 0, BREAD, 0, 1, false},
        {"type", 0, 6, 0, 0, 2, false},
        {"class", 5, 0, 0, 0, 2, false},
    };
    select(nullptr);
    city_view.cached_selected_firm = nullptr;
    for (const Case& c : cases) {
        // Going back to division 1 before each case makes an expected 2 prove that the filter
        // moved the book. The book is not closed between cases, so open must also work on a book
        // that is already open.
        book().set_division(1);
        book().open(c.cls, c.type, c.recipe_id, c.recipe_pos, 0, 0, nullptr);
        EXPECT_EQ(book().division, c.division) << c.what;
        EXPECT_EQ(book().prev_division_button.head.visible, c.arrows ? 1 : 0) << c.what;
        EXPECT_EQ(book().next_division_button.head.visible, c.arrows ? 1 : 0) << c.what;
        // Tabs come in groups of five: 0 to 4 belong to division 1, 5 to 9 to division 2 and 10 to
        // 14 to division 3. The integer division does the grouping; for tab 7 it gives 7 / 5 + 1 =
        // 2.
        for (int32_t i = 0; i < 15; ++i)
            EXPECT_EQ(book().category_slots[i].button.head.visible, i / 5 + 1 == book().division ? 1 : 0)
                << c.what << " tab " << i;
    }
    // A game of one division: the arrows stay hidden and only its five tabs are used.
    cur_game.campaign_id = 1; // the first campaign
    book().open(0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(book().prev_division_button.head.visible, 0);
    // With no restaurant and no filter the lists hold 12 rows, one of them Coffee in list 5. That
    // list belongs to the second division, which this game does not have, so 11 rows remain.
    EXPECT_EQ(total_rows(), 11) << "no coffee type is in play";
}

TEST_F(RecipeBook, TheSixthTutorialOpensOnTheStuffedPepper) {
    std::strcpy(recipe_res.get_recipe(SOUP)->code, "STUFFEDP");
    // The recipe now has two entries in recipe_array, both with the code the tutorial looks for.
    // Opening must choose the later one, and the assertion makes sure that the two can be told
    // apart.
    const int16_t last = recipe_array.add_recipe(SOUP, false, 0);
    ASSERT_GT(last, SOUP);
    tutorial_state.tutorial_number = 6;
    tutorial_state.step = 24;
    open_book(&corner_bistro);
    EXPECT_EQ(book().current_recipe, last);
    EXPECT_EQ(book().current_category, 0);
    tutorial_state.step = 23;
    book().close();
    // Without this reset the second opening would keep the recipe still shown, since it is listed,
    // and the result would say nothing about the tutorial step. With 0 there the book falls back
    // to the first row.
    book().current_recipe = 0;
    open_book(&corner_bistro);
    EXPECT_EQ(book().current_recipe, BREAD);
}

TEST_F(RecipeBook, ShowRecipeSelectsItsRowWhereverItIsListed) {
    open_book(&corner_bistro);
    book().show_recipe(TART);
    EXPECT_EQ(book().current_category, 2);
    EXPECT_EQ(book().list_pos, 2);
    EXPECT_EQ(book().category_slots[2].row(2)->pressed, 1);
    // Opening pressed row 1 of list 0. Moving to a recipe in another list must release that row,
    // or two rows would look selected.
    EXPECT_EQ(book().category_slots[0].row(1)->pressed, 0);
    // Not listed: shown, no row down, the category stays.
    book().show_recipe(coffee);
    EXPECT_EQ(book().current_recipe, coffee);
    EXPECT_EQ(book().current_category, 2);
    EXPECT_EQ(book().category_slots[2].row(2)->pressed, 0);
    // A number with no recipe behind it is ignored. The unlisted but existing coffee above is
    // shown, so the two cases differ.
    book().show_recipe(999);
    EXPECT_EQ(book().current_recipe, coffee);
}

TEST_F(RecipeBook, CloseMarksTheShownRecipeSeenRestoresTheButtonsAndReleasesTexturesLater) {
    open_book(&corner_bistro);
    // Both buttons are set to the opposite of what closing leaves behind, so the checks below
    // cannot pass on values that were already right.
    book().contest_button.head.visible = 1;
    book().duplicate_button.head.visible = 0;
    ASSERT_EQ(recipe_array.get(BREAD)->flag, 0);
    ASSERT_NE(book().textures.get(0), nullptr);
    book().close();
    EXPECT_EQ(book().is_open, 0);
    EXPECT_EQ(recipe_array.get(BREAD)->flag, 1);
    EXPECT_EQ(book().duplicate_button.head.visible, 1);
    EXPECT_EQ(book().contest_button.head.visible, 0);
    EXPECT_EQ(book().prev_division_button.head.visible, 0);
    EXPECT_EQ(total_rows(), 0);
    EXPECT_EQ(book().close_time, 50000u);
    // Closing with no recipe marks nothing and still restores the buttons.
    book().current_recipe = 0;
    book().duplicate_button.head.visible = 0;
    book().close();
    EXPECT_EQ(book().duplicate_button.head.visible, 1);

    // Textures are kept until 10000 clock units after closing. At 59999 only 9999 have passed
    // since 50000 and they stay; at 60000 they go and close_time returns to 0. The second close
    // ran at the same clock value, so it does not move the limit.
    set_clock(59999);
    book().update();
    EXPECT_NE(book().textures.get(0), nullptr) << "kept for a reopening";
    set_clock(60000);
    book().update();
    EXPECT_EQ(book().textures.get(0), nullptr);
    EXPECT_EQ(book().close_time, 0u);
}

TEST_F(RecipeBook, MenuModeFallsBackToAllRecipesWhenTheRestaurantIsDeselected) {
    add_dishes({FISH});
    open_book(&corner_bistro);
    book().free_lists();
    // The mode has to be set before open, because opening chooses by it which lists to build. With
    // Fish as the one dish on the menu the total is 1.
    book().menu_mode = 1;
    book().open(0, 0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(total_rows(), 1);
    select(nullptr);
    city_view.cached_selected_firm = nullptr;
    // Losing the restaurant is noticed in update, not at the moment of deselection. That pass must
    // both leave menu mode and rebuild the lists, hence the two checks after it.
    book().update();
    EXPECT_EQ(book().menu_mode, 0);
    EXPECT_GT(total_rows(), 1);
}

// ---- the turning dish

TEST_F(RecipeBook, TheDishTurnsWithTheFrameClockAndCarriesItsOwnerKinds) {
    open_book(&corner_bistro);
    ASSERT_NE(book().dish_actor, nullptr);
    EXPECT_EQ(book().dish_actor->owner, recipe_res.get_recipe(BREAD));
    EXPECT_EQ(recipe_res.get_recipe(BREAD)->type, OBJ_RECIPE_PREVIEW);
    const Plane* p = book().dish_actor->plane;
    ASSERT_NE(p, nullptr);
    for (int32_t i = 0; i < p->material_count; ++i) {
        EXPECT_EQ(p->materials[i].diffuse, 0xFFFFFFFFu);
        EXPECT_EQ(p->materials[i].specular, 0u);
    }
    ViewCamera c0;
    book().view3d->get_camera(&c0);
    book().update();
    // The dish turns one radian for each 7000 clock units. c0 was read before an update at the
    // unmoved clock, so the difference of 1.0 also shows that this earlier update turned nothing.
    set_clock(50000 + 7000);
    book().update();
    ViewCamera c1;
    book().view3d->get_camera(&c1);
    EXPECT_NEAR(c1.heading - c0.heading, 1.0f, 1e-4f);
    set_clock(50000 + 7000 + 21000); // three more radians: past pi, wrapped
    book().update();
    book().view3d->get_camera(&c1);
    EXPECT_GT(c1.heading, -3.1415927f);
    EXPECT_LE(c1.heading, 3.1415927f);
    // The 28000 units in all make 4 radians, which carries the heading past pi. One full turn
    // comes off, so it ends about 2.28 below where it began. The allowed range leaves out -pi and
    // includes pi.
    EXPECT_NEAR(c1.heading, c0.heading + 4.0f - 2.0f * 3.1415927f, 1e-3f);
}

TEST_F(RecipeBook, ARecipeWithoutADishModelShowsItsPageWithoutAnActor) {
    RecipeInfo* soup = recipe_res.get_recipe(SOUP);
    soup->dish_models[0] = new ActorDef; // a model that could not be loaded
    open_book(&corner_bistro);
    book().show_recipe(SOUP);
    EXPECT_EQ(book().current_recipe, SOUP);
    EXPECT_EQ(book().dish_actor, nullptr);
    EXPECT_EQ(book().plate_actor, nullptr);
    // The price is filled in even though no actor was made. A model that fails must not cut
    // show_recipe short, or the page would keep the figures of the recipe shown before.
    EXPECT_FLOAT_EQ(book().shown_price, 3.0f);
    draw();
    const Capture f = capture(X(0), Y(0), X(630), Y(406));
    EXPECT_EQ(f.at(X(300), Y(380)), PAGE) << "the page still draws";
}

TEST_F(RecipeBook, ThePreviewDrawsInsideItsRectangleOnlyAndNotWhileTheTutorialGateIsClosed) {
    open_book(&corner_bistro);
    ASSERT_NE(book().dish_actor, nullptr);
    // The page and the dish are drawn in two steps, first the flat layers and then the 3D preview
    // on top. Leaving out the second step gives a picture of the page alone to compare with.
    const auto draw_page = [this](bool preview) {
        render([](uint8_t layer) { book().disp(layer); });
        if (preview) book().render_preview();
    };
    // The sample dish is a flat disc that shows its face from this side of the turn.
    ViewCamera camera;
    book().view3d->get_camera(&camera);
    camera.heading = -1.5707964f;
    book().view3d->set_camera(&camera);
    draw_page(false);
    // A capture is given its corners in screen coordinates, and at() takes screen coordinates too,
    // not offsets from the corner. The same pixel can so be read from two captures with one pair
    // of numbers.
    const Capture before = capture(X(0), Y(180), X(300), Y(370));
    draw_page(true);
    const Capture after = capture(X(0), Y(180), X(300), Y(370));
    int32_t changed_inside = 0, changed_outside = 0;
    for (int32_t y = Y(180); y <= Y(370); ++y)
        for (int32_t x = X(0); x <= X(300); ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            // The captured area reaches past the preview on all four sides, in page units by 15 on
            // the left, 35 on the right and 25 above and below. A dish drawn over its border would
            // therefore be counted as a change outside.
            const bool inside = x >= X(15) && x <= X(265) && y >= Y(205) && y <= Y(345);
            (inside ? changed_inside : changed_outside)++;
        }
    EXPECT_GT(changed_inside, 50) << "the dish's pixels";
    EXPECT_EQ(changed_outside, 0);
    EXPECT_EQ(before.at(X(20), Y(210)), PREVIEW_BACK);

    // The gate needs the tutorial and an option menu that is both created and visible. While it is
    // closed both drawing steps hold back, so the pixel in the middle stays black and does not
    // even show the preview's background.
    tutorial_state.tutorial_number = 2;
    option_menu.created = option_menu.visible = 1;
    draw_page(true);
    const Capture gated = capture(X(0), Y(180), X(300), Y(370));
    option_menu.created = option_menu.visible = 0;
    EXPECT_EQ(gated.at(X(140), Y(275)), 0x000000u) << "neither the page nor the dish";
}

// ---- the page

TEST_F(RecipeBook, ThePanelShowsTheTabsOfOneDivision) {
    open_book(&corner_bistro);
    draw();
    const Capture f = capture(X(0), Y(0), X(630), Y(406));
    // Tabs stand 32 units apart from x = 94, and the extra 15 lands inside a tab. The place at 94
    // + 96 is thus the fourth tab, which is list 3 and type 4.
    EXPECT_EQ(f.at(X(94 + 15), Y(25)), TAB_DOWN) << "the current category";
    EXPECT_EQ(f.at(X(94 + 32 + 15), Y(25)), TAB_UP) << "a category with rows";
    EXPECT_EQ(f.at(X(94 + 96 + 15), Y(25)), TAB_OFF) << "type 4 has no recipe";
    book().set_division(2);
    draw();
    const Capture g = capture(X(0), Y(0), X(630), Y(406));
    // The same place on the screen now belongs to list 5, since division 2 puts its own five tabs
    // where those of division 1 were. The hidden slot 0 below confirms that the two do not
    // overlap.
    EXPECT_EQ(g.at(X(94 + 15), Y(25)), TAB_OFF) << "type 6 holds nothing for the bistro";
    EXPECT_EQ(book().category_slots[0].button.head.visible, 0);
}

TEST_F(RecipeBook, ThePageShowsStarsAppliancesClocksAndTheOverlayIcons) {
    RecipeInfo* info = recipe_res.get_recipe(BREAD);
    info->step_count = 3;
    // In each step the second number is the appliance and the third the time. The times add up to
    // 10 + 10 + 0 = 20, so the third step brings in another appliance without changing the clocks.
    info->steps[0] = {1, 16, 10};
    info->steps[1] = {1, 16, 10}; // the same appliance: its place stays empty
    info->steps[2] = {1, 20, 0};
    float r = 0;
    // The rating depends on the ingredients as well as on the base, so a fitting base is searched
    // for instead of fixed. The loop stops at the first one that gives at least two whole stars
    // and a half, such as 2.5, and that base stays in the recipe for the drawing.
    for (int16_t base = 0; base <= 100; ++base) {
        info->base_rating = base;
        r = recipe_array.get(BREAD)->get_food_rating(nullptr, false, false);
        if (r >= 2.0f && r - std::floor(r) >= 0.5f) break;
    }
    ASSERT_GE(r - std::floor(r), 0.5f);
    add_dishes({BREAD});
    recipe_array.get(BREAD)->contest_wins[0] = "Harbour";
    open_book(&corner_bistro);
    ASSERT_EQ(book().current_recipe, BREAD);
    draw();
    const Capture f = capture(X(0), Y(0), X(630), Y(406));
    const int32_t q = misc.round((info->base_rating + recipe_array.get(BREAD)->get_ingredient_quality(nullptr)) / 2.0);
    // The stars are placed leftwards from the figure, so their positions depend on how wide it is
    // drawn. The same text, format and font have to be measured here; any difference would shift
    // all the star positions below.
    const int32_t w = font_verdana_10.text_width(misc.format_number(-q, 3), -1, 0, 0, 1.0f);
    const int32_t whole = int32_t(r);
    for (int32_t k = 0; k < whole; ++k)
        EXPECT_EQ(f.at(X(106 - w - 12 * k + 5), Y(152)), STAR) << "full star " << k;
    EXPECT_EQ(f.at(X(118 - w + 5), Y(152)), HALF_STAR) << "the half star nearest the figure";
    // For a rating of 2.5 the half star is at 118 - w and the full ones are at 106 - w and 94 - w.
    // This looks at 82 - w, where a third full star would be if the rating were rounded up.
    EXPECT_NE(f.at(X(106 - w - 12 * whole + 5), Y(152)), STAR);

    // Appliance places run from right to left, 28 units apart: 238, 210, 182. A repeated appliance
    // uses up its place without drawing in it, so the stove appears at 182 and does not move up to
    // 210.
    EXPECT_EQ(f.at(X(238 + 12), Y(169)), NOT_OWNED) << "the grill";
    EXPECT_NE(f.at(X(210 + 12), Y(169)), NOT_OWNED) << "the repeated grill's place";
    EXPECT_EQ(f.at(X(182 + 12), Y(169)), NOT_OWNED) << "the stove";

    // The minutes that one clock stands for come from the tuning table as text. The assertions pin
    // the total and this value, because the clock positions below are worked out for 20 / 10 = 2.
    const int32_t n = std::atoi(tuning_value("RECIPEIN", "NUMMIN"));
    ASSERT_EQ(info->get_total_step_time(), 20);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(f.at(X(249 + 5), Y(127)), CLOCK);
    EXPECT_EQ(f.at(X(237 + 5), Y(127)), CLOCK);
    EXPECT_NE(f.at(X(225 + 5), Y(127)), CLOCK) << "20 minutes at 10 a clock: two";

    // Bread has a contest win, is on the menu and still has its flag at 0, so all three icons
    // apply at once. They stand side by side, 25 units apart.
    EXPECT_EQ(f.at(X(10 + 10), Y(214)), ICON_WIN);
    EXPECT_EQ(f.at(X(35 + 10), Y(214)), ICON_MENU);
    EXPECT_EQ(f.at(X(60 + 10), Y(214)), ICON_NEW);

    info->steps[2].time = 21; // 41: over four clocks' worth
    draw();
    const Capture g = capture(X(0), Y(0), X(630), Y(406));
    // A started clock counts as a whole one: 41 / 10 is 4.1, which draws five. They run leftwards
    // in steps of 12, so the fifth is at 249 - 48 = 201.
    for (int32_t c = 0; c < 5; ++c)
        EXPECT_EQ(g.at(X(249 - 12 * c + 5), Y(127)), CLOCK) << "clock " << c;
}

TEST_F(RecipeBook, TheOpenListShowsItsRowsWithAlternatingBackgrounds) {
    open_book(&corner_bistro);
    book().show_recipe(SALAD);
    book().list_open = 1;
    // The list is opened here by its flag and not by a click, so the scroll bar is given its range
    // by hand to match the five rows.
    book().list_scroll_bar.set_range(1, 5, 1);
    draw();
    const Capture f = capture(X(0), Y(0), X(630), Y(406));
    for (int32_t k = 1; k <= 5; ++k) {
        const int32_t ry = Y(96 + 48 * (k - 1));
        // Salad is the fourth row and shows the pressed colour whatever its turn. The others
        // alternate as if counted from 0: rows 1, 3 and 5 take the even colour and row 2 the odd
        // one.
        const uint32_t want = k == 4 ? ROW_DOWN : (k + 1) % 2 == 0 ? ROW_EVEN : ROW_ODD;
        EXPECT_EQ(f.at(X(16 + 20), ry + 46), want) << "row " << k;
    }
    EXPECT_NE(book().buttons.find("RcFirst"), nullptr);
    // The entry is found by "SALAD", not by the displayed name "Salad". Its top edge is that of
    // row 4, at 96 + 144 = 240 in page units.
    const ScreenRect* salad = book().list_entries.find("SALAD");
    ASSERT_NE(salad, nullptr);
    EXPECT_EQ(salad->y1, Y(96 + 48 * 3));

    // A press on a row shows its recipe, closes the list and marks the recipe left as seen.
    click_at(X(16 + 20), Y(96 + 20));
    EXPECT_EQ(book().current_recipe, BREAD);
    EXPECT_EQ(book().list_open, 0);
    EXPECT_EQ(recipe_array.get(SALAD)->flag, 1);
}

TEST_F(RecipeBook, TheTutorialReadersFollowTheBook) {
    open_book(&corner_bistro);
    draw();
    const ScreenRect* preview = book().buttons.find("ReciInPr");
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->x1, X(15));
    EXPECT_EQ(preview->y2, Y(345));
    ASSERT_NE(book().buttons.find("NextReci"), nullptr);
    EXPECT_EQ(book().buttons.find("NextReci")->x1, X(251));
    EXPECT_EQ(book().state, 1);
    book().zoom_popup.open();
    // The state seen by the tutorial is brought up to date while drawing. It is 1 for the plain
    // page and 2 while the zoom popup is open, so opening the popup has to be followed by a draw.
    draw();
    EXPECT_EQ(book().state, 2);
    // The arrows step through the category and wrap.
    book().zoom_popup.state = 0;
    // Bread is the first of five rows, so stepping back goes round to Soup, the last. Stepping
    // forward from there returns to Bread.
    click(book().prev_recipe_button);
    EXPECT_EQ(book().current_recipe, SOUP);
    click(book().next_recipe_button);
    EXPECT_EQ(book().current_recipe, BREAD);
    // The close button hands the input back.
    click(book().close_button);
    EXPECT_EQ(book().is_open, 0);
}

// ---- ingredient rows

TEST_F(RecipeBookIngredients, BaseAndExtraRowsWithTheHoveredRowsButtons) {
    ASSERT_EQ(book().base_rows->count, 2);  // basil, thyme
    ASSERT_EQ(book().extra_rows->count, 2); // cream (optional), salt (secret)
    IngredientRow* basil = row(book().base_rows, 1);
    IngredientRow* thyme = row(book().base_rows, 2);
    // find_batch counts from 1 while the vector counts from 0, hence the subtraction. The row must
    // hold this recipe's own batch and not just an equal ingredient.
    EXPECT_EQ(basil->ingredient, recipe->batches[size_t(recipe->find_batch(BASIL) - 1)]);
    // The mouse is placed before drawing, because the draw decides which row is hovered. Rows are
    // 16 units high from 28, so 28 + 8 is the middle of the first.
    input_device.mouse_x = X(300), input_device.mouse_y = Y(28 + 8);
    draw();
    const Capture f = capture(X(0), Y(0), X(630), Y(406));
    EXPECT_EQ(f.at(X(280 + 150), Y(28 + 14)), PREV_BAR) << "the hovered row's bar";
    EXPECT_NE(f.at(X(280 + 150), Y(28 + 16 + 14)), PREV_BAR);
    EXPECT_EQ(basil->quality_up_button.drawn, 1);
    EXPECT_EQ(basil->quality_down_button.drawn, 1);
    EXPECT_EQ(thyme->quality_up_button.drawn, 0) << "thyme's quality is not the restaurant's to choose";
    // The switches of the lower block: cream is off, salt on.
    EXPECT_EQ(row(book().extra_rows, 1)->enable_button.head.visible, 1);
    EXPECT_EQ(row(book().extra_rows, 2)->disable_button.head.visible, 1);
    EXPECT_EQ(basil->enable_button.head.visible, 0) << "no switch on base rows";
}

TEST_F(RecipeBookIngredients, QualityStepsTheStarAreaAndTheSwitches) {
    IngredientRow* basil = row(book().base_rows, 1);
    const int32_t rx = X(280), ry = Y(28);
    batch(BASIL)->quality = 10;
    input_device.mouse_x = rx + 20, input_device.mouse_y = ry + 8;
    click(basil->quality_down_button);
    EXPECT_EQ(int(batch(BASIL)->quality), 10);
    // Starting from 10, five clicks reach 60 in steps of ten and the sixth must change nothing,
    // since 60 is the highest quality the buttons can set.
    for (int32_t want : {20, 30, 40, 50, 60, 60}) {
        click(basil->quality_up_button);
        EXPECT_EQ(int(batch(BASIL)->quality), want);
    }
    // A quality above 60 can already be in the batch. Stepping up then limits it to 60, so it
    // falls by 20, while stepping down takes off a plain ten and leaves 70, still above the limit.
    batch(BASIL)->quality = 80;
    click(basil->quality_up_button);
    EXPECT_EQ(int(batch(BASIL)->quality), 60) << "above the range drops to 60";
    batch(BASIL)->quality = 80;
    click(basil->quality_down_button);
    EXPECT_EQ(int(batch(BASIL)->quality), 70) << "and falls by ten";
    // d is the distance from the left edge of the star area. The samples agree with bands five
    // units wide: 5 still gives 10 and 6 gives 20, 25 gives 50 and 26 gives 60. Positions further
    // right stay at 60, and 0 counts with the first band.
    for (auto [d, want] : {std::pair{0, 10}, {5, 10}, {6, 20}, {25, 50}, {26, 60}, {50, 60}}) {
        click_at(rx + 274 + d, ry + 8);
        EXPECT_EQ(int(batch(BASIL)->quality), want) << "d = " << d;
    }
    // Thyme's stars do nothing.
    batch(THYME)->quality = 30;
    // On basil's row a distance of 40 would set 60. Thyme's row is 16 units lower, and its 30 must
    // survive the same click.
    click_at(rx + 274 + 40, ry + 16 + 8);
    EXPECT_EQ(int(batch(THYME)->quality), 30);

    IngredientRow* cream = row(book().extra_rows, 1);
    // A click changes the batch's flag and swaps the two buttons, so the next click has to go to
    // disable_button.
    click(cream->enable_button);
    EXPECT_EQ(batch(CREAM)->flag, 1);
    EXPECT_EQ(cream->disable_button.head.visible, 1);
    click(cream->disable_button);
    EXPECT_EQ(batch(CREAM)->flag, 0);
    // No known supplier: the supplier button is never drawn.
    EXPECT_EQ(basil->supplier_button.drawn, 0);
}

TEST_F(RecipeBook, TheSampleDataHoldsEveryNameTheBookLooksUp) {
    for (const char* name :
         {"panel",    "DupliOF",  "DupliON",  "DupliH",   "closeUP",  "closeDN",  "closeHL",  "TofoodOF", "TofoodON",
          "TofoodH",  "TofoodDS", "FoodMeUp", "FoodMeDn", "FoodMeHl", "FoodMeDs", "trecipUP", "trecipDN", "trecipHL",
          "trecipDS", "tfoodUP",  "tfoodDN",  "tfoodHL",  "tfoodDS",  "left_u",   "left_d",   "left_o",   "right_u",
          "right_d",  "right_o",  "ccU",      "ccD",      "ccH",      "ccLeftUp", "ccLeftDn", "ccLeftHl", "ccRighUp",
          "ccRighDn", "ccRighHl", "ArLeUn",   "ArLeSe",   "ArLeH",    "ArRiUn",   "ArRiSe",   "ArRiH",    "starall",
          "starhalf", "time",     "american", "french",   "italian",  "german",   "coffee",   "dessert",  "exc_res",
          "exc_grp",  "icWinCC",  "icInMenu", "icNew",    "dropdtop", "dropd1px", "dropdbot", "dropdbo1", "dropdbo2",
          "dropdbod", "dropdboh", "PrevBar",  "ing_qual", "enableU",  "enableD",  "enableH",  "disableU", "disableD",
          "disableH", "ss_U",     "ss_D",     "ss_H",     "ss_Luse",  "secret",   "qMark",    "vback_tp", "vb_tp_up"})
        EXPECT_NE(recipe_menu_res.find(name), nullptr) << name;
    // The tab pictures need two loops, because these eleven names end in UP, DN, HL and DI while
    // the four of the next loop end in OF, ON, H and DI. Together they make 15, as many as there
    // are category slots.
    for (const char* prefix : {"breakf", "HotCof", "IceCof", "Tea", "OthDk", "Food", "Cake", "Pastry", "Sorbet",
                               "PubGel", "Bever"})
        for (const char* suffix : {"UP", "DN", "HL", "DI"})
            EXPECT_NE(recipe_menu_res.find((std::string(prefix) + suffix).c_str()), nullptr) << prefix << suffix;
    for (const char* prefix : {"Appeti", "Soup", "MainCo", "Desser"})
        for (const char* suffix : {"OF", "ON", "H", "DI"})
            EXPECT_NE(recipe_menu_res.find((std::string(prefix) + suffix).c_str()), nullptr) << prefix << suffix;
    for (const char* own : {"ry", "rn"})
        for (const char* suffix : {"", "_coun", "_proc", "_frid", "_gril", "_micr", "_stov", "_icm", "_blen", "_cbrew",
                                   "_tbrew", "_whip"})
            EXPECT_NE(recipe_menu_res.find((std::string(own) + suffix).c_str()), nullptr) << own << suffix;
    for (const char* code : {"STUFFEDP", "CREPESMA", "MIXEDCAS", "TOMSOUP", "BEEFSTEW", "PIZZAMAR", "RISOTTO", "RICEBOWL"})
        EXPECT_NE(recipe_preview_res.find(code), nullptr) << code;
    for (const char* key : {"CloseInt", "PrevReci", "NextReci", "TofoodDS", "FoodMeDS", "trecipDS", "InIngrQu",
                            "DeIngrQu", "IngrEnab", "IngrDisa", "SECRETIN", "RecipNam", "RECIPRIC", "RecipZoo", "ccView",
                            "ccOffer", "ccD", "ccScLeft", "ccScRigh"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const std::string text :
         {t_recipe.recipein_2("x"), t_recipe.recipein_3(), t_recipe.recipein_8(), t_recipe.recipein_11("x"),
          t_recipe.recipein_14("x", 1), t_recipe.recipein_15(1), t_recipe.recipein_16(), t_recipe.recipein_18("x"),
          t_recipe.recipein_19("x"), t_recipe.recipein_22(), t_recipe.recipein_28("x", 1), t_recipe.recipein_29()})
        EXPECT_EQ(text.find("Recipe "), std::string::npos) << text;
}

// ---- appliance help, the offered dish's lots and the preview's drag

// Each appliance icon names its appliance in its hover help: the title line and the body, with
// the general line after a break.
TEST_F(RecipeBook, AnApplianceIconNamesItsApplianceInItsHoverHelp) {
    t_new2.load_text();
    t_help3.load_text();
    // Appliance numbers in the steps count from 1 and this table from 0, so appliance 16 reads
    // types[15] and appliance 20 reads types[19]. Twenty entries are just enough for the higher
    // number.
    item_res.types.assign(20, ItemType{});
    item_res.type_count = 20;
    std::snprintf(item_res.types[15].name, sizeof item_res.types[15].name, "Grill");
    std::snprintf(item_res.types[19].name, sizeof item_res.types[19].name, "Stove");
    RecipeInfo* info = recipe_res.get_recipe(BREAD);
    info->step_count = 2;
    info->steps[0] = {1, 16, 10};
    info->steps[1] = {1, 20, 10};
    add_dishes({BREAD});
    open_book(&corner_bistro);
    ASSERT_EQ(book().current_recipe, BREAD);
    // The expected texts come from the same text functions the book uses, so a change of wording
    // does not break the test. The assertion below makes sure that the title really contains the
    // appliance's name.
    const std::string grill_title = t_new2.recipein_1("Grill");
    const std::string stove_body = t_help3.recipein_1("Stove");
    const std::string general = t_help3.recipein_2();
    ASSERT_NE(grill_title.find("Grill"), std::string::npos);
    input_device.mouse_x = X(238 + 12), input_device.mouse_y = Y(169);
    draw();
    EXPECT_EQ(std::string(help.literal_title), grill_title);
    // Here the two steps use different appliances, so the stove takes the second place at 210,
    // which stayed empty when the grill was repeated.
    input_device.mouse_x = X(210 + 12);
    draw();
    EXPECT_EQ(std::string(help.literal_text), stove_body + "\n" + general);
    // The item types and the text tables are shared with other code, so they are emptied again
    // before the test ends.
    item_res.types.clear();
    item_res.type_count = 0;
    t_new2.free();
    t_help3.free();
}

// A drag inside the dish preview turns its camera: the heading by the x movement, the tilt by
// the y movement within 20 and 90 degrees, at most 170 degrees a pass; the offered dish turns
// the other way.
TEST_F(RecipeBook, ADragInThePreviewTurnsTheDishWithinItsLimits) {
    open_book(&corner_bistro);
    ASSERT_NE(book().dish_actor, nullptr);
    View3D* v = book().view3d;
    draw();
    scripted::idle();
    // One call stands for a single pass with the button held. The button and the movement are
    // cleared afterwards, so that nothing carries over into the next pass, and the result tells
    // whether the book used the input.
    auto drag = [&](int32_t dx, int32_t dy, int32_t x, int32_t y) {
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.left_held = 1;
        input_device.delta_x = dx, input_device.delta_y = dy;
        const int32_t used = book().detect();
        input_device.left_held = 0;
        input_device.delta_x = input_device.delta_y = 0;
        return used;
    };
    const int32_t mx = (v->x1 + v->x2) / 2, my = (v->y1 + v->y2) / 2;
    ViewCamera c0, c1;
    v->get_camera(&c0);
    EXPECT_EQ(drag(40, 20, mx, my), 1);
    v->get_camera(&c1);
    // One unit of mouse movement is 0.0025 radians on both axes: 40 across gives 0.1 and 20 down
    // gives 0.05.
    EXPECT_NEAR(c1.heading - c0.heading, 0.1f, 1e-5f);
    EXPECT_NEAR(c1.tilt - c0.tilt, 0.05f, 1e-5f);
    // At that rate 4000 units would be 10 radians, far past either end of the tilt, so the result
    // shows the limit itself. The sideways drag below uses the same size to reach the 170 degree
    // cap.
    drag(0, 4000, mx, my);
    v->get_camera(&c1);
    EXPECT_FLOAT_EQ(c1.tilt, 1.5707964f) << "stops at 90 degrees";
    drag(0, -4000, mx, my);
    v->get_camera(&c1);
    EXPECT_FLOAT_EQ(c1.tilt, 0.34906584f) << "stops at 20 degrees";
    v->get_camera(&c0);
    drag(4000, 0, mx, my);
    v->get_camera(&c1);
    EXPECT_NEAR(c1.heading - c0.heading, 2.9670597f, 1e-5f) << "170 degrees at most";

    book().offer_mode = 1;
    v->get_camera(&c0);
    drag(40, 0, mx, my);
    v->get_camera(&c1);
    EXPECT_NEAR(c1.heading - c0.heading, -0.1f, 1e-5f) << "the offer turns the other way";
    book().offer_mode = 0;

    v->get_camera(&c0);
    drag(40, 0, v->x1, my); // on the edge: not strictly inside
    v->get_camera(&c1);
    EXPECT_FLOAT_EQ(c1.heading, c0.heading);
}

// In the offer entry an ingredient the chef brings from his inventory for the offer is not the
// restaurant's to change; the others still are.
TEST_F(RecipeBookIngredients, TheOfferKeepsTheLotsTheChefSetsAside) {
    const int32_t basil = row(book().base_rows, 1)->ingredient;
    ASSERT_TRUE(book().can_change_ingredient(basil));
    // The two entries carry the same item number and differ in the first argument, 1 for an
    // ingredient and 0 for goods. Comparing the number alone would take the goods for basil, so
    // the kind has to be compared too.
    const int16_t lot = inventory_array.add_entry(1, BASIL, 2.0f, 80, 1.0f, 0);
    const int16_t goods = inventory_array.add_entry(0, BASIL, 2.0f, 80, 1.0f, 0); // goods, not basil
    offer_favor_food_panel.offer_items = {goods};
    book().offer_mode = 1;
    EXPECT_TRUE(book().can_change_ingredient(basil)) << "a lot of goods is no ingredient";
    offer_favor_food_panel.offer_items = {goods, lot};
    EXPECT_FALSE(book().can_change_ingredient(basil));
    // The items stay in the offer while the mode is switched off, so the check after this shows
    // that the mode decides and not the contents of the list.
    book().offer_mode = 0;
    EXPECT_TRUE(book().can_change_ingredient(basil)) << "only the offer keeps it";
    // The offer's list is emptied before the inventory, so it does not go on naming entries that
    // no longer exist.
    offer_favor_food_panel.offer_items.clear();
    inventory_array.free_all();
}

// ---- adding the shown dish to the menu

TEST_F(RecipeBook, AddToMenuPutsTheShownDishOnTheMenuOnceAndRespectsTheCourseLimit) {
    open_book(&corner_bistro);
    book().show_recipe(FISH);
    ASSERT_EQ(book().current_recipe, FISH);
    EXPECT_EQ(click(book().add_to_menu_button), 1);
    ASSERT_EQ(menu().find_dish(FISH), 1) << "the button adds the shown dish";
    EXPECT_TRUE(book().message_popup.state & PopUpWin::OPEN);
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_18(recipe_array.get(FISH)->name));

    // Again: the dish stays once, at the shown price, and the message says it was there.
    book().message_popup.state = 0;
    // The new price differs from the one the dish was added with. Adding it again must write 11
    // into the existing entry and leave the count at 1.
    book().shown_price = 11.0f;
    book().add_to_menu();
    EXPECT_EQ(menu().get_dish_count(), 1);
    EXPECT_FLOAT_EQ(menu().get_dish(1)->price, 11.0f);
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_19(recipe_array.get(FISH)->name));

    // A course at its menu limit takes no further dish.
    recipe_res.types[1].max_on_menu = 1; // course 2: Fish, Pie, Stew
    book().message_popup.state = 0;
    book().show_recipe(PIE);
    book().add_to_menu();
    EXPECT_EQ(menu().find_dish(PIE), 0);
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_11(recipe_res.get_type(2)->name));
}

TEST_F(RecipeBook, AddToMenuForASetMenuPlacesTheDishOnItsPageOnce) {
    add_dishes({SALAD});
    open_book(&corner_bistro);
    // The value is the number of the set menu's page, so with 1 the dish goes to page 1. Salad was
    // put on the menu beforehand, and adding it now makes an entry on that page.
    book().set_menu_target = 1;
    book().show_recipe(SALAD);
    book().add_to_menu();
    EXPECT_EQ(menu().get_page(1)->find_entry(SALAD, 1) != 0, true);
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_28(recipe_array.get(SALAD)->name, 1));
    book().message_popup.state = 0;
    book().add_to_menu();
    // The second attempt reports a different message and leaves the page with one entry, so a dish
    // is not placed twice.
    EXPECT_STREQ(book().message_popup.text, t_recipe.recipein_15(1));
    EXPECT_EQ(menu().get_page(1)->get_entry_count(), 1);
}

TEST_F(RecipeBook, AddToMenuWithoutARestaurantChangesNothing) {
    open_book(nullptr);
    book().show_recipe(FISH);
    book().add_to_menu();
    // With no restaurant there is no menu to add to, and the call returns without even opening the
    // message popup.
    EXPECT_FALSE(book().message_popup.state & PopUpWin::OPEN);
}
