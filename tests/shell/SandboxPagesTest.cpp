// The pages a player reads on the sandbox path, on the whole program: the screenshot keys over
// an antialiased frame, the save page's name, the customer panel's names and order line, the
// report centre's legend, lists and uniform bars, the food menu's strip, the option menu's
// frame, the hire question, the wizard's cuisine buttons, the satisfaction indicator, and the
// free restaurant's sign, which hangs outside its front wall in a first game and in a second one.
#include "ServeInput.h"
#include "city/City.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "platform/math/MathLib.h"
#include "food/FoodOrder.h"
#include "people/UnitCustomer.h"
#include "render/VideoConfig.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveFileIo.h"
#include "scene/ViewCamera.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/KeyChar.h"
#include "tables/T_CHEFIN.h"
#include "tables/T_RECIPE.h"
#include "ui/Font2D.h"
#include "view/BaseView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
class SandboxPages : public ServeInput {
protected:
    // A free game begun from the title as the player begins it, the view in its restaurant.
    void into_the_free_restaurant() {
        play_sandbox_from_title();
        restaurant = players_restaurant();
        ASSERT_NE(restaurant, nullptr);
        for (int32_t i = 0; i < 6 && city_view.get_selected_firm() != restaurant; ++i)
            key(KEY_SPACE);
        ASSERT_EQ(city_view.get_selected_firm(), restaurant);
    }
    // The title's sandbox row, the set-up's cuisine button `cuisine`, a proposed company name
    // and Play, as the player clicks them (from the title menu shown).
    void free_game_from_the_title(int32_t cuisine) {
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_SANDBOX]);
        ASSERT_TRUE(sand_box_panel.is_visible());
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        click(sand_box_panel.cuisine_buttons[cuisine]);
        click(sand_box_panel.next_button);
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        click(sand_box_panel.next_name_button);
        click(sand_box_panel.play_button);
        ASSERT_TRUE(cur_game.in_game);
        for (int32_t i = 0; i < 3; ++i)
            input_frame();
        restaurant = players_restaurant();
        ASSERT_NE(restaurant, nullptr);
    }
    static Firm* players_restaurant() {
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP) return firm;
        return nullptr;
    }
    static int32_t bmp_size(const char* name) {
        std::error_code ec;
        const auto n = std::filesystem::file_size(name, ec);
        return ec ? -1 : int32_t(n);
    }
    // The actors of a building's installed upgrades that stand in the city, with their models.
    struct UpgradeActor {
        const Actor* actor;
        const UpgradeItem* upgrade;
    };
    static std::vector<UpgradeActor> upgrade_actors(const Building& b) {
        std::vector<UpgradeActor> out;
        for (int32_t i = 0; b.upgrade_actor_ids && i < b.upgrade_ids.count; ++i)
            if (const Actor* a = BaseView::get_actor(b.upgrade_actor_ids[i]))
                if (const FirmUpgrade* f = b.get_upgrade_item(i + 1))
                    out.push_back({a, firm_upgrade_item_res.get(f->upgrade_id)});
        return out;
    }
    // Every building upgrade actor of the city view, whoever holds it.
    static int32_t city_upgrade_actor_count() {
        int32_t n = 0;
        City* city = city_view.get_city();
        for (int32_t i = 1; city && i <= city->building_ids.count; ++i)
            if (const Building* b = city->get_building(i)) n += int32_t(upgrade_actors(*b).size());
        return n;
    }
    // The restaurant's shop sign, in the frame of its ground floor (floor cells are 16 units).
    static bool sign_in_floor_frame(Firm* firm, D3DVECTOR& centre) {
        Floor* ground = firm ? firm->get_floor(1) : nullptr;
        if (!ground) return false;
        for (const UpgradeActor& u : upgrade_actors(*firm)) {
            if (!u.upgrade || std::string(u.upgrade->model_name) != "SIGN01") continue;
            const Model* m = u.actor->def ? u.actor->def->model : nullptr;
            if (!m) return false;
            D3DMATRIX world, into_floor;
            u.actor->get_world_matrix(&world);
            D3DVECTOR w = m->bound_centre;
            point_transform(w, world);
            matrix_inverse(into_floor, ground->matrix);
            point_transform(w, into_floor);
            centre = w;
            return true;
        }
        return false;
    }
    // Pixels of a rectangle within a few steps of a colour (0xRRGGBB).
    static int32_t near_colour(const ScreenRect& r, uint32_t rgb, int32_t gap = 24) {
        int32_t n = 0;
        for (uint32_t p : r.pixels)
            n += pixel_gap(p, rgb) < gap;
        return n;
    }
};
} // namespace

