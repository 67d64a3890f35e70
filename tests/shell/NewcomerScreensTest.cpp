// The screens a new player opens in a free game's first minutes, read as drawn: the staff
// screen's name strips and an applicant's line, the tips window's category, the recipe book's
// buttons and course tabs, the report centre's page titles beside its tabs, the furniture
// catalogue's pictures with their names, and the costs of a new restaurant. Each is reached
// by clicks on the rectangles the screens draw.
#include "ServeInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/ItemTableware.h"
#include "mesh/Actor.h"
#include "platform/math/MathLib.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/TipsIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefIn.h"
#include "shell/DisplayMode.h"
#include "tables/StaffRes.h"
#include "tables/T_CHEFIN.h"
#include "ui/Font2D.h"
#include "unit/UnitRes.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {
class NewcomerScreens : public ServeInput {
protected:
    // A free game begun from the title as the player begins it, the view in its restaurant.
    void into_the_free_restaurant() {
        play_sandbox_from_title();
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count() && !restaurant; ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP)
                restaurant = firm;
        ASSERT_NE(restaurant, nullptr);
        for (int32_t i = 0; i < 6 && city_view.get_selected_firm() != restaurant; ++i)
            key(KEY_SPACE);
        ASSERT_EQ(city_view.get_selected_firm(), restaurant);
    }
    static int32_t reads_in(const Button& b) { return standing_out(screen_rect(b.x1, b.y1, b.x2, b.y2), 64); }
    // How many pixels of a rectangle stand out from its commonest colour by a luminance contrast
    // of at least 3 to 1: a colour apart in one channel alone (orange on a light grey-blue) does
    // not read.
    static int32_t in_contrast(const ScreenRect& r) {
        const uint32_t background = commonest_colour(r);
        const auto luminance = [](uint32_t c) {
            double sum = 0;
            const double weight[3] = {0.0722, 0.7152, 0.2126}; // blue, green, red
            for (int32_t k = 0; k < 3; ++k) {
                const double v = double(c >> (8 * k) & 0xFF) / 255.0;
                sum += weight[k] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
            }
            return sum;
        };
        const double lb = luminance(background);
        int32_t n = 0;
        for (uint32_t p : r.pixels) {
            const double lp = luminance(p);
            n += (std::max(lp, lb) + 0.05) / (std::min(lp, lb) + 0.05) >= 3.0;
        }
        return n;
    }
};
} // namespace

// The staff screen writes the restaurant's and the applicant's names white on their strips, and
// an applicant's line in a box two lines high beside the hire buttons.
TEST_F(NewcomerScreens, TheStaffScreenShowsItsNamesAndEachApplicantsLineWhole) {
    use_steady_clock();
    into_the_free_restaurant();
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    ASSERT_TRUE(chef_panel.is_open);
    input_frame();
    EXPECT_GT(standing_out(screen_rect(44, 81, 164, 95)), 20) << "the restaurant's name on its strip";
    click(chef_panel.hire_button);
    input_frame();
    EXPECT_GT(standing_out(screen_rect(44, 105, 164, 119)), 20) << "the chef applicant's name on its strip";

    // Every kind of staff on offer: its first applicant's row, then the line under the figures.
    int32_t kinds = 0;
    for (int32_t type : {5, 7, 9, 11}) {
        auto& applicants = chef_panel.applicant_lists[type - 2];
        if (applicants.rows.empty()) continue;
        const ScrollBar& bar = chef_panel.applicant_scroll;
        for (int32_t i = 0; i < 30 && !applicants.rows[0].button.drawn; ++i)
            click_at((bar.x1 + bar.x2) / 2, bar.y2 - 2);
        ASSERT_TRUE(applicants.rows[0].button.drawn) << "kind " << type << " scrolled into view";
        click(applicants.rows[0].button);
        input_frame();
        ASSERT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
        const StaffInfo* shown = staff_res.get_staff(chef_panel.staff_applicant);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->unit_id, type);
        ++kinds;
        EXPECT_GT(standing_out(screen_rect(44, 105, 164, 119)), 20) << "the name of kind " << type;
        EXPECT_GT(standing_out(screen_rect(24, 244, 114, 269)), 20) << "the line of kind " << type;
        const std::string line = t_chefin.chefin_2(unit_res.get_name(type));
        ASSERT_EQ(font_verdana_10.put_paragraph(24, 244, 114, 269, line.c_str(), 0xFFFFFFFF, 0, 0, 0, 0, 0, 0,
                                                1.0f, 1.0f, 0, -1),
                  1);
        EXPECT_EQ(*Font2D::paragraph_next, '\0') << "\"" << line << "\" is cut off in its box";
    }
    EXPECT_GE(kinds, 2) << "staff applicants of several kinds";
    click(chef_panel.hire_cancel_button);
    click(chef_panel.close_button);
    EXPECT_FALSE(chef_panel.is_open);
}

