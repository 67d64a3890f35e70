/*
 * Base of the options dialog's tab pages: it owns the arrays of controls, treats neighbouring
 * buttons as on/off pairs and draws the shared headings, labels and rules. A page calls init for
 * the arrays, then make_pair and place_pair for each pair; afterwards detect_pairs changes the
 * pairs and pair_on reads them. Positions are given relative to the dialog and turned into screen
 * positions through left and top.
 */
#include "screens/front/OptionsTabPage.h"

#include "screens/front/GameOpEx.h"
#include "tables/T_GAMEOP.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <tuple>

namespace {
constexpr uint32_t TAB_PAGE_BLACK = 0xFF000000, TAB_PAGE_WHITE = 0xFFFFFFFF;
constexpr uint32_t RULE_DARK = 0xFF996769, RULE_LIGHT = 0xFFE0B4B4;
constexpr int16_t TAB_PAGE_GLYPH_STAGES = 2;

void tab_page_text(int32_t x, int32_t y, const char* text, uint32_t colour) {
    // A missing text draws nothing.
    if (!text) return;
    font_verdana_10_bold.put(int16_t(OptionsTabPage::left() + x), int16_t(OptionsTabPage::top() + y), text, colour,
                             -1, 0, TAB_PAGE_GLYPH_STAGES, TAB_PAGE_GLYPH_STAGES, 0, 1.0f, 1.0f);
}
} // namespace

namespace {
// The options texts the lists show as their entries and the video page's labels: texts without
// placeholders, which the table hands out as stored, so an entry may keep pointing at one.
struct OptionEntryText {
    int32_t number;
    // A pointer to the getter rather than to the text, so each lookup asks the table afresh.
    const char* (T_GAMEOP::*text)() const;
};
// Searched from the front by number, so the order is free but a number must appear only once: a
// second entry would never be found.
constexpr OptionEntryText OPTION_ENTRY_TEXTS[] = {
    {23, &T_GAMEOP::gmoptiin_23},
    {24, &T_GAMEOP::gmoptiin_24},
    {25, &T_GAMEOP::gmoptiin_25},
    {7, &T_GAMEOP::gmoptiin_7},
    {56, &T_GAMEOP::gmoptiin_56},
    {65, &T_GAMEOP::gmoptiin_65},
    {66, &T_GAMEOP::gmoptiin_66},
    {67, &T_GAMEOP::gmoptiin_67},
    {68, &T_GAMEOP::gmoptiin_68},
    {69, &T_GAMEOP::gmoptiin_69},
    {70, &T_GAMEOP::gmoptiin_70},
    {71, &T_GAMEOP::gmoptiin_71},
    {72, &T_GAMEOP::gmoptiin_72},
    {73, &T_GAMEOP::gmoptiin_73},
    {74, &T_GAMEOP::gmoptiin_74},
    {75, &T_GAMEOP::gmoptiin_75},
    {76, &T_GAMEOP::gmoptiin_76},
    {77, &T_GAMEOP::gmoptiin_77},
    {82, &T_GAMEOP::gmoptiin_82},
    {83, &T_GAMEOP::gmoptiin_83},
    {84, &T_GAMEOP::gmoptiin_84},
    {3, &T_GAMEOP::gmoptiin_3},
    {5, &T_GAMEOP::gmoptiin_5},
    {11, &T_GAMEOP::gmoptiin_11},
    {27, &T_GAMEOP::gmoptiin_27},
    {49, &T_GAMEOP::gmoptiin_49},
    {51, &T_GAMEOP::gmoptiin_51},
    {52, &T_GAMEOP::gmoptiin_52},
    {57, &T_GAMEOP::gmoptiin_57},
    {58, &T_GAMEOP::gmoptiin_58},
    {60, &T_GAMEOP::gmoptiin_60},
    {62, &T_GAMEOP::gmoptiin_62},
    {63, &T_GAMEOP::gmoptiin_63},
    {64, &T_GAMEOP::gmoptiin_64},
    {78, &T_GAMEOP::gmoptiin_78},
    {79, &T_GAMEOP::gmoptiin_79},
    {80, &T_GAMEOP::gmoptiin_80},
    {81, &T_GAMEOP::gmoptiin_81}
};
} // namespace

const char* OptionsTabPage::option_text(int32_t n) {
    for (const OptionEntryText& e : OPTION_ENTRY_TEXTS)
        if (e.number == n) return (t_gameop.*e.text)();
    return "";
}

// Pair k needs both of its buttons: k = 2 uses 4 and 5, so button_count must be at least 6, or the
// call does nothing. The buttons are made at (0, 0), to be moved by place_pair, and the pair
// starts off.
void OptionsTabPage::make_pair(int32_t k) {
    if (2 * k + 1 >= button_count) return;
    for (int32_t i = 2 * k; i <= 2 * k + 1; ++i)
        buttons[size_t(i)].init(0, 0, &game_option_res, "RadioBG", "RadioON", "RadioH", nullptr, 0, 0, 0, 1, 1, 0, 0,
                                0);
    set_pair(k, false);
}

