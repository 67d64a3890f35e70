// The report's complaints page: the opinions customers hold about the selection, equal ones
// merged into a row with a count, scored by seriousness times count and listed by score.
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "firm/Firm.h"
#include "food/OpinRes.h"
#include "food/OpinionArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {
constexpr uint32_t COMPLAINT_BLACK = 0xFF000000;
constexpr uint32_t COMPLAINT_WHITE = 0xFFFFFFFF;

// The merge's index of the rows by kind (equal id, level and text): open addressing over slots
// that hold a row number (0 empty) and the kind's hash. It is kept between rebuilds, so that the
// page, which rebuilds every tick while it shows, takes no memory per opinion.
struct ComplaintIndex {
    std::vector<int32_t> rows;
    std::vector<uint64_t> hashes;
    uint64_t mask = 0;

    void reset(int32_t opinions) {
        size_t size = 64;
        while (size < size_t(opinions) * 2)
            size *= 2;
        if (rows.size() < size) rows.resize(size), hashes.resize(size);
        mask = rows.size() - 1;
        std::fill(rows.begin(), rows.end(), 0);
    }
};
ComplaintIndex& complaint_index() {
    static ComplaintIndex index;
    return index;
}

std::string_view complaint_text(const Opinion& op) {
    if (op.has_own_text) return op.own_text;
    const char* text = op.get_text();
    return text ? text : "";
}

uint32_t complaint_text_hash(std::string_view text) {
    return ResLx::name_hash(text.data(), text.size());
}

// The kind's hash: the text's, as the archives hash their names, with the id and level.
uint64_t complaint_hash(const Opinion& op, uint32_t text_hash) {
    const uint64_t h = text_hash;
    return h ^ (uint64_t(uint16_t(op.id)) << 40) ^ (uint64_t(uint8_t(op.level)) << 32) ^ (h << 20);
}

bool complaint_same_kind(const Opinion& a, const Opinion& b) {
    return a.id == b.id && a.level == b.level && complaint_text(a) == complaint_text(b);
}

// The hashes of the opinions' own texts in the order the key met them: the merge that follows
// the key walks the same opinions in the same order and takes them from here, so that a text
// is hashed once a rebuild.
std::vector<uint32_t>& own_text_hashes() {
    static std::vector<uint32_t> hashes;
    return hashes;
}
size_t own_text_next = 0;

// The row's opinion with its level record, or null: such a row is listed but not drawn.
const Opinion* complaint_shown_opinion(const RepoRepo::ComplaintRow& row) {
    const Opinion* op = opinion_array.get(row.opinion);
    return op && op->get_info() ? op : nullptr;
}

// How many rows the list has taken; the blocks past it are kept for the next rebuild.
int32_t complaint_rows_used = 0;
} // namespace

void RepoRepo::count_opinions() {
    opinion_total = 0;
    for (int32_t k = 1, n = selection_count(); k <= n; ++k)
        if (const Firm* firm = selection_firm(k)) opinion_total += firm->get_opinion_count();
}

void RepoRepo::add_firm_opinions(const Firm& firm) {
    ComplaintIndex& index = complaint_index();
    const int32_t count = firm.get_opinion_count();
    for (int32_t a = 1; a <= count; ++a) {
        const int32_t slot = firm.get_opinion(a);
        const Opinion* op = opinion_array.get(slot);
        if (!op) continue;
        const uint32_t text_hash = op->has_own_text && own_text_next < own_text_hashes().size()
                                       ? own_text_hashes()[own_text_next++]
                                       : complaint_text_hash(complaint_text(*op));
        const uint64_t h = complaint_hash(*op, text_hash);
        uint64_t at = h & index.mask;
        bool merged = false;
        for (; index.rows[at] != 0; at = (at + 1) & index.mask) {
            if (index.hashes[at] != h) continue;
            ComplaintRow& row = *complaint_row(index.rows[at]);
            const Opinion* first = opinion_array.get(row.opinion);
            if (!first || !complaint_same_kind(*first, *op)) continue;
            row.count = int16_t(std::min(row.count + 1, 32767));
            merged = true;
            break;
        }
        if (merged) continue;
        // A block of an earlier rebuild is reused before a new one is taken.
        if (complaint_rows_used >= complaint_rows->count) {
            void* block = mem_alloc(sizeof(ComplaintRow));
            ComplaintRow* fresh = new (block) ComplaintRow();
            complaint_rows->add(&fresh);
        }
        ComplaintRow& row = *complaint_row(++complaint_rows_used);
        row = ComplaintRow{int16_t(slot), 1, 0};
        index.rows[at] = complaint_rows_used;
        index.hashes[at] = h;
    }
}

