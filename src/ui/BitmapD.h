#pragma once
// A bitmap record of 4-byte pixels.
#include "ui/BitmapRecord.h"

class BitmapD : public BitmapRecord<BitmapD, 32> {};
static_assert(sizeof(BitmapD) == 4, "the record head is the object");
