#pragma once
// A tab page of the options dialog: its buttons, drop-down lists and sliders, and the ten
// slots through which the dialog drives it. A page edits the stored options only in `apply`;
// until then its controls hold the player's unapplied choices, which survive closing the
// dialog. Pages draw and lay out relative to the dialog's rectangle.
#include "screens/front/DropDownList.h"
#include "ui/Button.h"
#include "ui/HScrollBar.h"

#include <cstdint>
#include <memory>

class OptionsTabPage {
public:
    uint8_t created = 0;
    std::unique_ptr<Button[]> buttons;
    int32_t button_count = 0;
    std::unique_ptr<DropDownList[]> lists;
    int32_t list_count = 0;
    std::unique_ptr<HScrollBar[]> sliders;
    int32_t slider_count = 0;
    uint8_t loaded = 0; // the controls show the stored options

    OptionsTabPage() = default;
    OptionsTabPage(const OptionsTabPage&) = delete;
    OptionsTabPage& operator=(const OptionsTabPage&) = delete;
    virtual ~OptionsTabPage() { free(); }

    // Makes the control arrays once (a count of 0 or less makes none).
    virtual void init(int32_t button_total, int32_t list_total, int32_t slider_total);
    // Releases the controls, last to first, and the arrays.
    virtual void free();
    virtual void leave() = 0;
    // Re-reads the stored options when the controls do not show them.
    virtual void enter() = 0;
    // Nonzero when the page handled the input.
    virtual int32_t detect(int32_t key) = 0;
    virtual void disp(uint8_t layer) = 0;
    // Stores the controls into the records and writes them; `now` also applies them at once.
    virtual void apply(uint8_t now) = 0;
    // Sets the controls from the stored records.
    virtual void reload() = 0;
    // Lays the controls out relative to the dialog's corner.
    virtual void move() = 0;

    // ---- on/off pairs: buttons 2k and 2k + 1 are pair k, its value the first one's down flag
    static constexpr int16_t PAIR_ON_X = 350, PAIR_OFF_X = 389;
    // Makes pair k's two radio buttons (captions "on" and "off").
    void make_pair(int32_t k);
    void set_pair(int32_t k, bool on);
    bool pair_on(int32_t k) const;
    // Places pair k on the row at y, relative to the dialog's corner.
    void place_pair(int32_t k, int32_t y);
    // The buttons from the last to the first: the pair whose button took a click is set (on by
    // its first button, off by its second) and returned; -1 when none took one.
    int32_t detect_pairs();
    // The buttons, and on layer bit 4 their captions.
    void disp_pairs(uint8_t layer);

    // ---- drawing shared by the pages, at coordinates relative to the dialog's corner
    // A filled rectangle (inclusive).
    static void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
    // A heading: black, then white one pixel up and left; (x, y) is the black one's corner.
    static void heading(int32_t x, int32_t y, const char* text);
    // A label, black.
    static void label(int32_t x, int32_t y, const char* text);
    // A two-tone rule: black from (x1, y) to (x2, y + 1), white one pixel up and left.
    static void underline(int32_t x1, int32_t x2, int32_t y);
    // The two-tone vertical divider between the labels and the controls, down to row y2.
    static void divider(int32_t y2);
    // Options text n that a list entry shows, as stored (it has no placeholders), kept for as
    // long as the texts are loaded; "" for a number no list shows.
    static const char* option_text(int32_t n);
    // The dialog's corner.
    static int32_t left();
    static int32_t top();
};
