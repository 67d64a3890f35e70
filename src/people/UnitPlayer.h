#pragma once
// The player's avatar, and every scripted character a place's script creates.
#include "unit/Unit.h"

class UnitPlayer : public Unit {
public:
    UnitPlayer* as_player() override { return this; }
};
