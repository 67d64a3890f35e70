/*
 * Measures how long marked program sections take, both flat by section id and as a tree of nested
 * sections. begin and end bracket a section and add its counter ticks to both; frame_end closes
 * the root node, turns the sums into per-frame averages once a period has passed, and moves the
 * history to its next slot. Ticks stay raw until ticks_to_ms applies the rate that calibrate
 * measured. The report writers print the averages, one to a file and the other into a caller's
 * line array.
 */
#include "shell/CpuUsage.h"

#include "core/DateInfo.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "render/Sys3D.h"
#include "shell/ProfileDef.h"
#include "shell/ProfileNames.h"
#include "shell/ProfileNode.h"
#include "shell/Sys.h"

#include <cstring>
#include <ctime>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define MV_HAS_TSC 1
#endif

namespace {
const char* const DASHES = "----------------------------------------";
const char* const COUNTER_LABELS[FrameStatistics::COUNTER_COUNT] = {"Triangle per frame: ",
                                                                    "DrawPrimitive calls per frame: ",
                                                                    "State change calls per frame: ",
                                                                    "Switch vertex buffer per frame: ",
                                                                    "Material/texture changes per frame: ",
                                                                    "Grouped DrawPrimitive: ",
                                                                    "Total Scene Sector Count: ",
                                                                    "Scene Sector Tested: ",
                                                                    "Scene Sector Rendered: ",
                                                                    "Scene Actor Tested: ",
                                                                    "Scene Actor Rendered: "};

uint64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}

// A report line; appends cut at its size.
struct Line {
    char text[512] = {};
    size_t length = 0;
    Line& operator<<(const char* part) {
        // One byte is held back for the terminator; with 500 characters in the line, a part of 20
        // is cut to its first 11.
        const size_t n = std::min(std::strlen(part), sizeof text - 1 - length);
        std::memcpy(text + length, part, n);
        length += n;
        text[length] = 0;
        return *this;
    }
    Line& operator<<(int64_t value) {
        char digits[24];
        std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
        return *this << digits;
    }
    void clear() {
        length = 0;
        text[0] = 0;
    }
};

void write_text(File& file, const char* text) {
    file.file_write(text, uint32_t(std::strlen(text)));
}

// Averages every node's window, root first, then each child's subtree.
void average_nodes(ProfileNode* node, int32_t frames) {
    // The caller makes sure frames is above 0. Clearing the sum starts the node's next averaging
    // period.
    node->average = node->accumulated / uint64_t(frames);
    node->accumulated = 0;
    for (ProfileNode* child = node->first_child; child; child = child->next_sibling)
        average_nodes(child, frames);
}

// Calls `visit`(node, depth) for every node below `node`, depth first in child order.
template <class Visit> void walk_tree(ProfileNode* node, int32_t depth, Visit&& visit) {
    for (ProfileNode* child = node->first_child; child; child = child->next_sibling) {
        visit(child, depth);
        walk_tree(child, depth + 1, visit);
    }
}

// The report's line writer into a caller's array of fixed-width lines.
struct LineArray {
    char* lines;
    int32_t width;
    int32_t count;
    int32_t put(const char* text) { return profile_put_line(lines, width, count, text); }
};
} // namespace

CpuUsage::CpuUsage() : anchor_counter(read_counter()), anchor_clock(monotonic_ns()) {}

CpuUsage::~CpuUsage() {
    deinit();
}

