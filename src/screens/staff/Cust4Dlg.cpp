// The script dialogue box and its chef selector: their life, the lines and choices the scripts
// add, the layout that fits them, and the input that acknowledges lines, picks answers and
// picks the answering chef.
#include "screens/staff/Cust4Dlg.h"

#include "core/CodePageText.h"
#include "firm/Firm.h"
#include "item/ModelRes.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"
#include "screens/TutorialGate.h"
#include "screens/staff/Cust4Sel.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
constexpr int32_t CUST4_KEY_ESCAPE = 27;
constexpr int16_t CUST4_LINE_SPACING = 4;
// Room the boxes keep around a line: its left edge from the box's, its top, the width the
// figure and the frame take, and the height under the line in each box.
constexpr int16_t LINE_LEFT = 90, LINE_TOP = 28, LINE_MARGIN = 112, CHOICE_INDENT = 15;
// The two room values are subtracted from a box's height to get the space left for text and
// choices. GROW_STEP serves for width and height alike.
constexpr int16_t CUSTOMER_ROOM = 48, CHEF_ROOM = 83, GROW_STEP = 20;
// A growth bound: a box taller than any screen has stopped making sense.
constexpr int32_t CUST4_MAX_STEPS = 1000;

// The wrapped height of a text at a width in the line font, 4 pixels between text lines.
int16_t cust4_wrapped_height(const char* text, int16_t width) {
    // The returned width is dropped on purpose. text_height takes no text, so it reports on the
    // wrapping this call has just done; the two must stay together and in this order.
    font_verdana_12.text_width(text, -1, width, 0, 1.0f);
    return font_verdana_12.text_height(CUST4_LINE_SPACING, 1.0f);
}

// Setting an entry's shown field to this value displays its text in full at once, which is how
// typing is skipped.
float cust4_length(const char* text) {
    return float(CodePageText(text).length());
}

// Every choice of the line, disabled ones too.
template <class F> void cust4_each_choice(DialogEntry& line, F f) {
    for (int32_t c = 1; c <= line.choice_count(); ++c)
        f(*line.get_choice(c));
}

// An empty name counts as 0 without being measured, so a missing speaker does not widen the box.
int32_t cust4_name_width(const char* name) {
    return name[0] ? font_verdana_10_bold.text_width(name, -1, 0, 0, 1.0f) : 0;
}

UnitChef* cust4_chef(int32_t recno) {
    Unit* u = recno ? unit_array.get_unit(recno) : nullptr;
    return u ? u->as_chef() : nullptr;
}

// The unit must not be null; callers test it first.
bool cust4_hidden(const Unit* u) {
    return (u->flags & Unit::FLAG_HIDDEN) != 0;
}
} // namespace

// ---- the box's life

int32_t Cust4Dlg::init() {
    const int32_t y = cur_display_mode.height - BOTTOM_OFFSET;
    x1 = LEFT, y1 = int16_t(y), w = BASE_WIDTH, h = CUSTOMER_HEIGHT + CHEF_HEIGHT;
    x2 = int16_t(x1 + w - 1), y2 = int16_t(y1 + h - 1);
    bitmaps = &customer_dialog_res;
    texture.release_all();
    close_time = 0;
    type_speed = TYPE_SPEED;
    state = CUSTOMER_TYPES;
    clicked = 0;
    dot_frame = 1;
    dot_time = 0;
    customer_line.reset();
    chef_line.reset();
    customer_box = {x1, y1, BASE_WIDTH, CUSTOMER_HEIGHT};
    // The chef box starts where the customer box ends, so the two stack without a gap and h is the
    // sum of their heights. set_layout keeps the same rule.
    chef_box = {x1, int16_t(y1 + CUSTOMER_HEIGHT), BASE_WIDTH, CHEF_HEIGHT};
    chef_button.init(int16_t(x2 - 40), int16_t(chef_box.y + 1), bitmaps, "chefUp", "chefDn", "chefHl", nullptr, 1,
                     0, 0, 1, 0, 0, 0, 0);
    customer_portrait.look = PortraitLook{unit_constants.head_bone, PortraitStart::ZERO, false, true};
    chef_portrait.look = PortraitLook{unit_constants.chef_head_bone, PortraitStart::NOW, true, false};
    // The offsets 13, 29, 81 and 98 from the box corner are repeated in place_portraits, which
    // moves the views later. Both places must agree or the portraits jump at the first layout.
    customer_portrait.init(x1 + 13, y1 + 29, x1 + 81, y1 + 98, 25.0f, 0.0f);
    chef_portrait.init(x1 + 13, chef_box.y + 29, x1 + 81, chef_box.y + 98, 25.0f, 0.0f);
    // Comes last because it moves the button and the portrait views that were set up just above.
    set_layout(LEFT, y, BASE_WIDTH, CUSTOMER_HEIGHT, BASE_WIDTH, CHEF_HEIGHT);
    return 1;
}

