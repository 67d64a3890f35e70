#pragma once
// A screen text table, RESOURCE\T_CUSTIN.TXR.
#include "core/TxtRes.h"

class T_CUSTIN : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_CUSTIN.TXR"); }
};

extern T_CUSTIN t_custin;
