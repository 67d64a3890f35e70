// The training and advertising pages: one list of the player's chains and of the restaurants
// outside a chain, each row with a spending slider and a gauge (the staff's training level or
// the attraction), the total daily spending below, and on the advertising page the four media.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/Help.h"
#include "people/UnitStaff.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaKit.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cmath>

using namespace repo_mana;

namespace {
// Shows and edits daily spending through sliders that are built per section, moved when the list
// scrolls and read back while the texts are drawn. The building code numbers the rows of both
// sections in one sequence, chains first, because the restaurants' section continues the chains'
// numbering and totals. Input only marks a slider as moved; disp_spending_texts later stores its
// amount, or moves the slider when the stored amount changed elsewhere. Drawing, texts and input
// each fetch the item list afresh and use an item's id as the index into the built rows.
constexpr int32_t SLIDER_RANGE = RepoMana::SLIDER_STEPS + 1;

// Ownership is tested against group number 1, not against the group passed to listed_items. A null
// record counts as not the player's, so callers can use a listed chain without checking it again.
bool is_player_franchise(const Franchise* f) {
    return f && f->get_owner_group_recno() == 1;
}

// The chains (by number) or the group's restaurants outside a chain (by position) the list
// shows, in list order.
std::vector<int32_t> listed_items(bool franchises, const Group* group) {
    std::vector<int32_t> out;
    if (franchises) {
        // Chain numbers and restaurant positions start at 1 and come out in ascending order, which
        // lets later loops stop at the first id beyond the built rows.
        for (int32_t n = 1; n <= franchise_array.size(); ++n)
            if (is_player_franchise(franchise_array.get(n))) out.push_back(n);
    } else if (group) {
        for (int32_t p = 1; p <= group->firm_count(); ++p)
            if (const Firm* f = group->get_firm(p); f && f->franchise_recno == 0) out.push_back(p);
    }
    return out;
}

float max_spending(bool training) {
    return training ? firm_tuning.max_training_spend : firm_tuning.max_advert_spend;
}

// The slider position that shows a stored spending: trunc(s / M x 111), within the slider.
int32_t position_of(float spending, float maximum) {
    // Written as a negated test so that a NaN maximum also ends here, and a maximum of 0 never
    // becomes a divisor.
    if (!(maximum > 0)) return 0;
    // With a maximum of 100, a spending of 50 gives 55.5 and so position 55. The clamp puts
    // amounts below 0 or above the maximum at the ends.
    const double q = std::trunc(double(spending) / double(maximum) * RepoMana::SLIDER_STEPS);
    return int32_t(std::clamp(q, 0.0, double(RepoMana::SLIDER_STEPS)));
}

// The spending a slider position stands for; the ends are exactly 0 and M.
float spending_of(int32_t position, float maximum) {
    if (position <= 0) return 0;
    if (position >= RepoMana::SLIDER_STEPS) return maximum;
    // This does not exactly undo position_of: a stored 50 of 100 shows at position 55, which
    // stands for about 49.55. Reading back a slider nobody moved would therefore change the stored
    // amount.
    return float(double(position) / RepoMana::SLIDER_STEPS * double(maximum));
}

// For a chain the id is its number in franchise_array, for a restaurant its position in the group.
// A missing record reads as 0.
float stored_spending(bool franchise, int32_t id, const Group* group, bool training) {
    if (franchise) {
        const Franchise* f = franchise_array.get(id);
        return !f ? 0 : training ? f->daily_training_budget : f->daily_advert_budget;
    }
    const Firm* f = group ? group->get_firm(id) : nullptr;
    return !f ? 0 : training ? f->get_daily_training_budget() : f->get_daily_advert_budget();
}

// Takes the same ids as stored_spending and does nothing when the record is missing. A chain's
// amount is meant per restaurant, as the total in disp_spending_texts multiplies it by the chain's
// restaurant count.
void store_spending(bool franchise, int32_t id, const Group* group, bool training, float value) {
    if (franchise) {
        if (Franchise* f = franchise_array.get(id)) {
            if (training)
                f->set_training_budget(value);
            else
                f->set_advertising_budget(value);
        }
    } else if (Firm* f = group ? group->get_firm(id) : nullptr) {
        if (training)
            f->set_daily_training_budget(value);
        else
            f->set_daily_advert_budget(value);
    }
}

// Where a built section's rows stand on the page shown: its top, visible rows, scroll position
// and header row.
struct SectionPlace {
    bool training = false;
    int32_t top = 0, visible_rows = 0, position = 0, header = 0;
    // Rows count from 0 across both sections, headers included. At position 3 with 8 visible rows,
    // rows 3 to 10 are shown.
    bool shown(int32_t r) const { return r >= position && r < position + visible_rows; }
    // At position 3, row 5 stands two row heights below the top; rows above the view get a height
    // above it, so test shown first.
    int32_t y(int32_t r) const { return top + (r - position) * RepoMana::ROW_HEIGHT; }
};

// False when the page shown has no spending list or the section has no row.
bool place_section(const RepoMana& m, bool franchises, SectionPlace& out) {
    out.training = m.page == RepoMana::PAGE_TRAINING;
    if (!out.training && m.page != RepoMana::PAGE_ADVERT) return false;
    const int32_t count = franchises ? m.franchise_count : m.firm_row_count;
    if (!(franchises ? m.franchise_rows_built : m.firm_rows_built) || count == 0) return false;
    // The advertising list starts 32 lower because the media boxes fill the page from 88 to 136.
    out.top = y0() + (out.training ? 112 : 144);
    out.visible_rows = out.training ? RepoMana::TRAINING_ROWS : RepoMana::ADVERT_ROWS;
    out.position = out.training ? m.training_bar.position : m.advert_bar.position;
    out.header = franchises ? m.franchise_header : m.firm_header;
    return true;
}

// The bar is 111 wide, from 343 to 454, so one slider step is one unit of width. The position is
// passed by value, so a caller may hand over the old position of the same bar that init sets up
// again.
void make_slider(RepoMana::SpendingSlider& s, int32_t y, int32_t position) {
    const int32_t X = x0();
    s.bar.init(at(X + 343), at(y + 2), at(X + 454), at(y + 10), 2, &RepoMana::draw_spending_bar, 0, 1, 1);
    s.bar.set_range(0, SLIDER_RANGE, position);
}
} // namespace

