// The step checks of tutorials 5 to 12 on the screens' state as a test sets it: which input
// each step's gate lets through, when each step advances, what it points at and when its
// next button shows, and the placeholders of the box texts of tutorials 7 and 11.
#include "food/KnownRecipeSupport.h"
#include "item/ItemFill.h"
#include "contest/CCMGame2.h"
#include "contest/CCRegIn.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "core/CallLog.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "game/Tutorial.h"
#include "game/TutorialBox.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "interior/HeldItems.h"
#include "interior/Place.h"
#include "interior/RoomArray.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "item/PerformGroupArray.h"
#include "people/UnitChef.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include "game/ItemUnderPointer.h"
#include "game/TutorialScreensFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <memory>
#include <string>

namespace {
// The company's one known recipe, of catalogue number `recipe`: its place in the recipe array.
int16_t known_recipe(int16_t recipe) {
    // The list gets a single entry and its places count from 1, so the answer is 1 whatever number
    // comes in: known_recipe(3) and known_recipe(2) both return 1, and what differs is the
    // catalogue number behind that place.
    set_test_known_recipes({{recipe}});
    return 1;
}

// The performance-group types of a test: the tutorial names its group by code.
void set_perform_groups(const std::vector<std::pair<std::string, std::string>>& code_and_name) {
    // Emptied first because the record numbers below follow from the length of the list; types
    // left from an earlier call would shift them.
    perform_group_res.types.clear();
    for (const auto& [code, name] : code_and_name) {
        PerformGroupType& t = perform_group_res.types.emplace_back();
        // Read after emplace_back, so numbering starts at 1. With {BRASS, JAZZ}, BRASS gets 1 and
        // JAZZ 2, which is why hire_perform_group(2) in the step 7/6 case hires the jazz group.
        t.recno = int16_t(perform_group_res.types.size());
        // snprintf cuts a code or name that is too long for its field and still terminates it.
        std::snprintf(t.code, sizeof t.code, "%s", code.c_str());
        std::snprintf(t.name, sizeof t.name, "%s", name.c_str());
    }
}

// The item the 3D view has under the pointer, while a test runs.
std::unique_ptr<ItemUnderPointer> item_under_pointer;

// Every screen and object the checks read, back to "closed" and "none".
void reset_world() {
    // Tables of cases call this before each case, so a field that a setup writes also needs its
    // line here; otherwise one case would leak into the next and the result would depend on their
    // order.
    cook_cont_reg_panel.reset();
    cook_cont_cs_panel.visible = 0;
    cook_cont_cs_panel.buttons.clear();
    cc_mini_game2_panel.visible = 0;
    // The right and bottom edges lie before the left and top ones, so no mouse position falls
    // between them. The same empty rectangle is used for the other windows below.
    cc_mini_game2_panel.window = {0, 0, -1, -1};
    item_detail_panel.visible = 0;
    item_detail_panel.shown_item_type = 0;
    item_detail_panel.ornament_applies = 0;
    item_detail_panel.buttons.clear();
    interior_panel.deinit();
    perf_detail_panel.visible = 0;
    perf_detail_panel.booked_start = perf_detail_panel.booked_end = 0;
    perf_detail_panel.buttons.clear();
    perf_detail_panel.window = {0, 0, -1, -1};
    performance_panel.visible = 0;
    performance_panel.buttons.clear();
    performance_panel.rows.clear();
    performance_panel.window = {0, 0, -1, -1};
    bot_menu_bar.buttons.clear();
    top_menu_bar.deinit();
    top_menu_bar.shown = 0;
    top_menu_bar.area = {0, 0, -1, -1};
    top_menu_bar.element_x[0] = top_menu_bar.element_x[1] = 0;
    top_menu_bar.city_list_open = top_menu_bar.firm_list_open = top_menu_bar.notice_open = 0;
    supplier_panel.visible = 0;
    supplier_panel.window = {0, 0, -1, -1};
    recipe_menu_interface.reset();
    report_panel.visible = 0;
    // The management tab is the starting tab, so the research and loan page cases of tutorial 9
    // set just the page and rely on this line for the tab.
    report_panel.current_tab = ReportIn::TAB_MANAGE;
    report_panel.window = {0, 0, -1, -1};
    report_panel.buttons.clear();
    report_list_panel.close();
    report_list_panel.list_kind = RepoList::LIST_RESTAURANTS;
    report_list_panel.city_drop_open = report_list_panel.customise_open = 0;
    report_list_panel.buttons.clear();
    report_list_panel.rows.clear();
    report_list_panel.pressed_row[0] = 0;
    report_management_panel.page = RepoMana::PAGE_POLICY;
    report_management_panel.buttons.clear();
    report_report_panel.visible = 0;
    report_report_panel.page = report_report_panel.period = 0;
    report_report_panel.buttons.clear();
    chef_assignment_panel.close();
    chef_assignment_panel.selected_entry = 0;
    chef_assignment_panel.buttons.clear();
    chef_panel.reset();
    customer_panel.close();
    customer_panel.page = CustomIn::LIST_PAGE;
    customer_panel.complaints_seen = 0;
    customer_panel.buttons.clear();
    customer_panel.window = {0, 0, -1, -1};
    city_view.mode = 0;
    city_view.room_kind_shown = 1;
    // Cases that need a restaurant call select_firm() themselves; "8/4 no restaurant selected"
    // depends on this null.
    city_view.selected_firm = nullptr;
    city_view.selected_occupier = 0;
    // The object exists from SetUp to TearDown. The check keeps this function usable outside that
    // span, and 0 means no item is picked.
    if (item_under_pointer) item_under_pointer->set(0);
    place_view.mode = 0;
    place_view.shown_place = nullptr;
    campaign_var_array.clear();
    perform_group_res.types.clear();
    recipe_res.recipes.clear();
    item_fill::clear();
    // The tests put addresses of fixture members in the group and unit lists. They have to be out
    // of these global lists before the fixture is destroyed, which holds because TearDown runs
    // this function first.
    group_array.groups.clear();
    perform_group_array.clear();
    forget_test_firms();
    room_array.free_all();
    unit_array.units.clear();
    staff_res.records.clear();
    tutorial_panel.reset();
    tutorial_panel.pointed_count = 0;
    tutorial_panel.tutorial11_chef_unit = 0;
    // Step 8 of tutorial 6 compares the number of rooms with scratch_count[0], so a count left
    // over from another test could move that step.
    for (int32_t& c : tutorial_panel.scratch_count)
        c = 0;
    tutorial_state.reset();
    tutorial_state.finished = 0;
    tutorial_panel.minimized = 0;
    // The contest test expects the game to be running until the cooking phase, so each run starts
    // from 1.
    sys.running = 1;
    sys.game_speed = 1;
    // With no mouse event and the pointer at (-100, -100), outside every control the tests place,
    // a case that sets up no input has neither a click nor a control under the mouse.
    input_device.event_is_mouse = 0;
    input_device.event_kind = EVENT_KEY_RELEASE;
    input_device.left_button = {};
    input_device.mouse_x = input_device.mouse_y = -100;
}

// Owns the game objects that the checks reach through global pointers and lists, and offers the
// helpers that hook them up. GoogleTest builds a new fixture for each test but not for each row of
// a table, so the loops over cases must reset the members they share.
class TutorialSteps5to12 : public ::testing::Test {
public:
    Firm firm;
    // The player's group. A case that needs it lists the firm in its firms and enters its address
    // in group_array; other cases leave it unconnected.
    GroupPlayer player;
    Place place;
    // Refers to the contest object held by place, so it must be declared after place: members are
    // initialised in order of declaration. It stays valid as long as place keeps that same
    // contest.
    CookCont& contest = *place.cook_contest;
    // Not in unit_array by default. A test enters its address at index recno - 1, because unit
    // numbers count from 1.
    UnitChef chef;

protected:
    void SetUp() override {
        // Created before reset_world(), which clears the item it reports.
        item_under_pointer = std::make_unique<ItemUnderPointer>();
        reset_world();
        call_log.start();
    }
    // The world is reset while item_under_pointer and the fixture's members still exist, because
    // reset_world() uses the first and drops the global references to the others. The call log
    // stops last, so it covers the whole teardown.
    void TearDown() override {
        reset_world();
        clear_test_known_recipes();
        // reset_world() has no line for the floor and item arrays; they are emptied here, once per
        // test.
        floor_array.free_all();
        item_array.free_all();
        item_under_pointer.reset();
        call_log.stop();
    }

public:
    // Tutorial n runs at that step, with boxes enough for every step it has.
    static void run_at(int32_t tutorial, int32_t step) {
        // The step is written directly, so nothing that belongs to advancing into it takes place.
        // Tests of such effects, like the filling in of a box text, start one step earlier and let
        // process() advance. Call this after reset_world(), which would undo it.
        tutorial_state.tutorial_number = tutorial;
        // Forty boxes leave room past the highest step tested, 28 in tutorial 6, which advances to
        // 29. box_count is a separate field and has to agree with the length of the list.
        tutorial_state.boxes.assign(40, TutorialBox{});
        tutorial_state.box_count = 40;
        tutorial_state.step = int8_t(step);
    }
    static int32_t step() { return tutorial_state.get_cur_step(); }
    // Points into the box itself. run_at() replaces the boxes, so fetch the pointer after that
    // call and not before; a text copied in must fit TutorialBox::TEXT_SIZE with its terminator.
    static char* box_text(int32_t step) { return tutorial_state.boxes[size_t(step)].text; }