int RepoRepo::compare_complaint_rows(const void* a, const void* b) {
    const ComplaintRow* x = *static_cast<ComplaintRow* const*>(a);
    const ComplaintRow* y = *static_cast<ComplaintRow* const*>(b);
    return x->score > y->score ? -1 : x->score < y->score ? 1 : 0;
}

uint64_t RepoRepo::complaints_key() const {
    uint64_t h = 1469598103934665603ull;
    const auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(uint64_t(reinterpret_cast<uintptr_t>(player_group)));
    mix(uint64_t(reinterpret_cast<uintptr_t>(&opinion_res)) ^
        uint64_t(uint16_t(opinion_res.opinion_count())));
    std::vector<uint32_t>& own_hashes = own_text_hashes();
    own_hashes.clear();
    for (int32_t k = 1, n = selection_count(); k <= n; ++k) {
        const Firm* firm = selection_firm(k);
        mix(uint64_t(reinterpret_cast<uintptr_t>(firm)));
        if (!firm) continue;
        for (int32_t a = 1, count = firm->get_opinion_count(); a <= count; ++a) {
            const int32_t slot = firm->get_opinion(a);
            const Opinion* op = opinion_array.get(slot);
            mix(uint64_t(uint32_t(slot)) << 32 |
                (op ? uint64_t(uint16_t(op->id)) << 16 | uint64_t(uint8_t(op->level)) << 8 | op->has_own_text
                    : 0));
            if (op && op->has_own_text) {
                own_hashes.push_back(complaint_text_hash(op->own_text));
                mix(own_hashes.back());
            }
        }
    }
    return h | 1;
}

void RepoRepo::build_complaints() {
    if (!complaint_rows) return;
    const uint64_t key = complaints_key();
    if (key == complaint_key && complaint_rows->count == complaint_rows_used) return;
    complaint_key = key;
    count_opinions();
    complaint_index().reset(opinion_total);
    complaint_rows_used = 0;
    own_text_next = 0;
    for (int32_t k = 1, n = selection_count(); k <= n; ++k)
        if (const Firm* firm = selection_firm(k)) add_firm_opinions(*firm);
    // The rows a shorter list no longer needs go back.
    for (int32_t n = complaint_rows->count; n > complaint_rows_used; --n) {
        void* block = complaint_row(n);
        mem_del(block);
        complaint_rows->remove_at(n);
    }
    bool in_range = true;
    for (int32_t i = 1; i <= complaint_rows->count; ++i) {
        ComplaintRow& row = *complaint_row(i);
        const Opinion* op = opinion_array.get(row.opinion);
        const OpinionLevel* level = op ? op->get_info() : nullptr;
        if (level) row.score = int16_t(std::min(int32_t(level->seriousness) * int32_t(row.count), 100));
        in_range &= row.score >= 0;
    }
    // Highest score first. Scores run from 0 to 100, so the rows are dealt into one bucket per
    // score in a single pass; a seriousness below 0 in the rules falls back to the comparator.
    if (!in_range) {
        complaint_rows->sort(&RepoRepo::compare_complaint_rows);
    } else {
        static std::vector<ComplaintRow*> sorted;
        int32_t starts[102] = {};
        for (int32_t i = 1; i <= complaint_rows->count; ++i)
            ++starts[100 - complaint_row(i)->score + 1];
        for (int32_t b = 1; b <= 101; ++b)
            starts[b] += starts[b - 1];
        sorted.resize(size_t(complaint_rows->count));
        for (int32_t i = 1; i <= complaint_rows->count; ++i) {
            ComplaintRow* row = complaint_row(i);
            sorted[size_t(starts[100 - row->score]++)] = row;
        }
        for (int32_t i = 1; i <= complaint_rows->count; ++i)
            *static_cast<ComplaintRow**>(complaint_rows->get(i)) = sorted[size_t(i - 1)];
    }
    const int32_t rows = complaint_rows->count;
    complaint_scroll.bar.set_max(rows > complaint_scroll.visible_lines ? rows - 11 : 0);
}

