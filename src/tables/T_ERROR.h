#pragma once
// A screen text table, RESOURCE\T_ERROR.TXR.
#include "core/TxtRes.h"

class T_ERROR : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_ERROR.TXR"); }
};

extern T_ERROR t_error;