// Takes ownership of the table, which deinit deletes; without one it makes and fills its own. Any
// earlier run is torn down first, so calling it again starts from zero.
void CpuUsage::init(ProfileNames* table) {
    deinit();
    state = -1;
    if (!table) {
        table = new ProfileNames;
        table->register_all();
    }
    names = table;
    // Id 0 belongs to the root, so 5 names make 4 sections with ids 1 to 4. The arrays still get 5
    // places, which lets an id index them directly.
    section_count = std::max(0, names->count - 1);
    const std::size_t n = std::size_t(section_count) + 1;
    elapsed.assign(n, 0);
    accumulated.assign(n, 0);
    start.assign(n, 0);
    depth.assign(n, 0);
    average.assign(n, 0);
    history.assign(n * HISTORY, 0);
    history_calls.assign(n * HISTORY, 0);
    defs = std::make_unique<ProfileDef[]>(n);
    for (std::size_t id = 0; id < n; ++id)
        defs[id].id = int32_t(id);
    root = new ProfileNode(&defs[0], nullptr, nullptr);
    current = root;
    frames = 0;
    history_index = 0;
    total_ticks = average_frame_ticks = 0;
    last_average_ms = 0;
    ticks_per_second = calibrate();
    frame_start = read_counter();
    root->start = frame_start;
    // The root counts as already entered, which lets the first frame_end close it like any later
    // one.
    root->depth = 1;
    enabled = 1;
    state = 1;
}

void CpuUsage::deinit() {
    if (state == 0) return;
    current = nullptr;
    // Nodes were created with pointers into defs, so the tree goes before the definitions.
    delete root;
    root = nullptr;
    defs.reset();
    for (auto* list : {&elapsed, &accumulated, &start, &average, &history})
        list->clear();
    depth.clear();
    history_calls.clear();
    delete names;
    names = nullptr;
    section_count = 0;
    state = 0;
}

// Gives time stamp counter ticks on x86 and nanoseconds elsewhere. Callers use only differences of
// two readings, and the rate from calibrate gives those a unit.
uint64_t CpuUsage::read_counter() {
#ifdef MV_HAS_TSC
    return __rdtsc();
#else
    return monotonic_ns();
#endif
}

uint64_t CpuUsage::calibrate() const {
    // The counter keeps its rate from the profiler's making on: the span since then serves,
    // and only what it lacks of the calibration's length is waited for (the frame loop starts
    // after the program's own start-up, which is longer as a rule).
    const uint64_t wanted = uint64_t(CALIBRATION_MS) * 1000000u;
    const uint64_t waited = monotonic_ns() - anchor_clock;
    if (waited < wanted) std::this_thread::sleep_for(std::chrono::nanoseconds(wanted - waited));
    const uint64_t counter_after = read_counter();
    const uint64_t clock_after = monotonic_ns();
    const uint64_t clock_ticks = clock_after - anchor_clock;
    if (clock_ticks == 0) return 0;
    // Done in double because the product with 1e9 would overflow 64 bits after about 18.4 billion
    // ticks. For example, 300 million ticks in 100 million nanoseconds give 3 billion per second.
    return uint64_t(double(counter_after - anchor_counter) * 1e9 / double(clock_ticks));
}

void CpuUsage::begin(int32_t id) {
    if (!marks() || id < 1 || id > section_count) return;
    ProfileNode* node = ProfileNode::enter(current, defs.get(), id);
    if (!node) {
        error_report.fatal("Cannot profile recursive function");
        return;
    }
    current = node;
    // Read after the tree lookup, so the time spent in enter is not charged to the section.
    const uint64_t t = read_counter();
    // Only the outermost entry stores a start. Node and section keep separate depths, since a node
    // is one place in the tree while the section gathers its id wherever it occurs.
    if (node->depth++ == 0) node->start = t;
    if (depth[std::size_t(id)]++ == 0) start[std::size_t(id)] = t;
}

void CpuUsage::end(int32_t id) {
    if (!marks() || id < 1 || id > section_count) return;
    const uint64_t t = read_counter();
    const std::size_t i = std::size_t(id);
    // Inner ends of the same id add nothing; a section begun at 1000 and finally ended at 1600
    // adds 600 ticks and one call to the current history slot.
    if (--depth[i] == 0) {
        elapsed[i] = t - start[i];
        accumulated[i] += elapsed[i];
        history_at(id, history_index) += elapsed[i];
        calls_at(id, history_index) += 1;
    }
    // The tree closes whichever node is current and does not look at the id, so an end has to
    // match the latest open begin.
    if (--current->depth == 0) {
        current->last_ticks = t - current->start;
        current->accumulated += current->last_ticks;
        if (current->parent) current = current->parent;
    }
}

