#pragma once
// A screen text table, RESOURCE\T_WINLOS.TXR.
#include "core/TxtRes.h"

class T_WINLOS : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_WINLOS.TXR"); }
};

extern T_WINLOS t_winlos;
