/*
 * Turns the words of a particle script into typed tokens and reads ranges, vectors, colours, op
 * modes and event times back out of them. add_token classifies each word by its first character
 * and the keyword table and appends it to a list. The parse functions share that list's cursor:
 * each expects it on the first token of its construct and moves it past the tokens it uses. A
 * mismatch throws a ParticleScriptError, which can leave the cursor in mid-construct. reset has to
 * come before another script, because tokens and cursor otherwise stay.
 */
#include "scene/particle/ParticleTokenizer.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// The type must not be 0, because find returns 0 for a word that is not in the table.
struct Keyword {
    const char* word;
    int32_t type;
};

// The keywords in one table, sorted (letter case ignored) on first use, with the place
// where the words of each first letter begin.
struct KeywordTable {
    // KEYWORD_COUNT must equal the number of entries: with fewer, the sort would compare null
    // words, and more would not compile.
    Keyword words[ParticleTokenizer::KEYWORD_COUNT] = {
        {"PARTICLESYSTEM", PTOK_PARTICLESYSTEM},
        {"EVENTSEQUENCE", PTOK_EVENTSEQUENCE},
        {"RANDOM", PTOK_RANDOM},
        {"XYZ", PTOK_XYZ},
        {"RGBA", PTOK_RGBA},
        {"TEXTURE", PTOK_TEXTURE},
        {"MODEL", PTOK_MODEL},
        {"FADE", PTOK_FADE},
        {"SO", PTOK_SO},
        {"AT", PTOK_AT},
        {"INITIAL", PTOK_INITIAL},
        {"FINAL", PTOK_FINAL},
        {"POSITION", PTOK_SYSTEM_VECTOR},
        {"LIFETIME", PTOK_NUMERIC},
        {"EMITRATE", PTOK_NUMERIC},
        {"NUMPARTICLES", PTOK_NUMERIC},
        {"LOOP", PTOK_NUMERIC},
        {"TIMEDELAY", PTOK_NUMERIC},
        {"SOURCEBLENDING", PTOK_NUMERIC},
        {"DESTBLENDING", PTOK_NUMERIC},
        {"FOLLOWCAMERA", PTOK_NUMERIC},
        {"SELFROTATION", PTOK_NUMERIC},
        {"SELFROTSPEED", PTOK_NUMERIC},
        {"HAS_ROTATION", PTOK_NUMERIC},
        {"ISSMO", PTOK_NUMERIC},
        {"TEXTURENUMBER", PTOK_NUMERIC},
        {"TEXTUREPERIOD", PTOK_NUMERIC},
        {"RCHANGE", PTOK_NUMERIC},
        {"ORIR", PTOK_NUMERIC},
        {"ROTATION_SPEED", PTOK_NUMERIC},
        {"SPAWNDIR", PTOK_VECTOR},
        {"EMITRADIUS", PTOK_VECTOR},
        {"GRAVITY", PTOK_VECTOR},
        {"ORIENTATION", PTOK_VECTOR},
        {"SELFROTAXIS", PTOK_VECTOR},
        {"ROTATION_CENTER", PTOK_VECTOR},
        {"ROTATION_AXIS", PTOK_VECTOR},
        {"OFFSET", PTOK_VECTOR},
        {"COLOROP", PTOK_COLOROP},
        {"ALPHAOP", PTOK_ALPHAOP},
        {"EVENTTIMER", PTOK_SCALAR_EVENT},
        {"SIZE", PTOK_SCALAR_EVENT},
        {"COLORRED", PTOK_SCALAR_EVENT},
        {"COLORGREEN", PTOK_SCALAR_EVENT},
        {"COLORBLUE", PTOK_SCALAR_EVENT},
        {"COLORALPHA", PTOK_SCALAR_EVENT},
        {"VELOCITYX", PTOK_SCALAR_EVENT},
        {"VELOCITYY", PTOK_SCALAR_EVENT},
        {"VELOCITYZ", PTOK_SCALAR_EVENT},
        {"VELOCITY", PTOK_VECTOR_EVENT},
        {"COLOR", PTOK_COLOR_EVENT},
    };
    int32_t bucket[27] = {}; // first word of each letter; bucket[26] = the end

    KeywordTable() {
        std::sort(words, words + ParticleTokenizer::KEYWORD_COUNT,
                  [](const Keyword& a, const Keyword& b) { return strcasecmp(a.word, b.word) < 0; });
        // Needs the sorted order and words that begin with a letter. ALPHAOP and AT fill places 0
        // and 1, so bucket[1] is 2; no word begins with B, so bucket[2] is 2 as well.
        int32_t i = 0;
        for (int32_t letter = 0; letter < 26; ++letter) {
            bucket[letter] = i;
            while (i < ParticleTokenizer::KEYWORD_COUNT && std::toupper(words[i].word[0]) - 'A' == letter)
                ++i;
        }
        bucket[26] = i;
    }

