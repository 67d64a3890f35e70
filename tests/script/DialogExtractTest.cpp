// Dialogue text extraction and the localisation check: which arguments of which calls are
// dialogue, where in a tree they are found, the record numbering and the log.
#include "ScriptSupport.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "script/DialogTextRes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
// What the operation writes for a compiled script.
template <class Write> std::string written(const std::string& script, Write write) {
    FileTestDir dir;
    Compiled c = compile(script);
    EXPECT_TRUE(c.ok) << c.root->message.text;
    File out;
    out.file_create(dir.path("out").c_str());
    write(*c.root, out);
    out.file_close();
    const std::vector<uint8_t> bytes = dir.read("out");
    return std::string(bytes.begin(), bytes.end());
}

std::string extract(const std::string& script, int32_t& counter) {
    return written(script, [&](ScriptNode& root, File& out) { root.extract_dialog(counter, &out); });
}

std::string records(int32_t first, const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", first++);
        out += std::string(number) + "\r\n" + text + "\r\n" + text + "\r\n~\r\n";
    }
    return out;
}
} // namespace

TEST(DialogExtract, TheTextArgumentsOfEachDialogueCall) {
    struct Case {
        const char* call;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {R"(DIALOG("add_dialog", 1, "Hello"))", {"Hello"}},
        {R"(DIALOG("Add_Customer_Dialog", 1, "Hi", 2))", {"Hi"}},
        {R"(dialog("ADD_CHEF_DIALOG", 1, "Yes chef"))", {"Yes chef"}},
        // A number, a text, a choice, a number, a choice and a number: arguments 2, 3 and 5.
        {R"(DIALOG("add_choice_dialog", 1, "Tea?", "Yes", 1, "No", 0))", {"Tea?", "Yes", "No"}},
        // The first int among arguments 3, 5, 7 ... ends the choices.
        {R"(DIALOG("add_customer_choice_dialog", 1, "Q", "A", 1, 5, 0, "never", 1))", {"Q", "A"}},
        {R"(DIALOG("add_chef_choice_dialog", 1, "Q", 3, "not a choice"))", {"Q"}},
        {R"(DIALOG("localize_dialog", "Good night"))", {"Good night"}},
        {R"(FUNC("set_cinematics_dialog", "Later that day"))", {"Later that day"}},
        // An empty cinematic text is a record; an empty conversation line is none.
        {R"(FUNC("set_cinematics_text_paragraph_text", ""))", {""}},
        {R"(DIALOG("add_dialog", 1, ""))", {}},
        // A text built by an expression is taken as it evaluates.
        {R"(DIALOG("add_dialog", 1, ( "Soup" + " of the day" )))", {"Soup of the day"}},
        // A name under the other family, a call that shows no dialogue, too few arguments,
        // a number where the text should be.
        {R"(DIALOG("set_cinematics_dialog", "x"))", {}},
        {R"(FUNC("add_dialog", 1, "x"))", {}},
        {R"(DIALOG("del_dialog", "x", "y"))", {}},
        {R"(DIALOG("add_dialog", 1))", {}},
        {R"(DIALOG("add_dialog", 1, 2))", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        int32_t counter = 1;
        EXPECT_EQ(extract(std::string("\"S\" { ") + c.call + " }", counter), records(1, c.texts));
        EXPECT_EQ(counter, 1 + int32_t(c.texts.size()));
    }
}

// Calls are found in every block and inside the arguments of other calls, in source order,
// and the numbers run on from one script to the next.
TEST(DialogExtract, NestedCallsAndNumbersAcrossScripts) {
    const std::string first = R"("First" {
        STRING said
        INIT { DIALOG("add_dialog", 0, "one") }
        ID 4 { IF (1 == 1) { WAIT { DIALOG("add_dialog", 0, "two") } } }
        FUNC("wait_time", DIALOG("localize_dialog", "three"))
        said = DIALOG("localize_dialog", "four")
        RESET { FUNC("set_cinematics_dialog", "five") }
    })";
    int32_t counter = 1;
    EXPECT_EQ(extract(first, counter), records(1, {"one", "two", "three", "four", "five"}));
    EXPECT_EQ(extract(R"("Second" { DIALOG("add_dialog", 0, "six") })", counter), records(6, {"six"}));
    EXPECT_EQ(counter, 7);

    counter = 999;
    EXPECT_EQ(extract(first, counter).substr(0, 3), "999");
    EXPECT_EQ(records(999, {"a", "b"}), "999\r\na\r\na\r\n~\r\n1000\r\nb\r\nb\r\n~\r\n");
}

TEST(DialogExtract, TheCheckLogsWhatTheTextsDoNotHold) {
    FileTestDir dir;
    dir.write_text("texts.res", "001\r\nhello THERE\r\nBonjour\r\n~\r\n");
    DialogTextRes texts;
    ASSERT_EQ(texts.load(dir.path("texts.res").c_str()), 1);
    const std::string script = R"("S" {
        DIALOG("add_dialog", 0, "Hello there")
        DIALOG("add_dialog", 0, "Hello there ")
        DIALOG("add_dialog", 0, "")
        WAIT { FUNC("set_cinematics_dialog", "") }
        DIALOG("add_choice_dialog", 0, "Which?", "This", 1, "That", 1)
    })";
    const std::string log =
        written(script, [&](ScriptNode& root, File& out) { root.check_localized(&texts, &out); });
    EXPECT_EQ(log, "Hello there \r\n~\r\n\r\n~\r\nWhich?\r\n~\r\nThis\r\n~\r\nThat\r\n~\r\n");

    // Without texts every line is missing.
    DialogTextRes none;
    const std::string all = written(R"("S" { DIALOG("add_dialog", 0, "Hello there") })",
                                    [&](ScriptNode& root, File& out) { root.check_localized(&none, &out); });
    EXPECT_EQ(all, "Hello there\r\n~\r\n");
}
