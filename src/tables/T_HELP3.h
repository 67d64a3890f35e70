#pragma once
// A screen text table, RESOURCE\T_HELP3.TXR.
#include "core/TxtRes.h"

class T_HELP3 : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_HELP3.TXR"); }
};

extern T_HELP3 t_help3;