    // The text must begin with an ASCII letter, which classify checks first, or the bucket index
    // would be out of range. The binary search has to compare as the sort did, ignoring case. A
    // letter without words gives hi below lo, as B does with 2 and 1, and the answer is 0.
    int32_t find(const char* text) const {
        const int32_t letter = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
        int32_t lo = bucket[letter], hi = bucket[letter + 1] - 1;
        while (lo <= hi) {
            const int32_t mid = (lo + hi) / 2;
            const int cmp = strcasecmp(text, words[mid].word);
            if (cmp == 0) return words[mid].type;
            if (cmp < 0)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        return 0;
    }
};

const KeywordTable& keywords() {
    static const KeywordTable table;
    return table;
}

// Stands in wherever the cursor has no token, so that type and text can be asked for without a
// bounds check.
const ParticleToken no_token = {"", 0, 0};
} // namespace

void ParticleTokenizer::add_token(const char* text, int32_t line) {
    if (!text || !*text) return;
    const ParticleToken token = {text, classify(text), line};
    // Runs for the first token of a fresh list; later scripts find the capacity kept by reset.
    if (tokens.capacity == 0) tokens.resize_capacity(FIRST_CAPACITY);
    tokens.add(&token);
}

void ParticleTokenizer::reset() {
    Tokenizer::reset();
    tokens.clear(0); // the list keeps its capacity between compilations
    tokens.current = 0;
}

int32_t ParticleTokenizer::classify(const char* text) {
    const unsigned char c = static_cast<unsigned char>(text[0]);
    // The first character alone decides, so .5 and +5 are not numbers here, while 0.5 and -5 are.
    if (std::isdigit(c) || c == '-') return PTOK_NUMBER;
    switch (c) {
    case '=':
        return PTOK_EQUALS;
    case ',':
        return PTOK_COMMA;
    case '(':
        return PTOK_OPEN_PAREN;
    case ')':
        return PTOK_CLOSE_PAREN;
    case '{':
        return PTOK_OPEN_BRACE;
    case '}':
        return PTOK_CLOSE_BRACE;
    case '"':
        return PTOK_QUOTED;
    }
    // Some locales count bytes above 127 as letters, and these would index outside the keyword
    // buckets.
    if (!std::isalpha(c) || c >= 128) return PTOK_UNKNOWN;
    if (int32_t type = keywords().find(text)) return type;
    // The prefix is enough, so a misspelt mode still gets this type and parse_op can report it as
    // an invalid mode.
    if (!strncasecmp(text, "COLOR_", 6)) return PTOK_COLOR_OP_WORD;
    if (!strncasecmp(text, "ALPHA_", 6)) return PTOK_ALPHA_OP_WORD;
    return PTOK_UNKNOWN;
}

// Converting a float outside the int32 range is undefined in C++, so NaN and values too large are
// settled first. The upper test uses 2147483648 because a float cannot hold INT32_MAX exactly.
// Values in range lose their fraction: -1.9 gives -1.
int32_t ParticleTokenizer::truncate(float value) {
    if (std::isnan(value)) return 0;
    if (value <= -2147483648.0f) return INT32_MIN;
    if (value >= 2147483648.0f) return INT32_MAX;
    return static_cast<int32_t>(value);
}

const ParticleToken& ParticleTokenizer::current() const {
    const void* token = tokens.get_current();
    return token ? *static_cast<const ParticleToken*>(token) : no_token;
}

bool ParticleTokenizer::is(const char* word) const {
    return !strcasecmp(text(), word);
}

void ParticleTokenizer::advance() {
    if (tokens.current >= tokens.count) fail("Unexpected end-of-file.");
    ++tokens.current;
}

// Does not return, and callers rely on that: the code after a failed check assumes that it held. A
// message longer than the buffer is cut.
void ParticleTokenizer::fail(const char* format, ...) {
    ParticleScriptError error;
    va_list args;
    va_start(args, format);
    std::vsnprintf(error.text, sizeof error.text, format, args);
    va_end(args);
    throw error;
}

float ParticleTokenizer::number() const {
    return static_cast<float>(std::atof(text()));
}