void CpuUsage::frame_end(uint64_t frame_ticks) {
    if (state == 0) return;
    if (--root->depth == 0) {
        root->last_ticks = read_counter() - root->start;
        root->accumulated += root->last_ticks;
    }
    // Millisecond times wrap: the difference is taken in their own width.
    const uint32_t now = sys.frame_time_ms;
    // With the last time at 0xFFFFFFF0 and now at 0x10, the unsigned difference is 32 ms.
    if (uint32_t(now - uint32_t(last_average_ms)) >= AVERAGE_PERIOD_MS) {
        // No frame has been counted at the first call after init; the check avoids dividing by
        // zero, and only the period's start is set.
        if (frames > 0) {
            for (int32_t id = 1; id <= section_count; ++id) {
                average[std::size_t(id)] = accumulated[std::size_t(id)] / uint64_t(frames);
                accumulated[std::size_t(id)] = 0;
            }
            average_frame_ticks = total_ticks / uint64_t(frames);
            average_nodes(root, frames);
            frames = 0;
            total_ticks = 0;
        }
        last_average_ms = now;
    }
    ++frames;
    // The slot being entered may still hold a frame from HISTORY frames ago, so it is emptied
    // before end adds to it.
    history_index = (history_index + 1) % HISTORY;
    for (int32_t id = 1; id <= section_count; ++id) {
        history_at(id, history_index) = 0;
        calls_at(id, history_index) = 0;
    }
    total_ticks += frame_ticks;
    // Reopened last, so the averaging and clearing above do not count towards the root's time.
    if (root->depth++ == 0) root->start = read_counter();
}

const char* CpuUsage::get_name(int32_t id) const {
    return names ? names->get(id) : "";
}

double CpuUsage::ticks_to_ms(uint64_t ticks) const {
    // At 3 billion ticks per second, 6 million ticks are 2 ms. A rate of 0 gives 0 instead of a
    // division by zero.
    return ticks_per_second ? double(ticks) * 1000.0 / double(ticks_per_second) : 0.0;
}

bool CpuUsage::get_ticks_per_second(uint64_t* out) const {
    if (out) *out = ticks_per_second;
    return ticks_per_second != 0;
}

double CpuUsage::percent_of_frame(int32_t id) const {
    if (id < 1 || id > section_count || average_frame_ticks == 0) return 0.0;
    return double(average[std::size_t(id)]) * 100.0 / double(average_frame_ticks);
}

// Unlike percent_of_frame, this reads the period still running. The total is in ticks per frame:
// 900 ticks over 3 frames against a total of 1000 give 30.
double CpuUsage::percent_of_total(int32_t id, double total) const {
    if (id < 1 || id > section_count || total == 0.0 || frames == 0) return 0.0;
    return double(accumulated[std::size_t(id)]) * 100.0 / frames / total;
}

namespace {
// "percent [ms ms] name" of a tree node, behind its indentation.
void tree_line(const CpuUsage& cpu, ProfileNode* node, int32_t depth, Line& line) {
    char indent[400];
    profile_indent(indent, sizeof indent, depth);
    // The share is of the parent's average, not of the whole frame: 200 ticks under a parent of
    // 800 show as 25 percent.
    const uint64_t parent_average = node->parent ? node->parent->average : 0;
    const double percent = parent_average ? double(node->average) * 100.0 / double(parent_average) : 0.0;
    line.clear();
    line << indent << misc.format_float(percent, 3) << " [";
    line << misc.format_float(cpu.ticks_to_ms(node->average), 1) << " ms] " << cpu.get_name(node->id());
}

void section_line(const CpuUsage& cpu, int32_t id, Line& line) {
    line.clear();
    line << misc.format_float(cpu.percent_of_frame(id), 3) << "\t[";
    line << misc.format_float(cpu.ticks_to_ms(cpu.average[std::size_t(id)]), 1) << " ms]\t"
         << cpu.get_name(id);
}

void average_line(const CpuUsage& cpu, Line& line) {
    const double ms = cpu.ticks_to_ms(cpu.average_frame_ticks);
    line.clear();
    line << "Average frame time : " << misc.format_float(ms, 1) << " ms";
    // The rate is left out below 1 ms, which also covers an average of 0; 20 ms gives 50 fps.
    if (ms >= 1.0) line << " (" << misc.format_float(1000.0 / ms, 1) << " fps)";
}
} // namespace

