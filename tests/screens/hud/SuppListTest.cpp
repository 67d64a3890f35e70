// The supplier dialog over the offscreen device with the sample SUPPLIST set and the sample
// suppliers (FRESHCO "Fresh Farm Co.", MARKET "Harbour Market", ZZSUPER "Premium Selection"):
// its rows and their order, what OK does for each pair of chosen and current supplier, reset,
// the share gauge, the closing keys and the texture's release, and the rows in pixels.
#include "../ScreenFixture.h"
#include "core/CallLog.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/RecipeIn.h"
#include "platform/ScanCodes.h"
#include "shell/KeyChar.h"
#include "shell/Sys.h"
#include "tables/SupplierRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"

#include <string>
#include <vector>

namespace {
class SupplierDialog : public ScreenFixture {
protected:
    SuppList& s = supplier_panel;
    Group* group = nullptr;
    int32_t market = 0, freshco = 0, super = 0; // supplier numbers
    int32_t tomato = 0, flour = 0;               // ingredient ids
    enum { AT_MARKET = 1, AT_FRESHCO = 2, AT_SUPER = 3 }; // positions in the known list

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        supplier_panel_res.load("SUPPLIST");
        ingred_res.init();
        supplier_res.init();
        market = supplier_res.find("MARKET");
        freshco = supplier_res.find("FRESHCO");
        super = supplier_res.find("ZZSUPER");
        tomato = ingred_res.find_code("TOMATO");
        flour = ingred_res.find_code("FLOUR");
        ASSERT_GT(market, 0);
        ASSERT_GT(tomato, 0);
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        group = group_array.get(1);
        for (int32_t n : {market, freshco, super})
            group->add_known_supplier(n);
        ingredient_array.init();
        sys.frame_time_ms = 1000;
        ASSERT_EQ(s.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        s.close();
        s.destroy();
        ingredient_array.deinit();
        group_array.free_all();
        supplier_res.deinit();
        ingred_res.deinit();
        supplier_panel_res.free();
        game_play_res.free();
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }

    // A tomato batch bought from `supplier` (0 none) with its contract when it has one.
    Ingredient* tomato_from(int32_t supplier, int32_t position) {
        const int32_t n = ingredient_array.add(tomato, 60, 1.0f, 0, supplier);
        if (position) group->add_supplier_contract(position, tomato, 1);
        s.open(1, 7, n);
        return ingredient_array.get(n);
    }
    std::vector<int32_t> row_positions() const {
        std::vector<int32_t> out;
        for (const auto& r : s.rows)
            out.push_back(int32_t(r->user_word_1));
        return out;
    }
    Button* row_at(int32_t position) {
        for (auto& r : s.rows)
            if (int32_t(r->user_word_1) == position) return r.get();
        return nullptr;
    }
    bool has_contract(int32_t position) const { return group->find_supplier_contract(position, tomato) != 0; }
    void frame() { render([&](uint8_t layer) { s.disp_if_visible(layer); }); }
};
} // namespace

// The suppliers offering the ingredient, by name, the current one pressed.
TEST_F(SupplierDialog, RowsByNameWithTheCurrentSupplierPressed) {
    tomato_from(market, AT_MARKET);
    EXPECT_EQ(s.visible, 1);
    EXPECT_EQ(row_positions(), (std::vector<int32_t>{AT_FRESHCO, AT_MARKET, AT_SUPER}));
    EXPECT_EQ(s.current_position, AT_MARKET);
    EXPECT_EQ(row_at(AT_MARKET)->pressed, 1);
    EXPECT_EQ(row_at(AT_FRESHCO)->pressed, 0);
    EXPECT_EQ(s.scroll_bar.position, 1);
    s.close();

    // Flour: only MARKET offers it. An ingredient nobody offers lists nothing and OK changes nothing.
    s.open(1, 7, ingredient_array.add(flour, 60, 1.0f, 0, 0));
    EXPECT_EQ(row_positions(), std::vector<int32_t>{AT_MARKET});
    EXPECT_EQ(s.current_position, 0);
    s.close();
    s.open(1, 7, ingredient_array.add(ingred_res.find_code("CHEESE"), 60, 1.0f, 0, 0));
    EXPECT_EQ(row_positions(), std::vector<int32_t>{AT_FRESHCO});
    s.close();
    // A known supplier number the table lacks gives no row.
    group->known_suppliers.push_back(int16_t(supplier_res.rec_count + 5));
    tomato_from(0, 0);
    EXPECT_EQ(s.rows.size(), 3u);
}

