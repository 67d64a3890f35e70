/*
 * Draws and drives the tutorial window: frame, text, voice, buttons, dragging and pointing arrows.
 * The boxes and the step belong to tutorial_state; without a current box, detect() and disp() do
 * nothing. update() advances the arrow animation, keeps the rectangle on the screen and runs the
 * step checks. detect() takes the panel's own input and leaves the rest to TutorialSteps::gate().
 * disp() draws by layer bit, 1 for bitmaps and 4 for text, with the step's drawing before and
 * after. minimize() and restore() swap the two rectangles and sets of buttons.
 */
#include "game/TutorialPanel.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "game/TutorialSteps.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/menu/FdMenuIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t TEXT_LINE_SPACING = 2;
constexpr int16_t TEXT_STAGES = 4; // glyphs take the text's colour: texture times colour
constexpr int32_t ARROW_SIZE = 24;
constexpr int32_t POINTER_MARGIN = 34; // the arrows stay this far inside the right and bottom edges

// x2 and y2 give the far edge of a piece that spans a distance, such as a frame side; they stay -1
// for a piece without one.
void draw(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, tutorial_panel.bitmaps, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

const char* caption(int32_t entry) {
    switch (entry) {
    case 1:
        return t_basic.tutor_1();
    case 2:
        return t_basic.tutor_2();
    case 3:
        return t_basic.tutor_3();
    default:
        return t_basic.tutor_4();
    }
}

// The caption entry of each button kind, and its bitmap base.
constexpr int32_t CAPTION_OF_KIND[4] = {2, 1, 3, 4};
// Next and complete share their bitmaps. draw_button() adds a letter for the state, so "min"
// becomes "minh" under the mouse.
constexpr const char* BASE_OF_KIND[4] = {"min", "max", "next", "next"};

bool option_menus_open() {
    return option_menu.is_visible() || game_option_menu.is_visible();
}

bool mouse_over(const Button& b) {
    return input_device.is_mouse_in_area(b.x1, b.y1, b.x2, b.y2) != 0;
}

void show(Button& b, bool on) {
    b.head.visible = on ? 1 : 0;
}
} // namespace

// ---- life cycle --------------------------------------------------------------------------------

int32_t TutorialPanel::init() {
    x1 = INITIAL_X, y1 = INITIAL_Y;
    w = h = INITIAL_SIZE;
    x2 = int16_t(x1 + w - 1), y2 = int16_t(y1 + h - 1);
    bitmaps = &tutorial_panel_res;
    struct Made {
        Button* button;
        ButtonKind kind;
        const char* help_key;
    };
    const Made made[] = {{&minimize_button, MINIMIZE_BUTTON, "HELPMIN"},
                         {&maximize_button, MAXIMIZE_BUTTON, "HELPMAX"},
                         {&next_button, NEXT_BUTTON, "HELPNEXT"},
                         {&complete_button, COMPLETE_BUTTON, "HELPCOMP"}};
    for (const Made& m : made) {
        m.button->init_custom(0, 0, 0, 0, draw_button, 0, 0, 0, 1, 0);
        // The four buttons share draw_button(), which tells them apart by this word.
        m.button->user_word_1 = m.kind;
        m.button->set_help_key(m.help_key);
    }
    place_buttons();
    dragging = 0;
    minimized = 0;
    texture.release_all();
    return 1;
}

int32_t TutorialPanel::deinit() {
    for (Button* b : {&minimize_button, &maximize_button, &next_button, &complete_button})
        b->deinit();
    bitmaps = nullptr;
    texture.release_all();
    return 1;
}

void TutorialPanel::open() {
    // Ends with the panel open whichever state it was in: minimize() skips a panel already
    // minimised, and restore() then brings back the saved rectangle. The pair also sets which
    // buttons are visible from the finished flag.
    minimize();
    restore();
    open_flag = 0;
    visible = 1;
}

// Leaves the rectangle and the minimised state alone, so a place set just before survives.
void TutorialPanel::reset() {
    std::memset(scratch, 0, sizeof scratch);
    visible = 0;
    drawn = 0;
    dragging = 0;
}

// ---- placing ------------------------------------------------------------------------------------

int16_t TutorialPanel::caption_width(int32_t entry) const {
    return font_verdana_10_bold.text_width(caption(entry), -1, 0, 0, 1.0f);
}

int16_t TutorialPanel::caption_height(int32_t entry) const {
    const char* text = caption(entry);
    int32_t lines = 1;
    for (const char* p = text; *p; ++p)
        lines += *p == '\n';
    // Two pixels separate the lines: two lines in a font 12 high give 26.
    return int16_t(lines * font_verdana_10_bold.height + 2 * (lines - 1));
}

