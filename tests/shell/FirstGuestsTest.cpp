// The first chapter's restaurant in real play: the campaign starts as a player starts it (the
// title's campaign book, the intro, Escape), the player puts the known dishes and the drinks on
// the Corner Bistro's menu and opens it, and the bistro opens with its kitchen in order. Guests
// then come in from the street with a taste of their own (a favourite dish of a course served
// here) and get past the menu at the door.
#include "WholeGame.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "item/ItemDiningChair.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "people/UnitCustomer.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/BeverageRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitOrder.h"
#include "view/CityView.h"
#include "view/BaseView.h"
#include "scene/ViewCamera.h"
#include "scene/View3D.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "mesh/Actor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {
// A clock that stands still within a frame and moves 20 ms from one frame to the next, so that
// every frame of the visit is the same slice of game time however long the drawing takes. It
// runs behind the real clock, so that no time it gave lies ahead of the tests after this one.
uint32_t first_guests_clock_ms = 1000;
struct FirstGuestsSteadyClock {
    static constexpr uint32_t BEHIND_MS = 100000; // more than the visit's frames take
    FirstGuestsSteadyClock() {
        first_guests_clock_ms = Misc::get_time() - BEHIND_MS;
        Misc::time_source = [] { return first_guests_clock_ms; };
    }
    ~FirstGuestsSteadyClock() { Misc::time_source = nullptr; }
    static void tick() { first_guests_clock_ms += 20; }
};

