#pragma once
// A screen text table, RESOURCE\T_NEW2.TXR.
#include "core/TxtRes.h"

class T_NEW2 : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_NEW2.TXR"); }
};

extern T_NEW2 t_new2;
