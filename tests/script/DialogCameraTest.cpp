// DIALOG and CAMERA calls of scripts reaching the conversation box, the script dialog box,
// units and the views' cameras: the talk orders and the calming at the end of a line, the
// choice list and its time-out, localisation, and camera flights by view and by restaurant.
#include "support/TestPaths.h"
#include "ScriptSupport.h"

#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "platform/MessageBox.h"
#include "scene/View3D.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogEntry.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "script/DialogSystem.h"
#include "script/DialogTextRes.h"
#include "script/ScriptCallArgs.h"
#include "shell/InputDevice.h"
#include "tables/CustAnimRes.h"
#include "tables/RestaurantNameRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "people/UnitCustomer.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include "DialogInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {
using namespace dialog_input;

using Lines = std::vector<std::string>;

class ScriptDialog : public ::testing::Test {
protected:
    Unit standing, seated;

    void SetUp() override {
        ScriptCallArgs::clock = test_clock;
        now_ms = 200000;
        standing.recno = 1;
        standing.name = "Ada";
        seated.recno = 2;
        seated.name = "Bo";
        seated.flags |= Unit::FLAG_SEATED;
        unit_array.units = {&standing, &seated};
        ready(standing);
        ready(seated);
        dialog_system.del_all_dialog();
        customer_dialog_panel.delete_line(Cust4Dlg::CUSTOMER);
        customer_dialog_panel.delete_line(Cust4Dlg::CHEF);
        no_event();
    }
    void TearDown() override {
        ScriptCallArgs::clock = Misc::get_time;
        unit_array.units.clear();
        dialog_system.del_all_dialog();
        customer_dialog_panel.delete_line(Cust4Dlg::CUSTOMER);
        customer_dialog_panel.delete_line(Cust4Dlg::CHEF);
        cust_anim_res.deinit();
        call_log.stop();
        no_event();
    }
    // One frame of the script dialogue box's input with a left press there, then a frame without.
    static void box_click(int32_t x, int32_t y) {
        now_ms += 1000; // no double click
        press_at(x, y);
        customer_dialog_panel.detect(0);
    }
    // The player has clicked through every line of the box.
    static void click_through() {
        for (int32_t i = 1; i <= dialog_system.get_dialog_count(); ++i)
            if (DialogEntry* d = dialog_system.get_dialog(i)) d->finished = 1;
        dialog_system.clicked = 1;
    }
    // The orders the units were given since the last look (each unit plays a drinking pose,
    // so an order given closes it and waits as the pending order), then the units' logged
    // calls; the units are made ready for the next orders.
    Lines orders() {
        Lines out;
        for (Unit* u : {&standing, &seated}) {
            if (u->action.action_id == DRINKING_CLOSE) {
                const UnitOrder& o = u->pending_order;
                char line[96];
                std::snprintf(line, sizeof line, "Unit::set_order(%d, %d, %d, %d, %d, %d)", u->recno,
                              o.order_id, o.target, o.x, o.y, o.param);
                out.push_back(line);
            }
            ready(*u);
        }
        for (const std::string& l : call_log.lines())
            if (l.rfind("Unit::", 0) == 0) out.push_back(l);
        return out;
    }
    static constexpr int32_t DRINKING = 85, DRINKING_CLOSE = 88;
    static void ready(Unit& u) {
        u.action = UnitAction(DRINKING, 0, 0, 0);
        u.pending_order.clear();
    }
};
} // namespace