    void select_firm() { city_view.selected_firm = &firm; }
    // Rooms of those kinds in the firm's room list, made by the room array.
    void give_rooms(std::initializer_list<int32_t> kinds) {
        // All rooms get the same square, 0 to 9 both ways, since the steps tested here look at the
        // kinds and the number of rooms and not at where they lie.
        for (int32_t kind : kinds)
            firm.add_room(room_array.add_room(kind, 0, 0, 9, 9, &firm));
    }
    void take_last_room() {
        // The number is read before the firm's entry goes, because afterwards that place no longer
        // names the room. Places count from 1, so rooms.count is the last one, and the room must
        // leave both the firm's list and the room array.
        const int32_t recno = firm.get_room(firm.rooms.count);
        firm.del_room(firm.rooms.count);
        room_array.del_room(recno);
    }
    void show_place() { place_view.shown_place = &place; }
    void hold(int32_t item_type, int32_t count = 1) { hold_items(firm, 0, item_type, count); }
};

// ---- input ----

void mouse_at(int32_t x, int32_t y) {
    // Moves the pointer and leaves the event alone. Gate cases that use this without press_at()
    // therefore test a position, with the key release set by reset_world() still in place.
    input_device.mouse_x = x;
    input_device.mouse_y = y;
}

// Sets the pointer, the event and the button record together, so that they agree on one spot.
// clicks is what tells a single click from a double one: 1 or 2.
void press_at(int32_t x, int32_t y, int32_t clicks) {
    mouse_at(x, y);
    input_device.event_is_mouse = 1;
    input_device.event_kind = EVENT_LEFT_PRESS;
    input_device.left_button = {x, y, x, y, clicks, 0, 0};
}

// A double click that picks an item of that type in the 3D view.
void double_click_item(int32_t item_type) {
    // The picked type comes from item_under_pointer and not from the coordinates, so the same spot
    // serves for every item type.
    item_under_pointer->set(int16_t(item_type));
    press_at(400, 300, 2);
}

// Places a control at (x, y) to (x + 19, y + 9) and puts the mouse on it.
void on(HelpKeyRects& rects, const char* key, int32_t x = 100, int32_t y = 100) {
    // With the default position the control covers 100 to 119 by 100 to 109 and the mouse lands at
    // (105, 105), inside it. The panel's visible or open flag is not touched; the setup has to
    // raise it where the screen must be showing.
    rects.set(key, x, y, x + 19, y + 9);
    mouse_at(x + 5, y + 5);
}

// ---- gates ----

struct GateCase {
    // Tutorial and step, then the situation. It is printed when the case fails, since all rows
    // share one expectation line.
    const char* name;
    int32_t tutorial, step;
    // Takes no fixture, unlike the setups of the other tables: gate cases work on the global
    // screens and input alone.
    std::function<void()> setup;
    // The expected result of gate(): 1 when the input is held back, 0 when it goes through to the
    // screens.
    int32_t swallowed;
};

// A double click in the storey with a room tool of the city view.
static void room_tool_double_click(int32_t mode) {
    city_view.mode = int8_t(mode);
    press_at(400, 300, 2);
}

// Each row opens the screens it needs, places the pointer or a press and asks the gate once. Rows
// often come in pairs that differ in one thing, such as a hidden panel, another step or a single
// click, so a failure points at the condition that broke.
TEST_F(TutorialSteps5to12, GatesLetThroughWhatEachStepAllows) {
    const GateCase cases[] = {
        {"5/0 a click anywhere", 5, 0, [] { press_at(300, 300, 1); }, 1},
        {"5/1 the registration's join button", 5, 1,
         [] {
             // The button's rectangle is not enough: the next row places the same button with the
             // panel hidden, and the gate holds it back.
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CCS1Join");
         },
         0},
        {"5/1 join of a hidden registration", 5, 1, [] { on(cook_cont_reg_panel.buttons, "CCS1Join"); }, 1},
        // The registration's ways out are never held back; Join only from the step that asks for it.
        {"5/0 the registration's forgo button", 5, 0,
         [] {
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CCS1Forg");
         },
         0},
        {"5/0 the registration's close button", 5, 0,
         [] {
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CloseInt");
         },
         0},
        {"5/0 join before the step that asks for it", 5, 0,
         [] {
             // Same panel, button and pointer as the row for step 1, which lets it through. The
             // step number alone turns the answer to 1.
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CCS1Join");
         },
         1},
        {"5/3 the close button of the team choice", 5, 3,
         [] {
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CloseInt");
         },
         0},
        {"5/4 join again after going back to the first page", 5, 4,
         [] {
             // The player can return to the first page while the tutorial is already at step 4, so
             // Join has to work here too or the registration could not be completed from there.
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CCS1Join");
         },
         0},
        {"5/1 forgo of a hidden registration", 5, 1, [] { on(cook_cont_reg_panel.buttons, "CCS1Forg"); }, 1},
        {"5/1 the OK of the notice after a refused join", 5, 1,
         [] {
             // The OK of this notice is not among the panel's named buttons but has its own
             // rectangle and its own flag, ok_shown. The pointer at (210, 210) lies inside 200 to
             // 230 by 200 to 220.
             CCRegIn& w = cook_cont_reg_panel;
             w.visible = w.ok_shown = 1;
             w.ok_x1 = 200, w.ok_y1 = 200, w.ok_x2 = 230, w.ok_y2 = 220;
             mouse_at(210, 210);
         },
         0},
        {"5/4 the enter button of step 2", 5, 4,
         [] {
             cook_cont_reg_panel.visible = 1;
             on(cook_cont_reg_panel.buttons, "CCS2ENT2");
         },
         0},
        {"5/5 anything", 5, 5, [] { press_at(300, 300, 1); }, 0},
        {"5/9 the contest's Go", 5, 9,
         [] {
             // Step 9 works the other way round from the steps before it: a press elsewhere goes
             // through, as the next row shows, and the contest's Go is the control held back.
             cook_cont_cs_panel.visible = 1;
             on(cook_cont_cs_panel.buttons, "CCGo");
         },
         1},
        {"5/9 elsewhere", 5, 9, [] { press_at(300, 300, 1); }, 0},
        {"5/10 a mini-game window", 5, 10,
         [] {
             // The pointer is inside the window, 200 to 400 both ways. The next row keeps the same
             // position without the window and gets 1, so it is the open window that lets the
             // input through.
             cc_mini_game2_panel.visible = 1;
             cc_mini_game2_panel.window = {200, 200, 400, 400};
             mouse_at(300, 300);
         },
         0},
        {"5/10 elsewhere", 5, 10, [] { mouse_at(300, 300); }, 1},
        {"5/11 anything", 5, 11, [] { mouse_at(300, 300); }, 1},
        {"5/12 anything", 5, 12, [] { mouse_at(300, 300); }, 0},
        {"6/13 the item detail's ornament button", 6, 13,
         [] {
             item_detail_panel.visible = 1;
             on(item_detail_panel.buttons, "IDPAMENT");
         },
         0},
        {"6/13 the apply button of a later step", 6, 13,
         [] {
             // The panel is open in this row as well, so the gate has to decide by control and not
             // by panel: IDPAMENT passes at step 13, IDNAPPLY does not.
             item_detail_panel.visible = 1;
             on(item_detail_panel.buttons, "IDNAPPLY");
         },
         1},
        {"6/11 double click on a placed item", 6, 11, [] { double_click_item(71); }, 0},
        {"6/11 double click on another item", 6, 11, [] { double_click_item(70); }, 1},
        {"6/16 double click on an ornament", 6, 16, [] { double_click_item(70); }, 0},
        {"6/16 single click on an ornament", 6, 16,
         [] {
             // Same item and spot as the row before, with one click in place of two: picking an
             // item in the view takes a double click.
             item_under_pointer->set(70);
             press_at(400, 300, 1);
         },
         1},
        {"6/8 the room-removing tool in the storey", 6, 8, [] { room_tool_double_click(CV_MODE_ROOM_DELETE); }, 0},
        {"6/8 the room-building tool in the storey", 6, 8, [] { room_tool_double_click(CV_MODE_ROOM_BUILD); }, 1},
        {"6/7 the room-removing tool in the storey", 6, 7, [] { room_tool_double_click(CV_MODE_ROOM_DELETE); }, 1},
        {"6/25 a speed button", 6, 25, [] { on(bot_menu_bar.buttons, "BSp3"); }, 0},
        {"6/24 a speed button", 6, 24, [] { on(bot_menu_bar.buttons, "BSp3"); }, 1},
        {"6/27 the customer profile", 6, 27,
         [] {
             customer_panel.is_open = 1;
             on(customer_panel.buttons, "Profile");
         },
         0},
        {"7/5 the top bar", 7, 5,
         [] {
             // The point (10, 10) lies both in the bar, which reaches down to 31, and in the
             // performer detail, which starts at (0, 0). The expected 1 means the bar is held back
             // even where an allowed window covers the same spot.
             top_menu_bar.shown = 1;
             top_menu_bar.area = {0, 0, 799, 31};
             perf_detail_panel.visible = 1;
             perf_detail_panel.window = {0, 0, 300, 400};
             mouse_at(10, 10);
         },
         1},
        {"7/5 the performer detail", 7, 5,
         [] {
             // Here (100, 100) is in the window, 8 to 247 by 32 to 367, and no top bar is shown,
             // so the input goes through.
             perf_detail_panel.visible = 1;
             perf_detail_panel.window = {8, 32, 247, 367};
             mouse_at(100, 100);
         },
         0},
        {"7/6 the performer list", 7, 6,
         [] {
             performance_panel.visible = 1;
             performance_panel.window = {100, 100, 681, 365};
             mouse_at(300, 300);
         },
         0},
        {"7/4 double click on a stage", 7, 4, [] { double_click_item(119); }, 0},
        {"7/7 double click on the other stage type", 7, 7, [] { double_click_item(73); }, 0},
        {"7/4 double click on a table", 7, 4, [] { double_click_item(12); }, 1},
        {"7/3 double click on a stage", 7, 3, [] { double_click_item(119); }, 1},
        {"7/9 the performer detail", 7, 9,
         [] {
             // Window and pointer are those of the row for step 5, which lets the input through;
             // by step 9 the performer detail is no longer open to input.
             perf_detail_panel.visible = 1;
             perf_detail_panel.window = {8, 32, 247, 367};
             mouse_at(100, 100);
         },
         1},
        {"8/3 the top bar", 8, 3,
         [] {
             top_menu_bar.shown = 1;
             top_menu_bar.area = {0, 0, 799, 31};
             mouse_at(10, 10);
         },
         1},
        {"8/3 the view", 8, 3, [] { press_at(400, 300, 1); }, 0},
        {"8/1 the view", 8, 1, [] { press_at(400, 300, 1); }, 1},
        {"9/0 the view", 9, 0, [] { press_at(400, 300, 1); }, 1},
        {"10/1 the view", 10, 1, [] { press_at(400, 300, 1); }, 1},
        {"11/1 fire", 11, 1,
         [] {
             chef_panel.is_open = 1;
             on(chef_panel.buttons, "FIRE_U");
         },
         1},
        {"12/0 the view", 12, 0, [] { press_at(400, 300, 1); }, 1},
    };
    // gate() is called without process(), so a row tests the step it names and cannot move on to
    // another. EXPECT rather than ASSERT lets the remaining rows run after a failure.
    for (const GateCase& c : cases) {
        reset_world();
        run_at(c.tutorial, c.step);
        c.setup();
        EXPECT_EQ(TutorialSteps::gate(), c.swallowed) << c.name;
    }
}

// run_at() is not used, because it would fill the box list. Only the tutorial's number is set, as
// for a tutorial whose boxes were not loaded, and both the gate and the advance check must cope
// with the empty list.
TEST_F(TutorialSteps5to12, GateWithoutBoxesLetsNothingThrough) {
    for (int32_t n = 5; n <= 12; ++n) {
        tutorial_state.tutorial_number = n;
        press_at(400, 300, 2);
        EXPECT_EQ(TutorialSteps::gate(), 1) << n;
        TutorialSteps::process(); // and no step moves
        EXPECT_EQ(step(), 0) << n;
    }
}

// Step 15 waits for the panel to carry out the ornaments: the press on its confirm is let
// through, but only the apply it makes moves the step on.
TEST_F(TutorialSteps5to12, Step15WaitsForThePanelToApplyTheOrnaments) {
    run_at(6, 15);
    item_detail_panel.visible = 1;
    item_detail_panel.buttons.set("okD", 100, 100, 119, 109);
    // The panel is open but nothing is pressed yet: being open does not complete the step.
    TutorialSteps::process();
    EXPECT_EQ(step(), 15);
    press_at(105, 105, 1);
    EXPECT_EQ(TutorialSteps::gate(), 0) << "the confirm is let through";
    TutorialSteps::process();
    EXPECT_EQ(step(), 15) << "a press that applies nothing (refused for cash) leaves the step";
    // The press of before is still the current event, so the difference from the last process()
    // call is this counter going from 0 to 1, the same count the panel keeps of ornaments applied.
    ++item_detail_panel.ornament_applies;
    TutorialSteps::process();
    EXPECT_EQ(step(), 16);
}

// ---- advance rules ----

struct AdvanceCase {
    const char* name;
    int32_t tutorial, step;
    // Receives the fixture, because many conditions depend on its firm, place, chef or player
    // group, which the setup has to fill and connect.
    std::function<void(TutorialSteps5to12&)> setup;
    // True when a single process() call must move to the next step, false when the step must stay
    // as it is.
    bool advances;
};

// Most conditions come with a near miss as well, such as the wrong tab, one item of two or a
// pop-up still open, so that a condition which has become too loose fails just like one that never
// holds.
TEST_F(TutorialSteps5to12, StepsAdvanceWhenTheirConditionHolds) {
    const AdvanceCase cases[] = {
        {"5/1 registration in step 2", 5, 1,
         [](auto&) {
             // Visible alone does not advance, as the next row shows; the registration must also
             // have reached its step 2.
             cook_cont_reg_panel.visible = 1;
             cook_cont_reg_panel.step = 2;
         },
         true},
        {"5/1 registration in step 1", 5, 1, [](auto&) { cook_cont_reg_panel.visible = 1; }, false},
        {"5/4 interior mode 3", 5, 4, [](auto&) { place_view.mode = 3; }, true},
        {"5/4 interior mode 1", 5, 4, [](auto&) { place_view.mode = 1; }, false},
        {"5/5 contest screen open", 5, 5, [](auto&) { cook_cont_cs_panel.visible = 1; }, true},
        {"5/6 recipe book open", 5, 6, [](auto&) { recipe_menu_interface.is_open = 1; }, true},
        {"5/7 the contest's recipe", 5, 7,
         [](auto& t) {
             // Catalogue numbers count from 1, so recipes[2] is number 3. The contest stores the
             // place in the known recipes, here 1; place 1 leads to catalogue number 3, whose code
             // is MIXEDCAS, and the step advances.
             recipe_res.recipes.resize(3);
             std::strcpy(recipe_res.recipes[2].code, "MIXEDCAS");
             t.show_place();
             t.contest.recipe = known_recipe(3);
         },
         true},
        {"5/7 another recipe", 5, 7,
         [](auto& t) {
             recipe_res.recipes.resize(3);
             std::strcpy(recipe_res.recipes[2].code, "MIXEDCAS");
             t.show_place();
             // The contest's recipe is again place 1, but that place now leads to catalogue number
             // 2, which does not carry the code.
             t.contest.recipe = known_recipe(2);
             t.contest.round_recipes[0] = 3; // a recipe cooked in a past round counts for nothing
         },
         false},
        {"5/7 no place shown", 5, 7, [](auto&) { recipe_res.recipes.resize(1); }, false},
        {"5/10 at once", 5, 10, [](auto&) {}, true},
        {"6/0 decoration tab", 6, 0,
         [](auto&) {
             tutorial_test::show_catalogue(4);
         },
         true},
        {"6/0 another tab", 6, 0,
         [](auto&) {
             tutorial_test::show_catalogue(2);
         },
         false},
        {"6/3 room mode", 6, 3,
         [](auto&) {
             // Both values count: the next row has the same mode with room kind 2 and stays.
             city_view.mode = 7;
             city_view.room_kind_shown = 3;
         },
         true},
        {"6/3 room mode, other sub-value", 6, 3,
         [](auto&) {
             city_view.mode = 7;
             city_view.room_kind_shown = 2;
         },
         false},
        {"6/4 a room of kind 3", 6, 4,
         [](auto& t) {
             // The room of kind 3 comes second in the list, so the check has to look past the
             // first room.
             t.select_firm();
             t.give_rooms({1, 3});
         },
         true},
        {"6/4 rooms of other kinds", 6, 4,
         [](auto& t) {
             t.select_firm();
             t.give_rooms({1, 2});
         },
         false},
        {"6/5 mode 9", 6, 5, [](auto&) { city_view.mode = 9; }, true},
        {"6/10 both items", 6, 10,
         [](auto& t) {
             // One item of each type is enough, but both types must be there; the next row holds
             // type 123 alone and stays.
             t.select_firm();
             t.hold(123);
             t.hold(71);
         },
         true},
        {"6/10 one of them", 6, 10,
         [](auto& t) {
             t.select_firm();
             t.hold(123);
         },
         false},
        {"6/11 item detail open", 6, 11, [](auto&) { item_detail_panel.visible = 1; }, true},
        {"6/13 an ornament shown", 6, 13,
         [](auto&) {
             item_detail_panel.visible = 1;
             item_detail_panel.shown_item_type = 70;
         },
         true},
        {"6/13 another item shown", 6, 13,
         [](auto&) {
             item_detail_panel.visible = 1;
             item_detail_panel.shown_item_type = 71;
         },
         false},
        {"6/17 the dish on the menu", 6, 17,
         [](auto& t) {
             // recipes[1] is catalogue number 2, so the menu {1, 2} contains the dish and the menu
             // {1} of the next row does not.
             recipe_res.recipes.resize(2);
             std::strcpy(recipe_res.recipes[1].code, "SPICYMAR");
             t.select_firm();
             set_test_menu(t.firm, {1, 2});
         },
         true},
        {"6/17 without it", 6, 17,
         [](auto& t) {
             recipe_res.recipes.resize(2);
             std::strcpy(recipe_res.recipes[1].code, "SPICYMAR");
             t.select_firm();
             set_test_menu(t.firm, {1});
         },
         false},
        {"6/18 chef assignment open", 6, 18, [](auto&) { chef_assignment_panel.visible = 1; }, true},
        {"6/19 its button pressed", 6, 19, [](auto&) { chef_assignment_panel.assign_pressed = 1; }, true},
        {"6/20 an entry selected", 6, 20, [](auto&) { chef_assignment_panel.selected_entry = 2; }, true},
        {"6/22 a dish with a chef", 6, 22,
         [](auto& t) {
             // The second list gives the chef of each dish, 0 for none. One dish with a chef is
             // enough, even when the dish before it has none.
             t.select_firm();
             set_test_menu(t.firm, {1, 1}, {0, 5});
         },
         true},
        {"6/22 no chef", 6, 22,
         [](auto& t) {
             t.select_firm();
             set_test_menu(t.firm, {1, 1}, {0, 0});
         },
         false},
        {"6/24 suppliers open", 6, 24, [](auto&) { supplier_panel.visible = 1; }, true},
        {"6/26 customer panel open", 6, 26, [](auto&) { customer_panel.is_open = 1; }, true},
        {"6/27 its profile page", 6, 27,
         [](auto&) {
             customer_panel.is_open = 1;
             customer_panel.page = 2;
         },
         true},
        {"6/27 its first page", 6, 27, [](auto&) { customer_panel.is_open = 1; }, false},
        {"6/28 complaints seen", 6, 28,
         [](auto&) {
             customer_panel.is_open = 1;
             customer_panel.complaints_seen = 1;
         },
         true},
        {"7/0 report lists", 7, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
         },
         true},
        {"7/0 report goals", 7, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_GOAL;
         },
         false},
        {"7/4 performer detail open", 7, 4, [](auto&) { perf_detail_panel.visible = 1; }, true},
        {"7/5 performer list open", 7, 5, [](auto&) { performance_panel.visible = 1; }, true},
        {"7/6 the named group hired", 7, 6,
         [](auto& t) {
             // The tutorial names its group by code while the firm hires by number: JAZZ is
             // entered second, so hiring number 2 matches and hiring 1, in the next row, does not.
             set_perform_groups({{"BRASS", "Brass Band"}, {"JAZZ", "Jazz Trio"}});
             campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "JAZZ");
             // No restaurant is selected in this case; the firm is reached through the player's
             // group, so it needs a number from enter_test_firm() and a place in the group's list.
             t.player.firms = {enter_test_firm(t.firm, 1)};
             t.firm.hire_perform_group(2);
             group_array.groups = {&t.player};
         },
         true},
        {"7/6 another group hired", 7, 6,
         [](auto& t) {
             set_perform_groups({{"BRASS", "Brass Band"}, {"JAZZ", "Jazz Trio"}});
             campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "JAZZ");
             t.player.firms = {enter_test_firm(t.firm, 1)};
             t.firm.hire_perform_group(1);
             group_array.groups = {&t.player};
         },
         false},
        {"7/9 report pages", 7, 9,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_REPORT;
         },
         true},
        {"9/0 research page", 9, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_management_panel.page = 4;
         },
         true},
        {"9/0 loan page", 9, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_management_panel.page = 5;
         },
         false},
        {"9/0 research page behind the lists", 9, 0,
         [](auto&) {
             // The management page still says 4, but the lists cover it. The page counts only
             // while its tab is the current one.
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
             report_management_panel.page = 4;
         },
         false},
        {"10/0 furniture suppliers", 10, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
             report_list_panel.list_kind = RepoList::LIST_FURNITURE_SUPPLIERS;
         },
         true},
        {"10/0 performers", 10, 0,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
             report_list_panel.list_kind = RepoList::LIST_PERFORMERS;
         },
         false},
        {"11/0 chef screen open", 11, 0, [](auto&) { chef_panel.is_open = 1; }, true},
        {"11/1 chef attached", 11, 1,
         [](auto& t) {
             // Unit number 1 stands at index 0 of the list. The tutorial remembers its chef by
             // number, and is_apprentice is the flag that marks the chef as attached.
             t.chef.recno = 1;
             t.chef.is_apprentice = 1;
             unit_array.units = {&t.chef};
             tutorial_panel.tutorial11_chef_unit = 1;
         },
         true},
        {"11/1 chef attached, pop-up still up", 11, 1,
         [](auto& t) {
             t.chef.recno = 1;
             t.chef.is_apprentice = 1;
             unit_array.units = {&t.chef};
             tutorial_panel.tutorial11_chef_unit = 1;
             // The chef is attached as in the row before; the open pop-up alone keeps the step
             // waiting.
             chef_panel.popup_open = 1;
         },
         false},
        {"11/1 chef not attached", 11, 1,
         [](auto& t) {
             t.chef.recno = 1;
             unit_array.units = {&t.chef};
             tutorial_panel.tutorial11_chef_unit = 1;
         },
         false},
        {"12/0 mysterious items", 12, 0,
         [](auto&) {
             chef_panel.is_open = 1;
             chef_panel.action = 9;
         },
         true},
        {"12/0 hiring", 12, 0,
         [](auto&) {
             // Rows left in the mysterious item list do not advance the step while the screen
             // shows another action.
             chef_panel.is_open = 1;
             chef_panel.action = 1;
             chef_panel.mystery_row_count = 3;
         },
         false},
    };
    for (const AdvanceCase& c : cases) {
        reset_world();
        // The firm is shared by all rows and reset_world() does not clear the member itself, so
        // rooms, items, menu and hired groups of the row before must go here.
        reset_test_firm(firm);
        // Destroys the group and builds a new one at the same address. The two lines belong
        // together, because the fixture's destructor will destroy player once more and needs a
        // live object there. reset_world() has already emptied group_array, so that list does not
        // point at it meanwhile.
        player.~GroupPlayer();
        new (&player) GroupPlayer;
        contest.set_contest("");
        // The row "5/7 another recipe" writes to this array, so it is cleared separately from the
        // contest.
        std::fill(std::begin(contest.round_recipes), std::end(contest.round_recipes), int16_t(0));
        chef = UnitChef{};
        // Placed between reset and setup: reset_world() would wipe the step, and a setup may rely
        // on the tutorial already running.
        run_at(c.tutorial, c.step);
        c.setup(*this);
        // One call, and the result must be exactly one step further or none. At step 10 of
        // tutorial 5, which advances at once, the expected step is therefore 11.
        TutorialSteps::process();
        EXPECT_EQ(step(), c.step + (c.advances ? 1 : 0)) << c.name;
    }
}

