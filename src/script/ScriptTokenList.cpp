/*
 * Collects the scanner's tokens, gives each its kind, and lets node parsers walk them with one
 * cursor. The scan fills the list completely before any parsing starts. Parsers then test the
 * current token, consume it and move on, and a mismatch throws an error carrying the current line.
 * Line breaks stay in the list as tokens but are stepped over when the current token is asked for.
 */
#include "script/ScriptTokenList.h"

#include "script/ScriptCompileError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {
struct Word {
    const char* text;
    int32_t kind;
};

constexpr Word OPERATORS[] = {
    {"+", ScriptToken::PLUS},    {"-", ScriptToken::MINUS},       {"*", ScriptToken::MULTIPLY},
    {"/", ScriptToken::DIVIDE},  {"^", ScriptToken::POWER},       {"<", ScriptToken::LESS},
    {">", ScriptToken::GREATER}, {"<=", ScriptToken::LESS_EQUAL}, {">=", ScriptToken::GREATER_EQUAL},
    {"==", ScriptToken::EQUAL},  {"!=", ScriptToken::NOT_EQUAL},  {"&&", ScriptToken::AND},
    {"||", ScriptToken::OR},     {"(", ScriptToken::OPEN_PAREN},  {")", ScriptToken::CLOSE_PAREN},
};

constexpr Word PUNCTUATION[] = {
    {"{", ScriptToken::OPEN_BRACE}, {"}", ScriptToken::CLOSE_BRACE}, {"=", ScriptToken::ASSIGN},
    {",", ScriptToken::COMMA},      {":", ScriptToken::COLON},       {"\n", ScriptToken::LINE_BREAK},
};

constexpr Word KEYWORDS[] = {
    {"EVENTSYSTEM", ScriptToken::EVENTSYSTEM},
    {"ID", ScriptToken::ID},
    {"INIT", ScriptToken::INIT},
    {"RESET", ScriptToken::RESET},
    {"WAIT", ScriptToken::WAIT},
    {"CHOICE", ScriptToken::CHOICE},
    {"IF", ScriptToken::IF},
    {"SPEAKER", ScriptToken::SPEAKER},
    {"UNIT", ScriptToken::UNIT},
    {"OBJECT", ScriptToken::OBJECT},
    {"GOTO", ScriptToken::GOTO},
    {"EXIT", ScriptToken::EXIT},
    {"FUNC", ScriptToken::FUNC},
    {"DIALOG", ScriptToken::DIALOG},
    {"CAMERA", ScriptToken::CAMERA},
    {"ACTION", ScriptToken::ACTION},
    {"PARA", ScriptToken::PARA},
    {"XYZ", ScriptToken::XYZ},
    {"SCRIPT", ScriptToken::SCRIPT},
    {"INT", ScriptToken::INT},
    {"FLOAT", ScriptToken::FLOAT},
    {"STRING", ScriptToken::STRING},
    {"VECTOR", ScriptToken::VECTOR},
};
} // namespace

// The order of the tests matters: operators come before numbers, so a lone "-" is MINUS while "-5"
// is an int literal. Words are tried as keywords before they can become identifiers.
void ScriptToken::classify() {
    const char* s = text.text;
    for (const Word& w : OPERATORS) {
        if (!strcmp(s, w.text)) {
            kind = w.kind;
            return;
        }
    }
    if (isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-') {
        // A point anywhere makes it a float: "-3" is an int, "3.0" a float.
        kind = strchr(s, '.') ? FLOAT_LITERAL : INT_LITERAL;
        return;
    }
    if (s[0] == '"') {
        kind = STRING_LITERAL;
        // For "abc" in quotes the length is 5 and the inner length 3; a lone quote gives an empty
        // string.
        const size_t length = strlen(s);
        // The last character is the closing quote, or the line break that ended the text.
        const size_t inner = length >= 2 ? length - 2 : 0;
        // Source and target overlap in the same buffer, which memmove allows and memcpy does not.
        memmove(text.text, s + 1, inner);
        text.text[inner] = '\0';
        return;
    }
    for (const Word& w : PUNCTUATION) {
        if (!strcmp(s, w.text)) {
            kind = w.kind;
            return;
        }
    }
    for (const Word& w : KEYWORDS) {
        // Keywords match in any letter case, so "wait" cannot serve as an identifier.
        if (!strcasecmp(s, w.text)) {
            kind = w.kind;
            return;
        }
    }
    // An identifier holds only letters and underscores; a digit later in the word, as in "abc1",
    // makes it OTHER.
    kind = IDENTIFIER;
    for (const char* p = s; *p; ++p) {
        if (!isalpha(static_cast<unsigned char>(*p)) && *p != '_') {
            kind = OTHER;
            return;
        }
    }
}

