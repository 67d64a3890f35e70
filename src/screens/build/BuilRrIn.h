#pragma once
// The new-restaurant wizard's naming step, global `building_resturant_rename_panel`: the player
// picks one of the names the game offers for the restaurant's firm kind, or types one, and
// confirms; the step checks the name and the cash, founds the restaurant on the chosen site
// (or rebuilds the closed one), names it and hands the player back to the city view. Back
// returns to the step that opened it; Escape and the close button end the wizard.
#include "platform/math/MathTypes.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/TextBox.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Occupier;

// One row of the drop-down name list: its button and its `firm_name_res` record.
struct NameRow {
    Button button;
    uint16_t name_recno = 0;
};

// Everything a founding needs, worked out and checked before anything is paid or cleared.
struct FoundingPlan {
    int32_t site_recno = 0;
    bool on_lot = false; // a vacant plot, else a building (or the restaurant rebuilt)
    int32_t city = 0;
    D3DVECTOR site_position = {}; // the replaced site: its position, size, heading, street
    int32_t site_width = 0, site_depth = 0;
    float heading = 0;
    int32_t view_rating = 0;
    int8_t road_id = 0, sale_state = 0;
    int32_t firm_kind = 0, cuisine = 0, floors = 0;
    int32_t width = 0, depth = 0; // the new footprint in cells
    int32_t building_kind = 0;
    float price = 0;
    D3DVECTOR position = {}; // the new building's, centred on the site
};

class BuilRrIn : public Widget {
public:
    enum Source : uint8_t { FROM_INDEPENDENT = 1, FROM_FRANCHISE = 2 };
    static constexpr int16_t PANEL_X1 = 8, PANEL_Y1 = 32, PANEL_X2 = 246, PANEL_Y2 = 206;
    static constexpr int16_t NAME_BOX_MAX = 175;     // characters the box takes
    static constexpr int32_t FIRM_NAME_BOX_MAX = 63; // bytes a restaurant keeps, its terminator apart
    static constexpr int32_t LIST_ROWS = 11;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int8_t MUSIC_BUILD = 12; // "BuildNewRestaurant"
    static constexpr int32_t PLAYER_GROUP = 1;

    uint8_t reopening = 0;
    uint16_t reopen_firm = 0;
    ScreenTextureHold panel_texture; // "BuilRrIn"
    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, back_button, previous_button, next_button;
    VScrollBar name_scroll;
    TextBox name_box;
    std::vector<NameRow> name_rows;
    PopUpWin message_box, confirm_box;
    uint8_t ready = 0;
    uint8_t list_dirty = 1;
    uint8_t list_open = 0;
    int16_t selected_name = 0; // from 1, 0 none
    uint16_t founded_firm = 0;
    uint8_t source_step = 0;
    int32_t name_count = 0;
    uint32_t close_time = 0;
    char name[NAME_BOX_MAX + 1] = {};

    BuilRrIn() = default;
    ~BuilRrIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    // The back button: the step that opened this one again.
    void back();
    void set_name_text(const char* text);
    void set_help_keys();
    void build_name_list();
    void pick_default_name();
    // The firm kind the new restaurant gets: the independent step's type, or the kind of the
    // franchise row's restaurant; -1 when the row names nothing.
    int32_t chosen_firm_kind() const;
    // The name of row n (from 1), empty outside the list.
    const char* row_name(int32_t n) const;
    // Picks row n (from 1): the name box and `name` take its name.
    void pick_row(int32_t n);
    // The confirm button's checks; a refusal shows its text in `message_box`. Passed: the
    // confirm sequence runs, or waits for the rebuild's yes.
    void confirm_checks();
    void confirm_sequence();

    // ---- founding
    int32_t found_restaurant();
    int32_t found_independent();
    int32_t found_franchise();

    // Copies at most `size` - 1 bytes of `text`, cut between characters, and the terminator.
    static void copy_name(char* out, int32_t size, const char* text);

private:
    // Resolves the site and the building kind, checks the cash: false (and nothing changed)
    // when anything is missing.
    bool plan_founding(FoundingPlan& plan, int32_t firm_kind, int32_t cuisine, int32_t floors, int32_t width,
                       int32_t depth, float price);
    // Pays, clears the site and creates (or rebuilds) the restaurant; its recno, 0 (the price
    // back) when none was made.
    int32_t build(const FoundingPlan& plan, int32_t cuisine, int32_t franchise);
    void record_replaced_site(int32_t firm_recno, const FoundingPlan& plan);
    void announce(const FoundingPlan& plan);
    void frame_restaurant(int32_t firm_recno);
    // Clears a bought building: its upgrades last to first, their actors, then the occupier.
    static void clear_building(int32_t recno);
    static int32_t draw_name_scroll_bar(ScrollBar* bar, uint8_t layer);
    int32_t first_shown_row() const;
};

extern BuilRrIn building_resturant_rename_panel;