// The buttons hang on the panel's bottom corners, so this must run after the rectangle changes.
// Next and complete share the right corner, since at most one of them is shown.
void TutorialPanel::place_buttons() {
    minimize_button.move(int16_t(x1 + 15), int16_t(y2 - 32), int16_t(x1 + caption_width(2) + 35),
                         int16_t(y2 - 17), 0);
    next_button.move(int16_t(x2 - caption_width(3) - 45), int16_t(y2 - 32), int16_t(x2 - 25),
                     int16_t(y2 - 17), 0);
    complete_button.move(int16_t(x2 - caption_width(4) - 45), int16_t(y2 - 32), int16_t(x2 - 25),
                         int16_t(y2 - 17), 0);
    // While minimised, the maximise button keeps the place that minimize() gave it.
    if (!minimized) maximize_button.move(0, 0, 0, 0, 0);
}

void TutorialPanel::set_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
    // The far edges are checked before the near ones, so a panel larger than the screen keeps its
    // top left corner visible: 1100 wide on a screen of 1024 gives x = -76, then 0.
    if (x + width > sw) x = sw - width;
    if (y + height > sh) y = sh - height;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    x1 = int16_t(x), y1 = int16_t(y);
    w = int16_t(width), h = int16_t(height);
    // x2 and y2 are the last pixels inside: x = 100 and width 300 give x2 = 399.
    x2 = int16_t(x + width - 1), y2 = int16_t(y + height - 1);
    place_buttons();
}

void TutorialPanel::minimized_rect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
    // A caption 50 wide on a screen of 1024 gives left 894 and right 1014.
    left = cur_display_mode.width - caption_width(1) - 80;
    top = 32;
    right = left + 120;
    bottom = caption_height(1) + 57;
}

void TutorialPanel::minimize() {
    // A second call would save the small rectangle over the open one, and restore() could not
    // bring that back.
    if (minimized) return;
    saved_x1 = x1, saved_y1 = y1, saved_x2 = x2, saved_y2 = y2;
    int32_t left, top, right, bottom;
    minimized_rect(left, top, right, bottom);
    x1 = int16_t(left), y1 = int16_t(top), x2 = int16_t(right), y2 = int16_t(bottom);
    // These are the caption's sizes, not the strip's. update() passes them to set_rect(), which
    // recomputes x2 and y2 from them, so draw_frame() works out the strip for itself.
    w = caption_width(1);
    h = caption_height(1);
    minimized = 1;
    for (Button* b : {&minimize_button, &next_button, &complete_button})
        show(*b, false);
    maximize_button.move(int16_t(left + 10), 37, int16_t(left + w + 30), 52, 0);
    show(maximize_button, true);
}

void TutorialPanel::restore() {
    // On an open panel this would put back an outdated rectangle.
    if (!minimized) return;
    x1 = saved_x1, y1 = saved_y1, x2 = saved_x2, y2 = saved_y2;
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    // Cleared before place_buttons(), which moves the maximise button away only when the panel is
    // not minimised.
    minimized = 0;
    show(minimize_button, true);
    show(complete_button, tutorial_state.finished != 0);
    show(next_button, !tutorial_state.finished);
    show(maximize_button, false);
    place_buttons();
}

// ---- input -----------------------------------------------------------------------------------------

void TutorialPanel::complete() {
    // The order matters: on_end() needs the tutorial number and the boxes' state, which
    // tutorial_state.reset() then clears. The clock resumes last.
    reset();
    tutorial_state.set_finished();
    tutorial_state.on_end();
    tutorial_state.reset();
    if (option_menu.is_visible()) option_menu.close();
    sys.resume_game();
}

