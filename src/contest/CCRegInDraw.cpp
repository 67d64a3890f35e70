// The registration window drawn: its frame, title and buttons, step 1's information page, the
// requirement notice, step 2's team page and skill tables, and the 3D preview of the candidates
// standing in a circle; with the window's load and unload.
#include "contest/CCRegIn.h"

#include "city/City.h"
#include "city/CityRes.h"
#include "contest/CCNamRes.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "game/Help.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "people/UnitChef.h"
#include "render/Math3D.h"
#include "food/RecipeRes.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "screens/TutorialGate.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_CKCONT.h"
#include "tables/T_HELP2.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
// The top byte is opacity, so both colours are fully opaque. White also serves as the neutral tint
// for the bitmaps.
constexpr uint32_t REGD_WHITE = 0xFFFFFFFF, REGD_BLACK = 0xFF000000;
constexpr int16_t REGD_TEXT_STAGES = 4; // glyphs take the text's colour: texture times colour
constexpr float REGD_PI = 3.14159265f, REGD_TWO_PI = 6.28318531f;
constexpr int32_t REGD_PRESENTED = 4; // the contest's presentation step from which step 2 shows
constexpr int32_t REGD_EVENT_KIND = 23;
// Distance of each figure from the middle of the preview's circle, in scene units;
// build_preview_actors multiplies the cosine and sine by it.
constexpr int32_t REGD_RADIUS = 60;
constexpr int32_t REGD_LINE_GAP = 2;
// The nine names run row by row, top left to bottom right, because regd_nine picks a piece by row
// * 3 + column. Changing the order puts corners where edges belong.
constexpr const char* REGD_FRAME[9] = {"bf_tl", "bf_t1p", "bf_tr", "bf_l1p", "bf_c1p",
                                       "bf_r1p", "bf_bl", "bf_b1p", "bf_br"};
constexpr const char* REGD_INBOX[9] = {"inboxTL", "inboxt1p", "inboxTR", "inboxl1p", "inbox1pi",
                                       "inboxr1p", "inboxBL", "inboxb1p", "inboxBR"};
constexpr const char* REGD_INFOB[9] = {"infobTL", "infobt1p", "infobTR", "infobl1p", "infob1pi",
                                       "infobr1p", "infobBL", "infobb1p", "infobBR"};
// Indexed by recipe type minus one. Loops over the types stop at 15 because of this table, and the
// skill list adds "Bar" to the same names for its header pictures, so both sets of bitmaps depend
// on these spellings.
constexpr const char* REGD_TYPE_ICONS[15] = {"bre",   "app",  "soup", "main",  "des",  "cHot", "cIced", "cTea",
                                             "cOth",  "cFood", "dCake", "dPast", "dSorb", "dOth", "dBev"};
// Indexed by recipe class minus one; the class loop stops at 6 to stay inside it.
constexpr const char* REGD_CLASS_ICONS[6] = {"usa", "french", "italian", "german", "coffee", "dessert"};

const VScrollSkin REGD_ROWS_SKIN = {
    {"vback_tp", "vback_ct", "vback_bt"}, true, {"vb_tp_", "vb_ct_", "vb_bt_"}, {"dn", "hl", "up"}, true, false,
    0, 9, -7, -1, -7, 18};

