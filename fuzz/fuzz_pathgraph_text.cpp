// The text form of a path graph: a graph that is read must hold only links whose ends are
// its own nodes, and must answer nearest-node queries.
#include "FuzzSupport.h"
#include "core/FileTxt.h"
#include "traffic/NodePathGraph.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FileTxt t;
    t.file_open_mem(data, int32_t(size));
    NodePathGraph g;
    if (!g.read_text(&t)) return 0;
    for (int32_t i = 1; i <= g.link_count(); ++i) {
        const PathLink* l = g.get_link(i);
        if (!l->from || !l->to || g.get_node(l->from->id) != l->from || g.get_node(l->to->id) != l->to)
            std::abort();
    }
    for (int32_t i = 1; i <= g.node_count(); ++i) {
        const PathNode* n = g.get_node(i);
        if (n->node_set >= NodePathGraph::NODE_SET_COUNT || n->link_count > n->link_capacity) std::abort();
        g.find_nearest_node(n->position, 1.0f);
    }
    return 0;
}