// ---- building

void RepoMana::rebuild_spending_list() {
    // The build functions skip a section that is marked as built, so both marks go first. The
    // chains must then be built before the restaurants, whose header row, row totals and
    // restaurant count start from what the chains' build leaves.
    franchise_rows_built = firm_rows_built = 0;
    build_franchise_rows();
    build_firm_rows();
}

// Building this section resets the totals shared with the restaurants' section, so that section
// has to be built again afterwards.
void RepoMana::build_franchise_rows() {
    if (!franchise_rows_built) build_section(true);
}

void RepoMana::build_firm_rows() {
    if (!firm_rows_built) build_section(false);
}

void RepoMana::build_section(bool franchises) {
    int32_t top = 0, position = 0;
    if (page == PAGE_TRAINING) top = y0() + 112, position = training_bar.position;
    if (page == PAGE_ADVERT) top = y0() + 144, position = advert_bar.position;
    const std::vector<int32_t> items = listed_items(franchises, player_group);
    const int32_t count = int32_t(items.size());
    int16_t& header = franchises ? franchise_header : firm_header;
    std::vector<SpendingRow>& rows = franchises ? franchise_rows : firm_rows;
    rows.clear();
    if (franchises) {
        franchise_count = int16_t(count);
        training_total_rows = advert_total_rows = 0;
        built_firm_count = 0;
        for (int32_t n : items)
            built_firm_count = int16_t(built_firm_count + franchise_array.get(n)->firm_count());
        header = count ? 0 : -1;
    } else {
        firm_row_count = int16_t(count);
        built_firm_count = int16_t(built_firm_count + count);
        // With two chains the chains' header is row 0 and this one is 0 + 2 + 1 = 3. Without
        // chains it is -1 + 0 + 1 = 0, so the list still starts at the top.
        header = count ? int16_t(franchise_header + franchise_count + 1) : -1;
    }
    if (count) {
        // The extra row is the section's header: two chains and three restaurants make 3 + 4 = 7
        // rows. An empty section adds nothing, not even its header.
        training_total_rows = int16_t(training_total_rows + count + 1);
        advert_total_rows = int16_t(advert_total_rows + count + 1);
        // Rows are indexed by id, not by place in the list, so there is room for the highest id.
        // Slot 0 and the slots of unlisted ids stay unused.
        rows.resize(size_t(franchises ? franchise_array.size() + 1
                                      : (player_group ? player_group->firm_count() : 0) + 1));
    }
    // The range ends one past the last scroll position, as for the sliders: 12 rows with 8 visible
    // would give 5, for positions 0 to 4. Setting it also returns the bar to the top; a list that
    // fits leaves the bar alone.
    if (training_total_rows > TRAINING_ROWS)
        training_bar.set_range(0, training_total_rows - TRAINING_ROWS + 1, 0);
    if (advert_total_rows > ADVERT_ROWS) advert_bar.set_range(0, advert_total_rows - ADVERT_ROWS + 1, 0);
    // Read again because set_range may just have moved the bar to 0.
    if (page == PAGE_TRAINING) position = training_bar.position;
    if (page == PAGE_ADVERT) position = advert_bar.position;
    // Notes the position these rows are laid out for. If the restaurants' build then resets a bar,
    // the chains' noted position differs and disp_section lays their sliders out again.
    seen_position[franchises ? 0 : 1][0] = training_bar.position;
    seen_position[franchises ? 0 : 1][1] = advert_bar.position;
    for (int32_t k = 1; k <= count; ++k) {
        const int32_t id = items[size_t(k - 1)];
        const int32_t y = top + (header + k - position) * ROW_HEIGHT;
        SpendingRow& row = rows[size_t(id)];
        for (bool training : {true, false}) {
            SpendingSlider& s = row.of_page(training);
            // The amount the slider now stands for; disp_spending_texts compares the stored amount
            // with it to notice changes made elsewhere.
            s.synced = stored_spending(franchises, id, player_group, training);
            s.moved = 0;
            make_slider(s, y, position_of(s.synced, max_spending(training)));
        }
    }
    (franchises ? franchise_rows_built : firm_rows_built) = 1;
}

