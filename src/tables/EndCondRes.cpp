#include "tables/EndCondRes.h"

namespace {
// Column offsets of the ECOND row, behind its deletion mark.
constexpr int32_t KIND_AT = 0;
constexpr int32_t NAME_AT = 30;
constexpr int32_t TEXT_AT = 80;
constexpr int32_t MINIMUM_AT = 230;
constexpr int32_t MAXIMUM_AT = 242;
constexpr int32_t REAL_WIDTH = 12;
constexpr int32_t ROW_WIDTH = MAXIMUM_AT + REAL_WIDTH;
} // namespace

void EndCondRes::init() {
    load_rows("ECOND", ROW_WIDTH, [](EndCondInfo& rec, const uint8_t* row, int32_t number) {
        rec.kind = uint8_t(find_kind(reinterpret_cast<const char*>(row + KIND_AT)));
        rec.number = uint8_t(number);
        read_name(rec.name, row, NAME_AT, EndCondInfo::NAME_LEN);
        read_name(rec.text, row, TEXT_AT, EndCondInfo::TEXT_LEN);
        rec.minimum = read_real(row, MINIMUM_AT, REAL_WIDTH);
        rec.maximum = read_real(row, MAXIMUM_AT, REAL_WIDTH);
    });
    loaded = 1;
}

int32_t EndCondRes::find(const char* name) const {
    return find_first(name, &EndCondInfo::name);
}

// The row's column is blank-padded and unterminated; a plain text ends at its zero.
int32_t EndCondRes::find_kind(const char* field) {
    size_t len = strnlen(field, KIND_LEN);
    while (len > 0 && field[len - 1] == ' ')
        --len;
    for (int32_t k = 0; k < KIND_COUNT; ++k)
        if (std::strlen(KIND_NAMES[k]) == len && !std::memcmp(field, KIND_NAMES[k], len)) return k + 1;
    return 0;
}
