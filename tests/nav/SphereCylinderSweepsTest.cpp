// Sweeps of vertical cylinders and spheres against boxes, cylinders and spheres, the reversed
// forms in which the box or cylinder moves, and the brute-force cross-check of each family.
#include "nav/PrimitiveTests.h"
#include "nav/SphereCylinderSweeps.h"
#include "CollisionSampler.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using SCS = SphereCylinderSweeps;

// The expected number in a case is the fraction of the move vector at which contact begins.
// Positions are centres, so a cylinder of height 2 at z 5 spans z 4 to 6.
TEST(SphereCylinderSweeps, Cases) {
    const BoundBox box = {{0, 0, 0}, {2, 2, 3}};
    const BoundBox cube = {{0, 0, 0}, {2, 2, 2}};
    const D3DVECTOR origin = {0, 0, 0};
    // An upright box turned 90 degrees: the same cube as `cube`, as an oriented box.
    const OBox turned_cube = {{0, 2, 0}, {-2, 0, 0}, {0, 0, 2}, {1, 1, 1}};
    const sampler::SweepCase cases[] = {
        // A cylinder of radius 0.5, height 2 falling onto the box's top: bottom 4, top 3.
        {"cylinder falling onto a box",
         [&](float* t) {
             return SCS::cylinder_box_sweep(t, {1, 1, 5}, 0.5f, 2, {0, 0, -4}, box);
         },
         true, 0.25f},
        {"cylinder falling past the box's corner",
         [&](float* t) {
             // The centre is 0.4 past the corner on both axes. Either overhang alone is under the
             // radius, but the corner is hypot(0.4, 0.4) = 0.566 away, more than 0.5. Growing the
             // box by the radius without rounding its corners would report a hit here.
             return SCS::cylinder_box_sweep(t, {2.4f, 2.4f, 5}, 0.5f, 2, {0, 0, -4}, box);
         },
         false, 0},
        {"cylinder falling onto the box's corner",
         [&](float* t) {
             // With 0.3 on both axes the corner is 0.424 away, inside the radius, so the bottom
             // lands on the top face after the same 1 of 4 units.
             return SCS::cylinder_box_sweep(t, {2.3f, 2.3f, 5}, 0.5f, 2, {0, 0, -4}, box);
         },
         true, 0.25f},
        {"cylinder rising into a box from below",
         [&](float* t) {
             // The cylinder's top starts at -3 + 1 = -2 and meets the box's bottom at 0, which is
             // 2 of 4 units.
             return SCS::cylinder_box_sweep(t, {1, 1, -3}, 0.5f, 2, {0, 0, 4}, box);
         },
         true, 0.5f},
        {"cylinder into a side",
         [&](float* t) {
             return SCS::cylinder_box_sweep(t, {-3, 1, 1}, 0.5f, 1, {8, 0, 0}, box);
         },
         true, 2.5f / 8},
        // Along +x beside the box, 0.3 past its y side: the -x face only marks the corner edge at
        // (0, 2), whose circle the centre meets at x = -0.4.
        {"cylinder past a corner edge",
         [&](float* t) {
             // The circle gives 0.5² - 0.3² = 0.4², hence the centre at x = -0.4, 2.6 units from
             // its start at -3. Testing the face alone would give 2.5 / 8, too early.
             return SCS::cylinder_box_sweep(t, {-3, 2.3f, 1}, 0.5f, 1, {8, 0, 0}, box);
         },
         true, 2.6f / 8},
        {"cylinder passing above",
         [&](float* t) {
             // The bottom is at 4.1 - 1 = 3.1, just over the box's top at 3, while the footprints
             // do cross.
             return SCS::cylinder_box_sweep(t, {-3, 1, 4.1f}, 0.5f, 2, {8, 0, 0}, box);
         },
         false, 0},
        {"cylinder inside the box, not moving",
         [&](float* t) {
             // A zero move must still answer: overlap at the start is a hit at fraction 0.
             return SCS::cylinder_box_sweep(t, {1, 1, 1}, 0.5f, 1, {0, 0, 0}, box);
         },
         true, 0},
        {"cylinder of radius 0",
         [&](float* t) {
             // The path runs straight through the box, so the miss comes from the zero radius and
             // not from the geometry.
             return SCS::cylinder_box_sweep(t, {1, 1, 5}, 0, 2, {0, 0, -4}, box);
         },
         false, 0},
        {"cylinder of height 0",
         [&](float* t) {
             return SCS::cylinder_box_sweep(t, {1, 1, 5}, 0.5f, 0, {0, 0, -4}, box);
         },
         false, 0},
        {"box moving onto a cylinder",
         [&](float* t) {
             // The first case with the motion reversed: the box rising by 4 closes the same gap of
             // 1, so the fraction is unchanged.
             return SCS::box_cylinder_sweep(t, box, {0, 0, 4}, {1, 1, 5}, 0.5f, 2);
         },
         true, 0.25f},
        {"cylinder into a turned box",
         [&](float* t) {
             return SCS::cylinder_obox_sweep(t, {-3, 1, 1}, 0.5f, 1, {8, 0, 0}, turned_cube);
         },
         true, 2.5f / 8},
        {"turned box onto a cylinder",
         [&](float* t) {
             return SCS::obox_cylinder_sweep(t, turned_cube, {-8, 0, 0}, {-3, 1, 1}, 0.5f, 1);
         },
         true, 2.5f / 8},
        // A sphere of radius 1 against the cube [0, 2]^3 at a face, an edge and a corner.
        {"sphere onto a face",
         [&](float* t) {
             return SCS::sphere_box_sweep(t, {{1, 1, 5}, 1}, {0, 0, -4}, cube);
         },
         true, 0.5f},
        {"sphere onto an edge",
         [&](float* t) {
             // Contact is with the edge at x = y = 2. The centre stops 1 away along the diagonal,
             // 1/√2 = 0.7071 on each axis, so x goes from 4 to 2.7071.
             return SCS::sphere_box_sweep(t, {{4, 4, 1}, 1}, {-4, -4, 0}, cube);
         },
         true, (2 - 0.70710678f) / 4},
        {"sphere onto a corner",
         [&](float* t) {
             // Same idea in three axes: the centre stops 1/√3 = 0.5774 from the corner on each
             // axis.
             return SCS::sphere_box_sweep(t, {{4, 4, 4}, 1}, {-4, -4, -4}, cube);
         },
         true, (2 - 0.57735027f) / 4},
        {"sphere passing a corner",
         [&](float* t) {
             // The move has no z part, so the centre stays 2 above the cube's top, more than the
             // radius.
             return SCS::sphere_box_sweep(t, {{4, 4, 4}, 1}, {-4, 4, 0}, cube);
         },
         false, 0},
        {"sphere resting apart",
         [&](float* t) {
             return SCS::sphere_box_sweep(t, {{5, 5, 5}, 1}, {0, 0, 0}, cube);
         },
         false, 0},
        {"sphere resting near a corner",
         [&](float* t) {
             // Each axis gap is 0.6, under the radius, but the corner is 0.6 * √3 = 1.039 away.
             // This catches a test that checks the axes separately.
             return SCS::sphere_box_sweep(t, {{2.6f, 2.6f, 2.6f}, 1}, {0, 0, 0}, cube);
         },
         false, 0},
        {"sphere resting inside",
         [&](float* t) {
             return SCS::sphere_box_sweep(t, {{1, 1, 1}, 0.5f}, {0, 0, 0}, cube);
         },
         true, 0},
        {"sphere into a turned box",
         [&](float* t) {
             return SCS::sphere_obox_sweep(t, {1, 1, 5}, 1, {0, 0, -4}, turned_cube);
         },
         true, 0.5f},
        {"box moving onto a sphere",
         [&](float* t) {
             return PrimitiveTests::box_sphere_sweep(t, cube, {0, 0, 4}, {{1, 1, 5}, 1});
         },
         true, 0.5f},
        {"turned box moving onto a sphere",
         [&](float* t) {
             return PrimitiveTests::obox_sphere_sweep(t, turned_cube, {0, 0, 4}, {{1, 1, 5}, 1});
         },
         true, 0.5f},
        // Cylinders of radius 1, height 2.
        {"cylinders head-on",
         [&](float* t) {
             return SCS::cylinder_cylinder_sweep(t, {-5, 0, 0}, 1, 2, {8, 0, 0}, origin, 1, 2);
         },
         true, 3.0f / 8},
        {"cylinder falling onto a cylinder",
         [&](float* t) {
             // The centres are 5 apart in z and touch at the sum of the half heights, 2, so 3 of 4
             // units are travelled.
             return SCS::cylinder_cylinder_sweep(t, {0.5f, 0, 5}, 1, 2, {0, 0, -4}, origin, 1, 2);
         },
         true, 0.75f},
        {"cylinders end to end, moving apart",
         [&](float* t) {
             // The end faces coincide exactly at the start. Touching without moving closer is not
             // a hit, here and in the sliding case below.
             return SCS::cylinder_cylinder_sweep(t, {0, 0, 2}, 1, 2, {0, 0, 1}, origin, 1, 2);
         },
         false, 0},
        {"cylinders end to end, sliding across",
         [&](float* t) {
             return SCS::cylinder_cylinder_sweep(t, {0, 0, 2}, 1, 2, {3, 0, 0}, origin, 1, 2);
         },
         false, 0},
        {"cylinder passing above",
         [&](float* t) {
             return SCS::cylinder_cylinder_sweep(t, {-5, 0, 2.5f}, 1, 2, {8, 0, 0}, origin, 1, 2);
         },
         false, 0},
        {"cylinders with radius 0",
         [&](float* t) {
             return SCS::cylinder_cylinder_sweep(t, {-5, 0, 0}, 0, 2, {8, 0, 0}, origin, 1, 2);
         },
         false, 0},
        // A sphere of radius 1 against the cylinder of radius 1, height 2 (top at z = 1).
        {"sphere onto the top",
         [&](float* t) {
             return SCS::sphere_cylinder_sweep(t, {0, 0, 5}, 1, {0, 0, -8}, origin, 1, 2);
         },
         true, 0.375f},
        {"sphere onto the rim",
         [&](float* t) {
             // The centre is 0.5 outside the rim, so it stops √(1 - 0.25) = 0.8660 above the top
             // at z = 1, that is at z = 1.8660.
             return SCS::sphere_cylinder_sweep(t, {1.5f, 0, 5}, 1, {0, 0, -8}, origin, 1, 2);
         },
         true, (5 - 1.8660254f) / 8},
        {"sphere up onto the bottom",
         [&](float* t) {
             return SCS::sphere_cylinder_sweep(t, {0, 0, -5}, 1, {0, 0, 8}, origin, 1, 2);
         },
         true, 0.375f},
        {"sphere into the side",
         [&](float* t) {
             return SCS::sphere_cylinder_sweep(t, {-5, 0, 0}, 1, {8, 0, 0}, origin, 1, 2);
         },
         true, 0.375f},
        {"sphere falling beside",
         [&](float* t) {
             // The axes stay 2.1 apart and the radii add up to 2, so the sphere falls past.
             return SCS::sphere_cylinder_sweep(t, {2.1f, 0, 5}, 1, {0, 0, -8}, origin, 1, 2);
         },
         false, 0},
        {"sphere resting above the rim",
         [&](float* t) {
             // The rim is 0.8 away both outwards and upwards, 1.131 in all, which is more than the
             // radius of 1.
             return SCS::sphere_cylinder_sweep(t, {1.8f, 0, 1.8f}, 1, {0, 0, 0}, origin, 1, 2);
         },
         false, 0},
        {"sphere of radius 0",
         [&](float* t) {
             return SCS::sphere_cylinder_sweep(t, {0, 0, 5}, 0, {0, 0, -8}, origin, 1, 2);
         },
         false, 0},
        {"cylinder moving onto a sphere",
         [&](float* t) {
             return PrimitiveTests::cylinder_sphere_sweep(t, origin, 1, 2, {0, 0, 8}, {{0, 0, 5}, 1});
         },
         true, 0.375f},
    };
    sampler::check_sweeps(cases, 1e-4f);
}