TEST_F(ScriptDialog, ASpokenLineTalksAndTheEndCalmsTheSpeaker) {
    Compiled s =
        compile("\"S\" { INT d  WAIT { d = DIALOG(\"Add_Dialog\", 1, \"Hello   there,  friend\", 3) } "
                "WAIT { DIALOG(\"add_dialog\", 2, \"Sit down\") } EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    call_log.start();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(orders(), (Lines{"Unit::set_order(1, 61, 0, 0, 0, 3)"})); // standing: variant 3
    EXPECT_EQ(variable(*s.root, "d"), "i:1");
    const DialogEntry* d = dialog_system.get_dialog(1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->text.text, "Hello there, friend"); // blanks squeezed
    EXPECT_STREQ(d->speaker.text, "Ada");
    EXPECT_EQ(s.root->run(4, nullptr), 0); // nobody clicked
    call_log.start();
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), 0); // the first wait ends, the second line starts
    EXPECT_EQ(orders(), (Lines{"Unit::set_order(1, 0, 0, 0, 0, 0)", "Unit::set_order(2, 62, 0, 0, 0, 0)"}));
    EXPECT_EQ(dialog_system.get_dialog_count(), 1); // the earlier line went
    call_log.start();
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(orders(), (Lines{"Unit::set_order(2, 1, 0, 0, 0, 0)"})); // seated: back to the seated idle
}

TEST_F(ScriptDialog, DotsTalkNotButCalmAndMinusOneHundredDoesNeither) {
    Compiled s = compile("\"S\" { WAIT { DIALOG(\"add_dialog\", 1, \". . .\") } "
                         "WAIT { DIALOG(\"add_dialog\", 1, \"Quiet words\", -100) } EXIT }");
    ASSERT_TRUE(s.ok);
    call_log.start();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_TRUE(orders().empty());
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(orders(), (Lines{"Unit::set_order(1, 0, 0, 0, 0, 0)"}));
    call_log.start();
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_TRUE(orders().empty());
}

TEST_F(ScriptDialog, AnAnimationGroupPlaysInsteadOfTalking) {
    const char member[] = "Group Wave {\r\n Sequence { WaveHand_A }\r\n}\r\n.";
    cust_anim_res.parse_member(member, int32_t(sizeof member - 1));
    Compiled s = compile("\"S\" { WAIT { DIALOG(\"add_dialog\", 1, \"Hi!\", \"Wave\") } EXIT }");
    ASSERT_TRUE(s.ok);
    s.root->run(4, nullptr);
    EXPECT_EQ(standing.cani_group, 1);
    EXPECT_EQ(standing.cani_set, 1) << "on the group's first statement";
    EXPECT_EQ(int(standing.pending_order.order_id), int(UnitOrder::CUSTOM)) << "after the drinking pose closes";
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    // The line clicked away skips the rest of the group: past its only Sequence to its end.
    EXPECT_EQ(standing.cani_set, 0);
    EXPECT_EQ(standing.cani_item, 0);
    EXPECT_EQ(standing.action.action_id, UnitAction::IDLE);
}

TEST_F(ScriptDialog, ALineWithATimeStampEndsAfterItsTimeOut) {
    Compiled s = compile(
        "\"S\" { INT t  t = FUNC(\"get_time\")  WAIT { DIALOG(\"add_dialog\", 9, \"Hm\", 0, t, 3000) } "
        "WAIT { DIALOG(\"add_dialog\", 9, \"Hm\", 0, 0, 10) } EXIT }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_STREQ(dialog_system.get_dialog(1)->speaker.text, ""); // unit 9 names nobody
    now_ms += 2999;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    now_ms += 1;
    EXPECT_EQ(s.root->run(4, nullptr), 0); // the second line: a time stamp of 0 never times out
    now_ms += 100000;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
}

TEST_F(ScriptDialog, TheChoiceListEndsAtTheFirstIntegerAndGetChoiceReadsTheClick) {
    Compiled s = compile("\"S\" { INT d  INT c  INT t  t = FUNC(\"get_time\")\n"
                         " WAIT { d = DIALOG(\"add_choice_dialog\", 1, \"Which  way?\", \"Left  road\", 1, "
                         "\"Right road\", 0, \"Back\", 1, t, 3000) }\n"
                         " c = DIALOG(\"get_choice\", d) EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    call_log.start();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_TRUE(orders().empty()); // no talking for choices
    DialogEntry* q = dialog_system.get_dialog(1);
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->text.text, "Which way?");
    ASSERT_EQ(q->choice_count(), 3);
    EXPECT_STREQ(q->get_choice(1)->text.text, "Left  road"); // choices keep their blanks
    EXPECT_EQ(q->get_choice(2)->visible, 0);

    // A click on the third choice.
    for (int32_t c = 1; c <= 3; ++c) { // laid out as the text font would
        q->get_choice(c)->finished = 1;
        q->get_choice(c)->y = int16_t(40 + 20 * c);
        q->get_choice(c)->height = 14;
    }
    int32_t x1, y1, x2, y2;
    dialog_system.choice_hover_rect(*q->get_choice(3), &x1, &y1, &x2, &y2);
    press_at(x1 + 25, y1);
    dialog_system.detect();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "c"), "i:3");

    // Nobody clicks: the time-out ends the wait.
    no_event();
    Compiled t = compile("\"S\" { INT t  t = FUNC(\"get_time\")\n"
                         " WAIT { DIALOG(\"add_choice_dialog\", 1, \"Q\", \"A\", 1, t, 3000) } EXIT }");
    EXPECT_EQ(t.root->run(4, nullptr), 0);
    now_ms += 3000;
    EXPECT_EQ(t.root->run(4, nullptr), -1);
}

