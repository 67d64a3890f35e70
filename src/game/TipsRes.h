#pragma once
// The tips and their kinds, global `tips_res`: table TIPSTYPE (one kind per row) and table
// TIPS (one tip per row, its kind given by code). The kinds are read first so that each tip
// finds its kind.
#include "tables/TableRes.h"

#include <cstdint>

struct TipType {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 64;

    int16_t number;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
};

struct TipInfo {
    static constexpr int TEXT_LEN = 200;

    int16_t number;
    int16_t kind;           // in the kinds, 0 when its code names none
    int16_t first_scenario; // released in scenarios only from this scenario number on
    char text[TEXT_LEN + 1];
};

class TipsRes {
public:
    static constexpr int16_t KIND_SCENARIO_ONLY = 2;
    static constexpr int16_t KIND_OUTSIDE_SCENARIOS = 3;

    TipsRes() = default;
    ~TipsRes() { deinit(); }
    TipsRes(const TipsRes&) = delete;
    TipsRes& operator=(const TipsRes&) = delete;

    // Loads TIPSTYPE then TIPS, once.
    void init();
    void deinit();
    // The first kind of exactly that code; 0 when none.
    int16_t find_type(const char* code) const { return int16_t(types.find(code)); }

    int16_t type_count() const { return types.rec_count; }
    int16_t tip_count() const { return tips.rec_count; }
    // Kind n or tip n; null outside the table.
    const TipType* get_type(int32_t n) const { return types.get(n); }
    const TipInfo* get_tip(int32_t n) const { return tips.get(n); }

    uint8_t loaded = 0;

private:
    class Types : public TableRes<TipType> {
    public:
        void load();
        int32_t find(const char* code) const { return find_first(code, &TipType::code); }
        const TipType* get(int32_t n) const {
            return n >= 1 && n <= rec_count ? rec_array + (n - 1) : nullptr;
        }
    };
    class Tips : public TableRes<TipInfo> {
    public:
        void load(const Types& types);
        const TipInfo* get(int32_t n) const {
            return n >= 1 && n <= rec_count ? rec_array + (n - 1) : nullptr;
        }
    };
    Types types;
    Tips tips;
};

extern TipsRes tips_res;
