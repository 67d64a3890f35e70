#pragma once
// The recipe research report, global `recipe_research_report`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RecipRep : public StandIn {
public:
    RecipRep() : StandIn("RecipRep") {}
    void update() { call_log.add("RecipRep::update()"); }
    uint8_t visible = 0;
    bool is_visible() const { return visible != 0; }
    // Opens the report when research brought news; there is none to tell yet.
    void open() { call_log.add("RecipRep::open()"); }
    // The queue of news the daily research step fills: emptied at its start, one entry per
    // recipe it completes.
    void clear_entries() { call_log.add("RecipRep::clear_entries()"); }
    void add_entry(int32_t recipe, int32_t grade) { call_log.add("RecipRep::add_entry(%d, %d)", recipe, grade); }
    int32_t detect_if_active(uint8_t already_handled) const { return detect_while_shown(visible, already_handled); }
};

extern RecipRep recipe_research_report;