// ---- drawing

int32_t RepoMana::draw_spending_bar(ScrollBar* bar, uint8_t layer) {
    // The position serves directly as the size of the cut, without scaling, because the slider has
    // as many steps as it is wide.
    if (layer & 1) draw_cut(bar->x1 + 1, bar->y1 + 2, "tGuage1", bar->position, 8);
    return 1;
}

int32_t RepoMana::disp_training_page() {
    training_bar.disp(7);
    draw(x0() + 80, y0() + 344, "tTotal");
    disp_franchise_rows();
    disp_firm_rows();
    return 1;
}

int32_t RepoMana::disp_advert_page() {
    const int32_t X = x0(), Y = y0();
    static constexpr const char* MEDIA_HELP[4] = {"TvAd", "RaAd", "NeAd", "MaAd"};
    static constexpr const char* MEDIA_PICTURES[4] = {"tv", "radio", "news", "mag"};
    for (int32_t k = 0; k < 4; ++k)
        help.set_help_area(X + 352 + 64 * k, Y + 88, X + 400 + 64 * k, Y + 136, MEDIA_HELP[k]);
    advert_bar.disp(7);
    draw(X + 80, Y + 344, "tTotal");
    for (int32_t k = 0; k < 4; ++k)
        draw(X + 352 + 64 * k, Y + 88, "adBox");
    for (int32_t k = 0; k < 4; ++k)
        draw(X + 352 + 64 * k, Y + 88, MEDIA_PICTURES[k]);
    for (Button& b : media_checks) {
        b.head.enabled = 1;
        b.disp(7);
    }
    disp_franchise_rows();
    disp_firm_rows();
    return 1;
}

void RepoMana::disp_franchise_rows() {
    disp_section(true);
}

void RepoMana::disp_firm_rows() {
    disp_section(false);
}

