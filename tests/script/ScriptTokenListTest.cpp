/*
 * Pins down how script text is split into tokens and how the cursor readers consume them. One
 * helper reads a text and copies out what the token list holds; the other runs a reader step on a
 * fresh list and returns the message of the error thrown. The tests use these to fix the kind
 * numbers, the delimiters, the line numbers, the reader messages and the length limit.
 */
#include "script/ScriptCompileError.h"
#include "script/ScriptTokenList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Three parallel lists: the same index in each describes one token.
struct Scanned {
    std::vector<std::string> texts;
    std::vector<int32_t> kinds;
    std::vector<int32_t> lines;
};

// The token list dies on return, so the texts are copied into strings.
Scanned scan(const char* text) {
    ScriptTokenList list;
    list.read(text);
    Scanned out;
    for (const ScriptToken& t : list.tokens) {
        out.texts.emplace_back(t.text.text);
        out.kinds.push_back(t.kind);
        out.lines.push_back(t.line);
    }
    return out;
}

// Errors from reading the text and from the step are both caught, and an empty result means
// neither threw. The line is written only when an error is caught, so callers set it beforehand.
std::string error_of(const char* text, void (*step)(ScriptTokenList&), int32_t* line = nullptr) {
    ScriptTokenList list;
    try {
        list.read(text);
        step(list);
    } catch (const ScriptCompileError& e) {
        if (line) *line = e.line;
        return e.text;
    }
    return "";
}
} // namespace

TEST(ScriptTokenList, ClassifiesEveryKindOfText) {
    struct Case {
        const char* text;
        int32_t kind;
        const char* kept;
    };
    // Keywords match in either case, as "wait" and "Wait" show, while the kept text stays as
    // written. A minus alone is an operator, but "-x" counts as kind 1 just like "-5", and a dot
    // makes the number kind 2. Operators do not split a word: "a==b" stays one token of kind 34,
    // so scripts need spaces around them.
    const Case cases[] = {
        {"+", -50, "+"},
        {"-", -49, "-"},
        {"*", -48, "*"},
        {"^", -46, "^"},
        {"<", -45, "<"},
        {">", -44, ">"},
        {"<=", -43, "<="},
        {">=", -42, ">="},
        {"==", -41, "=="},
        {"!=", -40, "!="},
        {"&&", -39, "&&"},
        {"||", -38, "||"},
        {"12", 1, "12"},
        {"-5", 1, "-5"},
        {"-x", 1, "-x"},
        {"5.", 2, "5."},
        {"-2.5", 2, "-2.5"},
        {"=", 6, "="},
        {"EVENTSYSTEM", 10, "EVENTSYSTEM"},
        {"id", 11, "id"},
        {"Init", 12, "Init"},
        {"reset", 13, "reset"},
        {"wait", 14, "wait"},
        {"Wait", 14, "Wait"},
        {"CHOICE", 15, "CHOICE"},
        {"if", 16, "if"},
        {"speaker", 17, "speaker"},
        {"unit", 18, "unit"},
        {"object", 19, "object"},
        {"goto", 20, "goto"},
        {"exit", 21, "exit"},
        {"func", 22, "func"},
        {"dialog", 23, "dialog"},
        {"camera", 24, "camera"},
        {"action", 25, "action"},
        {"para", 26, "para"},
        {"xyz", 27, "xyz"},
        {"script", 28, "script"},
        {"int", 29, "int"},
        {"float", 30, "float"},
        {"string", 31, "string"},
        {"vector", 32, "vector"},
        {"my_Var", 33, "my_Var"},
        {"x1", 34, "x1"},
        {"a==b", 34, "a==b"},
        {"!", 34, "!"},
    };
    for (const Case& c : cases) {
        const Scanned s = scan(c.text);
        // The assert stops the test before index 0 is read from an empty list.
        ASSERT_EQ(s.kinds.size(), 1u) << c.text;
        EXPECT_EQ(s.kinds[0], c.kind) << c.text;
        EXPECT_EQ(s.texts[0], c.kept) << c.text;
    }
}

