#pragma once
// A screen text table, RESOURCE\T_ADVENT.TXR.
#include "core/TxtRes.h"

class T_ADVENT : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_ADVENT.TXR"); }
};

extern T_ADVENT t_advent;