// Returns 1 when the input was used. At most one branch of the chain runs per call, so Escape
// comes before the buttons and the buttons before dragging.
int32_t TutorialPanel::detect(uint8_t already_handled) {
    if (already_handled || !tutorial_state.get_cur_box()) return 0;
    InputDevice& in = input_device;
    bool consumed = false;
    // Escape toggles the option menu, but only in the city view and while the food menu does not
    // claim the key.
    if (in.event_char == KEY_ESCAPE && sys.view_mode == VIEW_MODE_CITY && !food_menu_interface.takes_escape) {
        if (option_menu.is_visible()) {
            option_menu.close();
        } else {
            option_menu.load_textures();
            option_menu.open();
        }
        consumed = true;
    } else if (complete_button.detect(KEY_ENTER)) {
        complete_button.pressed = 0;
        complete();
        return 1;
    } else if (minimize_button.detect()) {
        // The player who hides the panel goes on playing: the clock the tutorial held runs
        // again at the speed it had.
        minimize_button.pressed = 0;
        minimize();
        sys.resume_game();
        consumed = true;
    } else if (maximize_button.detect()) {
        maximize_button.pressed = 0;
        // Only the panel comes back; the clock that minimising set running is not paused here.
        restore();
        consumed = true;
    } else {
        // A press on the minimise or next button must not start a drag, and a minimised panel
        // cannot be dragged.
        if (!minimized && !mouse_over(minimize_button) && !mouse_over(next_button) &&
            in.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT)) {
            dragging = 1;
            drag_x = int16_t(in.mouse_x), drag_y = int16_t(in.mouse_y);
            consumed = true;
        }
        if (in.is_released(BUTTON_LEFT)) {
            dragging = 0;
        } else if (dragging && in.is_button_down(BUTTON_LEFT) && !consumed) {
            // Moves the panel by the mouse's travel since the last call: from 200 to 210 shifts it
            // 10 right. The start point is then renewed, even when set_rect() stopped the panel at
            // a screen edge.
            set_rect(x1 + in.mouse_x - drag_x, y1 + in.mouse_y - drag_y, w, h);
            drag_x = int16_t(in.mouse_x), drag_y = int16_t(in.mouse_y);
        }
    }
    if (consumed) return 1;
    // Returning 0 over the open option menu lets the menu have the mouse without asking the step's
    // gate.
    if (option_menu.is_visible() &&
        in.is_mouse_in_area(option_menu.x1, option_menu.y1, option_menu.x2, option_menu.y2))
        return 0;
    return TutorialSteps::gate();
}

// ---- drawing ------------------------------------------------------------------------------------------

void TutorialPanel::play_step_voice() {
    sound_man.stop_voice();
    // Steps count from 0 but voice keys from 1: step 4 of tutorial 3 plays "TUT3-05" from
    // Wav_tut3.res.
    char key[32], file[48];
    std::snprintf(key, sizeof key, "TUT%d-%02d", int(tutorial_state.tutorial_number),
                  int(tutorial_state.get_cur_step()) + 1);
    std::snprintf(file, sizeof file, "RESOURCE\\Wav_tut%d.res", int(tutorial_state.tutorial_number));
    if (misc.is_file_exist(file)) sound_man.play_voice(file, key, true);
    // Set even when the file is absent, so disp() does not look for it again on each call.
    voice_played = 1;
}

int32_t TutorialPanel::disp(uint8_t layer) {
    const TutorialBox* box = tutorial_state.get_cur_box();
    if (!box) return 0;
    // Restarts the list that point_at() fills; otherwise it would reach MAX_POINTED and take no
    // more areas.
    if (layer & 1) pointed_count = 0;
    if (!voice_played) play_step_voice();
    if (layer & 1) help.set_help_area(x1, y1, x2, y2, "");
    if (!minimized) {
        // Set anew on each call, so an earlier show_next_button(false) lasts only until here. To
        // keep the button out of this drawing, a step has to hide it in draw_before().
        show(complete_button, tutorial_state.finished != 0);
        show(next_button, !tutorial_state.finished);
    }
    TutorialSteps::draw_before(layer);
    if (layer & 1) {
        texture.take(0, "TUTORIN");
        draw_frame();
    }
    if (minimized) {
        maximize_button.disp(layer);
    } else {
        if (layer & 4)
            font_verdana_12.put_paragraph(int16_t(x1 + 16), int16_t(y1 + 16), int16_t(x2 - 24),
                                          int16_t(y2 - 36), box->text, BLACK, TEXT_LINE_SPACING, 1, 1,
                                          TEXT_STAGES, TEXT_STAGES, 0, 1.0f, 1.0f, 0, -1);
        for (Button* b : {&minimize_button, &next_button, &complete_button})
            b->disp(layer);
    }
    TutorialSteps::draw_after(layer);
    return 1;
}

void TutorialPanel::draw_frame() {
    int32_t left = x1, top = y1, right = x2, bottom = y2;
    if (minimized) {
        // The strip at the top right, whatever the rectangle says, with the maximise button in it.
        minimized_rect(left, top, right, bottom);
        maximize_button.move(int16_t(left + 10), 37, int16_t(left + caption_width(1) + 30), 52, 0);
    }
    draw(left, top, "TL");
    draw(right - 24, top, "TR");
    draw(left, bottom - 32, "BL");
    draw(right - 24, bottom - 32, "BR");
    // Each side stops one pixel short of the next corner: with right = 499 the top ends at 474 and
    // the corner "TR" starts at 475. The "1PX" piece fills the middle.
    draw(left + 16, top, "T", right - 25);
    draw(left + 16, bottom - 32, "B", right - 25);
    draw(left, top + 16, "L", -1, bottom - 32);
    draw(right - 24, top + 16, "R", -1, bottom - 32);
    draw(left + 16, top + 16, "1PX", right - 25, bottom - 32);
}

