#pragma once
// The new-restaurant wizard's franchise step, global `building_resturant_franchise_panel`:
// instead of a cuisine and a type the player picks one of the chains the player runs, or one
// of the player's restaurants that belongs to no chain (the new restaurant then starts a chain
// with it), one or two floors and the size, and sees what the row's firm kind costs to buy and
// keep. Confirming opens the naming step.
#include "screens/build/WizardSite.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <utility>
#include <vector>

class BmpRes;
class Firm;
class Franchise;
class Occupier;

// A row: a chain (`row_is_franchise` 1, `row_recno` its recno) or a lone restaurant of the
// player (its occupier recno).
struct FranchiseRow {
    Button button;
    uint16_t row_recno = 0;
    uint8_t row_is_franchise = 0;
};

// What a row shows: its name, restaurant count, this month's average income and profit and
// the firm kind of its (first) restaurant, -1 when there is none.
struct FranchiseRowFigures {
    const char* name = "";
    int32_t count = 1;
    float income = 0, profit = 0;
    int32_t firm_kind = -1;
};

class BuilFcIn : public Widget, public WizardSite {
public:
    static constexpr int16_t PANEL_X1 = 8, PANEL_Y1 = 32, PANEL_X2 = 350, PANEL_Y2 = 454;
    static constexpr int32_t ROW_LEFT = 24, ROW_TOP = 104, ROW_PITCH = 80, ROW_LAST_TOP = 264;
    static constexpr int32_t ROWS_SHOWN = 3;

    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, back_button, independent_button, franchise_toggle;
    VScrollBar row_scroll_bar; // its position is the first row shown, from 1
    int16_t selected_franchise_row = -1; // from 0, -1 none
    int16_t franchise_row_count = 0;
    int16_t list_city = 0;
    std::vector<FranchiseRow> franchise_rows;
    uint8_t rows_allocated = 0;
    uint8_t rows_fresh = 0;
    uint8_t franchise_kind = 0;

    BuilFcIn() = default;
    ~BuilFcIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    void reset_selection();
    float purchase_cost(int32_t kind);
    void confirm();

    // ---- the rows (public for the wizard's steps and tests)
    // The rows the player's company gives now, chains first, then lone restaurants: each its
    // recno and whether it is a chain.
    std::vector<std::pair<uint16_t, uint8_t>> wanted_rows() const;
    void refresh_rows();
    void rebuild_rows();
    static FranchiseRowFigures row_figures(const FranchiseRow& row);
    // The chosen row, null when none is chosen.
    const FranchiseRow* selected_row() const;
    // The bitmap of a firm kind's cuisine, null for kinds without one.
    static const char* kind_icon(int32_t firm_kind);
    int32_t row_y(int32_t n, int32_t top) const { return ROW_TOP + ROW_PITCH * (n - top + 1); }
    int32_t scroll_top() const;
    void select_row(int32_t n);

private:
    void layout_rows(int32_t top);
    void draw_row(uint8_t layer, FranchiseRow& row);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
};

extern BuilFcIn building_resturant_franchise_panel;
