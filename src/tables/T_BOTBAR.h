#pragma once
// A screen text table, RESOURCE\T_BOTBAR.TXR.
#include "core/TxtRes.h"

class T_BOTBAR : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_BOTBAR.TXR"); }
};

extern T_BOTBAR t_botbar;