// A plain 3 gives min and max 3; Random(2, 5) gives 2 and 5. The bounds are stored as written,
// without putting the smaller first. min is set before the rest is checked, so an error can leave
// out half filled.
void ParticleTokenizer::parse_range(FloatRange& out) {
    if (type() == PTOK_NUMBER) {
        out.min = out.max = number();
        advance();
        return;
    }
    if (type() != PTOK_RANDOM) fail("Expecting either Random(...) or a number value.");
    advance();
    expect(PTOK_OPEN_PAREN, "Expecting opening paren after Random keyword.");
    advance();
    expect(PTOK_NUMBER, "Expecting first number within Random(...).");
    out.min = number();
    advance();
    expect(PTOK_COMMA, "Expecting comma within Random(...).");
    advance();
    expect(PTOK_NUMBER, "Expecting second number within Random(...).");
    out.max = number();
    advance();
    expect(PTOK_CLOSE_PAREN, "Missing close paren on Random(...).");
    advance();
}

void ParticleTokenizer::parse_vector_range(VectorRange& out) {
    expect(PTOK_XYZ, "Expecting XYZ(...)!");
    advance();
    expect(PTOK_OPEN_PAREN, "Expecting ( after XYZ!");
    advance();
    FloatRange r[3];
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            expect(PTOK_COMMA, "Vector components must be seperated by a comma.");
            advance();
        }
        parse_range(r[i]);
    }
    expect(PTOK_CLOSE_PAREN, "Expecting ) to close vector.");
    advance();
    // Each component may be a number or a Random: XYZ(1, Random(2, 3), 0) gives min (1, 2, 0) and
    // max (1, 3, 0). out is written only once the whole vector has been read.
    out.min = {r[0].min, r[1].min, r[2].min};
    out.max = {r[0].max, r[1].max, r[2].max};
}

void ParticleTokenizer::parse_color_range(ColorRange& out) {
    expect(PTOK_RGBA, "Expecting RGBA(...)!");
    advance();
    expect(PTOK_OPEN_PAREN, "Expecting ( after RGBA!");
    advance();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            expect(PTOK_COMMA, "Color components must be seperated by a comma.");
            advance();
        }
        FloatRange r;
        parse_range(r);
        // The cast keeps the low eight bits, so components should lie between 0 and 255: 300 would
        // become 44.
        out.first[i] = static_cast<uint8_t>(truncate(r.min));
        out.second[i] = static_cast<uint8_t>(truncate(r.max));
    }
    expect(PTOK_CLOSE_PAREN, "Expecting ) to close vector.");
    advance();
}

void ParticleTokenizer::parse_op(int32_t& out, int32_t type, const OpWords& op) {
    expect(type, op.expecting);
    for (int i = 0; i < 3; ++i) {
        if (is(op.words[i])) {
            out = op.values[i];
            advance();
            return;
        }
    }
    // Passed through %s so that the message is not itself read as a format.
    fail("%s", op.invalid);
}

void ParticleTokenizer::parse_color_op(int32_t& out) {
    static const OpWords op = {"Expecting color op mode (COLOR_MODULATE, COLOR_VERTEX or COLOR_TEXTURE).",
                               "Invalid color op mode!",
                               {"COLOR_MODULATE", "COLOR_VERTEX", "COLOR_TEXTURE"},
                               {0, 1, 2}};
    parse_op(out, PTOK_COLOR_OP_WORD, op);
}

void ParticleTokenizer::parse_alpha_op(int32_t& out) {
    // The alpha values sit above the two bits of the colour op, so stage_word can combine them
    // with OR: colour 2 and alpha 16 give 0x20012.
    static const OpWords op = {"Expecting alpha op mode (ALPHA_MODULATE, ALPHA_VERTEX or ALPHA_TEXTURE).",
                               "Invalid alpha op mode!",
                               {"ALPHA_MODULATE", "ALPHA_VERTEX", "ALPHA_TEXTURE"},
                               {0, 16, 32}};
    parse_op(out, PTOK_ALPHA_OP_WORD, op);
}

// Takes "at" with a range, "initial" or "final", with "fade so" allowed before "at" and "final".
// The caller supplies the times for the two words, stored as a range of one value, which leaves
// nothing to draw at random.
void ParticleTokenizer::parse_time(FloatRange& out, uint8_t& fade, float initial_time, float final_time) {
    fade = 0;
    if (type() == PTOK_FADE) {
        advance();
        if (type() != PTOK_SO) fail("Expecting \"so\" after \"fade\".");
        fade = 1;
        advance();
    }
    switch (type()) {
    case PTOK_AT:
        advance();
        parse_range(out);
        break;
    case PTOK_INITIAL:
        if (fade) fail("Cannot use \"fade so\" modifier on \"initial\" times.");
        out = {initial_time, initial_time};
        advance();
        break;
    case PTOK_FINAL:
        out = {final_time, final_time};
        advance();
        break;
    default:
        fail("Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\"");
    }
}
