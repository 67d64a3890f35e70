// The report's rating page: the selection's current ratings averaged, as percentages and rows
// of icons, with the weights the rating formula gives their parts; and the icon rows that the
// other pages draw too.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/Game.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
constexpr uint32_t RATING_BLACK = 0xFF000000;
constexpr uint32_t RATING_WHITE = 0xFFFFFFFF;

// The bitmap names and layout of one icon kind. `half` is null for a kind without a half icon; `x`
// is the column's left edge relative to the report's origin, used when the caller passes no x of
// its own; `step` is the distance from one icon's left edge to the next.
struct IconKind {
    const char *full, *half;
    int16_t x, step;
};
// Kinds 1 to 5: stars, dollars, complaint marks, plus and minus marks.
constexpr IconKind ICON_KINDS[6] = {
    {nullptr, nullptr, 0, 0},          {"starW", "starH", 326, 14}, {"dollar", "dollarH", 326, 14},
    {"complain", "complaiH", 326, 16}, {"plus", nullptr, 472, 12},  {"minus", nullptr, 472, 12},
};

// The selection's averaged ratings, and the chain consistency with whether it applies.
struct RatingFigures {
    // These hold sums while rating_figures walks the selection and means once it has divided them.
    // They stay 0 when no restaurant is found.
    float overall = 0, food = 0, service = 0, environment = 0, price = 0, complaints = 0;
    float decoration = 0, comfort = 0, view = 0, performance = 0;
    float chain = 0; // stars for the bitmap pass, the rating for the text pass
    bool has_chain = false;
};

// Sums the ratings over the positions that selection_count and selection_firm give and divides by
// the restaurants really found. The chain figure is worked out separately, because consistency is
// read from the chains and not from the restaurants. Both drawing passes call this afresh and
// differ in `chain_as_stars`.
RatingFigures rating_figures(const RepoRepo& r, bool chain_as_stars) {
    RatingFigures f;
    const int32_t n = r.player_group ? r.selection_count() : 0;
    int32_t found = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const Firm* firm = r.selection_firm(k);
        if (!firm) continue;
        // A position that yields no restaurant is left out of the divisor as well as the sum:
        // ratings of 60 and 80 with one empty position average 70, not 46.7.
        ++found;
        f.overall += float(firm->firm_rating);
        f.food += firm->food_rating;
        f.service += firm->service_rating;
        f.environment += float(firm->environment_rating);
        // The price rating enters at half its stored value, so a stored 120 counts as 60.
        f.price += float(firm->price_rating) / 2;
        f.complaints += firm->complaint_level;
        f.decoration += float(firm->decoration_rating);
        f.comfort += float(firm->comfort_rating);
        f.view += float(firm->view_rating_value);
        f.performance += float(firm->performance_rating);
    }
    // The test keeps an empty selection from dividing by zero. A new averaged field must join this
    // list of pointers, or it stays a sum.
    if (found > 0) {
        for (float* v : {&f.overall, &f.food, &f.service, &f.environment, &f.price, &f.complaints,
                         &f.decoration, &f.comfort, &f.view, &f.performance})
            *v /= float(found);
    }
    // The conversion comes before the averaging, so in star form each chain is first cut down to a
    // half star: consistencies 55 and 64 become 2.5 and 3.0 and average 2.75, while the text form
    // averages them to 59.5.
    auto value_of = [&](const Franchise& chain) {
        const int32_t c = chain.get_consistency();
        return chain_as_stars ? RepoRepo::rating_to_stars(c) : float(c);
    };
    if (!r.player_group) return f;
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL: {
        float sum = 0;
        int32_t chains = 0;
        for (int32_t i = 1; i <= franchise_array.size(); ++i) {
            const Franchise* chain = franchise_array.get(i);
            if (!chain || chain->group_recno != 1) continue;
            sum += value_of(*chain);
            ++chains;
        }
        // Without a chain `has_chain` stays false, which lets both passes drop the row instead of
        // showing a zero.
        if (chains > 0) f.chain = sum / float(chains), f.has_chain = true;
        break;
    }
    case ReportIn::SELECT_FRANCHISE:
        if (const Franchise* chain = franchise_array.get(report_panel.select_franchise))
            f.chain = value_of(*chain), f.has_chain = true;
        break;
    // A single restaurant shows the consistency of the chain it belongs to; one without a chain
    // leaves `has_chain` false.
    case ReportIn::SELECT_FIRM:
        if (const Firm* firm = r.selection_firm(1))
            if (const Franchise* chain = firm->get_franchise())
                f.chain = value_of(*chain), f.has_chain = true;
        break;
    }
    return f;
}

// Game::get_star_rating splits a rating into an icon count and a half flag; dollars and complaint
// marks go through the same scale as stars. An x of 0 picks the kind's own column.
void rating_stars_row(RepoRepo& r, int32_t y, int16_t kind, float value, int32_t x = 0) {
    bool half = false;
    const float stars = Game::get_star_rating(value, half);
    r.draw_icon_row(int16_t(y), kind, stars, half ? 1 : 0, int16_t(x));
}

