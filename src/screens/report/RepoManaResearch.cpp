// The recipe-research page: one row per research line with its finished grades as stars, a
// spending slider while the line is unfinished and a progress gauge, and the total spending
// below. A spending is written only when its slider is moved, so that viewing the page never
// rounds one to the slider's steps.
#include "core/Misc.h"
#include "firm/FirmTuning.h"
#include "food/RecipeRes.h"
#include "food/RecipeResearch.h"
#include "game/Help.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaKit.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <cmath>

using namespace repo_mana;

namespace {
// Positions run from 0 to 111, so the slider's range counts 112 of them.
constexpr int32_t RESEARCH_SLIDER_RANGE = RepoMana::SLIDER_STEPS + 1;

// k counts rows on screen, not research lines. Row 0 lies right under the 16-pixel header, and row
// 12 ends at 336, level with the foot of the scroll bar.
int32_t research_row_top(int32_t k) {
    return y0() + 128 + RepoMana::ROW_HEIGHT * k;
}

// Cuts down to a whole position: with a maximum of 1,000, a spending of 500 gives 55.5 and so 55,
// which research_spending_of turns back into about 495.5. That loss is why a position must not be
// written back unless the player moved it. The clamp comes before the conversion, so a spending
// above the maximum stands at 111.
int32_t research_position_of(float spending) {
    const float maximum = firm_tuning.max_research_spend;
    if (!(maximum > 0)) return 0;
    const double q = std::trunc(double(spending) / double(maximum) * RepoMana::SLIDER_STEPS);
    return int32_t(std::clamp(q, 0.0, double(RepoMana::SLIDER_STEPS)));
}

// The spending a slider position stands for; full right is exactly the maximum.
float research_spending_of(int32_t position) {
    const float maximum = firm_tuning.max_research_spend;
    if (position <= 0) return 0;
    if (position >= RepoMana::SLIDER_STEPS) return maximum;
    return float(double(position) / RepoMana::SLIDER_STEPS * double(maximum));
}

// How far the line's current level has come, 0 to 1: full for a finished line, nothing for a
// line whose target is not picked yet (a new game before its first day).
float research_progress(const ResearchLine& line) {
    if (line.level == RecipeResearch::LEVEL_FINISHED) return 1.0f;
    const ResearchTarget* target = line.target ? recipe_research.get_target(line.target) : nullptr;
    const float threshold = recipe_research.get_threshold(line.level);
    // Without a positive threshold there is nothing to divide by, and the gauge stays empty.
    if (!target || !(threshold > 0)) return 0.0f;
    // 30 points towards a threshold of 120 give 0.25. Points beyond the threshold still count as
    // 1, so the gauge is not drawn past its full width.
    return std::clamp(target->points / threshold, 0.0f, 1.0f);
}

// Classes are numbered from 1; a number outside the list gives an empty text instead of reaching
// past the table.
const char* research_class_name(int32_t n) {
    return n >= 1 && n <= int32_t(recipe_res.classes.size()) ? recipe_res.get_class(n)->name : "";
}

const char* research_type_name(int32_t n) {
    return n >= 1 && n <= int32_t(recipe_res.types.size()) ? recipe_res.get_type(n)->name : "";
}

// The level is the one being worked on, so the finished grades are one fewer: level 3 shows two
// stars, and level 0 is held at none. A finished line shows five.
int32_t research_stars(const ResearchLine& line) {
    return line.level == RecipeResearch::LEVEL_FINISHED ? 5 : std::max(0, line.level - 1);
}
} // namespace

// Starts the list afresh, with row i standing for line i + 1 and its slider set from the stored
// budget. The sliders get their place on screen only in disp_research_page, so until then they are
// not created and take no input.
void RepoMana::build_research_rows() {
    research_rows.clear();
    research_row_count = 0;
    const int32_t n = recipe_research.line_count();
    if (n <= 0) return;
    research_rows.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i) {
        ResearchRow& row = research_rows[size_t(i)];
        row.line = i + 1;
        const ResearchLine* line = recipe_research.get_line(row.line);
        // Placed at drawing time; only the position is known here.
        row.slider.position = line ? research_position_of(line->budget) : 0;
    }
    research_row_count = int16_t(n);
    const int32_t X = x0(), Y = y0();
    research_bar.init(at(X + 595), at(Y + 112), at(X + 604), at(Y + 336), 2, &RepoMana::draw_vscroll_skin, 0, 1,
                      1);
    research_bar.wheel_enabled = 1;
    research_bar.wheel_area_scale = 0;
    // The wheel works over the whole list to the left of the bar, not only on the narrow bar
    // itself.
    research_bar.set_wheel_area(at(X + 80), at(Y + 112), at(X + 592), at(Y + 336));
    // The range counts scroll positions with 13 rows in view: 20 lines give 8 positions, the last
    // showing rows 7 to 19. Up to 13 lines fit at once and leave a single position.
    research_bar.set_range(0, n < 14 ? 1 : n - 12, 0);
}

