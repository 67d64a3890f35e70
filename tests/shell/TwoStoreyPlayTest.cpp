// The second campaign's two-storey restaurant in real play: the campaign book's second
// campaign gives the player the Bay Loft, its kitchen and a few tables on the ground storey and
// its dining room upstairs, joined by the stairs and a food lift, with a chef, a kitchen porter
// and a server among its first staff. The player sells the ground storey's tables (guests take
// the lowest storey's first), puts the known dishes on the menu, opens it and looks at the
// dining room upstairs; a guest seated there gets a dish that went from the kitchen through the
// porter's hands into the lift, and from the lift through the server's to the table.
#include "WholeGame.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/CampaignVarArray.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitCustomer.h"
#include "people/UnitServer.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/staff/ChefIn.h"
#include "shell/InputDevice.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"
#include "view/CityView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

namespace {
constexpr uint8_t TWO_STOREY_KEY_F6 = 0x40;

// A clock that stands still within a frame and moves 20 ms from one frame to the next, so that
// every frame of the day is the same slice of game time however long the drawing takes. It runs
// behind the real clock, so that no time it gave lies ahead of the tests after this one.
uint32_t two_storey_clock_ms = 1000;
struct TwoStoreySteadyClock {
    static constexpr uint32_t BEHIND_MS = 100000; // more than the day's frames take
    TwoStoreySteadyClock() {
        two_storey_clock_ms = Misc::get_time() - BEHIND_MS;
        Misc::time_source = [] { return two_storey_clock_ms; };
    }
    ~TwoStoreySteadyClock() { Misc::time_source = nullptr; }
    static void tick() { two_storey_clock_ms += 20; }
};

// One dish's way, as far as it was seen.
struct TwoStoreyDishWay {
    bool cooked = false;    // ready in the kitchen
    bool by_porter = false; // a porter carried it
    bool in_lift = false;   // it went through a food lift
    bool by_server = false; // a server took it on
    int32_t state = 0;      // the furthest state it reached
    int32_t chair_storey = 0;
    int32_t last_state = -1, last_holder = 0; // for the trace
};

class TwoStoreyPlay : public WholeGame {
protected:
    // Set MORVANTA_TRACE_VISIT to follow the staff's orders and the dishes on stderr.
    const bool trace = std::getenv("MORVANTA_TRACE_VISIT") != nullptr;
    mutable std::map<int32_t, int64_t> last_seen; // the trace's last line of each unit
    mutable std::set<int64_t> seen_guests;        // the guests the trace has named

