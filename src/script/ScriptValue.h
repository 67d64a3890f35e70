#pragma once
// The value buffer of a script node: one of an int, a float, a text or a vector, picked by
// the node's value type.
#include "core/FixedStr.h"

#include <cstdint>

struct ScriptValue {
    enum Type : int32_t { NONE = 0, INT = 1, FLOAT = 2, STRING = 3, VECTOR = 27 };

    int32_t i = 0;
    float f = 0.0f;
    float v[3] = {};
    FixedStr s;

    // Where a value of the type lives; null for no known type.
    void* get(int32_t type) {
        switch (type) {
        case INT:
            return &i;
        case FLOAT:
            return &f;
        case STRING:
            return &s;
        case VECTOR:
            return v;
        default:
            return nullptr;
        }
    }
    // Copies a value of the type from a buffer laid out as get() gives it.
    void set(int32_t type, const void* src);
    // The truth of a value: not zero, not empty, not the zero vector. False for no type.
    static bool is_true(int32_t type, const void* value);
};
