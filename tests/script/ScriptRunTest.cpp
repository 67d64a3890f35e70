/*
 * Compiles short script sources and runs them step by step, checking the variables, the calls made
 * and the reports shown. A root's run() gives 1 when the script reached its end, 0 when it is
 * suspended and goes on at the next run, and -1 when an EXIT ended it. RecordingFamily stands
 * behind FUNC: it logs each call and lets a test set a result or a number of busy polls. The box
 * log is shared by the program, so tests that check reports reset it before running. Sub-scripts
 * are read from files below the working directory, which ScriptFiles moves to a scratch folder.
 */
#include "core/ErrorReport.h"
#include "ScriptSupport.h"

#include "core/DamagedFixture.h"
#include "core/FileTestDir.h"
#include "platform/MessageBox.h"
#include "script/ScriptVariableNode.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// The value of ( expression ) assigned to nothing: an IF's condition is the expression.
std::string evaluate(const std::string& expression, int32_t* result = nullptr) {
    // The expression must bring its own parentheses, since it is pasted in directly as the
    // condition of the IF.
    Compiled s = compile("\"S\" { IF " + expression + " { } }");
    EXPECT_TRUE(s.ok) << expression << s.root->message.text;
    // An empty text equals none of the expected values, and the tree of a failed compile is not
    // walked.
    if (!s.ok) return "";
    // Children are numbered from 1: the first child of the root is the IF, and the first child of
    // the IF is its condition.
    ScriptNode* math = s.root->get_child(1)->get_child(1);
    // Only the condition is run, not the script, so its value can be read from the node
    // afterwards.
    const int32_t r = math->run(4, nullptr);
    if (result) *result = r;
    // The node's value is read only after a result of 1; any other result becomes the word
    // "error".
    return r == 1 ? value_text(math) : "error";
}
} // namespace

TEST(ScriptExpression, TypeRulesAndPrecedence) {
    // The rows show how operators group and which type comes out. 2 ^ 3 ^ 2 is 64, so powers group
    // from the left: (2 ^ 3) ^ 2. 1 || 0 && 0 is 1, so && binds tighter than ||. 7 / 2 is 3.5, so
    // dividing two integers gives a float, while an integer power beyond 32 bits stops at the
    // nearest limit. Texts and vectors mixed with numbers are errors.
    const std::pair<const char*, const char*> cases[] = {
        {"( 7 / 2 )", "f:3.5"},
        {"( 7 - 2 * 3 )", "i:1"},
        {"( 2 ^ 3 ^ 2 )", "i:64"},
        {"( 2 ^ 0.5 )", "f:1.41421"},
        {"( 1 < 2 && 3 > 4 || 1 )", "i:1"},
        {"( 1 || 0 && 0 )", "i:1"},
        {"( ( 1 || 0 ) && 0 )", "i:0"},
        {"( 5 + 2.5 )", "f:7.5"},
        {"( 5 == 5.0 )", "i:1"},
        {"( 7 - 2 - 1 )", "i:4"},
        {"( 2 * ( 3 + 4 ) )", "i:14"},
        {"( 1 / 0 )", "f:inf"},
        {"( -5 )", "i:-5"},
        {"( \"ab\" + \"cd\" )", "s:abcd"},
        {"( \"ab\" < \"b\" )", "i:1"},
        {"( \"a\" == \"A\" )", "i:0"},
        {"( XYZ(1, 2, 3) + XYZ(1, 1, 1) )", "v:2,3,4"},
        {"( XYZ(1, 2, 3) - XYZ(1, 1, 1) )", "v:0,1,2"},
        {"( XYZ(1, 2, 3) == XYZ(1, 2, 3.0) )", "i:1"},
        {"( XYZ(1, 2, 3) != XYZ(1, 2, 3) )", "i:0"},
        {"( \"a\" == 1 )", "error"},
        {"( \"a\" - \"b\" )", "error"},
        {"( \"a\" && \"b\" )", "error"},
        {"( XYZ(1, 2, 3) * XYZ(1, 2, 3) )", "error"},
        {"( XYZ(1, 2, 3) + 1 )", "error"},
        {"( 2 ^ 40 )", "i:2147483647"},
        {"( -2 ^ 41 )", "i:-2147483648"},
        {"( 99999999999 )", "i:2147483647"},
    };
    for (const auto& [expression, expected] : cases)
        EXPECT_EQ(evaluate(expression), expected) << expression;
    int32_t r = 0;
    evaluate("( \"a\" == 1 )", &r);
    // A type error has the result -2, which the word "error" in the table does not tell apart from
    // other failures.
    EXPECT_EQ(r, -2);
}