// Textures go at once here, whereas close() only stamps the time and leaves their release to
// update().
int32_t Cust4Dlg::deinit() {
    texture.release_all();
    chef_button.deinit();
    customer_line.reset();
    chef_line.reset();
    customer_portrait.deinit();
    chef_portrait.deinit();
    customer_portrait.shown = chef_portrait.shown = 0;
    visible = drawn = 0;
    return 1;
}

void Cust4Dlg::open() {
    city_view.close_all_panels(true, true, false);
    visible = 1;
    drawn = 0;
    chef_recno = 0;
    if (Firm* firm = city_view.get_selected_firm()) {
        const int32_t count = firm->get_unit_count();
        // Looks for a visible master chef from the last unit down to the first and stops at the
        // first match: with masters at places 2 and 4, the one at 4 answers. A chef_recno of 0
        // means nobody has been found yet.
        for (int32_t i = count; i >= 1 && !chef_recno; --i)
            if (Unit* u = firm->get_unit(i); u && u->as_chef() && u->as_chef()->is_master && !cust4_hidden(u))
                chef_recno = int16_t(u->recno);
        // Runs only if the first pass found no master, and then accepts any chef who is not
        // hidden. With none at all chef_recno stays 0 and the chef's name is empty.
        for (int32_t i = count; i >= 1 && !chef_recno; --i)
            if (Unit* u = firm->get_unit(i); u && u->as_chef() && !cust4_hidden(u)) chef_recno = int16_t(u->recno);
    }
    customer_portrait.set_up_light();
    chef_portrait.set_up_light();
    show_chef();
    state = CUSTOMER_TYPES;
}

void Cust4Dlg::close() {
    customer_portrait.clear();
    chef_portrait.clear();
    customer_portrait.shown = chef_portrait.shown = 0;
    // 0 means that no release is pending, so a closing time of exactly 0 is stored as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    texture.closed(close_time);
    customer_line.reset();
    chef_line.reset();
    visible = drawn = 0;
}

void Cust4Dlg::update() {
    // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0 to
    // 0x10 it gives 32. Reopening the box within the delay keeps the textures, as nothing is
    // released while it is visible.
    if (!visible && close_time && uint32_t(sys.frame_time_ms - close_time) > TEXTURE_DELAY) {
        texture.release_all();
        close_time = 0;
    }
}

void Cust4Dlg::show_chef() {
    chef_portrait.show_unit(chef_recno);
}

void Cust4Dlg::render_portraits() {
    // The shown flags are recomputed on every call, so the portraits vanish while the tutorial
    // gate is closed and come back without being loaded again here.
    const bool shown = visible && created && !tutorial_gate_closed();
    customer_portrait.shown = chef_portrait.shown = shown ? 1 : 0;
    customer_portrait.render();
    chef_portrait.render();
}

void Cust4Dlg::enable_chef_select() {
    chef_button.head.visible = 1;
    chef_button.pressed = 0;
    chef_button.drawn = 0;
}

void Cust4Dlg::disable_chef_select() {
    chef_button.head.visible = 0;
    chef_button.drawn = 0;
}

const char* Cust4Dlg::customer_name() const {
    return customer_line ? customer_line->speaker.text : "";
}

const char* Cust4Dlg::chef_name() const {
    const UnitChef* chef = cust4_chef(chef_recno);
    return chef ? chef->get_full_name() : "";
}

// ---- lines and choices

