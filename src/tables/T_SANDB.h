#pragma once
// A screen text table, RESOURCE\T_SANDB.TXR.
#include "core/TxtRes.h"

class T_SANDB : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_SANDB.TXR"); }
};

extern T_SANDB t_sandb;
