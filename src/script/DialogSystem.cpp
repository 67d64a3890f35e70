/*
 * Holds the lines of a conversation, takes the player's clicks on them and draws them in a box
 * that grows with its text. Dialogs and choices are numbered from 1, and a slot can be empty, so
 * the loops test what get_dialog returns. Adding a dialog or choice runs layout, which sets the
 * rectangles that detect tests and disp draws. detect turns a click or the space bar into revealed
 * text, a kept pick and the flags clicked and finish_click, from which is_finished and
 * is_choice_made answer. init supplies the bitmap set that drawing uses, and after deinit it can
 * run again.
 */
#include "script/DialogSystem.h"

#include "core/Misc.h"
#include "render/TextureManager.h"
#include "script/DialogEntry.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "people/UnitPlayer.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstring>

DialogSystem::Clock DialogSystem::clock = Misc::get_time;

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Pieces placed by their top-left corner leave x2 and y2 at -1; pieces that must span a length
// also pass their last column or row.
void bitmap(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
} // namespace

// With the base height of 150 this leaves 50 pixels under the box in the city view and 10
// elsewhere: on a screen 600 high the city box covers rows 400 to 549.
int16_t DialogSystem::base_y() {
    return int16_t(cur_display_mode.height - (sys.view_mode == VIEW_MODE_CITY ? 200 : 160));
}

void DialogSystem::init() {
    if (initialized) return;
    frame_texture = nullptr;
    bitmap_set = &dialog_system_res;
    x = 15;
    y = base_y();
    width = BASE_WIDTH;
    height = BASE_HEIGHT;
    type_speed = TYPE_SPEED;
    initialized = 1;
}

// The destructor calls this too, so each pointer is nulled once its object is given up and a
// second run finds nothing left to free.
void DialogSystem::deinit() {
    bitmap_set = nullptr;
    if (frame_texture) texture_manager.release(frame_texture);
    frame_texture = nullptr;
    last_shown_time = 0;
    delete dialogs;
    dialogs = nullptr;
    script_owner = nullptr;
    finish_click = 0;
    initialized = 0;
}

int32_t DialogSystem::add_dialog(int32_t unit_id, const char* text, int16_t x1, int16_t y1, int16_t x2,
                                 int16_t y2) {
    if (!dialogs) dialogs = new DialogList;
    DialogEntry entry;
    // An id that names no unit still adds the line; its speaker then stays as a fresh DialogEntry
    // has it.
    if (const Unit* unit = unit_array.get_unit(unit_id)) entry.speaker.set(UnitPlayer::speaker_name(*unit));
    entry.text.set(text);
    if (x1 == -1) {
        entry.x = 15;
        entry.y = 30;
        entry.width = int16_t(width - 44);
        entry.height = int16_t(height - 69);
    } else {
        entry.x = x1;
        entry.y = y1;
        // Both corners belong to the rectangle, hence the + 1: from 10 to 19 is a width of 10.
        entry.width = int16_t(x2 - x1 + 1);
        entry.height = int16_t(y2 - y1 + 1);
    }
    entry.visible = 1;
    const int32_t index = dialogs->add(entry);
    // A click kept from the earlier lines must not end the new one.
    finish_click = 0;
    city_view.close_all_panels(true, true, false);
    layout();
    return index;
}

int32_t DialogSystem::add_choice(int32_t dialog, const char* text, uint8_t visible, int16_t x1, int16_t y1,
                                 int16_t x2, int16_t y2) {
    DialogEntry* owner = get_dialog(dialog);
    if (!owner) return 0;
    DialogEntry choice;
    choice.text.set(text);
    if (x1 == -1) {
        // The rest comes from layout, which sets the width of every choice and the y and height of
        // the visible ones.
        choice.x = 30;
    } else {
        choice.x = x1;
        choice.y = y1;
        choice.width = int16_t(x2 - x1 + 1);
        choice.height = int16_t(y2 - y1 + 1);
    }
    // Choices are not typed out letter by letter: their whole text counts as shown from the start.
    choice.shown = float(choice.text_length());
    choice.visible = visible;
    const int32_t index = owner->add_choice(choice);
    // disp holds the choices back until their dialog is finished, so the spoken line is revealed
    // at once too.
    owner->shown = float(owner->text_length());
    layout();
    return index;
}

