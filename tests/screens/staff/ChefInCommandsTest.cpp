// The staff screen's commands over the sample world with a real storey: hiring from the job
// market puts a working unit on the restaurant's storey and firing takes it away; the salary
// steps, transfers to another restaurant of the player, apprentices and kitchen assignments.
#include "../SampleWorld.h"
#include "core/GameSet.h"
#include "game/Help.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "food/KnownRecipeSupport.h"
#include "food/RecipeRes.h"
#include "item/InventoryEntry.h"
#include "tables/SupplierRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "screens/staff/ChefIn.h"
#include "tables/BuildingRes.h"
#include "tables/StaffConstants.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"

#include <cstring>
#include <string>

namespace {
using IntList = std::vector<int32_t>;

// Opens the staff screen of the sample restaurant with a storey of 30 x 30 cells (the members
// of the sample world stand on it) and a job market of chefs and staff of its cuisine.
class StaffCommands : public SampleWorld {
protected:
    Floor* ground = nullptr;
    BuildingKind four_by_four[1] = {};
    int32_t chef_a = 0, chef_b = 0, chef_other_cuisine = 0, server_d = 0, captain_e = 0;

    void SetUp() override {
        SampleWorld::SetUp();
        for (BmpRes* set : {&chef_panel_res, &chef_hire_list_res, &popup_win_res})
            set->free();
        chef_panel_res.load("CHEF");
        chef_hire_list_res.load("CHEFHLST");
        popup_win_res.load("POPUPWIN");
        chef_panel.reset();
        chef_panel.init();
        ground = add_storey(corner_bistro, 1);
        corner_bistro.first_storey = corner_bistro.top_storey = 1;
        corner_bistro.cuisine_class = 1;
        city_view.selected_occupier = corner_bistro.recno;
        for (auto& u : units) {
            u->floor_recno = ground->recno;
            ground->units.push_back(int16_t(u->recno));
        }
        chef_a = add_applicant("Ada Vale", CHEF, 1, 'F', 800);
        chef_b = add_applicant("Owen Marsh", CHEF, 1, 'M', 700);
        chef_other_cuisine = add_applicant("Milo Fenn", CHEF, 2, 'M', 650);
        server_d = add_applicant("Mae Quill", SERVER, 1, 'F', 301);
        captain_e = add_applicant("Felix Lane", CAPTAIN, 1, 'M', 400);
        know_every_record();
        // Building kind 1 is 4 x 4 cells, where the unit table's large limits hold.
        four_by_four[0].width = four_by_four[0].height = 4;
        four_by_four[0].recno = 1;
        building_res.rec_array = four_by_four;
        building_res.rec_count = 1;
            }
    void TearDown() override {
        chef_panel.reset();
        for (BmpRes* set : {&chef_panel_res, &chef_hire_list_res, &popup_win_res})
            set->free();
        unit_res.rec_array = nullptr;
        unit_res.rec_count = 0;
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        for (int32_t n = 1; n <= floor_array.size(); ++n)
            if (Floor* f = floor_array.get_floor(n)) f->units.clear();
        // The units the screen hired belong to the unit array.
        for (int32_t n = unit_array.size(); n >= 1; --n)
            if (Unit* u = unit_array.get_unit(n); u && u->array_owned) unit_array.del_unit(n);
        floor_array.free_all();
        SampleWorld::TearDown();
    }

    Floor* add_storey(Firm& firm, int32_t storey) {
        auto* f = new Floor;
        floor_array.add(f);
        EXPECT_TRUE(f->init_place_floor(30, 30, nullptr, 0, nullptr, "T"));
        f->occupier_recno = firm.recno;
        f->storey = int16_t(storey);
        id_list_add(firm.floors, f->recno);
        return f;
    }
    int32_t add_applicant(const char* name, int16_t type, int16_t cuisine, char sex, int32_t salary) {
        StaffInfo rec;
        rec.staff_id = int16_t(staff_res.records.size() + 1);
        rec.unit_id = type;
        rec.cuisine_class = cuisine;
        rec.sex = sex;
        rec.salary = salary;
        rec.active = rec.listed = 1;
        std::strncpy(rec.full_name, name, sizeof rec.full_name - 1);
        staff_res.records.push_back(rec);
        return rec.staff_id;
    }
    static void know_every_record() {
        group_array.get(1)->as_player_group()->known_staff.assign(staff_res.records.size(), 1);
    }
    static std::string popup_text(const PopUpWin& p) { return p.state & PopUpWin::OPEN ? std::string(p.text) : ""; }
    static void close_popups() {
        for (PopUpWin* p : {&chef_panel.popup_1, &chef_panel.popup_2, &chef_panel.popup_3, &chef_panel.popup_4})
            p->state = 0;
    }
    static void open_screen() {
        chef_panel.load_textures();
        chef_panel.open();
    }
    std::vector<int16_t> floor_units() const { return ground->units; }
};
} // namespace