int32_t Cust4Dlg::add_line(int32_t side, int32_t unit_id, const char* text) {
    std::unique_ptr<DialogEntry>& slot = side == CHEF ? chef_line : customer_line;
    if (!slot) slot = std::make_unique<DialogEntry>();
    DialogEntry& line = *slot;
    // Choices of the previous text go with it, so a script has to add its choices after the line
    // they belong to.
    line.free_choices();
    const Box& box = side == CHEF ? chef_box : customer_box;
    if (side == CUSTOMER) {
        Unit* u = unit_array.get_unit(unit_id);
        UnitCustomer* customer = u ? u->as_customer() : nullptr;
        // The speaker's name is kept in the line itself, so customer_name() needs no unit lookup.
        // A missing unit, or one that is no customer, leaves it empty.
        line.speaker.set(customer ? customer->get_full_name().c_str() : "");
        customer_portrait.show_unit(unit_id);
        state = CUSTOMER_TYPES;
    } else {
        state = CHEF_TYPES;
    }
    line.text.set(text ? text : ""); // cut to the record's 400 characters
    line.shown = 0;
    line.finished = 0;
    line.visible = 1;
    line.chosen = 0;
    line.x = int16_t(box.x + LINE_LEFT);
    line.y = int16_t(box.y + LINE_TOP);
    const bool empty = line.text.text[0] == 0;
    // These sizes are provisional, since relayout() below works out the position and width again.
    // An empty text keeps its height of 0 because fit_line measures only texts with content.
    line.width = empty ? 0 : int16_t(box.w - LINE_MARGIN);
    line.height = empty ? 0 : int16_t(box.h - (side == CHEF ? 50 : 33));
    relayout();
    return 1;
}

// Neither the state nor the layout changes here; the boxes keep their size until a later layout
// call.
void Cust4Dlg::delete_line(int32_t side) {
    (side == CHEF ? chef_line : customer_line).reset();
}

int32_t Cust4Dlg::add_choice(const char* text, int32_t enabled, int32_t side) {
    std::unique_ptr<DialogEntry>& slot = side == CHEF ? chef_line : customer_line;
    // Choices may come without a line. The blank entry made here must be visible, because detect()
    // gives clicks only to visible lines.
    if (!slot) {
        slot = std::make_unique<DialogEntry>();
        slot->visible = 1;
    }
    DialogEntry& line = *slot;
    DialogEntry choice;
    choice.text.set(text ? text : "");
    choice.x = int16_t(line.x + CHOICE_INDENT);
    choice.shown = cust4_length(choice.text.text);
    // A disabled choice is stored but not visible, and it still counts in the numbering: with the
    // second of three disabled, picking the last one reports 3.
    choice.visible = enabled ? 1 : 0;
    const int32_t position = line.add_choice(choice);
    // Adding a choice ends the typing of the line above it, so the question stands complete when
    // its answers appear.
    line.shown = cust4_length(line.text.text);
    relayout();
    // Set for a customer line too. Such a line would no longer get clicks by state alone, which is
    // why detect() separately looks for a customer line that has choices and no chef line.
    state = CHEF_TYPES;
    return position;
}

// Returns 0 both when there is no line and when nothing has been picked yet; picks count from 1.
int32_t Cust4Dlg::get_choice(int32_t side) const {
    const DialogEntry* line = line_of(side);
    return line ? line->chosen : 0;
}

// Needs a click from the latest detect() pass as well as finished lines. A side without a line
// does not hold up the answer.
bool Cust4Dlg::is_done() const {
    if (!clicked) return false;
    for (const DialogEntry* line : {customer_line.get(), chef_line.get()})
        if (line && !line->finished) return false;
    return true;
}

bool Cust4Dlg::has_choice(int32_t side) const {
    const DialogEntry* line = line_of(side);
    if (!line) return false;
    if (!line->choice_count()) return clicked != 0;
    // The pick is taken by the input pass of its frame and kept until the line changes: the
    // waiting script may run in a later frame than the click.
    return line->chosen != 0;
}

// ---- layout

