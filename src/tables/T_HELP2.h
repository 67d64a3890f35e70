#pragma once
// A screen text table, RESOURCE\T_HELP2.TXR.
#include "core/TxtRes.h"

class T_HELP2 : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_HELP2.TXR"); }
};

extern T_HELP2 t_help2;