TEST_F(TutorialSteps5to12, ContestUnderWayPausesTheGame) {
    run_at(5, 8);
    // The contest is found through the place on view, so without this line the phases set below
    // would not reach the step.
    show_place();
    // A contest that is merely in a round changes neither the step nor the running game; the
    // cooking phase does both.
    contest.phase = CookCont::PHASE_ROUND;
    TutorialSteps::process();
    EXPECT_EQ(step(), 8);
    EXPECT_EQ(sys.running, 1);
    contest.phase = CookCont::PHASE_COOKING;
    TutorialSteps::process();
    EXPECT_EQ(step(), 9);
    // The pause is part of advancing to step 9: the flag was still 1 after the first process()
    // call.
    EXPECT_EQ(sys.running, 0);
}

TEST_F(TutorialSteps5to12, RemovedRoomIsMeasuredAgainstTheCountRecordedBefore) {
    select_firm();
    give_rooms({1, 2, 3});
    run_at(6, 8);
    // run_at() starts directly at step 8, so the count of rooms from before the removal is entered
    // by hand. With three rooms against three the step stays; after take_last_room() two against
    // three moves it to 9.
    tutorial_panel.scratch_count[0] = 3;
    TutorialSteps::process();
    EXPECT_EQ(step(), 8);
    take_last_room();
    TutorialSteps::process();
    EXPECT_EQ(step(), 9);
    EXPECT_EQ(tutorial_panel.scratch[0], 1);
    // reset_world() had set mode 0, so the 1 found here was written by the step's completion.
    EXPECT_EQ(city_view.mode, 1);
}

