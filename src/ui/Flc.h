#pragma once
// Plays one FLIC animation for the game: owns its frame buffer and palette, decodes frames
// on request and copies rectangles of the current frame out as packed bytes. The floor
// maps of the buildings ("FLX\<building>.FLR", "FLX\<building>O.FLR") are read with it,
// one frame per floor.
#include "ui/TFAnimation.h"

#include <cstdint>

class Flc {
public:
    TFAnimation* animation = nullptr;
    uint8_t* frame_buffer = nullptr;
    uint8_t* palette = nullptr;
    TFAnimationInfo info;
    int32_t is_open = 0;

    Flc() = default;
    Flc(const Flc&) = delete;
    Flc& operator=(const Flc&) = delete;
    ~Flc();

    // 1 when the animation (a game path) opened; 0 leaves the player closed.
    int32_t open(const char* path);
    int32_t open_mem(const uint8_t* image, size_t size);
    void close();
    int32_t decode_frame();
    int32_t rewind();
    void set_error_callback(TFErrorCallback callback);
    // Rows y1 to y2, columns x1 to x2 (either corner first) packed into `dest`; cells
    // outside the frame read as 0.
    void copy_rect(uint8_t* dest, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

private:
    int32_t adopt(TFAnimation* anim);
};
