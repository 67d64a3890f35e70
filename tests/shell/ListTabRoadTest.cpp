// The lists tab on the whole program over the sample data: a free game begun from the title's
// sandbox row; F2 opens the report centre (on the goal tab, as a free game's opening falls back
// there), the list tab's button shows the player's restaurants, a click on the name heading
// sorts them, and the city arrows page through the cities. Every input goes through the frame
// loop.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "screens/report/RepoList.h"
#include "item/FSuppRes.h"
#include "item/PerfGRes.h"
#include "screens/front/MainMenu.h"
#include "tables/SupplierRes.h"
#include "screens/report/ReportIn.h"
#include "view/CityView.h"

#include <string>

namespace {
class ListTabRoad : public PlayerInput {
protected:
    // The pixels of a rectangle (inclusive) that are white text.
    static int32_t white_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int32_t n = 0;
        for (uint32_t v : screen_pixels({x1, y1, x2 + 1, y2 + 1}))
            n += (v & 0xF0F0F0) == 0xF0F0F0 ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(ListTabRoad, F2AndTheListButtonShowTheRestaurantsSortedAndPagedByCity) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    click(report_panel.tab_buttons[ReportIn::TAB_LIST]);
    ASSERT_EQ(report_panel.current_tab, ReportIn::TAB_LIST);
    RepoList& l = report_list_panel;
    ASSERT_TRUE(l.is_visible());
    EXPECT_EQ(l.list_kind, RepoList::LIST_RESTAURANTS);
    ASSERT_GE(l.shown_row_count(), 1);
    input_frame();

    // The first line names the player's restaurant in white, where the list placed its row.
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    const Firm* first = l.resolve_row(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->group_recno, 1);
    const auto* row = l.rows.find(first->get_name());
    ASSERT_NE(row, nullptr) << first->get_name();
    EXPECT_EQ(row->y1, y + 152);
    EXPECT_GT(white_in(x + 88, y + 154, x + 200, y + 165), 10);

    // A click on the name heading sorts A to Z; the next one Z to A.
    click(l.sort_buttons[0]);
    EXPECT_EQ(l.sort_column, 0);
    EXPECT_EQ(l.sort_forward, 0) << "the order flips after each sort";
    input_frame();
    EXPECT_GT(white_in(x + 88, y + 154, x + 200, y + 165), 10);

    // The city arrows: the first city of the game, then on; the rows of another city hidden.
    click(l.city_next_button);
    EXPECT_EQ(l.city_filter, 1);
    const int32_t shown = l.shown_row_count();
    click(l.city_prev_button);
    EXPECT_EQ(l.city_filter, 0);
    EXPECT_GE(l.shown_row_count(), shown);
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// The supplier list on the same road: the offers of the suppliers the company knows (the
// sandbox's special customers name them in play; here the company learns FRESHCO as they would
// teach it), one row per offer with its price and quality stars.
TEST_F(ListTabRoad, TheSupplierListShowsTheKnownSuppliersOffersWithPriceAndStars) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);
    int32_t fresh = 0;
    for (int32_t n = 1; n <= int32_t(supplier_res.rec_count); ++n)
        if (!std::strcmp(supplier_res[n]->code, "FRESHCO")) fresh = n;
    ASSERT_GT(fresh, 0);
    if (company->known_suppliers.empty()) company->add_known_supplier(fresh);
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    click(report_panel.tab_buttons[ReportIn::TAB_LIST]);
    RepoList& l = report_list_panel;
    click(l.list_buttons[RepoList::LIST_SUPPLIERS]);
    ASSERT_EQ(l.list_kind, RepoList::LIST_SUPPLIERS);
    ASSERT_GE(l.supplier_row_count, 1);
    input_frame();

    // The first row: the supplier's name and the price in white, its first star in the star's
    // yellow at x0 + 522.
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y(), top = y + 128;
    const SupplierInfo& first = *supplier_res[company->get_known_supplier(1)];
    ASSERT_NE(l.rows.find(first.name), nullptr);
    EXPECT_GT(white_in(x + 86, top + 2, x + 200, top + 13), 10);
    EXPECT_GT(white_in(x + 470, top + 2, x + 516, top + 13), 5) << "the price";
    const SupplierOffer* offer = first.get_offer(1);
    ASSERT_NE(offer, nullptr);
    if (offer->quality >= 20) {
        const std::vector<uint32_t> star = screen_pixels({x + 528, top + 6, x + 529, top + 7});
        ASSERT_EQ(star.size(), 1u);
        EXPECT_EQ(star[0] & 0xFFFFFF, 0xF0D020u);
    }
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// The first campaign's opening teaches the company a supplier, a furniture supplier and the
// performance groups (the Duo first), so that the lists have rows from the start.
TEST_F(ListTabRoad, TheFirstCampaignStartsKnowingASupplierAFurnitureSupplierAndTheDuo) {
    start_program();
    main_menu.start_campaign(1);
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    for (int32_t i = 0; i < 3; ++i)
        frame();
    const Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);
    ASSERT_EQ(company->known_suppliers.size(), 1u);
    EXPECT_STREQ(supplier_res[company->get_known_supplier(1)]->code, "FRESHCO");
    ASSERT_EQ(company->known_furni_suppliers.size(), 1u);
    EXPECT_STREQ(furni_supplier_res.get(company->get_known_furni_supplier(1))->code, "OAKLINE");
    ASSERT_EQ(company->known_perform_group_types.size(), 4u) << "the duo and the city's three other groups";
    EXPECT_STREQ(perform_group_res.get(company->get_known_perform_group(1))->code, "DUO");
}