TEST(ScriptExpression, ConcatenationIsCutAt400) {
    // Twice 300 letters would be 600, so the joined text loses its last 200. The statement still
    // succeeds: a long text is cut, not refused.
    const std::string half = std::string(300, 'x');
    Compiled s = compile("\"S\" { STRING t  t = \"" + half + "\"  t = ( t + t ) }");
    ASSERT_TRUE(s.ok);
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "t"), "s:" + std::string(400, 'x'));
}

TEST(ScriptRun, NumbersConvertIntoTheVariablesTypeAndOtherTypesAreRefused) {
    platform_message_box_reset_log();
    // The first two lines of statements convert or fit; the six assignments on the last line are
    // all refused. An undeclared name such as nobody still compiles and fails only when it is run.
    Compiled s = compile("\"S\" { INT a INT b FLOAT f STRING t VECTOR v INT c\n"
                         " a = 2.7  b = -2.7  f = 3  t = \"kept\"  v = XYZ(1, 2, 3)  c = 9\n"
                         " c = \"long text\"  f = \"x\"  v = \"y\"  t = 5  v = 1  nobody = 1 }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    // 2.7 becomes 2 and -2.7 becomes -2: the fraction is dropped toward zero, not rounded down.
    EXPECT_EQ(variable(*s.root, "a"), "i:2");
    EXPECT_EQ(variable(*s.root, "b"), "i:-2");
    EXPECT_EQ(variable(*s.root, "f"), "f:3");
    EXPECT_EQ(variable(*s.root, "t"), "s:kept");
    EXPECT_EQ(variable(*s.root, "v"), "v:1,2,3");
    EXPECT_EQ(variable(*s.root, "c"), "i:9");
    // The refused statements are reported naming the script and the statement kind: one
    // report for the one cause (the same script, the same kind), not one per run.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(),
              "Script S: a statement of kind 17 failed and is passed over.");
    // The second run repeats all the refused assignments, and the count still stays at 1.
    s.root->run(4, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
}

TEST(ScriptRun, FloatsBeyondAnIntSaturateTowardZero) {
    Compiled s = compile("\"S\" { INT a INT b INT c INT d INT e\n"
                         " a = 10000000000.0  b = -10000000000.0  c = ( 0.0 / 0.0 )  d = 2147483520.0\n"
                         " e = -2147483648.0 }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    EXPECT_EQ(variable(*s.root, "a"), "i:2147483647");
    EXPECT_EQ(variable(*s.root, "b"), "i:-2147483648");
    // 0.0 / 0.0 is not a number, which has no nearest limit, so it becomes 0.
    EXPECT_EQ(variable(*s.root, "c"), "i:0");
    EXPECT_EQ(variable(*s.root, "d"), "i:2147483520"); // the largest float below 2^31 fits
    // -2147483648 is itself a float and the lowest 32-bit integer, so it converts exactly and
    // needs no cutting.
    EXPECT_EQ(variable(*s.root, "e"), "i:-2147483648");
}

TEST(ScriptRun, AnInitOnlyScriptRunsOnceAndCallsGetTheirArguments) {
    RecordingFamily f;
    Compiled s =
        compile("\"S\" { INIT { INT n  n = 4  FUNC(\"a\", n, 2.5, \"t\", XYZ(1,2,3))  FUNC(\"b\") } }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    // Two runs but one set of calls: INIT is done only once. The leading 4 is the first argument
    // given to run(), handed on to each call ahead of the script's own arguments.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"a(4,i:4,f:2.5,s:t,v:1,2,3)", "b(4)"}));
}

TEST(ScriptRun, ExitRewindsAndCompletedInitStaysDone) {
    RecordingFamily f;
    Compiled s = compile("\"S\" { INIT { FUNC(\"init\") } FUNC(\"a\") EXIT FUNC(\"never\") }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(2, nullptr), -1);
    EXPECT_EQ(s.root->run(2, nullptr), -1);
    // EXIT sends the script back to its start, so "a" is called again by the second run, while the
    // finished INIT is skipped.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"init(2)", "a(2)", "a(2)"}));
}

TEST(ScriptRun, WaitHoldsUntilEveryCallIsFinished) {
    RecordingFamily f;
    Compiled s = compile("\"S\" { INT r WAIT { FUNC(\"walk\") r = FUNC(\"talk\") } FUNC(\"after\") EXIT }");
    ASSERT_TRUE(s.ok);
    // The value a call gives once it is finished; the assignment inside the WAIT stores it in r.
    f.results["talk"] = 7;
    // Finished at once: the polls follow the starts in the same step.
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"walk(4)", "talk(4)", "after(4)"}));
    EXPECT_EQ(variable(*s.root, "r"), "i:7");

    f.calls.clear();
    // Two busy polls hold the script for two runs. The third run finds the call finished, leaves
    // the WAIT and reaches EXIT. It does not help that "walk" is ready earlier, since the WAIT
    // needs both.
    f.busy_polls["talk"] = 2;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"walk(4)", "talk(4)"})); // started once
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(f.calls.back(), "after(4)");
}

