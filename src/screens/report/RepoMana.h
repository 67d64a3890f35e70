#pragma once
// The management report, global `report_management_panel`. Only its per-tick update and what the tutorial
// steps read stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class RepoMana : public StandIn {
public:
    RepoMana() : StandIn("RepoMana") {}
    void update() { call_log.add("RepoMana::update()"); }

    // What the tutorial steps read: the page shown (4 research) and its page buttons by help
    // key ("RePolicy", "ReTrain", "ReUnif", "ReAdvert", "ReRcrsh", "ReLoan").
    int16_t page = 0;
    HelpKeyRects buttons;
};

extern RepoMana report_management_panel;
