#pragma once
// A screen text table, RESOURCE\T_HELP.TXR.
#include "core/TxtRes.h"

class T_HELP : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_HELP.TXR"); }
};

extern T_HELP t_help;