// OK for each pair of chosen row p and current supplier, and reset followed by OK or cancel.
TEST_F(SupplierDialog, OkAndResetOnTheContractsAndTheIngredientsSupplier) {
    struct Case {
        const char* what;
        int32_t current, chosen; // positions, 0 none (chosen -1: leave the preselection)
        int32_t supplier_after;
        std::vector<int32_t> contracts_after;
    };
    const std::vector<Case> cases = {
        {"none chosen, none current", 0, 0, 0, {}},
        {"unpressed current", AT_MARKET, 0, 0, {}},
        {"another chosen", AT_MARKET, AT_FRESHCO, freshco, {AT_FRESHCO}},
        {"current kept", AT_MARKET, -1, market, {AT_MARKET}},
        {"chosen without a current", 0, AT_SUPER, super, {AT_SUPER}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->supplier_contracts.clear();
        const int32_t supplier = c.current == AT_MARKET ? market : 0;
        Ingredient* ing = tomato_from(supplier, c.current);
        if (c.chosen >= 0) {
            for (auto& r : s.rows)
                r->pressed = int32_t(r->user_word_1) == c.chosen;
        }
        s.confirm();
        EXPECT_EQ(s.visible, 0);
        EXPECT_EQ(ing->supplier_id, c.supplier_after);
        std::vector<int32_t> contracts;
        for (const SupplierContract& k : group->supplier_contracts) {
            contracts.push_back(k.supplier_entry);
            EXPECT_EQ(k.state, 1);
        }
        EXPECT_EQ(contracts, c.contracts_after);
    }

    // Reset, then the old row again and OK: the supplier and its contract come back.
    group->supplier_contracts.clear();
    Ingredient* ing = tomato_from(market, AT_MARKET);
    s.reset();
    EXPECT_EQ(ing->supplier_id, 0);
    EXPECT_FALSE(has_contract(AT_MARKET));
    EXPECT_EQ(s.visible, 1);
    row_at(AT_MARKET)->pressed = 1;
    s.confirm();
    EXPECT_EQ(ing->supplier_id, market);
    EXPECT_TRUE(has_contract(AT_MARKET));

    // Reset, then cancel: nothing comes back.
    ing = tomato_from(market, 0);
    s.reset();
    s.close();
    EXPECT_EQ(ing->supplier_id, 0);
    EXPECT_FALSE(has_contract(AT_MARKET));
}

TEST_F(SupplierDialog, TheGaugeShowsTheContractsShare) {
    EXPECT_EQ(SuppList::gauge_width(group, AT_MARKET, tomato), 0);
    group->add_supplier_contract(AT_MARKET, tomato, 1);
    EXPECT_EQ(SuppList::gauge_width(group, AT_MARKET, tomato), 79);
    for (int32_t other : {flour, tomato + 100, tomato + 101})
        group->add_supplier_contract(AT_MARKET, other, 1);
    EXPECT_EQ(SuppList::gauge_width(group, AT_MARKET, tomato), 19);
    EXPECT_EQ(SuppList::gauge_width(group, AT_MARKET, flour), 19);
    group->add_supplier_contract(AT_FRESHCO, tomato, 1); // another supplier's: not counted
    EXPECT_EQ(SuppList::gauge_width(group, AT_MARKET, tomato), 19);
}

// Escape closes it through the close button's key; the rows go, and the texture ten seconds later.
TEST_F(SupplierDialog, EscapeClosesAndTheTextureGoesTenSecondsLater) {
    tomato_from(market, AT_MARKET);
    frame();
    ASSERT_NE(s.texture.textures[0], nullptr);
    // The close button's hot key: pressed with the key, fired once it is let go.
    scripted::key_down(KEY_ESCAPE);
    EXPECT_EQ(s.detect(0), 1) << "Escape is taken";
    scripted::key_up(KEY_ESCAPE);
    frame();
    s.detect(0);
    EXPECT_EQ(s.visible, 0);
    EXPECT_TRUE(s.rows.empty());
    EXPECT_EQ(s.ingredient, 0);
    sys.frame_time_ms = 1000 + 10000;
    s.update();
    EXPECT_NE(s.texture.textures[0], nullptr);
    sys.frame_time_ms = 1000 + 10001;
    s.update();
    EXPECT_EQ(s.texture.textures[0], nullptr);
}

// The rows in pixels: the pressed row's stripe, five stars for the premium tomato at quality 100
// with its own product name, two and a half for the market's at 50, and the gauge.
TEST_F(SupplierDialog, TheRowsInPixels) {
    tomato_from(market, AT_MARKET);
    frame();
    const int32_t x0 = SuppList::origin_x(), y0 = SuppList::origin_y();
    const Capture c = capture(x0, y0, x0 + 598, y0 + 334);
    EXPECT_TRUE(near(c.at(x0 + 300, y0 + 10), 0x2A3A5A)) << std::hex << c.at(x0 + 300, y0 + 10);
    // Rows: 1 Fresh Farm Co., 2 Harbour Market (pressed), 3 Premium Selection.
    const int32_t rx = x0 + 16, row2 = y0 + 67 + 16, row3 = y0 + 67 + 32;
    EXPECT_TRUE(near(c.at(rx + 200, row2 + 1), 0xE0C040)) << std::hex << c.at(rx + 200, row2 + 1);
    auto star = [&](int32_t k, int32_t y) { return c.at(rx + 299 + 15 * k + 7, y + 7); };
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_TRUE(near(star(k, row3), 0xFFD700)) << k;
    EXPECT_TRUE(near(star(0, row2), 0xFFD700));
    EXPECT_TRUE(near(star(1, row2), 0xFFD700));
    EXPECT_TRUE(near(star(2, row2), 0xB09000)) << "the half star";
    EXPECT_FALSE(near(star(3, row2), 0xFFD700));
    EXPECT_TRUE(near(c.at(rx + 464 + 40, row2 + 6), 0x20C0E0)) << "the whole gauge: the only contract";
    expect_text(c, [&] {
        font_verdana_10_bold.put_centre(int16_t(rx + 169), int16_t(row3), int16_t(rx + 295), int16_t(row3 + 15),
                                        "Sun-ripened tomato", 0xFFFFFFFF, 0, 0, 0, 0, 1.0f, 1.0f);
    }, 0xFFFFFF);
}

// The recipe book's close takes its supplier dialog with it.
TEST_F(SupplierDialog, TheRecipeBooksCloseClosesTheDialog) {
    tomato_from(market, AT_MARKET);
    recipe_menu_interface.is_open = 1;
    recipe_menu_interface.close();
    EXPECT_EQ(s.visible, 0);
    EXPECT_TRUE(s.rows.empty());
}
