#pragma once
// The tokens of one event-script compile and the parser's read cursor over them.
#include "scene/particle/Tokenizer.h"
#include "script/ScriptToken.h"

#include <cstdint>
#include <vector>

class ScriptTokenList : public Tokenizer {
public:
    static constexpr int32_t MAX_STR_LEN = 350; // longest token a compile accepts

    std::vector<ScriptToken> tokens;
    int32_t cursor = 0; // 1-based position of the current token; 0 = none

    // Event scripts split every delimiter into a token of its own.
    ScriptTokenList() : Tokenizer(Rules{true, 2047}) { tokens.reserve(2000); }

    void add_token(const char* text, int32_t line) override;
    void reset() override;
    // Scans a whole script text after a reset; a too-long token throws.
    void read(const char* text);

    // The token under the cursor, past any line breaks; null when there are no tokens.
    ScriptToken* current();
    // Moves on by one; throws "Unexpected end-of-file." on the last token.
    ScriptToken* next();
    int32_t line() const;
    bool at(int32_t kind) { return current() && current()->kind == kind; }

    int32_t read_int();
    float read_float();
    void read_vector(float out[3]);
    // keyword ":" "name": the form of SPEAKER, UNIT and OBJECT; returns the name.
    const char* read_label(int32_t keyword, const char* not_keyword, const char* no_colon);

    // Throws the message with the line of the current token.
    [[noreturn]] void fail(const char* message);
};