TEST(ScriptRun, GotoLeavesAnIfInsideAnIdBlockInTheSameStep) {
    RecordingFamily f;
    Compiled s =
        compile("\"S\" { INT x\n"
                " ID 1 { FUNC(\"one\") IF ( x == 0 ) { x = 1 GOTO :2 FUNC(\"no\") } FUNC(\"one-end\") }\n"
                " ID 2 { FUNC(\"two\") EXIT } }");
    ASSERT_TRUE(s.ok);
    // x is set before the jump, and neither "no" nor "one-end" is called: the GOTO leaves the IF
    // and the block around it, and ID 2 runs in the same step.
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"one(4)", "two(4)"}));
    f.calls.clear();
    // The block and the IF it left start again from their first statements.
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    // x kept its 1 over the EXIT, so the IF is false now. "one-end" is reached, and the script
    // walks from ID 1 into ID 2 without a jump.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"one(4)", "one-end(4)", "two(4)"}));
}

TEST(ScriptRun, GotoIntoABlockInAnIfBodySkipsTheCondition) {
    RecordingFamily f;
    Compiled s = compile(
        "\"S\" { GOTO :( 2 + 3 )\n IF ( 0 ) { FUNC(\"body\") ID 5 { FUNC(\"five\") } FUNC(\"tail\") }\n"
        " EXIT }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    // The target is computed, 2 + 3 = 5. The condition 0 is never asked and "body" is skipped;
    // after the block the rest of the IF's body runs on to "tail".
    EXPECT_EQ(f.calls, (std::vector<std::string>{"five(4)", "tail(4)"}));
}

TEST(ScriptRun, DuplicateIdsJumpToTheFirstClosedAndAMissingOneIsPassedOver) {
    RecordingFamily f;
    platform_message_box_reset_log();
    Compiled s = compile(
        "\"S\" { GOTO :9  GOTO :4 FUNC(\"no\")\n ID 4 { ID 4 { FUNC(\"inner\") EXIT } FUNC(\"outer\") } }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    // GOTO :9 finds no block and is passed over, so GOTO :4 runs next. Of the two blocks numbered
    // 4 the inner one closes first and wins, which is why "outer" is not called.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"inner(4)"}));
    EXPECT_EQ(platform_message_box_last_text(), "Script S: a statement of kind 9 failed and is passed over.");
}

// A float target cuts toward zero; one that no 32-bit ID number can be (or no number at all)
// is an error of the script, reported and passed over like a missing ID.
TEST(ScriptRun, GotoTargetsBeyondTheIdNumbersArePassedOver) {
    // 2147483647 has no float of its own and rounds up to 2147483648, one more than the largest
    // 32-bit integer. The last two targets are not a number and infinity.
    const char* beyond[] = {"10000000000.0", "-10000000000.0", "( 2147483647.0 )", "( 0.0 / 0.0 )",
                            "( 1.0 / 0.0 )"};
    for (const char* target : beyond) {
        RecordingFamily f;
        // Each case expects the same text, so one left in the log by the case before would satisfy
        // the check even if this case reported nothing.
        platform_message_box_reset_log();
        error_report.shown_texts.clear(); // each case a script of its own
        Compiled s = compile(std::string("\"S\" { ID 1 { FUNC(\"one\") } GOTO : ") + target +
                             " FUNC(\"after\") EXIT }");
        ASSERT_TRUE(s.ok) << target << s.root->message.text;
        EXPECT_EQ(s.root->run(4, nullptr), -1) << target;
        // ID 1 is simply walked through on the way to the GOTO, so "one" is called once; "after"
        // shows that the script went on behind the failed jump.
        EXPECT_EQ(f.calls, (std::vector<std::string>{"one(4)", "after(4)"})) << target;
        EXPECT_EQ(platform_message_box_last_text(),
                  "Script S: a statement of kind 9 failed and is passed over.")
            << target;
    }
    {
        // The kept reproducer: the script as the fuzzer found it.
        const std::vector<uint8_t> bytes = damaged_fixture("script/goto-float-1e10.txt");
        // Without this check a fixture that could not be read would be compiled as an empty
        // script.
        ASSERT_FALSE(bytes.empty());
        platform_message_box_reset_log();
        Compiled s = compile(std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(s.ok) << s.root->message.text;
        s.root->run(4, nullptr);
        EXPECT_EQ(platform_message_box_last_text(), "Script S: a statement of kind 9 failed and is passed over.");
    }
    RecordingFamily f;
    // 2.9 is cut to 2, so the jump lands in ID 2 and "no" is skipped.
    Compiled s = compile("\"S\" { GOTO : 2.9  FUNC(\"no\")  ID 2 { FUNC(\"two\") EXIT } }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), -1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"two(4)"}));
}

// A loop of jumps that never waits would hold the game in one step for ever: the step ends
// after its bound of jumps, reported once, and the next one goes on where it stopped.
TEST(ScriptRun, EndlessJumpsEndTheStepAtTheirBound) {
    platform_message_box_reset_log();
    Compiled s = compile("\"S\" { INT n  ID 1 { n = ( n + 1 )  GOTO : 1 } }");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    // The first pass adds 1 and each of the 10000 permitted jumps adds another, 10001 in all. The
    // next step adds as many again and reaches 20002, so the count of jumps starts afresh with
    // each step.
    EXPECT_EQ(variable(*s.root, "n"), "i:10001");
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(variable(*s.root, "n"), "i:20002");
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(),
              "Script S: more than 10000 jumps in one step without a WAIT; the step ends there.");
}

TEST(ScriptRun, AFalseIfFinishesAndATrueOneSuspendsInsideItsBody) {
    RecordingFamily f;
    Compiled s =
        compile("\"S\" { INT go  IF ( go ) { WAIT { FUNC(\"w\") } FUNC(\"b\") } FUNC(\"after\") go = 1 }");
    ASSERT_TRUE(s.ok);
    // go starts at 0, so the IF is passed. The last statement then sets it to 1 for the next run,
    // which starts from the top because this one reached the end.
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"after(4)"}));
    f.busy_polls["w"] = 1;
    EXPECT_EQ(s.root->run(4, nullptr), 0);
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    // The third run goes on inside the body, where the WAIT was holding. "w" is in the list once,
    // so it was not started again.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"after(4)", "w(4)", "b(4)", "after(4)"}));
}