// PrintScreen over the title and Alt+S in the city each write the next MVnn.BMP of the game
// folder, also with antialiasing on (a multisampled frame is read resolved).
TEST_F(SandboxPages, TheScreenshotKeysWriteTheirPicturesWithAntialiasingOn) {
    use_steady_clock();
    start_program();
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    // Antialiasing on, as the video page turns it on: four samples, the display reset.
    video_config.multisample_type = 1;
    video_config.antialias_level = 1;
    video_config.apply_antialias(1);
    sys.apply_video_config(1);
    input_frame();
    ASSERT_GT(sys3d.back_buffer->sample_count(), 1u) << "the frame is multisampled";
    const int32_t picture = 54 + cur_display_mode.width * cur_display_mode.height * 3;
    constexpr int32_t KEY_PRINT_SCREEN = 0xB7, SCAN_S = 0x1F;
    key(KEY_PRINT_SCREEN);
    EXPECT_EQ(bmp_size("Screenshot/MV00.BMP"), picture) << "PrintScreen over the title";

    play_sandbox_from_title();
    key(SCAN_S, KEY_MOD_LEFT_ALT);
    EXPECT_EQ(bmp_size("Screenshot/MV01.BMP"), picture) << "Alt+S in the city";
    EXPECT_FALSE(game_option_menu.is_visible()) << "Alt+S is not the save page's S";
}

// The save page: its name box draws its field before anything is typed; a name typed straight
// after picking "New saved game" opens the box and goes into it ("l" no longer turns to the Load
// page); Enter saves it under that name. A save copied into the folder while the game runs is
// listed when the page opens again.
TEST_F(SandboxPages, TheSavePageNamesItsSaveAsTypedAndListsSavesCopiedIn) {
    use_steady_clock();
    play_sandbox_from_title();
    constexpr int32_t SCAN_S = 0x1F, SCAN_L = 0x26, SCAN_U = 0x16, SCAN_N = 0x31, SCAN_C = 0x2E, SCAN_H = 0x23;
    key(SCAN_S);
    ASSERT_TRUE(game_option_menu.is_visible());
    ASSERT_EQ(game_option_menu.page, GameOpti::SAVE_PAGE);
    const int32_t rows_before = game_option_menu.row_count();

    // OK on the new-save row: the empty field shows its frame.
    click(game_option_menu.row(1)->button);
    click(game_option_menu.ok_button);
    ASSERT_TRUE(game_option_menu.name_box_open());
    input_frame();
    const TextBox& e = game_option_menu.name_box.entry;
    const int32_t m = GameOpti::NAME_FIELD_MARGIN;
    const ScreenRect top_edge = screen_rect(e.x1, e.y1 - m, e.x2, e.y1 - m + 1);
    EXPECT_GT(near_colour(top_edge, 0x2A3A6A), (e.x2 - e.x1) / 2)
        << "the field's frame before anything is typed";
    click(game_option_menu.name_box.cancel_button);
    ASSERT_FALSE(game_option_menu.name_box_open());

    // The row picked, the name typed at once.
    click(game_option_menu.row(1)->button);
    for (int32_t scan : {SCAN_L, SCAN_U, SCAN_N, SCAN_C, SCAN_H}) {
        key(scan);
        ASSERT_TRUE(game_option_menu.is_visible());
        ASSERT_EQ(game_option_menu.page, GameOpti::SAVE_PAGE) << "scan " << scan << " turned the page";
    }
    ASSERT_TRUE(game_option_menu.name_box_open());
    EXPECT_STREQ(e.text, "lunch");
    key(KEY_ENTER);
    EXPECT_FALSE(game_option_menu.is_visible()) << "saved, the panel closes";
    const GameFile* saved = nullptr;
    for (int32_t i = 1; i <= game_file_array.size(); ++i)
        if (std::string(game_file_array.get(i)->title) == "lunch") saved = game_file_array.get(i);
    ASSERT_NE(saved, nullptr) << "the save under its typed name";

    // The save copied under another name, as a player copies one in from elsewhere.
    const std::string from = save_io::full_path(saved->file_name);
    const std::string to = from.substr(0, from.size() - 8) + "7777.SAV";
    std::filesystem::copy_file(from, to);
    key(0x26); // L
    ASSERT_TRUE(game_option_menu.is_visible());
    ASSERT_EQ(game_option_menu.page, GameOpti::LOAD_PAGE);
    EXPECT_EQ(game_option_menu.row_count(), rows_before - 1 + 2) << "the new save and the copied one listed";
}

