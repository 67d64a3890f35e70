#pragma once
// The land textures of the game, global `land_tex_array`. Only its reset and emptying stand here.
#include "core/CallLog.h"

class LandTexArray : public StandIn {
public:
    LandTexArray() : StandIn("LandTexArray") {}
};

extern LandTexArray land_tex_array;