// With x2 and y2 left at -1 no far corner is given; callers that stretch a piece pass the
// inclusive right and bottom edge. Before init and after deinit the set is null and nothing is
// drawn.
void regd_piece(BmpRes* set, const char* name, int32_t x, int32_t y, int32_t x2 = -1, int32_t y2 = -1) {
    if (set) view_2d.draw_bitmap(x, y, name, set, REGD_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// A box of nine pieces over (x1, y1)-(x2, y2) (inclusive): c-pixel corners, edges and centre
// stretched between them.
void regd_nine(BmpRes* set, const char* const names[9], int32_t x1, int32_t y1, int32_t x2, int32_t y2,
               int32_t c) {
    // First and last pixel of each column, both inclusive. With x1 = 100, x2 = 239 and c = 8 the
    // columns are 100-107, 108-231 and 232-239.
    const int32_t xs[3][2] = {{x1, x1 + c - 1}, {x1 + c, x2 - c}, {x2 - c + 1, x2}};
    const int32_t ys[3][2] = {{y1, y1 + c - 1}, {y1 + c, y2 - c}, {y2 - c + 1, y2}};
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t col = 0; col < 3; ++col) {
            // A box exactly two corners wide or high has no middle: 16 pixels with c = 8 give a
            // middle from 108 to 107, which is skipped. The corners are still drawn.
            if (xs[col][1] < xs[col][0] || ys[row][1] < ys[row][0]) continue;
            regd_piece(set, names[row * 3 + col], xs[col][0], ys[row][0], xs[col][1], ys[row][1]);
        }
}

// All four edges count as inside, matching the inclusive rectangles used for drawing. A null
// rectangle is never hit.
bool regd_mouse_in(const ScreenRect* r) {
    return r && input_device.mouse_x >= r->x1 && input_device.mouse_x <= r->x2 && input_device.mouse_y >= r->y1 &&
           input_device.mouse_y <= r->y2;
}

// "D" while held, "H" while the mouse is over, else "U".
char regd_state(const ScreenRect* r) {
    if (!regd_mouse_in(r)) return 'U';
    // Only the button's present state is read, so a press that began elsewhere and was dragged
    // here also shows the pressed look.
    return input_device.left_down ? 'D' : 'H';
}

// One of the four captioned buttons: the box, the confirm or cancel picture and the caption.
void regd_custom_button(BmpRes* set, const HelpKeyRects& keys, const char* key, bool confirm, const char* caption,
                        uint8_t layer) {
    const ScreenRect* r = keys.find(key);
    // A button without a rectangle under its key is not shown. The pages can therefore ask for
    // their buttons unconditionally and leave the choice to the contents of the key list.
    if (!r) return;
    const char state = regd_state(r);
    if (layer & 1) {
        // Registered in the picture pass only, so the text pass does not add the same area a
        // second time.
        help.set_help_area(r->x1, r->y1, r->x2, r->y2, key);
        regd_nine(set, REGD_INBOX, r->x1, r->y1, r->x2, r->y2, 8);
        char name[16];
        // The state letter completes the bitmap's name, as in "confirmH" or "cancelU". The longest
        // result is 8 characters, well within the buffer.
        std::snprintf(name, sizeof name, "%s%c", confirm ? "confirm" : "cancel", state);
        regd_piece(set, name, r->x1 + 98, r->y1 + 6);
    }
    if (layer & 4) {
        // The caption sits one pixel lower while the mouse is over the button, and returns to its
        // normal height while the button is held.
        const int32_t dy = state == 'H' ? 1 : 0;
        const int32_t h = font_verdana_12.height;
        font_verdana_12.put_centre(int16_t(r->x1 + 3), int16_t(r->y1 + 6 + dy), int16_t(r->x1 + 93),
                                   int16_t(r->y1 + 6 + dy + h), caption, REGD_BLACK, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f);
    }
}

// A button of three looks (up, pressed, over) at its rectangle's corner.
void regd_plain_button(BmpRes* set, const HelpKeyRects& keys, const char* key, const char* up, const char* down,
                       const char* over, uint8_t layer) {
    const ScreenRect* r = keys.find(key);
    if (!r || !(layer & 1)) return;
    // The arrows come through here too, but only the close button gets its help area from this
    // function.
    if (std::strcmp(key, "CloseInt") == 0) help.set_help_area(r->x1, r->y1, r->x2, r->y2, key);
    const char state = regd_state(r);
    regd_piece(set, state == 'D' ? down : state == 'H' ? over : up, r->x1, r->y1);
}

// The right limit handed to the font is the screen's edge, not the window's, so a long text may
// run past its column. Use regd_paragraph where a text has to wrap.
void regd_text(Font2D& f, int32_t x, int32_t y, const char* text, uint32_t colour) {
    f.put(int16_t(x), int16_t(y), text, colour, int16_t(cur_display_mode.width - 1), 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f,
          1.0f);
}

void regd_centre(Font2D& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    f.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f);
}

int32_t regd_paragraph(Font2D& f, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                       uint32_t colour, bool draw = true) {
    return f.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, REGD_LINE_GAP, 0,
                           draw ? 1 : 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f, 0, -1);
}

// The height of a paragraph wrapped at that width.
int32_t regd_paragraph_height(Font2D& f, const char* text, int32_t width) {
    int16_t lines = 0, first = 0;
    // Measured from the origin over the full screen height, so the count is not cut short by a
    // box. The line gap must be the one regd_paragraph uses, or measured and drawn heights drift
    // apart.
    f.count_lines(0, 0, int16_t(width - 1), int16_t(cur_display_mode.height - 1), text, REGD_LINE_GAP, &lines,
                  &first, 1.0f, 1.0f);
    // An empty text still takes one line. Three lines in a font 14 high come to 3 * (14 + 2) = 48
    // pixels.
    if (lines < 1) lines = 1;
    return lines * (f.height + REGD_LINE_GAP);
}

const char* regd_contest_name(const CookContDesc* d) {
    // Without a description or a name entry the title becomes an empty string, so callers can pass
    // the result straight to the fonts or into a string.
    const CookContNameInfo* info = d ? cook_cont_name_res.get(d->contest_name) : nullptr;
    return info ? info->name : "";
}
} // namespace