    // The player leaves for the title, which puts the campaign and the city view's choice of
    // restaurant and storey behind; the title's game is then released as any whole-game test's.
    void TearDown() override {
        option_menu.quit_to_title(0);
        WholeGame::TearDown();
        // The road cache this run wrote would stand in for the roads of later tests.
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "NORTHBAY" / "11.ctr");
    }
    static void press_key(uint8_t scan_code) {
        TwoStoreySteadyClock::tick();
        input_device.push_key_down(scan_code, Misc::get_time());
        frame();
    }
    // Enter pressed and let go, each heard by a frame.
    static void press_enter() {
        static uint32_t at = 200000;
        for (int32_t kind : {EVENT_KEY_PRESS, EVENT_KEY_RELEASE}) {
            InputEvent e = {};
            e.kind = kind, e.time = at += 200, e.key = 0x1C;
            input_device.push_event(e);
            frame();
        }
    }
    // The title's campaign book, the second campaign, its first tutorial read to its end.
    static void start_second_campaign() {
        start_program();
        main_menu.close();
        select_campaign_panel.open();
        select_campaign_panel.choose(2);
        frame();
        // The campaign's visit to the pantry once the first tutorial is done is played by its
        // own test: here the player stays in the city.
        campaign_var_array.add_int("pantry", 1);
        while (tutorial_state.tutorial_number && tutorial_state.get_cur_step() < tutorial_state.box_count - 1)
            tutorial_state.next_step();
        frame();
        if (tutorial_state.tutorial_number) press_enter();
    }
    static Firm* loft() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && !std::strcmp(f->get_name(), "Bay Loft")) return f;
        return nullptr;
    }
    static int32_t storey_of_item(int32_t item) {
        const Item* it = item_array.get(item);
        const Floor* f = it ? floor_array.get_floor(it->floor) : nullptr;
        return f ? f->storey : 0;
    }
    // The kinds of the staff the restaurant has.
    static std::set<int32_t> staff_kinds(Firm& f) {
        std::set<int32_t> kinds;
        for (int32_t n = 1; n <= f.get_unit_count(); ++n)
            if (const Unit* u = f.get_unit(n); u && u->unit_type != Unit::TYPE_CUSTOMER)
                kinds.insert(u->unit_type);
        return kinds;
    }
    // An order's slot is reused once it is done: a dish is known by its slot, guest and chair.
    using DishKey = std::tuple<int32_t, int32_t, int32_t>;
    void follow(Firm& f, std::map<DishKey, TwoStoreyDishWay>& ways, std::set<int32_t>& porter_orders,
                std::set<int32_t>& upstairs_server_orders, int32_t frame_no) const {
        if (trace && frame_no % 250 == 0) {
            int32_t guests = 0;
            for (int32_t n = 1; n <= f.get_unit_count(); ++n)
                if (const Unit* u = f.get_unit(n)) guests += u->unit_type == Unit::TYPE_CUSTOMER;
            std::fprintf(stderr, "frame %d day %d min %.0f speed %d mode %d guests %d opening %d\n", frame_no,
                         game_time.day, game_time.minutes, sys.game_speed, sys.view_mode, guests,
                         f.opening_state);
        }
        for (int32_t n = 1; n <= f.get_unit_count(); ++n) {
            Unit* u = f.get_unit(n);
            if (!u) continue;
            if (trace && u->as_customer()) {
                // Each guest once, by its unit and its arrival: a unit's recno passes to a later
                // guest once the first has gone.
                const UnitCustomer* c = u->as_customer();
                const int64_t guest = (int64_t(u->recno) << 32) | int64_t(std::lround(c->arrival_time * 100));
                if (seen_guests.insert(guest).second)
                    std::fprintf(stderr,
                                 "frame %d guest %d spending %d demand %d favourite %d class %d party %d "
                                 "price rating %d food rating %d\n",
                                 frame_no, u->recno, c->get_spending(), c->get_quality_demand(),
                                 c->get_favourite_recipe(), c->get_cuisine_class(), c->table_mate_count,
                                 f.price_rating, int(f.food_rating));
            }
            if (trace) {
                const int64_t now = (int64_t(u->task.task_id) << 40) | (int64_t(u->task.task_step) << 20) |
                                    int64_t(u->order.order_id);
                if (auto [it, added] = last_seen.try_emplace(u->recno, now); added || it->second != now) {
                    it->second = now;
                    std::fprintf(stderr,
                                 "frame %d unit %d type %d floor %d (%d, %d) task %d step %d order %d\n",
                                 frame_no, u->recno, u->unit_type, u->floor_recno, u->cell_x(), u->cell_y(),
                                 u->task.task_id, u->task.task_step, u->order.order_id);
                }
            }
            if (u->as_porter()) porter_orders.insert(u->order.order_id);
            const Floor* on = floor_array.get_floor(u->floor_recno);
            if (u->as_server() && on && on->storey == 2) upstairs_server_orders.insert(u->order.order_id);
        }
        for (int32_t n = 1; n <= food_order_array.size(); ++n) {
            const FoodOrder* o = food_order_array.get(n);
            if (!o || !o->in_use || o->firm != f.recno || !o->recipe) continue;
            // Copies: the order record is packed, and the key's constructor binds references.
            TwoStoreyDishWay& w = ways[DishKey{int32_t(o->id), int32_t(o->customer), int32_t(o->chair)}];
            if (trace && (w.last_state != o->state || w.last_holder != o->porter * 65536 + o->server))
                std::fprintf(
                    stderr, "frame %d order %d state %d guest %d chair %d porter %d lift %d server %d\n",
                    frame_no, o->id, o->state, o->customer, o->chair, o->porter, o->food_lift, o->server);
            w.last_state = o->state;
            w.last_holder = o->porter * 65536 + o->server;
            w.cooked |= o->state >= FoodOrder::STATE_READY && o->state != FoodOrder::STATE_CANCELLED;
            w.by_porter |= o->porter != 0;
            w.in_lift |= o->food_lift != 0;
            w.by_server |= o->server != 0;
            w.state = std::max(w.state, int32_t(o->state));
            w.chair_storey = storey_of_item(o->chair);
        }
    }
};
} // namespace

