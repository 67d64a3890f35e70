// The binary form of a path graph, as the road cache (framing off, selector bit 0 clear) and
// the saved games (framing on) carry it, read from memory. A graph that is taken must hold
// only links whose ends are its own nodes, and must answer queries and route searches.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"

#include <cstdlib>

namespace {
void walk(NodePathGraph& g) {
    for (int32_t i = 1; i <= g.link_count(); ++i) {
        const PathLink* l = g.get_link(i);
        if (!l->from || !l->to || g.get_node(l->from->id) != l->from || g.get_node(l->to->id) != l->to)
            std::abort();
    }
    for (int32_t i = 1; i <= g.node_count(); ++i)
        if (g.get_node(i)->node_set >= NodePathGraph::NODE_SET_COUNT) std::abort();
    if (g.node_count() == 0) return;
    const PathNode* a = g.get_node(1);
    const PathNode* b = g.get_node(g.node_count());
    NodePath route;
    PathNode* last = nullptr;
    g.find_path(a->position, b->position, route, 0, 50, &last);
    PathNode* spawn = nullptr;
    g.find_nearest_spawn_node(2, b->position, 300, 1000000000, &spawn, nullptr);
    g.next_spawn_node(1, 2);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInput in = fuzz_split(data, size);
    FileMem m;
    m.file_open_mem(in.data, int32_t(in.size), 0, in.selector & 1);
    NodePathGraph g;
    g.init();
    const int ok = g.read(&m);
    if (!ok && (g.node_count() || g.link_count())) std::abort();
    if (ok) walk(g);
    return 0;
}