std::string CCRegIn::text_of(const RegText& t) {
    // Reads a value by position and gives "" when the list is shorter, so the cases below need not
    // check the length first.
    const auto v = [&](size_t i) { return i < t.values.size() ? t.values[i].c_str() : ""; };
    if (t.number == 0) return v(0);
    // Text 32 is put together from parts: the text, the first value if there is one, then the
    // second value or text 33 in its place. An empty first value is left out along with its space,
    // so two spaces never meet.
    if (t.number == 32) {
        std::string s = t_ckcont.ccstep1_32();
        if (*v(0)) s += std::string(" ") + v(0);
        s += " ";
        s += *v(1) ? v(1) : t_ckcont.ccstep1_33();
        return s;
    }
    // The number of values decides how many arguments the text is formatted with. They go in as C
    // strings, so a text reached this way must expect strings and not numbers. Of more than three
    // values only the first three are used.
    switch (t.values.size()) {
    case 0: return t_ckcont.get_text("CCSTEP1", t.number);
    case 1: return t_ckcont.get_text("CCSTEP1", t.number, v(0));
    case 2: return t_ckcont.get_text("CCSTEP1", t.number, v(0), v(1));
    default: return t_ckcont.get_text("CCSTEP1", t.number, v(0), v(1), v(2));
    }
}

bool CCRegIn::shut_by_tutorial() {
    return tutorial_gate_closed();
}

void CCRegIn::init() {
    // Clears an earlier load first, so calling init twice does not leave the previous view, actors
    // and figures behind.
    deinit();
    // Both sets are shared globals that the window only points to; deinit drops the pointers and
    // does not free the sets.
    step_bitmaps = &cook_cont_step1_res;
    face_bitmaps = &chef_face_small_res;
    // The scroll bar and the preview's viewport take the origin as it is now, whereas the pages
    // ask for it again on each draw.
    const int16_t bx = int16_t(origin_x()), by = int16_t(origin_y());
    // The painter captures nothing and goes through the global panel, so it reads step_bitmaps at
    // the time of drawing rather than keeping the pointer from this moment.
    rows_bar.init(int16_t(bx + 586), int16_t(by + 96), int16_t(bx + 596), int16_t(by + 160), 4, [](ScrollBar* bar, uint8_t layer) {
        return paint_vscroll_skin(static_cast<VScrollBar*>(bar), cook_cont_reg_panel.step_bitmaps, REGD_ROWS_SKIN,
                                  layer);
    }, 0, 1, 1);
    rows_bar.set_range(1, 1, 1);
    visible = 0;
    step = 1;
    contest = nullptr;
    desc = nullptr;
    current = -1;
    notice_shown = zoomed = 0;
    close_time = open_time = 0;
    // The scene has to be ready before init_portrait_view ties the view to it and reset_preview
    // lights it.
    preview_scene.init();
    preview_view = new (std::nothrow) View3D;
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_view || !preview_actors) error_report.out_of_memory();
    init_portrait_view(*preview_view, preview_scene, bx + VIEW_X1, by + VIEW_Y1, bx + VIEW_X2, by + VIEW_Y2, 150.0f,
                       -2.0f);
    reset_preview();
}

void CCRegIn::deinit() {
    // Figures go first, since removing them needs both the scene and the actor array that the next
    // two steps take down.
    remove_preview_actors();
    preview_scene.deinit();
    free_portrait_view(preview_view, preview_actors);
    candidates.clear();
    skill_rows.clear();
    rows_bar.deinit();
    buttons.clear();
    step_bitmaps = face_bitmaps = nullptr;
    textures.release_all();
    // The textures were just released, so no hold after a close is left to run out.
    close_time = 0;
}

// Goes further than init: tutorial_before, the button flags and the camera manager are cleared
// here, while init leaves them as they are.
void CCRegIn::reset() {
    deinit();
    visible = notice_shown = zoomed = 0;
    step = 1;
    contest = nullptr;
    desc = nullptr;
    current = -1;
    tutorial_before = -1;
    open_time = 0;
    open_heading = 0;
    join_shown = forgo_shown = drop_shown = enter_shown = ok_shown = 0;
    preview_camera = {};
    preview_camera_man = CamMan{};
}

void CCRegIn::reset_preview() {
    remove_preview_actors();
    light_portrait_scene(preview_scene);
    preview_camera.init();
    preview_camera.target = {-2.0f, 0.0f, 50.0f};
    preview_camera.heading = 1.29294f;
    preview_camera.distance = 150.0f;
    // The manager starts from the same camera with its progress at 1, which means no turn is
    // running. draw_skill_tables waits for that value before it shows the tables.
    preview_camera_man.current = preview_camera;
    preview_camera_man.progress = 1.0f;
    if (preview_view) preview_view->set_camera(&preview_camera);
}

void CCRegIn::remove_preview_actors() {
    // Runs from the last figure to the first; testing before decrementing keeps the unsigned index
    // from wrapping, so an empty list does nothing. Without an actor array the entries are simply
    // dropped.
    for (size_t i = preview_figures.size(); i-- > 0;)
        if (preview_actors) remove_portrait_figure(preview_scene, *preview_actors, preview_figures[i]);
    preview_figures.clear();
}