// Writes both flags together, so exactly one button of the pair is down.
void OptionsTabPage::set_pair(int32_t k, bool on) {
    if (2 * k + 1 >= button_count) return;
    buttons[size_t(2 * k)].pressed = on;
    buttons[size_t(2 * k + 1)].pressed = !on;
}

// The first button alone tells the value, since set_pair keeps the second opposite. A pair beyond
// the array reads as off.
bool OptionsTabPage::pair_on(int32_t k) const {
    return 2 * k < button_count && buttons[size_t(2 * k)].pressed;
}

void OptionsTabPage::place_pair(int32_t k, int32_t y) {
    if (2 * k + 1 >= button_count) return;
    buttons[size_t(2 * k)].move(int16_t(left() + PAIR_ON_X), int16_t(top() + y), -1, -1, 0);
    buttons[size_t(2 * k + 1)].move(int16_t(left() + PAIR_OFF_X), int16_t(top() + y), -1, -1, 0);
}

int32_t OptionsTabPage::detect_pairs() {
    for (int32_t i = button_count - 1; i >= 0; --i)
        if (buttons[size_t(i)].detect()) {
            // Even buttons mean on, odd ones off: button 4 sets pair 2 on, button 5 sets it off.
            // The remaining buttons are not asked after a hit.
            set_pair(i / 2, i % 2 == 0);
            return i / 2;
        }
    return -1;
}

void OptionsTabPage::disp_pairs(uint8_t layer) {
    for (int32_t i = 0; i < button_count; ++i) {
        Button& b = buttons[size_t(i)];
        b.disp(layer);
        // Captions belong to the text layer, and a button that make_pair has not made gets none.
        if (!(layer & 4) || !b.created) continue;
        const char* caption = i % 2 == 0 ? t_gameop.gmoptiin_72() : t_gameop.gmoptiin_73();
        // The black copy goes first, one pixel right and down, so the white one lies over it as if
        // lit.
        for (const auto& [dx, dy, colour] : {std::tuple{16, 1, TAB_PAGE_BLACK}, std::tuple{15, 0, TAB_PAGE_WHITE}})
            font_verdana_10_bold.put(int16_t(b.x1 + dx), int16_t(b.y1 + dy), caption, colour, -1, 0,
                                     TAB_PAGE_GLYPH_STAGES, TAB_PAGE_GLYPH_STAGES, 0, 1.0f, 1.0f);
    }
}

int32_t OptionsTabPage::left() {
    return game_option_ex.x1;
}

int32_t OptionsTabPage::top() {
    return game_option_ex.y1;
}

void OptionsTabPage::fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
    const int32_t x = left(), y = top();
    view_2d.draw_quad(x + x1, y + y1, x + x2, y + y2, colour, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
}

void OptionsTabPage::heading(int32_t x, int32_t y, const char* text) {
    tab_page_text(x, y, text, TAB_PAGE_BLACK);
    tab_page_text(x - 1, y - 1, text, TAB_PAGE_WHITE);
}

void OptionsTabPage::label(int32_t x, int32_t y, const char* text) {
    tab_page_text(x, y, text, TAB_PAGE_BLACK);
}

void OptionsTabPage::underline(int32_t x1, int32_t x2, int32_t y) {
    // White is drawn second and covers part of the black. For x1 = 10, x2 = 100, y = 50 black
    // fills rows 50 to 51 and white rows 49 to 50, leaving black visible on row 51 and in column
    // 100.
    fill(x1, y, x2, y + 1, TAB_PAGE_BLACK);
    fill(x1 - 1, y - 1, x2 - 1, y, TAB_PAGE_WHITE);
}

void OptionsTabPage::divider(int32_t y2) {
    // Both strips include column 251; the light one is drawn later and wins there, except on the
    // first and last rows.
    fill(249, 81, 251, y2, RULE_DARK);
    fill(251, 82, 252, y2 - 1, RULE_LIGHT);
}

// A second call changes nothing, even with other counts, until free has run.
void OptionsTabPage::init(int32_t button_total, int32_t list_total, int32_t slider_total) {
    if (created) return;
    button_count = button_total > 0 ? button_total : 0;
    list_count = list_total > 0 ? list_total : 0;
    slider_count = slider_total > 0 ? slider_total : 0;
    if (button_count) buttons = std::make_unique<Button[]>(size_t(button_count));
    if (list_count) lists = std::make_unique<DropDownList[]>(size_t(list_count));
    if (slider_count) sliders = std::make_unique<HScrollBar[]>(size_t(slider_count));
    created = 1;
}

// Also called by the base destructor, where an override in a derived page no longer runs. The
// created flag makes a repeated call harmless.
void OptionsTabPage::free() {
    if (!created) return;
    for (int32_t i = button_count - 1; i >= 0; --i)
        buttons[size_t(i)].deinit();
    for (int32_t i = list_count - 1; i >= 0; --i)
        lists[size_t(i)].destroy();
    for (int32_t i = slider_count - 1; i >= 0; --i)
        sliders[size_t(i)].deinit();
    buttons.reset();
    lists.reset();
    sliders.reset();
    // With the counts at 0 the pair methods find no button in range and leave the released array
    // alone.
    button_count = list_count = slider_count = 0;
    created = 0;
}
