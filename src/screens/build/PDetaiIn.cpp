/*
 * Runs the detail window of one stage. open() stores the stage's record number, and layout,
 * picture, drawing and schedule steps each look the stage and its group up again from that number
 * instead of keeping pointers. disp() draws the panel and, through draw_details(), puts the
 * schedule buttons in place; detect() reads those buttons and step_schedule() writes the new times
 * straight to the group. The 3D picture goes its own way: open() builds it, update() turns it,
 * render_preview() draws it and close() frees it. init() has to run before open(), since it sets
 * the position that layout and viewport are worked out from.
 */
#include "screens/build/PDetaiIn.h"

#include "core/ByteAngle.h"
#include "core/Misc.h"
#include "core/TxtRes.h"
#include "game/Game.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "mesh/Actor.h"
#include "render/Math3D.h"
#include "screens/TutorialGate.h"
#include "screens/build/PerfIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_IDETAIL.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdio>

namespace {
constexpr uint32_t PDD_WHITE = 0xFFFFFFFF;
constexpr uint32_t PDD_BLACK = 0xFF000000;
constexpr int16_t PDD_TEXT_STAGES = 4; // glyphs take the text colour
constexpr int32_t PDD_ESC = 0x01;
constexpr float PDD_START_DISTANCE = 250.0f, PDD_SPAN = 0.9f, PDD_PIXELS = 115.0f;

const char* pdd_text(int32_t n) {
    return t_pdetail.get_text("PDSTAGE", n);
}

// Null text is drawn as an empty string, so a result of pdd_text() can be passed straight in.
void pdd_put(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text ? text : "", colour, -1, 0, PDD_TEXT_STAGES, PDD_TEXT_STAGES, 0, 1.0f, 1.0f);
}

// The far corner is optional; the details background and the schedule bars give one, the stars do
// not.
void pdd_bitmap(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, PDD_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
} // namespace

