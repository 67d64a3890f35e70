#pragma once
// Input helpers of the front end's panels, which the views' screen chains ask for the input: the
// tick may run again before the next frame's input, so each frame is answered once.
#include "ui/HelpKeyRects.h"

#include <cstdint>

// True once per drawn frame; `last_frame` keeps the frame answered.
bool take_frame_input(int32_t& last_frame);
// The frame's key is Escape.
bool escape_key();
// A left press of the frame inside `r` moved by (dx, dy).
bool left_press_in(const ScreenRect& r, int32_t dx = 0, int32_t dy = 0);

// A panel that paused the game gives the pause back on closing: to the in-game option menu
// when the same Escape opened it over the panel (it resumes on its own close), else to the game.
void give_back_pause(uint8_t& paused_game);
