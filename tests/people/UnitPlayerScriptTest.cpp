// The avatar's own event script from the sample packs: compiled, stepped every frame whatever
// its task, its dialogue texts found under the bare name, and a name too long for its field
// refused.
#include "platform/MessageBox.h"
#include "people/UnitPlayer.h"
#include "script/ScriptRes.h"
#include "script/ScriptStatementCompile.h"
#include "script/ScriptVariableNode.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
int32_t avatar_script_int(ScriptStatementCompile& root, const char* name) {
    ScriptVariableNode* v = root.find_variable(name);
    const void* value = v ? v->get_value() : nullptr;
    return value && v->get_value_type() == ScriptValue::INT ? *static_cast<const int32_t*>(value) : -1;
}

class AvatarScript : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    UnitPlayer avatar;
    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        script_res.init();
        platform_message_box_reset_log();
    }
    void TearDown() override {
        avatar.unload_script();
        script_res.deinit();
        std::filesystem::current_path(here);
    }
};
} // namespace

TEST_F(AvatarScript, TheScriptStepsOnEveryFrameAlsoWhileATaskIsSet) {
    EXPECT_NE(avatar.load_script("ADALANE.TXT"), 0) << "its dialogue texts were read";
    ASSERT_NE(avatar.get_script(), nullptr);
    ASSERT_NE(avatar.get_dialogue(), nullptr);
    EXPECT_STREQ(avatar.get_script_name(), "ADALANE.TXT");
    EXPECT_EQ(avatar.get_script()->error_text(), std::string(ScriptStatementCompile::COMPILED_MESSAGE));
    avatar.task.task_id = UnitPlayer::TASK_WALK_AROUND; // the frame's default-task slot runs regardless
    for (int frame = 0; frame < 3; ++frame)
        avatar.ensure_default_task();
    EXPECT_EQ(avatar_script_int(*avatar.get_script(), "frames"), 3);
    avatar.task.task_id = 0;
    avatar.unload_script();
    EXPECT_EQ(avatar.get_script(), nullptr);
    EXPECT_EQ(avatar.get_dialogue(), nullptr);
    EXPECT_STREQ(avatar.get_script_name(), "");
    avatar.ensure_default_task(); // nothing to run
}

TEST_F(AvatarScript, TheDialogueFileIsLookedUpUnderTheBareName) {
    // The pack names its scripts without folders: the script is reported missing, and the
    // texts are still those of the bare name.
    avatar.load_script("SCRIPT\\RPG\\ADALANE.TXT");
    EXPECT_NE(avatar.get_dialogue(), nullptr);
    EXPECT_STREQ(avatar.get_script_name(), "SCRIPT\\RPG\\ADALANE.TXT");
    // A script without texts runs without them.
    EXPECT_EQ(avatar.load_script("WELCOME.TXT"), 0);
    EXPECT_NE(avatar.get_script(), nullptr);
    EXPECT_EQ(avatar.get_dialogue(), nullptr);
}

TEST_F(AvatarScript, ANameLongerThanItsFieldIsRefusedAndNothingLoaded) {
    const std::string longest(260, 'A'), too_long(261, 'B');
    platform_message_box_reset_log();
    EXPECT_EQ(avatar.load_script(too_long.c_str()), 0);
    EXPECT_EQ(avatar.get_script(), nullptr);
    EXPECT_STREQ(avatar.get_script_name(), "");
    EXPECT_EQ(platform_message_box_last_text().rfind("Script " + std::string(100, 'B'), 0), 0u) << "the report names it";
    avatar.load_script(longest.c_str()); // fits: looked up (and reported missing by the pack)
    EXPECT_EQ(avatar.get_script_name(), longest);
}
