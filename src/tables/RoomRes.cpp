/*
 * Loads the room kinds and translates the allowed-room lists that other tables carry. Such a list
 * is read once into six numbers by read_room_kinds, and is_room_allowed later compares only those
 * numbers.
 */
#include "tables/RoomRes.h"

namespace {
constexpr int32_t ROW_WIDTH = 100;
} // namespace

void RoomRes::init() {
    deinit();
    load_rows("ROOM", ROW_WIDTH, [](RoomKind& rec, const uint8_t* row, int32_t n) {
        rec.recno = int16_t(n);
        read_code(rec.code, row, 0, RoomKind::CODE_LEN);
        read_name(rec.name, row, 8, RoomKind::NAME_LEN);
        rec.price = read_whole(row, 83, 5);
        rec.value_2 = read_whole(row, 88, 5);
        rec.value_3 = read_whole(row, 93, 5);
        rec.value_4 = int16_t(read_whole(row, 98, 2));
    });
    // Built after the rows are in place, since the index keeps pointers to their codes.
    code_index.build(rec_count, [this](int32_t n) { return rec_array[n - 1].code; });
    loaded = 1;
}

int32_t RoomRes::find(const char* code) const {
    return code_index.find_first(code);
}

int32_t RoomRes::find_room_kind(const char* word) const {
    // The special words are tested before the table, so a room with one of these codes could not
    // be reached by it.
    if (!std::strcmp(word, "ANY")) return ANY;
    if (!std::strcmp(word, "FLOOR")) return FLOOR;
    if (!std::strcmp(word, "GROUND")) return GROUND;
    return find(word);
}

void RoomRes::read_room_kinds(int16_t kinds[ALLOWED_COUNT], const uint8_t* row, int32_t offset) const {
    char word[ALLOWED_WIDTH + 1];
    for (int32_t k = 0; k < ALLOWED_COUNT; ++k) {
        read_code(word, row, offset + ALLOWED_WIDTH * k, ALLOWED_WIDTH);
        kinds[k] = int16_t(find_room_kind(word));
    }
}

bool RoomRes::is_room_allowed(const int16_t kinds[ALLOWED_COUNT], int32_t room_kind) {
    if (room_kind == ANY) return true;
    // With the list 3, -2, 5, 5, 5, 5, kind 3 passes and kind 4 does not.
    for (int32_t k = 0; k < ALLOWED_COUNT; ++k)
        if (kinds[k] == ANY || kinds[k] == room_kind) return true;
    return false;
}
