// Sweeps between boxes, axis-aligned and oriented, by hand-made cases and against a sampler on
// random boxes.
#include "nav/BoxSweeps.h"
#include "nav/PrimitiveTests.h"
#include "CollisionSampler.h"

#include <gtest/gtest.h>

#include <random>

// Checks the four box sweeps, first on placements whose contact time can be worked out by hand,
// then on random ones judged by the distance between the boxes along the move. Each sweep returns
// whether there is contact and writes the time through its pointer as a fraction of the move, 0
// being the start. The table entries pair a call with the expected answer and time, and
// sampler::check_sweeps runs them. The random test shares one move and one set of boxes among all
// four sweeps, and keeps a separate tally for each.
TEST(BoxSweeps, Cases) {
    const BoundBox unit = {{0, 0, 0}, {1, 1, 1}};
    const BoundBox ahead = {{5, 0, 0}, {6, 1, 1}};
    const BoundBox big = {{0, 0, 0}, {4, 4, 4}};
    const sampler::SweepCase cases[] = {
        {"boxes: straight ahead",
         [&](float* t) {
             // The gap from x = 1 to x = 5 is 4, and 4 of a move of 10 gives 0.4.
             return BoxSweeps::box_box_sweep(t, unit, {10, 0, 0}, ahead);
         },
         true, 0.4f},
        {"boxes: beside",
         [&](float* t) {
             // The y ranges 0 to 1 and 2 to 3 are apart and the move has no y part, so no time can
             // bring them together.
             return BoxSweeps::box_box_sweep(t, unit, {10, 0, 0}, {{5, 2, 0}, {6, 3, 1}});
         },
         false, 0},
        {"boxes: still within the extent of a motionless axis",
         [&](float* t) {
             return BoxSweeps::box_box_sweep(t, {{0, 0, 0}, {1, 10, 1}}, {10, 0, 0}, {{5, 2, 0}, {6, 3, 1}});
         },
         true, 0.4f},
        {"boxes: stopping short",
         [&](float* t) {
             // The move covers 3 of the gap of 4, so contact would come after its end and does not
             // count.
             return BoxSweeps::box_box_sweep(t, unit, {3, 0, 0}, ahead);
         },
         false, 0},
        {"boxes: overlapping",
         [&](float* t) {
             // The boxes overlap at the start, so the answer is a hit at 0 even though the move
             // leads away.
             return BoxSweeps::box_box_sweep(t, unit, {-3, 0, 0}, {{0.5f, 0.5f, 0.5f}, {2, 2, 2}});
         },
         true, 0},
        {"boxes: touching faces, moving along them",
         [&](float* t) {
             // Sharing the plane x = 1 already counts as contact, although the move never presses
             // the boxes together.
             return BoxSweeps::box_box_sweep(t, unit, {0, 3, 0}, {{1, 0, 0}, {2, 1, 1}});
         },
         true, 0},
        // An oriented box inside the still one: the start flag answers at once; without it no face
        // is ever reached from inside.
        {"inside, flag set",
         [&](float* t) {
             return BoxSweeps::obox_box_sweep(t, sampler::turned({2, 2, 2}, 1, 1, 1, 30), {5, 0, 0}, big,
                                              true);
         },
         true, 0},
        {"inside, flag clear",
         [&](float* t) {
             return BoxSweeps::obox_box_sweep(t, sampler::turned({2, 2, 2}, 1, 1, 1, 30), {5, 0, 0}, big,
                                              false);
         },
         false, 0},
        {"a corner inside, flag set",
         [&](float* t) {
             // The centre is outside at x = 4.6, but the turned box reaches 0.707 back to about
             // 3.89, inside the face at x = 4. With the flag set that is a hit at 0, even moving
             // away.
             return BoxSweeps::obox_box_sweep(t, sampler::turned({4.6f, 2, 2}, 1, 1, 1, 45), {5, 0, 0}, big,
                                              true);
         },
         true, 0},
        // Falling flat onto the top of a box away from the origin (the faces are moved to it).
        {"falling onto the top",
         [&](float* t) {
             // The box is 2 high, so its bottom starts at z = 15; it meets the top at 14 after 1
             // of 4 units.
             return BoxSweeps::obox_box_sweep(t, sampler::turned({12, 12, 16}, 1, 1, 2, 20), {0, 0, -4},
                                              {{10, 10, 10}, {14, 14, 14}}, false);
         },
         true, 0.25f},
        // A turned box moving along +x into the -x face of the still box: its leading vertical
        // edge (0.707 ahead of its centre) reaches x = 0.
        {"turned, into a side",
         [&](float* t) {
             return BoxSweeps::obox_box_sweep(t, sampler::turned({-3, 2, 2}, 1, 1, 1, 45), {4, 0, 0}, big,
                                              false);
         },
         true, (3 - 0.70710678f) / 4},
        {"oriented pair, circles never meet",
         [&](float* t) {
             // Seen from above, each unit square fits in a circle of radius 0.707. The centres
             // start 5 apart and the move along y only widens that, so the circles, 1.414
             // together, never touch.
             return BoxSweeps::obox_obox_sweep(t, sampler::turned({0, 0, 0}, 1, 1, 1, 10), {0, 5, 0},
                                               sampler::turned({5, 0, 0}, 1, 1, 1, 30));
         },
         false, 0},
        {"oriented pair, head-on",
         [&](float* t) {
             // The moving face starts at x = 0.5 and the still box's nearest edge is at 5 - 0.707
             // = 4.293, so 3.793 of 8 units are travelled, about 0.474.
             return BoxSweeps::obox_obox_sweep(t, sampler::turned({0, 0, 0}, 1, 1, 1, 0), {8, 0, 0},
                                               sampler::turned({5, 0, 0}, 1, 1, 1, 45));
         },
         true, (5 - 0.70710678f - 0.5f) / 8},
        // The still box's corner leads into the moving box's face: found from the moving box's frame.
        {"oriented against a box, its corner leading",
         [&](float* t) {
             // The moving face spans y from -1.5 to 2.5 and so covers the still box's whole side.
             // It starts at x = -2.5 and reaches x = 0 after 2.5 of 4 units.
             return BoxSweeps::obox_box_sweep_both(t, sampler::turned({-3, 0.5f, 0.5f}, 1, 4, 1, 0),
                                                   {4, 0, 0}, {{0, 0, 0}, {1, 1, 1}});
         },
         true, 0.625f},
        {"box against an oriented box",
         [&](float* t) {
             // The face at x = -3 meets the turned box's edge at x = -0.707 after 2.293 of 8
             // units, about 0.287.
             return BoxSweeps::box_obox_sweep(t, {{-4, -0.5f, -0.5f}, {-3, 0.5f, 0.5f}}, {8, 0, 0},
                                              sampler::turned({0, 0, 0}, 1, 1, 1, 45));
         },
         true, (3 - 0.70710678f) / 8},
    };
    sampler::check_sweeps(cases, 1e-5f);
}