// ---- pointers and the next button ----

TEST_F(TutorialSteps5to12, PointersLeadFromTheBarToTheControlInside) {
    // The two controls have different left edges, 500 and 90, so x1 tells which one was pointed
    // at. With the report closed it is the bar's button, because the tab inside cannot be reached
    // yet.
    bot_menu_bar.buttons.set("BReport", 500, 560, 531, 591);
    report_panel.buttons.set("RepoList", 90, 200, 130, 240);
    run_at(7, 0);
    TutorialSteps::draw_after(1);
    ASSERT_EQ(tutorial_panel.pointed_count, 1);
    EXPECT_EQ(tutorial_panel.pointed[0].x1, 500);

    // Put back by hand so that the next count comes from the following draw alone. The ASSERT on
    // the count before reading pointed[0] keeps a missing pointer from being read as an old one.
    tutorial_panel.pointed_count = 0;
    report_panel.visible = 1;
    TutorialSteps::draw_after(1);
    ASSERT_EQ(tutorial_panel.pointed_count, 1);
    EXPECT_EQ(tutorial_panel.pointed[0].x1, 90);

    tutorial_panel.pointed_count = 0;
    TutorialSteps::draw_after(4); // the text layer draws no pointer
    EXPECT_EQ(tutorial_panel.pointed_count, 0);
}

