#pragma once
// A screen text table, RESOURCE\T_CHEFIN.TXR.
#include "core/TxtRes.h"

class T_CHEFIN : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_CHEFIN.TXR"); }
};

extern T_CHEFIN t_chefin;
