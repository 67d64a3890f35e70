// The report's statistics, graph and complaints pages as the frame drives them: the graph
// page's check boxes take their clicks; the pages draw no content yet and keep no rows.
#include "core/Mem.h"
#include "screens/report/RepoRepo.h"

namespace {
// Frees every row block of a list of row pointers, last first, and empties it.
void free_row_blocks(DynArray& rows) {
    for (int32_t n = rows.count; n >= 1; --n) {
        void* block = *static_cast<void**>(rows.get(n));
        mem_del(block);
        rows.remove_at(n);
    }
    rows.clear(0);
}
} // namespace

void RepoRepo::draw_stat() {}

void RepoRepo::draw_stat_texts() {}

int32_t RepoRepo::detect_stat() {
    return 0;
}

void RepoRepo::draw_graph_page() {}

void RepoRepo::draw_graph_texts() {}

int32_t RepoRepo::detect_graph() {
    if (page != PAGE_GRAPH) return 0;
    for (int32_t i = 1; i <= CHECK_BOX_COUNT; ++i)
        if (check_boxes[i].detect()) return 1;
    return 0;
}

void RepoRepo::build_complaint_rows() {
    free_complaint_rows();
    opinion_total = 0;
}

void RepoRepo::free_complaint_rows() {
    if (complaint_rows) free_row_blocks(*complaint_rows);
}

void RepoRepo::draw_complaints() {}

void RepoRepo::draw_complaint_texts() {}

int32_t RepoRepo::detect_complaints() {
    return 0;
}
