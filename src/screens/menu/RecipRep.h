#pragma once
// The recipe research report, global `recipe_research_report`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RecipRep : public StandIn {
public:
    RecipRep() : StandIn("RecipRep") {}
    void update() { call_log.add("RecipRep::update()"); }
};

extern RecipRep recipe_research_report;