void Cust4Dlg::set_layout(int32_t x, int32_t y, int32_t customer_w, int32_t customer_h, int32_t chef_w,
                          int32_t chef_h) {
    // A width or height of 0 keeps the present value. The chef selector passes four zeros to refit
    // the box for a new name without touching the rest.
    if (customer_w) customer_box.w = int16_t(customer_w);
    if (chef_w) chef_box.w = int16_t(chef_w);
    const int32_t names = std::max(cust4_name_width(customer_name()), cust4_name_width(chef_name()));
    // Both boxes get the wider of the two widths, so shrinking takes a smaller width for both in
    // the same call. The floor grows with the longer name: a name of 120 pixels requires
    // BASE_WIDTH + 120.
    int32_t width = std::max(customer_box.w, chef_box.w);
    if (width < names + BASE_WIDTH) width = names + BASE_WIDTH;
    customer_box.w = chef_box.w = int16_t(width);
    if (chef_h) chef_box.h = int16_t(std::max<int32_t>(chef_h, CHEF_HEIGHT));
    if (customer_h) customer_box.h = int16_t(std::max<int32_t>(customer_h, CUSTOMER_HEIGHT));
    customer_box.x = chef_box.x = int16_t(x);
    customer_box.y = int16_t(y);
    chef_box.y = int16_t(y + customer_box.h);
    x1 = int16_t(x), y1 = int16_t(y), w = int16_t(width), h = int16_t(customer_box.h + chef_box.h);
    x2 = int16_t(x1 + w - 1), y2 = int16_t(y1 + h - 1);
    for (DialogEntry* line : {customer_line.get(), chef_line.get()}) {
        if (!line) continue;
        line->width = int16_t(width - LINE_MARGIN);
        cust4_each_choice(*line, [&](DialogEntry& c) { c.width = int16_t(line->width - CHOICE_INDENT); });
    }
    // The portrait views and the button take their places from the boxes, so they follow once the
    // boxes are final.
    place_portraits();
    chef_button.move(int16_t(x2 - 40), int16_t(chef_box.y + 1), -1, -1, 0);
}

void Cust4Dlg::place_portraits() {
    const Box* boxes[2] = {&customer_box, &chef_box};
    UnitPortrait* portraits[2] = {&customer_portrait, &chef_portrait};
    for (int i = 0; i < 2; ++i)
        if (View3D* view = portraits[i]->view)
            view->set_viewport(&vga_buf, &vga_buf_back, boxes[i]->x + 13, boxes[i]->y + 29, boxes[i]->x + 81,
                               boxes[i]->y + 98);
}

void Cust4Dlg::relayout() {
    // Starts again from the smallest size, since fit_line can only enlarge. Without this reset the
    // window would keep the size of the longest text it had held.
    set_layout(LEFT, cur_display_mode.height - BOTTOM_OFFSET, BASE_WIDTH, CUSTOMER_HEIGHT, BASE_WIDTH,
               CHEF_HEIGHT);
    // The customer line is fitted first because the chef's pass may widen both boxes and lift the
    // customer box together with its text.
    if (customer_line) fit_line(*customer_line, false);
    if (chef_line) fit_line(*chef_line, true);
    // Only re-fits the customer line to the final width: a box that only became wider never
    // needs more height.
    if (customer_line) fit_line(*customer_line, false);
}