void DialogSystem::del_dialog(int32_t dialog) {
    if (dialogs) dialogs->remove(dialog);
    finish_click = 0;
}

void DialogSystem::del_all_dialog() {
    if (dialogs) dialogs->clear();
    script_owner = nullptr;
    finish_click = 0;
}

void DialogSystem::release_script(const void* script) {
    // The test for null matters: a box without an owner has a null script_owner, and a null script
    // would otherwise match it and empty the box.
    if (script && script == script_owner) del_all_dialog();
}

DialogEntry* DialogSystem::get_dialog(int32_t i) const {
    return dialogs ? dialogs->get(i) : nullptr;
}

int32_t DialogSystem::get_choice(int32_t dialog) const {
    const DialogEntry* entry = get_dialog(dialog);
    return entry ? entry->chosen : 0;
}

int16_t DialogSystem::wrapped_height(const char* text, int16_t wrap_width) {
    // text_height is given no text, so it relies on the measuring that text_width has just done;
    // the two calls must stay in this order.
    font_verdana_12.text_width(text, -1, wrap_width, 0, 1.0f);
    return font_verdana_12.text_height(4, 1.0f);
}

// Starts again from the base size on each call, then measures all texts and enlarges the box until
// they fit. Widening changes the word wrap, so heights are measured afresh in every step.
void DialogSystem::layout() {
    width = BASE_WIDTH;
    height = BASE_HEIGHT;
    y = base_y();
    x = 15;
    const int32_t count = get_dialog_count();
    for (int32_t i = 1; i <= count; ++i) {
        DialogEntry* d = get_dialog(i);
        if (!d) continue;
        d->width = int16_t(width - d->x - 29);
        d->x = 15;
        d->y = 30;
        for (int32_t c = 1; c <= d->choice_count(); ++c)
            d->get_choice(c)->width = int16_t(width - 50);
    }
    // A bound on the growth steps: a box far taller than any screen has stopped making sense.
    for (int32_t step = 0; step < 1000; ++step) {
        int32_t sum = 0;
        for (int32_t i = 1; i <= count; ++i) {
            DialogEntry* d = get_dialog(i);
            if (!d) continue;
            const int32_t dialog_y = d->y;
            if (d->text.text[0]) {
                d->height = wrapped_height(d->text.text, d->width);
                sum += d->height + 4;
            }
            for (int32_t c = 1; c <= d->choice_count(); ++c) {
                DialogEntry* choice = d->get_choice(c);
                if (!choice->visible) continue;
                choice->y = int16_t(dialog_y + sum);
                choice->height = wrapped_height(choice->text.text, choice->width);
                sum += choice->height + 4;
            }
        }
        if (sum <= height - 67) return;
        // Width grows first, up to 100 pixels short of the screen: on a screen 800 wide the box
        // goes from 400 to 700 in 15 steps. After that it grows upward, y falling as height rises,
        // so the bottom edge stays put.
        if (width >= cur_display_mode.width - 100) {
            y = int16_t(y - 20);
            height = int16_t(height + 20);
        } else {
            width = int16_t(width + 20);
            for (int32_t i = 1; i <= count; ++i) {
                DialogEntry* d = get_dialog(i);
                if (!d) continue;
                d->width = int16_t(d->width + 20);
                for (int32_t c = 1; c <= d->choice_count(); ++c)
                    d->get_choice(c)->width = int16_t(d->get_choice(c)->width + 20);
            }
        }
    }
}

