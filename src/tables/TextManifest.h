#pragma once
// The manifest of a screen text table: every text its accessors ask for, by group and
// number or by id, with the kinds of the values they pass ("w" a 32-bit value, a whole
// number or a text; "h" a 16-bit whole number widened with its sign; "r" a real passed as a
// double). Each table class lists its texts once, as `T_<NAME>_TEXTS(TEXT, TEXT_ID)`, and
// that list writes both its accessors and its manifest, so the two cannot drift apart and
// a test can check the texts of the data set against it.
#include "core/TxtRes.h"

#include <cstdint>
#include <span>

struct TextManifestEntry {
    const char* accessor;
    const char* group;   // null: taken by id
    int32_t number;      // the number or the id; for numbers given by the caller the first
    int32_t last_number; // the last number a caller may give; else the same as `number`
    const char* kinds;   // the values passed, in order
};

// Parameters, the values handed to the formatter, and the manifest's kinds for each form.
#define TEXT_PARAMS_NONE
#define TEXT_VALUES_NONE
#define TEXT_KINDS_NONE ""
#define TEXT_PARAMS_W const TextArg& v1
#define TEXT_VALUES_W , v1
#define TEXT_KINDS_W "w"
#define TEXT_PARAMS_WW const TextArg &v1, const TextArg &v2
#define TEXT_VALUES_WW , v1, v2
#define TEXT_KINDS_WW "ww"
#define TEXT_PARAMS_WWW const TextArg &v1, const TextArg &v2, const TextArg &v3
#define TEXT_VALUES_WWW , v1, v2, v3
#define TEXT_KINDS_WWW "www"
#define TEXT_PARAMS_H int16_t v1
#define TEXT_VALUES_H , int32_t(v1)
#define TEXT_KINDS_H "h"
#define TEXT_PARAMS_HH int16_t v1, int16_t v2
#define TEXT_VALUES_HH , int32_t(v1), int32_t(v2)
#define TEXT_KINDS_HH "hh"
#define TEXT_PARAMS_R float v1
#define TEXT_VALUES_R , double(v1)
#define TEXT_KINDS_R "r"
#define TEXT_PARAMS_WH const TextArg &v1, int16_t v2
#define TEXT_VALUES_WH , v1, int32_t(v2)
#define TEXT_KINDS_WH "wh"

// An accessor of a text by group and number, and of a text by id.
#define TEXT_ACCESSOR(name, group, number, form)                                                             \
    const char* name(TEXT_PARAMS_##form) const {                                                             \
        return get_text(group, number TEXT_VALUES_##form);                                                   \
    }
#define TEXT_ACCESSOR_ID(name, id, form)                                                                     \
    const char* name(TEXT_PARAMS_##form) const {                                                             \
        return get_text_by_id(id TEXT_VALUES_##form);                                                        \
    }

// The same list as manifest entries.
#define TEXT_MANIFEST(name, group, number, form) {#name, group, number, number, TEXT_KINDS_##form},
#define TEXT_MANIFEST_ID(name, id, form) {#name, nullptr, id, id, TEXT_KINDS_##form},