void rating_label(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}

// `x` is the right edge of the number. The fraction is cut off, not rounded: a mean of 72.9 is
// printed from 72.
void rating_percent(Font2D& font, int32_t x, int32_t y, float value, uint32_t colour) {
    font.put_right(int16_t(x), int16_t(y), misc.format_number(int32_t(value), 3), colour, 0, 1, 2, 0, 1.0f,
                   1.0f);
}
} // namespace

// ---- the selection

int32_t RepoRepo::selection_count() const {
    // This is the upper bound for the `k` of selection_firm, so the two switches must treat the
    // modes alike. A single selected restaurant counts as 1 if it can be looked up, otherwise the
    // selection is empty.
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        return player_group ? player_group->firm_count() : 0;
    case ReportIn::SELECT_FRANCHISE: {
        const Franchise* chain = franchise_array.get(report_panel.select_franchise);
        return chain ? chain->firm_count() : 0;
    }
    case ReportIn::SELECT_FIRM:
        return player_group && player_group->get_firm(report_panel.select_firm) ? 1 : 0;
    }
    return 0;
}

// `k` starts at 1 and is a position in the group or the chain; with one restaurant selected
// nothing but 1 is accepted. The result can be null, so loops over the selection test it.
Firm* RepoRepo::selection_firm(int32_t k) const {
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        return player_group ? player_group->get_firm(k) : nullptr;
    case ReportIn::SELECT_FRANCHISE: {
        const Franchise* chain = franchise_array.get(report_panel.select_franchise);
        return chain ? chain->get_firm(k) : nullptr;
    }
    case ReportIn::SELECT_FIRM:
        return k == 1 && player_group ? player_group->get_firm(report_panel.select_firm) : nullptr;
    }
    return nullptr;
}

// ---- icon rows

void RepoRepo::draw_icon_row(int16_t y, int16_t kind, float count, uint8_t half, int16_t x) {
    // Guards the table index below and keeps out the placeholder entry 0, whose names are null.
    if (kind < ICON_STAR || kind > ICON_MINUS) return;
    const IconKind& k = ICON_KINDS[kind];
    // An x of 0 means the kind's default column, so it cannot be used to ask for the screen's left
    // edge.
    const int32_t left = x != 0 ? x : ReportIn::origin_x() + k.x;
    // Truncated toward zero; a negative count (or one that is not a number) draws no icons.
    const int32_t n = count >= 1 ? int32_t(count) : 0;
    // A star count of 3 with the half flag puts full icons at offsets 0, 14 and 28 and the half
    // icon at 42.
    for (int32_t i = 0; i < n; ++i)
        view_2d.draw_bitmap(left + i * k.step, y, k.full, &report_report_res, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1,
                            -1, 0, -1, -1, 0.0f);
    if (half && k.half)
        view_2d.draw_bitmap(left + n * k.step, y, k.half, &report_report_res, 0xFFFFFFFF, 0, 0, 0, -1, -1, -1,
                            -1, 0, -1, -1, 0.0f);
}

float RepoRepo::rating_to_stars(int32_t rating) {
    return float(int32_t(double(rating) / 100.0 * 5.0 * 2.0)) / 2.0f;
}

// ---- the rating page

void RepoRepo::draw_rating() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    BmpRes* set = &report_report_res;
    auto panel = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* base) {
        view_2d.draw_panel(x0 + x1, y0 + y1, x0 + x2, y0 + y2, base, set, RATING_WHITE, 0, 0, 0, 0.0f);
    };
    auto bitmap = [&](int32_t x, int32_t y, const char* name) {
        view_2d.draw_bitmap(x0 + x, y0 + y, name, set, RATING_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
    };
    // The panels and bands must go down first, because the icons are drawn over them.
    panel(128, 104, 560, 127, "inStPro");
    panel(128, 136, 560, 151, "rtrtHe");
    // The bands lie at 152, 168 and so on to 232, the heights of the upper table's rows. The one
    // at 200 stays without icons when no chain applies.
    for (int32_t i = 1; i <= 6; ++i)
        bitmap(128, 136 + 16 * i, i % 2 ? "rtrtDa" : "rtrtLi");
    panel(120, 256, 568, 368, "rtrtBg");
    panel(128, 280, 560, 295, "rtrtHe");
    for (int32_t i = 1; i <= 4; ++i)
        bitmap(128, 280 + 16 * i, i % 2 ? "rtrtDa" : "rtrtLi");
    bitmap(560, 189, "arrow");

    const RatingFigures f = rating_figures(*this, true);
    // The text pass reads this flag for the chain's label before it has worked out its own
    // figures.
    has_chain_rating = f.has_chain ? 1 : 0;
    const bool performance = cur_game.is_past_campaign2_scenario4();
    rating_stars_row(*this, y0 + 109, ICON_STAR, f.overall, x0 + 450);
    rating_stars_row(*this, y0 + 152, ICON_STAR, f.food);
    rating_stars_row(*this, y0 + 168, ICON_STAR, f.service);
    rating_stars_row(*this, y0 + 184, ICON_STAR, f.environment);
    if (f.has_chain) draw_icon_row(int16_t(y0 + 200), ICON_STAR, f.chain, 0, 0);
    rating_stars_row(*this, y0 + 216, ICON_DOLLAR, f.price);
    rating_stars_row(*this, y0 + 234, ICON_COMPLAINT, f.complaints);
    rating_stars_row(*this, y0 + 296, ICON_STAR, f.decoration);
    rating_stars_row(*this, y0 + 312, ICON_STAR, f.comfort);
    rating_stars_row(*this, y0 + 328, ICON_STAR, f.view);
    if (performance) rating_stars_row(*this, y0 + 344, ICON_STAR, f.performance);

    const FirmTuning& w = firm_tuning;
    // The icon count is the whole part of the weight, so a weight of 3.7 shows three marks.
    auto weight = [&](int32_t y, int16_t kind, float count) {
        draw_icon_row(int16_t(y0 + y), kind, count, 0, 0);
    };
    weight(155, ICON_PLUS, w.food_weight);
    weight(171, ICON_PLUS, w.service_weight);
    weight(187, ICON_PLUS, w.environment_weight);
    // The marks for price and complaints are fixed at five and three; changing firm_tuning does
    // not move them.
    weight(219, ICON_MINUS, 5);
    weight(235, ICON_MINUS, 3);
    if (f.has_chain) weight(203, ICON_PLUS, w.chain_consistency_weight);
    weight(299, ICON_PLUS, w.env_decoration);
    weight(315, ICON_PLUS, w.env_comfort);
    weight(331, ICON_PLUS, w.env_view);
    if (performance) weight(347, ICON_PLUS, w.env_performance);
}

