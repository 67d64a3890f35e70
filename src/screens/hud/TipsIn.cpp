/*
 * Shows the game's released tips one at a time, sorted into categories, and marks a tip as read
 * once it has been on view long enough. `build_categories` fills one slot per category with tip
 * numbers; `category` selects the slot and the slot's `position` the tip in it, both read through
 * `shown_tip`. The arrow buttons and the drop-down list change these two values and restart
 * `shown_since`, the clock that `update` checks. `init` has to run before `open`, since the slot
 * buttons are made from the bitmaps it sets. `update` also computes `list_entries`, without which
 * `detect` does not open the list.
 */
#include "screens/hud/TipsIn.h"

#include "game/Help.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_TIPSIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <string>

namespace {
constexpr uint32_t TIPS_WHITE = 0xFFFFFFFF;
constexpr uint32_t TIPS_BLACK = 0xFF000000;
// Glyphs drawn in this stage take the text's colour (texture times colour).
constexpr int16_t TIPS_TINTED = 2;

void tips_piece(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, TIPS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// The category of a released tip: its table row's kind; 0 when the tip or its row is gone.
int32_t category_of(int32_t position) {
    const Tip* tip = tips_array[position];
    const TipInfo* info = tip ? tips_res.get_tip(tip->tip) : nullptr;
    return info ? info->kind : 0;
}

const char* category_name(int32_t category) {
    const TipType* type = tips_res.get_type(category);
    return type ? type->name : "";
}

// Tests the range before the lookup, as a slot may hold a number that is above the present count
// or whose tip is gone.
bool tip_exists(int32_t position) {
    return position >= 1 && position <= tips_array.count && tips_array[position] != nullptr;
}
} // namespace

int32_t TipsIn::origin_x() {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t TipsIn::origin_y() {
    return (cur_display_mode.height - HEIGHT) / 2;
}

// Null while `category` is -1, the value for no category, so callers need a test before they use
// the slot.
TipsIn::CategorySlot* TipsIn::shown_slot() {
    return category >= 1 && category <= SLOTS ? &slots[category - 1] : nullptr;
}

const TipsIn::CategorySlot* TipsIn::shown_slot() const {
    return category >= 1 && category <= SLOTS ? &slots[category - 1] : nullptr;
}

// Gives 0 for nothing to show: no slot, an empty slot, or a position of 0 as the tip arrows leave
// it when no tip exists. A stored number above the present count is lowered to it, so 12 with ten
// tips gives 10. The entry at the returned number can still be null, and callers check for that.
int32_t TipsIn::shown_tip() const {
    const CategorySlot* slot = shown_slot();
    if (!slot || slot->position < 1 || slot->position > int32_t(slot->tips.size())) return 0;
    return std::min<int32_t>(slot->tips[size_t(slot->position - 1)], tips_array.count);
}

int32_t TipsIn::init() {
    const int32_t x0 = origin_x(), y0 = origin_y();
    x1 = int16_t(x0), y1 = int16_t(y0);
    x2 = int16_t(x0 + WIDTH - 1), y2 = int16_t(y0 + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    bitmaps = &tips_panel_res;
    texture.release_all();
    texture.close_time = 0;
    // No category and nothing built, which makes the next `open` build the slots whether or not
    // there is an unread tip.
    category = -1;
    categories_built = 0;
    list_open = 0;
    auto at = [](int32_t v) { return int16_t(v); };
    struct Look {
        Button* button;
        int32_t dx, dy;
        const char *up, *down, *over, *help;
    };
    const Look looks[5] = {{&ok_button, 267, 152, "okU", "okD", "okH", nullptr},
                           {&next_tip_button, 42, 118, "s_righ_u", "s_righ_d", "s_righ_h", "NTip"},
                           {&prev_tip_button, 12, 118, "s_left_u", "s_left_d", "s_left_h", "PTip"},
                           {&next_category_button, 274, 19, "nextU", "nextD", "nextO", "NTCat"},
                           {&prev_category_button, 130, 19, "lastU", "lastD", "lastO", "PTCat"}};
    for (const Look& l : looks) {
        l.button->init(at(x0 + l.dx), at(y0 + l.dy), bitmaps, l.up, l.down, l.over, nullptr, 1, 0, 0, 1, 1, 0, 0,
                       0);
        if (l.help) l.button->set_help_key(l.help);
    }
    return 1;
}

int32_t TipsIn::deinit() {
    for (Button* b : {&ok_button, &next_tip_button, &prev_tip_button, &next_category_button, &prev_category_button})
        b->deinit();
    bitmaps = nullptr;
    texture.release_all();
    clear_categories();
    return 1;
}

void TipsIn::clear_categories() {
    for (CategorySlot& slot : slots) {
        // The slot buttons are first made in `build_categories`, so they may not exist yet when
        // `deinit` or the first build comes here.
        if (slot.entry.created) slot.entry.deinit();
        slot.tips.clear();
    }
}

// Sorts the tips in array order, so each slot's numbers ascend. If tips 1 to 4 have the kinds 2,
// 0, 2 and 1, slot 1 holds 4, slot 2 holds 1 and 3, and tip 2 is listed nowhere. Every slot goes
// back to its first tip and the lowest filled category is selected; with no filled slot `category`
// keeps its former value.
void TipsIn::build_categories() {
    clear_categories();
    for (int32_t i = 1; i <= tips_array.count; ++i) {
        if (!tips_array[i]) continue;
        const int32_t c = category_of(i);
        if (c >= 1 && c <= SLOTS) slots[c - 1].tips.push_back(int16_t(i));
    }
    const int32_t x0 = origin_x(), y0 = origin_y();
    for (CategorySlot& slot : slots) {
        slot.position = 1;
        // All entries start at the same place; `draw_category_buttons` moves the ones it draws to
        // their own lines.
        slot.entry.init(int16_t(x0 + 131), int16_t(y0 + 41), bitmaps, "opBarU", "opBarD", "opBarO", nullptr, 1, 0,
                        0, 1, 1, 0, 0, 0);
    }
    for (int32_t c = 1; c <= SLOTS; ++c)
        if (!slots[c - 1].tips.empty()) {
            category = int16_t(c);
            break;
        }
    categories_built = 1;
}

// Builds again when there is an unread tip, because the slots may date from before it arrived, and
// then selects that tip. Otherwise the window comes back at the category and position where it was
// left.
void TipsIn::open() {
    const int32_t unread = tips_array.newest_unshown();
    if (!categories_built || unread) build_categories();
    if (unread) {
        const int32_t c = category_of(unread);
        if (c >= 1 && c <= SLOTS) {
            category = int16_t(c);
            CategorySlot& slot = slots[c - 1];
            for (size_t p = 0; p < slot.tips.size(); ++p)
                if (std::min<int32_t>(slot.tips[p], tips_array.count) == unread) {
                    slot.position = int16_t(p + 1);
                    break;
                }
        }
    }
    shown_since = sys.frame_time_ms;
    visible = 1;
    drawn = 0;
}

void TipsIn::close() {
    texture.closed(sys.frame_time_ms);
    // Folds the list, so that the window does not open with it hanging down the next time.
    list_open = 0;
    visible = 0;
    drawn = 0;
}

void TipsIn::update() {
    const uint32_t now = sys.frame_time_ms;
    texture.update(visible != 0, now, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    if (!visible) return;
    int32_t filled = 0;
    for (const CategorySlot& slot : slots)
        filled += !slot.tips.empty();
    // The list leaves out the category on view: four filled slots give three entries. With none
    // filled this is -1, and `detect` keeps the list shut for anything below 1.
    list_entries = int16_t(filled - 1);
    const int32_t shown = shown_tip();
    // A `shown_since` of 0 means that this viewing has already been dealt with, so the flag is
    // written once until the player moves on or reopens the window. The unsigned difference stays
    // right when the clock wraps round.
    if (shown && shown_since && now - shown_since > READ_AFTER) {
        if (Tip* tip = tips_array[shown]) tip->shown = 1;
        shown_since = 0;
    }
}

// Searches upwards from the next slot, then from the start, skipping empty ones. With 1, 3 and 4
// filled, 1 leads to 3 and 4 back to 1. A single filled category finds itself again, and none at
// all gives -1. Each slot keeps its own position, so coming back to a category shows the same tip
// as before.
void TipsIn::next_category() {
    int16_t found = -1;
    for (int32_t c = (category >= 1 ? category + 1 : 1); c <= SLOTS && found < 0; ++c)
        if (!slots[c - 1].tips.empty()) found = int16_t(c);
    for (int32_t c = 1; c <= SLOTS && found < 0; ++c)
        if (!slots[c - 1].tips.empty()) found = int16_t(c);
    category = found;
    shown_since = sys.frame_time_ms;
}

void TipsIn::prev_category() {
    int16_t found = -1;
    // From category 1 this starts at 0 and does not run, so the second loop takes the highest
    // filled slot.
    for (int32_t c = (category >= 1 ? category - 1 : 0); c >= 1 && found < 0; --c)
        if (!slots[c - 1].tips.empty()) found = int16_t(c);
    for (int32_t c = SLOTS; c >= 1 && found < 0; --c)
        if (!slots[c - 1].tips.empty()) found = int16_t(c);
    category = found;
    shown_since = sys.frame_time_ms;
}

// Steps over tips that no longer exist and wraps at the end: in a slot of three, position 3 leads
// to 1, and 1 leads to 3 if the second tip is gone. If none is left the position becomes 0, which
// `shown_tip` reads as nothing to show.
void TipsIn::next_tip() {
    CategorySlot* slot = shown_slot();
    if (!slot) return;
    const int32_t n = int32_t(slot->tips.size());
    int32_t found = 0;
    for (int32_t p = slot->position + 1; p <= n && !found; ++p)
        if (tip_exists(slot->tips[size_t(p - 1)])) found = p;
    for (int32_t p = 1; p <= n && !found; ++p)
        if (tip_exists(slot->tips[size_t(p - 1)])) found = p;
    slot->position = int16_t(found);
    shown_since = sys.frame_time_ms;
}

void TipsIn::prev_tip() {
    CategorySlot* slot = shown_slot();
    if (!slot) return;
    const int32_t n = int32_t(slot->tips.size());
    int32_t found = 0;
    // The start is held to the slot's size, so a position beyond the end can't index outside the
    // vector. From position 1 the loop does not run and the next one wraps to the last tip.
    for (int32_t p = std::min<int32_t>(slot->position - 1, n); p >= 1 && !found; --p)
        if (tip_exists(slot->tips[size_t(p - 1)])) found = p;
    for (int32_t p = n; p >= 1 && !found; --p)
        if (tip_exists(slot->tips[size_t(p - 1)])) found = p;
    slot->position = int16_t(found);
    shown_since = sys.frame_time_ms;
}

// Layer bit 1 draws the pictures, bit 2 the two dividing lines and bit 4 the texts. The texture is
// taken again here if it was released since the last drawing.
int32_t TipsIn::disp(uint8_t layer) {
    if (!visible) return 0;
    if (!texture.get(0)) texture.take(0, "TipsIn");
    const int32_t x0 = origin_x(), y0 = origin_y(), xe = x0 + WIDTH - 1, ye = y0 + HEIGHT - 1;
    const int32_t shown = shown_tip();
    if (layer & 2) {
        for (int32_t y : {y0 + 40, y0 + 116})
            view_2d.draw_line(x0 + 12, y, x0 + 292, y, TIPS_WHITE, TIPS_WHITE);
    }
    if (layer & 1) {
        view_2d.draw_panel(x0, y0, xe, ye - 50, "top", bitmaps, TIPS_WHITE, 0, 0, 0, 0.0f);
        // The outer pieces keep their place at both edges, while the middle ones are given an end
        // column, `xe - 24`, and so span whatever width lies between.
        tips_piece(x0, ye - 49, "panel_10", bitmaps, -1, ye - 24);
        tips_piece(x0 + 16, ye - 49, "panel_11", bitmaps, xe - 24, ye - 24);
        tips_piece(xe - 23, ye - 49, "panel_12", bitmaps, -1, ye - 24);
        tips_piece(x0, ye - 24, "panel_13", bitmaps);
        tips_piece(x0 + 16, ye - 24, "panel_14", bitmaps, xe - 24, -1);
        tips_piece(xe - 23, ye - 24, "panel_15", bitmaps);
        tips_piece(x0 + 131, y0 + 20, "opBox", bitmaps);
        help.set_help_area(x0 + 147, y0 + 20, x0 + 270, y0 + 36, "TipBar");
        if (shown) {
            const Tip* tip = tips_array[shown];
            // The lamp is lit while the tip is unread and goes out when `update` sets the flag.
            if (tip && !tip->shown)
                tips_piece(x0 + 273, y0 + 119, "lit", bitmaps);
            else
                tips_piece(x0 + 272, y0 + 127, "unlit", bitmaps);
        }
    }
    if ((layer & 4) && category != -1) {
        const CategorySlot* slot = shown_slot();
        const int32_t p = slot ? slot->position : 0;
        font_verdana10_reg_outline.put(int16_t(x0 + 13), int16_t(y0 + 20), t_tipsin.tipsin_12(p), TIPS_WHITE,
                                       int16_t(x0 + 130), 0, 0, 0, 0, 1.0f, 1.0f);
        // The category stands on the light bar: tinted black, or the sheet's white would not read.
        font_verdana_10.put_centre(int16_t(x0 + 147), int16_t(y0 + 20), int16_t(x0 + 270), int16_t(y0 + 36),
                                   category_name(category), TIPS_BLACK, 0, TIPS_TINTED, 0, 0, 1.0f, 1.0f);
        const Tip* tip = shown ? tips_array[shown] : nullptr;
        const TipInfo* info = tip ? tips_res.get_tip(tip->tip) : nullptr;
        if (info) {
            font_verdana_10.put_paragraph(int16_t(x0 + 20), int16_t(y0 + 45), int16_t(x0 + 291), int16_t(y0 + 110),
                                          info->text, TIPS_BLACK, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
            // The category's line, then the position line, each copied before the next text.
            std::string line = t_tipsin.tipsin_n(category);
            line += " ";
            line += t_tipsin.tipsin_11(p, slot ? int32_t(slot->tips.size()) : 0);
            font_verdana_12.put(int16_t(x0 + 14), int16_t(y0 + 158), line.c_str(), TIPS_WHITE, -1, 0, 0, 0, 0, 1.0f,
                                1.0f);
        }
    }
    for (Button* b : {&next_category_button, &prev_category_button, &next_tip_button, &prev_tip_button, &ok_button})
        b->disp(layer);
    return 1;
}

// Uses the entries' rectangles as they stand. `disp_category_list` calls this before the buttons
// are moved, so the places come from an earlier `draw_category_buttons`.
void TipsIn::draw_category_labels() {
    for (int32_t c = 1; c <= SLOTS; ++c) {
        const CategorySlot& slot = slots[c - 1];
        if (c == category || slot.tips.empty() || !slot.entry.created) continue;
        font_verdana_10.put_centre(slot.entry.x1, slot.entry.y1, slot.entry.x2, slot.entry.y2, category_name(c),
                                   TIPS_BLACK, 0, TIPS_TINTED, 0, 0, 1.0f, 1.0f);
    }
}

// Stacks the entries 16 pixels apart without gaps, because b counts only those drawn. Three
// entries stand at 41, 57 and 73 and the lower edge at 89. An entry that is empty or already on
// view is disabled instead of drawn.
void TipsIn::draw_category_buttons(uint8_t layer) {
    const int32_t x0 = origin_x(), y0 = origin_y();
    if (layer & 1) tips_piece(x0 + 131, y0 + 29, "opTop", bitmaps);
    int32_t b = 0;
    for (int32_t c = 1; c <= SLOTS; ++c) {
        CategorySlot& slot = slots[c - 1];
        if (!slot.entry.created) continue;
        if (c != category && !slot.tips.empty()) {
            const int16_t y = int16_t(y0 + 41 + 16 * b);
            slot.entry.move(int16_t(x0 + 131), y, int16_t(-1), int16_t(-1), 0);
            slot.entry.head.enabled = 1;
            slot.entry.disp(layer);
            ++b;
        } else {
            slot.entry.head.enabled = 0;
        }
    }
    if (layer & 1) tips_piece(x0 + 131, y0 + 41 + 16 * b, "opBot", bitmaps);
}

void TipsIn::disp_category_list(uint8_t layer) {
    if (!visible || !list_open) return;
    if (layer & 4) draw_category_labels();
    draw_category_buttons(layer);
}

// Skips the same entries as the drawing does, so only a category visible in the list can be
// chosen. A choice folds the list and restarts the reading clock.
int32_t TipsIn::detect_category_list() {
    if (!list_open) return 0;
    for (int32_t c = 1; c <= SLOTS; ++c) {
        CategorySlot& slot = slots[c - 1];
        if (c == category || slot.tips.empty() || !slot.entry.created) continue;
        if (!slot.entry.detect()) continue;
        category = int16_t(c);
        list_open = 0;
        shown_since = sys.frame_time_ms;
        return 1;
    }
    return 0;
}

// The buttons come first, so they work while the list is open as well. Each branch that acts
// returns at once, so one call does one thing at most.
int32_t TipsIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    if (ok_button.detect()) {
        close();
        return 1;
    }
    if (next_category_button.detect(0, 0, -1, 0, 0, 1)) {
        next_category();
        return 1;
    }
    if (prev_category_button.detect(0, 0, -1, 0, 0, 1)) {
        prev_category();
        return 1;
    }
    if (category != -1 && next_tip_button.detect(0, 0, -1, 0, 0, 1)) {
        next_tip();
        return 1;
    }
    if (category != -1 && prev_tip_button.detect(0, 0, -1, 0, 0, 1)) {
        prev_tip();
        return 1;
    }
    const int32_t x0 = origin_x(), y0 = origin_y();
    const InputDevice& in = input_device;
    if (!list_open) {
        // This is the area of the category's name, the same one that `disp` gives the "TipBar"
        // help.
        if (in.get_press_count_in_area(x0 + 147, y0 + 20, x0 + 270, y0 + 36, BUTTON_LEFT) == 1 &&
            list_entries >= 1) {
            list_open = 1;
            return 1;
        }
        return 0;
    }
    // A press outside the entries folds the list and counts as handled. The area ends at 41 + 16 *
    // `list_entries`, where `draw_category_buttons` puts the lower edge. The name bar lies above
    // it, so pressing the bar again also folds the list.
    if (in.get_press_count(BUTTON_LEFT) &&
        !in.get_press_count_in_area(x0 + 131, y0 + 41, x0 + 286, y0 + 41 + 16 * list_entries, BUTTON_LEFT)) {
        list_open = 0;
        return 1;
    }
    return detect_category_list();
}
