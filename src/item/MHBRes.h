#pragma once
// The player's own head-and-body combinations, global `model_head_body_res`: a body model and
// a head model with the unit type, gender and display name they are for, read once at start
// from USERDATA\HEADBODY\HEADBODY.RES. The unit model table turns each into a user body and
// a user head record and writes their numbers back here.
#include <cstddef>
#include <cstdint>

struct HeadBodyCombo {
    static constexpr int NAME_LEN = 20;
    static constexpr int DISPLAY_LEN = 31;

    int16_t recno;
    char body_name[NAME_LEN + 1];
    char head_name[NAME_LEN + 1];
    uint8_t unit_type; // `unit_res` record, 0 when the code is not known
    uint8_t gender;    // 'M' male, anything else female
    char display_name[DISPLAY_LEN + 1];
    uint8_t use_in_campaign;
    uint8_t use_outside_campaign;
    int16_t body_index; // the user body record made for it
    int16_t head_index; // the user head record made for it
};
static_assert(sizeof(HeadBodyCombo) == 84);

class MHBRes {
public:
    static constexpr const char* FILE_NAME = "USERDATA\\HEADBODY\\HEADBODY.RES";
    static constexpr uint32_t MAGIC = 0x5242484D; // "MHBR"
    static constexpr uint16_t VERSION = 1;
    static constexpr int32_t HEADER_SIZE = 8;
    static constexpr int32_t RECORD_SIZE = 82;

    uint8_t loaded = 0;
    HeadBodyCombo* combos = nullptr; // owned
    int16_t combo_count = 0;

    MHBRes() = default;
    ~MHBRes() { deinit(); }
    MHBRes(const MHBRes&) = delete;
    MHBRes& operator=(const MHBRes&) = delete;

    void init();
    void deinit();
    // The file exists and is a regular file, not a folder.
    static bool file_exists();
    // Combination n, 1..combo_count; null outside.
    HeadBodyCombo* get(int32_t n) const { return n >= 1 && n <= combo_count ? combos + (n - 1) : nullptr; }

    // Reads the file's bytes; `file_name` names it in warnings. A wrong magic or version, or
    // a negative count, leaves the list empty; a file shorter than its count keeps the whole
    // records it holds; a combination whose model names are not plain file stems is skipped.
    void read(const uint8_t* data, size_t size, const char* file_name);
    // A name usable as a file stem in the player's folder: no separator, "..", drive colon or
    // control character, and not empty.
    static bool is_plain_stem(const char* name);
};

extern MHBRes model_head_body_res;
