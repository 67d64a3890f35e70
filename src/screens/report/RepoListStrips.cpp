// The lists tab's performer and furniture-supplier lists: the known performance groups and
// furniture suppliers, one row each, and below them a strip paging six item pictures at a time
// (the stage items that suit the selected group, the selected supplier's offers).
#include "core/Misc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Help.h"
#include "item/FSuppRes.h"
#include "item/FurniRes.h"
#include "item/ItemRes.h"
#include "item/PerfGRes.h"
#include "render/TextureManager.h"
#include "tables/ItemSetRes.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cstdio>
#include <string>

namespace {
constexpr uint32_t STRIP_BLACK = 0xFF000000;
constexpr uint32_t STRIP_WHITE = 0xFFFFFFFF;
constexpr int32_t STRIP_LINES = 8;           // rows shown above the strip
constexpr int32_t STRIP_CELLS = 6;           // pictures per page
constexpr int32_t STAGE_ITEM_KIND = 13;      // the catalogue kind of the stage items
constexpr size_t FURNI_KINDS_TEXT_LEN = 400; // the joined furniture kinds are cut here
constexpr float PERFORMER_HOURLY_FACTOR = 30.0f; // a playing hour costs 30 times the pay rate

// The list's own pictures all come from report_list_res. Item pictures do not: they go through
// strip_picture and the texture manager.
void strip_bitmap(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, &report_list_res, STRIP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// Headings leave max_x at -1, while row cells pass the right edge of their column as the limit for
// a long name.
void strip_text(int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font_verdana_10_bold.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, 1, 2, 0, 1.0f, 1.0f);
}

void strip_title(const char* text) {
    font_verdana_12_bold.put(int16_t(ReportIn::origin_x() + 72), int16_t(ReportIn::origin_y() + 74), text,
                             STRIP_BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}

using StripRows = std::vector<std::unique_ptr<Button>>;

// Each button is shut down before its unique_ptr frees it. Pointers or references to the old rows
// are dead after this call.
void clear_strip_rows(StripRows& rows) {
    while (!rows.empty()) {
        rows.back()->deinit();
        rows.pop_back();
    }
    rows.shrink_to_fit();
}

// i is the place in the known list and only picks the stripe: with "pfLst", 1 gives "pfLstDa" and
// 2 gives "pfLstLi". The other two looks, "pfLstD" and "pfLstO", are the same for both stripes.
void add_strip_row(StripRows& rows, int32_t i, const char* prefix, int32_t recno) {
    const std::string up = std::string(prefix) + (i % 2 ? "Da" : "Li");
    const std::string down = std::string(prefix) + "D", over = std::string(prefix) + "O";
    auto b = std::make_unique<Button>();
    b->init(0, 0, &report_list_res, up.c_str(), down.c_str(), over.c_str(), nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    // The record number travels with the button, so clicks and texts need no second table. It must
    // not be 0, which detect_strip_rows returns for no click.
    b->user_word_1 = uint32_t(recno);
    rows.push_back(std::move(b));
}

// The end of the range is the row count less 7: 20 rows give 13, 8 rows give 1, and fewer than 8
// give 0.
void range_strip_bar(VScrollBar& bar, int32_t rows) {
    bar.set_range(0, rows >= STRIP_LINES ? rows - (STRIP_LINES - 1) : 0, 0);
}

// Places the visible rows (1 to 8 past the bar's position) and draws them, last to first.
void disp_strip_rows(StripRows& rows, int32_t p) {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    for (int32_t i = int32_t(rows.size()); i >= 1; --i) {
        Button& b = *rows[size_t(i - 1)];
        if (i - p >= 1 && i - p <= STRIP_LINES) {
            // Lines are 16 pixels high. With the bar at 3, row 4 lands on the first line at y +
            // 128 and row 11 on the last at y + 240.
            const int32_t top = y + 128 + (i - 1 - p) * 16;
            // The new right and bottom edges are worked out from the old ones, so the move keeps
            // the button's size.
            b.move(int16_t(x + 80), int16_t(top), int16_t(x + 80 + (b.x2 - b.x1)), int16_t(top + (b.y2 - b.y1)), 0);
            b.head.visible = 1;
            b.disp(7);
        } else {
            // A row scrolled out of sight keeps its old coordinates. This flag is what makes the
            // click test and the text pass skip it.
            b.head.visible = 0;
        }
    }
}

// The clicked row's record number (its pushed flag set, the others cleared), or 0.
int32_t detect_strip_rows(StripRows& rows) {
    int32_t picked = 0;
    for (int32_t i = int32_t(rows.size()); i >= 1; --i) {
        Button& b = *rows[size_t(i - 1)];
        // A hidden row is passed over before detect is called, as its stale position could lie
        // under a visible row.
        if (!b.head.visible || b.detect() == 0) continue;
        // The rows act as a radio group: the pressed flag set here also picks the text colour in
        // the text pass.
        for (auto& other : rows)
            other->pressed = other.get() == &b ? 1 : 0;
        // The loop goes on after a hit, so every visible button is polled. Should two answer, the
        // upper row wins because it comes last.
        picked = int32_t(b.user_word_1);
    }
    return picked;
}

// An item picture: the texture "_" + name when there is one, else the texture of the name.
Texture* strip_picture(const char* name) {
    // The caller must release the texture it gets, as disp_item_strip does. A null or empty name
    // gives null without a lookup, and "chair" is tried as "_chair" and then as "chair".
    if (!name || !name[0]) return nullptr;
    const std::string preferred = std::string("_") + name;
    if (Texture* t = texture_manager.get(preferred.c_str(), 1)) return t;
    return texture_manager.get(name, 1);
}
} // namespace

// Items are numbered from 1. A first of 0 means there is nothing to show and leaves only the
// background panel. picture_of receives an item number within count and fills in the picture name
// and the help text.
template <class PictureOf> void RepoList::disp_item_strip(int32_t first, int32_t count, PictureOf picture_of) {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    view_2d.draw_panel(x + 98, y + 272, x + 573, y + 367, "disp_bg", &report_list_res, STRIP_WHITE, 0, 0, 0, 0.0f);
    int32_t cx = x + 118;
    const int32_t cy = y + 292;
    // With 8 items and first at 7, the cells show 7 and 8 and the loop ends at 9. Cells are 76
    // pixels apart.
    for (int32_t j = 0; first >= 1 && j < STRIP_CELLS && first + j <= count; ++j, cx += 76) {
        strip_bitmap(cx, cy, "sdisp_bg");
        // Both names start empty for each cell, so a callback that writes nothing cannot show the
        // previous item's picture.
        const char *picture = "", *display = "";
        picture_of(first + j, picture, display);
        Texture* t = strip_picture(picture);
        // Without a texture the cell keeps its empty background and gets no help text.
        if (!t) continue;
        view_2d.draw_texture(cx, cy, t, STRIP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, cx + 55, cy + 55, 0.0f);
        texture_manager.release(t);
        help.set_help_text(cx, cy, cx + 55, cy + 55, display, nullptr);
    }
}

// ---- the performer list

void RepoList::build_performer_rows() {
    // Rebuilding drops the selection. performer_items is left as it was, but disp_performer_rows
    // passes 0 as the first item while no group is selected, so old items are not drawn.
    selected_performer = performer_first_item = 0;
    clear_strip_rows(performer_rows);
    if (player_group)
        for (int32_t i = 1; i <= int32_t(player_group->known_perform_group_types.size()); ++i) {
            const int32_t type = player_group->get_known_perform_group(i);
            // A known type without a record gets no row, so there can be fewer rows than known
            // types. The bar below is therefore ranged by the rows.
            if (perform_group_res.get(type)) add_strip_row(performer_rows, i, "pfLst", type);
        }
    range_strip_bar(performer_bar, int32_t(performer_rows.size()));
}

// Rebuilds the strip's item list for the group and returns to the first page. Type 0 just clears
// the selection and the list.
void RepoList::select_performer(int32_t group_type) {
    selected_performer = int16_t(group_type);
    performer_first_item = 0;
    performer_items.clear();
    performer_items.shrink_to_fit();
    if (group_type == 0) return;
    const PerformGroupType* group = perform_group_res.get(group_type);
    Group* g = group_array.get(1);
    const Group* buyer = g ? g->as_player_group() : nullptr;
    // Counting down puts the highest entry numbers first in the strip. A type without a record
    // makes group null, which ends the loop at once and leaves the list empty.
    for (int32_t k = furni_res.get_entry_count(STAGE_ITEM_KIND); group && k >= 1; --k) {
        // The entry must be of the stage kind and also be supplied to the player's group. buyer is
        // null when group 1 is missing or is not a player group.
        if (!furni_res.is_entry_of_kind(STAGE_ITEM_KIND, k) ||
            !furni_res.is_entry_supplied(STAGE_ITEM_KIND, k, buyer))
            continue;
        // The catalogue entry number k serves as the item's record number too, and performer_items
        // keeps that same number.
        const ItemInfo* item = item_res.find_record(k);
        if (item && FurniRes::stage_hosts(item->item_type, group->stage_item_type))
            performer_items.push_back(int16_t(k));
    }
    // The first item counts from 1, so 0 is left to mean an empty strip.
    if (!performer_items.empty()) performer_first_item = 1;
}

// Has to run before disp_performer_texts in a frame, because placing the rows here sets the
// coordinates and visible flags that the text pass reads.
void RepoList::disp_performer_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    strip_bitmap(x + 80, y + 112, "supHead");
    // The left offsets repeat those of the captions in disp_performer_texts, so a column that
    // moves must be changed in both places.
    const struct {
        int32_t x1, x2;
        const char* key;
    } areas[] = {{90, 200, "RpPgPt"}, {216, 336, "RpPgPn"}, {352, 423, "RpPgHr"}, {439, 494, "RpPgQt"},
                 {510, 584, "RpPgAv"}};
    for (const auto& a : areas)
        help.set_help_area(x + a.x1, y + 112, x + a.x2, y + 127, a.key);
    disp_strip_rows(performer_rows, performer_bar.position);
    performer_bar.disp(7);
    disp_item_strip(selected_performer ? performer_first_item : 0, int32_t(performer_items.size()),
                    [this](int32_t t, const char*& picture, const char*& display) {
                        // The strip counts items from 1 and the vector from 0, hence the t - 1.
                        furni_res.get_entry_texts(STAGE_ITEM_KIND, performer_items[size_t(t - 1)], picture,
                                                  display);
                    });
    performer_strip_left.disp(7);
    performer_strip_right.disp(7);
}

void RepoList::disp_performer_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    strip_title(t_basic.report_180());
    const struct {
        int32_t dx;
        const char* text;
    } captions[] = {{90, t_basic.report_181()}, {216, t_basic.report_182()}, {352, t_basic.report_183()},
                    {439, t_basic.report_184()}, {510, t_basic.report_185()}};
    for (const auto& c : captions)
        strip_text(x + c.dx, y + 114, c.text, STRIP_BLACK);
    // The table of row rectangles is filled afresh on each text pass, with the visible rows only.
    rows.clear();
    for (int32_t i = int32_t(performer_rows.size()); i >= 1; --i) {
        const Button& b = *performer_rows[size_t(i - 1)];
        const PerformGroupType* g = perform_group_res.get(int32_t(b.user_word_1));
        if (!b.head.visible || !g) continue;
        const int32_t top = b.y1;
        const uint32_t c = b.pressed ? STRIP_BLACK : STRIP_WHITE;
        // A group whose kind has no record still gets its row, with the kind column left blank.
        const PerformGroupKind* kind = perform_group_res.get_kind(g->kind);
        strip_text(x + 90, top + 2, kind ? kind->name : "", c, x + 200);
        strip_text(x + 216, top + 2, g->name, c, x + 336);
        // The hourly cost is cut to a whole number before formatting: a pay rate of 1.25 gives
        // 37.5 and shows as 37. The figures end at the column's right edge.
        font_verdana_10_bold.put_right(int16_t(x + 423), int16_t(top + 2),
                                       misc.format_number(int32_t(g->pay_rate * PERFORMER_HOURLY_FACTOR), 2), c, 0, 1, 2, 0, 1.0f, 1.0f);
        draw_quality_stars(x + 435, top, g->appeal, x + 487);
        // The mark shows for groups the player has not hired, and for all rows when there is no
        // player group.
        if (!player_group || !player_group->find_hired_perform_group(g->recno))
            strip_bitmap(x + 544, top + 2, "check");
        rows.set(g->name, b.x1, b.y1, b.x2, b.y2);
    }
}

