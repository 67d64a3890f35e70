#pragma once
// Coming frames whose input a view ignores: the frame loop counts it down once a frame.
#include <cstdint>

extern int32_t input_hold_frames;
