/*
 * Copies and tests values whose type is known only at run time, through untyped pointers. The
 * caller must pass a buffer that matches the type.
 */
#include "script/ScriptValue.h"

#include <cstring>

void ScriptValue::set(int32_t type, const void* src) {
    // A null source or an unknown type leaves the old value standing.
    if (!src) return;
    switch (type) {
    case INT:
        std::memcpy(&i, src, sizeof i);
        break;
    case FLOAT:
        std::memcpy(&f, src, sizeof f);
        break;
    case STRING:
        // A STRING source is a FixedStr object, not a plain character pointer.
        s.assign(*static_cast<const FixedStr*>(src));
        break;
    case VECTOR:
        std::memcpy(v, src, sizeof v);
        break;
    default:
        break;
    }
}

bool ScriptValue::is_true(int32_t type, const void* value) {
    if (!value) return false;
    switch (type) {
    case INT:
        return *static_cast<const int32_t*>(value) != 0;
    case FLOAT:
        return *static_cast<const float*>(value) != 0.0f;
    case STRING:
        return static_cast<const FixedStr*>(value)->text[0] != '\0';
    case VECTOR: {
        const float* v = static_cast<const float*>(value);
        return v[0] != 0.0f || v[1] != 0.0f || v[2] != 0.0f;
    }
    default:
        return false;
    }
}
