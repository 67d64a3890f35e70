/*
 * Follows the current memory class through a tree of ProfileNode objects: begin moves to the node
 * that ProfileNode::enter returns, and end moves back to its parent. Both need a non-zero state
 * and a current node. deinit, which the destructor also runs, deletes the tree and returns to
 * state 0.
 */
#include "shell/MemUsage.h"

#include "core/ErrorReport.h"
#include "shell/ProfileDef.h"
#include "shell/ProfileNode.h"

namespace {
// One name per class id, 0 to 22; a missing entry would be a null pointer.
const char* const CLASS_NAMES[MemUsage::LAST_CLASS + 1] = {
    "Unclassified",    "Decor",          "Firm",          "Floor",    "Ingred",   "Item",       "Occupier",
    "Recipe",          "Unit",           "Visitor",       "Actor",    "ActorDef", "AnimDef",    "Plane",
    "Plane materials", "Plane vertices", "Plane indices", "DynArray", "Text Res", "mem dummy1", "mem dummy2",
    "mem dummy3",      "mem dummy4"};
} // namespace

const char* get_mem_class_name(int32_t class_id) {
    return class_id >= 0 && class_id <= MemUsage::LAST_CLASS ? CLASS_NAMES[class_id] : "";
}

MemUsage::MemUsage() = default;

MemUsage::~MemUsage() {
    deinit();
}

void MemUsage::init(int32_t) {}

void MemUsage::deinit() {
    if (state == 0) return;
    current = nullptr;
    delete root;
    root = nullptr;
    defs.reset();
    def_count = 0;
    section_count = 0;
    state = 0;
}

void MemUsage::begin(int32_t class_id) {
    if (state == 0 || !current || class_id < 0 || class_id >= def_count) return;
    ProfileNode* node = ProfileNode::enter(current, defs.get(), class_id);
    if (!node) {
        error_report.fatal("Cannot profile recursive function");
        return;
    }
    current = node;
    ++node->depth;
}

void MemUsage::end() {
    if (state == 0 || !current) return;
    // A node begun twice needs two ends before its parent becomes current; a node without a parent
    // stays current.
    if (--current->depth == 0 && current->parent) current = current->parent;
}

int32_t MemUsage::write_report_lines(char* lines, int32_t width, int32_t count) {
    if (state != 0) return 0;
    return profile_put_line(lines, width, count, "Not Inited");
}