int32_t TutorialPanel::draw_button(Button* button, uint8_t layer) {
    // An unknown kind is drawn as the next button, which keeps the table lookups in range.
    const uint32_t kind = button->user_word_1 < 4 ? button->user_word_1 : NEXT_BUTTON;
    const int32_t entry = CAPTION_OF_KIND[kind];
    // Next and complete have the caption first and the bitmap after it; the other two the reverse.
    const bool caption_left = kind == NEXT_BUTTON || kind == COMPLETE_BUTTON;
    if (layer & 1) {
        const bool over = mouse_over(*button);
        // Pressed under the mouse gives 'd', merely under it 'h', otherwise 'o'.
        const char suffix = over && input_device.is_button_down(BUTTON_LEFT) ? 'd' : over ? 'h' : 'o';
        char name[16];
        std::snprintf(name, sizeof name, "%s%c", BASE_OF_KIND[kind], suffix);
        // With the button at 200 and a caption 40 wide, the bitmap goes to 245.
        const int32_t x = caption_left ? button->x1 + tutorial_panel.caption_width(entry) + 5 : button->x1;
        draw(x, button->y1, name);
    }
    if (layer & 4) {
        const int32_t x = caption_left ? button->x1 : button->x1 + 20;
        font_verdana_10_bold.put(int16_t(x), int16_t(button->y1 + 2), caption(entry), WHITE, -1, 0,
                                 TEXT_STAGES, TEXT_STAGES, 0, 1.0f, 1.0f);
    }
    return 1;
}

// ---- per tick -----------------------------------------------------------------------------------------

void TutorialPanel::update() {
    if (!visible) return;
    const uint32_t now = Misc::get_time();
    // The unsigned difference stays right when the millisecond clock wraps past zero.
    if (now - phase_time >= PHASE_INTERVAL) {
        phase_time = now;
        // The phase runs from 1 to PHASE_COUNT and starts over at 1.
        pointer_phase = int8_t(pointer_phase >= PHASE_COUNT ? 1 : pointer_phase + 1);
    }
    // Repeating the current rectangle pulls the panel back inside if the screen has become
    // smaller.
    set_rect(x1, y1, w, h);
    TutorialSteps::process();
}

// ---- what the step checks use -----------------------------------------------------------------------

void TutorialPanel::point_at(int32_t px1, int32_t py1, int32_t px2, int32_t py2) {
    // With an option menu open the area is neither recorded nor marked.
    if (option_menus_open()) return;
    // Areas beyond the limit are not recorded, but their arrows are still drawn.
    if (pointed_count < MAX_POINTED) pointed[pointed_count++] = {px1, py1, px2, py2};
    // Zero or negative, so the signs below move each arrow towards the area as the phase grows. In
    // phase 3, f is -2, and the upper left arrow of an area at 100, 200 moves from 76, 176 to 78,
    // 178.
    const int32_t f = 1 - pointer_phase;
    const int32_t right = cur_display_mode.width - 1 - POINTER_MARGIN;
    const int32_t bottom = cur_display_mode.height - 1 - POINTER_MARGIN;
    struct Arrow {
        const char* name;
        int32_t x, y, dx, dy; // the place before the phase offset, and the offset's signs
    };
    const Arrow arrows[] = {{"rightd", px1 - ARROW_SIZE, py1 - ARROW_SIZE, -1, -1},
                            {"downl", px2, py1 - ARROW_SIZE, 1, -1},
                            {"upr", px1 - ARROW_SIZE, py2, -1, 1},
                            {"leftu", px2, py2, 1, 1}};
    for (const Arrow& a : arrows)
        if (a.x > 0 && a.y > 0 && a.x < right && a.y < bottom) draw(a.x + a.dx * f, a.y + a.dy * f, a.name);
}

void TutorialPanel::draw_direction_arrows() {
    const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
    // Moves the four arrows inward from the screen edges, one pixel per phase.
    const int32_t inset = pointer_phase - 1;
    draw((sw - ARROW_SIZE) / 2, inset, "up");
    draw((sw - ARROW_SIZE) / 2, sh - ARROW_SIZE - inset, "down");
    draw(inset, (sh - ARROW_SIZE) / 2, "left");
    draw(sw - ARROW_SIZE - inset, (sh - ARROW_SIZE) / 2, "right");
}

void TutorialPanel::show_next_button(bool on) {
    // Keeps a step from bringing the button back onto a minimised panel or beside the complete
    // button.
    if (minimized || tutorial_state.finished) return;
    show(next_button, on);
}

bool TutorialPanel::next_button_shown() const {
    return !minimized && next_button.head.visible;
}

// detect() does not test the next button itself; it only keeps a press there from starting a drag.
// The click or Enter is read here, and the pressed mark is cleared afterwards.
int32_t TutorialPanel::detect_next() {
    const int32_t result = next_button.detect(KEY_ENTER);
    next_button.pressed = 0;
    return result;
}