// Guests in the restaurant: the customer list writes their names black on light rows, and the
// order line's course mark stands clear of the "Waiting for" line above it.
TEST_F(SandboxPages, TheCustomerPanelsNamesAndOrderLineRead) {
    misc.set_random_seed(1);
    use_steady_clock();
    into_the_free_restaurant();
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    click(chef_panel.hire_button);
    hire(5);
    hire(7);
    click(chef_panel.close_button);
    put_every_recipe_on_the_menu();
    click(bot_menu_bar.bar_buttons[BotBar::OPEN]);
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    const UnitCustomer* waiting = nullptr;
    for (int32_t i = 0; i < 4000 && !waiting; ++i) {
        play_frame();
        for (int32_t n = 1; n <= restaurant->get_unit_count() && !waiting; ++n)
            if (Unit* u = restaurant->get_unit(n); u && u->as_customer())
                if (const FoodOrder* o = u->as_customer()->get_food_order(); o && o->state < FoodOrder::STATE_AT_TABLE)
                    waiting = u->as_customer();
    }
    ASSERT_NE(waiting, nullptr) << "a guest waits for a dish";
    click(bot_menu_bar.bar_buttons[BotBar::PLAY]); // the clock stops: the guest keeps waiting
    click(bot_menu_bar.bar_buttons[BotBar::CUSTOMERS]);
    ASSERT_TRUE(customer_panel.is_open);
    input_frame();
    int32_t row = 0;
    for (int32_t i = 1; i <= customer_panel.list_count && !row; ++i)
        if (customer_panel.customer_rows[i].customer == waiting) row = i;
    ASSERT_GT(row, 0);
    const Button& b = customer_panel.customer_rows[row].row_button;
    EXPECT_GT(standing_out(screen_rect(25, b.y1 + 3, 25 + 100, b.y1 + 13)), 20) << "the guest's name on its row";
    click(b);
    input_frame();
    // The course marks' colours (break, app, soup, main, dessert) on the label's line and left
    // of the order box: none of them.
    const ScreenRect label_line = screen_rect(20, 223, 66, 236);
    for (uint32_t mark : {0xC08040u, 0x80C040u, 0xC0A040u, 0xC04040u, 0xC040C0u})
        EXPECT_EQ(near_colour(label_line, mark, 8), 0) << std::hex << "a course mark over the label, colour " << mark;
    EXPECT_GT(standing_out(screen_rect(24, 223, 110, 236)), 20) << "the order line's label";
}

// The report centre's pages over a fresh restaurant: the graph legend's names stand on their
// strips, the restaurant list's rating cell is never blank, the uniform bars name the uniforms,
// and the furniture supplier's pictures show, the table set's among them.
TEST_F(SandboxPages, TheReportCentresLegendListsAndUniformBarsRead) {
    use_steady_clock();
    into_the_free_restaurant();
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    key(KEY_F1 + 1);
    ASSERT_TRUE(report_panel.visible);
    click(report_panel.tab_buttons[ReportIn::TAB_REPORT]);
    click(report_report_panel.page_buttons[RepoRepo::PAGE_GRAPH]);
    hover(0, cur_display_mode.height / 2);
    for (int32_t k = 0; k < 6; ++k) {
        const int32_t strip = y0 + RepoRepo::LEGEND_STRIP_Y + 16 * k;
        for (int32_t column : {x0 + 192, x0 + 407}) {
            int32_t above = 0, on = 0;
            // The light gap between two strips: white letters there are cut off from their strip.
            for (uint32_t p : screen_rect(column, strip - 2, column + 90, strip - 1).pixels)
                above += pixel_gap(p, 0xFFFFFF) < 12;
            for (uint32_t p : screen_rect(column, strip, column + 90, strip + 12).pixels)
                on += pixel_gap(p, 0xFFFFFF) < 40;
            EXPECT_EQ(above, 0) << "legend row " << k << " at " << column << ": letters above its strip";
            EXPECT_GT(on, 20) << "legend row " << k << " at " << column << ": its name";
        }
    }

    click(report_panel.tab_buttons[ReportIn::TAB_LIST]);
    click(report_list_panel.list_buttons[RepoList::LIST_RESTAURANTS]);
    hover(0, cur_display_mode.height / 2);
    EXPECT_GT(standing_out(screen_rect(x0 + 472, y0 + 153, x0 + 560, y0 + 166), 64), 4)
        << "the rating cell of rating " << int32_t(restaurant->firm_rating);

    click(report_list_panel.list_buttons[RepoList::LIST_FURNITURE_SUPPLIERS]);
    ASSERT_FALSE(report_list_panel.furni_supplier_rows.empty());
    click(*report_list_panel.furni_supplier_rows[0]);
    hover(0, cur_display_mode.height / 2);
    for (int32_t j = 0; j < 2; ++j) {
        const int32_t cx = x0 + 118 + 76 * j, cy = y0 + 292;
        EXPECT_GT(standing_out(screen_rect(cx + 4, cy + 4, cx + 51, cy + 51), 48), 100) << "picture " << j;
    }

    click(report_panel.tab_buttons[ReportIn::TAB_MANAGE]);
    click(report_management_panel.page_buttons[RepoMana::PAGE_UNIFORM]);
    hover(0, cur_display_mode.height / 2);
    for (int32_t k = 0; k < 4; ++k) {
        const Button& prev = report_management_panel.uniform_prev[k];
        const Button& next = report_management_panel.uniform_next[k];
        EXPECT_GT(standing_out(screen_rect(prev.x2 + 2, prev.y1, next.x1 - 2, prev.y2), 64), 20)
            << "the uniform of kind " << k << " named on its bar";
    }
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible);
}

