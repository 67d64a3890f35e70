#pragma once
// The script dialogue box, global `customer_dialog_panel`: event scripts stage a short
// conversation between a customer and the player's chef in two stacked boxes at the lower left
// of the screen, the customer's above the chef's. Each box shows its speaker's name on a tab, a
// live figure of the speaker and the speaker's line, typed out letter by letter; a line may end
// in choices the player clicks. A click or Space acknowledges a line; the waiting script reads
// the acknowledgement and the chosen answer. A button in the chef box, offered only when a
// script allows it, opens the chef selector (`Cust4Sel`) to pick which chef answers.
#include "screens/staff/UnitPortrait.h"
#include "script/DialogEntry.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>

class BmpRes;

class Cust4Dlg : public Widget {
public:
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms after the close
    static constexpr float TYPE_SPEED = 40.0f;       // characters a second
    static constexpr uint32_t DOT_STEP_MS = 500;     // the waiting marker's frame time
    // The default boxes, their least heights and where the window starts above the screen's bottom.
    static constexpr int16_t BASE_WIDTH = 400, CUSTOMER_HEIGHT = 105, CHEF_HEIGHT = 120, LEFT = 20,
                             BOTTOM_OFFSET = 275;
    enum Side : int32_t { CUSTOMER = 0, CHEF = 1 };
    // The conversation's progress: the customer line types; it waits for its click; the chef
    // line types and takes the clicks; the chef line was clicked.
    enum State : int8_t { CUSTOMER_TYPES = 0, CUSTOMER_WAITS = 1, CHEF_TYPES = 2, CHEF_CLICKED = 3 };

    struct Box {
        int16_t x = 0, y = 0, w = 0, h = 0;
    };

    ScreenTextureHold texture; // "Cust4Dlg"
    BmpRes* bitmaps = nullptr;
    Button chef_button;
    int8_t state = CUSTOMER_TYPES;
    uint8_t clicked = 0; // only in the frame in which the player acknowledged a line
    float type_speed = TYPE_SPEED;
    int16_t chef_recno = 0; // the chef shown in the chef box, 0 none
    uint32_t close_time = 0;
    int8_t dot_frame = 1;
    uint32_t dot_time = 0;
    // Each side's line; its `x`, `y` are screen pixels and its choices' too.
    std::unique_ptr<DialogEntry> customer_line, chef_line;
    UnitPortrait customer_portrait, chef_portrait;
    Box customer_box, chef_box;

    Cust4Dlg() = default;
    ~Cust4Dlg() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();

    // The side's line from the speaker's unit (customer side only) and the text; 1.
    int32_t add_line(int32_t side, int32_t unit_id, const char* text);
    void delete_line(int32_t side);
    // A choice under the side's line; its 1-based position among all the line's choices.
    int32_t add_choice(const char* text, int32_t enabled, int32_t side);
    // The side's chosen answer, 0 without one (or without a line).
    int32_t get_choice(int32_t side) const;
    // True in the frame the player acknowledged the shown lines, once every line is typed out.
    bool is_done() const;
    // True once the player picked an enabled choice of the side's line (or, for a line without
    // choices, in the frame it was acknowledged).
    bool has_choice(int32_t side) const;

    // The window at (x, y); a zero width or height keeps that box's.
    void set_layout(int32_t x, int32_t y, int32_t customer_w, int32_t customer_h, int32_t chef_w,
                    int32_t chef_h);
    // From the default size, the boxes widen and then grow upward until the lines fit.
    void relayout();
    void show_chef();
    void render_portraits();
    // The city view renders the screens' figures through this name.
    void render_preview() { render_portraits(); }

    // The chef button offered (and let up) or withdrawn by the scripts.
    void enable_chef_select();
    void disable_chef_select();

    DialogEntry* line_of(int32_t side) const { return side == CHEF ? chef_line.get() : customer_line.get(); }
    // The names on the tabs; empty when there is none.
    const char* customer_name() const;
    const char* chef_name() const;
    // The rectangle of a choice that takes the mouse, inclusive.
    static void choice_rect(const DialogEntry& choice, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2);
    // The waiting marker's mouse rectangle of that side, inclusive.
    void wait_marker_rect(int32_t side, int32_t* x1, int32_t* y1, int32_t* x2, int32_t* y2) const;

    void draw_line(DialogEntry& line, uint8_t layer);
    void draw_wait_marker(int32_t side, uint8_t layer);

private:
    void draw_box(const Box& box, int32_t first_piece, int32_t name_width, int32_t bottom_lift);
    // The line and its choices; false when a choice still types (the frame's drawing ends there).
    bool draw_side(int32_t side, uint8_t layer);
    // The line revealed whole and the choice under the press (when its choices stand whole) kept.
    void acknowledge(DialogEntry& line);
    void place_portraits();
    // One pass of `relayout` over a line; `chef_pass` fits the chef box.
    void fit_line(DialogEntry& line, bool chef_pass);
};

extern Cust4Dlg customer_dialog_panel;
