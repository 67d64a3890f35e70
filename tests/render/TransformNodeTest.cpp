// Transform trees: linking, lazy world matrices, inheritance modes and the dirty rule.
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "MathTestUtil.h"

#include <cstring>
#include <string>

namespace {

D3DMATRIX translation(float x, float y, float z) {
    D3DMATRIX m;
    return matrix_translation(m, D3DVECTOR{x, y, z});
}

// Records the order in which nodes recompute.
std::string trace;
void record(void* name) {
    trace += static_cast<const char*>(name);
}

void set_local(TransformNode& n, const D3DMATRIX& m) {
    n.local = m;
    n.dirty = 1;
}

bool same(const D3DMATRIX& a, const D3DMATRIX& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(TransformNode, NewNodeIsCleanIdentity) {
    TransformNode n;
    EXPECT_TRUE(same(n.world, matrix_identity));
    EXPECT_TRUE(same(n.carried, matrix_identity));
    EXPECT_EQ(n.update(1), 0);
    n.dirty = 1;
    EXPECT_EQ(n.update(1), 1);
    EXPECT_EQ(n.dirty, 0u);
}

TEST(TransformNode, ChildListsStayLinked) {
    TransformNode p, q, a, b, c;
    a.set_parent(&p);
    b.set_parent(&p);
    c.set_parent(&p);
    EXPECT_EQ(p.first_child, &a);
    EXPECT_EQ(p.last_child, &c);
    EXPECT_EQ(b.prev_sibling, &a);
    EXPECT_EQ(b.next_sibling, &c);

    b.set_parent(&p); // same parent: nothing moves
    EXPECT_EQ(a.next_sibling, &b);

    b.set_parent(&q);
    EXPECT_EQ(a.next_sibling, &c);
    EXPECT_EQ(c.prev_sibling, &a);
    EXPECT_EQ(q.first_child, &b);
    EXPECT_EQ(b.prev_sibling, nullptr);
    EXPECT_EQ(b.next_sibling, nullptr);

    a.detach(); // first of the list
    EXPECT_EQ(p.first_child, &c);
    EXPECT_EQ(c.prev_sibling, nullptr);
    c.detach(); // the only one left
    EXPECT_EQ(p.first_child, nullptr);
    EXPECT_EQ(p.last_child, nullptr);
    EXPECT_EQ(c.parent, nullptr);

    // Re-parenting appends at the end and leaves world alone until updated.
    TransformNode r;
    set_local(r, translation(5, 0, 0));
    r.update(0);
    a.set_parent(&q);
    a.set_parent(&r);
    EXPECT_EQ(r.last_child, &a);
    EXPECT_EQ(a.dirty, 0u);
    EXPECT_TRUE(same(a.world, matrix_identity));
    a.dirty = 1;
    a.update(0);
    expect_matrix_near(a.world, translation(5, 0, 0));
}

TEST(TransformNode, UpdateWithParentsRecomputesThePathRootFirst) {
    TransformNode root((void*)"R", record), mid((void*)"M", record), leaf((void*)"L", record),
        sibling((void*)"S", record);
    mid.set_parent(&root);
    sibling.set_parent(&root);
    leaf.set_parent(&mid);
    set_local(root, translation(1, 0, 0));
    set_local(mid, translation(0, 2, 0));
    set_local(leaf, translation(0, 0, 3));
    root.update_tree();
    trace.clear();

    set_local(root, translation(10, 0, 0));
    EXPECT_EQ(leaf.update(1), 1);
    EXPECT_EQ(trace, "RML");
    expect_matrix_near(leaf.world, translation(10, 2, 3));
    EXPECT_EQ(sibling.dirty, 1u); // marked, not recomputed
    expect_matrix_near(sibling.world, translation(1, 0, 0));

    // Without the parents flag a stale parent's old world is used.
    set_local(root, translation(20, 0, 0));
    leaf.dirty = 1;
    trace.clear();
    leaf.update(0);
    EXPECT_EQ(trace, "L");
    expect_matrix_near(leaf.world, translation(10, 2, 3));

    // update_tree walks parents before children and ORs the results.
    trace.clear();
    EXPECT_EQ(root.update_tree(), 1);
    EXPECT_EQ(trace, "RMLS");
    expect_matrix_near(leaf.world, translation(20, 2, 3));
    EXPECT_EQ(root.update_tree(), 0);
}

TEST(TransformNode, InheritanceModes) {
    D3DMATRIX rot;
    matrix_rotation_z(rot, 0.5f);
    TransformNode root;
    set_local(root, rot);
    matrix_set_position(root.local, D3DVECTOR{3, 4, 5});
    const D3DMATRIX w = root.local;
    D3DMATRIX scale = matrix_identity;
    scale._11 = 2, scale._22 = 3, scale._33 = 4;

    // Mode 1 passes the parent's world through, whatever its own local matrix.
    TransformNode pass;
    pass.set_parent(&root);
    pass.mode = 1;
    set_local(pass, scale);
    // Its mode-0 child gets pass's local applied first and the root's world last; the
    // translation is scaled by pass's carried matrix (the root's: identity).
    TransformNode child;
    child.set_parent(&pass);
    set_local(child, translation(1, 1, 1));
    // Mode 2 multiplies like mode 0 but hands the parent's carried matrix on.
    TransformNode keep;
    keep.set_parent(&pass);
    keep.mode = 2;
    set_local(keep, translation(0, 0, 7));

    root.update_tree();
    EXPECT_TRUE(same(pass.world, w));
    D3DMATRIX expect;
    matrix_multiply(expect, scale, translation(1, 1, 1));
    matrix_multiply(expect, w);
    expect_matrix_near(child.world, expect);
    EXPECT_TRUE(same(child.carried, scale));
    matrix_multiply(expect, translation(0, 0, 7), w);
    expect_matrix_near(keep.world, expect);
    EXPECT_TRUE(same(keep.carried, matrix_identity));

    // A mode-1 node whose carried matrix is a scale: child (mode 0) carries scale down, the
    // mode-1 node below it passes it on, and that node's mode-0 child has its translation
    // scaled by the diagonal.
    TransformNode below_child, tip;
    below_child.set_parent(&child);
    below_child.mode = 1;
    D3DMATRIX turn;
    matrix_rotation_x(turn, 0.3f);
    set_local(below_child, turn);
    tip.set_parent(&below_child);
    set_local(tip, translation(1, 1, 1));
    root.update_tree();
    EXPECT_TRUE(same(below_child.carried, scale));
    matrix_multiply(expect, turn, translation(2, 3, 4));
    matrix_multiply(expect, child.world);
    expect_matrix_near(tip.world, expect);

    // Unknown modes leave world and carried alone, but still count as a recomputation.
    TransformNode odd;
    odd.set_parent(&root);
    odd.mode = 7;
    odd.world = translation(9, 9, 9);
    odd.dirty = 1;
    EXPECT_EQ(odd.update(0), 1);
    expect_matrix_near(odd.world, translation(9, 9, 9));
}
