// The chef assignment window over the sample world: the chefs it offers, the lots the dish's
// recipe can use, the tick box and the lots, ok and reset on the dish, the contest and offer
// modes and tutorial 6's steps, all through the window's buttons.
#include "../SampleFigures.h"
#include "ChefAssWorld.h"
#include "contest/CookCont.h"
#include "game/Help.h"
#include "../TutorialStepCheck.h"
#include "interior/Place.h"
#include "screens/menu/OfferFd.h"
#include "tables/T_CHEFAS.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_HELP2.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ChefAssLots = std::vector<int16_t>;

// The chef list: last to first, hidden chefs left out, the dish's chef shown with the box down.
TEST_F(ChefAssWorld, ChefsAreListedLastToFirstWithTheDishsChefPreselected) {
    struct Case {
        const char* name;
        int16_t dish_chef;
        bool hide_norah;
        std::vector<int16_t> chefs;
        int32_t current;
        uint8_t box;
    };
    const Case cases[] = {
        {"no chef on the dish: the first listed", 0, false, {NORAH, SAM}, 1, 0},
        {"Sam on the dish", SAM, false, {NORAH, SAM}, 2, 1},
        {"Norah hidden", SAM, true, {SAM}, 1, 1},
        {"the dish's chef hidden away", NORAH, true, {SAM}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit(NORAH)->flags = c.hide_norah ? Unit::FLAG_HIDDEN : 0;
        dish()->chef = c.dish_chef;
        panel().open(1);
        EXPECT_EQ(panel().chefs, c.chefs);
        EXPECT_EQ(panel().current, c.current);
        EXPECT_EQ(panel().assign_box.pressed, c.box);
        EXPECT_EQ(panel().assigned_chef, c.box ? c.dish_chef : 0);
        panel().close();
    }
}

// Only lots of ingredients that the catalogue recipe and the company's recipe share, with the
// company's batch switched on; the dish's stored lots start ticked for its chef only.
TEST_F(ChefAssWorld, SlotsHoldTheLotsTheRecipeCanUse) {
    dish()->chef = SAM;
    dish()->batches = {caper_fine};
    panel().open(1);
    EXPECT_EQ(slot_lots(), (ChefAssLots{caper_plain, caper_fine}));
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_fine}));
    EXPECT_EQ(panel().slot_bar.maximum, 2);
    click(panel().next_button); // to Norah, who holds nothing
    EXPECT_EQ(panel().slot_count(), 0);
    EXPECT_EQ(panel().assign_box.pressed, 0);
}

// ChefAssLots tick only with the box ticked; one lot per ingredient; unticking the box of the assigned
// chef clears the assignment and every tick.
TEST_F(ChefAssWorld, LotsTickOnlyWithTheBoxAndOneLotPerIngredient) {
    open_on_sam();
    EXPECT_EQ(click_slot(1), 0) << "the box is not ticked";
    EXPECT_EQ(down_lots(), ChefAssLots{});
    click(panel().assign_box);
    ASSERT_EQ(panel().assign_box.pressed, 1);
    EXPECT_EQ(panel().assigned_chef, SAM);
    EXPECT_EQ(click_slot(1), 1);
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_plain}));
    EXPECT_EQ(panel().selected_entry, caper_plain);
    click_slot(2);
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_fine})) << "the other caper lot went up";
    click_slot(2);
    EXPECT_EQ(down_lots(), ChefAssLots{}) << "clicked again, it goes up";
    click_slot(1);
    click(panel().assign_box);
    EXPECT_EQ(panel().assigned_chef, 0);
    EXPECT_EQ(down_lots(), ChefAssLots{});
    click(panel().ok_button);
    EXPECT_EQ(dish()->chef, 0);
    EXPECT_EQ(dish()->batches, ChefAssLots{});
}