// The panels on the way: the food menu's strip label fits its place, the option menu's frame
// stands whole inside the screen, the hire question ends before its OK and No, and the wizard's
// cuisine buttons end above its type cards.
TEST_F(SandboxPages, TheMenuStripOptionMenuHireQuestionAndWizardButtonsStandClear) {
    use_steady_clock();
    into_the_free_restaurant();

    click(bot_menu_bar.bar_buttons[BotBar::FOOD_MENU]);
    ASSERT_TRUE(food_menu_interface.is_open);
    const int32_t fx = food_menu_interface.origin_x(), fy = food_menu_interface.origin_y();
    const char* label = t_recipe.fdmenuin_7();
    ASSERT_EQ(font_verdana10_bold_outline.put_paragraph(int16_t(fx + 18), int16_t(fy + 364), int16_t(fx + 184),
                                                        int16_t(fy + 378), label, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0,
                                                        1.0f, 1.0f, 0, -1),
              1);
    EXPECT_EQ(*Font2D::paragraph_next, '\0') << "\"" << label << "\" is cut in its strip";
    hover(0, cur_display_mode.height / 2);
    EXPECT_EQ(standing_out(screen_rect(fx + 4, fy + 361, fx + 16, fy + 376), 96), 0)
        << "no word of the strip's own left of its label";
    click(food_menu_interface.close_button);
    ASSERT_FALSE(food_menu_interface.is_open);

    key(KEY_ESCAPE);
    ASSERT_TRUE(option_menu.is_visible());
    input_frame();
    EXPECT_LE(option_menu.x1 + OpMenu::WIDTH, cur_display_mode.width) << "the frame inside the screen";
    // Its dark border: the right edge's last columns.
    const int32_t edge = option_menu.x1 + OpMenu::WIDTH - 2;
    const ScreenRect border = screen_rect(edge, option_menu.row_top(0), edge, option_menu.row_top(0) + 60);
    EXPECT_GT(near_colour(border, 0x2A1A0E, 32), 50) << "the right edge of the frame shows";
    key(KEY_ESCAPE);
    ASSERT_FALSE(option_menu.is_visible());

    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    click(chef_panel.hire_button);
    input_frame();
    const char* question = t_chefin.chefin_1();
    EXPECT_LT(24 + font_verdana_10_bold.text_width(question, -1, 0, 0, 1.0f), chef_panel.hire_ok_button.x1)
        << "\"" << question << "\" runs under its buttons";
    click(chef_panel.hire_cancel_button);
    click(chef_panel.close_button);

    // The wizard over the city, no restaurant selected.
    click(top_menu_bar.bar_buttons[TopBar::EXIT]);
    ASSERT_EQ(city_view.get_selected_firm(), nullptr);
    into_the_wizards_second_step();
    if (HasFatalFailure()) return;
    BuilIpIn& ip = building_resturant_independent_panel;
    input_frame();
    int32_t cards = 0;
    for (const auto& card : ip.type_cards)
        if (card->head.enabled) {
            ++cards;
            for (const Button& c : ip.cuisine_buttons)
                EXPECT_LT(c.y2, card->y1) << "a cuisine button over the card at " << card->x1;
        }
    EXPECT_GE(cards, 1);
    click(ip.back_button);
}

