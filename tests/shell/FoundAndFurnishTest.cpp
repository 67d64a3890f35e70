// A free game founded and furnished as a newcomer plays it, on the whole program over the
// sample data: the title menu's sandbox row, both set-up pages and Play; in the city the
// bottom bar's build button and the wizard, once in the building for sale and once on a
// vacant plot; Space to the new restaurant; the interior bar's tabs and cells, and clicks on
// the storey that buy and place what a dining room and a kitchen need, with the kitchen's door
// and a reception desk; then the staff screen's hires, the recipe book's dishes, Open and the top speed until a guest
// has eaten and paid there; the month's summary and the income page after the night, a loan
// against what the company owns, and a
// quick save and load that bring the restaurant back. Every input is a mouse event or a key at what the screens draw,
// heard through the frame loop.
#include "CataloguePick.h"
#include "ServeInput.h"
#include "city/Building.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "people/UnitCustomer.h"
#include "interior/OccupierArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemRef.h"
#include "interior/Room.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "mesh/Actor.h"
#include "platform/ScanCodes.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/report/RepoMana.h"
#include "screens/report/ReportIn.h"
#include "screens/hud/TopBar.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "tables/FirmRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <cstring>
#include <string>
#include <vector>

namespace {
class FoundAndFurnish : public ServeInput {
protected:
    static std::vector<Firm*> own_firms() {
        std::vector<Firm*> out;
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && firm->group_recno == BotBar::PLAYER_GROUP)
                out.push_back(firm);
        return out;
    }
    // The text of the last message box shown, "" when none was since the program started.
    // A frame a second after the last, so that what fades in has done so, then one more.
    static void settle() {
        prev_frame_end = Misc::get_time() - 1000;
        sys.frame_step();
        input_frame();
    }
    static float cash(const Firm* firm) { return firm->account.assets[ASSET_CASH]; }
    static std::string last_box() {
        return platform_message_box_shown_count() ? platform_message_box_last_text() : "";
    }

    // The screen point over the middle of a cell of the storey shown.
    bool cell_point(const Floor* storey, int32_t cx, int32_t cy, int32_t& sx, int32_t& sy) const {
        D3DVECTOR p{(cx + 0.5f) * 16, (cy + 0.5f) * 16, 0}, w;
        point_transform(w, p, storey->matrix);
        float depth = 0;
        return city_view.view3d->project(w, &sx, &sy, &depth);
    }
    // The mouse moved over a cell of the storey and clicked there.
    void click_cell(const Floor* storey, int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(cell_point(storey, cx, cy, sx, sy));
        hover(sx, sy);
        hover(sx, sy);
        click_at(sx, sy);
    }
    // The catalogue bar clicked as the player clicks it.
    CataloguePick catalogue() {
        return {[this](const Button& b) { click(b); }, [this](int32_t x, int32_t y) { click_at(x, y); }};
    }
    bool pick(int32_t group, int32_t type, int32_t entry) { return catalogue().pick(group, type, entry); }
    bool pick_anywhere(int32_t entry) { return catalogue().pick_anywhere(entry); }
    static Button* of_kind(const std::vector<Button*>& list, int32_t kind) { return CataloguePick::of_kind(list, kind); }
    // The storey's items of a record, not on their way out.
    static std::vector<Item*> items_named(const Floor* storey, const char* name) {
        const int32_t id = item_res.find_item(name);
        std::vector<Item*> found;
        for (const ItemRef& ref : storey->items)
            if (Item* it = item_array.get(ref.recno);
                it && it->item_id == id && !(it->state_flags & Item::REMOVING))
                found.push_back(it);
        return found;
    }
    // The wizard from the bottom bar's build button to the founded restaurant: the plot step's
    // row of the site (a building for sale or a vacant plot), the independent step's first
    // card, one floor and the smallest size, the naming step's proposed name.
    Firm* found(bool building) {
        const std::vector<Firm*> before = own_firms();
        BuilBdIn& bd = building_resturant_building_detail_panel;
        click(bot_menu_bar.bar_buttons[BotBar::BUILD]);
        EXPECT_TRUE(bd.visible) << "the plot step opens";
        if (!bd.visible) return nullptr;
        input_frame();
        std::vector<LotRow>& rows = building ? bd.building_rows : bd.lot_rows;
        EXPECT_FALSE(rows.empty());
        if (rows.empty()) return nullptr;
        click(rows[0].button);
        click(bd.confirm_button);
        BuilIpIn& ip = building_resturant_independent_panel;
        EXPECT_TRUE(ip.visible) << "the independent step opens";
        if (!ip.visible) return nullptr;
        input_frame();
        if (!ip.type_cards.empty()) click(*ip.type_cards[0]);
        click(ip.floor_buttons[0]);
        EXPECT_EQ(ip.floor_choice, 0) << "one floor";
        click(ip.confirm_button);
        BuilRrIn& rr = building_resturant_rename_panel;
        EXPECT_TRUE(rr.visible) << "the naming step opens";
        if (!rr.visible) return nullptr;
        input_frame();
        EXPECT_NE(rr.name[0], 0) << "a name proposed";
        click(rr.confirm_button);
        EXPECT_FALSE(rr.visible);
        EXPECT_EQ(last_box(), "") << "founded without an error";
        for (int32_t i = 0; i < 3; ++i)
            input_frame();
        for (Firm* f : own_firms())
            if (std::find(before.begin(), before.end(), f) == before.end()) return f;
        return nullptr;
    }
};
} // namespace