// Random upright boxes (turned about z only, as the actors' boxes stand) against the sampler.
TEST(BoxSweeps, AgreeWithSampler) {
    // The fixed seed repeats the same placements from run to run with a given standard library, so
    // a failing case can be found again.
    std::mt19937 rng(202);
    std::uniform_real_distribution<float> pos(-4, 4), move(-6, 6), size(0.3f, 2.5f);
    // Tallies and names share one index, in the order in which the sweeps are called below.
    sampler::Tally tallies[4];
    const char* names[4] = {"box_box_sweep", "obox_box_sweep_both", "obox_obox_sweep", "box_obox_sweep"};
    for (int i = 0; i < 10000; ++i) {
        const D3DVECTOR v = {move(rng), move(rng), move(rng) / 3};
        const float travel = length(v);
        // The two corners come from separate draws, so the box always contains the origin but is
        // usually not centred on it.
        const BoundBox still = {{-size(rng) / 2, -size(rng) / 2, -size(rng) / 2},
                                {size(rng) / 2, size(rng) / 2, size(rng) / 2}};
        const D3DVECTOR start = {pos(rng), pos(rng), pos(rng) / 2};
        const float hx = size(rng) / 2, hy = size(rng) / 2, hz = size(rng) / 2;
        const BoundBox moving = {{start.x - hx, start.y - hy, start.z - hz},
                                 {start.x + hx, start.y + hy, start.z + hz}};
        const OBox a = sampler::random_obox(rng, start, 0.3f, 2.5f, true);
        // Its centre stays within 1 of the origin in x and y, which keeps it near the middle of
        // the starting area so that enough moves reach it.
        const OBox b = sampler::random_obox(rng, {pos(rng) / 4, pos(rng) / 4, 0}, 0.3f, 2.5f, true);
        // The same axis-aligned boxes in oriented form, so that one separation measure serves all
        // four pairings.
        const OBox still_o = OBox::from_bounds(still), moving_o = OBox::from_bounds(moving);
        // A single pair that starts closer than 1e-3 drops the whole round, so the four sweeps are
        // tried on the same rounds.
        if (sampler::obox_separation(moving_o, still_o) < 1e-3f ||
            sampler::obox_separation(a, still_o) < 1e-3f || sampler::obox_separation(a, b) < 1e-3f ||
            sampler::obox_separation(moving_o, b) < 1e-3f)
            continue; // starting in contact: the cases above cover it
        // Set back before each sweep, so that a time left by the previous one cannot pass for this
        // one's result.
        float t = sampler::UNTOUCHED;
        bool got = BoxSweeps::box_box_sweep(&t, moving, v, still);
        // The box pair is built once, when the lambda is created, and reused for each s it is
        // asked about. The move v is held by reference, which is fine because judge gets the
        // lambda within the same round.
        sampler::judge(
            tallies[0], names[0], got, t, travel,
            [&, pair = sampler::BoxPair(moving_o, still_o)](float s) { return pair.separation(v, s); });
        t = sampler::UNTOUCHED;
        got = BoxSweeps::obox_box_sweep_both(&t, a, v, still);
        sampler::judge(tallies[1], names[1], got, t, travel,
                       [&, pair = sampler::BoxPair(a, still_o)](float s) { return pair.separation(v, s); });
        t = sampler::UNTOUCHED;
        got = BoxSweeps::obox_obox_sweep(&t, a, v, b);
        sampler::judge(tallies[2], names[2], got, t, travel,
                       [&, pair = sampler::BoxPair(a, b)](float s) { return pair.separation(v, s); });
        t = sampler::UNTOUCHED;
        got = BoxSweeps::box_obox_sweep(&t, moving, v, b);
        sampler::judge(tallies[3], names[3], got, t, travel,
                       [&, pair = sampler::BoxPair(moving_o, b)](float s) { return pair.separation(v, s); });
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(tallies[k].wrong, 0) << names[k];
        // Without these lower limits the test could pass with nearly all rounds skipped, or with
        // moves that hardly ever hit.
        EXPECT_GT(tallies[k].judged, 5000) << names[k];
        EXPECT_GT(tallies[k].hit, 500) << names[k];
    }
}
