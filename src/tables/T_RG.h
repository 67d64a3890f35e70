#pragma once
// The game-flow texts, RESOURCE\T_RG.TXR. Until the table is loaded every text is empty.
#include "core/TxtRes.h"

class T_RG : public TxtRes {
public:
    using TxtRes::load;
    void load() { TxtRes::load("RESOURCE\\T_RG.TXR"); }
    // The description of a quick save.
    const char* id_13() const { return get_text_by_id(13); }
};

extern T_RG t_rg;