// What happened to the bistro's guests and staff over the run.
struct VisitTrace {
    // Each guest by its unit and its arrival: a unit's recno passes to a later guest once the
    // first has gone.
    std::set<int64_t> guests, with_taste, past_the_door;
    // Guests by the meal's steps they reached, and those that went on to leave.
    std::set<int64_t> seated, ordered, eating, paying, leaving;
    // The bistro's food orders by the furthest state each reached, and those of them that went
    // through a food lift or were carried by a porter.
    std::map<int32_t, int32_t> order_state;
    std::set<int32_t> through_lift, by_porter;
    // Orders the staff and the guests were seen playing, and the guests' tasks.
    std::set<int32_t> porter_orders, server_orders, guest_orders, guest_tasks;
    int64_t frames = 0;
    std::map<int32_t, int64_t> last_seen; // the trace's last line of each unit
    std::map<int32_t, int32_t> last_order_state; // the trace's last line of each order
    bool left_after_paying() const {
        for (int64_t g : paying)
            if (leaving.count(g)) return true;
        return false;
    }
    int32_t orders_reaching(int32_t state) const {
        int32_t n = 0;
        for (const auto& [id, s] : order_state) n += s >= state && s != FoodOrder::STATE_CANCELLED;
        return n;
    }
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
        enter_campaign_intro();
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
        t.frames++;
        for (int32_t n = 1; n <= f.get_unit_count(); ++n) {
            Unit* u = f.get_unit(n);
            if (!u) continue;
            if (UnitCustomer* c = u->as_customer()) {
                const int64_t guest = (int64_t(u->recno) << 32) | int64_t(std::lround(c->arrival_time * 100));
                if (trace && !t.guests.count(guest))
                    std::fprintf(stderr, "guest %d spending %d demand %d favourite %d party %d price rating %d food rating %d\n",
                                 u->recno, c->get_spending(), c->get_quality_demand(), c->get_favourite_recipe(),
                                 c->table_mate_count, f.price_rating, int(f.food_rating));
                t.guests.insert(guest);
                const RecipeInfo* fav = recipe_res.get_recipe(c->get_favourite_recipe());
                const int32_t course = fav ? fav->get_type_for_firm(&f) : 0;
                if (course >= 1 && course <= recipe_res.get_type_count()) t.with_taste.insert(guest);
                if (u->task.task_id == UnitCustomer::TASK_ENTER) t.past_the_door.insert(guest);
                if (u->task.task_id == UnitCustomer::TASK_HAVE_MEAL) {
                    const int32_t step = u->task.task_step;
                    if (step >= UnitCustomer::STEP_WAIT_ORDER && step <= UnitCustomer::STEP_LEAVE_TABLE)
                        t.seated.insert(guest);
                    if (step >= UnitCustomer::STEP_WAIT_DISH && step <= UnitCustomer::STEP_LEAVE_TABLE)
                        t.ordered.insert(guest);
                    if (step == UnitCustomer::STEP_EAT) t.eating.insert(guest);
                    if (step == UnitCustomer::STEP_PAY) t.paying.insert(guest);
                    if (step == UnitCustomer::STEP_LEAVE) t.leaving.insert(guest);
                }
                if (u->task.task_id == UnitCustomer::TASK_LEAVE) t.leaving.insert(guest);
                t.guest_orders.insert(u->order.order_id);
                t.guest_tasks.insert(u->task.task_id);
            }
            if (u->as_porter()) t.porter_orders.insert(u->order.order_id);
            if (u->as_server()) t.server_orders.insert(u->order.order_id);
            if (trace) {
                // Only the changes, so that a long run stays readable.
                const int64_t now = (int64_t(u->task.task_id) << 48) | (int64_t(u->task.task_step) << 32) |
                                    (int64_t(u->order.order_id) << 16) | int64_t(u->action.action_id & 0xFFFF);
                if (auto [it, added] = t.last_seen.try_emplace(u->recno, now); added || it->second != now) {
                    it->second = now;
                    std::fprintf(stderr, "frame %lld day %d min %.0f unit %d type %d floor %d (%d, %d) task %d step %d order %d state %d action %d\n",
                                 static_cast<long long>(t.frames), game_time.day, game_time.minutes, u->recno, u->unit_type,
                                 u->floor_recno, u->cell_x(), u->cell_y(), u->task.task_id, u->task.task_step,
                                 u->order.order_id, int32_t(u->task.task_state), u->action.action_id);
                }
            }
        }
        for (int32_t n = 1; n <= food_order_array.size(); ++n) {
            const FoodOrder* o = food_order_array.get(n);
            if (!o || !o->in_use || o->firm != f.recno) continue;
            int32_t& s = t.order_state[o->id];
            int32_t& last = t.last_order_state.try_emplace(o->id, -1).first->second;
            if (trace && last != o->state)
                std::fprintf(stderr, "frame %lld order %d state %d check %d recipe %d beverage %d chair %d\n",
                             static_cast<long long>(t.frames), o->id, o->state, o->check(), o->recipe,
                             o->beverage_id, o->chair);
            last = o->state;
            s = std::max(s, int32_t(o->state));
            if (o->food_lift) t.through_lift.insert(o->id);
            if (o->porter) t.by_porter.insert(o->id);
        }
    }
    // The bistro's storeys and what stands on them, for the trace.
    void dump_floors(const Firm& f) const {
        if (!trace) return;
        for (int32_t n = 1; n <= f.floors.count; ++n) {
            const Floor* fl = f.get_floor(n);
            if (!fl) continue;
            std::fprintf(stderr, "floor %d storey %d stairs item %d\n", fl->recno, fl->storey, fl->stairs_item);
            for (int32_t i = 1; i <= int32_t(fl->items.size()); ++i)
                if (const Item* it = fl->get_item(i))
                    std::fprintf(stderr, "  item %d %s class %d type %d at (%d, %d)-(%d, %d) room %d\n", it->recno,
                                 item_res.get_item(it->item_id)->name, it->item_class, it->item_type, it->x1, it->y1,
                                 it->x2, it->y2, it->room_id);
        }
    }
    static float cash() {
        const Group* g = group_array.get(1);
        return g ? g->cash : 0;
    }
};
} // namespace

