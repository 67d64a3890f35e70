#pragma once
// The player's avatar, and every scripted character a place's script creates.
#include "unit/Unit.h"

class UnitPlayer : public Unit {
public:
    UnitPlayer* as_player() override { return this; }
    // Gives the character its own script ("SCRIPT\RPG\" + name); recorded until avatars run
    // scripts.
    void load_script(const char* script) { call_log.add("UnitPlayer::load_script(%d, %s)", recno, script); }
};
