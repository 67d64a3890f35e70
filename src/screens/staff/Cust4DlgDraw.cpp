// The drawing of the script dialogue box and of its chef selector: the two boxes with their
// name tabs and figure frames, the typed lines, the choices with their hover bar, the waiting
// marker, and the selector's frame, title and chef faces.
#include "screens/staff/Cust4Dlg.h"

#include "core/CodePageText.h"
#include "core/FixedStr.h"
#include "game/Help.h"
#include "screens/TutorialGate.h"
#include "screens/staff/Cust4Sel.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_CUST4.h"
#include "tables/T_HELP2.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <algorithm>
#include <cstdio>

namespace {
// The 2D colours hold red in the low byte.
constexpr uint32_t CUST4_WHITE = 0xFFFFFFFF, CUST4_BLACK = 0xFF000000;
// From the high byte down these read alpha, blue, green, red, so 0xFFFF0000 is an opaque blue and
// 0xFFFFFF00 an opaque cyan.
constexpr uint32_t CUST4_CYAN = 0xFFFFFF00, CUST4_BLUE = 0xFFFF0000;
constexpr int16_t CUST4_TINT = 2; // the glyphs take the text's colour

void cust4_bitmap(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, CUST4_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// The name of piece n ("01" .. "22").
const char* cust4_piece(int32_t n) {
    // The buffer is shared by all calls, so a returned name holds only until the next call; two
    // pieces cannot be named in one argument list.
    static char name[12];
    std::snprintf(name, sizeof name, "%02d", n);
    return name;
}

// An empty name measures 0 without asking the font, and `draw_box` then starts the tab's closing
// piece straight at x + 16.
int32_t cust4_width_of(const char* name) {
    return name[0] ? font_verdana_10_bold.text_width(name, -1, 0, 0, 1.0f) : 0;
}
} // namespace

// ---- the dialogue box

void Cust4Dlg::draw_box(const Box& box, int32_t p, int32_t t, int32_t lift) {
    // `r` and `b` are inclusive: x = 20 and w = 400 give r = 419. Eleven consecutive pieces from
    // `p` make the frame, five across the top, three in the middle and three along the bottom, so
    // the customer box uses 01 to 11 and the chef box 12 to 22. `t` is the name's width in pixels,
    // which moves the tab's end; `lift` raises the bottom edge within the box.
    const int32_t x = box.x, y = box.y, r = box.x + box.w - 1, b = box.y + box.h - 1;
    BmpRes* set = bitmaps;
    cust4_bitmap(set, x, y, cust4_piece(p));
    cust4_bitmap(set, x + 16, y, cust4_piece(p + 1), x + t + 16);
    cust4_bitmap(set, x + t + 16, y, cust4_piece(p + 2));
    // This run fills what the tab leaves of the top edge. In a box 400 wide it ends at x + 335, so
    // a name wider than 287 pixels would put its start beyond its end.
    cust4_bitmap(set, x + t + 48, y, cust4_piece(p + 3), r - 64);
    cust4_bitmap(set, r - 63, y, cust4_piece(p + 4));
    cust4_bitmap(set, x, y + 32, cust4_piece(p + 5), -1, b - 8 - lift);
    cust4_bitmap(set, x + 16, y + 32, cust4_piece(p + 6), r - 64, b - 8 - lift);
    cust4_bitmap(set, r - 63, y + 32, cust4_piece(p + 7), -1, b - 8 - lift);
    cust4_bitmap(set, x, b - 7 - lift, cust4_piece(p + 8));
    cust4_bitmap(set, x + 16, b - 7 - lift, cust4_piece(p + 9), r - 64);
    cust4_bitmap(set, r - 63, b - 7 - lift, cust4_piece(p + 10));
    view_2d.draw_panel(x + 12, y + 28, x + 84, y + 100, "preview", set, CUST4_WHITE, 0, 0, 0, 0.0f);
}

// Drawing also drives the typing: each pass with layer bit 4 first puts the letters revealed so
// far, then adds the frame's time. A second such pass in one frame would type twice as fast, and a
// line that is not drawn does not progress.
void Cust4Dlg::draw_line(DialogEntry& line, uint8_t layer) {
    if (!(layer & 4)) return;
    if (int32_t(line.shown) > 0)
        font_verdana_12.put_paragraph(line.x, line.y, int16_t(line.x + line.width - 1),
                                      int16_t(line.y + line.height - 1), line.text.text,
                                      line.visible ? CUST4_BLACK : CUST4_BLUE, 4, 0, 1, CUST4_TINT, 0, 0, 1.0f,
                                      1.0f, 0, int16_t(line.shown));
    if (!line.finished) {
        // `shown` keeps fractions between frames: at 40 characters a second a 16 ms frame adds
        // 0.64, so the first letter is due after two frames. Rounding each step down would never
        // reveal anything.
        line.shown += float(sys.elapsed_ms) * type_speed / 1000.0f;
        const int32_t length = CodePageText(line.text.text).length();
        if (int32_t(line.shown) >= length) {
            line.shown = float(length);
            line.finished = 1;
        }
    }
}

// The drawing and the hover test share this rectangle, 37 by 17 pixels. A box at x = 20 with w =
// 400 has r = 419, so it spans 359 to 395. The chef's marker sits 18 pixels higher because that
// box's bottom edge is drawn 16 pixels up.
void Cust4Dlg::wait_marker_rect(int32_t side, int32_t* mx1, int32_t* my1, int32_t* mx2, int32_t* my2) const {
    const Box& box = side == CHEF ? chef_box : customer_box;
    const int32_t r = box.x + box.w - 1, b = box.y + box.h - 1, up = side == CHEF ? 33 : 15;
    *mx1 = r - 60;
    *my1 = b - up;
    *mx2 = r - 24;
    *my2 = b - up + 16;
}

void Cust4Dlg::draw_wait_marker(int32_t side, uint8_t layer) {
    if (!(layer & 1)) return;
    const uint32_t now = sys.frame_time_ms;
    // Frames run 1, 2, 3, 1. Both sides share the counter and its time, so two markers in one
    // frame stay in step: the second call finds `dot_time` already renewed. The unsigned
    // difference stays right when the clock wraps.
    if (now - dot_time > DOT_STEP_MS) {
        dot_frame = int8_t(dot_frame % 3 + 1);
        dot_time = now;
    }
    int32_t a, b, c, d;
    wait_marker_rect(side, &a, &b, &c, &d);
    char name[12];
    std::snprintf(name, sizeof name, "dot%d%s", dot_frame, input_device.is_mouse_in_area(a, b, c, d) ? "_hl" : "_up");
    cust4_bitmap(bitmaps, a, b, name);
}

// The side must have a line, which `disp` checks before calling.
bool Cust4Dlg::draw_side(int32_t side, uint8_t layer) {
    DialogEntry& line = *line_of(side);
    draw_line(line, layer);
    // Drawing moves the conversation on here: a customer line without choices that is typed out
    // starts waiting for its click. Its marker shows only in that state, so it disappears once the
    // chef's turn begins. A line with choices gets no marker, as the choices take the click.
    if (line.finished && !line.choice_count()) {
        if (side == CUSTOMER && state == CUSTOMER_TYPES) state = CUSTOMER_WAITS;
        if (side == CHEF || state == CUSTOMER_WAITS) draw_wait_marker(side, layer);
    }
    if (!line.finished || !line.choice_count()) return true;
    for (int32_t n = 1; n <= line.choice_count(); ++n) {
        DialogEntry& c = *line.get_choice(n);
        if (!c.visible) continue;
        draw_line(c, layer);
        // Choices type one after another, since the next is not drawn before this one is finished.
        // The false also keeps `disp` from going on to the chef's side.
        if (!c.finished) return false;
    }
    if (!(layer & 1)) return true;
    // Reached only when all visible choices stand whole, so no lamp or hover bar appears beside a
    // half-typed answer.
    for (int32_t n = 1; n <= line.choice_count(); ++n) {
        const DialogEntry& c = *line.get_choice(n);
        if (!c.visible) continue;
        int32_t a, b, cc, d;
        choice_rect(c, &a, &b, &cc, &d);
        if (input_device.is_mouse_in_area(a, b, cc, d)) {
            view_2d.draw_panel(c.x - 2, c.y, c.x + c.width + 1, c.y + c.height - 1, "selecba", bitmaps, CUST4_WHITE,
                               0, 0, 0, 0.0f);
            cust4_bitmap(bitmaps, c.x - 15, c.y + 2, "light_r");
        } else {
            cust4_bitmap(bitmaps, c.x - 15, c.y + 2, "light_y");
        }
    }
    return true;
}

int32_t Cust4Dlg::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    texture.take(0, "Cust4Dlg");
    const char* chef = chef_name();
    if (layer & 1) {
        draw_box(customer_box, 1, cust4_width_of(customer_name()), 0);
        draw_box(chef_box, 12, cust4_width_of(chef), 16);
    }
    if (layer & 4) {
        if (customer_name()[0])
            font_verdana_10_bold.put(int16_t(customer_box.x + 16), int16_t(customer_box.y + 6), customer_name(),
                                     CUST4_CYAN, -1, 0, CUST4_TINT, 0, 0, 1.0f, 1.0f);
        if (chef[0])
            font_verdana_10_bold.put(int16_t(chef_box.x + 16), int16_t(chef_box.y + 6), chef, CUST4_CYAN, -1, 0,
                                     CUST4_TINT, 0, 0, 1.0f, 1.0f);
    }
    // A hidden button's own `disp` does not run, so its `drawn` flag has to be cleared here.
    if (chef_button.head.visible)
        chef_button.disp(layer);
    else
        chef_button.drawn = 0;
    drawn = 1;
    if (customer_line && !draw_side(CUSTOMER, layer)) return 1;
    // The chef's line waits for both the state and the customer's finished text; without a
    // customer line the state alone decides.
    if (chef_line && state >= CHEF_TYPES && (!customer_line || customer_line->finished)) draw_side(CHEF, layer);
    return 1;
}

