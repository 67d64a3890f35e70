#pragma once
// The contest registration window, global `cook_cont_reg_panel`: a 632 x 408 window centred on
// the screen through which the player enters chefs into a place's contest. Step 1 over the
// city view (Join, Forgo), step 2 inside the hall (the candidates, Join, Drop, Enter).
// Step 2 shows the candidates as figures standing in a circle in a 3D preview of its own.
#include "scene/Scene.h"
#include "scene/ViewCamera.h"
#include "screens/staff/UnitPortrait.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "view/CamMan.h"

#include <cstdint>
#include <string>
#include <vector>

class ActorArray;
class BmpRes;
class CookCont;
class CookContDesc;
class View3D;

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

class CCRegIn {
public:
    static constexpr int32_t WIDTH = 632, HEIGHT = 408;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr int32_t TURN_MS = 1500;
    // The preview's click and help area, relative to the window.
    static constexpr int32_t PREVIEW_X1 = 295, PREVIEW_Y1 = 80, PREVIEW_X2 = 425, PREVIEW_Y2 = 300;

    // The preview's viewport (relative to the window, inclusive) and its skill-list page.
    static constexpr int32_t VIEW_X1 = 128, VIEW_Y1 = 80, VIEW_X2 = 598, VIEW_Y2 = 340;
    static constexpr int32_t SKILL_PAGE_ROWS = 10;

    CCRegIn() = default;
    CCRegIn(const CCRegIn&) = delete;
    CCRegIn& operator=(const CCRegIn&) = delete;
    // Load of the interface: the bitmap sets, the scroll bar and the preview's scene, view,
    // actors and camera, all state cleared. Unload frees them and lets the textures go.
    void init();
    void deinit();
    // Back to the state of a fresh start: unloaded, hidden, nothing chosen.
    void reset();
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
    // The game's recorded tutorial before this opening started the contest tutorial, -1 when
    // it started none: leaving the registration ends that tutorial and records this again, so
    // that the next registration teaches the contest afresh.
    int32_t tutorial_before = -1;
    // Which of the buttons show.
    uint8_t join_shown = 0, forgo_shown = 0, drop_shown = 0, enter_shown = 0, ok_shown = 0;
    // The preview's camera and the manager that turns it.
    ViewCamera preview_camera = {};
    CamMan preview_camera_man;
    // The textures the window holds ("CCStep1", "CFACES"), taken on the first draw.
    ScreenTextureHold textures;
    BmpRes* step_bitmaps = nullptr;
    BmpRes* face_bitmaps = nullptr;
    VScrollBar rows_bar;
    // The preview: one figure per candidate (in the candidates' order), standing on a circle.
    Scene preview_scene;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    std::vector<PortraitFigure> preview_figures;
    // The notice's OK, placed where the notice is drawn (screen pixels, inclusive).
    int32_t ok_x1 = 0, ok_y1 = 0, ok_x2 = -1, ok_y2 = -1;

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
    // Drawing of one layer pass (bits 1, 2, 4): frame, title, buttons and the step's page.
    void disp(uint8_t layer);
    // The candidates' figures, rendered after the hall while step 2's page is up.
    void build_preview_actors();
    void render_preview();
    // The pages: step 1's information, the requirement notice over every screen, step 2's
    // team page and its skill tables over the preview.
    void draw_info_page(uint8_t layer);
    void draw_notice(uint8_t layer);
    void draw_team_page(uint8_t layer);
    void draw_skill_tables(uint8_t layer);
    // The views' later passes: the city's draws the notice, the hall's the notice and tables.
    void disp_late(uint8_t layer) { draw_notice(layer); }
    void disp_extra(uint8_t layer) { draw_notice(layer); }
    void disp_extra_2(uint8_t layer) { draw_skill_tables(layer); }
    // A page text as the player reads it.
    static std::string text_of(const RegText& t);
    // Whether the window may draw or take input now (not while a tutorial runs over the
    // option menu).
    static bool shut_by_tutorial();

private:
    bool is_player_slot_chef(int32_t unit_recno) const;
    void add_to_team(int32_t unit_recno);
    bool remove_from_team(int32_t unit_recno);
    void empty_team();
    void show_join_or_drop();
    void turn_preview(bool at_once);
    void step1_input();
    void step2_input();
    void remove_preview_actors();
    void reset_preview();
    void place_ok_button(int32_t x2, int32_t y2);
    void take_textures();
};

extern CCRegIn cook_cont_reg_panel;