// Bar, rows and arrows are all polled on each call, and any of them marks the input as handled. It
// does nothing unless the performer list is the one shown.
int32_t RepoList::detect_performer_rows() {
    if (list_kind != LIST_PERFORMERS) return 0;
    int32_t handled = performer_bar.detect() ? 1 : 0;
    if (const int32_t type = detect_strip_rows(performer_rows)) {
        select_performer(type);
        // snprintf cuts a name that is too long for pressed_row and still ends it with a zero.
        if (const PerformGroupType* g = perform_group_res.get(type))
            std::snprintf(pressed_row, sizeof pressed_row, "%s", g->name);
        handled = 1;
    }
    if (performer_strip_left.detect()) {
        // Pages start at 1, 7, 13 and so on. At 1 the arrow still takes the click but the page
        // stays.
        if (performer_first_item > STRIP_CELLS) performer_first_item -= STRIP_CELLS;
        handled = 1;
    }
    if (performer_strip_right.detect()) {
        // Moves on only if the next page has at least one item: with 8 items 1 goes to 7, then 13
        // is past the end and the page stays at 7.
        if (performer_first_item + STRIP_CELLS <= int32_t(performer_items.size()))
            performer_first_item += STRIP_CELLS;
        handled = 1;
    }
    return handled;
}

