#pragma once
// A screen text table, RESOURCE\T_PROGRE.TXR.
#include "core/TxtRes.h"

class T_PROGRE : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_PROGRE.TXR"); }
};

extern T_PROGRE t_progre;