// ---- the chef selector

int32_t Cust4Sel::draw_chef_face(Button* face, uint8_t layer) {
    if (!(layer & 1)) return 0;
    // A chef without a face bitmap gets no picture, but the selection mark below is still drawn
    // when the face is down.
    if (const char* name = face_name_of(int32_t(face->user_word_1)))
        cust4_bitmap(&chef_face_res, face->x1, face->y1, name);
    if (face->pressed) cust4_bitmap(&customer_select_chef_res, face->x1, face->y1, "select3");
    return 1;
}

int32_t Cust4Sel::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    textures.take(0, "Cust4Sel");
    textures.take(1, "CFACE");
    const int32_t X = x1, Y = y1;
    if (layer & 1) {
        cust4_bitmap(bitmaps, X, Y, "ChosLt");
        for (int32_t cx : {224, 296, 368})
            cust4_bitmap(bitmaps, X + cx, Y, "chosCt");
        cust4_bitmap(bitmaps, X + 439, Y, "ChosRt");
    }
    if (layer & 2) {
        view_2d.draw_line(X + 144, Y + 150, X + 144, Y + 230, CUST4_WHITE, CUST4_WHITE);
        view_2d.draw_line(X + 296, Y + 128, X + 296, Y + 230, CUST4_WHITE, CUST4_WHITE);
    }
    if (layer & 4)
        font_verdana10_bold_outline.put_in_box(int16_t(X + 10), int16_t(Y + 5), int16_t(X + 120), int16_t(Y + 19),
                                               t_cust4.cust4_1(), CUST4_WHITE, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1);
    // The faces take their page rectangles before anything uses them, so the drawing and the help
    // areas below follow the scroll bar's position.
    place_faces();
    for (int32_t n = page_first(); n <= page_last(); ++n) {
        // Page numbers are 1-based while the vector starts at 0.
        Button& face = *faces[size_t(n - 1)];
        face.disp(layer);
        // The unit may be gone while its face is still listed; the help text then uses variant 0.
        const Unit* u = unit_array.get_unit(int32_t(face.user_word_1));
        const FixedStr title(t_help2.cust4dlg_1()); // the next text request overwrites the first
        help.set_help_text(face.x1, face.y1, face.x2, face.y2, title.text,
                           t_help2.cust4dlg_2(u && u->get_gender() == 1 ? 1 : 0));
    }
    close_button.disp(layer);
    face_bar.disp(layer);
    return 1;
}