// ---- the furniture-supplier list

void RepoList::build_furni_supplier_rows() {
    // As with the performers, building the rows again forgets the selected supplier and its page.
    selected_furni_supplier = furni_first_item = 0;
    clear_strip_rows(furni_supplier_rows);
    if (player_group)
        for (int32_t i = 1; i <= int32_t(player_group->known_furni_suppliers.size()); ++i)
            if (const FurniSupplier* s = furni_supplier_res.get(player_group->get_known_furni_supplier(i)))
                add_strip_row(furni_supplier_rows, i, "fsLst", s->recno);
    range_strip_bar(furni_supplier_bar, int32_t(furni_supplier_rows.size()));
}

void RepoList::disp_furni_supplier_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    strip_bitmap(x + 80, y + 112, "supHead");
    help.set_help_area(x + 90, y + 112, x + 286, y + 127, "RpFsDr");
    help.set_help_area(x + 302, y + 112, x + 576, y + 127, "RpFsFt");
    disp_strip_rows(furni_supplier_rows, furni_supplier_bar.position);
    furni_supplier_bar.disp(7);
    // s is null both when nothing is selected and when the record is not found. The strip then
    // gets a count of 0, so the callback that reads s is never run.
    const FurniSupplier* s = selected_furni_supplier ? furni_supplier_res.get(selected_furni_supplier) : nullptr;
    disp_item_strip(s ? furni_first_item : 0, s ? int32_t(s->offer_list.size()) : 0,
                    [s](int32_t t, const char*& picture, const char*& display) {
                        const FurniOffer* o = s->get_offer(t);
                        furni_res.get_entry_texts(o->kind, o->entry, picture, display);
                        // A set's picture is named by its code; its name is what the tip shows.
                        if ((o->kind == FurniRes::SETS_1 || o->kind == FurniRes::SETS_2) && o->entry >= 1 &&
                            o->entry <= item_set_res.rec_count) {
                            // The order matters: display must take the name out of picture before
                            // the code overwrites it. A set number out of range keeps the
                            // catalogue's own texts.
                            display = picture;
                            picture = item_set_res[o->entry]->code;
                        }
                    });
    furni_strip_left.disp(7);
    furni_strip_right.disp(7);
}