// The main road: from the staff list, the hire command goes to the chefs page with the first
// free chef applicant; each confirmation puts a unit of the record on the restaurant's storey,
// in its unit list and on its payroll, and moves on to the next free applicant; firing takes
// the unit off the storey, the restaurant and the unit array again.
TEST_F(StaffCommands, HiredStaffWorkInTheRestaurantAndFiredStaffLeaveIt) {
    open_screen();
    ASSERT_EQ(chef_panel.page, ChefIn::STAFF_LIST_PAGE);
    ASSERT_TRUE(chef_panel.press_hire());
    EXPECT_EQ(chef_panel.page, ChefIn::CHEFS_PAGE);
    EXPECT_EQ(chef_panel.action, ChefIn::HIRE_ACTION);
    EXPECT_EQ(chef_panel.chef_applicant, chef_a);
    EXPECT_EQ(chef_panel.staff_applicant, server_d);
    EXPECT_EQ(chef_panel.hire_ok_button.head.enabled, 1);

    const size_t staff_before = ground->units.size();
    const int32_t firm_units_before = corner_bistro.get_unit_count();
    ASSERT_TRUE(chef_panel.confirm_hire());
    Unit* chef = unit_array.get_unit(chef_panel.selected_chef);
    ASSERT_NE(chef, nullptr);
    EXPECT_EQ(chef->unit_type, CHEF);
    EXPECT_EQ(chef->floor_recno, ground->recno);
    EXPECT_EQ(ground->units.size(), staff_before + 1);
    EXPECT_EQ(corner_bistro.get_unit_count(), firm_units_before + 1);
    EXPECT_EQ(chef->get_firm(), &corner_bistro);
    ASSERT_NE(chef->as_chef(), nullptr);
    EXPECT_EQ(chef->staff_id, chef_a);
    EXPECT_EQ(staff_res.get_staff(chef_a)->hired_unit, chef->recno);
    EXPECT_EQ(int(chef->as_staff()->salary), 800) << "paid the wage the record asked";
    EXPECT_EQ(int16_t(chef->appearance.model_class), 6) << "no model in the tables: a woman chef's default look";
    EXPECT_EQ(popup_text(chef_panel.popup_1), "Ada Vale has joined your kitchen.");
    EXPECT_EQ(chef_panel.chef_applicant, chef_b) << "the next free chef of the cuisine";
    EXPECT_EQ(chef_panel.no_chef_applicant, 0);
    EXPECT_EQ(chef_panel.action, ChefIn::HIRE_ACTION) << "hiring goes on";
    close_popups();

    chef_panel.page = ChefIn::STAFF_PAGE;
    ASSERT_TRUE(chef_panel.confirm_hire());
    Unit* server = unit_array.get_unit(chef_panel.selected_staff);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->unit_type, SERVER);
    EXPECT_NE(server->as_server(), nullptr);
    EXPECT_EQ(server->floor_recno, ground->recno);
    EXPECT_EQ(int16_t(server->appearance.model_class), 10) << "a woman's staff look";
    EXPECT_EQ(popup_text(chef_panel.popup_1).rfind("Mae Quill has joined your staff as ", 0), 0u)
        << popup_text(chef_panel.popup_1);
    EXPECT_EQ(chef_panel.staff_applicant, captain_e);
    close_popups();

    // The second chef, then none is left.
    chef_panel.page = ChefIn::CHEFS_PAGE;
    ASSERT_TRUE(chef_panel.confirm_hire());
    const int32_t second_chef = chef_panel.selected_chef;
    EXPECT_EQ(chef_panel.no_chef_applicant, 1);
    close_popups();
    const size_t before_nothing = ground->units.size();
    EXPECT_TRUE(chef_panel.confirm_hire());
    EXPECT_EQ(ground->units.size(), before_nothing) << "no applicant left: nothing happens";

    // Firing the first hired chef.
    chef_panel.press_fire();
    EXPECT_EQ(chef_panel.action, ChefIn::FIRE_ACTION);
    chef_panel.selected_chef = int16_t(chef->recno);
    const int32_t fired = chef->recno;
    ASSERT_TRUE(chef_panel.confirm_fire());
    EXPECT_EQ(unit_array.get_unit(fired), nullptr);
    EXPECT_EQ(std::count(ground->units.begin(), ground->units.end(), fired), 0);
    EXPECT_EQ(staff_res.get_staff(chef_a)->hired_unit, 0) << "the record is free again";
    EXPECT_EQ(popup_text(chef_panel.popup_2), "Ada Vale has left your restaurant.");
    EXPECT_NE(chef_panel.selected_chef, 0) << "another chef is shown";
    EXPECT_EQ(unit_array.get_unit(chef_panel.selected_chef)->unit_type, CHEF);
    (void)second_chef;
}

