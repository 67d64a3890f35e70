// Every kind of restaurant the wizard offers is founded once, on the whole program over the
// sample data, as a player founds it: a sandbox game from the title menu, the bottom bar's build
// button, the plot step's first site (the building for sale, then the vacant plots), the
// independent step's cuisine whose cards hold the kind, its card paged to and chosen, and the
// naming step's proposed name. When Baytown has no site left a new sandbox game gives it back.
#include "WizardFound.h"
#include "game/Help.h"
#include "screens/front/OpMenu.h"
#include "tables/FirmNameRes.h"
#include "tables/T_SANDB.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
class WizardKindsPlay : public WizardFound {};
} // namespace

TEST_F(WizardKindsPlay, EveryKindOfRestaurantIsFoundedOnce) {
    misc.set_random_seed(1);
    use_steady_clock();
    play_sandbox_from_title();
    // One name for each cuisine on every screen: the recipe classes (the recipe book, the
    // contest registration, the research page), the set-up page's labels and the wizard's tabs.
    const char* const cuisine_labels[] = {t_sandb.sandboxp_21(), t_sandb.sandboxp_20(),
                                          t_sandb.sandboxp_22(), t_sandb.sandboxp_23(),
                                          t_sandb.sandboxp_24(), t_sandb.sandboxp_25()};
    ASSERT_EQ(recipe_res.get_class_count(), 6);
    for (int32_t c = 1; c <= 6; ++c) {
        const char* name = recipe_res.get_class(c)->name;
        EXPECT_STREQ(cuisine_labels[c - 1], name) << "set-up page, cuisine " << c;
        const HelpEntry* tab = help.find_entry(ip.cuisine_buttons[size_t(c - 1)].help_key);
        ASSERT_NE(tab, nullptr) << c;
        EXPECT_STREQ(tab->title, name) << "wizard tab, cuisine " << c;
    }
    // Each kind in the table's order and the cuisine tabs that list it: a kind stands under
    // its own cuisines' tabs only, and is founded under one of them.
    const struct {
        const char* name;
        std::vector<int32_t> tabs;
    } expected[] = {{"Cafe", {1}},
                    {"Bistro", {2, 3}},
                    {"Grill house", {1, 4}},
                    {"Pizzeria", {3}},
                    {"Diner", {1}},
                    {"Coffee house", {5}},
                    {"Beer hall", {4}},
                    {"Ice cream parlour", {6}},
                    {"Steak house", {1, 2}},
                    {"Seafood house", {2, 4}},
                    {"Bakery", {2}},
                    {"Tea room", {5}},
                    {"Buffet", {1, 3, 4}},
                    {"Tavern", {1}},
                    {"Delicatessen", {1, 3}},
                    {"Fine dining", {2}}};
    const int32_t kinds = firm_res.get_kind_count();
    ASSERT_EQ(kinds, int32_t(std::size(expected)));
    for (int32_t kind = 0; kind < kinds; ++kind) {
        SCOPED_TRACE(firm_res.get_firm_info(kind)->name);
        if (!open_plot_step()) {
            // A new free game brings the city's sites back.
            option_menu.quit_to_title(0);
            input_frame();
            ASSERT_TRUE(main_menu.is_visible());
            if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
            click(main_menu.buttons[MainMenu::ROW_SANDBOX]);
            ASSERT_TRUE(sand_box_panel.is_visible());
            input_frame();
            click(sand_box_panel.next_button);
            input_frame();
            click(sand_box_panel.play_button);
            ASSERT_TRUE(cur_game.in_game);
            input_frame();
            ASSERT_TRUE(open_plot_step()) << "the new game's city has sites";
        }
        const std::vector<int32_t> before = own_firms();
        found(kind);
        if (HasFatalFailure()) return;
        EXPECT_EQ(last_box(), "") << "founded without an error";
        std::vector<int32_t> made;
        for (int32_t recno : own_firms())
            if (std::find(before.begin(), before.end(), recno) == before.end()) made.push_back(recno);
        ASSERT_EQ(made.size(), 1u) << "one restaurant founded";
        const Firm* firm = firm_of(occupier_array.get(made[0]));
        EXPECT_EQ(firm->firm_kind, kind);
        const FirmInfo* info = firm_res.get_firm_info(kind);
        EXPECT_STREQ(info->name, expected[kind].name);
        std::vector<int32_t> tabs;
        for (int32_t c = 1; c <= 6; ++c)
            if (info->find_item(c)) tabs.push_back(c);
        EXPECT_EQ(tabs, expected[kind].tabs) << "the tabs that list the kind";
        EXPECT_NE(std::find(tabs.begin(), tabs.end(), int32_t(firm->cuisine_class)), tabs.end())
            << "founded under one of its cuisines' tabs";
        bool named_for_kind = false;
        for (int32_t n = 1; n <= firm_name_res.rec_count; ++n)
            named_for_kind |= firm_name_res[n]->firm_kind == kind && std::string(firm_name_res[n]->name) == firm->name;
        EXPECT_TRUE(named_for_kind) << "named \"" << firm->name << "\" from its kind's names";
    }
}
