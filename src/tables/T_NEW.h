#pragma once
// A screen text table, RESOURCE\T_NEW.TXR.
#include "core/TxtRes.h"

class T_NEW : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_NEW.TXR"); }
};

extern T_NEW t_new;