// The tips window names the shown tip's category on its light bar and its buttons say what they
// do; the recipe book's command buttons and course tabs each say what they are; the report
// centre's page title stands clear of the tab column.
TEST_F(NewcomerScreens, TheTipsTheRecipeBookAndTheReportsReadBesideTheirControls) {
    use_steady_clock();
    into_the_free_restaurant();

    click(bot_menu_bar.bar_buttons[BotBar::TIPS]);
    ASSERT_TRUE(tips_panel.visible);
    input_frame();
    const int32_t tx = TipsIn::origin_x(), ty = TipsIn::origin_y();
    EXPECT_GT(standing_out(screen_rect(tx + 147, ty + 20, tx + 270, ty + 36)), 20) << "the category's name";
    for (const Button* b : {&tips_panel.ok_button, &tips_panel.next_tip_button, &tips_panel.prev_tip_button,
                            &tips_panel.next_category_button, &tips_panel.prev_category_button})
        EXPECT_GT(reads_in(*b), 4) << "the tips window's button at " << b->x1 << "," << b->y1;
    click(tips_panel.ok_button);
    ASSERT_FALSE(tips_panel.visible);

    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    hover(0, cur_display_mode.height / 2);
    input_frame();
    for (const Button* b :
         {&recipe_menu_interface.duplicate_button, &recipe_menu_interface.add_to_menu_button,
          &recipe_menu_interface.open_menu_button})
        if (b->head.visible) EXPECT_GT(reads_in(*b), 10) << "the button at " << b->x1 << "," << b->y1;
    int32_t tabs = 0;
    for (const auto& course : recipe_menu_interface.category_slots)
        if (course.button.drawn && course.button.head.enabled) {
            ++tabs;
            EXPECT_GT(reads_in(course.button), 10) << "the course tab at " << course.button.x1;
        }
    EXPECT_GE(tabs, 2) << "course tabs shown";
    click(recipe_menu_interface.close_button);
    ASSERT_FALSE(recipe_menu_interface.is_open);

    click(bot_menu_bar.bar_buttons[BotBar::REPORTS]);
    ASSERT_TRUE(report_panel.visible);
    input_frame();
    const int32_t rx = ReportIn::origin_x(), ry = ReportIn::origin_y();
    for (const Button& tab : report_panel.tab_buttons)
        EXPECT_LT(tab.x2, rx + 72) << "a tab under the page's title";
    // The title's first letters, between the tab column and the title's start, on plain panel.
    EXPECT_EQ(standing_out(screen_rect(rx + 68, ry + 74, rx + 71, ry + 86)), 0)
        << "nothing left of the title";
    EXPECT_GT(standing_out(screen_rect(rx + 72, ry + 74, rx + 150, ry + 88)), 20) << "the page's title";
}