// Empty text adds nothing. A token of 350 characters passes and one of 351 throws, counted on the
// raw text with its quotes.
void ScriptTokenList::add_token(const char* text, int32_t line) {
    if (!text || !*text) return;
    const size_t length = strlen(text);
    ScriptToken token;
    token.text.set(text);
    token.line = line;
    token.classify();
    tokens.push_back(token);
    // The first token puts the cursor on position 1; later ones leave it there until parsing
    // begins.
    if (cursor == 0) cursor = 1;
    if (length > size_t(MAX_STR_LEN)) {
        FixedStr message("String Length longer then MAX_STR_LEN ");
        message.append_number(MAX_STR_LEN);
        // Built by hand because fail() would give the line of the cursor, which still rests at the
        // start during the scan.
        ScriptCompileError error;
        snprintf(error.text, sizeof error.text, "%s", message.text);
        error.line = line;
        throw error;
    }
}

void ScriptTokenList::reset() {
    Tokenizer::reset();
    tokens.clear();
    cursor = 0;
}

void ScriptTokenList::read(const char* text) {
    reset();
    tokenize(text);
}

// Moves the cursor itself, not just the returned pointer. With the cursor at 2 in the tokens a,
// break, break, b it ends at 4. A break that is the last token is returned as it is, so the cursor
// never leaves the list.
ScriptToken* ScriptTokenList::current() {
    if (tokens.empty()) return nullptr;
    while (tokens[size_t(cursor - 1)].kind == ScriptToken::LINE_BREAK && cursor < int32_t(tokens.size()))
        ++cursor;
    return &tokens[size_t(cursor - 1)];
}

// The cursor is 1-based, so reaching the token count means it is on the last token; an empty list
// fails the same way.
ScriptToken* ScriptTokenList::next() {
    if (cursor >= int32_t(tokens.size())) fail("Unexpected end-of-file.");
    ++cursor;
    return current();
}

// Reads the line without skipping breaks, and gives 1 for an empty list so that fail() can be used
// at any time.
int32_t ScriptTokenList::line() const {
    if (tokens.empty()) return 1;
    return tokens[size_t(cursor - 1)].line;
}

int32_t ScriptTokenList::read_int() {
    ScriptToken* token = current();
    if (!token || token->kind != ScriptToken::INT_LITERAL) fail("Expecting int.");
    // A literal beyond 32 bits saturates, as a float beyond them does, rather than wrapping.
    const int32_t value =
        int32_t(std::clamp<long>(strtol(token->text.text, nullptr, 10), INT32_MIN, INT32_MAX));
    next();
    return value;
}

// Takes no int literal: "3" is refused here, which is why read_vector() picks the reader for each
// component.
float ScriptTokenList::read_float() {
    ScriptToken* token = current();
    if (!token || token->kind != ScriptToken::FLOAT_LITERAL) fail("Expecting float.");
    const float value = strtof(token->text.text, nullptr);
    next();
    return value;
}

// Ints and floats may be mixed: XYZ(1, 2.5, -3) gives 1, 2.5 and -3.
void ScriptTokenList::read_vector(float out[3]) {
    if (!at(ScriptToken::XYZ)) fail("Expecting XYZ(...)!");
    next();
    if (!at(ScriptToken::OPEN_PAREN)) fail("Expecting ( after XYZ!");
    next();
    for (int i = 0; i < 3; ++i) {
        if (at(ScriptToken::INT_LITERAL)) {
            out[i] = float(read_int());
        } else {
            out[i] = read_float();
        }
        if (i < 2) {
            if (!at(ScriptToken::COMMA)) fail("Vector components must be seperated by a comma.");
            next();
        }
    }
    if (!at(ScriptToken::CLOSE_PAREN)) fail("Expecting ) to close vector.");
    next();
}

const char* ScriptTokenList::read_label(int32_t keyword, const char* not_keyword, const char* no_colon) {
    if (!at(keyword)) fail(not_keyword);
    next();
    if (!at(ScriptToken::COLON)) fail(no_colon);
    next();
    if (!at(ScriptToken::STRING_LITERAL)) fail("Expecting string after ':'.");
    // Moving the cursor leaves the tokens in place, but a reset of the list drops them, so callers
    // should use the name before then.
    const char* name = current()->text;
    next();
    return name;
}

// Unwinds the whole parse up to the compile that owns this list.
void ScriptTokenList::fail(const char* message) {
    ScriptCompileError error;
    snprintf(error.text, sizeof error.text, "%s", message);
    error.line = line();
    throw error;
}
