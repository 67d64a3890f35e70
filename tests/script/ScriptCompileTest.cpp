/*
 * Compiles short script texts and compares the report, the tree and the variables that come out
 * with fixed expectations. The failing texts are checked by message and line, and must leave a
 * root with nothing to run. The accepted ones are checked mostly through dump, which turns a tree
 * into one line of text, so a change in that notation breaks these expectations too. The last test
 * also runs its script, because values reach variables at run time and not while compiling.
 */
#include "ScriptSupport.h"

#include "script/ScriptIdNode.h"
#include "script/ScriptVariableNode.h"

#include <gtest/gtest.h>

// Every message a compile can give, with the line it reports.
TEST(ScriptCompile, EveryMessageWithItsLine) {
    // The message field holds the first line of the report without its newline, and line counts
    // from 1.
    struct Case {
        const char* text;
        const char* message;
        int32_t line;
    };
    const Case cases[] = {
        {"\"S\"", "This script is too small to be valid.", 1},
        {"S {\n}", "Must name script.", 1},
        {"\"S\"\nEXIT }", "Missing opening brace for Script block.", 2},
        {"\"S\" {\n ID x { } }", "Expecting int after ID.", 2},
        {"\"S\" {\n ID 1 EXIT }", "Expecting '{' after ID.", 2},
        {"\"S\" { INIT\n EXIT }", "Expecting '{' after Init.", 2},
        {"\"S\" { RESET EXIT }", "Expecting '{' after Reset.", 1},
        {"\"S\" { WAIT EXIT }", "Expecting '{' after Wait.", 1},
        {"\"S\" { WAIT { EXIT } }", "Expecting '}' after Wait.", 1},
        {"\"S\" { CHOICE ( }", "Expecting '{' after Choice.", 1},
        {"\"S\" { CHOICE { \"a\" \"b\" } }", "Expecting '}' after Choice.", 1},
        {"\"S\" { IF ( 1 ) EXIT }", "Expecting { for the IF!", 1},
        {"\"S\" { IF 1 { } }", "Expecting (!", 1},
        {"\"S\" { SPEAKER \"a\" }", "Expecting ':' after Speaker.", 1},
        {"\"S\" { SPEAKER : a }", "Expecting string after ':'.", 1},
        {"\"S\" { UNIT \"a\" }", "Expecting ':' after Unit.", 1},
        {"\"S\" { OBJECT \"a\" }", "Expecting : after Object.", 1},
        {"\"S\" { GOTO 3 }", "Expecting ':' after Goto.", 1},
        {"\"S\" { INT a\n a 3 }", "Expecting = after Variable Name.", 2},
        {"\"S\" { FUNC \"x\" }", "Expecting ( after a function.", 1},
        {"\"S\" { FUNC ( x ) }", "Expecting a function name!", 1},
        {"\"S\" { FUNC ( \"x\", 1 }", "Expecting ) at the end of a function.", 1},
        {"\"S\" { SCRIPT \"x\" }", "Expecting ( after Script!", 1},
        {"\"S\" { SCRIPT ( x ) }", "Expecting script name", 1},
        {"\"S\" { SCRIPT ( \"missing.txt\" ) }", "Cannot open script", 1},
        {"\"S\" { INT a a = { }", "Expecting script/function/variable/constant/math expression!", 1},
        {"\"S\" { IF ( a==1 ) { } }", "Unrecognized entity in math expression!", 1},
        {"\"S\" { IF ( 1 2 ) { } }", "Error: Illegal expression.", 1},
        {"\"S\" { IF ( + 1 ) { } }", "Error: Illegal expression.", 1},
        {"\"S\" { IF ( ( + 1 ) ) { } }", "Error: Illegal expression.", 1},
        {"\"S\" { IF ( ) { } }", "Error: Illegal expression.", 1},
        {"\"S\" { IF ( 1 + ) { } }", "Error: Illegal expression.", 1},
        {"\"S\" { FUNC ( \"x\", XYZ 1 ) }", "Expecting ( after XYZ!", 1},
        {"\"S\" { FUNC ( \"x\", XYZ ( 1 2 ) ) }", "Vector components must be seperated by a comma.", 1},
        {"\"S\" { FUNC ( \"x\", XYZ ( 1, 2, 3 4 ) }", "Expecting ) to close vector.", 1},
        {"\"S\" { FUNC ( \"x\", XYZ ( 1, a, 3 ) ) }", "Expecting float.", 1},
        {"\"S\" {\n\n XYZ }", "Token type does not correspond to a statement!", 3},
        {"\"S\" { : }", "Token type does not correspond to a statement!", 1},
        {"\"S\" { ID 1 { }", "Unexpected end-of-file.", 1},
        {"\"S\" { EXIT", "Unexpected end-of-file.", 1},
        {"\"S\" { FUNC ( \"x\", \"cut", "Unexpected end-of-file.", 1},
    };
    for (const Case& c : cases) {
        Compiled s = compile(c.text);
        EXPECT_FALSE(s.ok) << c.text;
        const std::string message = s.root->message.text;
        // Cuts the report at its first newline, so the comparison is exact for the message and
        // leaves out the details that follow.
        EXPECT_EQ(message.substr(0, message.find('\n')), c.message) << c.text;
        // The newline in front ties the match to the start of a report line.
        EXPECT_NE(message.find("\nLine number: " + std::to_string(c.line)), std::string::npos)
            << c.text << message;
        EXPECT_EQ(s.root->child_count(), 0) << c.text; // nothing runs from a failed compile
        // A root without children ends with 1, which differs from the -1 of a script that reaches
        // EXIT and the 0 of one held in a WAIT.
        EXPECT_EQ(s.root->run(4, nullptr), 1);
    }
    // A text of 349 characters is already refused, so the 350 in the message is not a length that
    // a string may reach.
    const std::string over = "\"S\" { FUNC ( \"x\", \"" + std::string(349, 'a') + "\" ) }";
    Compiled s = compile(over);
    // The message has 41 characters, and the newline after it makes 42.
    EXPECT_EQ(std::string(s.root->message.text).substr(0, 42), "String Length longer then MAX_STR_LEN 350\n");
    EXPECT_FALSE(compile(std::string()).ok);
    // A null text has to come back as a plain failure, like the empty one above.
    EXPECT_FALSE(ScriptStatementCompile().compile(nullptr));
}

