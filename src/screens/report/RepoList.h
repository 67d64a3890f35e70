#pragma once
// The list report, global `report_list_panel`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class RepoList : public StandIn {
public:
    RepoList() : StandIn("RepoList") {}
    void update() { call_log.add("RepoList::update()"); }

    // What the tutorial steps read: the list shown (4 performers, 5 furniture suppliers, ...),
    // its list buttons by help key ("RePfGLst", "ReFSpLst", ...), the rows of the list shown
    // by the name they show, and the name of the row pressed last (empty for none).
    enum : int16_t { LIST_PERFORMERS = 4, LIST_FURNITURE_SUPPLIERS = 5 };
    int16_t list_kind = 0;
    HelpKeyRects buttons;
    HelpKeyRects rows;
    char pressed_row[HelpKeyRects::KEY_LEN + 1] = {};
};

extern RepoList report_list_panel;