void CCRegIn::build_preview_actors() {
    remove_preview_actors();
    const int32_t n = candidate_count();
    // One slot per candidate, including those who end up without a figure, so that slot k - 1
    // belongs to candidate k. Skipped candidates keep an empty slot.
    preview_figures.assign(size_t(n), PortraitFigure{});
    if (!preview_actors) return;
    PortraitLook look;
    look.start = PortraitStart::NOW;
    look.white_diffuse = true;
    look.own_idle = true;
    for (int32_t k = n; k >= 1; --k) {
        PortraitModels models = portrait_models_of_unit(get_candidate_chef(k));
        if (!models.whole) continue; // only a chef's own figure stands on the preview
        PortraitFigure& f = preview_figures[size_t(k - 1)];
        build_portrait_figure(preview_scene, *preview_actors, f, models, look);
        if (!f.body) continue;
        f.body_owner.type = REGD_EVENT_KIND;
        // Spreads the candidates evenly. With four of them, candidate 1 stands at 90 degrees (0,
        // 60), candidate 2 at 180 degrees (-60, 0) and candidate 4 at 360 degrees (60, 0). With no
        // candidates the loop does not run, so n is never zero here.
        const float a = REGD_TWO_PI * float(k) / float(n);
        f.body->set_position_xyz(float(REGD_RADIUS) * std::cos(a), float(REGD_RADIUS) * std::sin(a), 0.0f);
        D3DMATRIX turn;
        // A quarter turn is added to the angle of the place, so every figure is turned the same
        // way relative to the centre. Candidate 1 of 4 gets 90 + 90 = 180 degrees.
        f.body->set_rotation(matrix_rotation_z(turn, a + REGD_PI / 2));
    }
    turn_preview(true);
}

void CCRegIn::render_preview() {
    // These are the conditions of draw_skill_tables as well, so the figures and what is laid over
    // them appear and vanish together. Change both at once.
    if (!visible || step != 2 || !contest || contest->step != REGD_PRESENTED || !preview_view) return;
    if (shut_by_tutorial()) return;
    if (preview_view->can_render()) preview_view->render(1);
}

// Called by disp, draw_notice and draw_skill_tables alike, because the latter two run in passes of
// their own and cannot count on disp having come first.
void CCRegIn::take_textures() {
    textures.take(0, "CCStep1");
    textures.take(1, "CFACES");
}

void CCRegIn::disp(uint8_t layer) {
    if (!visible || shut_by_tutorial()) return;
    take_textures();
    // Step 2 stays hidden until the contest has reached its presentation. The textures are taken
    // before this test, so they are already held when the page appears.
    if (step == 2 && (!contest || contest->step != REGD_PRESENTED)) return;
    const int32_t x = origin_x(), y = origin_y();
    if (layer & 1) {
        regd_nine(step_bitmaps, REGD_FRAME, x, y, x + WIDTH - 1, y + HEIGHT - 1, 40);
        regd_nine(step_bitmaps, REGD_INBOX, x + 120, y + 48, x + 607, y + 351, 8);
    }
    if (layer & 4)
        regd_centre(font_futura_12_bold_outline, x + 20, y + 15, x + 602, y + 39, regd_contest_name(desc),
                    REGD_WHITE);
    if (step == 1) {
        regd_custom_button(step_bitmaps, buttons, "CCS1Forg", false, t_ckcont.ccstep1_6(), layer);
    }
    regd_plain_button(step_bitmaps, buttons, "CloseInt", "closeU", "closeD", "closeO", layer);
    if (step == 1)
        draw_info_page(layer);
    else
        draw_team_page(layer);
}