// Leaving a chef applies his box and lots; ok stores them on the dish and closes.
TEST_F(ChefAssWorld, SwitchingChefAppliesTheChoiceAndOkStoresIt) {
    open_on_sam();
    click(panel().assign_box);
    click_slot(2);
    click(panel().prev_button); // to Norah: Sam's choice is kept as pending
    EXPECT_EQ(panel().shown_chef_recno(), NORAH);
    EXPECT_EQ(panel().assign_box.pressed, 0);
    EXPECT_EQ(panel().pending_items, (ChefAssLots{caper_fine}));
    EXPECT_EQ(dish()->chef, 0) << "nothing is stored before ok";
    click(panel().prev_button); // back to Sam (wraps)
    EXPECT_EQ(panel().shown_chef_recno(), SAM);
    EXPECT_EQ(panel().assign_box.pressed, 1);
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_fine})) << "his pending lots start ticked";
    click(panel().next_button);
    click(panel().ok_button);
    EXPECT_EQ(panel().visible, 0);
    EXPECT_EQ(dish()->chef, SAM);
    EXPECT_EQ(dish()->batches, (ChefAssLots{caper_fine}));
}

// A dish keeps at most 100 lots; 101 pending give 100.
TEST_F(ChefAssWorld, OkKeepsAtMostAHundredLots) {
    open_on_sam();
    click(panel().next_button); // Norah shown, Sam stays assigned
    panel().assigned_chef = SAM;
    panel().pending_items.clear();
    for (int16_t n = 1; n <= 101; ++n)
        panel().pending_items.push_back(n);
    click(panel().ok_button);
    EXPECT_EQ(dish()->chef, SAM);
    EXPECT_EQ(dish()->get_batch_count(), 100);
}

// Reset takes the slots' lots off the dish at once, before any ok.
TEST_F(ChefAssWorld, ResetTakesTheLotsOffTheDishAtOnce) {
    dish()->chef = SAM;
    dish()->batches = {caper_fine, 77};
    panel().open(1);
    click(panel().reset_button);
    EXPECT_EQ(dish()->batches, (ChefAssLots{77})) << "a lot the window does not show stays";
    EXPECT_EQ(down_lots(), ChefAssLots{});
    click(panel().cancel_button);
    EXPECT_EQ(dish()->batches, (ChefAssLots{77})) << "cancel does not bring it back";
    EXPECT_EQ(dish()->chef, SAM);
}

// The contest mode fills the contest's list of chosen lots; the offer mode the offer's chef and
// lots; both without the box.
TEST_F(ChefAssWorld, ContestAndOfferModesWriteTheirOwnerAndLeaveTheDishAlone) {
    Place place;
    place_view.shown_place = &place;
    CookCont& contest = *place.cook_contest;
    contest.recipe = BREAD;
    panel().open_for_contest(SAM);
    EXPECT_EQ(panel().assign_box.head.visible, 0);
    EXPECT_EQ(slot_lots(), (ChefAssLots{caper_plain, caper_fine}));
    click_slot(1);
    click(panel().ok_button);
    ASSERT_EQ(contest.ingredients.count, 1);
    EXPECT_EQ(*static_cast<int16_t*>(contest.ingredients.get(1)), caper_plain);
    EXPECT_EQ(panel().assign_box.head.visible, 1) << "the box is back after the close";
    panel().open_for_contest(SERVER_UNIT);
    EXPECT_TRUE(panel().chefs.empty()) << "a unit that is no chef";
    panel().close();
    place_view.shown_place = nullptr;

    OfferFd& offer = offer_favor_food_panel;
    offer.offer_recipe = BREAD;
    offer.offer_items = {caper_fine};
    panel().open_for_offer(SAM);
    EXPECT_EQ(panel().shown_chef_recno(), SAM);
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_fine}));
    click_slot(1);
    EXPECT_EQ(down_lots(), (ChefAssLots{caper_plain}));
    click(panel().ok_button);
    EXPECT_EQ(offer.offer_chef, SAM);
    EXPECT_EQ(offer.offer_items, (ChefAssLots{caper_plain}));
    EXPECT_EQ(dish()->chef, 0);
    EXPECT_EQ(dish()->batches, ChefAssLots{});
    panel().open_for_offer(0);
    EXPECT_EQ(panel().shown_chef_recno(), NORAH) << "no chef given: the first listed";
    click(panel().close_button);
    EXPECT_EQ(offer.offer_chef, SAM) << "closed without ok, the offer keeps its chef";
    offer.offer_recipe = offer.offer_chef = 0;
    offer.offer_items.clear();
}

