#pragma once
// One node of a scene's box tree over its sectors. A tree over n sectors has exactly 2n - 1
// nodes, allocated together; leaves hold a sector each, and every node's box is the union
// of the sector boxes below it.
#include "render/BoundBox.h"

#include <cstdint>

class Sector;
class View3D;
struct Segment;

struct SectorTreeNode {
    SectorTreeNode* parent = nullptr;
    int32_t split_axis = 3; // 0 x, 1 y, 2 z; 3 before the node is filled
    SectorTreeNode* left = nullptr;
    SectorTreeNode* right = nullptr;
    BoundBox box = {};
    D3DVECTOR split_point = {};
    Sector* sector = nullptr; // leaves only

    // Destroying a leaf clears its sector's link to it.
    ~SectorTreeNode();

    // Fills this node from sectors[start, end), taking child nodes from next_free on.
    void build(Sector** sectors, int32_t start, int32_t end, SectorTreeNode*& next_free);
    // Walks (left first) appending sectors to out[count]: boxes overlapping the box, boxes
    // the segment crosses, and enabled sectors of nodes the view can see.
    void collect_at(const BoundBox& query, Sector** out, int32_t& count) const;
    void collect_on_segment(const Segment& segment, Sector** out, int32_t& count) const;
    void collect_in_view(View3D* view, Sector** out, int32_t& count) const;
};