// Every picture of the furniture catalogue keeps its name inside its frame: the column inside its
// right edge is the picture's plain colour, not the letters of a name that runs on past it.
TEST_F(NewcomerScreens, TheCatalogueNamesItsFurnitureInsideEachPicture) {
    use_steady_clock();
    into_the_free_restaurant();
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    int32_t pictures = 0;
    std::vector<int32_t> groups;
    for (Button* b : interior_panel.main_tabs)
        groups.push_back(InterIn::kind_of(b));
    for (int32_t group : groups) {
        Button* tab = nullptr;
        for (Button* b : interior_panel.main_tabs)
            if (InterIn::kind_of(b) == group) tab = b;
        if (!tab || !tab->created) continue;
        click(*tab);
        std::vector<int32_t> types;
        for (Button* b : interior_panel.sub_tabs)
            types.push_back(InterIn::kind_of(b));
        for (int32_t type : types) {
            for (Button* b : interior_panel.sub_tabs)
                if (InterIn::kind_of(b) == type && b->created) click(*b);
            hover(0, cur_display_mode.height / 2);
            const int32_t end =
                std::min<int32_t>(interior_panel.end_shown_cell(), int32_t(interior_panel.cells.size()));
            for (int32_t at = interior_panel.first_shown_cell(); at < end; ++at) {
                const Button* cell = interior_panel.cells[size_t(at)];
                if (!cell || !cell->created || !cell->drawn || cell->x2 - cell->x1 < 40) continue;
                ++pictures;
                // The frame is two texels of a 56-texel picture; the column just inside it.
                const int32_t inner = cell->x2 - 1 - (cell->x2 - cell->x1 + 1) * 3 / 56;
                EXPECT_EQ(standing_out(screen_rect(inner - 1, cell->y1 + 6, inner, cell->y2 - 6), 64), 0)
                    << "a name runs out of the picture at " << cell->x1 << "," << cell->y1 << " (group "
                    << group << ", type " << type << ")";
            }
        }
    }
    EXPECT_GE(pictures, 10) << "catalogue pictures looked at";
}

// The new-restaurant wizard (the bottom bar's build button over the city) shows in its second
// step what the restaurant costs: the heading and the purchase and upkeep figures read.
TEST_F(NewcomerScreens, TheNewRestaurantsCostsRead) {
    use_steady_clock();
    play_sandbox_from_title();
    into_the_wizards_second_step();
    if (HasFatalFailure()) return;
    BuilIpIn& ip = building_resturant_independent_panel;
    if (!ip.type_cards.empty()) click(*ip.type_cards[0]);
    hover(cur_display_mode.width / 2, cur_display_mode.height / 2);
    input_frame();
    // The heading at (32, 254), the figures right-aligned at x 362 on the lines 270 and 286.
    EXPECT_GT(in_contrast(screen_rect(30, 253, 90, 266)), 20) << "the costs heading";
    EXPECT_GT(in_contrast(screen_rect(300, 269, 362, 282)), 20) << "the purchase price";
    EXPECT_GT(in_contrast(screen_rect(300, 285, 362, 298)), 20) << "the upkeep a month";
    click(ip.back_button);
}

// The save panel opened with S over the restaurant: what the player types there, before and
// inside the name box, is the panel's. No letter reaches the view's hot keys (W took the walls
// down, M opened the map); S still closes the panel.
TEST_F(NewcomerScreens, KeysTypedOverTheSavePanelAreNotHotKeys) {
    use_steady_clock();
    into_the_free_restaurant();
    constexpr int32_t SCAN_W = 0x11, SCAN_S = 0x1F, SCAN_M = 0x32;
    ASSERT_EQ(int(city_view.wall_display), 2) << "the storey's walls up";
    key(SCAN_S);
    ASSERT_TRUE(game_option_menu.is_visible());
    ASSERT_EQ(game_option_menu.page, GameOpti::SAVE_PAGE);
    for (int32_t scan : {SCAN_W, SCAN_M}) {
        key(scan);
        EXPECT_EQ(int(city_view.wall_display), 2) << "scan " << scan << " over the list";
        EXPECT_FALSE(mini_map.visible) << "scan " << scan << " over the list";
        ASSERT_TRUE(game_option_menu.is_visible());
    }

    // The new-save row, OK: the name box takes the letters, S among them.
    SaveListEntry* fresh = game_option_menu.row(1);
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(fresh->kind, SaveListEntry::NEW_SAVE_ROW);
    click(fresh->button);
    click(game_option_menu.ok_button);
    ASSERT_TRUE(game_option_menu.name_box_open());
    for (int32_t scan : {SCAN_W, SCAN_S, SCAN_W})
        key(scan);
    EXPECT_STREQ(game_option_menu.name_box.entry.text, "wsw");
    EXPECT_EQ(int(city_view.wall_display), 2);
    EXPECT_TRUE(game_option_menu.is_visible());

    click(game_option_menu.name_box.cancel_button);
    ASSERT_FALSE(game_option_menu.name_box_open());
    key(SCAN_S);
    EXPECT_FALSE(game_option_menu.is_visible()) << "S closes the panel it opened";
    key(SCAN_W);
    EXPECT_EQ(int(city_view.wall_display), 0) << "with the panel gone W is the walls' key again";
}

