#pragma once
// A screen text table, RESOURCE\T_CHEFAS.TXR.
#include "core/TxtRes.h"

class T_CHEFAS : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_CHEFAS.TXR"); }
};

extern T_CHEFAS t_chefas;
