#pragma once
// A bitmap record of one-bit mask pixels.
#include "ui/BitmapRecord.h"

class BitmapM : public BitmapRecord<BitmapM, 1> {};
static_assert(sizeof(BitmapM) == 4, "the record head is the object");
