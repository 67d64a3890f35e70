// The lists tab on the whole program over the sample data: a free game begun from the title's
// sandbox row; F2 opens the report centre (on the goal tab, as a free game's opening falls back
// there), the list tab's button shows the player's restaurants, a click on the name heading
// sorts them, and the city arrows page through the cities; the list buttons show the suppliers,
// performers and furniture suppliers the company knows from the free game's start, and in a
// chapter the star chefs. Every input goes through the frame loop.
#include "PlayerInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "screens/report/RepoList.h"
#include "item/FSuppRes.h"
#include "item/MysItemArray.h"
#include "item/PerfGRes.h"
#include "game/CampaignVarArray.h"
#include "game/Tutorial.h"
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

// The other lists on the same road, over what the free game's company knows from its start:
// the supplier list one row per offer of Harbour Market with its price and quality stars, the
// performer list the Harbour String Duo with the stage items that suit it, the
// furniture-supplier list Oakline Furniture. (A free game shows no star-chef list.)
TEST_F(ListTabRoad, TheOtherListsShowWhatTheFreeGamesCompanyKnowsFromItsStart) {
    play_sandbox_from_title();
    ASSERT_TRUE(cur_game.in_game);
    const Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);
    ASSERT_FALSE(company->known_suppliers.empty()) << "the free game's start names a supplier";
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    click(report_panel.tab_buttons[ReportIn::TAB_LIST]);
    RepoList& l = report_list_panel;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y(), top = y + 128;

    // Suppliers: the first row names the supplier and its price in white, its first star in the
    // star's yellow at x0 + 522.
    click(l.list_buttons[RepoList::LIST_SUPPLIERS]);
    ASSERT_EQ(l.list_kind, RepoList::LIST_SUPPLIERS);
    const SupplierInfo& first = *supplier_res[company->get_known_supplier(1)];
    EXPECT_STREQ(first.code, "MARKET");
    EXPECT_EQ(l.supplier_row_count, first.offer_count);
    ASSERT_GE(l.supplier_row_count, 1);
    input_frame();
    ASSERT_NE(l.rows.find(first.name), nullptr);
    EXPECT_GT(white_in(x + 86, top + 2, x + 200, top + 13), 10);
    EXPECT_GT(white_in(x + 470, top + 2, x + 516, top + 13), 5) << "the price";
    const SupplierOffer* offer = first.get_offer(1);
    ASSERT_NE(offer, nullptr);
    ASSERT_GE(offer->quality, 20) << "a whole star at least";
    const std::vector<uint32_t> star = screen_pixels({x + 528, top + 6, x + 529, top + 7});
    ASSERT_EQ(star.size(), 1u);
    EXPECT_EQ(star[0] & 0xFFFFFF, 0xF0D020u);

    // Performers: the duo's row, and once chosen the strip of its stage items.
    click(l.list_buttons[RepoList::LIST_PERFORMERS]);
    ASSERT_EQ(l.list_kind, RepoList::LIST_PERFORMERS);
    ASSERT_EQ(l.performer_rows.size(), 1u);
    input_frame();
    const auto* duo = l.rows.find("Harbour String Duo");
    ASSERT_NE(duo, nullptr);
    click_at((duo->x1 + duo->x2) / 2, (duo->y1 + duo->y2) / 2);
    EXPECT_EQ(l.selected_performer, perform_group_res.find("DUO"));
    ASSERT_FALSE(l.performer_items.empty()) << "the stage items that suit the duo";
    EXPECT_EQ(l.performer_first_item, 1);
    input_frame();
    // The first cell's picture apart from the strip's ground, with its label on it.
    EXPECT_GT(pixel_gap(screen_pixel(x + 146, y + 305), screen_pixel(x + 105, y + 305)), 64);
    EXPECT_GT(standing_out(screen_rect(x + 118, y + 292, x + 173, y + 347), 32), 20) << "the first stage item";

    // Furniture suppliers: Oakline's row.
    click(l.list_buttons[RepoList::LIST_FURNITURE_SUPPLIERS]);
    ASSERT_EQ(l.list_kind, RepoList::LIST_FURNITURE_SUPPLIERS);
    ASSERT_EQ(l.furni_supplier_rows.size(), 1u);
    input_frame();
    EXPECT_NE(l.rows.find("Oakline Furniture"), nullptr);

    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// The first campaign's opening teaches the company a supplier, a furniture supplier and the
// performance groups (the Duo first), so that the lists have rows from the start, and gives it
// the mysterious items.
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
    EXPECT_EQ(mysterious_item_array.count(), 2) << "and it holds one of each mysterious item";
}

// The star-chef list where a game shows it, in a chapter: the second campaign's opening ranks
// the chefs, and the list shows one row per ranked chef, the first with a face.
TEST_F(ListTabRoad, TheStarChefListShowsTheRankedChefsWithTheirFaces) {
    start_campaign_from_title(2);
    // The first lesson holds the panels: the player skips it. The campaign's visit to the
    // pantry, which follows the lesson once the clock runs, is played by its own test: here the
    // player stays in the city.
    campaign_var_array.add_int("pantry", 1);
    if (tutorial_state.tutorial_number != 0) skip_lesson_from_options();
    ASSERT_EQ(tutorial_state.tutorial_number, 0);
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    click(report_panel.tab_buttons[ReportIn::TAB_LIST]);
    RepoList& l = report_list_panel;
    ASSERT_TRUE(l.is_visible());
    click(l.list_buttons[RepoList::LIST_STAR_CHEFS]);
    ASSERT_EQ(l.list_kind, RepoList::LIST_STAR_CHEFS);
    ASSERT_GE(l.star_chef_rows.size(), 1u);
    input_frame();
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // The face over the row: its skin apart from the row's ground, its eyes and mouth apart from
    // the skin.
    EXPECT_GT(pixel_gap(screen_pixel(x + 108, y + 140), screen_pixel(x + 84, y + 140)), 64);
    EXPECT_GT(standing_out(screen_rect(x + 92, y + 118, x + 123, y + 157), 32), 20) << "the first chef's face";
}
