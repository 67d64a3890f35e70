/*
 * Owns a city's intersections through pointers kept in numbered slots, steps them on the game
 * clock and stores their cycle state. The intersections come from the path links, so build must
 * run before read_state, which only fills in objects that already exist.
 */
#include "traffic/RoadIntersectArray.h"

#include "core/File.h"
#include "core/FileMem.h"
#include "shell/Sys.h"
#include "traffic/NodePathGraph.h"
#include "traffic/RoadIntersect.h"

RoadIntersectArray::RoadIntersectArray() {
    // Freed slots wait on the game clock, so a link that still names one is not taken over.
    slots.set_clock_uvar(&sys.game_time_ms);
}

RoadIntersect* RoadIntersectArray::get(int32_t slot) const {
    auto* p = static_cast<RoadIntersect**>(slots.get(slot));
    return p ? *p : nullptr;
}

int32_t RoadIntersectArray::add() {
    auto* intersect = new RoadIntersect;
    slots.add(&intersect);
    // The slot number is taken right after the insertion and doubles as the id that write_state
    // stores.
    intersect->own_id = slots.current;
    return slots.current;
}

void RoadIntersectArray::del(int32_t slot) {
    RoadIntersect* intersect = get(slot);
    if (!intersect) return;
    delete intersect;
    slots.remove_at(slot);
}

void RoadIntersectArray::clear() {
    for (int32_t i = slots.count; i >= 1; --i)
        if (RoadIntersect* intersect = get(i)) {
            delete intersect;
            slots.remove_at(i);
        }
    slots.clear(1);
}

void RoadIntersectArray::process() {
    for (int32_t i = slots.count; i >= 1; --i)
        if (RoadIntersect* intersect = get(i)) intersect->process(sys.game_time_ms);
}

// Links of one intersection must follow each other in id order, because only the latest key is
// compared: keys 5, 5, 7 give two intersections, but 5, 7, 5 would give three. Links without an
// intersection id do not break a run.
void RoadIntersectArray::build(NodePathGraph* graph) {
    clear();
    if (!graph) return;
    RoadIntersect* current = nullptr;
    for (int32_t id = 1; id <= graph->link_count(); ++id) {
        PathLink* link = graph->get_link(id);
        if (!link || !link->intersection_id) continue;
        // Controlled links start closed and wait for the signal cycle to open their group.
        if (link->code != 99) link->signal_state = 0;
        if (!current || current->key != link->intersection_id) {
            current = get(add());
            current->key = link->intersection_id;
            // The phase count comes from the first link of the run alone; groups and lights are
            // not filled in here.
            current->set_phase_count(link->intersection_slot);
        }
        current->add_link(link);
    }
}

int32_t RoadIntersectArray::find(int32_t key) const {
    for (int32_t i = 1; i <= slots.count; ++i)
        if (const RoadIntersect* intersect = get(i); intersect && intersect->key == key) return i;
    return 0;
}

int RoadIntersectArray::write_state(File* file) const {
    // Empty slots are not written, so the count is taken first: with slot 2 of 3 empty it is 2,
    // followed by the records of slots 3 and 1.
    int32_t count = 0;
    for (int32_t i = 1; i <= slots.count; ++i)
        count += get(i) != nullptr;
    if (!file->file_write(&count, 4)) return 0;
    for (int32_t i = slots.count; i >= 1; --i) {
        const RoadIntersect* r = get(i);
        if (!r) continue;
        if (!file->file_write(&r->own_id, 4) || !file->file_write(&r->current_phase, 4) ||
            !file->file_write(&r->changed_at, 4) || !file->file_write(&r->state, 1))
            return 0;
    }
    return 1;
}

template <class F> int RoadIntersectArray::read_state_from(F* file) {
    int32_t count = 0;
    // A block may hold fewer records than there are slots, but not more.
    if (!file->file_read(&count, 4) || count < 0 || count > slots.count) return 0;
    for (int32_t n = 0; n < count; ++n) {
        int32_t id = 0, phase = 0;
        uint32_t changed_at = 0;
        uint8_t state = 0;
        if (!file->file_read(&id, 4) || !file->file_read(&phase, 4) || !file->file_read(&changed_at, 4) ||
            !file->file_read(&state, 1))
            return 0;
        RoadIntersect* r = get(id);
        // The phase indexes the table the links rebuilt; the state is one of the three.
        if (!r || phase < 0 || (phase >= r->phase_count && phase != 0) ||
            state > RoadIntersect::STATE_CLEARING)
            return 0;
        r->current_phase = phase;
        r->changed_at = changed_at;
        r->state = state;
    }
    return 1;
}

int RoadIntersectArray::read_state(File* file) {
    return read_state_from(file);
}

int RoadIntersectArray::read_state(FileMem* file) {
    return read_state_from(file);
}
