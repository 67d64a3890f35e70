#pragma once
// A screen text table, RESOURCE\T_TGAME.TXR.
#include "core/TxtRes.h"

class T_TGAME : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_TGAME.TXR"); }
};

extern T_TGAME t_tgame;
