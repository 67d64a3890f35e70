#pragma once
// The particle-script compiler's token list: every token of the script with its type and
// line, a cursor that the parsers step along, and the parsers of the value forms (numbers,
// RANDOM(a, b), XYZ(...), RGBA(...), the operation words and event times).
//
// A parser that meets something it does not expect throws a ParticleScriptError holding
// the message; ParticleEmitter::compile catches it, so no failure leaves the compiler.
#include "core/DynArray.h"
#include "scene/particle/ColorRange.h"
#include "scene/particle/FloatRange.h"
#include "scene/particle/Tokenizer.h"
#include "scene/particle/VectorRange.h"

#include <cstdint>

struct ParticleToken {
    const char* text; // pooled by the tokenizer
    int32_t type;
    int32_t line;
};

struct ParticleScriptError {
    char text[256];
};

enum : int32_t {
    PTOK_NUMBER = 1,
    PTOK_EQUALS = 2,
    PTOK_COMMA = 3,
    PTOK_OPEN_PAREN = 4,
    PTOK_CLOSE_PAREN = 5,
    PTOK_OPEN_BRACE = 6,
    PTOK_CLOSE_BRACE = 7,
    PTOK_QUOTED = 8,
    PTOK_PARTICLESYSTEM = 9,
    PTOK_EVENTSEQUENCE = 10,
    PTOK_RANDOM = 11,
    PTOK_XYZ = 12,
    PTOK_RGBA = 13,
    PTOK_TEXTURE = 14,
    PTOK_MODEL = 15,
    PTOK_FADE = 16,
    PTOK_SO = 17,
    PTOK_AT = 18,
    PTOK_INITIAL = 19,
    PTOK_FINAL = 20,
    PTOK_COLOR_OP_WORD = 21,
    PTOK_ALPHA_OP_WORD = 22,
    PTOK_SYSTEM_VECTOR = 23,
    PTOK_NUMERIC = 24,
    PTOK_VECTOR = 25,
    PTOK_COLOROP = 26,
    PTOK_ALPHAOP = 27,
    PTOK_SCALAR_EVENT = 28,
    PTOK_VECTOR_EVENT = 29,
    PTOK_COLOR_EVENT = 30,
    PTOK_UNKNOWN = 31,
};

class ParticleTokenizer : public Tokenizer {
public:
    static constexpr int32_t KEYWORD_COUNT = 51;

    static constexpr int32_t FIRST_CAPACITY = 2000;
    // Its `current` is the cursor. The first token takes room for 2000 at once, so the list
    // is built without memory (the game reaches its entry holding no block).
    DynArray tokens{sizeof(ParticleToken), 300, 0};

    void add_token(const char* text, int32_t line) override;
    void reset() override;

    static int32_t classify(const char* text);
    // A float truncated toward zero; NaN gives 0 and values beyond the range its ends.
    static int32_t truncate(float value);

    // Token stepping.
    void rewind() { tokens.current = tokens.count > 0 ? 1 : 0; }
    const ParticleToken& current() const;
    int32_t type() const { return current().type; }
    const char* text() const { return current().text; }
    // Whether the current token is the word, letter case ignored.
    bool is(const char* word) const;
    // To the next token; at the last one the script has ended too early.
    void advance();

    void parse_range(FloatRange& out);
    void parse_vector_range(VectorRange& out);
    void parse_color_range(ColorRange& out);
    void parse_color_op(int32_t& out);
    void parse_alpha_op(int32_t& out);
    void parse_time(FloatRange& out, uint8_t& fade, float initial_time, float final_time);

    [[noreturn, gnu::format(printf, 1, 2)]] static void fail(const char* format, ...);
    // The current token must be of this type, else fail with the message.
    void expect(int32_t type, const char* message) const {
        if (this->type() != type) fail("%s", message);
    }

private:
    // The three words of an operation mode and their codes.
    struct OpWords {
        const char* expecting;
        const char* invalid;
        const char* words[3];
        int32_t values[3];
    };
    float number() const;
    void parse_op(int32_t& out, int32_t type, const OpWords& op);
};

extern ParticleTokenizer particle_tokenizer;
