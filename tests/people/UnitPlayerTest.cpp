// The avatar's shown name: at most 32 characters, kept in its saved block, and a block whose
// name has no end refused.
#include "core/File.h"
#include "people/UnitPlayer.h"
#include "platform/MessageBox.h"

#include "../core/FileTestDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Round-trips avatars through a temporary save file, steps avatar tasks by hand on a staged
// restaurant, and checks the pose chosen in a story scene. The saved-block tests write a block
// with write_role, inspect or alter its raw bytes, and load it into a second avatar with
// read_role. The task tests set a task and then call a frame helper that either completes the
// running order or runs the task, collecting order ids on the way. The pose and stroll tests also
// change shared tables or the current directory and put them back by hand.
class AvatarName : public ::testing::Test {
protected:
    FileTestDir tmp;
    // Returns the raw bytes that write_role put into P.SAV. A failed write is reported but does
    // not stop the test, so check the size before indexing into the result.
    std::vector<uint8_t> saved(UnitPlayer& p) {
        File out;
        out.file_create(tmp.path("P.SAV").c_str(), 0);
        EXPECT_EQ(p.write_role(&out), 1);
        out.file_close();
        return tmp.read("P.SAV");
    }
    // Feeds the bytes to read_role under another file name, IN.SAV, which the refusal test looks
    // for in the message. The file is closed whether or not the block was accepted.
    bool read_back(UnitPlayer& p, const std::vector<uint8_t>& bytes) {
        tmp.write("IN.SAV", bytes);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = p.read_role(&in) != 0;
        in.file_close();
        return ok;
    }
};
} // namespace

TEST_F(AvatarName, ThirtyTwoCharactersAreKeptAndSavedAndThirtyThreeIgnored) {
    UnitPlayer p;
    const std::string kept(32, 'k');
    p.set_display_name(kept.c_str());
    EXPECT_EQ(p.get_display_name(), kept);
    // One character over the limit drops the whole new name; it is not cut to 32, or the field
    // would now hold x's.
    p.set_display_name(std::string(33, 'x').c_str());
    EXPECT_EQ(p.get_display_name(), kept) << "too long for its field: ignored";
    const std::vector<uint8_t> bytes = saved(p);
    ASSERT_EQ(bytes.size(), 312u);
    // The name field starts at byte 269. Building the string stops at the first zero, so equality
    // also proves a terminator right after the 32 characters, at byte 301.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[269])), kept);
    UnitPlayer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_EQ(back.get_display_name(), kept);
}

// The display name is the avatar's own: the unit's `name` is another field, and a shorter name
// leaves no trace of the longer one in the saved field. What it stands for survives with it.
TEST_F(AvatarName, TheDisplayNameIsItsOwnAndAShorterOneClearsTheField) {
    UnitPlayer p;
    p.name = "Unit name";
    // The long name goes in first so that leftovers of it would show up behind "Tom" in the saved
    // field.
    p.set_display_name(std::string(32, 'k').c_str());
    p.set_display_name("Tom");
    p.player_view = 1, p.staff_link = 7;
    EXPECT_EQ(p.name, "Unit name");
    EXPECT_STREQ(UnitPlayer::speaker_name(p), "Tom");
    const std::vector<uint8_t> bytes = saved(p);
    ASSERT_EQ(bytes.size(), 312u);
    // "Tom" fills bytes 269 to 271, so the 30 bytes from 272 to 301, terminator included, must be
    // zero.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 272, bytes.begin() + 302), std::vector<uint8_t>(30, 0));
    UnitPlayer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_STREQ(back.get_display_name(), "Tom");
    EXPECT_EQ(back.name, "") << "the unit's own name is not the shown one";
    EXPECT_EQ(back.player_view, 1);
    EXPECT_EQ(back.staff_link, 7);
    EXPECT_EQ(saved(back), bytes) << "written again byte for byte";
}

TEST_F(AvatarName, ABlockWhoseNameHasNoEndIsRefused) {
    UnitPlayer p;
    p.set_display_name("Tom");
    std::vector<uint8_t> bytes = saved(p);
    // Overwrites 33 bytes, 269 to 301, which is 32 characters plus the terminator, so no zero is
    // left inside the field.
    for (size_t i = 269; i < 302; ++i)
        bytes[i] = 'x';
    UnitPlayer back;
    // A name set beforehand shows whether a refused read has already touched the avatar.
    back.set_display_name("Kept");
    platform_message_box_reset_log();
    EXPECT_FALSE(read_back(back, bytes));
    EXPECT_EQ(back.get_display_name(), std::string("Kept")) << "left as it was";
    EXPECT_NE(platform_message_box_last_text().find("IN.SAV"), std::string::npos) << "the message names the file";
}

// ---- the tasks its script gives it ----

