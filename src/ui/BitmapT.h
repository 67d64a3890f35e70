#pragma once
// A bitmap record of 3-byte pixels.
#include "ui/BitmapRecord.h"

class BitmapT : public BitmapRecord<BitmapT, 24> {};
static_assert(sizeof(BitmapT) == 4, "the record head is the object");
