#pragma once
// A screen text table, RESOURCE\T_RESTIN.TXR.
#include "core/TxtRes.h"

class T_RESTIN : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_RESTIN.TXR"); }
};

extern T_RESTIN t_restin;
