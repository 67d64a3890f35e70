#pragma once
// The city decor, global `decor_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class DecorArray : public StandIn {
public:
    DecorArray() : StandIn("DecorArray") {}
};

extern DecorArray decor_array;
