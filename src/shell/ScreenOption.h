#pragma once
// The display mode chosen outside the game, read from "OPTION.DAT" in the saved-game folder:
// the raw 18-byte image of this record. The game only reads the file.
#include <cstdint>

#pragma pack(push, 1)
class ScreenOption {
public:
    static constexpr int RECORD_SIZE = 18;

    int32_t width;
    int32_t height;
    int32_t bits;
    int32_t refresh; // Hz, 0 = the adapter's default
    uint8_t field_16;
    uint8_t field_17;

    ScreenOption();

    void set_defaults();
    // `name` in the saved-game folder ("OPTION.DAT" when null). Non-zero on success; 0 when
    // the file is missing, cannot be read or is not exactly 18 bytes long, the record then
    // unchanged.
    int32_t load(const char* name = nullptr);
};
#pragma pack(pop)

static_assert(sizeof(ScreenOption) == ScreenOption::RECORD_SIZE, "OPTION.DAT holds 18 bytes");

extern ScreenOption screen_option;
