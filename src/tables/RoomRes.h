#pragma once
// The room kinds (table ROOM). Other tables name them by code in lists of six allowed room
// kinds, where "ANY", "FLOOR" and "GROUND" stand for -1, -2 and -3.
#include "tables/NameIndex.h"
#include "tables/TableRes.h"

#include <cstdint>

struct RoomKind {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 25;

    int16_t recno;
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int32_t price;
    int32_t value_2, value_3;
    int16_t value_4;
};

class RoomRes : public TableRes<RoomKind, int32_t> {
public:
    static constexpr int32_t ANY = -1, FLOOR = -2, GROUND = -3;
    static constexpr int ALLOWED_COUNT = 6;
    static constexpr int ALLOWED_WIDTH = 8;

    void init();
    // The kind of exactly that code (case counts); 0 when none.
    int32_t find(const char* code) const;
    // Kind n, for numbers a find or a stored reference gave.
    RoomKind* operator[](int32_t n) const { return get_unchecked(n); }

    // A word of a list of allowed room kinds: the three special words or a room code.
    int32_t find_room_kind(const char* word) const;
    // Six allowed room kinds from columns `width` bytes apart, starting at `offset`.
    void read_room_kinds(int16_t kinds[ALLOWED_COUNT], const uint8_t* row, int32_t offset) const;
    // A room kind passes when it is -1, or the list holds it or holds -1.
    static bool is_room_allowed(const int16_t kinds[ALLOWED_COUNT], int32_t room_kind);
    void deinit() {
        TableRes::deinit();
        code_index.clear();
    }

private:
    NameIndex code_index{false};
};

extern RoomRes room_res;