// Measures the text and its choices, then grows the window in steps of 20 until they fit. Width
// grows first, up to a line width of screen_w - 210; after that the window grows upward until
// another step would cross the top of the screen. On a screen 1024 wide the switch from width to
// height comes at a line width of 814.
void Cust4Dlg::fit_line(DialogEntry& line, bool chef_pass) {
    Box& box = chef_pass ? chef_box : customer_box;
    const int32_t screen_w = cur_display_mode.width;
    auto each = [&](auto f) {
        f(line);
        cust4_each_choice(line, f);
    };
    line.x = int16_t(box.x + LINE_LEFT);
    line.y = int16_t(box.y + LINE_TOP);
    line.width = int16_t(box.w - LINE_MARGIN);
    cust4_each_choice(line, [&](DialogEntry& c) {
        c.x = int16_t(line.x + CHOICE_INDENT);
        c.width = int16_t(line.width - CHOICE_INDENT);
    });
    for (int32_t step = 0; step < CUST4_MAX_STEPS; ++step) {
        const int32_t room = chef_pass ? chef_box.h - CHEF_ROOM : customer_box.h - CUSTOMER_ROOM;
        int32_t stack = 0;
        // An empty text adds nothing to the stack, so the first visible choice moves up to the
        // line's own top.
        if (line.text.text[0]) {
            line.height = cust4_wrapped_height(line.text.text, line.width);
            stack = line.height + CUST4_LINE_SPACING;
        }
        cust4_each_choice(line, [&](DialogEntry& c) {
            // Disabled choices take no room; the visible ones below them close up.
            if (!c.visible) return;
            c.y = int16_t(line.y + stack);
            c.height = cust4_wrapped_height(c.text.text, c.width);
            stack += c.height + CUST4_LINE_SPACING;
        });
        const bool at_top = y1 - GROW_STEP < 0;
        // set_layout also evens out the two box widths, because the widening step below changes
        // only the box being fitted.
        if (stack <= room || (line.width >= screen_w - 210 && at_top)) {
            // Fitted, or the window stands at the screen's limits: the text stays as it is.
            set_layout(x1, y1, customer_box.w, customer_box.h, chef_box.w, chef_box.h);
            return;
        }
        if (line.width < screen_w - 210) {
            box.w = int16_t(box.w + GROW_STEP);
            w = int16_t(w + GROW_STEP);
            each([](DialogEntry& e) { e.width = int16_t(e.width + GROW_STEP); });
            continue;
        }
        // Fixes the width at its largest before growing upward; later steps write the same values
        // again. On a 1024 wide screen the box gets 954 and the text is measured at 834, a little
        // narrower than the 842 set_layout finally allows, so the final wrapping needs no more
        // height than was measured.
        customer_box.w = chef_box.w = w = int16_t(screen_w - 70);
        line.width = int16_t(screen_w - 190);
        cust4_each_choice(line, [&](DialogEntry& c) { c.width = int16_t(line.width - CHOICE_INDENT); });
        y1 = int16_t(y1 - GROW_STEP);
        h = int16_t(h + GROW_STEP);
        // The window's bottom edge stays put. With the customer box at 500, 100 high, and the chef
        // box at 600, 120 high, a customer step gives 480 and 120 with the chef box unchanged. A
        // chef step gives 480 and 100 above 580 and 140. Both end at 720.
        customer_box.y = int16_t(customer_box.y - GROW_STEP);
        if (!chef_pass) {
            customer_box.h = int16_t(customer_box.h + GROW_STEP);
        } else {
            chef_box.y = int16_t(chef_box.y - GROW_STEP);
            chef_box.h = int16_t(chef_box.h + GROW_STEP);
            // The customer box was only lifted, not enlarged, so its text and choices have to rise
            // by the same step to stay inside it.
            if (customer_line) {
                customer_line->y = int16_t(customer_line->y - GROW_STEP);
                cust4_each_choice(*customer_line, [](DialogEntry& c) { c.y = int16_t(c.y - GROW_STEP); });
            }
        }
        each([](DialogEntry& e) { e.y = int16_t(e.y - GROW_STEP); });
    }
}

// ---- input

void Cust4Dlg::choice_rect(const DialogEntry& c, int32_t* cx1, int32_t* cy1, int32_t* cx2, int32_t* cy2) {
    *cx1 = c.x - CHOICE_INDENT;
    *cy1 = c.y;
    *cx2 = c.x + c.width - 1;
    *cy2 = c.y + c.height - 1;
}

// Takes one click or key press for a line. While a visible choice is still unfinished it only
// completes the text; once all are finished, a press inside a choice also picks it. Disabled
// choices are left out of that test, so they cannot block it.
void Cust4Dlg::acknowledge(DialogEntry& line) {
    bool all_typed = true;
    cust4_each_choice(line, [&](DialogEntry& c) { all_typed = all_typed && (!c.visible || c.finished); });
    if (all_typed) {
        for (int32_t n = 1; n <= line.choice_count(); ++n) {
            const DialogEntry& c = *line.get_choice(n);
            if (!c.visible) continue;
            int32_t a, b, cc, d;
            choice_rect(c, &a, &b, &cc, &d);
            // Tests the mouse button, so a space press that leads here completes the text but
            // picks nothing by itself.
            if (input_device.is_pressed_in_area(a, b, cc, d, BUTTON_LEFT)) {
                line.chosen = n;
                break;
            }
        }
    }
    // Set whether or not a choice was hit: is_done() and lines without choices need only the
    // click.
    clicked = 1;
    line.shown = cust4_length(line.text.text);
    cust4_each_choice(line, [](DialogEntry& c) { c.shown = cust4_length(c.text.text); });
}