TEST_F(FoundAndFurnish, FromTheTitleMenuToAFurnishedRestaurant) {
    // A fixed seed and a steady frame clock: the same game every run.
    misc.set_random_seed(1);
    use_steady_clock();
    // The set-up's two pages, the chef stage and the restaurant stage drawn with no error.
    play_sandbox_from_title();
    EXPECT_EQ(last_box(), "") << "the set-up is drawn without an error";
    const size_t start_firms = own_firms().size();

    // Founded in the building for sale: the building is gone, the restaurant stands on its cells.
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    int32_t sale = 0;
    for (int32_t n = 1; n <= occupier_array.size(); ++n)
        if (Occupier* o = occupier_array.get(n); o && o->as_building() && !o->as_firm() &&
                                                 o->city_recno == city->city_id &&
                                                 o->as_building()->sale_mode == 3)
            sale = n;
    ASSERT_NE(sale, 0) << "Baytown has a building for sale";
    Firm* bought = found(true);

    ASSERT_NE(bought, nullptr);
    EXPECT_EQ(occupier_array.get(sale)
                  ? occupier_array.get(sale)->as_building() && !occupier_array.get(sale)->as_firm()
                  : false,
              false)
        << "the old building is replaced";
    EXPECT_EQ(bought->get_floor_count(), 1);
    for (int32_t x = bought->cell_x; x < bought->cell_x + bought->cell_width; ++x)
        for (int32_t y = bought->cell_y; y < bought->cell_y + bought->cell_height; ++y)
            if (city->is_cell_inside(x, y)) {
                EXPECT_EQ(*city->get_cell(x, y), bought->recno) << x << " " << y;
            }

    // And on a vacant plot.
    Firm* built = found(false);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(own_firms().size(), start_firms + 2);

    // The top bar's chooser lists both.
    input_frame();
    EXPECT_EQ(top_menu_bar.firm_entry_count, int32_t(start_firms + 2));
    EXPECT_EQ(last_box(), "");

    // Space steps through the player's restaurants to the one founded in the building; the
    // view goes in to its ground storey.
    for (int32_t i = 0; i < 6 && city_view.get_selected_firm() != bought; ++i)
        key(KEY_SPACE);
    ASSERT_EQ(city_view.get_selected_firm(), bought);
    for (int32_t i = 0; i < 60 && city_view.get_open_floor() != bought->get_floor(1); ++i)
        input_frame();
    Floor* storey = city_view.get_open_floor();
    ASSERT_NE(storey, nullptr);
    ASSERT_EQ(storey, bought->get_floor(1));
    // Looking down on the storey, the whole of it between the top bar and the catalogue bar.
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    D3DVECTOR middle{20 * 16.0f, 16 * 16.0f, 0};
    point_transform(camera.target, middle, storey->matrix);
    camera.heading = -1.5707963f, camera.tilt = 1.45f, camera.distance = 1000;
    camera.pan(0, 120);
    city_view.view3d->set_camera(&camera);
    input_frame();

    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);
    const float start_cash = cash(bought);

    // Two tables for four with their chairs on the dining floor, each bought at its price.
    const int32_t table_set = item_set_res.find_set("TABLE4PLAIN");
    ASSERT_GT(table_set, 0);
    const float set_price = item_set_res[table_set]->get_price();
    ASSERT_TRUE(pick(1, 1, table_set)) << "the table sets list it";
    ASSERT_EQ(city_view.mode, CV_MODE_SET_PLACE);
    // What the floor looks like where the first table will stand (the set's table sits two
    // cells in from its corner).
    int32_t tx = 0, ty = 0;
    ASSERT_TRUE(cell_point(storey, 24, 8, tx, ty));
    hover(tx, ty + 200);
    const uint32_t bare_floor = screen_pixel(tx, ty);
    const int32_t spots[2][2] = {{22, 6}, {30, 6}};
    for (const auto& at : spots) {
        const float before = cash(bought);
        click_cell(storey, at[0], at[1]);
        EXPECT_FLOAT_EQ(before - cash(bought), set_price) << city_view.edit_message;
    }
    EXPECT_EQ(items_named(storey, "TABLE").size(), 2u);
    EXPECT_EQ(items_named(storey, "CHAIR").size(), 8u);
    // A bought table is drawn: once it has faded in, its top shows where the floor was.
    click(interior_panel.close_button);
    hover(tx, ty + 200);
    settle();
    EXPECT_GT(pixel_gap(screen_pixel(tx, ty), bare_floor), 30) << "the table shows in the storey";
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_TRUE(interior_panel.visible);

    // The kitchen drawn from the walls tab's rooms, dragged corner to corner.
    const int32_t kitchen_kind = room_res.find("KITCHEN");
    ASSERT_TRUE(pick(4, InterIn::TYPE_ROOMS, kitchen_kind));
    ASSERT_EQ(city_view.mode, CV_MODE_ROOM_BUILD);
    int32_t ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(cell_point(storey, 2, 16, ax, ay));
    ASSERT_TRUE(cell_point(storey, 14, 28, bx, by));
    const float before_kitchen = cash(bought);
    hover(ax, ay);
    input_time += 2000;
    mouse(EVENT_LEFT_PRESS, ax, ay, input_time);
    hover((ax + bx) / 2, (ay + by) / 2);
    hover(bx, by);
    mouse(EVENT_LEFT_RELEASE, bx, by, input_time + 400);
    ASSERT_EQ(storey->room_count(), 1) << city_view.edit_message;
    const Room* kitchen = storey->get_room(1);
    ASSERT_EQ(kitchen->kind, kitchen_kind);
    EXPECT_FLOAT_EQ(before_kitchen - cash(bought), float(room_res[kitchen_kind]->price))
        << "the kitchen costs what the catalogue shows";

    // A click in the kitchen turns the bar to its fittings: a counter, a stove, a fridge and a
    // sink in a row, each charged at its price.
    click(interior_panel.close_button);
    click_cell(storey, 8, 20);
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    ASSERT_EQ(interior_panel.room_kind, 1);
    struct Fitting {
        const char* name;
        int32_t x, y;
    };
    const Fitting fittings[] = {
        {"COUNTER01", 4, 24}, {"STOVE02", 7, 24}, {"REFRIG01", 10, 24}, {"WASHTUB01", 12, 24}};
    int32_t fx = 0, fy = 0;
    ASSERT_TRUE(cell_point(storey, 10, 24, fx, fy));
    hover(fx, fy - 150);
    const uint32_t bare_kitchen = screen_pixel(fx, fy);
    for (const Fitting& f : fittings) {
        const int32_t id = item_res.find_item(f.name);
        ASSERT_GT(id, 0) << f.name;
        ASSERT_TRUE(pick(7, 14, id)) << f.name << " is offered for the kitchen";
        ASSERT_EQ(city_view.mode, CV_MODE_ITEM_PLACE);
        const float before = cash(bought);
        click_cell(storey, f.x, f.y);
        EXPECT_FLOAT_EQ(before - cash(bought), item_res.get_price(id))
            << f.name << ": " << city_view.edit_message;
        EXPECT_EQ(items_named(storey, f.name).size(), 1u) << f.name;
    }
    // And a door in the kitchen's wall toward the dining room, through which the servers come
    // for the dishes (without one they walk round the kitchen until the guests give up).
    const int32_t door = item_res.find_item("DOOR01");
    ASSERT_GT(door, 0);
    ASSERT_TRUE(pick_anywhere(door)) << "the catalogue offers a door";
    click_cell(storey, 8, 16);
    EXPECT_EQ(items_named(storey, "DOOR01").size(), 1u) << city_view.edit_message;

    // A reception desk in the dining room, where a receptionist will show the guests to their
    // tables (without one, half the guests who come in turn round at the door).
    click(interior_panel.close_button);
    click_cell(storey, 26, 22);
    click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
    const int32_t desk = item_res.find_item("RECEPT01");
    ASSERT_GT(desk, 0);
    ASSERT_TRUE(pick_anywhere(desk)) << "the catalogue offers a reception desk";
    click_cell(storey, 26, 22);
    EXPECT_EQ(items_named(storey, "RECEPT01").size(), 1u) << city_view.edit_message;

    EXPECT_LT(cash(bought), start_cash);
    click(interior_panel.close_button);
    // The fittings are drawn in the kitchen too: the white refrigerator where its floor showed.
    hover(fx, fy - 150);
    settle();
    EXPECT_GT(pixel_gap(screen_pixel(fx, fy), bare_kitchen), 30) << "the refrigerator shows in the kitchen";
    EXPECT_EQ(last_box(), "");

    // Stf, Hire: a chef, a captain, a server and a receptionist; the recipe book's dishes on its
    // menu; Opn and the top speed. Guests come in, sit at the tables the player bought, are
    // served from the kitchen the player fitted, eat and pay.
    restaurant = bought;
    click(bot_menu_bar.bar_buttons[BotBar::STAFF]);
    ASSERT_TRUE(chef_panel.is_open);
    click(chef_panel.hire_button);
    for (int32_t type : {int32_t(Unit::TYPE_CHEF), 5, 7, 11})
        hire(type);
    click(chef_panel.close_button);
    // The recipe book: each of the five courses of the restaurant's cuisine starts with more than
    // one recipe, so its arrows show and step to the next; all of them go on the menu.
    click(bot_menu_bar.bar_buttons[BotBar::RECIPE_BOOK]);
    ASSERT_TRUE(recipe_menu_interface.is_open);
    int32_t courses = 0;
    for (const CategorySlot& course : recipe_menu_interface.category_slots) {
        if (course.count() < 1 || !course.button.drawn) continue;
        ++courses;
        click(course.button);
        EXPECT_GE(course.count(), 2) << "a course of the restaurant's cuisine";
        EXPECT_EQ(recipe_menu_interface.next_recipe_button.head.visible, 1) << "the book's arrows";
        const int32_t shown = recipe_menu_interface.current_recipe;
        click(recipe_menu_interface.next_recipe_button);
        EXPECT_NE(recipe_menu_interface.current_recipe, shown) << "the arrow shows the course's next recipe";
    }
    EXPECT_EQ(courses, 5);
    click(recipe_menu_interface.close_button);
    put_every_recipe_on_the_menu();
    ASSERT_GT(bought->get_food_menu()->get_dish_count(), courses) << "more dishes on the menu than courses";
    click(bot_menu_bar.bar_buttons[BotBar::OPEN]);
    ASSERT_EQ(bought->open_for_business, 1);
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    const int16_t top_speed = sys.game_speed;
    const float takings_before = bought->get_this_month_amount(0);
    std::set<int32_t> seated, paid;
    const auto play_watching_guests = [&] {
        play_frame();
        for (int32_t n = 1; n <= bought->get_unit_count(); ++n)
            if (Unit* u = bought->get_unit(n);
                u && u->as_customer() && u->task.task_id == UnitCustomer::TASK_HAVE_MEAL) {
                if (u->task.task_step >= UnitCustomer::STEP_WAIT_ORDER) seated.insert(u->recno);
                if (u->task.task_step == UnitCustomer::STEP_PAY) paid.insert(u->recno);
            }
    };
    for (int32_t i = 0; i < 5000 && (paid.empty() || bought->get_this_month_amount(0) <= takings_before); ++i)
        play_watching_guests();
    EXPECT_FALSE(seated.empty()) << "guests sit at the player's tables";
    EXPECT_FALSE(paid.empty()) << "and pay";
    EXPECT_GT(bought->get_this_month_amount(0), takings_before) << "the takings booked to the founded restaurant";
    EXPECT_EQ(last_box(), "");

    // The night ends the month: the summary shows the takings, and F2's income page the sales.
    for (int32_t i = 0; i < 4000 && !end_of_month_report.showing(); ++i)
        play_watching_guests();
    const float revenue = revenue_in_the_month_summary();
    EXPECT_GT(revenue, 0) << "revenue in the month's summary";
    // Both of its pages passed with Proceed, the clock runs again at the top speed.
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, top_speed) << "the speed the bottom bar set";
    const float wages = group_array.get(1)->get_last_month_amount(LINE_WAGES);
    std::printf("month summary: revenue %.0f, wages %.0f\n", revenue, wages);
    guests.finish();
    guests.print("the day");
    EXPECT_GT(sales_on_the_income_page(), 0) << "the income statement shows the sales";
    key(KEY_F1 + 1);
    EXPECT_FALSE(report_panel.visible) << "a second F2 closes the report";

    // The Manage tab's Loan page lends against what the company owns, its cash and the
    // restaurant it bought alike: Borrow + and OK put the first 5,000 into the cash.
    Group* company = group_array.get(1);
    EXPECT_FLOAT_EQ(company->account.assets[ASSET_CASH], company->cash) << "all the cash is an asset";
    key(KEY_F1 + 1);
    click(report_panel.tab_buttons[ReportIn::TAB_MANAGE]);
    RepoMana& manage = report_management_panel;
    if (manage.page != RepoMana::PAGE_LOAN) click(manage.page_buttons[RepoMana::PAGE_LOAN]);
    ASSERT_EQ(manage.page, RepoMana::PAGE_LOAN);
    const float credit = company->get_borrowing_capacity();
    EXPECT_FLOAT_EQ(credit, Group::credit_multiplier() * company->get_total_assets());
    EXPECT_GT(company->account.assets[ASSET_FIXED], 0) << "the restaurant and its furnishings";
    const float before_loan = company->cash;
    click(manage.borrow_plus);
    click(manage.borrow_ok);
    EXPECT_FLOAT_EQ(company->cash, before_loan + std::min(5000.0f, credit));
    EXPECT_FLOAT_EQ(company->get_loans(), std::min(5000.0f, credit));
    key(KEY_F1 + 1);

    // Ctrl+S keeps the game; Ctrl+L brings back the founded restaurant as it was saved: its
    // name, the furniture on its storey, its staff, its menu, its takings and the company's cash.
    const std::string name = bought->get_name();
    const auto seen = [&](Firm* f) {
        restaurant = f;
        size_t items = 0;
        for (const ItemRef& ref : f->get_floor(1)->items)
            if (const Item* it = item_array.get(ref.recno); it && !(it->state_flags & Item::REMOVING)) ++items;
        return std::vector<double>{double(items), double(staff_of(Unit::TYPE_CHEF)), double(staff_of(5)),
                                   double(staff_of(7)), double(f->get_food_menu()->get_dish_count()),
                                   double(f->get_last_month_amount(0)), double(long(company_cash()))};
    };
    const std::vector<double> at_save = seen(bought);
    key(0x1F, KEY_MOD_LEFT_CTRL) /* S */;
    ASSERT_EQ(last_box(), "") << "saved without an error";
    // Whoever wants to play on from here in the real game names a folder to keep the save in.
    if (const char* keep = std::getenv("MORVANTA_KEEP_SAVE"))
        std::filesystem::copy_file(dir.path("save/SAVE/QUICKSAV.SAV"), std::filesystem::path(keep) / "QUICKSAV.SAV",
                                   std::filesystem::copy_options::overwrite_existing);
    // What happens after the save is not kept: the load puts the saved cash back.
    group_array.get(1)->cash += 1000;
    key(0x26, KEY_MOD_LEFT_CTRL) /* L */;
    ASSERT_EQ(last_box(), "") << "loaded without an error";
    input_frame();
    Firm* loaded = nullptr;
    for (Firm* f : own_firms())
        if (name == f->get_name()) loaded = f;
    ASSERT_NE(loaded, nullptr) << "the founded restaurant after the load";
    EXPECT_EQ(seen(loaded), at_save) << "items, chefs, captains, servers, dishes, last month's takings, cash";
}
