/*
 * Builds the list of upgrades a restaurant can take, prices the chosen ones and buys them, for
 * that restaurant or for its whole chain. The rows are the shared state: building them fixes what
 * is installed or offered, and the cost, the purchase and the predicted rating are then worked out
 * from their states. Opening therefore has to build the rows before it predicts a rating. The
 * total shown and the money taken both come from one purchase list, made afresh at each call.
 * Confirming buys, then closes the panel unless the purchase was refused.
 */
#include "screens/hud/UgExtIn.h"

#include "audio/SoundMan.h"
#include "firm/FinanceAccount.h"
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "scene/View3D.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {
// Record numbers start at 1. The loops up to upgrade_count() use the result without a null test,
// so each number in that range must have a record; ids taken from rows or from installed upgrades
// are tested first.
const UpgradeItem* ug_record(int32_t n) {
    return firm_upgrade_item_res.get(n);
}

// Gives null when the slot holds a group that is not a player's, so a caller that has tested the
// result can use as_player_group() without a second test.
Group* ug_player_group() {
    Group* g = group_array.get(UgExtIn::PLAYER_GROUP);
    return g && g->as_player_group() ? g : nullptr;
}

Firm* ug_firm(int32_t occupier_recno) {
    return firm_of(occupier_array.get(occupier_recno));
}
} // namespace

// ---- decisions

Firm* UgExtIn::shown_firm() const {
    return ug_firm(firm_recno);
}

// Width and height must match exactly and in that order: a record for 3 by 2 does not fit a
// building of 2 by 3. PLACE_FIRST records are refused where there is a single floor.
bool UgExtIn::fits(const UpgradeItem& u, const Firm& firm) {
    if (u.building_class_a != firm.get_width() || u.building_class_b != firm.get_height()) return false;
    if (u.firm_kind != firm.firm_kind) return false;
    return !(firm.get_floor_count() == 1 && u.placement == UpgradeItem::PLACE_FIRST);
}

// Returns 1 when u is installed, 2 when an installed item replaces it, 3 when the item it requires
// is installed, otherwise 0. The walk runs from the last slot down and the first match decides:
// with u in slot 1 and its replacement in slot 2 the answer is 2, not 1. by_code changes just the
// test for 1; the other two compare record numbers.
int32_t UgExtIn::installed_state(const Firm& firm, const UpgradeItem& u, bool by_code) {
    for (int32_t n = firm.upgrade_ids.count; n >= 1; --n) {
        const FirmUpgrade* installed = firm.get_upgrade_item(n);
        const UpgradeItem* i = installed ? ug_record(installed->upgrade_id) : nullptr;
        if (!i) continue;
        if (by_code ? !strcasecmp(i->code, u.code) : i->recno == u.recno) return 1;
        if (i->replaces == u.recno) return 2;
        if (u.related[0] && u.related[0] == i->recno) return 3;
    }
    return 0;
}

// Looks for another chosen row whose record replaces this one. If B replaces A and C replaces B,
// choosing all three leaves only C to buy. The id comparison keeps a record that names itself from
// cancelling its own row.
bool UgExtIn::replaced_by_choice(int32_t row) const {
    const int16_t id = upgrade_rows[size_t(row)].upgrade_id;
    for (const UpgradeRow& other : upgrade_rows) {
        if (other.state != ROW_CHOSEN) continue;
        const UpgradeItem* o = ug_record(other.upgrade_id);
        if (o && o->replaces == id && other.upgrade_id != id) return true;
    }
    return false;
}

// True only with a franchise present, which is why purchase_list can use the chain pointer
// untested.
bool UgExtIn::chain_wide(const Firm& firm, bool pressed) {
    return pressed && firm.get_franchise() != nullptr;
}

// ---- the rows

void UgExtIn::build_upgrade_rows() {
    Firm* firm = shown_firm();
    if (!firm) return;
    const float stars = firm->get_star_rating(0);
    const Group* group = ug_player_group();
    const bool waived = ignore_rating_requirement ||
                        (cur_game.scenario_id != 0 && group && group->as_player_group()->enable_all_upgrade_items);
    // Rebuilding discards the choices made in the rows, so it is done only when the restaurant or
    // its star rating has changed.
    if (stars == listed_star_rating && listed_firm_recno == firm_recno) return;
    view_rating = firm->view_rating_value;
    // Must run before listed_firm_recno is overwritten: 0 marks the first build after open, which
    // leaves the prediction alone, while a later rebuild clears it.
    if (listed_firm_recno != 0) new_view_rating = 0;
    listed_firm_recno = firm_recno;
    listed_star_rating = stars;
    upgrade_rows.clear();
    for (int32_t n = 1; n <= firm_upgrade_item_res.upgrade_count(); ++n) {
        const UpgradeItem& u = *ug_record(n);
        // A record with required level 0 gets no row, yet effective_set still counts it where it
        // is installed.
        if (u.required_level == 0 || !fits(u, *firm)) continue;
        const int32_t state = installed_state(*firm, u, false);
        if (state == 2) continue;                     // superseded
        if (state == 0 && u.related[0] != 0) continue; // its requirement not met
        UpgradeRow& row = upgrade_rows.emplace_back();
        row.state = state == 1 ? ROW_INSTALLED : ROW_OFFERED;
        row.upgrade_id = int16_t(n);
        // A row below its level is still listed, but disabled: level 3 at 2.5 stars gives 0 unless
        // the requirement is waived.
        row.enabled = waived || stars >= float(u.required_level) ? 1 : 0;
        row.button.init(int16_t(ROW_X1), int16_t(UPGRADE_TOP), bitmaps, "rowU", "rowD", "rowO", "rowDi", 1, 0, 0,
                        row.enabled, 1, 0, int16_t(ROW_X2 - ROW_X1 + 1), int16_t(ROW_HEIGHT));
    }
    upgrade_scroll_bar.set_range(1, int32_t(upgrade_rows.size()), 1);
    calc_total_cost();
}

