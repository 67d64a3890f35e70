#pragma once
// A screen text table, RESOURCE\T_GAMEOP.TXR.
#include "core/TxtRes.h"

class T_GAMEOP : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_GAMEOP.TXR"); }
};

extern T_GAMEOP t_gameop;
