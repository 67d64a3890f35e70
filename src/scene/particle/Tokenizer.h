#pragma once
// The scanner shared by the particle-script and event-script compilers. It knows white
// space, words, quoted texts and comments; what a token means is the derived class's
// business. Every token text is pooled until the next reset.
//
// The two languages split a few things differently; each difference is a rule here whose
// default is the particle scripts' own.
#include "core/StrPool.h"

#include <cstdint>

class Tokenizer {
public:
    static constexpr int32_t BUFFER_SIZE = 2048; // characters of one token

    struct Rules {
        // Event scripts: a delimiter is a token of its own even where it starts a word, so
        // "(1" gives two tokens. Particle scripts keep it with what follows.
        bool split_leading_delimiters = false;
        // Most characters of a word before the over-long word is reported.
        int32_t max_word_length = BUFFER_SIZE;
    };

    StrPool texts;
    Rules rules;

    Tokenizer() = default;
    explicit Tokenizer(Rules rules) : rules(rules) {}
    Tokenizer(const Tokenizer&) = delete;
    Tokenizer& operator=(const Tokenizer&) = delete;
    virtual ~Tokenizer() { texts.free_all(); }

    // Receives one token: a pooled copy (possibly empty, which receivers ignore) valid until
    // the next reset, and its line counted from 1.
    virtual void add_token(const char* text, int32_t line) = 0;
    // Makes every text handed out so far invalid; the pool keeps its memory.
    virtual void reset() { texts.reset(); }

    // Scans a zero-terminated text once, handing every token to add_token in text order.
    // The caller resets first.
    void tokenize(const char* text);
    const char* store_text(const char* chars, int32_t length) { return texts.add(chars, length); }
};