#include "RestaurantStage.h"
#include "people/UnitPlayer.h"

namespace {
using namespace restaurant_stage;

class AvatarTasks : public RestaurantStage {
protected:
    UnitPlayer* avatar = nullptr;
    void SetUp() override {
        RestaurantStage::SetUp();
        avatar = &add_unit<UnitPlayer>(1, 10, 20, Unit::TYPE_PLAYER);
    }
    // One frame of its task level: a running order ends well (a seat taken or left shows in
    // its flags), else its task runs; the orders seen.
    void frame(std::vector<int32_t>& orders) {
        // An order and a task pass never share a call: an order given in one call is completed by
        // the next, and the task goes on in the one after.
        UnitPlayer& u = *avatar;
        if (u.order.is_real()) {
            const int32_t id = u.order.order_id;
            orders.push_back(id);
            // The seat method counts from 1 at SIT_FRONT, leaving 0 for a unit that is not seated.
            if (id >= UnitOrder::SIT_FRONT && id <= UnitOrder::SIT_BOOTH)
                u.flags |= Unit::FLAG_SEATED, u.seat_method = uint8_t(id - UnitOrder::SIT_FRONT + 1);
            if (id >= UnitOrder::STAND_UP_FRONT && id <= UnitOrder::STAND_UP_BOOTH)
                u.flags &= uint8_t(~Unit::FLAG_SEATED), u.seat_method = 0;
            // Must follow the flag changes above, because is_seated() decides between the seated
            // and the idle action.
            u.action = UnitAction(u.is_seated() ? UnitAction::SEATED : UnitAction::IDLE, 0, 0, 0);
            u.pending_order = u.rest_order();
            u.end_order(1);
            return;
        }
        u.task_process();
    }
};
} // namespace

TEST_F(AvatarTasks, WalkingAboutGoesToAFreeSpotAndEnds) {
    avatar->set_task(UnitPlayer::TASK_WALK_AROUND, 0);
    EXPECT_EQ(avatar->task.task_step, UnitPlayer::STEP_WALK_START);
    std::vector<int32_t> orders;
    // The cap of ten frames makes a task that never ends fail the checks below instead of hanging
    // the test.
    for (int i = 0; i < 10 && avatar->task.task_id; ++i)
        frame(orders);
    EXPECT_EQ(orders, (std::vector<int32_t>{UnitOrder::MOVE}));
    EXPECT_EQ(avatar->task.task_id, 0);
    EXPECT_EQ(avatar->last_task.task_id, UnitPlayer::TASK_WALK_AROUND);
}

TEST_F(AvatarTasks, SittingAWhileTakesAFreeSeatSitsItsMinutesAndGivesItBack) {
    avatar->set_task(UnitPlayer::TASK_SIT_AWHILE, 7);
    std::vector<int32_t> orders, steps;
    int32_t chair = 0;
    for (int i = 0; i < 20 && avatar->task.task_id; ++i) {
        // Looked at before frame(), which would end the order. The seat has to be noted now
        // because use_item is back to 0 once the task is over.
        if (avatar->order.order_id == UnitOrder::SIT_AWHILE) {
            EXPECT_EQ(avatar->order.param, 7) << "seated for its minutes";
            chair = avatar->use_item;
        }
        steps.push_back(avatar->task.task_step);
        frame(orders);
    }
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_TRUE(orders[0] == UnitOrder::SIT_FRONT || orders[0] == UnitOrder::SIT_BACK);
    EXPECT_EQ(orders[1], UnitOrder::SIT_AWHILE);
    // Relies on each stand-up order id lying three after the matching sit id, so the front or back
    // choice made at the start decides the expected value.
    EXPECT_EQ(orders[2], orders[0] + 3) << "stands up the way it sat";
    EXPECT_EQ(avatar->task.task_id, 0);
    EXPECT_EQ(avatar->use_item, 0);
    ASSERT_NE(item_array.get(chair), nullptr);
    EXPECT_LT(item_array.get(chair)->find_user_slot(avatar->recno), 0) << "the seat is free again";
}

// Each end handler rests the unit and finishes its task itself: the task that finishing resumes
// from the stack stays the current one.
TEST_F(AvatarTasks, EndingATaskLeavesTheStackedTaskInPlace) {
    // In the first round the stacked and the ended task are both TASK_WALK_AROUND, so the id alone
    // proves nothing there; the step and the empty stack show that the stacked one came back.
    // Finishing twice would also end the resumed walk.
    for (int32_t task : {UnitPlayer::TASK_WALK_AROUND, UnitPlayer::TASK_SIT_AWHILE}) {
        SCOPED_TRACE(task);
        avatar->end_task();
        avatar->set_task(UnitPlayer::TASK_WALK_AROUND, 0);
        avatar->push_task(0);
        avatar->set_task(task, 3);
        avatar->task_end();
        EXPECT_EQ(avatar->task.task_id, UnitPlayer::TASK_WALK_AROUND);
        EXPECT_EQ(avatar->task.task_step, UnitPlayer::STEP_WALK) << "resumed with the end's event";
        EXPECT_EQ(avatar->task_stack_depth, 0);
    }
}