void CpuUsage::write_report(const char* file_name) {
    File file;
    if (!file.file_create(file_name, 1, 0)) return;
    Line line;
    // These notes do not end the report: the rest is still written. After deinit the tree and the
    // section list are simply empty.
    if (state == 0)
        write_text(file, "Not Inited\r\n");
    else if (!enabled)
        write_text(file, "Not Enabled\r\n");

    char time_text[DateInfo::TIME_TEXT_SIZE];
    date_info.time_text(time_text, date_info.now_minutes(), 0, 1);
    line.clear();
    line << "Date: " << date_info.date_text(date_info.today(), 1, 0) << "  Time: " << time_text << "\r\n\r\n";
    write_text(file, line.text);

    if (root)
        walk_tree(root, 1, [&](ProfileNode* node, int32_t level) {
            tree_line(*this, node, level, line);
            line << "\r\n";
            write_text(file, line.text);
        });
    line.clear();
    line << "\r\n" << DASHES << "\r\n\r\n";
    write_text(file, line.text);

    for (int32_t id = 1; id <= section_count; ++id) {
        section_line(*this, id, line);
        line << "\r\n";
        write_text(file, line.text);
        write_text(file, "last records\n");
        // Slots come in storage order, not by age; the one at history_index belongs to the frame
        // in progress.
        for (int32_t slot = 0; slot < HISTORY; ++slot) {
            line.clear();
            line << misc.format_number(slot + 1, 1) << "\t[";
            line << misc.format_float(ticks_to_ms(history_at(id, slot)), 1) << "ms]\t";
            line << int64_t(calls_at(id, slot)) << "\n";
            write_text(file, line.text);
        }
    }
    write_text(file, "\r\n");
    average_line(*this, line);
    line << "\r\n";
    write_text(file, line.text);
    line.clear();
    line << "\r\n" << DASHES << "\r\n\r\n";
    write_text(file, line.text);

    for (int32_t i = 0; i < FrameStatistics::COUNTER_COUNT; ++i) {
        line.clear();
        line << COUNTER_LABELS[i] << int64_t(sys3d.frame_stats.last[i]) << "\r\n";
        write_text(file, line.text);
    }
    line.clear();
    line << "\r\n" << DASHES << "\r\n";
    write_text(file, line.text);
    file.file_close();
}

// Outside the tree, a non-zero result from put ends the report and is returned. The history and
// the render counters are left out here.
int32_t CpuUsage::write_report_lines(char* lines, int32_t width, int32_t count) {
    LineArray out{lines, width, count};
    if (state == 0) return out.put("Not Inited");
    Line line;
    // A tree line that does not fit is skipped; the walk goes on.
    if (root)
        walk_tree(root, 1, [&](ProfileNode* node, int32_t level) {
            tree_line(*this, node, level, line);
            out.put(line.text);
        });
    for (const char* text : {" ", DASHES, " ", " "})
        if (int32_t result = out.put(text)) return result;
    for (int32_t id = 1; id <= section_count; ++id) {
        section_line(*this, id, line);
        if (int32_t result = out.put(line.text)) return result;
    }
    if (int32_t result = out.put(" ")) return result;
    average_line(*this, line);
    return out.put(line.text);
}