int32_t RepoMana::disp_research_page() {
    if (research_row_count == 0) return 1;
    const int32_t X = x0(), Y = y0();
    draw(X + 80, Y + 112, "tHeader");
    const int32_t p = research_bar.position;
    // Rows outside the scrolled window are passed over entirely; their sliders keep the place of
    // their last drawing until they come into view again.
    for (int32_t k = 0; k < RESEARCH_ROWS; ++k) {
        const int32_t i = p + k;
        if (i < 0 || i >= research_row_count) break;
        ResearchRow& row = research_rows[size_t(i)];
        const ResearchLine* line = recipe_research.get_line(row.line);
        if (!line) continue;
        const int32_t y = research_row_top(k);
        // The stripe follows the line's index and not the screen row, so a line keeps its shade
        // while the list scrolls.
        draw(X + 80, y, i % 2 ? "rSlotDa" : "rSlotLi");
        const int32_t stars = research_stars(*line);
        for (int32_t j = 0; j < stars; ++j)
            draw(X + 273 + 12 * j, y, "starall");
        help.set_help_area(X + 273, y, X + 335, y + 16, "ReciGrdR");
        // A finished line has nothing left to spend on, so it gets no slider and no trough, only
        // its full gauge.
        if (line->level != RecipeResearch::LEVEL_FINISHED) {
            draw(X + 343, y + 2, "tGuageB");
            help.set_help_area(X + 343, y + 2, X + 456, y + 12, "SpenBarR");
            // A slider is set up when first seen and again when scrolling has moved its row, by 16
            // pixels a step. Otherwise it would be drawn and clicked at its old height. The
            // position is kept aside and given to set_range, so that the setting outlives the new
            // init.
            if (!row.slider.created || row.slider.y1 != y + 2) {
                const int32_t position = row.slider.position;
                row.slider.init(at(X + 343), at(y + 2), at(X + 454), at(y + 10), 2, &RepoMana::draw_spending_bar,
                                0, 1, 1);
                row.slider.set_range(0, RESEARCH_SLIDER_RANGE, position);
            }
            row.slider.disp(7);
        }
        draw(X + 471, y + 2, "tGuageB");
        help.set_help_area(X + 471, y + 2, X + 584, y + 12, "ProgBarR");
        // The gauge is the filled bitmap cut to its first columns: half way gives 55 of 111, and
        // no progress draws nothing.
        draw_cut(X + 471, y + 3, "tGuage2", int32_t(research_progress(*line) * SLIDER_STEPS), 8);
    }
    research_bar.disp(7);
    draw(X + 80, Y + 344, "tTotal");
    return 1;
}

int32_t RepoMana::disp_research_texts() {
    if (research_row_count == 0) return 1;
    const int32_t X = x0(), Y = y0();
    font_verdana_12_bold.put(at(X + 72), at(Y + 74), t_basic.report_199(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    auto centred = [](int32_t x1, int32_t x2, int32_t top, int32_t bottom, const char* text, uint32_t colour) {
        font_verdana_10_bold.put_centre(at(x1), at(top), at(x2), at(bottom), text, colour, 0, 1, 2, 0, 1.0f, 1.0f);
    };
    centred(X + 80, X + 167, Y + 112, Y + 128, t_basic.report_200(), BLACK);
    centred(X + 170, X + 270, Y + 112, Y + 128, t_basic.report_201(), BLACK);
    centred(X + 273, X + 335, Y + 112, Y + 128, t_basic.report_202(), BLACK);
    centred(X + 338, X + 463, Y + 112, Y + 128, t_basic.report_203(), BLACK);
    centred(X + 466, X + 592, Y + 112, Y + 128, t_basic.report_204(), BLACK);
    // The same window of rows as in disp_research_page, so that each name stands on its own line's
    // row.
    const int32_t p = research_bar.position;
    for (int32_t k = 0; k < RESEARCH_ROWS; ++k) {
        const int32_t i = p + k;
        if (i < 0 || i >= research_row_count) break;
        const ResearchLine* line = recipe_research.get_line(research_rows[size_t(i)].line);
        if (!line) continue;
        const int32_t y = research_row_top(k);
        centred(X + 80, X + 167, y, y + 16, research_class_name(line->cuisine_class), WHITE);
        centred(X + 170, X + 270, y, y + 16, research_type_name(line->cuisine_type), WHITE);
    }
    font_verdana_12_bold.put(at(X + 88), at(Y + 347), t_basic.report_54(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    // The total comes from the research data and not from the rows in view, so it covers
    // scrolled-out lines and follows a moved slider at the next draw. Fractions are cut off before
    // formatting.
    font_verdana_12_bold.put_right(at(X + 582), at(Y + 347),
                                   misc.format_float(std::trunc(recipe_research.get_total_budget()), 2), BLACK,
                                   0, 1, 2, 0, 1.0f, 1.0f);
    return 1;
}

// Tries the sliders in view first and the scroll bar last, and returns 1 as soon as one of them
// takes the input.
int32_t RepoMana::detect_research_page() {
    if (page != PAGE_RESEARCH || research_row_count == 0) return 0;
    const int32_t p = research_bar.position;
    for (int32_t k = 0; k < RESEARCH_ROWS; ++k) {
        const int32_t i = p + k;
        if (i < 0 || i >= research_row_count) break;
        ResearchRow& row = research_rows[size_t(i)];
        ResearchLine* line = recipe_research.get_line(row.line);
        // A line may finish while its slider still exists, so the level is tested too and not just
        // whether the slider was created. The slider is no longer drawn then and must not change
        // the budget.
        if (!line || line->level == RecipeResearch::LEVEL_FINISHED || !row.slider.created) continue;
        if (row.slider.detect()) {
            // The only place on this page that writes a spending, and only for the slider just
            // used: position 111 stores the exact maximum and position 0 stops the spending.
            line->budget = research_spending_of(row.slider.position);
            return 1;
        }
    }
    return research_bar.detect() ? 1 : 0;
}