void RepoMana::disp_section(bool franchises) {
    SectionPlace at_page;
    if (!place_section(*this, franchises, at_page)) return;
    const bool training = at_page.training;
    const int32_t X = x0(), p = at_page.position, header = at_page.header;
    auto shown = [&](int32_t r) { return at_page.shown(r); };
    auto row_y = [&](int32_t r) { return at_page.y(r); };
    // Each section keeps its own noted position for each of the two pages, so drawing one section
    // does not hide a scroll from the other.
    int32_t& seen = seen_position[franchises ? 0 : 1][training ? 0 : 1];
    const bool scrolled = seen != p;
    std::vector<SpendingRow>& rows = franchises ? franchise_rows : firm_rows;

    if (shown(header)) draw(X + 80, row_y(header), "tHeader");
    const std::vector<int32_t> items = listed_items(franchises, player_group);
    for (int32_t k = 1; k <= int32_t(items.size()); ++k) {
        const int32_t id = items[size_t(k - 1)];
        // An id beyond the built rows appeared after the last build and has no slider yet. The ids
        // ascend, so the remaining ones have none either.
        if (id >= int32_t(rows.size())) break;
        const int32_t r = header + k, y = row_y(r);
        SpendingRow& row = rows[size_t(id)];
        // Done for hidden rows too, before the visibility test, because the position is noted as
        // handled for the whole section below. Both sliders keep their values and only change
        // height.
        if (scrolled)
            for (SpendingSlider* s : {&row.training, &row.advert})
                make_slider(*s, y, s->bar.position);
        // A row scrolled out of view still has sliders at some height on the screen, so both are
        // switched off.
        if (!shown(r)) {
            row.training.bar.head.enabled = row.advert.bar.head.enabled = 0;
            continue;
        }
        // The shade follows the id, not the place in the list: listed chains 2 and 4 both get
        // rSlotDa even when they are neighbours.
        const char* slot =
            franchises ? (id % 2 == 0 ? "rSlotDa" : "rSlotLi") : (id % 2 == 1 ? "tSlotDa" : "tSlotLi");
        draw(X + 80, y, slot);
        draw(X + 343, y + 2, "tGuageB");
        draw(X + 471, y + 2, "tGuageB");
        help.set_help_area(X + 343, y + 2, X + 456, y + 12, training ? "SpenBarT" : "SpenBarA");
        int32_t level = 0;
        if (training) {
            level = get_training_level(franchises ? 1 : 2, id);
        } else if (franchises) {
            level = franchise_array.get(id)->chain_attraction;
        } else if (const Firm* f = player_group ? player_group->get_firm(id) : nullptr) {
            level = f->get_restaurant_attraction();
        }
        // The level counts as a percentage of the slider's width: 50 gives 55.5, cut to 55.
        draw_cut(X + 471, y + 3, "tGuage2", int32_t(float(level) / 100 * SLIDER_STEPS), 8);
        // A row's training and advertising sliders share one rectangle and detect_section asks
        // both, so only the one belonging to the page shown is enabled.
        HScrollBar& on = row.of_page(training).bar;
        HScrollBar& off = row.of_page(!training).bar;
        on.head.enabled = 1;
        on.disp(7);
        off.head.enabled = 0;
    }
    seen = p;
}

// ---- texts, and the spending the player set