// The satisfaction indicator counts the guests who leave fully satisfied: one such guest moves
// its figure.
TEST_F(SandboxPages, TheSatisfactionIndicatorCountsAFullySatisfiedGuest) {
    use_steady_clock();
    into_the_free_restaurant();
    const int32_t w = cur_display_mode.width;
    hover(0, cur_display_mode.height / 2);
    const ScreenRect before = screen_rect(w - 78, 65, w - 20, 92);
    const int32_t points = restaurant->reputation_points;
    restaurant->add_satisfaction(100.0f);
    EXPECT_EQ(restaurant->reputation_points, points + 1);
    input_frame();
    const ScreenRect after = screen_rect(w - 78, 65, w - 20, 92);
    int32_t changed = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i)
        changed += pixel_gap(before.pixels[i], after.pixels[i]) > 64;
    EXPECT_GT(changed, 5) << "the indicator's figure moved";
}

// The free restaurant's shop sign hangs outside its front wall over the street, not across its
// dining room; a second free game begun from the option menu's Main menu after a saved game was
// loaded shows the same and nothing of the first game.
TEST_F(SandboxPages, TheFreeRestaurantsSignHangsOutsideItsFrontInAFirstAndASecondGame) {
    use_steady_clock();
    start_program();
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    constexpr int32_t FRENCH = 1; // a bistro: its new building gets the shop sign
    free_game_from_the_title(FRENCH);
    if (HasFatalFailure()) return;
    // The view opens over the restaurant's lot.
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    const float cell = float(Occupier::CELL_SIZE);
    EXPECT_GE(camera.target.x, float(restaurant->cell_x) * cell);
    EXPECT_LE(camera.target.x, float(restaurant->cell_x + restaurant->cell_width) * cell);
    EXPECT_GE(camera.target.y, float(restaurant->cell_y) * cell);
    EXPECT_LE(camera.target.y, float(restaurant->cell_y + restaurant->cell_height) * cell);

    const auto sign_outside = [this](const char* game) {
        D3DVECTOR c{};
        ASSERT_TRUE(sign_in_floor_frame(restaurant, c)) << game << ": the shop sign stands";
        const Floor* ground = restaurant->get_floor(1);
        EXPECT_GT(c.y, float(ground->height) * 16.0f) << game << ": the sign beyond the front wall";
        EXPECT_LT(c.y, float(ground->height) * 16.0f + 32.0f) << game << ": on the wall";
        EXPECT_GT(c.x, 0.0f) << game;
        EXPECT_LT(c.x, float(ground->width) * 16.0f) << game;
        EXPECT_GT(c.z, 100.0f) << game << ": over the door";
    };
    sign_outside("the first game");
    if (HasFatalFailure()) return;
    const int32_t first_count = city_upgrade_actor_count();

    // Saved from the save page, the title through Main menu, loaded from the title's Load game.
    game_option_menu.set_page(GameOpti::SAVE_PAGE);
    game_option_menu.open();
    click(game_option_menu.row(1)->button);
    click(game_option_menu.ok_button);
    key(KEY_ENTER);
    ASSERT_FALSE(game_option_menu.is_visible());
    const auto to_title = [this] {
        to_the_title();
        if (HasFatalFailure()) return;
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
    };
    to_title();
    if (HasFatalFailure()) return;
    click(main_menu.buttons[MainMenu::ROW_LOAD]);
    ASSERT_TRUE(game_option_menu.is_visible());
    ASSERT_GE(game_option_menu.row_count(), 1);
    click(game_option_menu.row(1)->button);
    click(game_option_menu.ok_button);
    ASSERT_TRUE(cur_game.in_game);
    ASSERT_FALSE(main_menu.is_visible());
    input_frame();

    to_title();
    if (HasFatalFailure()) return;
    free_game_from_the_title(FRENCH);
    if (HasFatalFailure()) return;
    sign_outside("the second game");
    EXPECT_EQ(city_upgrade_actor_count(), first_count) << "the second game's upgrades only";
}