// ---- its pose in the ending scene ----

#include "interior/FloorArray.h"
#include "item/ModelRes.h"
#include "tables/PlaceNameRes.h"
#include "view/PlaceView.h"

#include "support/StoryScene.h"

// A look whose walk stands in another animation: story character 2 walks on its own walk in
// the ending scene, everybody else, and it anywhere else, takes the look's.
TEST(AvatarPose, StoryCharacterTwoKeepsItsWalkOnlyInTheEndingScene) {
    Place* place = new Place;
    const int16_t place_no = int16_t(floor_array.add(place));
    place_view.set_place(place_no);
    UniqueModel& look = model_res.uniques.emplace_back();
    look.action_1 = 5;
    struct Case {
        const char* script;
        int16_t character, anim;
        bool kept;
    } cases[] = {
        {"Ending.txt", 2, UnitAction::WALK, true},     {"Ending.txt", 2, UnitAction::TURN, true},
        {"Ending.txt", 1, UnitAction::WALK, false},    {"SCRIPT\\RPG\\Intro.txt", 2, UnitAction::WALK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " " + std::to_string(c.character) + " " + std::to_string(c.anim));
        ASSERT_TRUE(make_story_scene(*place, c.script));
        UnitPlayer p;
        // The look number is one-based: the size after emplace_back names the entry just added.
        p.appearance.unique_model = int16_t(model_res.uniques.size());
        p.character_id = c.character;
        p.anim_id = c.anim;
        p.anim_frame = 3;
        p.update_pose();
        EXPECT_EQ(p.anim_id, c.kept ? c.anim : 5);
        // A replaced walk is remembered here while anim_id holds the look's 5; -1 together with
        // flag 255 means nothing was replaced.
        EXPECT_EQ(p.pending_anim_id, c.kept ? -1 : c.anim);
        EXPECT_EQ(p.pending_anim_flag, c.kept ? 255 : 0);
        if (c.kept) EXPECT_EQ(p.anim_frame, 3);
    }
    // The view lets go of the place before the floor array drops it, so it is not left showing a
    // removed number.
    place_view.set_place(0);
    floor_array.del(place_no);
    place_name_res.deinit();
    model_res.uniques.clear();
}

// ---- the sample stroll script ----

#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptVariableNode.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>

// The figure's own script gives it its tasks: it walks about, sits a while, talks, and starts
// again, one script step a frame beside its task.
TEST_F(AvatarTasks, TheSampleStrollWalksSitsAndTalksInTurn) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    platform_message_box_reset_log();
    avatar->load_script("STROLL.TXT");
    EXPECT_NE(avatar->get_dialogue(), nullptr) << "SCRIPT\\EXTRACTED\\STROLL_extracted.res";
    std::vector<int32_t> orders, tasks;
    for (int i = 0; i < 60; ++i) {
        // Steps the script first, so a task it sets can already run in the same round's frame().
        avatar->ensure_default_task();
        // Notes a task when it differs from the last one noted. A task lasting many frames counts
        // once, and the gaps with no task are skipped.
        if (avatar->task.task_id && (tasks.empty() || tasks.back() != avatar->task.task_id))
            tasks.push_back(avatar->task.task_id);
        frame(orders);
    }
    ScriptVariableNode* rounds = avatar->get_script()->find_variable("rounds");
    // Read before unload_script, since the variable belongs to the script. A missing variable
    // gives -1 and fails the round check.
    const int32_t done = rounds ? *static_cast<const int32_t*>(rounds->get_value()) : -1;
    const int32_t messages = platform_message_box_shown_count();
    avatar->unload_script();
    script_res.deinit();
    std::filesystem::current_path(here);

    // The checks wait until the directory and script pack are restored, so a failing ASSERT cannot
    // leave them changed for later tests.
    EXPECT_GE(done, 2) << "the stroll goes round";
    ASSERT_GE(tasks.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(tasks.begin(), tasks.begin() + 4),
              (std::vector<int32_t>{UnitPlayer::TASK_WALK_AROUND, UnitPlayer::TASK_SIT_AWHILE,
                                    UnitPlayer::TASK_WALK_AROUND, UnitPlayer::TASK_SIT_AWHILE}));
    EXPECT_NE(std::find(orders.begin(), orders.end(), int32_t(UnitOrder::STAND_TALK)), orders.end());
    EXPECT_EQ(messages, 0);
}
