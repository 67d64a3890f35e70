#pragma once
// A screen text table, RESOURCE\T_MESS.TXR.
#include "core/TxtRes.h"

class T_MESS : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_MESS.TXR"); }
};

extern T_MESS t_mess;
