#pragma once
// The close, open and reopen dialog, global `close_firm_panel`: a small framed dialog about
// the restaurant selected in the city view. Mode 0 is the menu (close with a stamped
// animation, sell back into a vacant plot, rebuild through the wizard, leave); modes 1 and 2
// are the notices after the bottom bar opened or reopened the restaurant, which close by
// themselves. Only restaurants of the player's company can be closed, sold or rebuilt; for any
// other the menu offers leave alone.
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

class BmpRes;
class Firm;

class CloseIn : public Widget {
public:
    enum : int32_t { MODE_CLOSE = 0, MODE_OPEN = 1, MODE_REOPEN = 2 };
    enum Item : int32_t { ITEM_CLOSE = 0, ITEM_SELL = 1, ITEM_REBUILD = 2, ITEM_LEAVE = 3 };
    static constexpr int32_t HEIGHT = 144;
    static constexpr int32_t EXTRA_WIDTH = 190;
    static constexpr uint32_t STAMP_DELAY = 1000;
    static constexpr uint32_t CLOSE_LIMIT = 2501, OPEN_LIMIT = 2501, REOPEN_LIMIT = 3501;
    static constexpr uint32_t BOB_PERIOD = 400;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int8_t MUSIC_CLOSE = 13;
    static constexpr int32_t PLAYER_GROUP = 1;
    static constexpr int32_t SALE_LINE = 10; // the statement line of the construction cost

    ScreenTextureHold panel_texture; // "CLOSEIN", slot 0
    BmpRes* bitmap_set = nullptr;
    // Close, rebuild, sell, leave.
    uint32_t item_colours[4] = {};
    PopUpWin sale_popup;
    uint8_t mode = MODE_CLOSE;
    int16_t arrow_dx = 0;
    int16_t arrow_y = 18;
    uint8_t close_stamp = 0, open_stamp = 0, reopen_stamp = 0;
    uint8_t closing = 0;
    uint32_t blink_tick = 0, start_tick = 0, close_time = 0;
    float sale_price = 0;  // P, paid on OK
    int16_t sale_firm = 0; // the restaurant the pop-up asks about

    CloseIn() = default;
    ~CloseIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open(int32_t open_mode);
    void close();
    void update();
    void reopen_restaurant();

    // ---- what the dialog decides, shared by drawing, input and tests
    // The selected restaurant when it is the player's; null otherwise.
    static Firm* player_firm();
    // Whether the selected restaurant is the player's and may be sold (and so rebuilt).
    static bool may_sell();
    // The dialog's rectangle for the mode's text width.
    static void layout(int32_t text_width, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
    // The 1-based position of the restaurant in the player's company list (one more than the
    // count when absent), and its ordinal code: the last digit, 4 for 11th to 19th of a hundred.
    static int32_t position_of(const Firm* firm);
    static int32_t ordinal_code(int32_t n);
    // The picture of a firm kind: its suffix, "_O" appended when asked; a kind above 15 has no
    // suffix.
    static std::string picture_name(int32_t firm_kind, bool with_o);
    // The text the dialog's width follows in this mode.
    std::string width_text() const;
    // The item box (150 from the left, as wide as its text, 20 high); false when the item is
    // not offered.
    bool item_box(int32_t item, int32_t& bx1, int32_t& by1, int32_t& bx2, int32_t& by2) const;
    static bool item_offered(int32_t item);
    // The time limit of the mode.
    uint32_t limit() const;

private:
    void draw_frame(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    void sell();
    void disp_texts() const;
};

extern CloseIn close_firm_panel;
