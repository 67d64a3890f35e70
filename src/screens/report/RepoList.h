#pragma once
// The list report, global `report_list_panel`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RepoList {
public:
    void update() { call_log.add("RepoList::update()"); }
};

extern RepoList report_list_panel;