// Esc closes; a lot or chef that disappears while the window shows empties the choice.
TEST_F(ChefAssWorld, EscClosesAndVanishedLotsOrChefsAreSkipped) {
    open_on_sam();
    click(panel().assign_box);
    inventory_array.del_entry(caper_plain);
    EXPECT_EQ(click_slot(1), 1) << "its lot is gone: the click is taken, nothing else happens";
    draw(); // drawing the slot of a vanished lot draws nothing of it
    unit_array.units[SAM - 1] = nullptr;
    EXPECT_EQ(panel().shown_chef(), nullptr);
    draw();
    click(panel().ok_button);
    EXPECT_EQ(dish()->chef, 0) << "no chef shown: nothing applied";
    unit_array.units[SAM - 1] = units[SAM - 1].get();
    panel().open(1);
    draw();
    EXPECT_EQ(key(1), 1); // Esc
    EXPECT_EQ(panel().visible, 0);
}

// Tutorial 6 waits for the window, its box, a lot and the dish's chef; the window fills what
// the steps read and the rectangles they point at.
TEST_F(ChefAssWorld, TutorialSixAdvancesOnTheRealWindow) {
    auto at = [](int32_t step) { return tutorial_step_after_check(6, step); };
    EXPECT_EQ(at(18), 18);
    open_on_sam();
    EXPECT_EQ(at(18), 19);
    draw();
    ASSERT_NE(panel().buttons.find("ChAssign"), nullptr);
    ASSERT_NE(panel().buttons.find("ChAsList"), nullptr);
    EXPECT_EQ(at(19), 19);
    click(panel().assign_box);
    EXPECT_EQ(at(19), 20);
    EXPECT_EQ(at(20), 20);
    click_slot(1);
    EXPECT_EQ(at(20), 21);
    EXPECT_EQ(at(22), 22);
    click(panel().ok_button);
    EXPECT_EQ(at(22), 23);
    tutorial_state.reset();
}