// Runs once per input pass and clears clicked first, so that flag lasts until the next pass, while
// finish_click outlives it. A press counts for a dialog wherever the mouse is; the position
// matters just for picking a choice.
int32_t DialogSystem::detect() {
    clicked = 0;
    type_speed = TYPE_SPEED;
    // The space bar counts on its first press only; holding it on, or its auto-repeat, does
    // not count again until it is let go.
    const bool space_held = input_device.repeat_key != 0 && input_device.repeat_char == ' ';
    const bool space = space_held && !space_taken && input_device.get_key_repeat_count() == 1;
    if (!space_held) space_taken = 0;
    const bool press = input_device.get_press_count(BUTTON_LEFT) > 0 || space;
    int32_t used = 0;
    // Judged before this click reveals anything: a line it types out still waits for another.
    bool all_typed = true;
    for (int32_t i = 1; i <= get_dialog_count(); ++i)
        if (const DialogEntry* d = get_dialog(i); d && !d->finished) all_typed = false;
    for (int32_t i = get_dialog_count(); i >= 1; --i) {
        DialogEntry* d = get_dialog(i);
        if (!d || !d->visible || !press) continue;
        clicked = 1;
        take_choice(*d);
        d->shown = float(d->text_length());
        for (int32_t c = 1; c <= d->choice_count(); ++c)
            d->get_choice(c)->shown = float(d->get_choice(c)->text_length());
        used = 1;
    }
    // Marked as taken only if a visible dialog used it, so that the same held key cannot also act
    // on the line that follows.
    if (space && used) space_taken = 1;
    if (used && all_typed) finish_click = 1;
    return used;
}

// Needs both a click and every line finished. A click that merely reveals text leaves finish_click
// unset, because all_typed was false when it came.
bool DialogSystem::is_finished() const {
    if (!clicked && !finish_click) return false;
    for (int32_t i = 1; i <= get_dialog_count(); ++i)
        if (const DialogEntry* d = get_dialog(i); d && !d->finished) return false;
    return true;
}

// Reaches 20 pixels left of the text to take in the light drawn at 15, and 3 below it to fill the
// gap layout leaves. A choice at y 50 and 16 high covers 50 to 69, and the next one starts at 70,
// so neighbours neither overlap nor leave a dead row.
void DialogSystem::choice_hover_rect(const DialogEntry& c, int32_t* x1, int32_t* y1, int32_t* x2,
                                     int32_t* y2) const {
    *x1 = x + c.x - 20;
    *y1 = y + c.y;
    *x2 = x + c.x + c.width - 1;
    *y2 = y + c.y + c.height + 3;
}

void DialogSystem::take_choice(DialogEntry& d) {
    // The first pick stands: later clicks do not change it.
    if (d.chosen || !d.choice_count()) return;
    // Choices become clickable once all of them have been drawn whole.
    for (int32_t c = 1; c <= d.choice_count(); ++c)
        if (const DialogEntry* choice = d.get_choice(c); choice->visible && !choice->finished) return;
    for (int32_t c = 1; c <= d.choice_count(); ++c) {
        const DialogEntry* choice = d.get_choice(c);
        if (!choice->visible) continue;
        int32_t x1, y1, x2, y2;
        choice_hover_rect(*choice, &x1, &y1, &x2, &y2);
        if (input_device.is_pressed_in_area(x1, y1, x2, y2, BUTTON_LEFT)) {
            // The index counts hidden choices as well: with choice 1 hidden, picking the first one
            // on screen can give 2.
            d.chosen = c;
            return;
        }
    }
}

bool DialogSystem::is_choice_made(int32_t dialog) {
    const DialogEntry* d = get_dialog(dialog);
    if (!d) return false;
    // With nothing to pick, the click itself is the answer; unlike is_finished, this does not ask
    // whether the line is typed out.
    if (!d->choice_count()) return clicked || finish_click;
    return d->chosen != 0;
}

// n is the width of the speaker's name and moves the joint in the top edge. With x 15, width 400
// and n 60, top1 runs from 31 to 91, top2 sits at 91, top3 runs from 123 to 390 and the corner
// starts at 391.
void DialogSystem::draw_frame(int32_t n) const {
    const int32_t X = x, Y = y, W = width, H = height;
    BmpRes* set = bitmap_set;
    bitmap(set, "topL", X, Y);
    bitmap(set, "top1", X + 16, Y, X + n + 16);
    bitmap(set, "top2", X + n + 16, Y);
    bitmap(set, "top3", X + n + 48, Y, X + W - 25);
    bitmap(set, "topR", X + W - 24, Y);
    bitmap(set, "L", X, Y + 32, -1, Y + H - 25);
    bitmap(set, "middle1", X + 16, Y + 32, X + W - 25, Y + H - 25);
    bitmap(set, "R", X + W - 24, Y + 32, -1, Y + H - 25);
    bitmap(set, "botL", X, Y + H - 24);
    bitmap(set, "bot", X + 16, Y + H - 24, X + W - 25);
    bitmap(set, "botR", X + W - 24, Y + H - 24);
}

