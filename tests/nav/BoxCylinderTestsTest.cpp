// Oriented boxes against box faces and boxes, standing and moving, and the wedge overlaps;
// the box-against-box and face-sweep tests checked against brute force on random boxes.
#include "nav/BoxCylinderTests.h"
#include "nav/PrimitiveTests.h"
#include "CollisionSampler.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {
// The faces of the box [0, e] in the order the box sweep tries them.
const D3DVECTOR FACE_BOX = {2, 3, 1};
const PlaneEq FACES[6] = {{0, 0, 1, -FACE_BOX.z}, {0, 0, -1, 0}, {1, 0, 0, -FACE_BOX.x},
                          {0, 1, 0, -FACE_BOX.y}, {-1, 0, 0, 0}, {0, -1, 0, 0}};
} // namespace

TEST(BoxCylinderTests, FaceOverlap) {
    const D3DVECTOR e = FACE_BOX;
    struct Case {
        const char* what;
        OBox box;
        int face;
        bool overlaps;
    } cases[] = {
        {"wholly above the top", sampler::turned({1, 1.5f, 2}, 1, 1, 1, 0), 0, false},
        {"across the top", sampler::turned({1, 1.5f, 1.2f}, 1, 1, 1, 30), 0, true},
        {"resting on the top", sampler::turned({1, 1.5f, 1.5f}, 1, 1, 1, 0), 0, true},
        {"in the top's plane, beside it", sampler::turned({3.2f, 1.5f, 1}, 1, 1, 1, 45), 0, false},
        {"corner through the -x face", sampler::turned({-0.6f, 1.5f, 0.5f}, 1, 1, 1, 45), 4, true},
        {"beside the -x face's corner", sampler::turned({-0.6f, -0.75f, 0.5f}, 1, 1, 1, 45), 4, false},
        {"the bottom, box below", sampler::turned({1, 1, -0.4f}, 1, 1, 1, 10), 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxCylinderTests::obox_face_overlap(c.box, FACES[c.face], e), c.overlaps) << c.what;
}

TEST(BoxCylinderTests, FaceSweep) {
    const D3DVECTOR e = FACE_BOX;
    struct Case {
        const char* what;
        OBox box;
        D3DVECTOR move;
        int face;
        bool hit;
        float t;
    } cases[] = {
        // Unturned, straight down onto the top: two axes parallel, the bottom face reaches z = 1.
        {"flat onto the top", sampler::turned({1, 1.5f, 3}, 1, 1, 1, 0), {0, 0, -4}, 0, true, 0.375f},
        {"flat, beside the top", sampler::turned({3, 1.5f, 3}, 1, 1, 1, 0), {0, 0, -4}, 0, false, 0},
        {"flat, overlapping only at the top's edge",
         sampler::turned({2.5f, 1.5f, 3}, 1, 1, 1, 0),
         {0, 0, -4},
         0,
         true,
         0.375f},
        // Turned about z: a vertical edge leads into the -x face.
        {"edge into the -x face",
         sampler::turned({-3, 1.5f, 0.5f}, 1, 1, 1, 45),
         {4, 0, 0},
         4,
         true,
         (3 - 0.70710678f) / 4},
        {"edge passing above the -x face",
         sampler::turned({-3, 1.5f, 2.1f}, 1, 1, 1, 45),
         {4, 0, 0},
         4,
         false,
         0},
        // Tilted about two axes: a corner leads.
        {"corner onto the top",
         {{0.8f, 0.6f, 0.1f}, {-0.6f, 0.8f, 0.2f}, {0.05f, -0.25f, 1}, {1, 1.5f, 3}},
         {0, 0, -3},
         0,
         true,
         -1},
        {"moving away from the top", sampler::turned({1, 1.5f, 3}, 1, 1, 1, 0), {0, 0, 4}, 0, false, 0},
        {"behind the face", sampler::turned({1, 1.5f, 0.5f}, 1, 1, 1, 0), {0, 0, -4}, 0, false, 0},
        // Already through the plane: contact at once only when moving further in.
        {"overlapping, moving in", sampler::turned({1, 1.5f, 1.3f}, 1, 1, 1, 0), {0, 0, -1}, 0, true, 0},
        {"overlapping, moving out", sampler::turned({1, 1.5f, 1.3f}, 1, 1, 1, 0), {0, 0, 1}, 0, false, 0},
        {"overlapping the -x face, moving in",
         sampler::turned({-0.2f, 1.5f, 0.5f}, 1, 1, 1, 0),
         {1, 0, 0},
         4,
         true,
         0},
        {"overlapping the +x face, moving out",
         sampler::turned({2.2f, 1.5f, 0.5f}, 1, 1, 1, 0),
         {1, 0, 0},
         2,
         false,
         0},
    };
    for (const Case& c : cases) {
        float t = sampler::UNTOUCHED;
        EXPECT_EQ(BoxCylinderTests::obox_face_sweep(&t, c.box, c.move, FACES[c.face], e), c.hit) << c.what;
        if (!c.hit) EXPECT_EQ(t, sampler::UNTOUCHED) << c.what;
        if (c.hit && c.t >= 0) EXPECT_NEAR(t, c.t, 1e-5f) << c.what;
    }
}

TEST(BoxCylinderTests, BoxAgainstBox) {
    const BoundBox box = {{0, 0, 0}, {4, 4, 4}};
    struct Case {
        const char* what;
        OBox obox;
        bool overlaps;
    } cases[] = {
        {"inside, touching no face", sampler::turned({2, 2, 2}, 1, 1, 1, 30), true},
        {"around the whole box", sampler::turned({2, 2, 2}, 10, 10, 10, 20), true},
        {"a corner poking in", sampler::turned({5.2f, 2, 2}, 2, 2, 2, 45), true},
        {"beside, turned", sampler::turned({5.5f, 2, 2}, 2, 2, 2, 45), false},
        {"above", sampler::turned({2, 2, 5.1f}, 2, 2, 2, 10), false},
        // A thin plate crossing the box with none of its corners or edges inside: the box's edges
        // pierce it.
        {"plate through the middle", {{20, 0, 0}, {0, 20, 0}, {0, 0, 0.1f}, {2, 2, 2}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxCylinderTests::obox_box_overlap(c.obox, box), c.overlaps) << c.what;
}

TEST(BoxCylinderTests, BoxAgainstBoxAgreesWithSeparatingAxes) {
    std::mt19937 rng(201);
    std::uniform_real_distribution<float> pos(-1.5f, 4.5f), size(0.5f, 3);
    int judged = 0, overlapping = 0;
    for (int i = 0; i < 10000; ++i) {
        const BoundBox box = {{0, 0, 0}, {size(rng), size(rng), size(rng)}};
        const OBox obox = sampler::random_obox(rng, {pos(rng), pos(rng), pos(rng)}, 0.1f, 3, false);
        const float sep = sampler::obox_separation(obox, OBox::from_bounds(box));
        if (std::fabs(sep) < 1e-4f) continue;
        ++judged;
        overlapping += sep < 0;
        ASSERT_EQ(BoxCylinderTests::obox_box_overlap(obox, box), sep < 0)
            << "case " << i << " separation " << sep;
    }
    EXPECT_GT(judged, 9900);
    EXPECT_GT(overlapping, 2000);
    EXPECT_LT(overlapping, 8000);
}

namespace {
// The face rectangle [0, e.u] x [0, e.v] at the face's coordinate, grown by `grow` on u and v,
// clipped by the six half-spaces of the box: true when something is left.
bool bct_rect_meets_box(const OBox& box, const PlaneEq& face, const D3DVECTOR& e, float grow) {
    const int a = face.a != 0 ? 0 : face.b != 0 ? 1 : 2;
    const int u = a == 0 ? 1 : 0, v = a == 2 ? 1 : 2;
    const float n = a == 0 ? face.a : a == 1 ? face.b : face.c;
    const float eu[3] = {e.x, e.y, e.z};
    std::vector<D3DVECTOR> poly;
    for (int k = 0; k < 4; ++k) {
        float p[3];
        p[a] = -face.d / n;
        p[u] = (k == 1 || k == 2) ? eu[u] + grow : -grow;
        p[v] = k >= 2 ? eu[v] + grow : -grow;
        poly.push_back({p[0], p[1], p[2]});
    }
    const D3DVECTOR edges[3] = {box.edge_1, box.edge_2, box.edge_3};
    for (const D3DVECTOR& edge : edges) {
        for (float side : {-1.0f, 1.0f}) {
            // Keep dot(p - centre, side * edge) <= |edge|^2 / 2.
            const D3DVECTOR dir = {edge.x * side, edge.y * side, edge.z * side};
            const float limit = length_sq(edge) / 2 + dot_product(box.center, dir);
            std::vector<D3DVECTOR> out;
            for (size_t k = 0; k < poly.size(); ++k) {
                const D3DVECTOR& p = poly[k];
                const D3DVECTOR& q = poly[(k + 1) % poly.size()];
                const float fp = dot_product(p, dir) - limit, fq = dot_product(q, dir) - limit;
                if (fp <= 0) out.push_back(p);
                if ((fp < 0) != (fq < 0) && fp != fq) {
                    const float s = fp / (fp - fq);
                    out.push_back({p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, p.z + (q.z - p.z) * s});
                }
            }
            poly = out;
            if (poly.empty()) return false;
        }
    }
    return true;
}
} // namespace

// Against brute force: the sampler steps the box toward the face until its nearest point
// crosses the face's plane, narrows that moment down by halving, and then asks whether the box
// there meets the face rectangle (the rectangle clipped by the box's six half-spaces).
TEST(BoxCylinderTests, FaceSweepAgreesWithSampler) {
    std::mt19937 rng(2011);
    std::uniform_real_distribution<float> unit(0, 1), spread(-1, 1);
    const D3DVECTOR e = FACE_BOX;
    int judged = 0, hits = 0;
    for (int i = 0; i < 10000; ++i) {
        const PlaneEq& face = FACES[i % 6];
        const D3DVECTOR n = {face.a, face.b, face.c};
        // Start in front of the face, within a few units, moving roughly toward it.
        const D3DVECTOR mid = {e.x / 2, e.y / 2, e.z / 2};
        const float out = 1.5f + 2 * unit(rng);
        const D3DVECTOR start = {mid.x + n.x * (out + e.x / 2) + 2 * spread(rng),
                                 mid.y + n.y * (out + e.y / 2) + 2 * spread(rng),
                                 mid.z + n.z * (out + e.z / 2) + 2 * spread(rng)};
        OBox box = sampler::random_obox(rng, start, 0.2f, 1.5f, false);
        const D3DVECTOR move = {-n.x * 4 * unit(rng) + 2 * spread(rng),
                                -n.y * 4 * unit(rng) + 2 * spread(rng),
                                -n.z * 4 * unit(rng) + 2 * spread(rng)};
        const float reach = (std::fabs(dot_product(box.edge_1, n)) + std::fabs(dot_product(box.edge_2, n)) +
                             std::fabs(dot_product(box.edge_3, n))) /
                            2;
        auto gap = [&](float t) {
            const D3DVECTOR c = sampler::at(box.center, move, t);
            return dot_product(c, n) + face.d - reach;
        };
        if (gap(0) < 1e-3f) continue; // starts on the plane: the tables cover it
        // The sampler's plane crossing.
        int step = -1;
        for (int k = 0; k <= 1000 && step < 0; ++k)
            if (gap(k / 1000.0f) <= 0) step = k;
        bool hit = false;
        float when = 0;
        if (step > 0) {
            float lo = (step - 1) / 1000.0f, hi = step / 1000.0f;
            for (int k = 0; k < 30; ++k)
                (gap((lo + hi) / 2) > 0 ? lo : hi) = (lo + hi) / 2;
            when = hi;
            const OBox there = sampler::moved(box, move, when + 1e-6f);
            const bool wide = bct_rect_meets_box(there, face, e, 1e-3f);
            const bool narrow = bct_rect_meets_box(there, face, e, -1e-3f);
            if (wide != narrow) continue; // grazes the rectangle's border
            hit = wide;
        }
        ++judged;
        hits += hit;
        float t = sampler::UNTOUCHED;
        const bool got = BoxCylinderTests::obox_face_sweep(&t, box, move, face, e);
        ASSERT_EQ(got, hit) << "case " << i << " sampler t " << when;
        if (hit) ASSERT_NEAR(t, when, 1e-3f) << "case " << i;
    }
    EXPECT_GT(judged, 9000);
    EXPECT_GT(hits, 500);
}

TEST(BoxCylinderTests, WedgeOverlaps) {
    // The wedge x >= 0 and y >= 0 (planes facing +x and +y).
    const PlaneEq px = {1, 0, 0, 0}, py = {0, 1, 0, 0};
    const BoundBox box = {{0, 0, 0}, {2, 2, 2}};
    struct Case {
        const char* what;
        bool got, want;
    } cases[] = {
        {"cylinders in the wedge",
         BoxCylinderTests::cylinders_overlap_in_wedge({3, 3, 0}, 1, 2, px, py, {4.9f, 3, 0.5f}, 1, 2), true},
        {"cylinders touching, behind a plane",
         BoxCylinderTests::cylinders_overlap_in_wedge({-3, 3, 0}, 1, 2, px, py, {-5, 3, 0}, 1, 2), false},
        {"cylinders reaching into the wedge",
         BoxCylinderTests::cylinders_overlap_in_wedge({-0.5f, 3, 0}, 1, 2, px, py, {1, 3, 0}, 1, 2), true},
        {"cylinders stacked apart",
         BoxCylinderTests::cylinders_overlap_in_wedge({3, 3, 0}, 1, 2, px, py, {3, 3, 2.1f}, 1, 2), false},
        {"sphere at a cylinder's side",
         BoxCylinderTests::cylinder_sphere_overlap_in_wedge({3, 3, 0}, 1, 2, px, py, {4.5f, 3, 0}, 1), true},
        {"sphere behind a plane",
         BoxCylinderTests::cylinder_sphere_overlap_in_wedge({0.5f, 3, 0}, 1, 2, px, py, {-1.2f, 3, 0}, 1),
         false},
        // Above the cap, its cross-section there is 0.6: it reaches 0.6 past its centre, not 1.
        {"sphere over the cap, behind by its section",
         BoxCylinderTests::cylinder_sphere_overlap_in_wedge({0.5f, 3, 0}, 1, 2, px, py, {-0.7f, 3, 1.8f}, 1),
         false},
        {"sphere over the cap, within its section",
         BoxCylinderTests::cylinder_sphere_overlap_in_wedge({0.5f, 3, 0}, 1, 2, px, py, {-0.5f, 3, 1.8f}, 1),
         true},
        {"cylinder at the box's side",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({2.5f, 1, 1}, 1, 2, px, py, box), true},
        {"cylinder off the box's corner",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({2.8f, 2.8f, 1}, 1, 2, px, py, box), false},
        {"cylinder at the box's corner",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({2.6f, 2.6f, 1}, 1, 2, px, py, box), true},
        {"cylinder above the box",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({1, 1, 4.1f}, 1, 2, px, py, box), false},
        // A plane through the box's middle facing -x: only the half x <= 1 counts.
        {"cylinder at the box's cut-off half",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({2.5f, 1, 1}, 1, 2, {-1, 0, 0, 1}, py, box), false},
        {"cylinder at the box's kept half",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({-0.5f, 1, 1}, 1, 2, {-1, 0, 0, 1}, py, box), true},
        {"box wholly behind a plane",
         BoxCylinderTests::cylinder_box_overlap_in_wedge({1, 1, 1}, 1, 2, {-1, 0, 0, -3}, py, box), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}
