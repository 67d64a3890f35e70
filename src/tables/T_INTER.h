#pragma once
// A screen text table, RESOURCE\T_INTER.TXR.
#include "core/TxtRes.h"

class T_INTER : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_INTER.TXR"); }
};

extern T_INTER t_inter;
