// The lists tab's other lists over the sample tables: the supplier offers with their range,
// price and stars, the performer rows with their suited-item strip and its arrows, and the
// furniture suppliers with their kinds and offered items; all in pixels where they are drawn.
#include "ListTabWorld.h"
#include "../../item/SampleItemSet.h"
#include "contest/CCNamRes.h"
#include "food/PopRank.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/CampaignVarArray.h"
#include "game/Help.h"
#include "game/TutorialBox.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "people/UnitChef.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"
#include "item/FSuppRes.h"
#include "item/FurniRes.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "tables/SupplierRes.h"
#include "tables/T_HELP.h"
#include "tables/TextureRes.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
constexpr uint32_t PL_CHECK = 0xE04040, PL_CELL = 0x283850;

class ListPeriphery : public ListTabWorld {
protected:
    std::string old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path().string();
        open_sample_items();
        std::filesystem::current_path(old_cwd);
        ListTabWorld::SetUp();
        if (HasFatalFailure()) return;
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        furni_res.init();
        furni_supplier_res.init();
        perform_group_res.init();
        supplier_res.init();
        Button::clock = list_test_clock;
    }
    void TearDown() override {
        supplier_res.deinit();
        perform_group_res.deinit();
        furni_supplier_res.deinit();
        furni_res.deinit();
        wall_texture_res.deinit();
        floor_texture_res.deinit();
        ListTabWorld::TearDown();
        close_sample_items();
        std::filesystem::current_path(old_cwd);
    }
    Group& company() { return *group_array.get(1); }
    // The second campaign past its fourth scenario, where every list's button shows.
    void open_list(int16_t kind) {
        cur_game.campaign_id = 2;
        cur_game.scenario_id = 5;
        l.list_kind = kind;
        ListTabWorld::open_list();
        ASSERT_EQ(l.list_kind, kind);
    }
    Capture frame() { return capture(x0(), y0(), x0() + 630, y0() + 406); }
    // A click a second after the last, so that no hold of a button carries over.
    void click_at(int32_t x, int32_t y) {
        list_test_now += 1000;
        ListTabWorld::click_at(x, y);
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    static int32_t supplier_by_code(const char* code) {
        for (int32_t n = 1; n <= int32_t(supplier_res.rec_count); ++n)
            if (!std::strcmp(supplier_res[n]->code, code)) return n;
        return 0;
    }
};
} // namespace

