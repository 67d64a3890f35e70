#pragma once
// A screen text table, RESOURCE\T_IDETAIL.TXR.
#include "core/TxtRes.h"

class T_IDETAIL : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_IDETAIL.TXR"); }
};

extern T_IDETAIL t_idetail;