TEST_F(TutorialSteps5to12, BookingPointersStayUntilTheBookedTimesMatch) {
    // The times are minutes since midnight: 1200 is 20:00 and 1320 is 22:00. The booking starts at
    // 1140, which is 19:00, and ends on time, so the pointer belongs on PDStaLat and PDLonger gets
    // none.
    campaign_var_array.add_int("Tut7StartTime", 1200);
    campaign_var_array.add_int("Tut7EndTime", 1320);
    perf_detail_panel.visible = 1;
    perf_detail_panel.buttons.set("PDStaLat", 10, 10, 20, 20);
    perf_detail_panel.buttons.set("PDLonger", 30, 30, 40, 40);
    perf_detail_panel.booked_start = 1140;
    perf_detail_panel.booked_end = 1320;
    run_at(7, 8);
    TutorialSteps::draw_after(1);
    ASSERT_EQ(tutorial_panel.pointed_count, 1); // only the start is off
    EXPECT_EQ(tutorial_panel.pointed[0].x1, 10);

    tutorial_panel.pointed_count = 0;
    // Start and end now both match, so the step has nothing left to point at.
    perf_detail_panel.booked_start = 1200;
    TutorialSteps::draw_after(1);
    EXPECT_EQ(tutorial_panel.pointed_count, 0);
}