void RepoRepo::draw_rating_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    Font2D& big = font_verdana_12_bold;
    Font2D& small = font_verdana_10_bold;
    const bool performance = cur_game.is_past_campaign2_scenario4();
    rating_label(big, x0 + 72, y0 + 74, t_basic.report_27(), RATING_BLACK);
    rating_label(big, x0 + 136, y0 + 107, t_basic.report_28(), RATING_BLACK);
    // The same three column headings serve the upper and the lower table.
    for (int32_t y : {138, 282}) {
        rating_label(small, x0 + 136, y0 + y, t_basic.report_29(), RATING_BLACK);
        rating_label(small, x0 + 360, y0 + y, t_basic.report_30(), RATING_BLACK);
        rating_label(small, x0 + 480, y0 + y, t_basic.report_31(), RATING_BLACK);
    }
    rating_label(small, x0 + 136, y0 + 153, t_basic.report_32(), RATING_WHITE);
    // The text numbers do not follow the rows: report_34 labels service and report_33 environment.
    // Match label and figure by their y.
    rating_label(small, x0 + 136, y0 + 169, t_basic.report_34(), RATING_WHITE);
    rating_label(small, x0 + 136, y0 + 185, t_basic.report_33(), RATING_WHITE);
    if (has_chain_rating) rating_label(small, x0 + 136, y0 + 201, t_basic.report_37(), RATING_WHITE);
    rating_label(small, x0 + 136, y0 + 217, t_basic.report_35(), RATING_WHITE);
    rating_label(small, x0 + 136, y0 + 233, t_basic.report_36(), RATING_WHITE);
    rating_label(small, x0 + 288, y0 + 262, t_basic.report_38(), RATING_BLACK);
    rating_label(small, x0 + 136, y0 + 297, t_basic.report_39(), RATING_WHITE);
    rating_label(small, x0 + 136, y0 + 313, t_basic.report_40(), RATING_WHITE);
    rating_label(small, x0 + 136, y0 + 329, t_basic.report_42(), RATING_WHITE);
    if (performance) rating_label(small, x0 + 136, y0 + 345, t_basic.report_189(), RATING_WHITE);

    // Here the chain figure is the plain consistency, since it is printed as a number and not
    // drawn as stars.
    const RatingFigures f = rating_figures(*this, false);
    has_chain_rating = f.has_chain ? 1 : 0;
    rating_percent(big, x0 + 554, y0 + 107, f.overall, RATING_BLACK);
    const int32_t right = x0 + 433;
    rating_percent(small, right, y0 + 153, f.food, RATING_WHITE);
    rating_percent(small, right, y0 + 169, f.service, RATING_WHITE);
    rating_percent(small, right, y0 + 185, f.environment, RATING_WHITE);
    if (f.has_chain) rating_percent(small, right, y0 + 201, f.chain, RATING_WHITE);
    rating_percent(small, right, y0 + 217, f.price, RATING_WHITE);
    rating_percent(small, right, y0 + 233, f.complaints, RATING_WHITE);
    rating_percent(small, right, y0 + 297, f.decoration, RATING_WHITE);
    rating_percent(small, right, y0 + 313, f.comfort, RATING_WHITE);
    rating_percent(small, right, y0 + 329, f.view, RATING_WHITE);
    if (performance) rating_percent(small, right, y0 + 345, f.performance, RATING_WHITE);
}