// A special guest's script runs only on the ticks its customer gets a turn, not in every
// frame: the click lands in a frame where it does not run and is read on its next step.
TEST_F(ScriptDialog, AChoiceClickedInAFrameTheScriptSkipsIsKeptForItsNextStep) {
    Compiled s = compile("\"S\" { INT d  INT c\n"
                         " WAIT { d = DIALOG(\"add_choice_dialog\", 1, \"Buy?\", \"Yes\", 1, \"No\", 1) }\n"
                         " c = DIALOG(\"get_choice\", d)\n"
                         " WAIT { DIALOG(\"add_dialog\", 1, \"Thank you\", -100) } EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    DialogEntry* q = dialog_system.get_dialog(1);
    ASSERT_NE(q, nullptr);
    for (int32_t c = 1; c <= 2; ++c) {
        q->get_choice(c)->finished = 1;
        q->get_choice(c)->y = int16_t(40 + 20 * c);
        q->get_choice(c)->height = 14;
    }
    int32_t x1, y1, x2, y2;
    dialog_system.choice_hover_rect(*q->get_choice(2), &x1, &y1, &x2, &y2);
    press_at(x1 + 25, y1 + 2);
    dialog_system.detect(); // the frame of the click: the script has no turn
    no_event();
    dialog_system.detect(); // a frame without input
    EXPECT_EQ(dialog_system.clicked, 0);
    EXPECT_EQ(s.root->run(4, nullptr), 0); // the pick ends the wait; the thanks are shown
    EXPECT_EQ(variable(*s.root, "c"), "i:2");
    ASSERT_NE(dialog_system.get_dialog(1), nullptr);
    EXPECT_STREQ(dialog_system.get_dialog(1)->text.text, "Thank you");

    // A press beside the choices picks nothing, in its frame or later.
    Compiled t = compile("\"S\" { WAIT { DIALOG(\"add_choice_dialog\", 1, \"Buy?\", \"Yes\", 1) } EXIT }");
    EXPECT_EQ(t.root->run(4, nullptr), 0);
    q = dialog_system.get_dialog(1);
    q->get_choice(1)->finished = 1;
    press_at(dialog_system.x + 200, dialog_system.y - 50);
    dialog_system.detect();
    no_event();
    dialog_system.detect();
    EXPECT_EQ(t.root->run(4, nullptr), 0);
    EXPECT_EQ(dialog_system.get_choice(1), 0);
}

// The box belongs to the script that filled it: when that script ends, or its owner frees it
// while it waits (a guest who leaves), the box goes and the views get their input back.
TEST_F(ScriptDialog, AScriptThatEndsOrIsFreedTakesItsBoxAlong) {
    struct Case {
        const char* what;
        const char* text;
        bool free_while_waiting;
    };
    const Case cases[] = {
        {"EXIT with a line up", "\"S\" { DIALOG(\"add_dialog\", 1, \"Bye\", -100) EXIT }", false},
        {"last statement with a choice up",
         "\"S\" { INT d  d = DIALOG(\"add_choice_dialog\", 1, \"Q\", \"A\", 1) }", false},
        {"freed while waiting", "\"S\" { WAIT { DIALOG(\"add_choice_dialog\", 1, \"Q\", \"A\", 1) } EXIT }",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Compiled s = compile(c.text);
        ASSERT_TRUE(s.ok) << s.root->message.text;
        const int32_t result = s.root->run(4, nullptr);
        if (c.free_while_waiting) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(dialog_system.get_dialog_count(), 1);
            s.root.reset();
        }
        EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    }

    // A box another script filled stays when this one ends or is freed.
    Compiled other = compile("\"O\" { WAIT { DIALOG(\"add_dialog\", 1, \"Still here\", -100) } EXIT }");
    EXPECT_EQ(other.root->run(4, nullptr), 0);
    Compiled quiet = compile("\"Q\" { INT n  n = 1 EXIT }");
    EXPECT_EQ(quiet.root->run(4, nullptr), -1);
    quiet.root->clear();
    EXPECT_EQ(dialog_system.get_dialog_count(), 1);
    other.root->clear(); // as a customer's script is freed when the customer leaves
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
}

// A guest's script runs on every turn of its guest and starts again after its end: the
// sample offer is made once, answered by one click, and not made again.
TEST_F(ScriptDialog, TheSampleOfferIsMadeOnceAndAnsweredByAClick) {
    std::ifstream in(std::string(MV_GAME_DIR) + "/SCRIPT/RPG/SELL_INGREDIENT_1.TXT", std::ios::binary);
    ASSERT_TRUE(in) << "the sample offer script";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Compiled s = compile(text);
    ASSERT_TRUE(s.ok) << s.root->message.text;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    DialogEntry* q = dialog_system.get_dialog(1);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->choice_count(), 2);
    for (int32_t c = 1; c <= 2; ++c) {
        q->get_choice(c)->finished = 1;
        q->get_choice(c)->y = int16_t(40 + 20 * c);
        q->get_choice(c)->height = 14;
    }
    int32_t x1, y1, x2, y2;
    dialog_system.choice_hover_rect(*q->get_choice(2), &x1, &y1, &x2, &y2); // "No, thank you"
    press_at(x1 + 25, y1 + 2);
    dialog_system.detect();
    no_event();
    dialog_system.detect();
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "pick"), "i:2");
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    for (int turn = 0; turn < 3; ++turn)
        EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
}

