#pragma once
// The list report, global `report_list_panel`. What stands here: its per-tick update, the opening
// and closing the report centre drives, and what the report centre and the tutorial steps read.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class ScrollBar;

class RepoList : public StandIn {
public:
    RepoList() : StandIn("RepoList") {}
    void update() { call_log.add("RepoList::update()"); }

    void open() { call_log.add("RepoList::open()"); }
    void show() { visible = 1; }
    void close() { visible = 0; }
    int32_t detect(uint8_t) { return 0; }
    int32_t disp(uint8_t) { return 0; }
    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);

    uint8_t visible = 0;
    // Its two drop-downs, which the report centre's chooser closes when it opens its own.
    uint8_t city_drop_open = 0;
    uint8_t customise_open = 0;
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
