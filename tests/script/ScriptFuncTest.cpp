// FUNC calls reaching the game's own built-ins: dispatch by name in any case, the language
// utilities, WAIT polling with a clock under the test's control, and the script errors of
// missing arguments and of restaurants no firm carries.
#include "ScriptSupport.h"

#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "interior/Place.h"
#include "item/UnitNameRes.h"
#include "platform/MessageBox.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptFuncFamily.h"
#include "script/ScriptStatementCompile.h"
#include "shell/InputDevice.h"
#include "tables/StaffRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include "DialogInput.h"

#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>

namespace {
using namespace dialog_input;

// The clock, the message box log and the input device are shared by the whole program, so the
// fixture sets them before a test and clears them afterwards.
class ScriptFunc : public ::testing::Test {
protected:
    // The test clock starts well away from 0 because a wait_time that starts from 0 does not end,
    // and a get_time result of 0 would stall the wait tests.
    void SetUp() override {
        ScriptCallArgs::clock = test_clock;
        now_ms = 100000;
        platform_message_box_reset_log();
        no_event();
        input_device.repeat_key = input_device.repeat_char = 0;
    }
    void TearDown() override {
        // The clock is a static hook that outlives the fixture, so the real one has to be put
        // back.
        ScriptCallArgs::clock = Misc::get_time;
        platform_message_box_reset_log();
        no_event();
    }
    // The first call node of the script's first statement.
    static ScriptFuncNode* first_call(Compiled& s) {
        ScriptNode* n = s.root->get_child(1);
        // Goes down through first children until a node is a call. For an assignment or a WAIT
        // that is the call inside it, and null comes back when the path holds none.
        while (n && !n->as_call())
            n = n->get_child(1);
        return n ? n->as_call() : nullptr;
    }
};

// Pushing alone leaves the press in the queue, and fetching makes it the current event. It is
// stamped with the test clock, so now_ms must be moved before this is called.
void left_press() {
    InputEvent e = {};
    e.kind = EVENT_LEFT_PRESS;
    e.time = now_ms;
    input_device.push_event(e);
    input_device.fetch_event();
}
} // namespace

TEST_F(ScriptFunc, EveryBuiltinNameIsFoundInAnyCaseAndUnique) {
    for (int32_t i = 1; i <= ScriptFuncFamily::entry_count(); ++i) {
        const char* name = ScriptFuncFamily::get_entry(i)->name;
        std::string upper(name);
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // Comparing entries by address also proves the names unique: if two differed in case
        // alone, find would return the same entry for both and one comparison would fail.
        EXPECT_EQ(ScriptFuncFamily::find(upper.c_str()), ScriptFuncFamily::get_entry(i)) << name;
    }
    EXPECT_EQ(ScriptFuncFamily::find("no_such_builtin"), nullptr);
    EXPECT_GT(ScriptFuncFamily::entry_count(), 160);
}

TEST_F(ScriptFunc, HelloShowsItsValueAndGivesFifty) {
    // The answer has to be queued before the script runs, since the box opens during the run.
    platform_message_box_script({MBA_OK});
    Compiled s = compile("\"S\" { INT r  r = FUNC(\"HeLLo\", 5) EXIT }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "r"), "i:50");
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(), "5");

    // Nobody to answer: the box prints and the game goes on.
    if (platform_message_box_headless()) {
        // The one queued answer was used by the first script, so this box finds none and prints
        // its text. Capturing must begin before the run that prints.
        testing::internal::CaptureStderr();
        Compiled t = compile("\"S\" { INT r  r = FUNC(\"hello\", \"plain words\") EXIT }");
        EXPECT_EQ(t.root->run(4, nullptr), -1);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("plain words"), std::string::npos);
        EXPECT_EQ(variable(*t.root, "r"), "i:50");
    }
}

