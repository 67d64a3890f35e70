// Every kind of restaurant the wizard offers is founded once, on the whole program over the
// sample data, as a player founds it: a sandbox game from the title menu, the bottom bar's build
// button, the plot step's first site (the building for sale, then the vacant plots), the
// independent step's cuisine whose cards hold the kind, its card paged to and chosen, and the
// naming step's proposed name. When Baytown has no site left a new sandbox game gives it back.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "interior/OccupierArray.h"
#include "screens/front/OpMenu.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
class WizardKindsPlay : public PlayerInput {
protected:
    BuilBdIn& bd = building_resturant_building_detail_panel;
    BuilIpIn& ip = building_resturant_independent_panel;
    BuilRrIn& rr = building_resturant_rename_panel;

    static std::string last_box() {
        return platform_message_box_shown_count() ? platform_message_box_last_text() : "";
    }
    static std::vector<int32_t> own_firms() {
        std::vector<int32_t> out;
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP)
                out.push_back(firm->recno);
        return out;
    }
    // The card of the firm kind among the independent step's cards, from 1; 0 when not offered.
    int32_t card_of(int32_t kind) const {
        for (int32_t n = 1; n <= ip.card_count(); ++n)
            if (int32_t(ip.type_cards[size_t(n - 1)]->user_word_1) == kind) return n;
        return 0;
    }
    // The plot step open on its lists; false when the city has no site left (the build button
    // then opens nothing, or the lists are empty).
    bool open_plot_step() {
        click(bot_menu_bar.bar_buttons[BotBar::BUILD]);
        if (!bd.visible) return false;
        input_frame();
        if (bd.building_row_count > 0 || bd.lot_row_count > 0) return true;
        click(bd.close_button);
        return false;
    }
    // The wizard through to a restaurant of the firm kind on the first site listed.
    void found(int32_t kind) {
        LotRow& row = bd.building_row_count > 0 ? bd.building_rows[0] : bd.lot_rows[0];
        click(row.button);
        click(bd.confirm_button);
        ASSERT_TRUE(ip.visible) << "the independent step opens";
        input_frame();
        for (int32_t c = 0; c < recipe_res.get_class_count() && !card_of(kind); ++c) {
            click(ip.cuisine_buttons[c]);
            input_frame();
        }
        const int32_t card = card_of(kind);
        ASSERT_NE(card, 0) << firm_res.get_firm_info(kind)->name << " is offered under a cuisine";
        for (int32_t i = 0; i < ip.card_count() && card > ip.first_card + BuilIpIn::CARDS_SHOWN - 1; ++i) {
            click(ip.page_next_button);
            input_frame();
        }
        click(*ip.type_cards[size_t(card - 1)]);
        ASSERT_EQ(ip.restaurant_type, kind);
        click(ip.floor_buttons[0]);
        click(ip.confirm_button);
        ASSERT_TRUE(rr.visible) << "the naming step opens";
        input_frame();
        ASSERT_GT(rr.name_count, 0) << "names proposed for the kind";
        ASSERT_NE(rr.name[0], 0) << "a name in the box";
        click(rr.confirm_button);
        EXPECT_FALSE(rr.visible);
    }
};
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
