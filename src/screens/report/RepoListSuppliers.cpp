// The lists tab's supplier list: one row per offer of every ingredient supplier the player's
// company knows, with its price and quality stars, and the quality stars the lists share.
#include "core/Misc.h"
#include "firm/Group.h"
#include "food/IngreRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "screens/report/RepoList.h"
#include "screens/report/ReportIn.h"
#include "tables/SupplierRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <string>

namespace {
constexpr uint32_t SUPPLIER_BLACK = 0xFF000000;
constexpr uint32_t SUPPLIER_WHITE = 0xFFFFFFFF;
constexpr int32_t SUPPLIER_LINES = 15;

void supplier_bitmap(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, &report_list_res, SUPPLIER_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// Calls `row(n, supplier, offer)` for every listed offer in row order, numbering from 1; flagged
// suppliers and records that do not exist are passed over.
template <class RowFn> int32_t for_each_supplier_offer(const Group* group, RowFn row) {
    // The count, the row pictures and the texts all go through this one walk, so a number means
    // the same offer in each of them. A change to what is skipped here changes all three together.
    int32_t n = 0;
    if (!group) return 0;
    for (int32_t k = 1; k <= int32_t(group->known_suppliers.size()); ++k) {
        const int32_t recno = group->get_known_supplier(k);
        if (recno < 1 || recno > int32_t(supplier_res.rec_count)) continue;
        const SupplierInfo* s = supplier_res[recno];
        if (s->unlisted) continue;
        // Offers are numbered from 1, and the row number runs on from one supplier to the next.
        // After the loops n is the total, which is returned.
        for (int32_t o = 1; o <= s->offer_count; ++o)
            row(++n, *s, *s->get_offer(o));
    }
    return n;
}

// An ingredient number within the table gives the table's name, and any other number falls back on
// the name stored with the offer.
const char* offer_ingredient_name(const SupplierOffer& offer) {
    if (offer.ingredient_id >= 1 && offer.ingredient_id <= ingred_res.get_count())
        return ingred_res.get_ingredient(offer.ingredient_id)->name;
    return offer.name;
}
} // namespace

// Draws full stars from the left and then a half one if the rating calls for it. With f at 3 and
// half set, passes 1 to 3 draw full stars and pass 4 the half; without half, pass 4 draws nothing.
void RepoList::draw_quality_stars(int32_t x, int32_t y, float quality, int32_t stop_x) {
    bool half = false;
    const float s = Game::get_star_rating(quality, half);
    const int32_t f = int32_t(s);
    for (int32_t k = 1; k <= f + 1; ++k) {
        if (f - (k - 1) > 0)
            supplier_bitmap(x, y, "starall");
        else if (half)
            supplier_bitmap(x, y, "starhalf");
        // Ratings above 5 are packed closer. From x + 522 to a stop at x + 579, steps of 13 leave
        // room for 5 stars and steps of 7 for 9.
        x += s > 5 ? 7 : 13;
        // The limit is tested after drawing and applies to a star's left edge, so the first star
        // is drawn whatever stop_x is.
        if (x > stop_x) break;
    }
}

// The callback is empty because only the walk's return value is wanted.
int32_t RepoList::count_supplier_rows() const {
    return for_each_supplier_offer(player_group, [](int32_t, const SupplierInfo&, const SupplierOffer&) {});
}

void RepoList::build_supplier_rows() {
    // The count is made once and kept. Rows added later are not counted until
    // supplier_rows_counted is cleared.
    if (supplier_rows_counted) return;
    supplier_row_count = count_supplier_rows();
    // 16 rows give a range end of 2 and 40 rows give 26. With 15 rows or fewer the bar's range is
    // left untouched.
    if (supplier_row_count > SUPPLIER_LINES) supplier_bar.set_range(0, supplier_row_count - 14, 0);
    supplier_rows_counted = 1;
}

void RepoList::disp_supplier_rows() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    supplier_bitmap(x + 80, y + 112, "supHead");
    help.set_help_area(x + 80, y + 112, x + 216, y + 128, "RpSpSp");
    help.set_help_area(x + 296, y + 112, x + 464, y + 128, "RpSpIn");
    help.set_help_area(x + 464, y + 112, x + 521, y + 128, "RpSpPr");
    help.set_help_area(x + 520, y + 112, x + 592, y + 128, "RpSpQu");
    supplier_bar.disp(7);
    const int32_t p = supplier_bar.position;
    for_each_supplier_offer(player_group, [&](int32_t n, const SupplierInfo&, const SupplierOffer&) {
        // With the bar at 3, rows 4 to 18 pass, and row 4 is drawn on the first line.
        if (n - p < 1 || n - p > SUPPLIER_LINES) return;
        // The stripe follows the row number and not the screen line, so a row keeps its shade
        // while scrolling.
        supplier_bitmap(x + 80, y + 128 + (n - 1 - p) * 16, n % 2 ? "suplstDa" : "suplstLi");
    });
}

// Uses the same row filter and the same 16-pixel line formula as disp_supplier_rows. The two must
// stay in step or the texts leave their bars.
void RepoList::disp_supplier_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x + 72), int16_t(y + 74), t_basic.report_15(), SUPPLIER_BLACK, -1, 0, 1, 2,
                             0, 1.0f, 1.0f);
    const struct {
        int32_t dx;
        const char* text;
    } captions[] = {{170, t_basic.report_16()}, {347, t_basic.report_19()}, {476, t_basic.report_20()},
                    {534, t_basic.report_21()}};
    for (const auto& c : captions)
        font_verdana_10_bold.put(int16_t(x + c.dx), int16_t(y + 114), c.text, SUPPLIER_BLACK, -1, 0, 1, 2, 0,
                                 1.0f, 1.0f);
    rows.clear();
    const int32_t p = supplier_bar.position;
    for_each_supplier_offer(player_group, [&](int32_t n, const SupplierInfo& s, const SupplierOffer& offer) {
        if (n - p < 1 || n - p > SUPPLIER_LINES) return;
        const int32_t top = y + 128 + (n - 1 - p) * 16;
        font_verdana_10_bold.put(int16_t(x + 86), int16_t(top + 2), s.name, SUPPLIER_WHITE, int16_t(x + 292), 0,
                                 1, 2, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put_centre(int16_t(x + 296), int16_t(top), int16_t(x + 464), int16_t(top + 16),
                                        offer_ingredient_name(offer), SUPPLIER_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
        const std::string price = std::string("$") + misc.format_float(offer.price, 1);
        font_verdana_10_bold.put_centre(int16_t(x + 464), int16_t(top), int16_t(x + 521), int16_t(top + 16),
                                        price.c_str(), SUPPLIER_WHITE, 0, 1, 2, 0, 1.0f, 1.0f);
        draw_quality_stars(x + 522, top, offer.quality, x + 579);
        // The rectangle goes in under the supplier's name, so several offers of one supplier share
        // that name.
        rows.set(s.name, x + 80, top, x + 592, top + 16);
    });
}

// Only the scroll bar reacts here; a click on a row is not taken.
int32_t RepoList::detect_supplier_rows() {
    if (list_kind != LIST_SUPPLIERS) return 0;
    return supplier_bar.detect() ? 1 : 0;
}
