#pragma once
// A bounding-box tree over a path graph's nodes, built once and kept until the graph is
// cleared. Records live in a block array (2048 per block), so their addresses stay put.
#include "nav/BlockArray.h"
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"

#include <cstdint>
#include <vector>

class NodePathGraph;
struct PathNode;
struct PathQuery;

struct PathTreeRecord {
    PathTreeRecord* parent;
    PathTreeRecord* first;
    PathTreeRecord* second;
    int32_t axis; // 0 x, 1 y, 2 z
    BoundBox box;
    D3DVECTOR centre;
    PathNode* node; // leaves only
};

class PathNodeTree {
public:
    static constexpr int32_t RECORDS_PER_BLOCK = 2048;

    BlockArray records;

    PathNodeTree();
    bool is_built() const { return records.highest_slot != 0; }
    PathTreeRecord* root() const {
        return is_built() ? static_cast<PathTreeRecord*>(records.get_record(1)) : nullptr;
    }
    void build(PathNode** nodes, int32_t n);
    void clear() { records.reset(); }

    void find_nearest(const NodePathGraph& graph, const PathTreeRecord* r, const D3DVECTOR& p,
                      float clearance, PathQuery& q) const;
    void find_nearest_spawn(const NodePathGraph& graph, const PathTreeRecord* r, int32_t spawn_type,
                            const D3DVECTOR& p, PathQuery& q) const;
    void collect_in_box(const NodePathGraph& graph, const BoundBox& box, std::vector<PathNode*>& out) const;

private:
    PathTreeRecord* build_range(PathNode** nodes, int32_t start, int32_t end);
    void nearest_step(const NodePathGraph& graph, const PathTreeRecord* r, float d_box, const D3DVECTOR& p,
                      float clearance, PathQuery& q) const;
    void spawn_step(const NodePathGraph& graph, const PathTreeRecord* r, float d_box, int32_t spawn_type,
                    const D3DVECTOR& p, PathQuery& q) const;
};