TEST_F(TutorialSteps5to12, TutorialElevenPointsAtItsChefFirst) {
    chef.recno = 7;
    // Unit 7 belongs at index 6. The six places before it stay null, so the chef is found by
    // number and not by being the first entry.
    unit_array.units.assign(7, nullptr);
    unit_array.units[6] = &chef;
    tutorial_panel.tutorial11_chef_unit = 7;
    chef_panel.is_open = 1;
    chef_panel.buttons.set("NextChef", 175, 103, 190, 118);
    chef_panel.buttons.set("OAppBut", 172, 330, 200, 350);
    // Unit 3 is selected and the tutorial's chef is 7, so the pointer goes to NextChef, at x 175.
    // Once 7 is selected it moves to OAppBut, at x 172.
    chef_panel.selected_chef = 3;
    run_at(11, 1);
    TutorialSteps::draw_after(1);
    ASSERT_EQ(tutorial_panel.pointed_count, 1);
    EXPECT_EQ(tutorial_panel.pointed[0].x1, 175);

    tutorial_panel.pointed_count = 0;
    chef_panel.selected_chef = 7;
    TutorialSteps::draw_after(1);
    ASSERT_EQ(tutorial_panel.pointed_count, 1);
    EXPECT_EQ(tutorial_panel.pointed[0].x1, 172);
}

