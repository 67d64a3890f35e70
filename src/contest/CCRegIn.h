#pragma once
// The contest registration window, global `cook_cont_reg_panel`: a 632 x 408 window centred on
// the screen through which the player enters chefs into a place's contest. Step 1 over the
// city view (Join, Forgo), step 2 inside the hall (the candidates, Join, Drop, Enter).
// Its pages and its 3D chef preview are drawn by the stand-ins below until they are built.
#include "core/CallLog.h"
#include "scene/ViewCamera.h"
#include "ui/HelpKeyRects.h"
#include "view/CamMan.h"

#include <cstdint>
#include <string>
#include <vector>

class CookCont;
class CookContDesc;

// A text of group CCSTEP1 chosen by the pages' rules: its number and the values it is
// formatted with (a number 0 stands for the value itself, a recipe's name).
struct RegText {
    int32_t number = 0;
    std::vector<std::string> values;
    bool operator==(const RegText& o) const { return number == o.number && values == o.values; }
};

// A row of the selected chef's recipe-skill list: a recipe type's header (kind 0, the type) or
// one of the chef's recipe skills (kind 1, its position in the chef's list).
struct RegSkillRow {
    uint8_t kind;
    int16_t index;
    bool operator==(const RegSkillRow& o) const { return kind == o.kind && index == o.index; }
};

class CCRegIn : public StandIn {
public:
    static constexpr int32_t WIDTH = 632, HEIGHT = 408;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t TURN_MS = 1500;
    // The preview's click and help area, relative to the window.
    static constexpr int32_t PREVIEW_X1 = 295, PREVIEW_Y1 = 80, PREVIEW_X2 = 425, PREVIEW_Y2 = 300;

    CCRegIn() : StandIn("CCRegIn") {}
    // Every tick: the textures let go once the hold after the close ran out.
    void update();
    // Opens the registration for the contest of the place of that floor number; a number
    // without a place or a place without a contest opens nothing. In the story campaign the
    // first opening starts the contest tutorial.
    void open(int32_t place_recno);
    // Hides it and forgets the contest, the candidates and the team choice.
    void close();

    // What the tutorial steps read: shown, its step (1 the information page over the city, 2
    // the team choice inside the place) and its buttons by help key ("CCS1Join", "CCS1Forg",
    // "CCS2JOIN", "CCS2ENT1" or "CCS2ENT2", "CloseInt").
    uint8_t visible = 0;
    uint8_t step = 1;
    HelpKeyRects buttons;

    CookCont* contest = nullptr;
    CookContDesc* desc = nullptr;
    uint32_t close_time = 0; // `Misc::get_time` at the last close, 0 nothing pending
    uint32_t open_time = 0;
    float open_heading = 0; // the city camera's heading at open
    uint8_t notice_shown = 0;
    uint8_t zoomed = 0;
    int16_t current = -1; // the selected candidate (from 1), -1 none
    // Which of the buttons show.
    uint8_t join_shown = 0, forgo_shown = 0, drop_shown = 0, enter_shown = 0, ok_shown = 0;
    // The preview's camera and the manager that turns it.
    ViewCamera preview_camera = {};
    CamMan preview_camera_man;
    // The textures the window holds (taken on the first draw).
    uint8_t textures_held = 0;

    // The chefs the window offers for the team (unit numbers).
    std::vector<int16_t> candidates;
    int32_t candidate_count() const { return int32_t(candidates.size()); }
    // Candidate n (from 1): its entry, null outside; its chef's unit number, 0 outside.
    const int16_t* get_candidate(int32_t n) const {
        return n >= 1 && n <= candidate_count() ? &candidates[size_t(n - 1)] : nullptr;
    }
    int32_t get_candidate_chef(int32_t n) const {
        const int16_t* c = get_candidate(n);
        return c ? *c : 0;
    }
    // Whether candidate n's chef is in the contest's team.
    bool is_in_team(int32_t n) const;
    // The contest of the place the interior view shows, and its description.
    CookCont* current_contest() const;
    CookContDesc* current_desc() const;
    // The candidates: the preferred chef, then the player's restaurants' chefs with their own
    // figures that may enter, sorted by their staff names; the first selected.
    void build_candidate_list();

    // The window's origin on the screen.
    static int32_t origin_x();
    static int32_t origin_y();
    // The buttons' rectangles of the step, by help key.
    void layout_buttons();

    // Step 1: Join (the notice when the contest refuses, else into the hall, step 2), Forgo or
    // Close (the team emptied, out of the contest) and the notice's OK.
    void join_registration();
    void leave();
    void confirm_notice();
    // Step 2: Join and Drop for the selected chef, Enter, the arrows, the zoom toggle and the
    // way back to step 1.
    void join_selected();
    void drop_selected();
    void enter_contest();
    void select_next(int32_t delta);
    void toggle_zoom();
    void back_to_first_step();

    // What the pages say, by their rules: the rounds' classes (joined by the separator; the
    // number of distinct ones out) and their ingredients, each named once; the requirement of
    // round r (from 0); the status line of the selected chef; the notice's reasons.
    std::string round_classes(const char* separator, int32_t* distinct) const;
    std::string round_ingredients(const char* separator) const;
    RegText round_requirement(int32_t r) const;
    RegText status_line() const;
    std::vector<RegText> notice_reasons() const;
    // The selected chef's recipe skills by type, each type's header first.
    std::vector<RegSkillRow> skill_rows;
    void build_skill_rows(int32_t unit_recno);

    // Input: its buttons, the preview and Escape; 1 when it took the input.
    int32_t detect();
    void disp(uint8_t layer) { call_log.add("CCRegIn::disp(%d)", layer); }
    // Its 3D preview of the chefs and its two drawings over the other screens.
    void render_preview() { call_log.add("CCRegIn::render_preview()"); }
    void disp_extra(uint8_t layer) { call_log.add("CCRegIn::disp_extra(%d)", layer); }
    void disp_extra_2(uint8_t layer) { call_log.add("CCRegIn::disp_extra_2(%d)", layer); }

private:
    bool is_player_slot_chef(int32_t unit_recno) const;
    void add_to_team(int32_t unit_recno);
    bool remove_from_team(int32_t unit_recno);
    void empty_team();
    void show_join_or_drop();
    void turn_preview(bool at_once);
    void step1_input();
    void step2_input();
};

extern CCRegIn cook_cont_reg_panel;