// The script dialogue box's lines wait on the player: the customer line until its click, the
// chef's question until an enabled answer is clicked (its number counts the disabled one before
// it), which the script then reads.
TEST_F(ScriptDialog, TheScriptDialogBoxTakesTheCustomerAndChefSides) {
    Compiled s = compile("\"S\" { INT r  INT c\n"
                         " WAIT { r = DIALOG(\"add_customer_dialog\", 2, \"Tasty!\") }\n"
                         " WAIT { r = DIALOG(\"add_chef_choice_dialog\", 1, \"More?\", \"Yes\", 1, \"Later\", 0,"
                         " \"No\", 1) }\n"
                         " c = DIALOG(\"get_chef_choice\", 0)\n"
                         " r = DIALOG(\"add_customer_dialog\", 1, \"Boxed\", 20, 30, 219, 99) EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    Cust4Dlg& box = customer_dialog_panel;
    call_log.start();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    ASSERT_NE(box.customer_line, nullptr);
    EXPECT_STREQ(box.customer_line->text.text, "Tasty!");
    EXPECT_EQ(box.state, Cust4Dlg::CUSTOMER_TYPES);
    EXPECT_EQ(orders(), (Lines{"Unit::set_order(2, 62, 0, 0, 0, 0)"}));
    EXPECT_EQ(s.root->run(4, nullptr), 0) << "nobody clicked";

    box.customer_line->finished = 1; // typed out by the frames drawn meanwhile
    box_click(10, 10);
    EXPECT_EQ(box.state, Cust4Dlg::CHEF_TYPES);
    EXPECT_EQ(s.root->run(4, nullptr), 0); // the chef's question waits for its answer
    ASSERT_NE(box.chef_line, nullptr);
    EXPECT_STREQ(box.chef_line->text.text, "More?");
    ASSERT_EQ(box.chef_line->choice_count(), 3);
    EXPECT_EQ(box.chef_line->get_choice(2)->visible, 0);
    box_click(10, 10); // a click beside the answers acknowledges but answers nothing
    EXPECT_EQ(s.root->run(4, nullptr), 0);

    for (int32_t c = 1; c <= 3; ++c) {
        DialogEntry* choice = box.chef_line->get_choice(c);
        choice->finished = 1;
        choice->y = int16_t(500 + 20 * c); // the test draws no text, so it gives the rows
        choice->height = 14;
    }
    DialogEntry& no = *box.chef_line->get_choice(3);
    box_click(no.x + 5, no.y + 3);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "c"), "i:3");
    // The boxed line went into the conversation box, which the script's end took along.
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    dialog_system.add_dialog(1, "Boxed", 20, 30, 219, 99);
    const DialogEntry* boxed = dialog_system.get_dialog(1);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->x, 15); // the layout keeps only the width its left edge leaves
    EXPECT_EQ(boxed->width, 400 - 20 - 29);
    EXPECT_EQ(variable(*s.root, "r"), "i:1");
}

