#pragma once
// The choice of display adapter and full-screen video mode: the mode of the game options
// when "OPTION.DAT" stands beside the game, otherwise the player's choice among the modes of
// the display-mode table that the adapter offers, with 1024 x 768 offered first.
#include <cstdint>

// The display-mode row of that size, leaving out the 640-pixel-wide row; -1 when none.
int32_t video_mode_row(int32_t width, int32_t height);
// 32 for the 32-bit display formats, 16 for the 16-bit ones, else 0.
int32_t format_bits(uint32_t format);
// Non-zero when the device finds a back buffer of known depth for that adapter format.
int32_t is_format_usable(uint32_t adapter, uint32_t format);

// One entry of the mode list the player chooses from.
struct VideoModeChoice {
    char text[64]; // "1024 x 768 x 32 60Hz", without the rate when it is 0
    uint32_t mode; // number among the adapter's modes
    int32_t row;   // display-mode row
};
// The adapter's modes the player may choose from, at most `max` of them; returns their count.
int32_t list_video_modes(uint32_t adapter, VideoModeChoice* out, int32_t max);

// 1 with the adapter and mode chosen, 0 when there is none or the player cancels. `instance`
// and `owner` stand for the program and the window the question belongs to.
int32_t select_video_mode(void* instance, void* owner, uint32_t* adapter, uint32_t* mode);
