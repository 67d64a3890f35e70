#pragma once
// A bitmap record of 2-byte pixels.
#include "ui/BitmapRecord.h"

class BitmapW : public BitmapRecord<BitmapW, 16> {};
static_assert(sizeof(BitmapW) == 4, "the record head is the object");