void CCRegIn::draw_info_page(uint8_t layer) {
    const int32_t x = origin_x(), y = origin_y();
    if (layer & 1) {
        regd_nine(step_bitmaps, REGD_INFOB, x + 128, y + 56, x + 607, y + 159, 16);
        regd_nine(step_bitmaps, REGD_INFOB, x + 128, y + 168, x + 607, y + 271, 16);
        // The third box differs from the other two only in its top left corner piece.
        const char* box3[9] = {"infobtL", REGD_INFOB[1], REGD_INFOB[2], REGD_INFOB[3], REGD_INFOB[4],
                               REGD_INFOB[5], REGD_INFOB[6], REGD_INFOB[7], REGD_INFOB[8]};
        regd_nine(step_bitmaps, box3, x + 128, y + 296, x + 607, y + 351, 16);
    }
    // The divider lies in the gap between the second box, which ends at 271, and the third, which
    // begins at 296.
    if (layer & 2) view_2d.draw_line(x + 128, y + 280, x + 600, y + 280, REGD_WHITE, REGD_WHITE);
    if (layer & 4 && desc) {
        Font2D &R = font_verdana_12, &B = font_verdana_12_bold;
        regd_text(B, x + 16, y + 308, t_ckcont.ccstep1_8(), REGD_BLACK);
        const City* city = city_view.get_city();
        const CityInfo* city_info = city ? city_res.get(city->city_res_id) : nullptr;
        regd_text(R, x + 16, y + 322, city_info ? city_info->name : "", REGD_WHITE);
        regd_text(B, x + 16, y + 337, t_ckcont.ccstep1_9(), REGD_BLACK);
        regd_text(R, x + 16, y + 352, misc.format_float(double(desc->reg_fee), 2), REGD_WHITE);
        R.put_right(int16_t(x + 350), int16_t(y + 366), t_ckcont.ccstep1_19(), REGD_BLACK, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f);

        // Box 1: the contest's facts.
        regd_centre(B, x + 130, y + 56, x + 598, y + 71, t_ckcont.ccstep1_10(), REGD_WHITE);
        int32_t row = y + 72;
        const int32_t step_y = R.height + 2;
        // Labels end at x + 278 and values start at x + 283, leaving a narrow gutter between the
        // columns. The row moves on only when a fact is written, so facts left out below leave no
        // gap.
        const auto fact = [&](const std::string& label, const std::string& value) {
            R.put_right(int16_t(x + 278), int16_t(row), label.c_str(), REGD_BLACK, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f);
            regd_text(B, x + 283, row, value.c_str(), REGD_BLACK);
            row += step_y;
        };
        // The counts go to their texts as numbers: the texts format them with %d.
        fact(t_ckcont.ccstep1_11(), t_ckcont.ccstep1_1(int16_t(desc->max_team_size), 0));
        fact(t_ckcont.ccstep1_12(), t_ckcont.ccstep1_2(int16_t(desc->round_count()), 0));
        int32_t distinct = 0;
        const std::string classes = round_classes(", ", &distinct);
        // The class is a fact of the whole contest only when the rounds share a single one;
        // otherwise the line is left out.
        if (distinct == 1) fact(t_ckcont.ccstep1_13(), classes);
        const std::string ingredients = round_ingredients(", ");
        if (!ingredients.empty()) fact(t_ckcont.ccstep1_14(), ingredients);

        // Box 2: each round's requirement.
        regd_centre(B, x + 130, y + 168, x + 598, y + 183, t_ckcont.ccstep1_20(), REGD_WHITE);
        row = y + 184;
        for (int32_t r = 0; r < desc->round_count(); ++r) {
            // Rounds are counted from 0 in the code and shown to the player from 1.
            R.put_right(int16_t(x + 278), int16_t(row), t_ckcont.ccstep1_16(int16_t(r + 1)), REGD_BLACK, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0,
                        1.0f, 1.0f);
            const RegText req = round_requirement(r);
            const std::string value = text_of(req);
            regd_paragraph(B, x + 283, row, x + 598, row + step_y, value.c_str(), REGD_BLACK);
            // Number 0 marks a recipe's name, which has just one row here, so hovering over it
            // shows the name as help. While the notice is up this is left out, as the notice lies
            // over the page.
            if (req.number == 0 && !notice_shown)
                help.set_help_text(x + 283, row, x + 598, row + step_y, t_help2.ccstep1_1(), value.c_str());
            row += step_y;
        }
        // Box 3: the fee.
        regd_centre(B, x + 130, y + 296, x + 598, y + 311, t_ckcont.ccstep1_18(), REGD_WHITE);
        R.put_in_box(int16_t(x + 130), int16_t(y + 312), int16_t(x + 598), int16_t(y + 342),
                     t_ckcont.ccstep1_3(float(desc->reg_fee)), REGD_BLACK, REGD_LINE_GAP, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f,
                     2);
    }
    regd_custom_button(step_bitmaps, buttons, "CCS1Join", true, t_ckcont.ccstep1_5(), layer);
}

// Anchors the button 45 pixels in from the notice's lower right corner and keeps the rectangle in
// the members. The size is that of the "OKU" bitmap, or 32 by 32 without it: for x2 = 720 and a
// width of 32 the button covers 675 to 706.
void CCRegIn::place_ok_button(int32_t x2, int32_t y2) {
    ok_x1 = x2 - 45;
    ok_y1 = y2 - 45;
    const BmpEntry* e = step_bitmaps ? step_bitmaps->find("OKU") : nullptr;
    ok_x2 = ok_x1 + (e ? e->width : 32) - 1;
    ok_y2 = ok_y1 + (e ? e->height : 32) - 1;
}