TEST_F(FirstGuests, TheBistroOpensAndItsGuestsComeInWithATasteOfTheirOwn) {
    start_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(int(cur_game.campaign_id), 1);
    Firm* f = bistro();
    ASSERT_NE(f, nullptr);
    // One random stream and one length of frame: a slow machine plays the same visit.
    misc.set_random_seed(1);
    FirstGuestsSteadyClock clock;
    prepare_menu(*f);

    // The player switches the restaurant on (the bottom bar's Open) and lets the day run fast.
    city_view.select_occupier(f->recno, 0);
    frame();
    f->open_for_business = 1;
    sys.game_speed = 12;
    VisitTrace t;
    for (int32_t i = 0; i < 1500 && t.past_the_door.size() < 2; ++i) {
        FirstGuestsSteadyClock::tick();
        frame();
        follow(*f, t);
    }

    EXPECT_EQ(f->opening_state, 0) << "open";
    EXPECT_FALSE(has_message(*f, 12)) << "the kitchen has its counter and its stove";
    EXPECT_GE(t.guests.size(), 2u);
    EXPECT_EQ(t.with_taste.size(), t.guests.size()) << "each guest has a favourite of a course served here";
    EXPECT_GE(t.past_the_door.size(), 2u) << "guests find something on the menu and come in";

    // Inside the open storey everyone of head and body wears a head on the body's head bone.
    city_view.select_occupier(f->recno, 1);
    sys.game_speed = 1;
    frame();
    const Floor* storey = f->get_floor(1);
    ASSERT_NE(storey, nullptr);
    Unit* guest = nullptr;
    std::set<int32_t> headed_types, heads_drawn;
    for (int16_t n : storey->units) {
        Unit* u = unit_array.get_unit(n);
        if (!u || u->uses_unique_model() || !u->appearance.head || !BaseView::get_actor(u->actor_recno)) continue;
        headed_types.insert(u->unit_type);
        if (BaseView::get_actor(u->actor_aux)) heads_drawn.insert(u->unit_type);
        if (!guest && u->as_customer()) guest = u;
    }
    EXPECT_GE(headed_types.size(), 2u) << "staff and guests of head and body are inside";
    EXPECT_TRUE(headed_types.count(Unit::TYPE_CUSTOMER));
    EXPECT_EQ(heads_drawn, headed_types) << "staff and guests have their heads";
    ASSERT_NE(guest, nullptr);

    // The camera follows a guest about the storey: it looks at the body, a little above its middle.
    city_view.camera_follow_unit(guest->recno, 200.0f, 0.376f);
    frame();
    EXPECT_EQ(city_view.follow_unit, guest->recno);
    Actor* body = BaseView::get_actor(guest->actor_recno);
    Actor* head = BaseView::get_actor(guest->actor_aux);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(head, nullptr);
    D3DVECTOR centre{}, head_centre{};
    float radius = 0, head_radius = 0;
    body->get_bound_sphere(&centre, &radius, 1);
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    EXPECT_NEAR(camera.target.x, centre.x, 20.0f);
    EXPECT_NEAR(camera.target.y, centre.y, 20.0f);
    EXPECT_NEAR(camera.target.z, centre.z + 36.0f, 20.0f);
    EXPECT_FLOAT_EQ(camera.distance, 200.0f);

    // The head shows in the picture: the pixels about it (the head hangs from the bone, so a
    // box around the figure's top) change when it is left out. The head is the face on the front
    // of the figure's top, hidden from behind and from the side, and the follow camera looks
    // from where it stood, wherever the guest faces: the camera goes round the guest in eighths
    // of a turn, and the face must show from one of them. The others on the storey are left out
    // of the pictures: a table mate or a server between the camera and a guest hides its face
    // whether it is drawn or not.
    std::vector<Actor*> others;
    for (int32_t n = 1; n <= unit_array.size(); ++n) {
        const Unit* u = unit_array.get_unit(n);
        if (!u || u == guest) continue;
        for (const int32_t slot : {u->actor_recno, u->actor_aux})
            if (Actor* a = slot ? BaseView::get_actor(slot) : nullptr; a && a->visible) others.push_back(a);
    }
    for (Actor* a : others) a->visible = 0;
    head->get_bound_sphere(&head_centre, &head_radius, 1);
    const auto drawn = [&](uint8_t shown, int32_t hx, int32_t hy) {
        head->visible = shown;
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        city_view.render_ordered();
        return screen_pixels({std::max(0, hx - 100), std::max(0, hy - 100), std::min(1023, hx + 100),
                              std::min(767, hy + 100)});
    };
    int32_t seen_from = -1;
    for (int32_t eighth = 0; eighth < 8 && seen_from < 0; ++eighth) {
        ViewCamera round = camera;
        round.heading = camera.heading + float(eighth) * 0.785398f;
        city_view.view3d->set_camera(&round);
        int32_t hx = 0, hy = 0;
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(head_centre, &hx, &hy, &depth)) << eighth;
        const std::vector<uint32_t> without = drawn(0, hx, hy), with = drawn(1, hx, hy);
        ASSERT_FALSE(with.empty());
        if (with != without) seen_from = eighth;
    }
    head->visible = 1;
    for (Actor* a : others) a->visible = 1;
    EXPECT_GE(seen_from, 0) << "the guest's head is drawn";
    city_view.camera_follow_unit(0, 200.0f, 0.376f);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}

