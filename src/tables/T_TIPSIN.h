#pragma once
// A screen text table, RESOURCE\T_TIPSIN.TXR.
#include "core/TxtRes.h"

class T_TIPSIN : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_TIPSIN.TXR"); }
};

extern T_TIPSIN t_tipsin;