void DialogSystem::draw_choices(DialogEntry& d, uint8_t flags) {
    for (int32_t c = 1; c <= d.choice_count(); ++c) {
        DialogEntry* choice = d.get_choice(c);
        if (!choice->visible) continue;
        if (flags & DRAW_TEXTS) choice->draw(x, y, type_speed, flags);
        // Stops at the first unfinished choice, so they appear one after another, and no light or
        // bar is drawn before the last visible one is complete.
        if (!choice->finished) return;
    }
    for (int32_t c = 1; c <= d.choice_count(); ++c) {
        DialogEntry* choice = d.get_choice(c);
        if (!choice->visible) continue;
        int32_t x1, y1, x2, y2;
        choice_hover_rect(*choice, &x1, &y1, &x2, &y2);
        const int32_t cx = x + choice->x, cy = y + choice->y;
        if (input_device.is_mouse_in_area(x1, y1, x2, y2)) {
            if (flags & DRAW_BITMAPS) {
                bitmap(bitmap_set, "selecbar", cx - 2, cy, cx + choice->width + 1, cy + choice->height + 3);
                bitmap(bitmap_set, "light_r", cx - 15, cy + 2);
            }
            // The black text goes over the copy already drawn in the loop above, at the same
            // place, so that it reads against the bar.
            if (flags & DRAW_TEXTS) {
                font_verdana_12.put_paragraph(int16_t(cx), int16_t(cy), int16_t(cx + choice->width - 1),
                                              int16_t(cy + choice->height - 1), choice->text.text, 0xFF000000,
                                              4, 0, 1, 2, 0, 0, 1.0f, 1.0f, 0, -1); // tinted black
            }
        } else if (flags & DRAW_BITMAPS) {
            bitmap(bitmap_set, "light_y", cx - 15, cy + 2);
        }
    }
}

void DialogSystem::disp(uint8_t flags) {
    if (get_dialog_count() == 0) {
        // The texture outlives the box for a while, so that a pause between two lines does not
        // cost a reload. A last_shown_time of 0 means there is nothing waiting to be released.
        if (last_shown_time && sys.frame_time_ms - last_shown_time > TEXTURE_KEEP_MS) {
            if (frame_texture) texture_manager.release(frame_texture);
            frame_texture = nullptr;
            last_shown_time = 0;
        }
        return;
    }
    last_shown_time = sys.frame_time_ms;
    if (!frame_texture) frame_texture = texture_manager.get("DLGSYS");
    for (int32_t i = 1; i <= get_dialog_count(); ++i) {
        DialogEntry* d = get_dialog(i);
        if (!d) continue;
        if (flags & DRAW_BITMAPS) draw_frame(d->speaker_width());
        if (flags & DRAW_TEXTS) d->draw(x, y, type_speed, flags);
        // The continue mark is for lines that wait for a click; a dialog with choices waits for a
        // pick instead and gets none.
        if (d->finished && !d->choice_count() && (flags & DRAW_BITMAPS)) {
            const uint32_t now = clock();
            if (now - mark_time > 500) {
                // Cycles 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1; this gives names such as
                // dot2_up, or dot2_hl under the mouse.
                mark_frame = uint8_t(mark_frame % 3 + 1);
                mark_time = now;
            }
            const int32_t mx = x + width - 61, my = y + height - 36;
            char name[12];
            std::snprintf(name, sizeof name, "dot%d%s", mark_frame,
                          input_device.is_mouse_in_area(mx, my, x + width - 25, y + height - 20) ? "_hl"
                                                                                                 : "_up");
            bitmap(bitmap_set, name, mx, my);
        }
        if (d->finished && d->choice_count()) draw_choices(*d, flags);
    }
}