TEST_F(TwoStoreyPlay, AGuestUpstairsIsServedThroughTheFoodLift) {
    start_second_campaign();
    ASSERT_EQ(int(cur_game.campaign_id), 2);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    // The same day every run: one random stream and one length of frame. MORVANTA_VISIT_SEED
    // plays the day with another stream.
    const char* seed = std::getenv("MORVANTA_VISIT_SEED");
    misc.set_random_seed(seed ? std::atoi(seed) : 1);
    TwoStoreySteadyClock clock;
    Firm* f = loft();
    ASSERT_NE(f, nullptr) << "the campaign gives the player the Bay Loft";
    EXPECT_FALSE(f->is_ai_firm());

    // Two storeys: the kitchen and its lift below, the tables above.
    ASSERT_EQ(f->get_floor_count(), 2);
    Floor* ground = f->get_floor(1);
    Floor* upper = f->get_floor(2);
    ASSERT_TRUE(ground && upper);
    EXPECT_EQ(ground->storey, 1);
    EXPECT_EQ(upper->storey, 2);
    EXPECT_NE(ground->find_room_of_kind(1), 0) << "the kitchen is on the ground storey";
    EXPECT_EQ(f->food_lifts.count, 1);
    EXPECT_NE(ground->stairs_item, 0);
    EXPECT_NE(upper->stairs_item, 0);
    const std::set<int32_t> kinds = staff_kinds(*f);
    for (int32_t kind : {2, 7, 9}) // chef, server, kitchen porter
        EXPECT_TRUE(kinds.count(kind)) << "staff kind " << kind;

    // The dining kept upstairs: the ground storey's tables sold back.
    EXPECT_GT(ground->count_items(0, 123), 0) << "tables on the ground storey";
    for (int32_t k = ground->item_sets.count; k >= 1; --k)
        ground->remove_item_set(k, true, true);
    EXPECT_EQ(ground->count_items(0, 123), 0);
    EXPECT_GT(upper->count_items(0, 123), 0);
    // The known dishes on the menu; the player opens the restaurant and views its dining room.
    FoodMenu* menu = f->get_food_menu();
    ASSERT_NE(menu, nullptr);
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (const Recipe* r = recipe_array.get(n)) menu->add_dish(n, r->price, 1, "", 0);
    ASSERT_GE(menu->get_dish_count(), 1);
    // The neighbourhood's guests look for the restaurant's own cuisine and think little of a
    // dish of another: the loft's first chef cooks what the loft serves.
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (const Recipe* r = recipe_array.get(n)) {
            const RecipeInfo* info = recipe_res.get_recipe(r->recipe);
            ASSERT_NE(info, nullptr);
            EXPECT_NE(info->find_class(f->cuisine_class), 0) << "dish " << n << " is of the loft's cuisine";
            if (!trace) continue;
            int32_t best = r->calc_food_rating(nullptr, 0, 1);
            for (int32_t u = 1; u <= f->get_unit_count(); ++u)
                if (Unit* c = f->get_unit(u); c && c->as_chef())
                    best = std::max<int32_t>(best, r->calc_food_rating(c, 0, 1));
            std::fprintf(stderr, "dish %d recipe %d course %d price %.1f quality %d\n", n, r->recipe,
                         info->get_type_for_firm(f), r->price, best);
        }
    city_view.select_occupier(f->recno, 1);
    frame();
    city_view.select_occupier(f->recno, 2);
    frame();
    EXPECT_EQ(city_view.open_floor, upper->recno) << "the view shows the dining room upstairs";
    // On the staff screen (F6) the captain and the server are assigned to the second storey,
    // where the guests sit; F6 again closes it.
    press_key(TWO_STOREY_KEY_F6);
    ASSERT_TRUE(chef_panel.is_open) << "the staff screen";
    chef_panel.page = ChefIn::STAFF_PAGE;
    for (int32_t n = 1; n <= f->get_unit_count(); ++n)
        if (Unit* u = f->get_unit(n); u && (u->as_captain() || u->as_server())) {
            chef_panel.selected_staff = int16_t(u->recno);
            chef_panel.assign_kitchen(2);
        }
    press_key(TWO_STOREY_KEY_F6);
    EXPECT_FALSE(chef_panel.is_open) << "and closed again";
    f->open_for_business = 1;
    sys.game_speed = 12;

    std::map<DishKey, TwoStoreyDishWay> ways;
    std::set<int32_t> porter_orders, upstairs_server_orders;
    // Cooked, carried by the porter into the lift, taken on by a server and set on a table
    // upstairs. A guest whose patience runs out first leaves and cancels the dish, so the day
    // runs on until one such dish arrives (the day's service ends by frame 2,700 or so).
    auto served_through_lift = [&] {
        for (const auto& [key, w] : ways)
            if (w.cooked && w.by_porter && w.in_lift && w.by_server && w.chair_storey == 2 &&
                w.state >= FoodOrder::STATE_AT_TABLE && w.state != FoodOrder::STATE_CANCELLED)
                return true;
        return false;
    };
    for (int32_t i = 0; i < 3000 && !served_through_lift(); ++i) {
        TwoStoreySteadyClock::tick();
        frame();
        follow(*f, ways, porter_orders, upstairs_server_orders, i);
    }

    EXPECT_FALSE(ways.empty()) << "a guest orders a dish";
    bool cooked = false, upstairs = false;
    for (const auto& [key, w] : ways) {
        cooked |= w.cooked;
        upstairs |= w.chair_storey == 2;
    }
    EXPECT_TRUE(cooked) << "the chef cooks it";
    EXPECT_TRUE(upstairs) << "for a chair upstairs";
    EXPECT_TRUE(porter_orders.count(UnitOrder::PUT_INTO_LIFT)) << "the porter puts it into the lift";
    EXPECT_TRUE(upstairs_server_orders.count(UnitOrder::TAKE_FROM_LIFT))
        << "the server takes it out upstairs";
    EXPECT_TRUE(served_through_lift()) << "and the dish reaches the guest's table";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