int32_t Cust4Dlg::detect(uint8_t already_handled) {
    // Cleared before the early returns, so a click counts until the next call and no longer, even
    // when that call is turned away.
    clicked = 0;
    if (customer_dialog_select_chef_panel.is_visible() || already_handled || tutorial_gate_closed()) return 0;
    type_speed = TYPE_SPEED;
    // Tested before the lines, so that a click on the button does not also acknowledge the text.
    if (chef_button.head.visible && chef_button.detect() > 0) {
        customer_dialog_select_chef_panel.open();
        return 1;
    }
    // Space counts in the pass of its key press only, before its first auto-repeat.
    const bool space = input_device.event_key != 0 && input_device.event_char == ' ' &&
                       input_device.get_key_repeat_count() == 1;
    if (input_device.get_press_count(BUTTON_LEFT) <= 0 && !space) return 0;
    // A customer line with choices takes the clicks on its own while no chef line is there to
    // take them; otherwise the customer line takes them only until the chef line types.
    DialogEntry* customer = customer_line.get();
    const bool customer_asks = customer && customer->choice_count() > 0 && !chef_line;
    // Relies on the order of the states: both customer states must come before CHEF_TYPES.
    if (customer && customer->visible && (state < CHEF_TYPES || customer_asks)) {
        // A click during typing only leads to waiting, with the full text shown; a click on a
        // finished line hands over to the chef. The finished flag is read before acknowledge()
        // runs. A line that asks keeps its state, since its answers are still to be picked.
        if (!customer_asks) state = customer->finished ? CHEF_TYPES : CUSTOMER_WAITS;
        acknowledge(*customer);
        return 1;
    }
    // Reached only if the customer line did not take the click, so one click serves one line.
    if (chef_line && chef_line->visible && state >= CHEF_TYPES) {
        state = CHEF_CLICKED;
        acknowledge(*chef_line);
        return 1;
    }
    return 0;
}

// ---- the chef selector

int32_t Cust4Sel::init() {
    const int32_t X = (cur_display_mode.width - WIDTH) / 2, Y = (cur_display_mode.height - HEIGHT) / 2;
    x1 = int16_t(X), y1 = int16_t(Y), w = WIDTH, h = HEIGHT;
    x2 = int16_t(X + WIDTH - 1), y2 = int16_t(Y + HEIGHT - 1);
    bitmaps = &customer_select_chef_res;
    face_bitmaps = &chef_face_res;
    textures.release_all();
    close_time = 0;
    close_button.init(int16_t(X + 438), int16_t(Y + 2), &customer_dialog_res, "closeU", "closeD", "closeO", nullptr,
                      1, 0, 0, 1, 1, 0, 0, 0);
    face_bar.init(int16_t(X + 15), int16_t(Y + 110), int16_t(X + 435), int16_t(Y + 120), PAGE_FACES,
                  &Cust4Sel::draw_hscroll_bar, 0, 1, 1);
    face_bar.set_range(1, 1, 1);
    return 1;
}

int32_t Cust4Sel::deinit() {
    textures.release_all();
    close_button.deinit();
    face_bar.deinit();
    free_faces();
    visible = drawn = 0;
    return 1;
}

void Cust4Sel::open() {
    visible = 1;
    drawn = 0;
    build_faces();
}

void Cust4Sel::close() {
    visible = drawn = 0;
    free_faces();
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    textures.closed(close_time);
}

void Cust4Sel::update() {
    if (!visible && close_time && uint32_t(sys.frame_time_ms - close_time) > TEXTURE_DELAY) {
        textures.release_all();
        close_time = 0;
    }
}

void Cust4Sel::free_faces() {
    for (auto& f : faces)
        f->deinit();
    faces.clear();
}

// Lists the selected firm's chefs who are not hidden, from the last unit to the first, the same
// order in which Cust4Dlg::open searches. Old faces are released first, so it can be called
// repeatedly.
void Cust4Sel::build_faces() {
    free_faces();
    faces.reserve(30);
    if (Firm* firm = city_view.get_selected_firm())
        for (int32_t i = firm->get_unit_count(); i >= 1; --i) {
            Unit* u = firm->get_unit(i);
            if (!u || !u->as_chef() || cust4_hidden(u)) continue;
            auto face = std::make_unique<Button>();
            // The empty rectangle is a placeholder until place_faces() sets the real one. The face
            // of the chef now answering starts out pressed.
            face->init_custom(0, 0, 0, 0, &Cust4Sel::draw_chef_face, 0,
                              u->recno == customer_dialog_panel.chef_recno ? 1 : 0, 0, 1, 1);
            // The unit's number travels in the button; down_face(), face_units() and detect() read
            // the chef back from here.
            face->user_word_1 = uint32_t(u->recno);
            faces.push_back(std::move(face));
        }
    // Faces are numbered from 1, so the bar's range ends at 1 even when the firm has no chef.
    face_bar.set_range(1, std::max(1, face_count()), 1);
}

