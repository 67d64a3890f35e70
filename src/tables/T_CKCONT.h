#pragma once
// A screen text table, RESOURCE\T_CKCONT.TXR.
#include "core/TxtRes.h"

class T_CKCONT : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_CKCONT.TXR"); }
};

extern T_CKCONT t_ckcont;