void RepoMana::disp_spending_texts(bool training) {
    const int32_t X = x0(), Y = y0();
    font_verdana_12_bold.put(at(X + 72), at(Y + 74), training ? t_basic.report_49() : t_basic.report_55(),
                             BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    font_verdana_12_bold.put(at(X + 88), at(Y + 347), t_basic.report_54(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    const float maximum = max_spending(training);
    double total = 0;
    for (bool franchises : {true, false}) {
        std::vector<SpendingRow>& rows = franchises ? franchise_rows : firm_rows;
        for (int32_t id : listed_items(franchises, player_group)) {
            float s = stored_spending(franchises, id, player_group, training);
            // An item that came after the last build has no slider, but its stored spending still
            // counts in the total.
            if (id < int32_t(rows.size())) {
                SpendingSlider& slider = rows[size_t(id)].of_page(training);
                if (slider.moved) {
                    // Only a slider the player moved writes its spending.
                    s = spending_of(slider.bar.position, maximum);
                    store_spending(franchises, id, player_group, training, s);
                    // If the setter kept a different amount, the next pass finds it unequal to
                    // this one and moves the slider to the amount really stored.
                    slider.synced = s;
                    slider.moved = 0;
                } else if (s != slider.synced) {
                    // Changed elsewhere: the slider follows the stored value.
                    slider.bar.set_position(position_of(s, maximum));
                    slider.synced = s;
                }
            }
            // A chain's spending is per restaurant: 50 a day for a chain of three adds 150. Rows
            // scrolled out of view count as well.
            total += franchises ? double(franchise_array.get(id)->firm_count()) * s : double(s);
        }
    }
    font_verdana_12_bold.put_right(at(X + 582), at(Y + 347), misc.format_number(int32_t(total), 2), BLACK, 0,
                                   1, 2, 0, 1.0f, 1.0f);
    disp_franchise_texts();
    disp_firm_texts();
}

int32_t RepoMana::disp_training_texts() {
    disp_spending_texts(true);
    return 1;
}

int32_t RepoMana::disp_advert_texts() {
    disp_spending_texts(false);
    return 1;
}

void RepoMana::disp_franchise_texts() {
    disp_section_texts(true);
}

void RepoMana::disp_firm_texts() {
    disp_section_texts(false);
}

void RepoMana::disp_section_texts(bool franchises) {
    SectionPlace at_page;
    if (!place_section(*this, franchises, at_page)) return;
    const bool training = at_page.training;
    const int32_t X = x0(), header = at_page.header;
    auto put = [](int32_t x, int32_t y, const char* text, uint32_t colour) {
        font_verdana_10_bold.put(at(x), at(y), text, colour, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    };
    // The header is a row like the others and scrolls out of view with them.
    if (at_page.shown(header)) {
        const int32_t y = at_page.y(header) + 1;
        put(X + 88, y, franchises ? t_basic.report_50() : t_basic.report_53(), BLACK);
        put(X + 349, y, t_basic.report_51(), BLACK);
        if (training)
            put(X + 471, y, t_basic.report_52(), BLACK);
        else
            put(X + 465, y, t_basic.report_56(), BLACK);
    }
    const std::vector<int32_t> items = listed_items(franchises, player_group);
    for (int32_t k = 1; k <= int32_t(items.size()); ++k) {
        const int32_t r = header + k;
        if (!at_page.shown(r)) continue;
        const int32_t id = items[size_t(k - 1)];
        // Stays empty, so that the row is drawn without a name, if the restaurant cannot be
        // fetched.
        const char* name = "";
        if (franchises)
            name = franchise_array.get(id)->name;
        else if (const Firm* f = player_group ? player_group->get_firm(id) : nullptr)
            name = f->get_name();
        put(X + 88, at_page.y(r) + 1, name, WHITE);
    }
}

// ---- input

int32_t RepoMana::detect_training_page() {
    if (page != PAGE_TRAINING) return 0;
    return training_bar.detect() ? 1 : 0;
}

int32_t RepoMana::detect_advert_page() {
    if (page != PAGE_ADVERT) return 0;
    // The first media button that reacts ends the search, and the scroll bar is then not asked.
    for (Button& b : media_checks)
        if (b.detect()) return 1;
    return advert_bar.detect() ? 1 : 0;
}

int32_t RepoMana::detect_franchise_rows() {
    return detect_section(true);
}

int32_t RepoMana::detect_firm_rows() {
    return detect_section(false);
}

int32_t RepoMana::detect_section(bool franchises) {
    if (!(franchises ? franchise_rows_built : firm_rows_built)) return 0;
    int32_t taken = 0;
    std::vector<SpendingRow>& rows = franchises ? franchise_rows : firm_rows;
    for (int32_t id : listed_items(franchises, player_group)) {
        if (id >= int32_t(rows.size())) break;
        // The loop does not stop at the first hit, so each built slider is polled on every call.
        for (SpendingSlider* s : {&rows[size_t(id)].training, &rows[size_t(id)].advert})
            if (s->bar.detect()) {
                // Nothing is stored here; the mark stays set until disp_spending_texts has written
                // the amount.
                s->moved = 1;
                taken = 1;
            }
    }
    return taken;
}

// ---- the training gauge

int32_t RepoMana::get_training_level(int32_t kind, int32_t number) const {
    // Kind 1 takes a chain's number and averages over the staff of all its restaurants; kind 2
    // takes a restaurant's position in the player's group. Null entries are passed over in the
    // loop below.
    std::vector<const Firm*> firms;
    if (kind == 1) {
        const Franchise* chain = franchise_array.get(number);
        for (int32_t n = 1; chain && n <= chain->firm_count(); ++n)
            firms.push_back(chain->get_firm(n));
    } else if (kind == 2) {
        firms.push_back(player_group ? player_group->get_firm(number) : nullptr);
    }
    int16_t sum = 0;
    int32_t count = 0;
    for (const Firm* f : firms) {
        for (int32_t i = 1; f && i <= f->get_unit_count(); ++i) {
            Unit* unit = f->get_unit(i);
            UnitStaff* staff = unit ? unit->as_staff() : nullptr;
            // Chefs do not count towards the level, nor do units that are not staff.
            if (!staff || unit->as_chef()) continue;
            // The fraction is dropped at each addition, not once at the end: levels 40.5 and 51.5
            // give 40, then 91, and the average 91 / 2 is 45.
            sum = int16_t(float(sum) + staff->training_level());
            ++count;
        }
    }
    // Without counted staff the level is 0, which also avoids a division by zero.
    return sum == 0 || count == 0 ? 0 : sum / count;
}
