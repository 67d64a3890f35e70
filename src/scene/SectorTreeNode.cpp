/*
 * Splits a list of sectors into a binary tree of boxes and walks it to gather the sectors that
 * meet a box, a segment or a view. Building reorders the caller's list in place and draws child
 * nodes from a shared pool through next_free. The walks skip a whole subtree once its box fails
 * the test; they append at count without resetting or limiting it, so the caller sets it and
 * provides the room.
 */
#include "scene/SectorTreeNode.h"

#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"

#include <utility>

SectorTreeNode::~SectorTreeNode() {
    if (sector && sector->tree_node == this) sector->tree_node = nullptr;
}

namespace {
float axis_of(const D3DVECTOR& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
} // namespace

// The range must hold at least one sector, since only a range of exactly one ends the recursion.
void SectorTreeNode::build(Sector** list, int32_t start, int32_t end, SectorTreeNode*& next_free) {
    box = {{1, 1, 1}, {0, 0, 0}};
    BoundBox centres = {{1, 1, 1}, {0, 0, 0}};
    for (int32_t i = start; i < end; ++i) {
        box.merge(list[i]->box);
        D3DVECTOR c;
        centres.add_point(list[i]->box.get_center(c));
    }
    centres.get_center(split_point);
    const float ex = centres.max.x - centres.min.x, ey = centres.max.y - centres.min.y,
                ez = centres.max.z - centres.min.z;
    // The widest spread of centres wins, and ties go to the earlier axis: spreads 2, 5, 5 split on
    // y.
    split_axis = ex >= ey && ex >= ez ? 0 : ey >= ez ? 1 : 2;
    if (end - start == 1) {
        sector = list[start];
        sector->tree_node = this;
        return;
    }
    int32_t middle;
    if (ex != 0 || ey != 0 || ez != 0) {
        const float split = axis_of(split_point, split_axis);
        int32_t i = start, last = end;
        // Centres below the split gather at the front. After a swap i stays put, because the
        // sector just brought in from the back has not been tested yet.
        while (i < last) {
            D3DVECTOR c;
            if (axis_of(list[i]->box.get_center(c), split_axis) < split)
                ++i;
            else
                std::swap(list[i], list[--last]);
        }
        middle = i;
    } else {
        middle = (start + end) / 2;
    }
    // A split that leaves one side empty falls back to the middle, so every inner node has two children.
    if (middle == start || middle == end) middle = (start + end) / 2;
    left = next_free++;
    right = next_free++;
    left->parent = right->parent = this;
    left->build(list, start, middle, next_free);
    right->build(list, middle, end, next_free);
}

void SectorTreeNode::collect_at(const BoundBox& query, Sector** out, int32_t& count) const {
    if (!box.overlaps(query)) return;
    if (sector) out[count++] = sector;
    if (left) left->collect_at(query, out, count);
    if (right) right->collect_at(query, out, count);
}

void SectorTreeNode::collect_on_segment(const Segment& segment, Sector** out, int32_t& count) const {
    if (!box.intersects_segment(segment)) return;
    if (sector) out[count++] = sector;
    if (left) left->collect_on_segment(segment, out, count);
    if (right) right->collect_on_segment(segment, out, count);
}

void SectorTreeNode::collect_in_view(View3D* view, Sector** out, int32_t& count) const {
    if (view->test_box(box) == 0 || view->is_box_occluded(box)) return;
    if (sector && sector->enabled && sector->scene) out[count++] = sector;
    if (left) left->collect_in_view(view, out, count);
    if (right) right->collect_in_view(view, out, count);
}
