// A customer's own event script from the sample packs, and the frame step that shows a
// serious opinion in its hands.
#include "firm/FirmTestSupport.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "game/GameEventSys.h"
#include "item/ItemArray.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptVariableNode.h"

#include "../script/ScriptPacks.h"
#include "../unit/HeldItemTable.h"
#include "support/TestPaths.h"
#include "CustomerWorld.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace customer_world;

namespace {
// An INT variable of the script, -1 when it has none.
int32_t int_variable(ScriptStatementCompile& root, const char* name) {
    ScriptVariableNode* v = root.find_variable(name);
    const void* value = v ? v->get_value() : nullptr;
    // A missing variable leaves value null, and the && then stops before v is dereferenced. The -1
    // also covers a variable of another type, so a test that expects a count fails instead of
    // reading foreign bytes as an int.
    return value && v->get_value_type() == ScriptValue::INT ? *static_cast<const int32_t*>(value) : -1;
}

class CustomerScript : public CustomerWorld {
public:
    // Taken when the fixture is constructed, before SetUp changes the directory, so TearDown can
    // put the process back where later tests expect it.
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        CustomerWorld::SetUp();
        // The change of directory comes before script_res.init(), because the packs are looked up
        // from the folder that is current at that moment.
        std::filesystem::current_path(MV_GAME_DIR);
        script_res.init();
        // The tests compare box counts with fixed numbers, so boxes shown by earlier tests must be
        // forgotten first.
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // The guest lets go of its script while the script packs are still loaded. The directory
        // goes back before the base fixture cleans up.
        guest.unload_script();
        script_res.deinit();
        std::filesystem::current_path(here);
        CustomerWorld::TearDown();
    }
};
} // namespace

TEST_F(CustomerScript, TheSampleScriptLoadsOnTheFirstFrameAndStepsOnEachNext) {
    std::strcpy(visitor().script, "ADALANE.TXT");
    guest.run_script();
    ASSERT_NE(guest.script, nullptr);
    ASSERT_NE(guest.script_texts, nullptr); // SCRIPT\EXTRACTED\ADALANE_extracted.res
    EXPECT_EQ(guest.script->error_text(), std::string(ScriptStatementCompile::COMPILED_MESSAGE));
    // The call above only loaded and compiled the script. These three calls run it, so "frames"
    // ends at 3 after four calls and not at 4.
    for (int frame = 0; frame < 3; ++frame)
        guest.run_script();
    EXPECT_EQ(int_variable(*guest.script, "frames"), 3);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

TEST_F(CustomerScript, AChangedScriptIsLoadedAgainAndUnloadingDropsItsEvent) {
    std::strcpy(visitor().script, "ADALANE.TXT");
    guest.run_script();
    guest.run_script();
    // The event is planted under the guest's own number, so that its loss after the reload shows
    // that unloading cleans up by customer.
    game_event_sys.add_event(guest.recno, 2);
    ASSERT_NE(game_event_sys.find_event(guest.recno, 2), 0);
    // A script without extracted texts runs without them.
    visitor().set_script("WELCOME.TXT");
    ASSERT_EQ(visitor().script_set, 1);
    // One call does the whole exchange: it sees script_set raised, drops the old script with its
    // texts and event, loads the new one and lowers the flag again.
    guest.run_script();
    EXPECT_EQ(visitor().script_set, 0);
    EXPECT_EQ(game_event_sys.find_event(guest.recno, 2), 0);
    ASSERT_NE(guest.script, nullptr);
    EXPECT_EQ(guest.script_texts, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    guest.unload_script();
    EXPECT_EQ(guest.script, nullptr);
}

// A script that does not compile is reported with the compiler's text, and the customer goes
// on: its frames run nothing and it keeps its visit.
TEST_F(CustomerScript, ABrokenScriptIsReportedAndTheCustomerRunsOn) {
    {
        // The inner block ends the temporary folder's life before the sample packs are read again
        // below it.
        GameFolder dir;
        // The script opens a brace and never closes it, so the compiler runs into the end of the
        // text.
        write_script_packs(dir, {{ScriptRes::EVENT, {{"BROKEN.TXT", "\"Broken\" { FUNC(\"x\")"}}}});
        script_res.init();
        std::strcpy(visitor().script, "BROKEN.TXT");
        const int32_t task = guest.task.task_id;
        guest.run_script();
        ASSERT_NE(guest.script, nullptr);
        // A failed compile still leaves a root node, only without children. That non-null root is
        // why later frames find nothing to run and do not try to load again.
        EXPECT_EQ(guest.script->child_count(), 0);
        const std::string shown = platform_message_box_last_text();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the message may go on after it.
        EXPECT_EQ(shown.rfind("Script BROKEN.TXT:\nUnexpected end-of-file.", 0), 0u) << shown;
        // Counted after the first report, so the three frames below must leave it unchanged.
        const int32_t boxes = platform_message_box_shown_count();
        for (int frame = 0; frame < 3; ++frame)
            guest.run_script();
        EXPECT_EQ(platform_message_box_shown_count(), boxes) << "reported once";
        EXPECT_EQ(guest.task.task_id, task);
        EXPECT_EQ(guest.script_texts, nullptr) << "no extracted texts: not an error";
        guest.unload_script();
    }
    script_res.init(); // the sample's packs again, for the fixture's end
}

TEST_F(CustomerScript, ASeriousOpinionPutsOneComplaintItemInTheCustomersHands) {
    held_table::fill();
    ItemInfo& frown = item_res.items.emplace_back();
    std::snprintf(frown.name, sizeof frown.name, "FROWN");
    frown.item_class = 14, frown.item_type = UnitCustomer::COMPLAINT_ITEM_TYPE;
    frown.width = frown.height = 1;
    // Read after the append, the size is the item's own number counted from 1. The item_count
    // below must agree with it, and types is indexed by type number less one.
    frown.recno = int16_t(item_res.items.size());
    item_res.item_count = int32_t(item_res.items.size());
    item_res.types[UnitCustomer::COMPLAINT_ITEM_TYPE - 1].flags = 2;
    // Opinion numbers count from 1, so opinion 1 has seriousness 3 and opinion 2 has seriousness
    // 4. The first alone must leave the hands empty.
    opinion_fixture_entries({3, 4});
    guest.add_opinion(1);
    guest.pre_process_role();
    EXPECT_FALSE(guest.holds_item_type(UnitCustomer::COMPLAINT_ITEM_TYPE)); // seriousness 3
    guest.add_opinion(2);
    guest.pre_process_role();
    EXPECT_TRUE(guest.holds_item_type(UnitCustomer::COMPLAINT_ITEM_TYPE));
    guest.pre_process_role(); // the next frame finds it held
    // Counting the filled hand slots, and not only asking for the type, shows that the second
    // frame did not put another item into the other hand.
    int held = 0;
    for (int32_t item : guest.hand_items)
        held += item != 0;
    EXPECT_EQ(held, 1);
    // A customer holding a cup takes nothing.
    UnitCustomer other;
    other.recno = 2, other.visitor_id = 1;
    stand_on_test_storey(other, firms[0]);
    // This customer also holds the opinion of seriousness 4, so the cup is the one thing that
    // keeps the complaint item away.
    other.attach_item(held_table::CUP, 2, 10);
    other.add_opinion(2);
    other.pre_process_role();
    EXPECT_FALSE(other.holds_item_type(UnitCustomer::COMPLAINT_ITEM_TYPE));
    opinion_fixture_clear();
    // Items are freed while the item table that describes them is still filled.
    item_array.free_all();
    held_table::clear();
}
