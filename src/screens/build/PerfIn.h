#pragma once
// The performer list, global `performance_panel`: the window in which the player hires a
// performance group for one stage, replaces the group playing there or dismisses it. A first
// row stands for no group; then one row per group the player's company knows that no restaurant
// of the company has hired and that the stage can host: its kind, name, the stage it needs, its
// fee and its stars.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class Group;
class ItemStage;

class PerfIn : public Widget {
public:
    static constexpr int32_t X1 = 100, Y1 = 100, X2 = 681, Y2 = 365;
    static constexpr int32_t PAGE = 8, ROW_PITCH = 20;
    enum : uint8_t { COLUMN_LEFT = 1, COLUMN_CENTRE = 2, COLUMN_RIGHT = 3, COLUMN_STARS = 10, COLUMN_EMPTY = 255 };

    struct RowColumn {
        uint8_t kind = COLUMN_EMPTY;
        char text[36] = {};
        float rating = 0; // of a star column
        int16_t width = 0;
    };
    struct PerformerRow {
        Button button;
        int16_t group = 0; // `perform_group_res` type, 0 the no-group row
        std::vector<RowColumn> columns;
    };

    ScreenTextureHold panel_texture; // slot 0: "PERFIN"
    BmpRes* bitmap_set = nullptr;
    Group* player_group = nullptr;
    Button confirm_button, cancel_button, close_button;
    int16_t stage_recno = 0;
    Button header;
    std::vector<RowColumn> header_columns;
    VScrollBar scroll_bar;
    int16_t selected_row = 0; // 1-based, 0 none
    std::vector<std::unique_ptr<PerformerRow>> row_list;

    // What the tutorial steps read: the confirm button ("okU") and the rows by the name of the
    // group they list, as last drawn; the window's rectangle.
    HelpKeyRects buttons;
    HelpKeyRects rows;
    ScreenRect window = {0, 0, -1, -1};

    PerfIn() = default;
    ~PerfIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t arg) override;
    int32_t disp(uint8_t layer) override;

    void open(int32_t stage);
    void close();
    void update();

    ItemStage* get_stage() const;
    void build_rows();
    void free_rows();
    // The group types of the rows in order (0 the no-group row).
    std::vector<int32_t> row_groups() const;
    // Puts the selected row's group on the stage with the old group's times, then releases the
    // old group; nothing selected, or the group already playing, changes nothing. False (and
    // nothing changed) when the new group cannot be hired or placed.
    bool confirm();

    // The window frame of the performer screens: the title strip with the title, the sides down
    // to the bottom strip of `bottom_height` rows drawn from the three bottom pieces.
    static void draw_window_frame(BmpRes* set, int32_t fx1, int32_t fy1, int32_t fx2, int32_t fy2, const char* title,
                                  int32_t bottom_height, const char* bottom_left, const char* bottom_middle,
                                  const char* bottom_right);
    static int32_t draw_row(Button* button, uint8_t layer);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    void layout_rows();
    void note_rects();
};

extern PerfIn performance_panel;