void CCRegIn::draw_notice(uint8_t layer) {
    if (!visible || !notice_shown || shut_by_tutorial()) return;
    take_textures();
    Font2D& R = font_verdana_12;
    const std::string title = std::string(t_ckcont.ccstep1_36(regd_contest_name(desc))) + " " +
                              t_ckcont.ccstep1_41() + "\n\n";
    std::vector<std::string> reasons;
    for (const RegText& t : notice_reasons())
        reasons.push_back(text_of(t));
    // Narrower than the widths drawn below, 361 pixels for the title and 346 for the reasons, so
    // the measured height is enough for the wrapped text.
    const int32_t wrap = 340;
    int32_t h = regd_paragraph_height(R, title.c_str(), wrap);
    for (const std::string& r : reasons)
        h += regd_paragraph_height(R, r.c_str(), wrap);
    // Centres the notice for its text height h. On a 1024 x 768 screen with h = 128 the corners
    // are (312, 280) and (712, 488). The extra 80 pixels are 20 above the text and 60 below it for
    // the strip with the button.
    const int32_t x1 = (cur_display_mode.width - 400) / 2, y1 = (cur_display_mode.height - h - 80) / 2;
    const int32_t x2 = x1 + 400, y2 = y1 + h + 80;
    // Placed on every pass and before any drawing, because the look of the button further down is
    // chosen from this rectangle.
    place_ok_button(x2, y2);
    if (layer & 1) {
        view_2d.draw_panel(x1, y1, x2, y2 - 50, "top", step_bitmaps, REGD_WHITE, 0, 0, 0, 0.0f);
        regd_piece(step_bitmaps, "panel_10", x1, y2 - 49, x1 + 15, y2 - 24);
        regd_piece(step_bitmaps, "panel_11", x1 + 16, y2 - 49, x2 - 24, y2 - 24);
        regd_piece(step_bitmaps, "panel_12", x2 - 23, y2 - 49, x2, y2 - 24);
        regd_piece(step_bitmaps, "panel_13", x1, y2 - 24);
        regd_piece(step_bitmaps, "panel_14", x1 + 16, y2 - 24, x2 - 24, y2);
        regd_piece(step_bitmaps, "panel_15", x2 - 23, y2 - 24);
    }
    int32_t y = y1 + 20 + regd_paragraph_height(R, title.c_str(), wrap);
    if (layer & 4) regd_paragraph(R, x1 + 20, y1 + 20, x2 - 20, y - 1, title.c_str(), REGD_BLACK);
    for (const std::string& r : reasons) {
        // Measured again with the same width as for h, and y advances on every pass whatever the
        // layer, so the marks and the texts drawn in different passes stay on the same rows.
        const int32_t ph = regd_paragraph_height(R, r.c_str(), wrap);
        if (layer & 1) regd_piece(step_bitmaps, "light_y", x1 + 20, y + 3);
        if (layer & 4) regd_paragraph(R, x1 + 35, y, x2 - 20, y + ph - 1, r.c_str(), REGD_BLACK);
        y += ph;
    }
    if (layer & 1) {
        const bool over = input_device.mouse_x >= ok_x1 && input_device.mouse_x <= ok_x2 &&
                          input_device.mouse_y >= ok_y1 && input_device.mouse_y <= ok_y2;
        regd_piece(step_bitmaps, over ? (input_device.left_down ? "okD" : "OKH") : "OKU", ok_x1, ok_y1);
    }
}

void CCRegIn::draw_team_page(uint8_t layer) {
    const int32_t x = origin_x(), y = origin_y();
    if (layer & 4 && desc) {
        Font2D &B = font_verdana_12_bold, &r = font_verdana_10, &b = font_verdana_10_bold;
        regd_text(B, x + 16, y + 48, t_ckcont.ccstep1_10(), REGD_BLACK);
        regd_text(r, x + 16, y + 69, t_ckcont.ccstep1_11(), REGD_BLACK);
        regd_text(b, x + 16, y + 82, t_ckcont.ccstep1_1(int16_t(desc->max_team_size), 0), REGD_WHITE);
        regd_text(r, x + 16, y + 108, t_ckcont.ccstep1_12(), REGD_BLACK);
        regd_text(b, x + 16, y + 122, t_ckcont.ccstep1_2(int16_t(desc->round_count()), 0), REGD_WHITE);
        int32_t distinct = 0;
        // Each entry gets a line of its own, as this column is only 100 pixels wide; the
        // information page joins the same lists with a comma and a space.
        const std::string classes = round_classes(",\n", &distinct);
        if (distinct == 1) {
            regd_text(r, x + 16, y + 149, t_ckcont.ccstep1_13(), REGD_BLACK);
            regd_paragraph(b, x + 16, y + 162, x + 115, y + 187, classes.c_str(), REGD_WHITE);
        }
        const std::string ingredients = round_ingredients(",\n");
        if (!ingredients.empty()) {
            regd_text(r, x + 16, y + 189, t_ckcont.ccstep1_21(), REGD_BLACK);
            // A line for each ingredient, down to the status line's band at the most.
            const int32_t lines = 1 + int32_t(std::count(ingredients.begin(), ingredients.end(), '\n'));
            // With a font 12 high, three ingredients give y + 202 + 3 * 14 + 2 = y + 246. From ten
            // lines on the limit of y + 340 applies, which keeps the list clear of the status text
            // at y + 350.
            const int32_t bottom = std::min(y + 202 + lines * (b.height + 2) + 2, y + 340);
            regd_paragraph(b, x + 16, y + 202, x + 115, bottom, ingredients.c_str(), REGD_WHITE);
        }
        if (candidate_count() > 1)
            regd_centre(font_verdana12_bold_outline, x + 128, y + 50, x + 598, y + 85, t_ckcont.ccstep1_22(),
                        REGD_WHITE);
        const std::string status = text_of(status_line());
        font_verdana_12.put_in_box(int16_t(x + 10), int16_t(y + 350), int16_t(x + 350), int16_t(y + 392),
                                   status.c_str(), REGD_BLACK, REGD_LINE_GAP, 0, REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f, 3);
    }
    // Laid out afresh on every pass, before the step's buttons are looked up by key here and in
    // draw_skill_tables.
    layout_buttons();
    if (layer & 1) help.set_help_area(x + PREVIEW_X1, y + PREVIEW_Y1, x + PREVIEW_X2, y + PREVIEW_Y2, "CCS2ViCh");
    regd_custom_button(step_bitmaps, buttons, "CCS2JOIN", true, t_ckcont.ccstep1_5(), layer);
}