// Scripts are looked up under SCRIPT\RPG relative to the working directory, so each test runs
// inside its own folder. The working directory belongs to the whole process and must be put back,
// before dir is destroyed.
class ScriptFiles : public ::testing::Test {
protected:
    FileTestDir dir;
    std::filesystem::path old_cwd;
    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(dir.dir);
    }
    void TearDown() override { std::filesystem::current_path(old_cwd); }
};

TEST_F(ScriptFiles, ASuspendedSubScriptHoldsItsStatementAndKeepsItsOwnScope) {
    RecordingFamily f;
    dir.write_text("SCRIPT/RPG/sub.txt", "\"Sub\" { INT x  WAIT { FUNC(\"sub\") } EXIT }");
    Compiled s = compile("\"S\" { INT x  x = 3  INT r  r = SCRIPT(\"sub.txt\")  FUNC(\"main\", r) }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    f.busy_polls["sub"] = 1;
    // The busy sub-script has no result yet, so r keeps 0 and "main" is called in the same step.
    EXPECT_EQ(s.root->run(4, nullptr), 1);
    // The assignment is not held; the sub-script's EXIT ends only its own pass.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"sub(4)", "main(4,i:0)"}));
    f.calls.clear();
    Compiled t = compile("\"S\" { SCRIPT(\"sub.txt\") FUNC(\"main\") }");
    f.busy_polls["sub"] = 1;
    // As a statement of its own, SCRIPT does hold the script that includes it: "main" has to wait
    // until the sub-script has finished.
    EXPECT_EQ(t.root->run(4, nullptr), 0);
    EXPECT_EQ(t.root->run(4, nullptr), 1);
    EXPECT_EQ(f.calls, (std::vector<std::string>{"sub(4)", "main(4)"}));
    // The first child of the SCRIPT statement is the root of the included script.
    ScriptNode* sub_root = t.root->get_child(1)->get_child(1);
    EXPECT_EQ(value_text(sub_root->find_variable("x")), "i:0");
    // No parent links the included script to the one including it.
    EXPECT_EQ(sub_root->parent, nullptr);
}

TEST_F(ScriptFiles, AScriptReachingItselfFailsNamingTheFile) {
    // a.txt and b.txt include each other, and b.txt writes the name in capitals: the circle has to
    // be noticed whatever the case.
    dir.write_text("SCRIPT/RPG/a.txt", "\"A\" { SCRIPT(\"b.txt\") }");
    dir.write_text("SCRIPT/RPG/b.txt", "\"B\" { SCRIPT(\"A.TXT\") }");
    dir.write_text("SCRIPT/RPG/self.txt", "\"Self\" { SCRIPT(\"self.txt\") }");
    for (const char* name : {"a.txt", "self.txt"}) {
        Compiled s = compile(std::string("\"S\" { SCRIPT(\"") + name + "\") }");
        EXPECT_FALSE(s.ok);
        EXPECT_NE(std::string(s.root->message.text).find("Script includes itself: "), std::string::npos)
            << s.root->message.text;
    }
    // A chain deeper than 16 files is refused too.
    for (int i = 1; i <= 20; ++i)
        dir.write_text("SCRIPT/RPG/d" + std::to_string(i) + ".txt",
                       "\"D\" { SCRIPT(\"d" + std::to_string(i + 1) + ".txt\") }");
    // The last file includes nothing, so the chain of 21 files is no circle and only its depth can
    // be refused, at the seventeenth file.
    dir.write_text("SCRIPT/RPG/d21.txt", "\"D\" { EXIT }");
    Compiled deep = compile("\"S\" { SCRIPT(\"d1.txt\") }");
    EXPECT_FALSE(deep.ok);
    EXPECT_NE(std::string(deep.root->message.text).find("Scripts nested more than 16 deep: d17.txt"),
              std::string::npos)
        << deep.root->message.text;
    // An empty or cut file fails its own compile, named, and the including one goes on.
    dir.write_text("SCRIPT/RPG/empty.txt", "");
    // The only closing brace belongs to the WAIT; the one for the script itself is missing.
    dir.write_text("SCRIPT/RPG/cut.txt", "\"Cut\" { WAIT { FUNC(\"x\") }");
    for (const char* name : {"empty.txt", "cut.txt"}) {
        platform_message_box_reset_log();
        Compiled s = compile(std::string("\"S\" { SCRIPT(\"") + name + "\") }");
        EXPECT_TRUE(s.ok);
        EXPECT_EQ(platform_message_box_shown_count(), 2);
        EXPECT_EQ(
            platform_message_box_last_text().rfind(std::string("Script SCRIPT\\RPG\\") + name + ":\n", 0), 0u)
            << platform_message_box_last_text();
        // The failed file leaves a root without children, so running the SCRIPT statement does
        // nothing and the including script reaches its end.
        EXPECT_EQ(s.root->get_child(1)->get_child(1)->child_count(), 0);
        EXPECT_EQ(s.root->run(4, nullptr), 1);
    }
}