void UgExtIn::build_firm_rows() {
    const Group* group = ug_player_group();
    const int32_t count = group ? group->firm_count() : 0;
    // An equal count means the list stands. open and close reset firm_row_count to 0 so that the
    // next call builds it again.
    if (count == firm_row_count) return;
    firm_rows.clear();
    for (int32_t n = 0; n < count; ++n) {
        FirmRow& row = firm_rows.emplace_back();
        row.firm_recno = group->firms[size_t(n)];
        row.button.init(int16_t(ROW_X1), int16_t(FIRM_TOP), bitmaps, "firmU", "firmD", "firmO", nullptr, 1, 0, 0, 1,
                        1, 0, int16_t(ROW_X2 - ROW_X1 + 1), int16_t(ROW_HEIGHT));
    }
    firm_row_count = int16_t(firm_rows.size());
    firm_scroll_bar.set_range(1, firm_row_count, 1);
}

// ---- cost and purchase

// One walk decides what a purchase installs and what it costs, for the total shown and the
// money taken alike: the chosen rows (a row replaced by another chosen row left out) for the
// shown restaurant, and for a chain purchase each other restaurant's own record of the row's
// code, where it fits, is not installed or superseded there and has its requirement met.
std::vector<UgExtIn::Purchase> UgExtIn::purchase_list() const {
    std::vector<Purchase> out;
    const Firm* shown = shown_firm();
    if (!shown) return out;
    std::vector<const Firm*> firms = {shown};
    if (chain_wide(*shown, chain_pressed)) {
        firms.clear();
        const Franchise* chain = shown->get_franchise();
        for (int32_t k = chain->firm_count(); k >= 1; --k)
            if (const Firm* f = chain->get_firm(k)) firms.push_back(f);
    }
    for (const Firm* f : firms) {
        for (size_t r = 0; r < upgrade_rows.size(); ++r) {
            if (upgrade_rows[r].state != ROW_CHOSEN || replaced_by_choice(int32_t(r))) continue;
            const UpgradeItem* row_upgrade = ug_record(upgrade_rows[r].upgrade_id);
            if (!row_upgrade) continue;
            // The shown restaurant uses the row's record directly, as its state was settled when
            // the rows were built; the others are checked below.
            const UpgradeItem* m = f == shown ? row_upgrade : nullptr;
            if (!m) {
                // The other restaurant's own record of the same code, for its kind and building.
                for (int32_t n = firm_upgrade_item_res.upgrade_count(); n >= 1 && !m; --n) {
                    const UpgradeItem& u = *ug_record(n);
                    if (!strcasecmp(u.code, row_upgrade->code) && fits(u, *f)) m = &u;
                }
                if (!m) continue; // no record made for that building
                const int32_t state = installed_state(*f, *m, true);
                if (state == 1 || state == 2) continue;
                if (m->related[0] != 0 && state != 3) continue;
            }
            out.push_back(Purchase{int16_t(f->recno), m->recno, m->price});
        }
    }
    // The total is kept in whole units, each price truncated as it is added: each purchase is
    // charged its step of that total, so the money taken is the total shown.
    int32_t total = 0;
    for (Purchase& p : out) {
        // Prices of 10.6 and 5.7 take the total from 0 to 10 to 15, so the charges are 10 and 5.
        const int32_t next = int32_t(float(total) + p.price);
        p.price = float(next - total);
        total = next;
    }
    return out;
}

void UgExtIn::calc_total_cost() {
    total_cost = 0;
    for (const Purchase& p : purchase_list())
        total_cost += int32_t(p.price);
}