// The place settings laid at the free restaurant's tables stand on the tables' tops: each
// piece on a cell of its chair's table and drawn at the top's height, not on the floor beside
// it, where it showed as a light square under the chairs.
TEST_F(NewcomerScreens, ThePlaceSettingsStandOnTheirTables) {
    use_steady_clock();
    into_the_free_restaurant();
    input_frame();
    Floor* storey = city_view.get_place();
    ASSERT_NE(storey, nullptr);
    int32_t pieces = 0;
    for (const ItemRef& ref : storey->items) {
        Item* piece = item_array.get(ref.recno);
        const ItemTableware* ware = piece ? piece->as_tableware() : nullptr;
        Item* seat = ware ? item_array.get(ware->chair) : nullptr;
        const ItemDiningChair* chair = seat ? seat->as_dining_chair() : nullptr;
        if (!chair) continue;
        const ItemDiningTable* table = chair->get_table();
        ASSERT_NE(table, nullptr);
        ++pieces;
        const char* name = item_res.get_item(piece->item_id)->name;
        EXPECT_TRUE(piece->x1 >= table->x1 && piece->x1 <= table->x2 && piece->y1 >= table->y1 &&
                    piece->y1 <= table->y2)
            << name << " at " << piece->x1 << "," << piece->y1 << " beside its table";
        Actor* drawn = BaseView::get_actor(piece->actor_id);
        ASSERT_NE(drawn, nullptr) << name;
        D3DMATRIX world;
        drawn->get_world_matrix(&world);
        D3DVECTOR top;
        point_transform(top, D3DVECTOR{0, 0, float(item_res.get_item(table->item_id)->surface_height)},
                        storey->matrix);
        EXPECT_NEAR(world._43, top.z, 0.5f) << name << " at " << piece->x1 << "," << piece->y1;
    }
    EXPECT_GE(pieces, 8) << "place settings laid";
}

// The recipe book writes a recipe's cost and price white inside a dark outline on its light
// page: the outline must stand round every letter, its soft edge dark too, for the figures to
// read; with the glyphs' soft edges left white the ring broke up into a light halo.
TEST_F(NewcomerScreens, TheRecipeBooksCostAndPriceReadOnItsPage) {
    use_steady_clock();
    into_the_free_restaurant();
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    hover(0, cur_display_mode.height / 2);
    input_frame();
    const int32_t x = recipe_menu_interface.x1, y = recipe_menu_interface.y1;
    const ScreenRect cost = screen_rect(x + 67, y + 108, x + 127, y + 124);
    const ScreenRect price = screen_rect(x + 16, y + 370, x + 106, y + 390);
    // Whole rings give about 150 and 210 such pixels; the broken ones gave 55 and 130.
    EXPECT_GT(in_contrast(cost), 100) << "the cost's letters ringed dark";
    EXPECT_GT(in_contrast(price), 170) << "the price's letters ringed dark";
}