// The supplier's furniture kinds from the last to the first, joined with ", ", cut at 400
// characters however many kinds it sells.
std::string RepoList::furni_supplier_kinds(int32_t supplier_recno) {
    // An unknown supplier gives an empty string.
    std::string text;
    const FurniSupplier* found = furni_supplier_res.get(supplier_recno);
    if (!found) return text;
    const FurniSupplier& s = *found;
    for (int32_t n = int32_t(s.kind_list.size()); n >= 1; --n) {
        const int32_t kind = s.get_kind(n);
        if (kind >= 1 && kind <= int32_t(furni_res.rec_count)) text += furni_res.get(kind)->name;
        // The separator follows each kind but the last one written, so kinds 1, 2, 3 read "third,
        // second, first".
        if (n >= 2) text += ", ";
    }
    // The cut counts bytes and can fall in the middle of a name.
    if (text.size() > FURNI_KINDS_TEXT_LEN) text.resize(FURNI_KINDS_TEXT_LEN);
    return text;
}

// Relies on disp_furni_supplier_rows having placed the rows first, as it reads their coordinates
// and visible flags.
void RepoList::disp_furni_supplier_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    strip_title(t_basic.report_192());
    strip_text(x + 90, y + 114, t_basic.report_193(), STRIP_BLACK);
    strip_text(x + 302, y + 114, t_basic.report_195(), STRIP_BLACK);
    rows.clear();
    for (int32_t i = int32_t(furni_supplier_rows.size()); i >= 1; --i) {
        const Button& b = *furni_supplier_rows[size_t(i - 1)];
        const FurniSupplier* s = furni_supplier_res.get(int32_t(b.user_word_1));
        if (!b.head.visible || !s) continue;
        const uint32_t c = b.pressed ? STRIP_BLACK : STRIP_WHITE;
        strip_text(x + 90, b.y1 + 2, s->name, c, x + 286);
        // The kinds are joined again for each visible row on each pass. The temporary string lives
        // until strip_text returns, so its pointer must not be kept longer.
        strip_text(x + 302, b.y1 + 2, furni_supplier_kinds(s->recno).c_str(), c, x + 576);
        rows.set(s->name, b.x1, b.y1, b.x2, b.y2);
    }
}