TEST_F(ScriptFunc, ConvertToStringRandomAndTheUnknownName) {
    // Some values are chosen to make the outcome certain: random between 3 and 3 can give nothing
    // but 3, and u is 9 beforehand, so a final 0 shows that the assignment took place.
    Compiled s = compile("\"S\" { STRING a  STRING b  STRING c  VECTOR v  INT r  INT u  u = 9\n"
                         " a = FUNC(\"convert_to_string\", 2.5)  b = FUNC(\"Convert_To_String\", 1234)\n"
                         " v = XYZ(1, 2, 3)  c = FUNC(\"convert_to_string\", v)\n"
                         " r = FUNC(\"random\", 3, 3)  u = FUNC(\"no_such_builtin\", 1) EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(variable(*s.root, "a"), std::string("s:") + misc.format_float(2.5, 1));
    EXPECT_EQ(variable(*s.root, "b"), std::string("s:") + misc.format_number(1234, 1));
    // A vector has no text form here, so the result is an empty string.
    EXPECT_EQ(variable(*s.root, "c"), "s:");
    EXPECT_EQ(variable(*s.root, "r"), "i:3");
    // A call without a result reads as the integer 0; the call itself keeps no value.
    EXPECT_EQ(variable(*s.root, "u"), "i:0");
}

TEST_F(ScriptFunc, AResultCellIsReusedByTheNextCall) {
    // Without EXIT the script can run again from the top, and n keeps its value between runs. The
    // first call therefore sees 0 and the second sees the 7 stored after it.
    Compiled s = compile("\"S\" { INT n  STRING a  a = FUNC(\"convert_to_string\", n)  n = 7 }");
    ASSERT_TRUE(s.ok);
    s.root->run(4, nullptr);
    ScriptFuncNode* call = first_call(s);
    ASSERT_NE(call, nullptr);
    ScriptValue* cell = call->value;
    EXPECT_EQ(value_text(call), "s:0");
    s.root->run(4, nullptr);
    // The address is unchanged while the content is new, so a pointer kept from an earlier call
    // shows the later result.
    EXPECT_EQ(call->value, cell);
    EXPECT_EQ(value_text(call), "s:7");
}

TEST_F(ScriptFunc, AnUnknownNameIsFinishedAtOnceInAWait) {
    Compiled s = compile("\"S\" { WAIT { FUNC(\"nothing_here\") } EXIT }");
    ASSERT_TRUE(s.ok);
    // Reaching EXIT in the first run shows that the WAIT did not hold. A call that was still
    // pending would give 0.
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(first_call(s)->value_type, 0);
}

TEST_F(ScriptFunc, WaitTimeEndsAfterItsDurationOnASkipClickAndNeverFromZero) {
    Compiled s =
        compile("\"S\" { INT t  t = FUNC(\"get_time\")  WAIT { FUNC(\"wait_time\", t, 2000) } EXIT }");
    ASSERT_TRUE(s.ok);
    // The wait starts at 100000 and is due at 102000. Later runs resume inside the WAIT; if they
    // read get_time again, t would move along with the clock and the last run below could not end.
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    now_ms += 1999;
    left_press(); // not skippable
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    no_event();
    // Now exactly 2000 have passed, and the wait ends on reaching its duration, not one step
    // later.
    now_ms += 1;
    EXPECT_EQ(s.root->run(4, nullptr), -1);

    // The extra argument 1 lets a click end the wait, which happens below without the clock
    // moving.
    Compiled k =
        compile("\"S\" { INT t  t = FUNC(\"get_time\")  WAIT { FUNC(\"wait_time\", t, 2000, 1) } EXIT }");
    EXPECT_EQ(k.root->run(4, nullptr), 0);
    left_press();
    EXPECT_EQ(k.root->run(4, nullptr), -1);
    no_event();

    Compiled z = compile("\"S\" { WAIT { FUNC(\"wait_time\", 0, 10) } EXIT }");
    EXPECT_EQ(z.root->run(4, nullptr), 0);
    // Far more than the duration of 10 goes by, so it is the start value of 0 that keeps the wait
    // open.
    now_ms += 1000000;
    EXPECT_EQ(z.root->run(4, nullptr), 0);
}

TEST_F(ScriptFunc, AMissingArgumentIsReportedOnceAndDoesNothing) {
    platform_message_box_script({MBA_OK});
    Compiled s = compile("\"S\" { INT r  r = 4  r = FUNC(\"random\", 3) }");
    ASSERT_TRUE(s.ok);
    s.root->set_name("ShortCall");
    s.root->run(4, nullptr);
    // The second run meets the same short call again, but the count of boxes stays at one.
    s.root->run(4, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    const std::string& text = platform_message_box_last_text();
    EXPECT_NE(text.find("ShortCall"), std::string::npos) << text;
    EXPECT_NE(text.find("random"), std::string::npos) << text;
    EXPECT_EQ(variable(*s.root, "r"), "i:0"); // nothing stored: read as 0
}

TEST_F(ScriptFunc, ARestaurantNoFirmCarriesIsAScriptErrorNotTheFirstFirm) {
    Firm first, named;
    first.name_id = 3;
    named.name_id = 5;
    enter_test_firm(first);
    enter_test_firm(named);
    // The match is the second firm entered, so the search does look at the name and does not
    // settle for the first entry.
    EXPECT_EQ(firm_array.find_by_restaurant_name(5), &named);
    EXPECT_EQ(firm_array.find_by_restaurant_name(4), nullptr);
    EXPECT_EQ(firm_array.find_by_restaurant_name(0), nullptr);

    platform_message_box_script({MBA_OK});
    Compiled s = compile("\"S\" { CAMERA(\"cam_fly_to_firm\", \"Nowhere Diner\") }");
    ASSERT_TRUE(s.ok);
    // Recording must begin before the run, or an empty log would prove nothing.
    call_log.start();
    s.root->run(4, nullptr);
    EXPECT_TRUE(call_log.lines().empty()); // no camera flight to an unrelated restaurant
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("Nowhere Diner"), std::string::npos);
    // The array points at the two local firms, so they must be taken out before this function
    // returns.
    forget_test_firms();
}

TEST_F(ScriptFunc, UnitsPlacesAndStaffAreFoundByTheSharedConventions) {
    Unit own, other, cook, cook_again;
    own.recno = 1;
    other.recno = 2;
    cook.recno = 3;
    cook_again.recno = 4;
    cook.staff_id = cook_again.staff_id = 2;
    // The order matters: a unit's position, counted from 1, equals its recno.
    unit_array.units = {&own, &other, &cook, &cook_again};
    Place shown;
    shown.player_unit_id = 2;
    place_view.shown_place = &shown;
    unit_name_res.names = {"Ada", "Bo", "Lin"};
    // Name ids count from 1, so the first record is Ada Bo and the second is Lin Ada. Both cooks
    // carry record 2.
    staff_res.records = {StaffInfo{.first_name_id = 1, .last_name_id = 2},
                         StaffInfo{.first_name_id = 3, .last_name_id = 1}};

    // Argument numbers below start after the function name: 0 is argument 1, and Lin and Ada are 4
    // and 5. A staff lookup takes two arguments, first name and last name.
    Compiled s = compile("\"S\" { FUNC(\"x\", 0, -1, 7, \"Lin\", \"Ada\", \"Nobody\", \"Ada\") }");
    ASSERT_TRUE(s.ok);
    ScriptFuncNode* call = first_call(s);
    // Arguments are evaluated before the readers below are built over the same call.
    call->evaluate_arguments(2, &own);
    ScriptCallArgs customer(*call, 2, &own), game(*call, 4, nullptr);
    EXPECT_EQ(customer.unit(1), &own);                 // 0: the owner's own unit
    EXPECT_EQ(game.unit(1), nullptr);                  // a game has no unit of its own
    EXPECT_EQ(customer.unit(2), &other);               // -1: the shown place's current unit
    EXPECT_EQ(customer.unit(2, true, false), nullptr); // -1 taken as a plain number
    EXPECT_EQ(customer.unit(3), nullptr);              // past the array
    EXPECT_EQ(customer.staff_unit(4), &cook_again);    // the last unit hired as that record
    EXPECT_EQ(customer.staff_unit(6), nullptr);
    // Finding no unit is an ordinary result, not a script error, even after the null results
    // above.
    EXPECT_FALSE(customer.failed);
    EXPECT_EQ(customer.place(4), nullptr); // no place carries that name

    // These tables are global and hold addresses of locals, so they are emptied before the locals
    // go.
    unit_array.units.clear();
    place_view.shown_place = nullptr;
    unit_name_res.names.clear();
    staff_res.records.clear();
}