// One situation for the next button, with the value expected once the step has been drawn.
struct NextCase {
    const char* name;
    int32_t tutorial, step;
    std::function<void(TutorialSteps5to12&)> setup;
    bool shown;
};

TEST_F(TutorialSteps5to12, NextShowsOnlyOnceTheStepsActionIsDone) {
    // Selects the firm as well as giving it one item of each type, because the furniture steps
    // count what the selected restaurant holds.
    const auto furnish = [](TutorialSteps5to12& t, std::initializer_list<int32_t> types) {
        t.select_firm();
        for (int32_t type : types)
            t.hold(type);
    };
    const NextCase cases[] = {
        {"5/0 reading", 5, 0, [](auto&) {}, true},
        {"5/1 registering", 5, 1, [](auto&) {}, false},
        {"6/7 reading", 6, 7, [](auto&) {}, true},
        {"6/19 pressing the assign button", 6, 19, [](auto&) {}, false},
        {"7/8 booked times off", 7, 8,
         [](auto&) {
             // No end time is set here: a start at 1260 against the wanted 1200 is enough to keep
             // the button hidden.
             campaign_var_array.add_int("Tut7StartTime", 1200);
             perf_detail_panel.booked_start = 1260;
         },
         false},
        {"7/8 booked times match", 7, 8,
         [](auto&) {
             campaign_var_array.add_int("Tut7StartTime", 1200);
             campaign_var_array.add_int("Tut7EndTime", 1320);
             perf_detail_panel.booked_start = 1200;
             perf_detail_panel.booked_end = 1320;
         },
         true},
        {"8/3 no table yet", 8, 3, [&](auto& t) { furnish(t, {149}); }, false},
        {"8/3 a table", 8, 3, [&](auto& t) { furnish(t, {12}); }, true},
        {"8/4 one kind missing", 8, 4,
         [&](auto& t) {
             // Four of the five types are there and 180 is missing. The next row adds it and the
             // button shows, so each of the four found does not make up for the one left out.
             furnish(t, {12, 149, 151, 155});
         },
         false},
        {"8/4 all five kinds", 8, 4,
         [&](auto& t) {
             furnish(t, {12, 149, 151, 155, 180});
         },
         true},
        {"8/4 no restaurant selected", 8, 4, [](auto&) {}, false},
        {"9/1 another management page", 9, 1,
         [](auto&) {
             report_panel.visible = 1;
             report_management_panel.page = 1;
         },
         false},
        {"9/1 the research page", 9, 1,
         [](auto&) {
             report_panel.visible = 1;
             report_management_panel.page = 4;
         },
         true},
        {"10/1 supplier not pressed", 10, 1,
         [](auto&) {
             // No row has been pressed, as reset_world() empties pressed_row, so the open list
             // alone does not show the button.
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
             report_list_panel.list_kind = RepoList::LIST_FURNITURE_SUPPLIERS;
             campaign_var_array.add_value("Tut10Supplier", CampaignVar::TEXT, "Oak House");
         },
         false},
        {"10/1 supplier pressed", 10, 1,
         [](auto&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_LIST;
             report_list_panel.list_kind = RepoList::LIST_FURNITURE_SUPPLIERS;
             campaign_var_array.add_value("Tut10Supplier", CampaignVar::TEXT, "Oak House");
             // Written in small letters against "Oak House" in the variable: the comparison of
             // names must ignore case.
             std::strcpy(report_list_panel.pressed_row, "oak house");
         },
         true},
        {"12/1 items to choose from", 12, 1, [](auto&) { chef_panel.mystery_row_count = 2; }, false},
        {"12/1 no item to choose from", 12, 1, [](auto&) {}, true},
    };
    for (const NextCase& c : cases) {
        reset_world();
        // The player group, chef and contest are not reset here, unlike in the table of steps,
        // because no row of this table touches them. A row that does would need the same resets.
        reset_test_firm(firm);
        run_at(c.tutorial, c.step);
        c.setup(*this);
        // Starts from the opposite of the expected state, so a draw that leaves the button
        // untouched fails whichever way the row expects it.
        tutorial_panel.show_next_button(!c.shown);
        TutorialSteps::draw_before(1);
        EXPECT_EQ(tutorial_panel.next_button_shown(), c.shown) << c.name;
    }
}

