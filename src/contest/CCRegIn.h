#pragma once
// The contest registration window, global `cook_cont_reg_panel`. Only its per-tick update and
// its opening stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>
#include <vector>

class CCRegIn : public StandIn {
public:
    CCRegIn() : StandIn("CCRegIn") {}
    void update() { call_log.add("CCRegIn::update()"); }
    // Opens the registration for the place of that record number; in the story campaign it
    // starts the contest tutorial the first time.
    void open(int32_t place_recno);

    // What the tutorial steps read: shown, its step (1 the information page over the city, 2
    // the team choice inside the place) and its buttons by help key ("CCS1Join", "CCS1Forg",
    // "CCS2JOIN", "CCS2ENT1" or "CCS2ENT2", "CloseInt").
    uint8_t visible = 0;
    uint8_t step = 1;
    HelpKeyRects buttons;

    // The chefs the window offers for the team (unit numbers); none until the window lists them.
    std::vector<int16_t> candidates;
    int32_t candidate_count() const { return int32_t(candidates.size()); }
    // Candidate n (from 1), 0 outside the list.
    int32_t get_candidate_chef(int32_t n) const {
        return n >= 1 && n <= candidate_count() ? candidates[size_t(n - 1)] : 0;
    }
    void close() { visible = 0; }
    // Its input and drawing while shown: it takes no input and draws nothing.
    int32_t detect() {
        call_log.add("CCRegIn::detect()");
        return 0;
    }
    void disp(uint8_t layer) { call_log.add("CCRegIn::disp(%d)", layer); }
    // Its 3D preview of the contest dish and its two drawings over the other screens.
    void render_preview() { call_log.add("CCRegIn::render_preview()"); }
    void disp_extra(uint8_t layer) { call_log.add("CCRegIn::disp_extra(%d)", layer); }
    void disp_extra_2(uint8_t layer) { call_log.add("CCRegIn::disp_extra_2(%d)", layer); }
};

extern CCRegIn cook_cont_reg_panel;
