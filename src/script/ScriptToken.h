#pragma once
// One token of an event script: its text (a string literal without its quotes), its kind
// and the line the scanner found it on.
#include "core/FixedStr.h"

#include <cstdint>

class ScriptToken {
public:
    // Operators and parentheses carry negative codes so that an expression can tell them
    // from operands by sign.
    enum Kind : int32_t {
        PLUS = -50,
        MINUS = -49,
        MULTIPLY = -48,
        DIVIDE = -47,
        POWER = -46,
        LESS = -45,
        GREATER = -44,
        LESS_EQUAL = -43,
        GREATER_EQUAL = -42,
        EQUAL = -41,
        NOT_EQUAL = -40,
        AND = -39,
        OR = -38,
        OPEN_PAREN = -37,
        CLOSE_PAREN = -36,
        INT_LITERAL = 1,
        FLOAT_LITERAL = 2,
        STRING_LITERAL = 3,
        OPEN_BRACE = 4,
        CLOSE_BRACE = 5,
        ASSIGN = 6,
        COMMA = 7,
        COLON = 8,
        LINE_BREAK = 9,
        EVENTSYSTEM = 10,
        ID = 11,
        INIT = 12,
        RESET = 13,
        WAIT = 14,
        CHOICE = 15,
        IF = 16,
        SPEAKER = 17,
        UNIT = 18,
        OBJECT = 19,
        GOTO = 20,
        EXIT = 21,
        FUNC = 22,
        DIALOG = 23,
        CAMERA = 24,
        ACTION = 25,
        PARA = 26,
        XYZ = 27,
        SCRIPT = 28,
        INT = 29,
        FLOAT = 30,
        STRING = 31,
        VECTOR = 32,
        IDENTIFIER = 33,
        OTHER = 34,
    };

    FixedStr text;
    int32_t kind = 0;
    int32_t line = 0;

    // Sets the kind from the text, taking the quotes off a string literal.
    void classify();

    bool is_operator() const { return kind >= PLUS && kind <= OR; }
    // FUNC, DIALOG, CAMERA, ACTION or PARA: a built-in call.
    bool is_call() const { return kind >= FUNC && kind <= PARA; }
};
