#pragma once
// A screen text table, RESOURCE\T_RECIPE.TXR.
#include "core/TxtRes.h"

class T_RECIPE : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_RECIPE.TXR"); }
};

extern T_RECIPE t_recipe;
