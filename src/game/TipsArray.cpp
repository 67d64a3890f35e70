/*
 * Raises gameplay tips one at a time, at most one per interval, and owns them through pointers in
 * the base array. A raised tip stays listed until `clear`, which is how `process` knows to pass
 * over it and move on to the next eligible one.
 */
#include "game/TipsArray.h"

#include "core/Mem.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "game/TipsRes.h"
#include "game/Tutorial.h"
#include "shell/Sys.h"
#include "tables/TuningValue.h"

TipsArray::TipsArray() : DynArrayB(int32_t(sizeof(Tip*)), 100, 0, 0) {}

TipsArray::~TipsArray() {
    clear();
}

void TipsArray::init_game() {
    interval = tuning_whole("TIPS", "TIPRANGE");
    last_check = 0;
}

void TipsArray::clear(int shrink) {
    for (int32_t n = count; n >= 1; --n) {
        Tip* t = (*this)[n];
        mem_del(t);
    }
    DynArrayB::clear(shrink);
}

bool TipsArray::is_eligible(int32_t tip, int32_t scenario_id) {
    const TipInfo* info = tips_res.get_tip(tip);
    if (!info || !info->text[0]) return false;
    if (!scenario_id) return info->kind != TipsRes::KIND_SCENARIO_ONLY;
    // A tip with first scenario 3 is refused in scenario 2 and allowed in 3 and later ones.
    return info->kind != TipsRes::KIND_OUTSIDE_SCENARIOS && info->first_scenario <= scenario_id;
}

void TipsArray::process() {
    if (!sys.running || tutorial_state.tutorial_number != 0) return;
    const uint32_t now = Misc::get_time();
    if (now <= last_check + uint32_t(interval)) return;
    // Set before the search, so a pass that finds no tip also waits a full interval.
    last_check = now;
    for (int32_t t = 1; t <= tips_res.tip_count(); ++t) {
        if (find_tip(t) || !is_eligible(t, cur_game.scenario_id)) continue;
        add_tip(t);
        return;
    }
}

int16_t TipsArray::add_tip(int32_t tip) {
    auto* t = static_cast<Tip*>(mem_alloc_zero(sizeof(Tip)));
    t->tip = int16_t(tip);
    t->time = Misc::get_time();
    DynArrayB::add(&t);
    t->number = int16_t(current);
    return t->number;
}

int16_t TipsArray::find_tip(int32_t tip) const {
    for (int32_t n = count; n >= 1; --n)
        if (const Tip* t = (*this)[n]; t && t->tip == tip) return int16_t(n);
    return 0;
}

int16_t TipsArray::newest_unshown() const {
    int16_t best = 0;
    for (int32_t n = 1; n <= count; ++n) {
        const Tip* t = (*this)[n];
        // Times decide, not slot order; on a tie `>=` lets the higher number win.
        if (t && !t->shown && (!best || t->time >= (*this)[best]->time)) best = int16_t(n);
    }
    return best;
}
