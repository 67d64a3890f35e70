// The critic's offer in real play, on the whole program over the sample data: campaign one's
// first chapter with its Corner Bistro open, the clock at top speed once the first tutorial is
// done. A guest who comes with the chapter's special-customer record (the critic, who tells
// the crêpes with their cheese) runs her offer's script in the bistro: her line shows, the
// recipe's optional cheese joins the company's crêpes, and her record is used.
#include "ServeInput.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "food/RandCust.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "people/UnitCustomer.h"
#include "render/VideoConfig.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/DialogSystem.h"
#include "shell/InputHold.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

class CriticOfferPlay : public ServeInput {
protected:
    void TearDown() override {
        ServeInput::TearDown();
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    static Firm* bistro() {
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && !std::strcmp(firm->get_name(), "Corner Bistro")) return firm;
        return nullptr;
    }
    // The guest of the restaurant who carries a recipe-telling special-customer record; null
    // when none is inside.
    static Unit* recipe_teller(Firm& f) {
        for (int32_t n = 1; n <= f.get_unit_count(); ++n)
            if (Unit* u = f.get_unit(n); u && u->as_customer())
                if (const RandCustEvent* e = rand_cust.get_event(u->get_visitor_link());
                    e && e->kind == RandCust::TELL_RECIPE)
                    return u;
        return nullptr;
    }
    static bool knows_ingredient(int32_t recipe, int32_t ingredient) {
        const Recipe* known = recipe_array.get(recipe_array.find_recipe(recipe));
        return known && known->find_batch(ingredient) != 0;
    }
};

} // namespace

TEST_F(CriticOfferPlay, TheCriticTellsTheBistroHerRecipe) {
    // The smallest screen the game offers, so that the days of play draw quickly.
    video_config.width = 800;
    video_config.height = 600;
    sys.apply_video_config(0);
    start_program();
    misc.set_random_seed(1);
    use_steady_clock();
    into_the_first_chapter_past_its_tutorial();
    ASSERT_EQ(tutorial_state.tutorial_number, 0);
    restaurant = bistro();
    ASSERT_NE(restaurant, nullptr);
    ASSERT_EQ(restaurant->open_for_business, 1);

    // The chapter's record: the crêpes with their optional cheese.
    const RandCustEvent* record = nullptr;
    for (int32_t n = 1; n <= rand_cust.events.size(); ++n)
        if (const RandCustEvent* e = rand_cust.events.get(n); e && e->kind == RandCust::TELL_RECIPE) record = e;
    ASSERT_NE(record, nullptr) << "the chapter offers a recipe-telling guest";
    const int32_t crepes = recipe_res.find_recipe("CREPESMA");
    const int32_t cheese = ingred_res.find_code("CHEESE");
    ASSERT_EQ(record->recipe, crepes);
    EXPECT_FALSE(knows_ingredient(crepes, cheese)) << "the company's crêpes are made without cheese";

    // Top speed until she has come in, told it and said her line. She comes on the chapter's
    // first day, within a few hundred frames (under 900 seen); the bound keeps a failure short.
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    bool came = false, said = false, line_up = false;
    int32_t line_pixels = 0; // the most of the line's text drawn
    int32_t i = 0;
    for (; i < 2000 && (record->state != RandCustEvent::USED || !said || line_up); ++i) {
        step();
        if (const Unit* critic = recipe_teller(*restaurant)) came = true, (void)critic;
        line_up = false;
        bool typing = false; // her line types itself out: it is read on the screen before a click ends it
        for (int32_t k = 1; k <= dialog_system.get_dialog_count(); ++k)
            if (const DialogEntry* d = dialog_system.get_dialog(k);
                d && d->visible && std::strstr(d->text.text, "grandmother")) {
                said = line_up = true;
                line_pixels = std::max(line_pixels, standing_out(screen_rect(
                                                        dialog_system.x, dialog_system.y,
                                                        dialog_system.x + dialog_system.width - 1,
                                                        dialog_system.y + dialog_system.height - 1)));
                typing = !d->finished;
            }
        if (end_of_month_report.showing()) click(end_of_month_report.proceed_button);
        if (shown_dialog() && !typing) answer_dialogs();
        answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
        if (trace && i % 100 == 0)
            std::fprintf(stderr, "frame %d record state %d came %d day %d\n", i, record->state, came, game_time.day);
    }
    if (trace) std::fprintf(stderr, "done after %d frames\n", i);
    EXPECT_TRUE(came) << "she comes to the bistro with the record";
    EXPECT_TRUE(said) << "and says her line";
    EXPECT_GT(line_pixels, 100) << "which reads on the screen";
    EXPECT_EQ(record->state, RandCustEvent::USED) << "her offer is made";
    EXPECT_TRUE(knows_ingredient(crepes, cheese)) << "the crêpes are now made with her cheese";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no script error on the way";
}
