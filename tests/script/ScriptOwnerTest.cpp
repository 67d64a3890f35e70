// What every owner does with its script: compile it from the event pack with its own
// dialogue texts, and go on without it when it is missing, empty or cut short.
#include "core/ErrorReport.h"
#include "ScriptPacks.h"
#include "ScriptSupport.h"
#include "platform/MessageBox.h"
#include "script/DialogTextRes.h"
#include "script/ScriptOwner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ScriptOwner, CompilesFromThePackWithItsOwnTexts) {
    GameFolder dir;
    write_script_packs(
        dir, {{ScriptRes::EVENT, {{"TALK.TXT", std::string("\"Talk\" { FUNC(\"hello\") }\0", 26)}}}});
    dir.write_text("SCRIPT/EXTRACTED/TALK_extracted.res", "001\r\nHi\r\nSalut\r\n~\r\n");
    script_res.init();
    RecordingFamily f;
    ScriptStatementCompile* root = ScriptOwner::compile("talk.txt");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->run(4, nullptr), 1);
    EXPECT_EQ(f.calls, std::vector<std::string>{"hello(4)"});
    // The texts are named after the bare script name.
    DialogTextRes* texts = ScriptOwner::load_texts("SCRIPT\\RPG\\talk.txt");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->find_code("hi"), 1);
    EXPECT_EQ(ScriptOwner::load_texts("OTHER.TXT"), nullptr);
    ScriptOwner::free(root, texts);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(texts, nullptr);
    script_res.deinit();
}

// A script that does not compile is reported naming it and leaves a root that runs nothing; a
// missing one leaves no root. Either way the owner goes on.
TEST(ScriptOwner, AMissingEmptyOrCutScriptRunsNothing) {
    GameFolder dir;
    write_script_packs(dir, {{ScriptRes::EVENT,
                              {{"EMPTY.TXT", ""},
                               {"BRACE.TXT", "\"Brace\" { FUNC(\"x\")"},
                               {"QUOTE.TXT", "\"Quote\" { FUNC(\"x\", \"open"},
                               {"ZERO.TXT", std::string("\"Zero\" { FUNC(\"x\")\0 }", 22)}}}});
    script_res.init();
    RecordingFamily f;
    const std::pair<const char*, const char*> cases[] = {
        {"EMPTY.TXT", "This script is too small to be valid."},
        {"BRACE.TXT", "Unexpected end-of-file."},
        {"QUOTE.TXT", "Unexpected end-of-file."},
        {"ZERO.TXT", "Unexpected end-of-file."},
    };
    for (const auto& [name, message] : cases) {
        SCOPED_TRACE(name);
        platform_message_box_reset_log();
        error_report.shown_texts.clear(); // each case a cause of its own
        ScriptStatementCompile* root = ScriptOwner::compile(name);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->child_count(), 0);
        const std::string shown = platform_message_box_last_text();
        EXPECT_EQ(shown.rfind(std::string("Script ") + name + ":\n" + message, 0), 0u) << shown;
        EXPECT_EQ(platform_message_box_shown_count(), 2); // the compile's report, then the owner's
        EXPECT_EQ(root->run(4, nullptr), 1);
        DialogTextRes* texts = nullptr;
        ScriptOwner::free(root, texts);
    }
    EXPECT_TRUE(f.calls.empty());
    // A script the pack lacks: reported, and its owner holds a root that runs nothing.
    ScriptStatementCompile* gone = ScriptOwner::compile("GONE.TXT");
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->child_count(), 0);
    EXPECT_EQ(platform_message_box_last_text(), "Script file not found - SSCRIPT.RES : GONE.TXT ");
    DialogTextRes* no_texts = nullptr;
    ScriptOwner::free(gone, no_texts);
    script_res.deinit();
}