TEST(ScriptTokenList, DelimitersAreTokensWhereverTheyStand) {
    // Brackets, braces, colons and commas end a word without any space. Quoted text becomes kind 3
    // without its quotes and keeps its inner space, and an empty pair of quotes still yields a
    // token.
    const Scanned s = scan("IF(a == 1){GOTO :3}, \"hi there\" \"\"");
    const std::vector<std::string> texts = {"IF",   "(", "a", "==", "1", ")",        "{",
                                            "GOTO", ":", "3", "}",  ",", "hi there", ""};
    const std::vector<int32_t> kinds = {16, -37, 33, -41, 1, -36, 4, 20, 8, 1, 5, 7, 3, 3};
    EXPECT_EQ(s.texts, texts);
    EXPECT_EQ(s.kinds, kinds);
    EXPECT_EQ(scan("IF (a == 1)").kinds, scan("IF(a == 1)").kinds);
    EXPECT_EQ(scan("GOTO :3").texts, scan("GOTO : 3").texts);
}

TEST(ScriptTokenList, KeepsTheLineOfEveryToken) {
    const Scanned s = scan("\"S\"\n{\n  // note\n  EXIT \"open\nWAIT\n}");
    const std::vector<std::string> texts = {"S", "{", "EXIT", "open", "WAIT", "}"};
    EXPECT_EQ(s.texts, texts);
    const std::vector<int32_t> lines = {1, 2, 4, 4, 5, 6};
    EXPECT_EQ(s.lines, lines);
}

TEST(ScriptTokenList, CursorReadersAndTheirMessages) {
    ScriptTokenList list;
    // Each reader leaves the cursor on the token after what it consumed, so the calls chain and
    // finish on "end". Vector components may be written as whole numbers.
    list.read("7 2.5 XYZ(1, 2.5, -3) end");
    EXPECT_EQ(list.read_int(), 7);
    EXPECT_FLOAT_EQ(list.read_float(), 2.5f);
    float v[3] = {};
    list.read_vector(v);
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], 2.5f);
    EXPECT_FLOAT_EQ(v[2], -3.0f);
    EXPECT_STREQ(list.current()->text, "end");

    struct Case {
        const char* text;
        void (*step)(ScriptTokenList&);
        const char* message;
    };
    // Moving on from the last token throws, as the "last" case shows, so the other texts carry
    // enough tokens for their own message to come first.
    const Case cases[] = {
        {"x y", [](ScriptTokenList& l) { l.read_int(); }, "Expecting int."},
        {"3 y", [](ScriptTokenList& l) { l.read_float(); }, "Expecting float."},
        {"XYZ 1",
         [](ScriptTokenList& l) {
             float o[3];
             l.read_vector(o);
         },
         "Expecting ( after XYZ!"},
        {"XYZ(1 2, 3) x",
         [](ScriptTokenList& l) {
             float o[3];
             l.read_vector(o);
         },
         "Vector components must be seperated by a comma."},
        {"XYZ(1, 2, 3 x",
         [](ScriptTokenList& l) {
             float o[3];
             l.read_vector(o);
         },
         "Expecting ) to close vector."},
        {"XYZ(1, a, 3) x",
         [](ScriptTokenList& l) {
             float o[3];
             l.read_vector(o);
         },
         "Expecting float."},
        {"last", [](ScriptTokenList& l) { l.next(); }, "Unexpected end-of-file."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(error_of(c.text, c.step), c.message) << c.text;
}

TEST(ScriptTokenList, ATokenOver350CharactersFailsWithItsLine) {
    // The quotes count towards the limit: 348 letters and two quotes make 350 and pass, while 349
    // letters make 351 and fail.
    const std::string fits = "\"" + std::string(348, 'a') + "\"";
    const std::string over = "\"" + std::string(349, 'a') + "\"";
    // An empty step shows that the error comes from reading the text, before any cursor movement.
    auto nothing = [](ScriptTokenList&) {};
    EXPECT_EQ(error_of(fits.c_str(), nothing), "");
    int32_t line = 0;
    const std::string text = "\"S\"\n{\n" + over + " }";
    EXPECT_EQ(error_of(text.c_str(), nothing, &line), "String Length longer then MAX_STR_LEN 350");
    EXPECT_EQ(line, 3);
}