int32_t PDetaiIn::init() {
    // Corners are inclusive, hence the minus 1: x runs from 8 to 247 and y from 32 to 367.
    x1 = X1, y1 = Y1, x2 = int16_t(X1 + WIDTH - 1), y2 = int16_t(Y1 + HEIGHT_ALONE - 1);
    w = WIDTH, h = HEIGHT_ALONE;
    scale = 0;
    bitmap_set = &performance_panel_res;
    details_height = 100;
    struct ButtonLook {
        Button* button;
        const char *up, *down, *over, *key;
    };
    // The four step buttons start at 0,0 because draw_details() moves them to their rows on each
    // draw. Their help keys are the same strings under which disp() records their rectangles.
    for (const ButtonLook& s : {ButtonLook{&later_button, "addU", "addD", "addO", "PDStaLat"},
                          ButtonLook{&earlier_button, "subU", "subD", "subO", "PDStaEar"},
                          ButtonLook{&longer_button, "addU", "addD", "addO", "PDLonger"},
                          ButtonLook{&shorter_button, "subU", "subD", "subO", "PDShorte"}}) {
        s.button->init(0, 0, bitmap_set, s.up, s.down, s.over, nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
        s.button->set_help_key(s.key);
    }
    // Drawn by draw_performer_button(); the caption starts empty because disp() writes it to suit
    // the stage.
    performer_button.init_custom(int16_t(x1 + 20), int16_t(y2 - 71), int16_t(x1 + 219), int16_t(y2 - 51),
                                 &PDetaiIn::draw_performer_button, 0, 0, 0, 1, 1);
    performer_button.set_text("", &font_verdana_10_bold, PDD_BLACK, 0, 0, 0, 0, 0);
    performer_button.set_help_key("PDPerfor");
    confirm_button.init(int16_t(x1 + 110), int16_t(y2 - 38), bitmap_set, "tickU", "tickD", "tickO", nullptr, 0, 0,
                        0, 1, 1, 0, 0, 0);
    close_button.init(int16_t(x2 - 23), int16_t(y1 + 1), bitmap_set, "closeU", "closeD", "closeO", nullptr, 0, 0, 0,
                      1, 1, 0, 0, 0);
    close_button.hot_key = PDD_ESC;
    preview.init(x1 + 20, y1 + 40, x1 + 219, y1 + 151);
    visible = 0;
    return 1;
}

int32_t PDetaiIn::deinit() {
    preview.deinit();
    for (Button* b : {&confirm_button, &close_button, &later_button, &earlier_button, &longer_button,
                      &shorter_button, &performer_button})
        b->deinit();
    panel_texture.release_all();
    buttons.clear();
    return 1;
}

// Null when the record number yields no item or an item that is not a stage, so callers must test
// it each time.
ItemStage* PDetaiIn::get_stage() const {
    Item* item = item_array.get(stage_recno);
    return item ? item->as_stage() : nullptr;
}

PerformGroup* PDetaiIn::get_group() const {
    const ItemStage* stage = get_stage();
    return stage ? stage->get_perform_group() : nullptr;
}

// A bad number returns before anything changes, so a window already open stays on its stage. The
// number is stored first because update_layout() and build_preview() look the stage up through it,
// and visible is set before note_booking(), which reports zeros for a hidden window.
void PDetaiIn::open(int32_t stage) {
    Item* item = item_array.get(stage);
    if (!item || !item->as_stage()) return;
    stage_recno = int16_t(stage);
    update_layout();
    preview.set_viewport(x1 + 20, y1 + 40, x1 + 219, y1 + 151);
    build_preview();
    visible = 1;
    drawn = 0;
    note_booking();
}

// The booked times are not cleared here; the next update() finds the window hidden and zeroes
// them.
void PDetaiIn::close() {
    visible = 0;
    drawn = 0;
    free_preview();
    buttons.clear();
}

// note_booking() also runs while the window is hidden, which is what resets the booked times after
// close().
void PDetaiIn::update() {
    if (visible && preview.actor_count) preview.turn(sys.elapsed_ms);
    note_booking();
}

void PDetaiIn::render_preview() {
    if (!visible || tutorial_gate_closed()) return;
    preview.render();
}

// The window and the details box both grow by 136 with a group, 336 to 472 and 100 to 236, so
// change the two pairs together. The lower buttons hang from y2: with a group y2 is 503 and the
// performer button starts at 432. The close button sits at the top and needs no move.
void PDetaiIn::update_layout() {
    const bool group = get_group() != nullptr;
    h = int16_t(group ? HEIGHT_WITH_GROUP : HEIGHT_ALONE);
    details_height = int16_t(group ? 236 : 100);
    y2 = int16_t(y1 + h - 1);
    performer_button.move(int16_t(x1 + 20), int16_t(y2 - 71), int16_t(x1 + 219), int16_t(y2 - 51), 0);
    // The far corner is the new corner plus the old width and height, so the button keeps its
    // size.
    confirm_button.move(int16_t(x1 + 110), int16_t(y2 - 38), int16_t(x1 + 110 + confirm_button.x2 - confirm_button.x1),
                        int16_t(y2 - 38 + confirm_button.y2 - confirm_button.y1), 0);
    window = {x1, y1, x2, y2};
}

// Works on start and length rather than start and end, so moving the start carries the end along.
// A show from 540 to 660 becomes 600 to 720 with STEP_LATER, but 540 to 720 with STEP_LONGER.
bool PDetaiIn::step_schedule(Step step) {
    PerformGroup* group = get_group();
    if (!group) return false;
    float start = group->show_start, length = group->show_end - group->show_start;
    switch (step) {
    case STEP_LATER:
        start += HOUR;
        break;
    case STEP_EARLIER:
        start -= HOUR;
        break;
    case STEP_LONGER:
        length += HOUR;
        break;
    case STEP_SHORTER:
        length -= HOUR;
        break;
    }
    group->set_show_window(start, start + length);
    // Reads the times back from the group, so the fields show what it holds after the call rather
    // than what was asked for.
    note_booking();
    return true;
}

// Fractions of a minute are cut off, not rounded: 615.5 gives "10:15".
std::string PDetaiIn::start_text(float minutes) {
    const int32_t m = int32_t(minutes);
    char out[16];
    std::snprintf(out, sizeof out, "%02d:%02d", m / 60, m % 60);
    return out;
}

// Counts whole hours only, so 90 minutes shows as 1. A missing unit text leaves just the number
// and a space.
std::string PDetaiIn::length_text(float minutes) {
    const char* unit = pdd_text(7);
    char out[64];
    std::snprintf(out, sizeof out, "%d %s", int32_t(minutes) / 60, unit ? unit : "");
    return out;
}

// A hidden window and a stage without a group both count as no booking and give zeros.
void PDetaiIn::note_booking() {
    const PerformGroup* group = visible ? get_group() : nullptr;
    booked_start = group ? group->show_start : 0;
    booked_end = group ? group->show_end : 0;
}

// ---- input

int32_t PDetaiIn::detect(uint8_t arg) {
    // Any non-zero arg means no input is handled.
    if (arg & 0xFF) return 0;
    // Dragging the picture is tried before the buttons and uses up the input.
    if (preview.drag()) return 1;
    // The step buttons are read only with a group, because draw_details() places them only then.
    if (get_group()) {
        const struct {
            Button* button;
            Step step;
        } steps[] = {{&later_button, STEP_LATER},
                     {&earlier_button, STEP_EARLIER},
                     {&longer_button, STEP_LONGER},
                     {&shorter_button, STEP_SHORTER}};
        for (const auto& s : steps)
            if (s.button->detect()) {
                step_schedule(s.step);
                return 1;
            }
    }
    if (performer_button.detect()) {
        // The window closes, freeing its picture and button rectangles, before the performer list
        // opens on the same stage.
        const int32_t stage = stage_recno;
        close();
        performance_panel.open(stage);
        return 1;
    }
    // Tick and close do the same thing: each schedule step was written to the group when it was
    // clicked, so nothing is left to confirm or undo.
    if (confirm_button.detect() || close_button.detect(PDD_ESC)) {
        close();
        return 1;
    }
    // Still reports Esc as handled when the close button did not take it.
    return input_device.event_key == PDD_ESC ? 1 : 0;
}

// ---- drawing

int32_t PDetaiIn::draw_performer_button(Button* b, uint8_t layer) {
    // A disabled button and a pressed one share the "ballD" look; hovering counts only when
    // neither holds.
    const char* look = !b->head.enabled ? "ballD" : b->pressed ? "ballD" : input_device.is_mouse_in_area(b->x1, b->y1, b->x2, b->y2) ? "ballO" : "ballU";
    if (layer & 1) view_2d.draw_panel(b->x1, b->y1, b->x2, b->y2, look, b->bitmap_set ? b->bitmap_set : &performance_panel_res, PDD_WHITE, 0, 0, 0, 0.0f);
    if ((layer & 4) && b->caption_font)
        b->caption_font->put_centre(b->x1, b->y1, b->x2, b->y2, b->caption, b->caption_colour, 0, PDD_TEXT_STAGES,
                                    PDD_TEXT_STAGES, 0, 1.0f, 1.0f);
    // Needed by disp(), which records the rectangles of only those buttons that are marked drawn.
    b->drawn = 1;
    return 1;
}

int32_t PDetaiIn::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    // Taken on the first draw and tried again on later ones for as long as slot 0 is empty.
    if (!panel_texture.get(0)) panel_texture.take(0, "PERFIN");
    // The whole window is painted in the call that has bit 1 set. It runs its own passes 1, 2 and
    // 4 for the parts inside, so calls without that bit have nothing left to draw.
    if (!(layer & 1)) return 1;
    BmpRes* set = bitmap_set;
    PerfIn::draw_window_frame(set, x1, y1, x2, y2, pdd_text(1), 50, "i_lb_bl", "i_m_bl", "i_rb_bl");
    const ItemStage* stage = get_stage();
    if (stage) {
        view_2d.draw_panel(x1 + 20, y1 + 40, x1 + 219, y1 + 151, "pv_bk", set, PDD_WHITE, 0, 0, 0, 0.0f);
        // The description is preferred; the name stands in when the description is empty.
        if (const ItemInfo* info = item_res.find_record(stage->item_id))
            font_verdana10_bold_outline.put_paragraph(int16_t(x1 + 24), int16_t(y1 + 44), int16_t(x1 + 215),
                                                      int16_t(y1 + 147), info->description[0] ? info->description : info->name,
                                                      PDD_WHITE, 0, 1, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
        // One pass per layer over the whole block, so backgrounds are down before any text.
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            draw_details(l);
        // Rewritten on each draw because the wording depends on whether the stage has a group;
        // text too long for the caption is cut.
        std::snprintf(performer_button.caption, sizeof performer_button.caption, "%s",
                      pdd_text(get_group() ? 9 : 10));
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            performer_button.disp(l);
    }
    for (Button* b : {&confirm_button, &close_button})
        for (uint8_t l : {uint8_t(1), uint8_t(2), uint8_t(4)})
            b->disp(l);
    // Rebuilt after drawing, since the step buttons get their positions in draw_details(). Without
    // a group they are left out, as their positions would be left over from an earlier draw.
    buttons.clear();
    auto put = [this](const Button& b, const char* key) {
        if (b.drawn) buttons.set(key, b.x1, b.y1, b.x2, b.y2);
    };
    put(performer_button, "PDPerfor");
    if (get_group()) {
        put(later_button, "PDStaLat");
        put(earlier_button, "PDStaEar");
        put(longer_button, "PDLonger");
        put(shorter_button, "PDShorte");
    }
    window = {x1, y1, x2, y2};
    drawn = 1;
    return 1;
}

// Called once per layer, and each call walks the rows again from the top. y must therefore advance
// the same way in every pass, or text and backgrounds would part.
void PDetaiIn::draw_details(uint8_t layer) {
    const ItemStage* stage = get_stage();
    const ItemInfo* info = stage ? item_res.find_record(stage->item_id) : nullptr;
    BmpRes* set = bitmap_set;
    const int32_t L = x1 + 28, R = x1 + 208;
    if (layer & 1) pdd_bitmap(set, x1 + 20, y1 + 160, "dt_bk", x1 + 219, y1 + 159 + details_height);
    if (layer & 4) {
        pdd_put(font_verdana_10_bold, L, y1 + 164, t_idetail.idcommon_2(), PDD_WHITE);
        font_verdana12_bold_outline.put_right(int16_t(R), int16_t(y1 + 178), misc.format_float(info ? info->price : 0, 2),
                                              PDD_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    int32_t y = y1 + 202;
    const PerformGroup* group = get_group();
    // Without a group a paragraph fills the rest of the box, and the return skips the rows and the
    // placing of the step buttons.
    if (!group) {
        if (layer & 4)
            font_verdana_10.put_paragraph(int16_t(L), int16_t(y), int16_t(R), int16_t(y1 + 159 + details_height),
                                          pdd_text(8), PDD_BLACK, 0, 1, 1, PDD_TEXT_STAGES, PDD_TEXT_STAGES, 0, 1.0f,
                                          1.0f, 0, -1);
        return;
    }
    const PerformGroupType* type = group->get_type();
    // A missing type or kind leaves its name blank and the stars at 0 instead of ending the draw.
    const PerformGroupKind* kind = type ? perform_group_res.get_kind(type->kind) : nullptr;
    const int32_t bold_h = font_verdana_10_bold.text_height(0, 1.0f);
    auto line = [&](int32_t label, const char* value) {
        if (layer & 4) {
            pdd_put(font_verdana_10_bold, L, y, pdd_text(label), PDD_WHITE);
            if (value) pdd_put(font_verdana_10, L, y + bold_h, value, PDD_BLACK);
        }
        // Outside the layer test on purpose: the row takes its height even in passes that draw no
        // text.
        y += bold_h + 15;
    };
    line(2, kind ? kind->name : "");
    line(3, type ? type->name : "");
    line(4, misc.format_number(int32_t(group->pay_rate), 2));
    // This row can't use line(): its label belongs to the text layer and its stars to the
    // background layer.
    if (layer & 4) pdd_put(font_verdana_10_bold, L, y, pdd_text(5), PDD_WHITE);
    if (layer & 1) {
        bool half = false;
        // half is set through a reference. For 3 with half set, full stars stand at L, L + 12 and
        // L + 24, and k ends at 3, which puts the half star at L + 36.
        const float stars = Game::get_star_rating(type ? type->appeal : 0, half);
        int32_t k = 0;
        for (; k < int32_t(stars); ++k)
            pdd_bitmap(set, L + 12 * k, y + bold_h, "starall");
        if (half) pdd_bitmap(set, L + 12 * k, y + bold_h, "starhalf");
    }
    y += bold_h + 15;
    line(6, nullptr);
    // Kept as named locals because the rows below hold pointers to them.
    const std::string start = start_text(group->show_start), length = length_text(group->show_end - group->show_start);
    for (const auto& row : {std::pair<const std::string*, std::pair<Button*, Button*>>{&start, {&later_button, &earlier_button}},
                            {&length, {&longer_button, &shorter_button}}}) {
        if (layer & 1) pdd_bitmap(set, L, y, "bar_w", R - 30, y + 16);
        if (layer & 4)
            font_verdana_10.put_centre(int16_t(L), int16_t(y), int16_t(R - 30), int16_t(y + 16), row.first->c_str(),
                                       PDD_BLACK, 0, PDD_TEXT_STAGES, PDD_TEXT_STAGES, 0, 1.0f, 1.0f);
        Button* up = row.second.first;
        Button* down = row.second.second;
        // The two buttons sit 15 pixels apart beside the bar and keep their size. They are moved
        // in each pass before being drawn, and detect() later uses these positions.
        up->move(int16_t(R - 15), int16_t(y - 7), int16_t(R - 15 + up->x2 - up->x1), int16_t(y - 7 + up->y2 - up->y1), 0);
        down->move(int16_t(R - 15), int16_t(y + 8), int16_t(R - 15 + down->x2 - down->x1),
                   int16_t(y + 8 + down->y2 - down->y1), 0);
        up->disp(layer);
        down->disp(layer);
        y += 31;
    }
}

// ---- the picture: the stage at the origin and the shown props of its group round it

void PDetaiIn::build_preview() {
    // Emptied first, so each early return below leaves no old picture standing.
    preview.free();
    preview.reset_scene();
    const ItemStage* stage = get_stage();
    if (!stage || !preview.view) return;
    const ItemInfo* stage_info = item_res.find_record(stage->item_id);
    if (!stage_info) return;
    const PerformGroup* group = stage->get_perform_group();
    const PerformGroupType* type = group ? group->get_type() : nullptr;
    std::vector<const PerformGroupItem*> props;
    // Keeps props shown during or outside the show that have an item record; the placing loop
    // relies on this when it uses info without a test.
    if (type)
        for (const PerformGroupItem* p : type->item_list)
            if (p && (p->during_show || p->outside_show) && item_res.find_record(p->item)) props.push_back(p);
    // Room for the stage in slot 0 and the props from slot 1 on.
    preview.begin(1 + int32_t(props.size()));
    if (Actor* actor = preview.add_actor(0, stage->item_id, true)) {
        actor->set_position_xyz(0, 0, 0);
        actor->set_rotation(*matrix_rotation_byte_angle(ByteAngle(uint8_t(0))));
    } else {
        // Without the stage itself the props are not placed and the camera is not fitted.
        return;
    }
    const int32_t sw = stage_info->get_width(0), sh = stage_info->get_height(0);
    for (size_t i = 0; i < props.size(); ++i) {
        const PerformGroupItem& p = *props[i];
        const ItemInfo* info = item_res.find_record(p.item);
        // Eight directions; a full turn is 256 byte-angle steps, so each is worth 32 and direction
        // 2 gives 64, a quarter turn.
        const int32_t dir = p.direction % 8;
        Actor* actor = preview.add_actor(int32_t(i + 1), p.item, true);
        // The props after a failed one are left out, but the picture is still fitted to what was
        // added.
        if (!actor) break;
        // Prop positions count from the stage's middle cell, with sw / 2 rounded down. Adding half
        // the prop's size and taking off half the stage's gives centre to centre: on a stage 5
        // wide, a prop 1 wide at x 0 has cx 2, less 2, and stands at 0; at x -1 it stands one cell
        // aside.
        const float cx = float(sw / 2 + p.x), cy = float(sh / 2 + p.y);
        actor->set_position_xyz((cx + float(info->get_width(dir) - sw) / 2.0f) * DetailPreview::CELL_UNITS,
                                (cy + float(info->get_height(dir) - sh) / 2.0f) * DetailPreview::CELL_UNITS,
                                float(stage_info->surface_height + p.z));
        actor->set_rotation(*matrix_rotation_byte_angle(ByteAngle(uint8_t(dir * 32))));
    }
    preview.fit(PDD_START_DISTANCE, PDD_SPAN, PDD_PIXELS);
    // Set after the fit; with props the camera aims 20 units higher than for a bare stage.
    preview.set_target_z(props.empty() ? 0.0f : 20.0f);
}

void PDetaiIn::free_preview() {
    preview.free();
}
