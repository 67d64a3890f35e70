// Every kind of restaurant the wizard offers is founded once, on the whole program over the
// sample data, as a player founds it: a sandbox game from the title menu, the bottom bar's build
// button, the plot step's first site (the building for sale, then the vacant plots), the
// independent step's cuisine whose cards hold the kind, its card paged to and chosen, and the
// naming step's proposed name. When Baytown has no site left a new sandbox game gives it back.
#include "WizardFound.h"
#include "screens/front/OpMenu.h"
#include "tables/FirmNameRes.h"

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
    const int32_t kinds = firm_res.get_kind_count();
    ASSERT_GE(kinds, 5);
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
        bool named_for_kind = false;
        for (int32_t n = 1; n <= firm_name_res.rec_count; ++n)
            named_for_kind |= firm_name_res[n]->firm_kind == kind && std::string(firm_name_res[n]->name) == firm->name;
        EXPECT_TRUE(named_for_kind) << "named \"" << firm->name << "\" from its kind's names";
    }
}