void RepoRepo::free_complaint_rows() {
    if (!complaint_rows) return;
    for (int32_t n = complaint_rows->count; n >= 1; --n) {
        void* block = *static_cast<void**>(complaint_rows->get(n));
        mem_del(block);
        complaint_rows->remove_at(n);
    }
    complaint_rows->clear(1);
    complaint_rows_used = 0;
    complaint_key = 0;
}

void RepoRepo::draw_complaints() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    BmpRes* set = &report_report_res;
    view_2d.draw_panel(x0 + 80, y0 + 128, x0 + 600, y0 + 336, "compBg", set, COMPLAINT_WHITE, 0, 0, 0, 0.0f);
    view_2d.draw_panel(x0 + 80, y0 + 344, x0 + 600, y0 + 368, "srepoTo", set, COMPLAINT_WHITE, 0, 0, 0, 0.0f);
    complaint_scroll.bar.head.enabled = 1;
    complaint_scroll.bar.disp(7);
    if (!complaint_rows) return;
    for (int32_t i = 1; i <= complaint_rows->count; ++i) {
        const int32_t r = i - complaint_scroll.bar.position;
        if (r < 1 || r > 12) continue;
        const ComplaintRow& row = *complaint_row(i);
        if (!complaint_shown_opinion(row)) continue;
        view_2d.draw_bitmap(x0 + 88, y0 + 120 + 16 * r, i % 2 ? "compDa" : "compLi", set, COMPLAINT_WHITE, 0,
                            0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        bool half = false;
        const float marks = Game::get_star_rating(float(row.score), half);
        draw_icon_row(int16_t(y0 + 122 + 16 * r), ICON_COMPLAINT, marks, half ? 1 : 0, int16_t(x0 + 498));
    }
}

void RepoRepo::draw_complaints_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x0 + 72), int16_t(y0 + 74), t_basic.report_153(), COMPLAINT_BLACK, -1, 0,
                             1, 2, 0, 1.0f, 1.0f);
    // The column heads stand on the frame's light ground, where white would not read.
    font_verdana_10_bold.put(int16_t(x0 + 112), int16_t(y0 + 112), t_basic.report_154(), COMPLAINT_BLACK, -1,
                             0, 1, 2, 0, 1.0f, 1.0f);
    font_verdana_10_bold.put(int16_t(x0 + 504), int16_t(y0 + 112), t_basic.report_155(), COMPLAINT_BLACK, -1,
                             0, 1, 2, 0, 1.0f, 1.0f);
    font_verdana_12_bold.put(int16_t(x0 + 85), int16_t(y0 + 347), t_basic.report_156(), COMPLAINT_BLACK, -1,
                             0, 1, 2, 0, 1.0f, 1.0f);
    font_verdana_12_bold.put_right(int16_t(x0 + 592), int16_t(y0 + 347), misc.format_number(opinion_total, 1),
                                   COMPLAINT_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    if (!complaint_rows) return;
    for (int32_t i = 1; i <= complaint_rows->count; ++i) {
        const int32_t r = i - complaint_scroll.bar.position;
        if (r < 1 || r > 12) continue;
        const ComplaintRow& row = *complaint_row(i);
        const Opinion* op = complaint_shown_opinion(row);
        if (!op) continue;
        const int32_t y = y0 + 122 + 16 * r;
        const char* text = op->get_text();
        if (!text) text = "";
        font_verdana_10.put(int16_t(x0 + 96), int16_t(y), text, COMPLAINT_WHITE, int16_t(x0 + 436), 0, 1, 2,
                            0, 1.0f, 1.0f);
        if (font_verdana_10.text_width(text, -1, 0, 0, 1.0f) > 340)
            help.set_help_text(x0 + 96, y, x0 + 436, y + 16, t_basic.report_36(), text);
        char count[24];
        std::snprintf(count, sizeof count, "(X %d)", int32_t(row.count));
        font_verdana_10_bold.put_right(int16_t(x0 + 478), int16_t(y), count, COMPLAINT_BLACK, 0, 1, 2, 0,
                                       1.0f, 1.0f);
    }
}

int32_t RepoRepo::detect_complaints() {
    if (page != PAGE_COMPLAINT) return 0;
    return complaint_scroll.bar.detect() != 0 ? 1 : 0;
}