// At 1024 x 768: the frame, the chef's portrait inside its frame, the gauges cut at their values,
// the lot rows by parity with the ticked lot's mark, and nothing of the portrait outside.
TEST_F(ChefAssWorld, DrawsTheChefHisGaugesAndLotsAndHisPortraitInsideItsFrame) {
    SampleFigures figures;
    figures.load(false);
    SampleFigures::whole_body(*unit(SAM));
    unit(SAM)->popularity = 50;
    unit(SAM)->morale = 100;
    dish()->chef = SAM;
    dish()->batches = {caper_fine};
    panel().open(1);
    ASSERT_NE(panel().portrait.figure.body, nullptr) << "Sam's figure";
    figures.leave_folder();
    const int32_t X = panel().x1, Y = panel().y1;
    EXPECT_EQ(X, (1024 - 344) / 2);
    EXPECT_EQ(Y, (768 - 283) / 2);
    render([](uint8_t layer) { panel().disp_if_visible(layer); });
    const Capture before = capture(X, Y, X + 343, Y + 282);
    panel().render_preview();
    const Capture f = capture(X, Y, X + 343, Y + 282);

    constexpr uint32_t GAUGE = 0x40D040, GAUGE_BACK = 0x34405A, ROW_1 = 0x2E3E5E, ROW_2 = 0x46587C,
                       CHECK = 0x30E030, QUALITY = 0xE0B030, FRAME = 0x5A6A8A;
    // Popularity 50 shows 40 columns (39 + 1), morale 100 all 80.
    EXPECT_EQ(f.at(X + 89 + 38, Y + 81), GAUGE);
    EXPECT_EQ(f.at(X + 89 + 42, Y + 81), GAUGE_BACK) << "popularity cut at its value";
    EXPECT_EQ(f.at(X + 89 + 79, Y + 107), GAUGE);
    // Rows: position 1 of the bar makes the first row the second kind.
    EXPECT_EQ(f.at(X + 186, Y + 48), ROW_1);
    EXPECT_EQ(f.at(X + 186, Y + 48 + 32), ROW_2);

    // The fine caper lot (second row) is ticked; its quality 95 bar runs to column 38.
    EXPECT_EQ(f.at(X + 184 + 115 + 4, Y + 46 + 32 + 2 + 4), CHECK);
    EXPECT_NE(f.at(X + 184 + 115 + 4, Y + 46 + 2 + 4), CHECK) << "the plain lot is not";
    EXPECT_EQ(f.at(X + 184 + 84 + 30, Y + 46 + 32 + 22), QUALITY);
    // The portrait's pixels inside its rectangle, none outside.
    int32_t inside = 0, outside = 0;
    for (int32_t y = Y + 60; y <= Y + 160; ++y)
        for (int32_t x = X + 8; x <= X + 82; ++x) {
            if (f.at(x, y) == before.at(x, y)) continue;
            (x >= X + 18 && x <= X + 72 && y >= Y + 71 && y <= Y + 149 ? inside : outside)++;
        }
    EXPECT_GT(inside, 54 * 78 / 10);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(before.at(X + 20, Y + 140), FRAME) << "the frame behind the portrait";
    // The chef's name in dark ink on the light name plate (a small font: its strokes are
    // smoothed, so counted rather than matched).
    int32_t ink = 0;
    for (int32_t y = Y + 45; y <= Y + 60; ++y)
        for (int32_t x = X + 36; x <= X + 149; ++x)
            ink += (f.at(x, y) & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(ink, 30) << "the name's strokes";
    panel().close();
    figures.free();
}

// Everything the chef assignment window and the dish-offer dialog look up is in the sample data,
// with readable wording.
TEST_F(ChefAssWorld, TheSampleDataHoldsBothWindowsPieces) {
    for (const char* name :
         {"asstop", "ass1px",   "assbot",   "assnamed", "RMSdata",  "YSAdata",  "chefinvt", "chefdisp",
          "guage",  "invslot1", "invslot2", "insbar",   "check",    "ChefCheB", "ChefChec", "okU",
          "okD",    "okH",      "cancelU",  "cancelD",  "cancelH",  "closeU",   "closeD",   "closeH",
          "ArLeUn", "ArLeSe",   "ArLeH",    "ArRiUn",   "ArRiSe",   "ArRiH",    "resetU",   "resetD",
          "resetH", "vback_tp", "vback_ct", "vback_bt", "vb_tp_up", "vb_ct_hl", "vb_bt_dn"})
        EXPECT_NE(chef_assignment_res.find(name), nullptr) << name;
    offer_favor_food_panel_res.free();
    offer_favor_food_panel_res.load("OFFERFD");
    for (const char* name :
         {"panel",   "discBarL", "price1px", "discBarR", "okU",      "okD",      "okH",     "okDs",
          "cancelU", "cancelD",  "cancelH",  "recipe_u", "recipe_d", "recipe_h", "chef_up", "chef_dn",
          "chef_hl", "add_up",   "add_dn",   "add_hl",   "sub_up",   "sub_dn",   "sub_hl"})
        EXPECT_NE(offer_favor_food_panel_res.find(name), nullptr) << name;
    offer_favor_food_panel_res.free();
    for (const char* key : {"CloseInt", "ChefAsPR", "ChefAsNE", "ChefAsCE", "ChefAsCR", "ChefAsIR",
                            "ChefAIDn", "ChefAIUp", "OfRecipe", "OfChef", "OfInPric", "OfDePric", "OfConDis"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    EXPECT_EQ(std::string(t_chefas.chefass_12()), "Chef assignment");
    EXPECT_EQ(std::string(t_custin.offerfd_9(1)), "He cannot be offered a dish any more.");
    EXPECT_EQ(std::string(t_custin.offerfd_9(0)), "She cannot be offered a dish any more.");
    EXPECT_EQ(std::string(t_help2.offerfd_1()).find("Favourite dish"), std::string::npos);
}
