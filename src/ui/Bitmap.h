#pragma once
// A bitmap record of one-byte pixels: palette indexes, or the stream of a run-length sprite.
#include "ui/BitmapRecord.h"

class Bitmap : public BitmapRecord<Bitmap, 8> {
public:
    // For a record holding a run-length sprite: the code of pixel (x, y), 0xFF where it is
    // transparent.
    int32_t sprite_pixel_at(int16_t x, int16_t y) const;
};
static_assert(sizeof(Bitmap) == 4, "the record head is the object");