// Draws what has to lie over the figures, which is why the team's portraits, the arrows, Enter and
// Drop are here and not in draw_team_page. Everything after the buttons belongs to the zoomed
// view.
void CCRegIn::draw_skill_tables(uint8_t layer) {
    if (!visible || step != 2 || !contest || contest->step != REGD_PRESENTED || shut_by_tutorial()) return;
    take_textures();
    const int32_t x = origin_x(), y = origin_y();
    const int32_t n = candidate_count();
    if (n > 1 && desc) {
        if (layer & 1) {
            regd_piece(step_bitmaps, "switcbox", x + 136, y + 296);
            // One place for each possible team member, 40 pixels apart. The team counts from 1,
            // hence i + 1. A place beyond the team's size, a unit that no longer exists or one
            // without its own model shows the empty box.
            for (int32_t i = 0; i < desc->max_team_size; ++i) {
                const int16_t* member =
                    i < contest->team.count ? static_cast<const int16_t*>(contest->team.get(i + 1)) : nullptr;
                const Unit* unit = member ? unit_array.get_unit(*member) : nullptr;
                const UniqueModel* look =
                    unit && unit->has_unique_model() ? model_res.get_unique(unit->appearance.unique_model) : nullptr;
                if (look)
                    regd_piece(face_bitmaps, look->model_name, x + 232 + 40 * i, y + 304);
                else
                    regd_piece(step_bitmaps, "picbox", x + 232 + 40 * i, y + 304);
            }
        }
        if (layer & 4)
            regd_centre(font_verdana_10_bold, x + 138, y + 296, x + 222, y + 314, t_ckcont.ccstep1_24(), REGD_WHITE);
    }
    // The team's size picks the help key, and the rectangle must have been laid out under that
    // same key or the button is not drawn. The caption of Drop follows the number of candidates
    // instead: with just one it reads as Forgo does in step 1.
    const bool several = contest->team.count > 1;
    regd_plain_button(step_bitmaps, buttons, "ArrowRight", "ArRiUn", "ArRISe", "ArRiH", layer);
    regd_plain_button(step_bitmaps, buttons, "ArrowLeft", "ArLeUn", "ArLeSe", "ArLeH", layer);
    regd_custom_button(step_bitmaps, buttons, several ? "CCS2ENT2" : "CCS2ENT1", true, t_ckcont.ccstep1_25(),
                       layer);
    regd_custom_button(step_bitmaps, buttons, several ? "CCS2DRO2" : "CCS2DRO1", false,
                       n > 1 ? t_ckcont.ccstep1_28() : t_ckcont.ccstep1_6(), layer);

    // The tables need a selected chef, the zoom and a finished camera turn, so they do not cover
    // the preview while it is still moving.
    if (current < 1 || !zoomed || preview_camera_man.progress < 1.0f) return;
    Unit* unit = unit_array.get_unit(get_candidate_chef(current));
    UnitChef* chef = unit ? unit->as_chef() : nullptr;
    if (!chef) return;
    // The cuisine matrix: per division a row of type icons, then a row per class with bars.
    if (layer & 1) {
        int32_t row_y = y + 98;
        for (int32_t d = 1; d <= recipe_res.get_division_count(); ++d) {
            regd_piece(step_bitmaps, "cskRowT", x + 140, row_y);
            // Counts only the types of this division, so the icons close up without gaps. The
            // class rows below count the same way, which keeps each bar under its icon.
            int32_t k = 0;
            for (int32_t t = 1; t <= recipe_res.get_type_count() && t <= 15; ++t)
                if (RecipeRes::get_type_division(t) == d)
                    regd_piece(step_bitmaps, REGD_TYPE_ICONS[t - 1], x + 160 + 24 * k++, row_y);
            row_y += 16;
            for (int32_t c = 1; c <= recipe_res.get_class_count() && c <= 6; ++c) {
                if (RecipeRes::get_class_division(c) != d) continue;
                regd_piece(step_bitmaps, c % 2 ? "cskRowL" : "cskRowD", x + 140, row_y);
                regd_piece(step_bitmaps, REGD_CLASS_ICONS[c - 1], x + 140, row_y);
                k = 0;
                for (int32_t t = 1; t <= recipe_res.get_type_count() && t <= 15; ++t) {
                    if (RecipeRes::get_type_division(t) != d) continue;
                    const int32_t bx = x + 160 + 24 * k++;
                    // A skill of 100 fills 17 pixels and 50 gives 8, as fractions are cut off. A
                    // skill of 5 comes to 0.85 and so shows no bar.
                    const int32_t w = int32_t(17.0f * chef->get_cuisine_skill(c, t) / 100.0f);
                    // A width of 0 would make the right edge of the source -1, the value other
                    // calls pass for no limit, so an empty bar has to be skipped.
                    if (w > 0)
                        view_2d.draw_bitmap(bx + 4, row_y + 5, "CSKBARFU", step_bitmaps, REGD_WHITE, 0, 0, 0, 0, 0,
                                            w - 1, 5, 0, bx + 4 + w - 1, row_y + 10, 0.0f);
                }
                row_y += 16;
            }
        }
    }
    // The recipe list from the scroll bar's position.
    const int32_t rows = int32_t(skill_rows.size());
    // A position below 1 counts as the first row. With 25 rows and position 12 the page shows rows
    // 12 to 21.
    const int32_t first = rows_bar.position < 1 ? 1 : rows_bar.position;
    for (int32_t i = first, ry = y + 96; i <= rows && i < first + SKILL_PAGE_ROWS; ++i, ry += 16) {
        const RegSkillRow& row = skill_rows[size_t(i - 1)];
        if (row.kind == 0) {
            if (layer & 1) {
                regd_piece(step_bitmaps, "rskBar", x + 456, ry);
                if (row.index >= 1 && row.index <= 15) {
                    char bar[16];
                    std::snprintf(bar, sizeof bar, "%sBar", REGD_TYPE_ICONS[row.index - 1]);
                    regd_piece(step_bitmaps, bar, x + 456, ry);
                }
            }
            if (layer & 4 && row.index >= 1 && row.index <= recipe_res.get_type_count())
                regd_centre(font_verdana_10_bold, x + 471, ry + 2, x + 581, ry + 13,
                            recipe_res.get_type(row.index)->name, REGD_WHITE);
            continue;
        }
        const UnitChef::RecipeSkill* skill = chef->get_recipe_skill(row.index);
        const RecipeInfo* recipe = skill ? recipe_res.get_recipe(skill->recipe_id) : nullptr;
        // A skill or recipe that cannot be found leaves its row blank; the rows after it keep
        // their places.
        if (!recipe) continue;
        if (layer & 1) {
            // The shade follows the row's number in the whole list, so a row keeps its shade while
            // the list scrolls.
            regd_piece(step_bitmaps, i % 2 ? "rsk2" : "rsk1", x + 456, ry);
            // Rows cut from the top of the ten-pixel bar, so it fills from the bottom. A skill of
            // 50 cuts 5 and draws source rows 5 to 9 starting at ry + 8; a skill of 0 cuts all 10
            // and draws nothing.
            const int32_t cut = int32_t((1.0f - float(skill->skill) / 100.0f) * 10.0f);
            if (cut < 10)
                view_2d.draw_bitmap(x + 459, ry + 3 + cut, "sbar_p", step_bitmaps, REGD_WHITE, 0, 0, 0, 0, cut, -1, 9,
                                    0, -1, -1, 0.0f);
        }
        if (layer & 4) {
            font_verdana_10.put(int16_t(x + 471), int16_t(ry + 2), recipe->name, REGD_WHITE, int16_t(x + 581), 0,
                                REGD_TEXT_STAGES, REGD_TEXT_STAGES, 0, 1.0f, 1.0f);
            help.set_help_text(x + 471, ry + 2, x + 581, ry + 13, t_help2.ccstep1_1(), recipe->name);
        }
    }
    if (layer & 4) {
        regd_centre(font_verdana_10_bold, x + 140, y + 85, x + 275, y + 95, t_ckcont.ccstep1_43(), REGD_BLACK);
        regd_centre(font_verdana_10_bold, x + 456, y + 86, x + 584, y + 96, t_ckcont.ccstep1_42(), REGD_BLACK);
    }
    // Replaces the page size and the height given in init: ten rows of 16 pixels starting at y +
    // 96 end at y + 256. The bar is shown only when the list is longer than one page.
    rows_bar.page = SKILL_PAGE_ROWS;
    rows_bar.y2 = int16_t(y + 256);
    rows_bar.head.visible = rows > SKILL_PAGE_ROWS;
    if (rows > SKILL_PAGE_ROWS) rows_bar.disp(layer);
}