// Returns the number of upgrades installed, 0 when nothing was chosen, -1 without a restaurant,
// and -2 with the message opened when there is no player group or too little cash.
int8_t UgExtIn::buy() {
    Firm* shown = shown_firm();
    if (!shown) return -1;
    Group* group = ug_player_group();
    const std::vector<Purchase> list = purchase_list();
    float total = 0;
    for (const Purchase& p : list)
        total += p.price;
    // The whole list is checked before anything is installed.
    if (!group || group->get_cash() < total) {
        message_shown = 1;
        message_popup.set_text(t_basic.extup_9());
        message_popup.open();
        return -2;
    }
    // The restaurant's booking goes on to its company and its chain.
    int8_t count = 0;
    for (const Purchase& p : list) {
        Firm* f = ug_firm(p.firm_recno);
        if (!f) continue; // gone since the list was made
        upgrade_item_array.add_upgrade(p.upgrade_id, p.firm_recno);
        ++count;
        f->transfer_asset(ASSET_FIXED, ASSET_CASH, p.price);
    }
    return count;
}

void UgExtIn::confirm() {
    if (mode == MODE_RESTAURANTS) {
        mode = MODE_UPGRADES;
        return;
    }
    const int8_t result = buy();
    // A refused purchase keeps the panel open, since close would also take down the message buy
    // has just opened.
    if (result < 0) return;
    close();
    if (result > 0) sound_man.play_music(MUSIC_UPGRADE);
}

// ---- the effective set and the predicted rating

std::vector<int16_t> UgExtIn::effective_set() const {
    // Collects what would be in place after the purchase: with A installed and its replacement B
    // chosen, A drops out and B counts. Choices exist only in the rows, while installed_state also
    // finds installed records that have no row.
    std::vector<int16_t> out;
    const Firm* firm = shown_firm();
    if (!firm) return out;
    auto row_state = [&](int32_t id) {
        for (const UpgradeRow& r : upgrade_rows)
            if (r.upgrade_id == id) return int32_t(r.state);
        return -1;
    };
    for (int32_t n = 1; n <= firm_upgrade_item_res.upgrade_count(); ++n) {
        const UpgradeItem& u = *ug_record(n);
        if (!fits(u, *firm)) continue;
        bool replaced = false;
        for (int32_t k = 1; k <= firm_upgrade_item_res.upgrade_count() && !replaced; ++k) {
            const UpgradeItem& r = *ug_record(k);
            const int32_t s = row_state(k);
            replaced = r.replaces == n && (s == ROW_CHOSEN || s == ROW_INSTALLED);
        }
        if (replaced) continue;
        const int32_t s = row_state(n);
        if (installed_state(*firm, u, false) == 1 || s == ROW_CHOSEN || s == ROW_INSTALLED)
            out.push_back(int16_t(n));
    }
    return out;
}

uint8_t UgExtIn::predicted_view_rating() const {
    const Firm* firm = shown_firm();
    if (!firm) return 0;
    float s = 0;
    for (int16_t n : effective_set())
        s += float(ug_record(n)->value);
    const std::vector<int32_t>& totals = firm_upgrade_item_res.kind_value_totals;
    // A third of the kind's total value counts as 100 percent: for a total of 300, upgrades worth
    // 50 give 50 and those worth 150 are capped at 100. A kind outside the table leaves t at 0 and
    // the sum unscaled, which also avoids dividing by zero.
    const float t = size_t(firm->firm_kind) < totals.size() ? float(totals[size_t(firm->firm_kind)]) / 3 : 0;
    if (t != 0) s = s * 100 / t;
    s = std::clamp(s, 0.0f, 100.0f);
    const int16_t rating = int16_t(float(firm->view_rating) * firm_tuning.view_attraction + s * firm_tuning.upgrade_view);
    return uint8_t(std::clamp<int32_t>(rating, 0, 100));
}

// ---- life cycle

void UgExtIn::open() {
    upgrade_rows.clear();
    // Together with the rating of -1 below, this makes build_upgrade_rows start afresh even for
    // the restaurant listed last.
    listed_firm_recno = 0;
    selected_row = 0;
    listed_star_rating = -1;
    build_upgrade_rows();
    chain_pressed = 0;
    chain_toggle.pressed = 0;
    firm_row_count = 0;
    new_view_rating = predicted_view_rating();
    message_shown = 0;
    message_popup.state &= uint8_t(~PopUpWin::OPEN);
    visible = 1;
    drawn = 0;
    total_cost = 0;
    if (building_view) {
        ViewCamera camera;
        // Read first so that the camera fields not set here keep their values.
        building_view->get_camera(&camera);
        camera.heading = 1.3089969f;
        camera.tilt = 0.5235988f;
        camera.distance = 3000.0f;
        building_view->set_camera(&camera);
    }
    build_building_preview();
}

void UgExtIn::close() {
    visible = 0;
    drawn = 0;
    firm_row_count = 0;
    message_shown = 0;
    message_popup.state &= uint8_t(~PopUpWin::OPEN);
    clear_building_preview();
}

void UgExtIn::update() {
    update_previews();
    // A nonzero close_tick marks a release still to come. It waits until TEXTURE_DELAY has passed
    // with the panel hidden, and clearing the tick makes it happen once.
    if (!visible && close_tick && sys.frame_time_ms - close_tick > TEXTURE_DELAY) {
        panel_texture.release_all();
        close_tick = 0;
    }
}
