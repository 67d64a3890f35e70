/*
 * Reads the tables TIPSTYPE and TIPS into typed rows, cutting each field from its fixed columns; a
 * second init() does nothing until deinit() has cleared the flag.
 */
#include "game/TipsRes.h"

void TipsRes::init() {
    if (loaded) return;
    types.load();
    tips.load(types);
    loaded = 1;
}

void TipsRes::deinit() {
    tips.deinit();
    types.deinit();
    loaded = 0;
}

void TipsRes::Types::load() {
    load_rows("TIPSTYPE", 72, [](TipType& t, const uint8_t* row, int32_t n) {
        t.number = int16_t(n);
        read_code(t.code, row, 0, TipType::CODE_LEN);
        read_name(t.name, row, 8, TipType::NAME_LEN);
    });
}

void TipsRes::Tips::load(const Types& types) {
    // A row holds 8 bytes of code, 2 of scenario number and 200 of text.
    load_rows("TIPS", 210, [&types](TipInfo& t, const uint8_t* row, int32_t n) {
        char code[9];
        read_code(code, row, 0, 8);
        t.number = int16_t(n);
        t.kind = int16_t(types.find(code));
        t.first_scenario = int16_t(read_whole(row, 8, 2));
        read_name(t.text, row, 10, TipInfo::TEXT_LEN);
    });
}
