/*
 * Reads the competitor table into fixed-size records numbered by row and resolves a code to its
 * record number.
 */
#include "contest/CCCoNRes.h"

#include "item/ModelRes.h"

namespace {
constexpr int32_t NAME_AT = 8;
// The name ends where the model begins (8 + 100), so a row spans 128 bytes.
constexpr int32_t MODEL_AT = 108;
} // namespace

void CCCoNRes::init() {
    deinit();
    load_rows("CCCOMNAM", MODEL_AT + CookContCompInfo::MODEL_LEN,
              [](CookContCompInfo& rec, const uint8_t* row, int32_t n) {
                  rec.recno = int16_t(n);
                  read_code(rec.code, row, 0, CookContCompInfo::CODE_LEN);
                  read_name(rec.name, row, NAME_AT, CookContCompInfo::NAME_LEN);
                  char model[CookContCompInfo::MODEL_LEN + 1];
                  read_code(model, row, MODEL_AT, CookContCompInfo::MODEL_LEN);
                  // Searched during the load, so model_res must already be filled.
                  rec.model = int16_t(model_res.find(model, 0));
              });
    loaded = 1;
}

int32_t CCCoNRes::find(const char* code) const {
    return code ? find_first(code, &CookContCompInfo::code) : 0;
}