// A customer's question with no chef line takes the click on its own; the lines go with
// "del_customer_dialog".
TEST_F(ScriptDialog, ACustomerQuestionWithoutAChefLineIsAnsweredByAClick) {
    Compiled s = compile("\"S\" { INT c\n"
                         " WAIT { DIALOG(\"add_customer_choice_dialog\", 2, \"Which?\", \"Tea\", 1, \"Cake\", 1) }\n"
                         " c = DIALOG(\"get_customer_choice\", 0)  DIALOG(\"del_customer_dialog\") EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    Cust4Dlg& box = customer_dialog_panel;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    ASSERT_NE(box.customer_line, nullptr);
    ASSERT_EQ(box.customer_line->choice_count(), 2);
    for (int32_t c = 1; c <= 2; ++c) {
        DialogEntry* choice = box.customer_line->get_choice(c);
        choice->finished = 1;
        choice->y = int16_t(500 + 20 * c);
        choice->height = 14;
    }
    box.customer_line->finished = 1;
    const DialogEntry& cake = *box.customer_line->get_choice(2);
    box_click(cake.x + 5, cake.y + 3);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "c"), "i:2");
    EXPECT_EQ(box.customer_line, nullptr);
}

TEST_F(ScriptDialog, LinesAreLocalisedAndMissingArgumentsDoNothing) {
    FileTestDir dir;
    dir.write_text("t.res", "001\r\nGood   day\r\nBonjour   a tous\r\n~\r\n");
    ASSERT_EQ(dialog_text_res.load(dir.path("t.res").c_str()), 1);
    platform_message_box_reset_log(); // the count is of this test's boxes alone
    platform_message_box_script({MBA_OK});
    Compiled s = compile("\"S\" { STRING a  a = DIALOG(\"localize_dialog\", \"Good   day\")  "
                         "DIALOG(\"add_dialog\", 1) EXIT }");
    ASSERT_TRUE(s.ok);
    call_log.start();
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "a"), "s:Bonjour a tous");
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    EXPECT_TRUE(orders().empty());
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    dialog_text_res.deinit();
    platform_message_box_reset_log();
}