std::vector<int16_t> Cust4Sel::face_units() const {
    std::vector<int16_t> out;
    for (const auto& f : faces)
        out.push_back(int16_t(f->user_word_1));
    return out;
}

int16_t Cust4Sel::down_face() const {
    for (const auto& f : faces)
        if (f->pressed) return int16_t(f->user_word_1);
    return 0;
}

// k counts places on the shown page from 0, not faces in the list. Each rectangle is 57 wide and
// 73 high with both edges included.
void Cust4Sel::face_rect(int32_t k, int32_t* fx1, int32_t* fy1, int32_t* fx2, int32_t* fy2) const {
    *fx1 = x1 + 15 + FACE_STEP * k;
    *fy1 = y1 + 31;
    *fx2 = x1 + 71 + FACE_STEP * k;
    *fy2 = y1 + 103;
}

int32_t Cust4Sel::page_first() const {
    return std::max(1, face_bar.position);
}

// With no faces this gives 0 while page_first() gives 1, so loops over the page do not run at all.
int32_t Cust4Sel::page_last() const {
    return std::min(face_count(), page_first() + PAGE_FACES - 1);
}

void Cust4Sel::place_faces() {
    const int32_t first = page_first(), last = page_last();
    for (int32_t n = 1; n <= face_count(); ++n) {
        Button& face = *faces[size_t(n - 1)];
        if (n < first || n > last) {
            face.drawn = 0; // faces of other pages take no input
            continue;
        }
        int32_t a, b, c, d;
        // With the bar at 4, face 6 gets place 2 on the page.
        face_rect(n - first, &a, &b, &c, &d);
        face.move(int16_t(a), int16_t(b), int16_t(c), int16_t(d), 0);
    }
}

int32_t Cust4Sel::detect_faces() {
    // The bar may have moved since the last pass, so the faces are put in place before they are
    // tested; otherwise a click could hit a face from the earlier page.
    place_faces();
    for (int32_t n = page_first(); n <= page_last(); ++n)
        if (faces[size_t(n - 1)]->detect() == 1) return n;
    return -1;
}

int32_t Cust4Sel::detect(uint8_t already_handled) {
    if (already_handled) return 0;
    if (close_button.detect(CUST4_KEY_ESCAPE) > 0) {
        close();
        return 1;
    }
    if (face_bar.detect()) return 1;
    const int32_t hit = detect_faces();
    if (hit < 0) return 0;
    // Makes the faces act as a radio group over the whole list, including those scrolled out of
    // view.
    for (int32_t n = 1; n <= face_count(); ++n)
        faces[size_t(n - 1)]->pressed = n == hit ? 1 : 0;
    Cust4Dlg& box = customer_dialog_panel;
    box.chef_recno = int16_t(faces[size_t(hit - 1)]->user_word_1);
    box.show_chef();
    // The new chef's name may be longer, so the box is laid out again in place. With zeros for all
    // sizes it can widen here but does not shrink. The selector stays open after a pick.
    box.set_layout(box.x1, box.y1, 0, 0, 0, 0);
    return 1;
}

// Returns null when the unit is gone, is no chef or has no usable name, so callers must test the
// result. Otherwise the pointer leads into the model table or to a constant and is not the
// caller's to free.
const char* Cust4Sel::face_name_of(int32_t unit_recno) {
    Unit* u = unit_array.get_unit(unit_recno);
    if (!u || !u->as_chef()) return nullptr;
    if (u->has_unique_model()) {
        const UniqueModel* m = model_res.get_unique(u->appearance.unique_model);
        return m && m->model_name[0] ? m->model_name : nullptr;
    }
    const UnitHead* head = model_res.get_head(u->appearance.head);
    if (!head) return nullptr;
    if (head->source == UnitBody::FROM_USER) return "SPECIAL";
    // Keeps the part of the model name from its first '0' onward, so a name such as "abc012" gives
    // "012"; a name without a '0' gives null.
    const char* zero = std::strchr(head->model_name, '0');
    return zero && zero[0] ? zero : nullptr;
}