TEST(ScriptCompile, ReportNamesTheTokenAndSuccessSaysSo) {
    Compiled bad = compile("\"S\" {\n  GOTO 3 }");
    // Here the whole report is compared. The token it names is the 3 found where the colon should
    // be.
    EXPECT_STREQ(bad.root->message.text,
                 "Expecting ':' after Goto.\nLine number: 2\nError token type: 1\nError token string: 3");
    // Compiling stops at the brace that closes the script block, so the unmatched parenthesis
    // behind it does no harm.
    Compiled good = compile("\"Name\" { EXIT } anything after ( the brace");
    EXPECT_TRUE(good.ok);
    EXPECT_STREQ(good.root->message.text, "0 error(s), you're good to go!");
    EXPECT_STREQ(good.root->name.text, "Name");
}

// The delimiters split wherever they stand, so the unspaced forms give the same trees.
TEST(ScriptCompile, UnspacedDelimitersGiveTheSameTrees) {
    // The left text is the compact form, the right one the spaced form. The last pair also shows
    // that keywords may be written in lower case.
    const std::pair<const char*, const char*> pairs[] = {
        {"\"S\" { INT a IF (a == 1) { EXIT } }", "\"S\" { INT a IF ( a == 1 ) { EXIT } }"},
        {"\"S\" { INT a IF(a == 1){EXIT} }", "\"S\" { INT a IF ( a == 1 ) { EXIT } }"},
        {"\"S\" { ID 3 { } GOTO :3 }", "\"S\" { ID 3 { } GOTO : 3 }"},
        {"\"S\" { FUNC(\"f\",1,XYZ(1,2,3)) }", "\"S\" { FUNC ( \"f\" , 1 , XYZ ( 1 , 2 , 3 ) ) }"},
        {"\"S\" { wait { func(\"f\") } }", "\"S\" { WAIT { FUNC ( \"f\" ) } }"},
    };
    for (const auto& [a, b] : pairs) {
        Compiled x = compile(a), y = compile(b);
        ASSERT_TRUE(x.ok) << a << x.root->message.text;
        ASSERT_TRUE(y.ok) << b;
        EXPECT_EQ(dump(x.root.get()), dump(y.root.get())) << a;
    }
    // Equal dumps would also come from two trees that are wrong in the same way, so one of them is
    // pinned to its exact text.
    EXPECT_EQ(dump(compile("\"S\" { ID 3 { } GOTO :3 }").root.get()), "1[2#3 9[15''[18=i:3 ] ] ]");
}

TEST(ScriptCompile, StatementsAndTheirData) {
    Compiled s = compile("\"S\" {\n CHOICE { \"yes\", \"no\", \"yes\", }\n CHOICE { }\n SPEAKER : \"Ann\"\n"
                         " FLOAT f STRING t VECTOR v INT i\n ID 2 { ID 1 { } }\n }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    // Declarations become variables with zero or empty values and add no child, so the four
    // children are the two CHOICE blocks, SPEAKER and ID 2. A trailing comma in CHOICE is
    // accepted, and so is an empty list.
    EXPECT_EQ(dump(s.root.get()), "1{var f:f:0}{var t:s:}{var v:v:0,0,0}{var i:i:0}[11 11 5 2#2[2#1 ] ]");
    // Registered at their closing braces: the inner block first.
    ASSERT_EQ(s.root->id_blocks.size(), 2u);
    // Both blocks are listed at the root although ID 1 is nested inside ID 2.
    EXPECT_EQ(s.root->id_blocks[0]->number, 1);
    EXPECT_EQ(s.root->id_blocks[1]->number, 2);
}

TEST(ScriptCompile, ScopesAreNewestFirstIgnoringCaseAndBlockLocal) {
    Compiled s = compile("\"S\" { INT a  INT A  a = 5\n ID 1 { FLOAT inner  inner = 2.5 }\n"
                         " ID 2 { inner = 1 } }");
    // The assignment in ID 2 names a variable that is not visible there, yet the script still
    // compiles.
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.root->find_variable("a"), s.root->get_variable(2)); // the later one
    s.root->run(4, nullptr);
    EXPECT_EQ(variable(*s.root, "A"), "i:5");
    // Variables count from 1 in order of declaration, so this is the first a, which the assignment
    // passed over.
    EXPECT_EQ(value_text(s.root->get_variable(1)), "i:0");
    // Child 1 is the assignment to a, which makes ID 1 child 2 and ID 2 child 3.
    ScriptNode* first = s.root->get_child(2);
    EXPECT_EQ(value_text(first->find_variable("INNER")), "f:2.5");
    EXPECT_EQ(s.root->get_child(3)->find_variable("inner"), nullptr); // the sibling block's
    EXPECT_EQ(s.root->find_variable("inner"), nullptr);
}