// Refusals: a full restaurant names the refusal, a restaurant without a start location adds
// nobody silently, and the ok button does nothing outside hiring.
TEST_F(StaffCommands, HiringRefusals) {
    UnitInfo infos[11] = {};
    for (int16_t i = 0; i < 11; ++i)
        infos[i].recno = int16_t(i + 1);
    std::strcpy(infos[6].name, "Server");
    infos[1].max_large = 2; // the two chefs of the sample restaurant
    infos[6].max_large = 1; // its server
    unit_res.rec_array = infos;
    unit_res.rec_count = 11;
    open_screen();
    chef_panel.press_hire();
    ASSERT_EQ(chef_panel.chef_applicant, chef_a);

    struct Case {
        const char* what;
        int16_t page;
        bool full;
        bool no_storey;
        std::string message;
    };
    const Case cases[] = {
        {"a full kitchen", ChefIn::CHEFS_PAGE, true, false,
         "There is no room for another chef in this restaurant."},
        {"no room for a server", ChefIn::STAFF_PAGE, true, false,
         "There is no room for another Server in this restaurant."},
        {"no start location", ChefIn::CHEFS_PAGE, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        close_popups();
        corner_bistro.kind = int16_t(c.full ? 1 : 0);
        if (c.no_storey) corner_bistro.floors.clear();
        chef_panel.page = c.page;
        const size_t before = ground->units.size();
        const int32_t selected = chef_panel.selected_chef;
        EXPECT_TRUE(chef_panel.confirm_hire());
        EXPECT_EQ(ground->units.size(), before);
        EXPECT_EQ(popup_text(chef_panel.popup_1), c.message);
        EXPECT_EQ(chef_panel.selected_chef, selected);
        if (c.no_storey) id_list_add(corner_bistro.floors, ground->recno);
    }
    close_popups();
    chef_panel.action = ChefIn::NO_ACTION;
    chef_panel.page = ChefIn::CHEFS_PAGE;
    const size_t before = ground->units.size();
    EXPECT_TRUE(chef_panel.confirm_hire()) << "consumed without effect";
    EXPECT_EQ(ground->units.size(), before);
}

// Firing: a special chef stays; a selection whose unit vanished or is not on its storey's list
// removes nobody (a stale position never takes another unit); the next chef is chosen.
TEST_F(StaffCommands, FiringCases) {
    open_screen();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.press_fire();
    units[1]->as_chef()->is_master = 1; // Norah Castlemoor, the story chef
    struct Case {
        const char* what;
        int32_t selected;
        bool off_the_list;
    };
    const Case cases[] = {
        {"a special chef", 2, false},
        {"a unit that is gone", 99, false},
        {"a unit missing from its storey's list", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto list = ground->units;
        if (c.off_the_list) ground->units.erase(ground->units.begin());
        const auto kept = ground->units;
        chef_panel.selected_chef = int16_t(c.selected);
        EXPECT_TRUE(chef_panel.confirm_fire());
        EXPECT_EQ(ground->units, kept) << "nobody removed";
        EXPECT_EQ(popup_text(chef_panel.popup_2), "");
        for (auto& u : units)
            EXPECT_EQ(unit_array.get_unit(u->recno), u.get());
        ground->units = list;
    }
    // Firing an ordinary chef chooses the other chef next.
    units[1]->as_chef()->is_master = 0;
    chef_panel.selected_chef = 1;
    chef_panel.chef_row = 1;
    EXPECT_TRUE(chef_panel.confirm_fire());
    EXPECT_EQ(unit_array.get_unit(1), nullptr);
    EXPECT_EQ(chef_panel.selected_chef, 2);
}

// The salary steps: 10 per report for ten reports, then 100, then 1000, and never more; a
// long hold stays within the floor (half the record's salary) and the cap of 10000.
TEST_F(StaffCommands, SalaryStepsAndBounds) {
    open_screen();
    chef_panel.page = ChefIn::STAFF_PAGE;
    chef_panel.selected_staff = 3; // Mae Brook, the server
    staff_res.get_staff(units[2]->staff_id)->salary = 301;
    units[2]->as_staff()->salary = 500;
    chef_panel.press_raise();
    ASSERT_EQ(chef_panel.action, ChefIn::SALARY_ACTION);
    EXPECT_EQ(chef_panel.salary_choice, 500);
    EXPECT_EQ(ChefIn::salary_floor(units[2].get()), 150);

    struct Step {
        int32_t reports;
        int32_t salary;
        int16_t step;
    };
    const Step ups[] = {{9, 590, 1}, {1, 600, 10}, {10, 1600, 100}, {8, 9600, 100}, {1, 10000, 100}, {1, 10000, 1000}};
    for (const Step& s : ups) {
        for (int32_t i = 0; i < s.reports; ++i)
            chef_panel.step_salary_up();
        EXPECT_EQ(chef_panel.salary_choice, int(s.salary));
        EXPECT_EQ(chef_panel.salary_up_step, s.step);
    }
    // A six-second hold at 30 reports a second, each way.
    for (int32_t i = 0; i < 180; ++i) {
        chef_panel.step_salary_up();
        ASSERT_GE(chef_panel.salary_choice, 150);
        ASSERT_LE(chef_panel.salary_choice, 10000);
    }
    EXPECT_EQ(chef_panel.salary_up_step, 1000) << "the step stops at 1000";
    for (int32_t i = 0; i < 180; ++i) {
        chef_panel.step_salary_down();
        ASSERT_GE(chef_panel.salary_choice, 150);
        ASSERT_LE(chef_panel.salary_choice, 10000);
    }
    EXPECT_EQ(chef_panel.salary_choice, 150);
    EXPECT_TRUE(chef_panel.confirm_raise());
    EXPECT_EQ(int(units[2]->as_staff()->salary), 150);
    EXPECT_EQ(chef_panel.action, ChefIn::SALARY_ACTION) << "the salary panel stays";

    // Without the salary command the buttons change nothing.
    chef_panel.action = ChefIn::NO_ACTION;
    chef_panel.salary_choice = 700;
    EXPECT_TRUE(chef_panel.step_salary_up());
    EXPECT_EQ(chef_panel.salary_choice, 700);
}

// Transfers to another restaurant of the player: no target, a full target, a shut target, a
// kitchen porter that finds no place, and a transfer that moves nobody keeping its target.
TEST_F(StaffCommands, TransferCases) {
    Firm other;
    std::strcpy(other.name, "Harbour Grill");
    other.city_recno = 1;
    other.group_recno = 1;
    enter_test_firm(other);
    Group* group = group_array.get(1);
    group->add_firm(other.recno);
    Floor* other_ground = add_storey(other, 1);
    other.first_storey = other.top_storey = 1;
    Floor* other_outdoor = new Floor;
    floor_array.add(other_outdoor);
    ASSERT_TRUE(other_outdoor->init_place_floor(30, 30, nullptr, 0, nullptr, "O"));
    other_outdoor->occupier_recno = other.recno;
    other.outdoor_floor_recno = other_outdoor->recno;

    UnitInfo infos[11] = {};
    for (int16_t i = 0; i < 11; ++i)
        infos[i].recno = int16_t(i + 1);
    unit_res.rec_array = infos;
    unit_res.rec_count = 11;

    open_screen();
    chef_panel.player_firm_index = 1;
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = 1;
    chef_panel.press_transfer();
    ASSERT_EQ(chef_panel.action, ChefIn::TRANSFER_ACTION);

    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(popup_text(chef_panel.popup_1), "Choose the restaurant to transfer to first.");
    close_popups();

    chef_panel.transfer_city = 1;
    chef_panel.transfer_firm = 2;
    // Full: the target's building takes no chef (or server) more.
    other.kind = 1;
    infos[1].max_large = 0;
    infos[6].max_large = 0;
    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(popup_text(chef_panel.popup_1), "The chosen restaurant has no room for another chef.");
    close_popups();
    chef_panel.page = ChefIn::STAFF_PAGE;
    chef_panel.selected_staff = 3;
    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(popup_text(chef_panel.popup_1),
              "The chosen restaurant has no room for another member of this kind.");
    close_popups();
    for (UnitInfo& info : infos)
        info.max_large = 5;

    // Shut: the chef lands on the target's outdoor storey.
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = 1;
    other.opening_state = 2;
    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(units[0]->floor_recno, other_outdoor->recno);
    EXPECT_EQ(units[0]->get_firm(), &other);
    EXPECT_EQ(IntList({chef_panel.transfer_city, chef_panel.transfer_firm}), IntList({0, 0})) << "cleared after a move";

    // A porter with no place in the target: nobody moves, message 31, the target stays.
    other.opening_state = 0;
    other.floors.clear(); // no start location
    chef_panel.transfer_city = 1;
    chef_panel.transfer_firm = 2;
    chef_panel.page = ChefIn::STAFF_PAGE;
    chef_panel.selected_staff = 5; // Ned Fenn, the kitchen porter
    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(units[4]->floor_recno, ground->recno);
    EXPECT_EQ(popup_text(chef_panel.popup_1), "The kitchen porter found no place in the chosen restaurant.");
    EXPECT_EQ(IntList({chef_panel.transfer_city, chef_panel.transfer_firm}), IntList({1, 2}));
    close_popups();
    // A server that finds no place: nothing new is shown and the target stays.
    chef_panel.selected_staff = 3;
    EXPECT_TRUE(chef_panel.confirm_transfer());
    EXPECT_EQ(units[2]->floor_recno, ground->recno);
    EXPECT_EQ(popup_text(chef_panel.popup_1), "");
    EXPECT_EQ(IntList({chef_panel.transfer_city, chef_panel.transfer_firm}), IntList({1, 2}));
    // The storeys outlive the restaurant of this test.
    for (Floor* f : {other_ground, other_outdoor}) {
        f->units.clear();
        f->occupier_recno = 0;
    }
    units[0]->floor_recno = 0;
}

// Attaching and detaching apprentices answer by the main-character chef's reply; the three
// welcome texts follow the shared random stream.
TEST_F(StaffCommands, AttachAndDetachMessages) {
    open_screen();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = 1; // Sam Porter
    units[1]->as_chef()->is_master = 1;
    chef_panel.press_o_app();
    ASSERT_EQ(chef_panel.action, ChefIn::ATTACH_ACTION);
    EXPECT_EQ(chef_panel.t_app_ok_button.head.enabled, 0);
    const int32_t seed = misc.random_seed;
    const int32_t pick = misc.random_range(0, 2);
    misc.random_seed = seed;
    EXPECT_TRUE(chef_panel.confirm_attach());
    const char* welcome[3] = {"Sam Porter is now an apprentice of your head chef.",
                              "Your head chef takes Sam Porter under the wing.",
                              "Sam Porter will learn from your head chef from now on."};
    EXPECT_EQ(popup_text(chef_panel.popup_3), welcome[pick]);
    EXPECT_EQ(units[1]->as_chef()->apprentice_count, 1);
    close_popups();
    chef_panel.press_t_app();
    EXPECT_TRUE(chef_panel.confirm_detach());
    EXPECT_EQ(popup_text(chef_panel.popup_4), "Sam Porter is no longer an apprentice.");
    close_popups();
    EXPECT_TRUE(chef_panel.confirm_detach());
    EXPECT_EQ(popup_text(chef_panel.popup_4), "This chef is not an apprentice.");
    close_popups();
    // A fourth apprentice is refused.
    chef_panel.press_o_app();
    units[1]->as_chef()->apprentice_count = UnitChef::MAX_APPRENTICES;
    EXPECT_TRUE(chef_panel.confirm_attach());
    EXPECT_EQ(popup_text(chef_panel.popup_3), "Your head chef cannot take on another apprentice.");
}

// The kitchen-assignment radios act on the staff page's member whatever page is shown.
TEST_F(StaffCommands, KitchenAssignmentRadios) {
    open_screen();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    struct Case {
        int16_t unit;
        int32_t value;
    };
    for (const Case& c : {Case{4, 2}, Case{3, 1}, Case{5, 2}, Case{6, 1}}) {
        SCOPED_TRACE(c.unit);
        chef_panel.selected_staff = c.unit;
        for (Button* b : {&chef_panel.assign_auto_radio, &chef_panel.assign_first_radio, &chef_panel.assign_second_radio})
            b->pressed = 1;
        EXPECT_TRUE(chef_panel.assign_kitchen(c.value));
        Unit* u = units[size_t(c.unit - 1)].get();
        const int32_t pressed = chef_panel.assign_auto_radio.pressed + chef_panel.assign_first_radio.pressed +
                                chef_panel.assign_second_radio.pressed;
        if (u->as_captain()) {
            EXPECT_EQ(u->as_captain()->assigned_floor, c.value);
        } else if (u->as_server()) {
            EXPECT_EQ(u->as_server()->assigned_storey, c.value);
        } else if (u->as_porter()) {
            EXPECT_EQ(u->as_porter()->job_mode, c.value);
        }
        EXPECT_EQ(pressed, u->as_captain() || u->as_server() || u->as_porter() ? 1 : 3)
            << "the other radios are released after an assignment";
    }
}

namespace {
constexpr uint32_t LIST_STRIP = 0x1C2438, GROUP_HEADER = 0x18203A, ROW_DARK_BAR = 0x34507A, ROW_LIGHT_BAR = 0x4C6C9C,
                   ROW_PRESSED = 0xA07828, RECIPE_SKILL_BAR = 0xE8C040, SKILL_BACK = 0x202020;

// The applicant list as a hiring player meets it: 2 chefs, a captain, 15 servers and 3
// receptionists of the restaurant's cuisine (25 lines against 12 shown).
class ApplicantList : public StaffCommands {
protected:
    void SetUp() override {
        StaffCommands::SetUp();
        staff_res.get_staff(server_d)->skill = 60;
        for (int32_t i = 0; i < 14; ++i)
            add_applicant("Extra Server", SERVER, 1, 'M', 250);
        for (int32_t i = 0; i < 3; ++i)
            add_applicant("Desk Person", RECEPTIONIST, 1, 'F', 220);
        know_every_record();
        open_screen();
        chef_panel.press_hire();
    }
    void draw_list() {
        render([](uint8_t layer) {
            if (layer & 1) chef_panel.draw_applicants();
            if (layer & 4) chef_panel.draw_applicant_texts();
        });
    }
    static bool click_list(int32_t x, int32_t y) {
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        bool used = chef_panel.detect_applicants();
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        used |= chef_panel.detect_applicants();
        scripted::move(0, 0);
        return used;
    }
    static IntList first_lines() {
        IntList out;
        for (const auto& g : chef_panel.applicant_lists)
            out.push_back(g.first_line);
        return out;
    }
    static IntList range() {
        const VScrollBar& b = chef_panel.applicant_scroll;
        return {b.minimum, b.maximum, b.position};
    }
};
} // namespace

TEST_F(ApplicantList, GroupsLinesScrollAndClicks) {
    EXPECT_EQ(first_lines(), IntList({0, 2, 2, 3, 4, 5, 20, 20, 20, 21}));
    EXPECT_EQ(chef_panel.applicant_line_count, 25);
    EXPECT_EQ(range(), IntList({0, 14, 0}));
    EXPECT_EQ(chef_panel.applicant_lists[0].rows[0].value, chef_a);
    EXPECT_EQ(chef_panel.applicant_lists[0].count(), 2) << "the other cuisine's chef is left out";

    // What the player sees at the top: the panel's strip, the chefs' header, the highlighted
    // chef, the second chef's light stripe, the server's skill bar cut to 60 %, each row's colour
    // taken right of its name. The highlight follows the choice from the next frame on.
    draw_list();
    draw_list();
    const Capture f = capture(216, 32, 640, 330);
    EXPECT_EQ(f.at(300, 40), LIST_STRIP);
    EXPECT_EQ(f.at(300, 82), GROUP_HEADER);
    EXPECT_EQ(f.at(480, 110), ROW_PRESSED) << "the highlighted applicant";
    EXPECT_EQ(f.at(480, 130), ROW_LIGHT_BAR);
    EXPECT_EQ(f.at(300, 150), GROUP_HEADER) << "the captains";
    EXPECT_EQ(f.at(480, 210), ROW_DARK_BAR) << "the first server";
    EXPECT_EQ(f.at(510, 210), RECIPE_SKILL_BAR);
    EXPECT_EQ(f.at(529, 210), RECIPE_SKILL_BAR);
    EXPECT_EQ(f.at(535, 210), SKILL_BACK) << "60 % of 50 pixels";

    // Scrolled to the end, closing the receptionists pulls the position back to the new end;
    // opening them again keeps it.
    chef_panel.applicant_scroll.set_position(14);
    draw_list();
    EXPECT_TRUE(click_list(600, 85 + 20 * 7 + 3));
    EXPECT_EQ(chef_panel.applicant_lists[9].open, 0);
    EXPECT_EQ(chef_panel.applicant_line_count, 22);
    EXPECT_EQ(range(), IntList({0, 11, 11}));
    draw_list();
    EXPECT_TRUE(click_list(600, 85 + 20 * 10 + 3));
    EXPECT_EQ(chef_panel.applicant_line_count, 25);
    EXPECT_EQ(range(), IntList({0, 14, 11}));

    // Closing the chefs moves every later header up by their two rows.
    chef_panel.applicant_scroll.set_position(0);
    draw_list();
    EXPECT_TRUE(click_list(600, 88));
    EXPECT_EQ(first_lines(), IntList({0, 0, 0, 1, 2, 3, 18, 18, 18, 19}));
    draw_list();
    EXPECT_TRUE(click_list(600, 88)); // open again
    EXPECT_EQ(first_lines(), IntList({0, 2, 2, 3, 4, 5, 20, 20, 20, 21}));
    draw_list();

    // A server's row shows the staff page, a chef's row the chefs page.
    EXPECT_TRUE(click_list(300, 210));
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_PAGE);
    EXPECT_EQ(chef_panel.staff_applicant, server_d);
    EXPECT_EQ(chef_panel.staff_tab_button.pressed, 1);
    draw_list();
    EXPECT_TRUE(click_list(300, 130));
    EXPECT_EQ(chef_panel.page, ChefIn::CHEFS_PAGE);
    EXPECT_EQ(chef_panel.chef_applicant, chef_b);
    EXPECT_EQ(chef_panel.chef_tab_button.pressed, 1);
}

// Twelve lines fit without a scroll range; a thirteenth gives the maximum 2.
TEST_F(StaffCommands, TheApplicantScrollRangeStartsAtThirteenLines) {
    open_screen();
    // Lines so far: chefs 1 + 2, captains 1 + 1, servers 1 + 1 = 7.
    for (int32_t i = 0; i < 5; ++i)
        add_applicant("Extra Server", SERVER, 1, 'M', 250);
    know_every_record();
    chef_panel.press_hire();
    EXPECT_EQ(chef_panel.applicant_line_count, 12);
    EXPECT_EQ(chef_panel.applicant_scroll.maximum, 0);
    add_applicant("One More", SERVER, 1, 'M', 250);
    know_every_record();
    chef_panel.build_applicant_rows();
    EXPECT_EQ(chef_panel.applicant_line_count, 13);
    EXPECT_EQ(chef_panel.applicant_scroll.maximum, 2);
}

namespace {
constexpr uint32_t SLOT_DARK = 0x2C3C58, SLOT_LIGHT = 0x44587A, QUALITY_BAR = 0xE0C040, TRASH = 0xA04040;

// The chef's inventory and recipe skills over the sample data set's ingredients, recipes and
// suppliers.
class ChefLists : public StaffCommands {
protected:
    std::string old_cwd;
    void SetUp() override {
        StaffCommands::SetUp();
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(MV_GAME_DIR);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        ingred_res.init();
        recipe_res.init();
        supplier_res.init();
        std::filesystem::current_path(old_cwd);
    }
    void TearDown() override {
        for (auto& u : units)
            u->del_all_inventory();
        food_menu_array.deinit();
        recipe_array.deinit();
        supplier_res.deinit();
        recipe_res.deinit();
        ingred_res.deinit();
        game_set.deinit();
        StaffCommands::TearDown();
    }
    static InventoryEntry entry(int16_t kind, int16_t id, float quantity, int16_t grade) {
        InventoryEntry e;
        e.kind = kind;
        (kind == 1 ? e.ingredient : e.stock_id) = id;
        e.quantity = quantity;
        e.grade = grade;
        return e;
    }
    static std::string quantity(const InventoryEntry& e) {
        char text[48];
        ChefIn::format_inventory_quantity(e, text, sizeof text);
        return text;
    }
    static std::string name(const InventoryEntry& e) {
        const char* n = ChefIn::inventory_entry_name(e);
        return n ? n : "(none)";
    }
};
} // namespace

// Quantities in grams or millilitres read as kilograms or litres from 999.99 up; an ingredient
// at quality 100 that the special supplier offers shows the offer's name.
TEST_F(ChefLists, InventorySlotTexts) {
    const int16_t tomato = int16_t(ingred_res.find_code("TOMATO"));
    const int16_t syrup = int16_t(ingred_res.find_code("COLASYR"));
    const int16_t beef = int16_t(ingred_res.find_code("BEEF"));
    ASSERT_TRUE(tomato && syrup && beef);
    ingred_res.get_ingredient(tomato)->purchase_unit = int16_t(ingred_res.find_unit_by_symbol("G"));
    ingred_res.get_ingredient(syrup)->purchase_unit = int16_t(ingred_res.find_unit_by_symbol("ML"));
    struct Case {
        InventoryEntry e;
        const char* name;
        const char* quantity;
    };
    const Case cases[] = {
        {entry(1, tomato, 1500, 37), "Tomato", "1 Kilogram"},
        {entry(1, tomato, 999, 37), "Tomato", "999 Gram"},
        {entry(1, tomato, 999.995f, 37), "Tomato", "0 Kilogram"},
        {entry(1, syrup, 2500, 50), "Cola syrup", "2 Litre"},
        {entry(1, tomato, 10, 100), "Sun-ripened tomato", "10 Gram"},
        {entry(1, beef, 3, 100), "Prime beef", "3 Kilogram"},
        {entry(1, beef, 3, 99), "Beef", "3 Kilogram"},
        {entry(0, 1, 1, 0), "(none)", ""},
        {entry(1, 9999, 1, 0), "(none)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        EXPECT_EQ(name(c.e), c.name);
        EXPECT_EQ(quantity(c.e), c.quantity);
    }
}

// A chef applicant's bar is the mean cuisine skill scaled for display, never past 100: full at
// 50 pixels, a weak chef's bar shorter.
TEST_F(ChefLists, ChefApplicantBarsAreCappedAt100) {
    const StaffConstants saved = staff_constants;
    load_staff_constants(); // the cuisine skill's terms per recipe and per average skill
    StaffInfo* strong = staff_res.get_staff(chef_a);
    StaffInfo* weak = staff_res.get_staff(chef_b);
    for (int32_t i = 0; i < recipe_res.get_count() && i < StaffInfo::RECIPE_COUNT; ++i)
        strong->recipes[i] = {int16_t(i + 1), 100};
    weak->recipes[0] = {1, 10};
    open_screen();
    chef_panel.press_hire();
    ASSERT_EQ(chef_panel.action, ChefIn::HIRE_ACTION);
    EXPECT_FLOAT_EQ(chef_panel.get_shown_cuisine_skill(chef_a), 100.0f);
    const float low = chef_panel.get_shown_cuisine_skill(chef_b);
    EXPECT_GT(low, 0.0f);
    EXPECT_LT(low, 100.0f);
    for (int32_t pass = 0; pass < 2; ++pass)
        render([](uint8_t layer) {
            if (layer & 1) chef_panel.draw_applicants();
        });
    const Capture f = capture(490, 100, 560, 140);
    EXPECT_EQ(f.at(500, 110), RECIPE_SKILL_BAR) << "the strong chef's row";
    EXPECT_EQ(f.at(549, 110), RECIPE_SKILL_BAR) << "full";
    EXPECT_EQ(f.at(550, 110), SKILL_BACK) << "and no further";
    EXPECT_EQ(f.at(549, 130), SKILL_BACK) << "the weak chef's bar ends before";
    staff_constants = saved;
}

// The slots as the player sees them, and the trash button: the entry goes, and the dishes of
// the restaurant's menu let go of the chef's batches.
TEST_F(ChefLists, InventorySlotsAndTrash) {
    UnitChef* chef = units[0]->as_chef();
    const int16_t tomato = int16_t(ingred_res.find_code("TOMATO"));
    const int16_t beef = int16_t(ingred_res.find_code("BEEF"));
    ASSERT_NE(chef->add_inventory_item(1, tomato, 500, 37, 1), 0);
    ASSERT_NE(chef->add_inventory_item(1, beef, 2, 100, 1), 0);
    FoodMenu& menu = set_test_menu(corner_bistro, {1}, {int16_t(chef->recno)});
    menu.get_dish(1)->add_batch(chef->get_inventory_item(1)->recno);
    open_screen();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.selected_chef = int16_t(chef->recno);
    chef_panel.action = ChefIn::INVENTORY_ACTION;
    chef_panel.build_trash_buttons();
    ASSERT_EQ(chef_panel.trash_buttons->count, 2);
    EXPECT_EQ(chef_panel.inventory_scroll.maximum, 0);
    render([](uint8_t layer) {
        if (layer & 1) chef_panel.draw_inventory();
    });
    const Capture f = capture(0, 250, 200, 256 + 32 * 14);
    EXPECT_EQ(f.at(60, 260), SLOT_DARK);
    EXPECT_EQ(f.at(60, 292), SLOT_LIGHT);
    EXPECT_EQ(f.at(60, 256 + 32 * 2 + 4), SLOT_DARK) << "empty slots fill the page";
    EXPECT_EQ(f.at(108, 276), QUALITY_BAR);
    EXPECT_EQ(f.at(121, 276), QUALITY_BAR) << "quality 37: 14 pixels";
    EXPECT_NE(f.at(123, 276), QUALITY_BAR);
    EXPECT_EQ(f.at(147, 308), QUALITY_BAR) << "quality 100 fills the bar";
    EXPECT_EQ(f.at(33, 256 + 17 + 5), TRASH);

    // The first entry's trash button.
    scripted::mouse(EVENT_LEFT_PRESS, 34, 256 + 17 + 5);
    bool used = chef_panel.detect_inventory();
    scripted::mouse(EVENT_LEFT_RELEASE, 34, 256 + 17 + 5);
    used |= chef_panel.detect_inventory();
    scripted::move(0, 0);
    EXPECT_TRUE(used);
    EXPECT_EQ(chef->inventory_count(), 1);
    EXPECT_EQ(chef->get_inventory_item(1)->ingredient, beef);
    EXPECT_EQ(chef_panel.trash_buttons->count, 1);
    EXPECT_EQ(menu.get_dish(1)->chef, 0) << "the dish let go of the chef";
    EXPECT_EQ(menu.get_dish(1)->get_batch_count(), 0);
}

// The skill list by cuisine type: the shown chef's recipes (all, or the menu's dishes only)
// and, while hiring, the applicant's entries up to the first empty one.
TEST_F(ChefLists, RecipeSkillList) {
    ASSERT_GE(recipe_res.get_count(), 3);
    UnitChef* chef = units[0]->as_chef();
    for (int16_t id = 1; id <= 3; ++id)
        chef->add_recipe_skill(id, 20.0f * float(id));
    open_screen();
    chef_panel.page = ChefIn::CHEFS_PAGE;
    chef_panel.action = ChefIn::NO_ACTION;
    chef_panel.selected_chef = int16_t(chef->recno);
    const auto listed = [] {
        std::vector<int32_t> ids;
        for (const auto& g : chef_panel.recipe_rows)
            for (const auto& r : g.rows)
                ids.push_back(r.value);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    chef_panel.skill_list_mode = 1;
    chef_panel.build_skill_list();
    EXPECT_EQ(listed(), IntList({1, 2, 3}));
    int32_t headers = 0;
    for (const auto& g : chef_panel.recipe_rows) {
        headers += g.count() ? 1 : 0;
        for (size_t j = 0; j < g.rows.size(); ++j)
            EXPECT_EQ(std::string(g.rows[j].button.states[0].name), j % 2 ? "rsklight" : "rskdark");
    }
    EXPECT_EQ(chef_panel.recipe_line_count, headers + 3);

    set_test_menu(corner_bistro, {2});
    chef_panel.skill_list_mode = 2;
    chef_panel.build_skill_list();
    EXPECT_EQ(listed(), IntList({2})) << "only the menu's dishes";

    // While hiring: the applicant's entries up to the first empty one.
    StaffInfo* applicant = staff_res.get_staff(chef_a);
    applicant->recipes[0] = {1, 80};
    applicant->recipes[1] = {2, 50};
    applicant->recipes[2] = {3, 100};
    applicant->recipes[4] = {1, 10};
    chef_panel.action = ChefIn::HIRE_ACTION;
    chef_panel.chef_applicant = int16_t(chef_a);
    chef_panel.build_skill_list();
    EXPECT_EQ(listed(), IntList({1, 2, 3}));
}

// Every opening of the hire command refreshes the city's job market, which the staff table's
// listing shows: a drained market is listed again up to the seekers kept; closing the command
// refreshes nothing.
TEST_F(StaffCommands, EveryOpeningOfHiringRefreshesTheJobMarket) {
    const StaffConstants saved = staff_constants;
    for (int16_t& kept : staff_constants.seekers_kept)
        kept = 0;
    staff_constants.seekers_kept[0] = 2;               // chefs
    staff_constants.seeker_replace_minutes = 1.0e9f; // nobody is replaced by a new face here
    baytown.city_res_id = 7;                          // the fixture's applicants are of no city
    id_list_add(baytown.firm_ids, corner_bistro.recno);
    std::vector<int32_t> market;
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t id = add_applicant("Market Chef", CHEF, 1, 'M', 500);
        staff_res.get_staff(id)->city = 7;
        staff_res.get_staff(id)->listed = 0;
        market.push_back(id);
    }
    const auto listed = [&] {
        int32_t n = 0;
        for (int32_t id : market)
            n += staff_res.get_staff(id)->is_available() ? 1 : 0;
        return n;
    };
    const size_t records = staff_res.records.size();
    open_screen();
    EXPECT_EQ(listed(), 0);
    chef_panel.press_hire();
    ASSERT_EQ(chef_panel.action, ChefIn::HIRE_ACTION);
    EXPECT_EQ(listed(), 2) << "the market filled up to the seekers kept";
    EXPECT_EQ(staff_res.records.size(), records) << "from the unlisted seekers, no new record";
    for (int32_t id : market)
        staff_res.get_staff(id)->listed = 0;
    chef_panel.press_hire();
    EXPECT_EQ(chef_panel.action, ChefIn::NO_ACTION);
    EXPECT_EQ(listed(), 0) << "closing refreshes nothing";
    chef_panel.press_hire();
    EXPECT_EQ(chef_panel.action, ChefIn::HIRE_ACTION);
    EXPECT_EQ(listed(), 2) << "opening again refreshes again";
    staff_constants = saved;
    baytown.firm_ids.clear();
}

// Everything the commands and lists look up is in the sample data set.
TEST_F(StaffCommands, TheSampleDataHoldsTheCommandsPieces) {
    for (const char* name : {"hlPanel", "hlBarDa", "hlBarLi", "hlBarD", "hlBarO", "hlBarHe", "hlSkBg", "hlSkBar",
                             "hlExU", "hlExD", "hlExO", "hlReU", "hlReD", "hlReO"})
        EXPECT_NE(chef_hire_list_res.find(name), nullptr) << name;
    for (const char* name :
         {"trashU",  "trashD",   "trashO",   "inslotDa", "inslotLi", "insbar",   "rskdark",  "rsklight",
          "libox_d", "libox_o",  "rskBar",   "listd_d",  "listd_o",  "listu_d",  "listu_o",  "breBar",
          "appBar",  "soupBar",  "mainBar",  "desBar",   "cHotBar",  "cIcedBar", "cTeaBar",  "cOthBar",
          "cFoodBar", "dCakeBar", "dPastBar", "dSorbBar", "dOthBar", "dBevBar",  "SBAR_P"})
        EXPECT_NE(chef_panel_res.find(name), nullptr) << name;
    for (const char* key : {"CHlName", "CHlSkill", "CHlWage", "TrashInv", "InvName", "InvQuan", "InvQual"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    for (const char* text : {t_chefin.chefin_21(), t_chefin.chefin_28(), t_chefin.chefin_30(), t_chefin.chefin_31(),
                             t_chefin.chefin_32(), t_chefin.chefin_89(), t_chefin.chefin_90()})
        EXPECT_EQ(std::string(text).find("Chef "), std::string::npos) << text;
    EXPECT_EQ(std::string(t_chefin.chefin_25("A", "B")), "A has joined your staff as B.");
}