TEST_F(ScriptDialog, CameraFlightsReachTheNamedViewOrFinishAtOnce) {
    RestaurantNameInfo names[2] = {{1, "FIRST", "The First Table"}, {2, "HARBOURG", "Harbour Grill"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 2;
    Firm first, grill;
    first.name_id = 1;
    grill.name_id = 2;
    enter_test_firm(first);
    enter_test_firm(grill);
    grill.cell_x = 2, grill.cell_y = 3, grill.cell_width = grill.cell_height = 2;

    Compiled s =
        compile("\"S\" { VECTOR v  v = XYZ(1, 2, 3)\n"
                " WAIT { CAMERA(\"cam_goto\", \"OTHER_VIEW\", v, 0.5, 0.25, 100.0, 2000, 0.1, 0.2) }\n"
                " CAMERA(\"CAM_GOTO\", \"CITY_VIEW\", v, 0.5, 0.25, 100.0, 2000, 0.1, 0.2)\n"
                " CAMERA(\"cam_goto\", \"place_view\", v, XYZ(4, 5, 6), 1500, 0.0, 0.5)\n"
                " CAMERA(\"cam_goto\", \"CITY_VIEW\", v, 0.5)\n"
                " WAIT { CAMERA(\"cam_fly_to_firm\", \"HARBOURG\") } EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    View3D city_3d, place_3d;
    city_view.view = &city_3d;
    place_view.view = &place_3d;
    city_view.cam_man = &city_view.camera_manager;
    place_view.cam_man = &place_view.camera_manager;
    city_view.cam_man->init();
    place_view.cam_man->init();
    call_log.start();
    // The flight to the firm takes over the city camera and waits for its move.
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    const CamMan& city_cam = *city_view.cam_man;
    // The place's camera looks from (4, 5, 6) at (1, 2, 3).
    const CamMan& place_cam = *place_view.cam_man;
    EXPECT_NEAR(place_cam.target.distance, std::sqrt(27.0f), 1e-4f);
    EXPECT_EQ(place_cam.duration, 1500);
    EXPECT_FLOAT_EQ(place_cam.brake_share, 0.5f);
    // The flight frames the grill: its centre from 650 x its two cells, a quarter turn up.
    EXPECT_EQ(city_cam.target.target.x, 3 * 256.0f);
    EXPECT_EQ(city_cam.target.target.y, 4 * 256.0f);
    EXPECT_EQ(city_cam.target.distance, 1300.0f);
    EXPECT_FLOAT_EQ(city_cam.target.tilt, 0.785398f);
    city_view.cam_man->progress = 1.0f;
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    city_view.cam_man->deinit();
    place_view.cam_man->deinit();
    city_view.cam_man = place_view.cam_man = nullptr;
    city_view.view = place_view.view = nullptr;
    forget_test_firms();
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
}

TEST_F(ScriptDialog, TheSampleConversationGreetsOffersAChoiceAndMovesTheCamera) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    ASSERT_EQ(dialog_text_res.load("SCRIPT\\EXTRACTED\\extracted_script.res"), 1);
    std::ifstream in("SCRIPT/RPG/TALKDEMO.TXT", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(here);
    Compiled s = compile(text);
    ASSERT_TRUE(s.ok) << s.root->message.text;
    RestaurantNameInfo names[1] = {{1, "FIRST", "The First Table"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 1;
    Firm first;
    first.name_id = 1;
    enter_test_firm(first);

    call_log.start();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    ASSERT_NE(dialog_system.get_dialog(1), nullptr);
    EXPECT_STREQ(dialog_system.get_dialog(1)->text.text,
                 "Welcome to The First Table, where every seat looks out over the harbour.");
    click_through();
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    DialogEntry* q = dialog_system.get_dialog(1);
    ASSERT_EQ(q->choice_count(), 2);
    EXPECT_STREQ(q->text.text, "What would you like to see first?");
    EXPECT_STREQ(q->get_choice(1)->text.text, "The kitchen, where it all happens");
    for (int32_t c = 1; c <= 2; ++c) {
        q->get_choice(c)->finished = 1;
        q->get_choice(c)->y = int16_t(40 + 20 * c);
        q->get_choice(c)->height = 14;
    }
    int32_t x1, y1, x2, y2;
    dialog_system.choice_hover_rect(*q->get_choice(1), &x1, &y1, &x2, &y2);
    press_at(x1 + 30, y1 + 2);
    dialog_system.detect();
    View3D city_3d;
    city_view.view = &city_3d;
    city_view.cam_man = &city_view.camera_manager;
    city_view.cam_man->init();
    first.cell_width = first.cell_height = 1;
    call_log.start();
    // The click that picks the kitchen: the camera goes to the kitchen's view (the script
    // waits for it), then, once there, flies to the restaurant.
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(city_view.camera_manager.target.distance, 300.0f);
    city_view.camera_manager.progress = 1.0f;
    s.root->run(4, nullptr);
    EXPECT_EQ(city_view.camera_manager.target.distance, 650.0f);
    city_view.cam_man->deinit();
    city_view.cam_man = nullptr;
    city_view.view = nullptr;
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    dialog_text_res.deinit();
    forget_test_firms();
    restaurant_name_res.rec_array = nullptr;
    restaurant_name_res.rec_count = 0;
}

// The sample conversation of the script dialogue box, CUSTTALK.TXT, with its lines from the
// game's dialogue texts: Ada Lane (in already) speaks, the chef's question is answered by a click
// on the second choice, the script reads it and Ada's reply follows; then the box closes.
TEST_F(ScriptDialog, TheSampleDialogueBoxConversationReadsTheChefsAnswer) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    ASSERT_EQ(dialog_text_res.load("SCRIPT\\EXTRACTED\\extracted_script.res"), 1);
    std::ifstream in("SCRIPT/RPG/CUSTTALK.TXT", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::current_path(here);
    Compiled s = compile(text);
    ASSERT_TRUE(s.ok) << s.root->message.text;
    auto* visit = new Visitor;
    visit->id = 1;
    std::strcpy(visit->name, "Ada Lane");
    visitor_array.entries.assign(1, visit);
    UnitCustomer ada;
    ada.recno = 3;
    ada.unit_type = Unit::TYPE_CUSTOMER;
    ada.visitor_id = 1;
    unit_array.units.push_back(&ada);
    platform_message_box_reset_log();
    Cust4Dlg& box = customer_dialog_panel;
    // Each line typed out by the frames drawn meanwhile, then clicked.
    auto answer_line = [&](DialogEntry* line) {
        ASSERT_NE(line, nullptr);
        line->finished = 1;
        box_click(10, 10);
        EXPECT_EQ(s.root->run(4, nullptr), 0);
    };

    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(box.visible, 1);
    ASSERT_NE(box.customer_line, nullptr);
    EXPECT_STREQ(box.customer_line->speaker.text, "Ada Lane");
    EXPECT_STREQ(box.customer_line->text.text,
                 "The soup was lovely. I have not eaten this well since I came to Baytown.");
    answer_line(box.customer_line.get());
    ASSERT_NE(box.chef_line, nullptr);
    ASSERT_EQ(box.chef_line->choice_count(), 2);
    EXPECT_STREQ(box.chef_line->get_choice(2)->text.text, "Tell her about the recipe");
    for (int32_t c = 1; c <= 2; ++c) {
        DialogEntry* choice = box.chef_line->get_choice(c);
        choice->finished = 1;
        choice->y = int16_t(600 + 20 * c);
        choice->height = 14;
    }
    box.chef_line->finished = 1;
    const DialogEntry& recipe = *box.chef_line->get_choice(2);
    box_click(recipe.x + 4, recipe.y + 3);
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(box.chef_line, nullptr) << "the chef's question went once answered";
    ASSERT_NE(box.customer_line, nullptr);
    EXPECT_STREQ(box.customer_line->text.text, "A family recipe? Then I shall come back for more.");
    EXPECT_EQ(variable(*s.root, "answer"), "i:2");
    box.customer_line->finished = 1;
    box_click(10, 10);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(box.visible, 0) << "closed";
    EXPECT_EQ(box.customer_line, nullptr);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no script error";
    unit_array.units.pop_back();
    visitor_array.free_all();
    dialog_text_res.deinit();
}