int32_t RepoList::detect_furni_supplier_rows() {
    if (list_kind != LIST_FURNITURE_SUPPLIERS) return 0;
    int32_t handled = furni_supplier_bar.detect() ? 1 : 0;
    if (const int32_t recno = detect_strip_rows(furni_supplier_rows)) {
        selected_furni_supplier = int16_t(recno);
        const FurniSupplier* s = furni_supplier_res.get(recno);
        // A supplier without offers gets 0, which leaves the strip empty.
        furni_first_item = s && !s->offer_list.empty() ? 1 : 0;
        if (s) std::snprintf(pressed_row, sizeof pressed_row, "%s", s->name);
        handled = 1;
    }
    if (furni_strip_left.detect()) {
        if (furni_first_item > STRIP_CELLS) furni_first_item -= STRIP_CELLS;
        handled = 1;
    }
    if (furni_strip_right.detect()) {
        const FurniSupplier* s = selected_furni_supplier ? furni_supplier_res.get(selected_furni_supplier) : nullptr;
        // With 13 offers the pages start at 1, 7 and 13, the last holding a single picture. A
        // missing record leaves the page as it is.
        if (s && furni_first_item + STRIP_CELLS <= int32_t(s->offer_list.size())) furni_first_item += STRIP_CELLS;
        handled = 1;
    }
    return handled;
}
