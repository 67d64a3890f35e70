#pragma once
// The new-restaurant wizard driven as a player drives it, on the whole program: the bottom bar's
// build button, the plot step's first site (the building for sale, then the vacant plots), the
// independent step's cuisine whose cards hold the kind, its card paged to and chosen, the floors,
// and the naming step's proposed name.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "tables/FirmRes.h"

#include <string>
#include <vector>

class WizardFound : public PlayerInput {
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
    // The wizard through to a restaurant of the firm kind (of one floor or two) on the first site
    // listed.
    void found(int32_t kind, int32_t floors = 1) {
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
        click(ip.floor_buttons[floors > 1 ? 1 : 0]);
        click(ip.confirm_button);
        ASSERT_TRUE(rr.visible) << "the naming step opens";
        input_frame();
        ASSERT_GT(rr.name_count, 0) << "names proposed for the kind";
        ASSERT_NE(rr.name[0], 0) << "a name in the box";
        click(rr.confirm_button);
        EXPECT_FALSE(rr.visible);
    }
};