// Rows for the listed offers of the known suppliers only; the price and the stars of a row in
// pixels; the stripes by row number; the range only past 15 rows.
TEST_F(ListPeriphery, SupplierOffersPricesAndStars) {
    const int32_t fresh = supplier_by_code("FRESHCO"), premium = supplier_by_code("ZZSUPER");
    ASSERT_GT(fresh, 0);
    ASSERT_GT(premium, 0);
    SupplierInfo& s = *supplier_res[fresh];
    ASSERT_GE(s.offer_count, 3);
    company().add_known_supplier(premium); // unlisted: no rows
    company().add_known_supplier(fresh);
    s.offers[0].price = 12.5f, s.offers[0].quality = 90; // four stars and a half
    s.offers[1].quality = 10;                             // a half star only
    s.offers[2].quality = 200;                            // nine stars 7 px apart
    open_list(RepoList::LIST_SUPPLIERS);
    EXPECT_EQ(l.supplier_row_count, s.offer_count);
    EXPECT_EQ(l.supplier_bar.maximum, 1) << "15 rows or fewer leave the range";
    l.update();
    EXPECT_EQ(l.supplier_rows_counted, 1) << "the unlisted supplier's offers change nothing";
    draw();
    const int32_t x = x0(), y = y0();
    Capture f = frame();
    const int32_t r1 = y + 128, r2 = y + 144, r3 = y + 160;
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(f.at(x + 522 + 13 * k + 6, r1 + 6), LT_STAR) << k;
    EXPECT_EQ(f.at(x + 522 + 52 + 6, r1 + 6), LT_STAR_HALF);
    EXPECT_EQ(f.at(x + 522 + 6, r2 + 6), LT_STAR_HALF);
    EXPECT_NE(f.at(x + 535 + 10, r2 + 6), LT_STAR);
    for (int32_t k = 0; k < 9; ++k)
        EXPECT_EQ(f.at(x + 522 + 7 * k + 3, r3 + 6), LT_STAR) << k;
    EXPECT_EQ(f.at(x + 522 + 56 + 13, r3 + 6), LT_STAR) << "the ninth star ends the row";
    EXPECT_NE(f.at(x + 522 + 63 + 13, r3 + 6), LT_STAR) << "no tenth star past x0 + 579";
    EXPECT_EQ(f.at(x + 100, r1 + 1), LT_LINE_DARK);
    EXPECT_EQ(f.at(x + 100, r2 + 1), LT_LINE_LIGHT);
    expect_text(
        f,
        [&] {
            font_verdana_10_bold.put_centre(int16_t(x + 464), int16_t(r1), int16_t(x + 521), int16_t(r1 + 16),
                                            "$12.50", 0xFFFFFFFF, 0, 1, 2, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);
    ASSERT_NE(l.rows.find(s.name), nullptr);

    // 16 offers: counted again once they changed, range 0 to 2; scrolled by one the shading
    // of the top row follows its row number.
    std::vector<SupplierOffer> sixteen(16, s.offers[0]);
    SupplierOffer* kept = s.offers;
    const int16_t kept_count = s.offer_count;
    s.offers = sixteen.data(), s.offer_count = 16;
    l.update();
    l.build_supplier_rows();
    EXPECT_EQ(l.supplier_row_count, 16);
    EXPECT_EQ(l.supplier_bar.maximum, 2);
    l.supplier_bar.set_position(1);
    draw();
    f = frame();
    s.offers = kept, s.offer_count = kept_count;
    EXPECT_EQ(f.at(x + 100, r1 + 1), LT_LINE_LIGHT);
    EXPECT_EQ(f.at(x + 100, y + 128 + 14 * 16 + 1), LT_LINE_LIGHT) << "row 16 is the last shown";
}

// The performer rows' range for 8 and 9 groups, the suited items from the highest down on a
// click (also again), the arrows' pages and the "check" of a group nobody hires.
TEST_F(ListPeriphery, PerformerRowsStripAndArrows) {
    const int32_t duo = perform_group_res.find("DUO");
    ASSERT_GT(duo, 0);
    const PerformGroupType model = *perform_group_res.get(duo);
    for (int32_t n = 2; n <= 9; ++n) {
        PerformGroupType t = model;
        t.recno = int16_t(perform_group_res.size() + 1);
        std::snprintf(t.name, sizeof t.name, "Group %d", n);
        perform_group_res.types.push_back(t);
    }
    for (int32_t n = 1; n <= 8; ++n)
        company().add_known_perform_group(n == 1 ? duo : perform_group_res.size() - 9 + n);
    open_list(RepoList::LIST_PERFORMERS);
    EXPECT_EQ(l.performer_bar.maximum, 1) << "8 rows";
    company().add_known_perform_group(perform_group_res.size());
    l.build_performer_rows();
    EXPECT_EQ(l.performer_bar.maximum, 2) << "9 rows";
    draw();
    const int32_t x = x0(), y = y0();
    Capture f = frame();
    EXPECT_EQ(f.at(x + 544 + 4, y + 128 + 2 + 4), PL_CHECK) << "nobody hires the Duo";
    // The second group hired by one of the player's restaurants: no mark on its row.
    ASSERT_GT(player_firm[2]->hire_perform_group(company().get_known_perform_group(2)), 0);
    draw();
    f = frame();
    EXPECT_NE(f.at(x + 544 + 4, y + 144 + 2 + 4), PL_CHECK) << "a hired group";
    EXPECT_EQ(f.at(x + 544 + 4, y + 160 + 2 + 4), PL_CHECK);
    perform_group_array.clear();
    player_firm[2]->performers.clear(1);
    // Nothing selected: the strip shows its empty panel.
    EXPECT_NE(f.at(x + 118 + 2, y + 292 + 2), PL_CELL);

    const ScreenRect* row = l.rows.find(model.name);
    ASSERT_NE(row, nullptr);
    click_at((row->x1 + row->x2) / 2, (row->y1 + row->y2) / 2);
    EXPECT_EQ(l.selected_performer, duo);
    EXPECT_STREQ(l.pressed_row, model.name);
    ASSERT_FALSE(l.performer_items.empty());
    for (size_t k = 1; k < l.performer_items.size(); ++k)
        EXPECT_GT(l.performer_items[k - 1], l.performer_items[k]) << "highest item first";
    EXPECT_EQ(l.performer_first_item, 1);
    draw();
    f = frame();
    EXPECT_NE(f.at(x + 118 + 27, y + 292 + 27), 0u) << "the first suited item's cell";

    // Seven items: the right arrow pages to item 7 alone and no further, the left back to 1.
    l.performer_items.assign(7, l.performer_items.front());
    click(l.performer_strip_right);
    EXPECT_EQ(l.performer_first_item, 7);
    click(l.performer_strip_right);
    EXPECT_EQ(l.performer_first_item, 7);
    click(l.performer_strip_left);
    EXPECT_EQ(l.performer_first_item, 1);
    click(l.performer_strip_left);
    EXPECT_EQ(l.performer_first_item, 1);
    // Selecting the same row again refills the list.
    click_at((row->x1 + row->x2) / 2, (row->y1 + row->y2) / 2);
    EXPECT_NE(l.performer_items.size(), 7u);
}

// The kinds joined last to first, one kind without a comma, a long list cut at 400 characters;
// 13 offered items paged at 1, 7 and 13; the pictures "_" + name first, a missing one leaving
// the cell's background.
TEST_F(ListPeriphery, FurnitureSuppliersKindsAndPages) {
    const int32_t oak = furni_supplier_res.find("OAKLINE");
    ASSERT_GT(oak, 0);
    FurniSupplier three;
    three.recno = int16_t(furni_supplier_res.size() + 1);
    std::strcpy(three.name, "Three Kinds");
    for (int32_t kind : {1, 2, 3})
        three.kind_list.push_back(int16_t(kind));
    const FurniSupplier& o = *furni_supplier_res.get(oak);
    ASSERT_FALSE(o.offer_list.empty());
    three.offer_list.assign(13, o.offer_list.front());
    furni_supplier_res.records.push_back(three);
    const std::string a = furni_res.get(1)->name, b = furni_res.get(2)->name, c = furni_res.get(3)->name;
    EXPECT_EQ(RepoList::furni_supplier_kinds(three.recno), c + ", " + b + ", " + a);
    FurniSupplier one;
    one.recno = int16_t(three.recno + 1);
    one.kind_list = {2};
    FurniSupplier many;
    many.recno = int16_t(three.recno + 2);
    many.kind_list.assign(200, 1);
    furni_supplier_res.records.push_back(one);
    furni_supplier_res.records.push_back(many);
    EXPECT_EQ(RepoList::furni_supplier_kinds(one.recno), b);
    EXPECT_EQ(RepoList::furni_supplier_kinds(many.recno).size(), 400u);
    EXPECT_EQ(RepoList::furni_supplier_kinds(999), "");

    company().add_known_furni_supplier(oak);
    company().add_known_furni_supplier(three.recno);
    open_list(RepoList::LIST_FURNITURE_SUPPLIERS);
    EXPECT_EQ(l.furni_supplier_rows.size(), 2u);
    EXPECT_EQ(l.furni_supplier_bar.maximum, 0);
    draw();
    const ScreenRect* row = l.rows.find("Three Kinds");
    ASSERT_NE(row, nullptr);
    click_at((row->x1 + row->x2) / 2, (row->y1 + row->y2) / 2);
    EXPECT_EQ(l.selected_furni_supplier, three.recno);
    EXPECT_STREQ(l.pressed_row, "Three Kinds");
    EXPECT_EQ(l.furni_first_item, 1);
    for (int32_t page : {7, 13, 13}) {
        click(l.furni_strip_right);
        EXPECT_EQ(l.furni_first_item, page);
    }
    click(l.furni_strip_left);
    EXPECT_EQ(l.furni_first_item, 7);
}

namespace {
constexpr uint32_t PL_GAUGE = 0xF0A020, PL_PREVIEW = 0xD8D0B0, PL_MEDAL = 0xE0B030, PL_POP_BAR = 0x40C040;

// The ranking lists over hand-made staff records, a hired chef unit and known recipes, with the
// sample contest names.
class RankingLists : public ListPeriphery {
protected:
    UnitChef hired;
    std::vector<StaffInfo> kept_staff;

    void SetUp() override {
        ListPeriphery::SetUp();
        if (HasFatalFailure()) return;
        cook_cont_name_res.init();
        kept_staff = staff_res.records;
        staff_res.records.clear();
        pop_rank.init();
        pop_rank.deinit();
    }
    void TearDown() override {
        pop_rank.deinit();
        unit_array.units.clear();
        staff_res.records = kept_staff;
        recipe_array.deinit();
        cook_cont_name_res.deinit();
        ListPeriphery::TearDown();
    }
    int32_t add_staff(const char* name, int16_t skill, int16_t reputation) {
        StaffInfo& s = staff_res.records.emplace_back();
        s.staff_id = int16_t(staff_res.records.size());
        std::memcpy(s.full_name, name, std::min(std::strlen(name), sizeof s.full_name));
        s.skill = skill;
        s.reputation = reputation;
        pop_rank.add_chef(s.staff_id);
        return s.staff_id;
    }
    void hire(int32_t staff_id, int8_t popularity, float skill) {
        hired.recno = 1;
        hired.unit_type = Unit::TYPE_CHEF;
        hired.staff_id = int16_t(staff_id);
        hired.popularity = popularity;
        hired.skill = skill;
        staff_res.records[size_t(staff_id - 1)].hired_unit = 1;
        unit_array.units = {&hired};
    }
    void add_dish(const char* name, float popularity, int32_t wins) {
        auto r = std::make_unique<Recipe>();
        std::snprintf(r->name, sizeof r->name, "%s", name);
        r->popularity = popularity;
        for (int32_t n = 1; n <= wins; ++n)
            r->add_note(("Won contest " + std::to_string(n)).c_str());
        pop_rank.add_recipe(recipe_array.add(std::move(r)));
    }
    static int32_t star_row_top(int32_t i) { return y0() + 104 + (i - 1) * 88; }
};
} // namespace

// Rows per ranked chef from the unit when hired and the record otherwise; the gauge cut to the
// popularity; achievements only for the selected hired chef with the prize of the first contest
// name in table order; the bars' ranges; a name filling its record cut safely.
TEST_F(RankingLists, StarChefsRowsGaugeAndAchievements) {
    const int32_t top_chef = add_staff("Ada Top", 40, 10);
    add_staff("Bo Half", 55, 50);
    add_staff("Cy Low", 60, 0);
    hire(top_chef, 100, 77.9f);
    const char* harbour = cook_cont_name_res.get(1)->name;
    const char* final_name = cook_cont_name_res.get(2)->name;
    ASSERT_STRNE(harbour, "");
    ASSERT_STRNE(final_name, "");
    // Newest first; the first text names the later contest name before the earlier one.
    hired.award_texts[0] = std::string("Beat the field at the ") + final_name + " after the " + harbour;
    for (int32_t n = 1; n < 4; ++n)
        hired.award_texts[n] = "A plain award " + std::to_string(n);
    hired.award_count = 4;
    open_list(RepoList::LIST_STAR_CHEFS);
    ASSERT_EQ(l.star_chef_rows.size(), 3u);
    EXPECT_EQ(l.left_bar.maximum, 1) << "3 rows";
    draw();
    const int32_t x = x0(), y = y0();
    Capture f = frame();
    EXPECT_EQ(f.at(x + 224 + 78, star_row_top(1) + 33 + 4), PL_GAUGE) << "100 reaches x0 + 303";
    EXPECT_EQ(f.at(x + 224 + 37, star_row_top(2) + 33 + 4), PL_GAUGE);
    EXPECT_NE(f.at(x + 224 + 41, star_row_top(2) + 33 + 4), PL_GAUGE) << "50 stops at 39 columns";
    EXPECT_NE(f.at(x + 341 + 50, y + 109 + 5), PL_PREVIEW) << "no achievements before a selection";
    ASSERT_NE(l.rows.find("Ada Top"), nullptr);
    expect_text(
        f,
        [&] {
            font_verdana_10_bold.put(int16_t(x + 184), int16_t(star_row_top(1) + 62), "77", 0xFFFFFFFF, -1, 0, 1,
                                     2, 0, 1.0f, 1.0f);
            font_verdana_10_bold.put(int16_t(x + 184), int16_t(star_row_top(2) + 62), "55", 0xFFFFFFFF, -1, 0, 1,
                                     2, 0, 1.0f, 1.0f);
        },
        0xFFFFFF);

    click(*l.star_chef_rows[0]);
    EXPECT_EQ(l.selected_star_chef, 1);
    draw();
    draw(); // the right bar's range comes from the previous frame's text pass
    f = frame();
    EXPECT_EQ(l.right_bar.maximum, 2) << "4 achievements";
    EXPECT_EQ(f.at(x + 341 + 5, y + 109 + 5), PL_MEDAL) << "the first contest name in table order";
    EXPECT_EQ(f.at(x + 341 + 50, y + 109 + 5), PL_PREVIEW);
    EXPECT_EQ(f.at(x + 341 + 50, y + 109 + 88 + 5), PL_PREVIEW);
    EXPECT_NE(f.at(x + 341 + 5, y + 109 + 88 + 5), PL_MEDAL) << "no contest named, no prize";

    click(*l.star_chef_rows[1]);
    EXPECT_EQ(l.selected_star_chef, 2);
    draw();
    f = frame();
    EXPECT_EQ(l.right_bar.maximum, 0) << "a chef who works for nobody";
    EXPECT_NE(f.at(x + 341 + 50, y + 109 + 5), PL_PREVIEW);

    // A fourth chef whose name fills its record: four rows, range 0 to 2, the name cut.
    add_staff("Dee Longname-Longname-Longname-Long", 10, 5);
    l.build_star_chef_rows();
    EXPECT_EQ(l.left_bar.maximum, 2);
    EXPECT_EQ(l.selected_star_chef, 0);
    l.left_bar.set_position(1);
    draw();
    EXPECT_NE(l.rows.find(std::string("Dee Longname-Longname-Longname-Long").substr(0, 31).c_str()), nullptr);
}

// A hired chef's row names the restaurant he works in, with its cuisine's flag (french for class
// 2, italian for 3, usa for any other) beside it, the name kept within the row (x0 + 301); a chef
// who works nowhere shows neither, nor does an unhired one.
TEST_F(RankingLists, AHiredChefShowsHisRestaurantAndItsCuisineFlag) {
    constexpr uint32_t FRENCH = 0x3050C0, ITALIAN = 0x30A040, USA = 0xC03030;
    const int32_t chef = add_staff("Ada Top", 40, 90);
    add_staff("Bo Free", 30, 10);
    hire(chef, 90, 40.0f);
    open_list(RepoList::LIST_STAR_CHEFS);
    ASSERT_EQ(l.star_chef_rows.size(), 2u);
    const int32_t x = x0(), flag_y = star_row_top(1) + 41 + 6, free_flag_y = star_row_top(2) + 41 + 6;
    // The player's restaurants "Corner Bistro" (class 2), "Bay Diner" (1), "North Table" (3).
    struct Case {
        Firm* firm;
        uint32_t flag;
    };
    for (const Case c : {Case{player_firm[1], FRENCH}, Case{player_firm[2], USA}, Case{player_firm[4], ITALIAN}}) {
        SCOPED_TRACE(c.firm->name);
        stand_on_test_storey(hired, *c.firm);
        ASSERT_EQ(hired.get_firm(), c.firm);
        draw();
        const Capture f = frame();
        EXPECT_EQ(f.at(x + 207 + 10, flag_y), c.flag);
        EXPECT_NE(f.at(x + 207 + 10, free_flag_y), c.flag) << "the unhired chef has no flag";
        const std::string name = c.firm->name;
        expect_text(
            f,
            [&] {
                font_verdana_10_bold.put(int16_t(x + 231), int16_t(star_row_top(1) + 46), name.c_str(), 0xFFFFFFFF,
                                         int16_t(x + 301), 0, 1, 2, 0, 1.0f, 1.0f);
            },
            0xFFFFFF);
    }
    hired.floor_recno = 0; // works nowhere
    draw();
    const Capture f = frame();
    for (uint32_t flag : {FRENCH, ITALIAN, USA})
        EXPECT_NE(f.at(x + 207 + 10, flag_y), flag);
}

// Ten rows at most; a long dish name cut to 50 + "..." with its full name in the hover help; the
// bar's right edge for 100; the pane only with a first win; five wins give the right bar 0..1.
TEST_F(RankingLists, PopularFoodRowsBarAndWins) {
    const std::string long_name(60, 'N');
    add_dish(long_name.c_str(), 100, 5);
    add_dish("Plain Soup", 50, 0);
    for (int32_t n = 3; n <= 12; ++n)
        add_dish(("Dish " + std::to_string(n)).c_str(), float(40 - n), 0);
    open_list(RepoList::LIST_POPULAR_FOOD);
    EXPECT_EQ(l.popular_food_rows.size(), 10u);
    draw();
    EXPECT_NE(l.rows.find("Dish 10"), nullptr);
    EXPECT_EQ(l.rows.find("Dish 11"), nullptr) << "the eleventh dish has no row";
    ASSERT_FALSE(l.popular_food_rows.empty());
    const Button& first = *l.popular_food_rows[0];
    // The hover help over the cut name carries it whole.
    input_device.mouse_x = int16_t(x0() + 150), input_device.mouse_y = int16_t(first.y1 + 8);
    l.disp_popular_food_texts();
    EXPECT_STREQ(help.literal_text, long_name.c_str());
    EXPECT_STREQ(help.literal_title, t_help.chefin_3());

    click(first);
    EXPECT_EQ(l.selected_popular_food, 1);
    draw();
    draw();
    const int32_t x = x0(), y = y0();
    Capture f = frame();
    EXPECT_EQ(f.at(x + 415 + 110, y + 159 + 4), PL_POP_BAR) << "100 reaches x0 + 526";
    EXPECT_EQ(f.at(x + 341 + 2, y + 109 + 2), PL_PREVIEW);
    EXPECT_EQ(l.right_bar.maximum, 2) << "5 wins";

    click(*l.popular_food_rows[1]);
    draw();
    f = frame();
    EXPECT_NE(f.at(x + 341 + 2, y + 109 + 2), PL_PREVIEW) << "a dish without a win shows no pane";
    EXPECT_EQ(l.right_bar.maximum, 0);
}

// Tutorial 10's last step waits for the supplier its scripts named: a click on that row of the
// real furniture-supplier list completes it, where the tutorial's pointer found the row.
TEST_F(ListPeriphery, TutorialTenCompletesOnAClickOfTheNamedSupplier) {
    const int32_t oak = furni_supplier_res.find("OAKLINE");
    ASSERT_GT(oak, 0);
    company().add_known_furni_supplier(oak);
    open_list(RepoList::LIST_FURNITURE_SUPPLIERS);
    tutorial_state.tutorial_number = 10;
    tutorial_state.boxes.assign(40, TutorialBox{});
    tutorial_state.box_count = 40;
    tutorial_state.step = 1;
    campaign_var_array.add_value("Tut10Supplier", CampaignVar::TEXT, furni_supplier_res.get(oak)->name);
    draw();
    const ScreenRect* row = l.rows.find(furni_supplier_res.get(oak)->name);
    ASSERT_NE(row, nullptr);
    tutorial_panel.show_next_button(false);
    TutorialSteps::draw_before(1);
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    click_at((row->x1 + row->x2) / 2, (row->y1 + row->y2) / 2);
    TutorialSteps::draw_before(1);
    EXPECT_TRUE(tutorial_panel.next_button_shown());
    campaign_var_array.clear();
    tutorial_state.tutorial_number = 0;
    tutorial_state.boxes.clear();
    tutorial_state.box_count = 0;
    tutorial_state.step = 0;
}
