/*
 * Hands the whole record, head included, to the sprite reader.
 */
#include "ui/Bitmap.h"

#include "ui/PixelOps.h"

int32_t Bitmap::sprite_pixel_at(int16_t x, int16_t y) const {
    return PixelOps::sprite_pixel_at(reinterpret_cast<const uint8_t*>(this), x, y);
}
