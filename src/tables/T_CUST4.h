#pragma once
// A screen text table, RESOURCE\T_CUST4.TXR.
#include "core/TxtRes.h"

class T_CUST4 : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_CUST4.TXR"); }
};

extern T_CUST4 t_cust4;