// ---- box texts ----

TEST_F(TutorialSteps5to12, BookingBoxShowsStartTimeAndLength) {
    // 1230 is 20 * 60 + 30, and 1410 - 1230 is 180 minutes. The text thus receives 20, 30 and 3 as
    // its three values: the hour, the minutes and the length in hours.
    campaign_var_array.add_int("Tut7StartTime", 1230); // 20:30
    campaign_var_array.add_int("Tut7EndTime", 1410);   // three hours later
    run_at(7, 7);
    // The text goes into box 8 while step 7 is still running, because the placeholders are filled
    // in on the way into the step the box belongs to.
    std::strcpy(box_text(8), "Book the group from %1d:%2d for %3d hours.");
    perf_detail_panel.visible = 1;
    TutorialSteps::process();
    ASSERT_EQ(step(), 8);
    EXPECT_STREQ(box_text(8), "Book the group from 20:30 for 3 hours.");
}

TEST_F(TutorialSteps5to12, GroupBoxesNameTheGroup) {
    set_perform_groups({{"JAZZ", "Jazz Trio"}});
    // The code is in small letters and the type's code in capitals, so the lookup must ignore
    // case. The box then shows the type's name and not the code.
    campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "jazz");
    report_panel.visible = 1;
    report_panel.current_tab = ReportIn::TAB_LIST;
    run_at(7, 0);
    std::strcpy(box_text(1), "Find %1s in the list.");
    TutorialSteps::process();
    ASSERT_EQ(step(), 1);
    EXPECT_STREQ(box_text(1), "Find Jazz Trio in the list.");
}

TEST_F(TutorialSteps5to12, StrayPlaceholdersReadNoValueThatWasNotPassed) {
    // Tutorial 7 passes one value at step 1, tutorial 11 two at step 1: a placeholder past them
    // shows nothing of its own (a number reads 0), and printf-style ones are no placeholders.
    set_perform_groups({{"JAZZ", "Jazz Trio"}});
    campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "JAZZ");
    report_panel.visible = 1;
    report_panel.current_tab = ReportIn::TAB_LIST;
    run_at(7, 0);
    // %1s takes the one value passed; %2s becomes nothing and %3d becomes 0. In %s and %d the
    // letter goes and the percent sign stays, %% becomes one sign, and a lone sign at the end of
    // the text disappears.
    std::strcpy(box_text(1), "%1s [%2s] [%3d] %s %d %% 100%");
    TutorialSteps::process();
    ASSERT_EQ(step(), 1);
    EXPECT_STREQ(box_text(1), "Jazz Trio [] [0] % % % 100");

    // The second half runs another tutorial, so the report screen and the variable of the first
    // must be gone before it starts.
    reset_world();
    chef.recno = 1;
    // Staff numbers count from 1 as well, so 1 leads to records[0], whose skill and instinct are
    // set below.
    chef.staff_id = 1;
    unit_array.units = {&chef};
    staff_res.records.resize(1);
    staff_res.records[0].skill = 50;
    staff_res.records[0].instinct = 25;
    chef_panel.list_top = 120;
    chef_panel.is_open = 1;
    tutorial_panel.tutorial11_chef_unit = 1;
    run_at(11, 0);
    std::strcpy(box_text(1), "From %1d to %2d, not %3d or %s.");
    TutorialSteps::process();
    ASSERT_EQ(step(), 1);
    // The two values passed appear with a thousands separator, the third placeholder reads 0, and
    // %s leaves its percent sign in front of the full stop.
    EXPECT_STREQ(box_text(1), "From 2,100 to 1,100, not 0 or %.");
}

TEST_F(TutorialSteps5to12, LongBoxTextKeepsItsLengthWhenFormatted) {
    set_perform_groups({{"JAZZ", "Jazz Trio"}});
    campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "JAZZ");
    report_panel.visible = 1;
    report_panel.current_tab = ReportIn::TAB_LIST;
    run_at(7, 0);
    // 1400 letters, a space and the nine characters of the name make 1410. All of them must
    // survive, so a shorter working buffer in the formatting would show up here.
    std::string text(1400, 'a');
    text += " %1s";
    std::strcpy(box_text(1), text.c_str());
    TutorialSteps::process();
    ASSERT_EQ(step(), 1);
    EXPECT_EQ(std::string(box_text(1)), std::string(1400, 'a') + " Jazz Trio");

    // A value that would run past the box's room is cut there, terminated.
    reset_world();
    set_perform_groups({{"BBB", std::string(30, 'b')}});
    campaign_var_array.add_value("Tut7Performer", CampaignVar::TEXT, "BBB");
    report_panel.visible = 1;
    report_panel.current_tab = ReportIn::TAB_LIST;
    run_at(7, 0);
    // The raw text is 1493 characters and fits the box; it is the inserted name that pushes it
    // over the end.
    text = std::string(1490, 'a') + "%1s";
    std::strcpy(box_text(1), text.c_str());
    TutorialSteps::process();
    // The length is exactly one less than the box's size: the text is filled up to the last usable
    // character and the final byte is kept for the terminator.
    EXPECT_EQ(std::strlen(box_text(1)), size_t(TutorialBox::TEXT_SIZE - 1));
}

} // namespace