namespace {
float scs_test_box_gap(const D3DVECTOR& c, const BoundBox& b) {
    return std::sqrt(point_box_distance_sq(c.x, c.y, c.z, b));
}

// Distance from a point to an oriented box, through its own axes.
float scs_test_obox_gap(const D3DVECTOR& p, const OBox& b) {
    // The edges are full side vectors and must be perpendicular and of non-zero length, since each
    // is used as an axis and divided by its length.
    const D3DVECTOR e[3] = {b.edge_1, b.edge_2, b.edge_3};
    const D3DVECTOR d = {p.x - b.center.x, p.y - b.center.y, p.z - b.center.z};
    float sum = 0;
    for (const D3DVECTOR& edge : e) {
        const float l = length(edge);
        // The offset along this axis, less half the side, clamped to 0 between the two faces. For
        // a cube of side 2 centred at (1, 1, 1) and the point (1, 1, 5), two axes give 0 and the
        // third 8 / 2 - 1 = 3.
        const float g = std::max(0.0f, std::fabs(dot_product(d, edge)) / l - l / 2);
        sum += g * g;
    }
    return std::sqrt(sum);
}
} // namespace

// Random shapes are swept, and each answer is judged against a separation function of the move
// fraction s, positive while the shapes are apart and zero or less in contact. The functions place
// the shape at s and measure directly, so they share no contact-time formula with the sweeps.
TEST(SphereCylinderSweeps, AgreeWithSampler) {
    // The fixed seed repeats the run. All draws come from this one generator, so adding or
    // reordering a draw changes every later shape.
    std::mt19937 rng(2021);
    std::uniform_real_distribution<float> pos(-4, 4), move(-6, 6), size(0.3f, 2.5f), radius(0.1f, 1.2f);
    const char* names[6] = {"sphere_box_sweep",      "cylinder_box_sweep", "cylinder_cylinder_sweep",
                            "sphere_cylinder_sweep", "sphere_obox_sweep",  "cylinder_obox_sweep"};
    sampler::Tally tallies[6];
    for (int i = 0; i < 10000; ++i) {
        const D3DVECTOR v = {move(rng), move(rng), move(rng) / 2};
        const float travel = length(v);
        const D3DVECTOR c = {pos(rng), pos(rng), pos(rng)};
        const float r = radius(rng), h = size(rng), r2 = radius(rng), h2 = size(rng);
        // Six separate draws: the origin is inside the box, 0.15 to 1.25 from each face, but is
        // seldom its centre.
        const BoundBox box = {{-size(rng) / 2, -size(rng) / 2, -size(rng) / 2},
                              {size(rng) / 2, size(rng) / 2, size(rng) / 2}};
        const D3DVECTOR p = {pos(rng) / 4, pos(rng) / 4, pos(rng) / 4};
        const OBox obox = sampler::random_obox(rng, p, 0.3f, 2.5f, false);
        const OBox upright = sampler::random_obox(rng, p, 0.3f, 2.5f, true);

        auto sphere_box = [&](float s) { return scs_test_box_gap(sampler::at(c, v, s), box) - r; };
        // The larger of the footprint gap and the two vertical gaps. It is zero or less only when
        // footprint and height both overlap, so its sign is right even where it is smaller than
        // the true distance.
        auto cylinder_box = [&](float s) {
            const D3DVECTOR q = sampler::at(c, v, s);
            return std::max(sampler::footprint_distance(q.x, q.y, box) - r,
                            std::max(box.min.z - (q.z + h / 2), (q.z - h / 2) - box.max.z));
        };
        auto cylinders = [&](float s) {
            const D3DVECTOR q = sampler::at(c, v, s);
            return std::max(std::hypot(q.x - p.x, q.y - p.y) - (r + r2), std::fabs(q.z - p.z) - (h + h2) / 2);
        };
        auto sphere_cylinder = [&](float s) {
            return sampler::point_cylinder_distance(sampler::at(c, v, s), p, r2, h2) - r;
        };
        auto sphere_obox = [&](float s) { return scs_test_obox_gap(sampler::at(c, v, s), obox) - r; };
        auto cylinder_obox = [&](float s) {
            // In the upright box's frame the cylinder stays upright: its footprint against the
            // turned rectangle, its height against the box's.
            const D3DVECTOR q = sampler::at(c, v, s);
            // The z part is left out so that the dot products below measure the footprint alone;
            // height is compared separately.
            const D3DVECTOR d = {q.x - upright.center.x, q.y - upright.center.y, 0};
            const float l1 = length(upright.edge_1), l2 = length(upright.edge_2);
            const float g1 = std::max(0.0f, std::fabs(dot_product(d, upright.edge_1)) / l1 - l1 / 2);
            const float g2 = std::max(0.0f, std::fabs(dot_product(d, upright.edge_2)) / l2 - l2 / 2);
            // The box's height is read from edge_3.z, which holds only if edge_3 points straight
            // up, so this needs the upright box.
            return std::max(std::hypot(g1, g2) - r,
                            std::fabs(q.z - upright.center.z) - (h + upright.edge_3.z) / 2);
        };
        // The order here must match names and the switch below, because k selects from all of
        // them.
        const std::function<float(float)> separations[6] = {sphere_box,      cylinder_box, cylinders,
                                                            sphere_cylinder, sphere_obox,  cylinder_obox};
        for (int k = 0; k < 6; ++k) {
            // Shapes that already overlap give a negative value and are skipped too, so each tally
            // can end below 10000.
            if (separations[k](0) < 1e-3f) continue; // starting in contact: the cases cover it
            // Set afresh for each sweep so that a value left by the previous one cannot be taken
            // for this one's answer.
            float t = sampler::UNTOUCHED;
            bool got = false;
            switch (k) {
            case 0:
                got = SCS::sphere_box_sweep(&t, {c, r}, v, box);
                break;
            case 1:
                got = SCS::cylinder_box_sweep(&t, c, r, h, v, box);
                break;
            case 2:
                got = SCS::cylinder_cylinder_sweep(&t, c, r, h, v, p, r2, h2);
                break;
            case 3:
                got = SCS::sphere_cylinder_sweep(&t, c, r, v, p, r2, h2);
                break;
            case 4:
                got = SCS::sphere_obox_sweep(&t, c, r, v, obox);
                break;
            case 5:
                got = SCS::cylinder_obox_sweep(&t, c, r, h, v, upright);
                break;
            }
            sampler::judge(tallies[k], names[k], got, t, travel, separations[k]);
        }
    }
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(tallies[k].wrong, 0) << names[k];
        // The two lower bounds keep the check meaningful: if nearly all samples were skipped or
        // missed, zero wrong answers would prove little.
        EXPECT_GT(tallies[k].judged, 5000) << names[k];
        EXPECT_GT(tallies[k].hit, 300) << names[k];
    }
}
