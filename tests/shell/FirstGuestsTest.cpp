// The first chapter's restaurant in real play: the campaign starts as a player starts it (the
// title's campaign book, the intro, Escape), the player puts the known dishes and the drinks on
// the Corner Bistro's menu and opens it, and the bistro opens with its kitchen in order. Guests
// then come in from the street with a taste of their own (a favourite dish of a course served
// here) and get past the menu at the door.
#include "WholeGame.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "people/UnitCustomer.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/BeverageRes.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {
// What happened to the bistro's guests and staff over the run.
struct VisitTrace {
    std::set<int32_t> guests, with_taste, past_the_door;
};

class FirstGuests : public WholeGame {
protected:
    // Set MORVANTA_TRACE_VISIT to follow every guest's steps on stderr.
    const bool trace = std::getenv("MORVANTA_TRACE_VISIT") != nullptr;

    static void press_escape() {
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
    }
    // The title's campaign book, the intro scene, Escape once the input hold-off is over.
    static void start_first_chapter() {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        frame();
        main_menu.close();
        select_campaign_panel.open();
        select_campaign_panel.choose(1);
        for (int32_t i = 0; i < 40 && input_hold_frames > 0; ++i)
            frame();
        press_escape();
        frame();
    }
    static Firm* bistro() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && !std::strcmp(f->get_name(), "Corner Bistro")) return f;
        return nullptr;
    }
    static bool has_message(const Firm& f, int32_t type) {
        for (int32_t n = 1; n <= f.get_message_count(); ++n)
            if (const Message* m = message_array[f.get_message(n)]; m && m->type == type) return true;
        return false;
    }
    // What the player does before the doors open: the known recipes and every drink on the menu.
    static void prepare_menu(Firm& f) {
        FoodMenu* menu = f.get_food_menu();
        ASSERT_NE(menu, nullptr);
        for (int32_t n = 1; n <= recipe_array.size(); ++n)
            if (const Recipe* r = recipe_array.get(n)) menu->add_dish(n, r->price, 1, "", 0);
        for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
            menu->add_beverage(b, beverage_res[b]->cost * 3);
    }
    void follow(Firm& f, VisitTrace& t) const {
        for (int32_t n = 1; n <= f.get_unit_count(); ++n) {
            Unit* u = f.get_unit(n);
            if (!u) continue;
            if (UnitCustomer* c = u->as_customer()) {
                t.guests.insert(u->recno);
                const RecipeInfo* fav = recipe_res.get_recipe(c->get_favourite_recipe());
                const int32_t course = fav ? fav->get_type_for_firm(&f) : 0;
                if (course >= 1 && course <= recipe_res.get_type_count()) t.with_taste.insert(u->recno);
                if (u->task.task_id == UnitCustomer::TASK_ENTER) t.past_the_door.insert(u->recno);
            }
            if (trace)
                std::fprintf(stderr, "t=%.0f unit %d type %d task %d step %d order %d\n", game_time.minutes,
                             u->recno, u->unit_type, u->task.task_id, u->task.task_step, u->order.order_id);
        }
    }
};
} // namespace

TEST_F(FirstGuests, TheBistroOpensAndItsGuestsComeInWithATasteOfTheirOwn) {
    start_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(cur_game.campaign_id, 1);
    Firm* f = bistro();
    ASSERT_NE(f, nullptr);
    prepare_menu(*f);

    // The player switches the restaurant on (the bottom bar's Open) and lets the day run fast.
    city_view.select_occupier(f->recno, 0);
    frame();
    f->open_for_business = 1;
    sys.game_speed = 12;
    VisitTrace t;
    for (int32_t i = 0; i < 1500 && t.past_the_door.size() < 2; ++i) {
        frame();
        follow(*f, t);
    }

    EXPECT_EQ(f->opening_state, 0) << "open";
    EXPECT_FALSE(has_message(*f, 12)) << "the kitchen has its counter and its stove";
    EXPECT_GE(t.guests.size(), 2u);
    EXPECT_EQ(t.with_taste.size(), t.guests.size()) << "each guest has a favourite of a course served here";
    EXPECT_GE(t.past_the_door.size(), 2u) << "guests find something on the menu and come in";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