// A whole visit in the bistro, whose reception, kitchen and tables share one storey: a guest is
// greeted, seated and orders from the captain, the chef cooks the dish at the stove, the server
// takes it from the kitchen counter to the chair, the guest eats, pays and leaves; the money
// reaches the company, and nobody is left holding a use spot, a seat claim or a chair.
TEST_F(FirstGuests, AGuestIsSeatedServedEatsAndPaysOnTheBistrosOneStorey) {
    start_first_chapter();
    Firm* f = bistro();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->floors.count, 1);
    // The same visit every run: one random stream and one length of frame. MORVANTA_VISIT_SEED
    // plays the visit with another stream.
    const char* seed = std::getenv("MORVANTA_VISIT_SEED");
    misc.set_random_seed(seed ? std::atoi(seed) : 1);
    FirstGuestsSteadyClock clock;
    prepare_menu(*f);
    city_view.select_occupier(f->recno, 0);
    frame();
    f->open_for_business = 1;
    sys.game_speed = 12;
    const float cash_before = cash();
    dump_floors(*f);
    VisitTrace t;
    for (int32_t i = 0; i < 4000 && !t.left_after_paying(); ++i) {
        FirstGuestsSteadyClock::tick();
        frame();
        follow(*f, t);
    }
    EXPECT_FALSE(t.seated.empty()) << "a guest sits down";
    EXPECT_FALSE(t.ordered.empty()) << "a guest orders";
    EXPECT_GE(t.orders_reaching(FoodOrder::STATE_READY), 1) << "a chef cooks a dish";
    EXPECT_TRUE(t.by_porter.empty() && t.through_lift.empty()) << "no lift on one storey";
    EXPECT_TRUE(t.server_orders.count(UnitOrder::TAKE_FOOD)) << "the server takes it at the counter";
    EXPECT_TRUE(t.server_orders.count(UnitOrder::SERVE_FOOD)) << "and serves it";
    EXPECT_GE(t.orders_reaching(FoodOrder::STATE_AT_TABLE), 1) << "the dish reaches the chair";
    EXPECT_FALSE(t.eating.empty()) << "the guest eats";
    EXPECT_FALSE(t.paying.empty()) << "the guest pays";
    EXPECT_TRUE(t.left_after_paying()) << "and leaves";
    // While they wait at the table the guests pass the time, and they visit the restroom before
    // they leave.
    int32_t pastimes = 0;
    for (int32_t o : {int32_t(UnitOrder::SIT_DRINK), int32_t(UnitOrder::SIT_TALK1), int32_t(UnitOrder::SIT_TALK2),
                      int32_t(UnitOrder::NOTEBOOK), int32_t(UnitOrder::ORGANISER), int32_t(UnitOrder::PHONE)})
        pastimes += int32_t(t.guest_orders.count(o));
    EXPECT_GE(pastimes, 1) << "a seated guest talks, drinks or uses a gadget while waiting";
    EXPECT_TRUE(t.guest_tasks.count(UnitCustomer::TASK_GO_RESTROOM)) << "a guest goes to the restroom";
    EXPECT_GT(cash(), cash_before) << "the money rises";
    EXPECT_GT(f->get_this_month_amount(0), 0) << "income booked";
    // Whoever has gone holds nothing.
    for (int32_t i = 1; i <= int32_t(f->get_floor(1)->items.size()); ++i) {
        Item* it = f->get_floor(1)->get_item(i);
        if (!it) continue;
        for (int16_t user : it->user_slots)
            if (user) {
                EXPECT_NE(unit_array.get_unit(user), nullptr) << "item " << it->recno << " held by a unit gone";
            }
        if (ItemDiningChair* chair = it->as_dining_chair())
            for (int16_t unit : chair->seat_state)
                if (unit) {
                    EXPECT_NE(unit_array.get_unit(unit), nullptr) << "chair " << it->recno << " kept for a unit gone";
                }
    }
    EXPECT_EQ(platform_message_box_last_text(), "");
}
