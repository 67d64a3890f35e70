#pragma once
// Brute-force references for the collision tests: exact static separations of the shape pairs
// (negative or zero when they overlap) and a sampler that steps a sweep through 1,000 positions
// to find the first one in contact.
#include "nav/Geometry.h"
#include "render/BoundBox.h"
#include "render/Math3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <random>

namespace sampler {

// What t holds before a sweep in the tests: a sweep that answers false must leave it so.
constexpr float UNTOUCHED = -7;

inline D3DVECTOR at(const D3DVECTOR& p, const D3DVECTOR& v, float t) {
    return {p.x + v.x * t, p.y + v.y * t, p.z + v.z * t};
}

// An upright box of the given size turned by `degrees` about z.
inline OBox turned(const D3DVECTOR& centre, float sx, float sy, float sz, float degrees) {
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    return {{c * sx, s * sx, 0}, {-s * sy, c * sy, 0}, {0, 0, sz}, centre};
}

// A table of sweeps with their answers: t must be `t` on a hit and stay untouched otherwise.
struct SweepCase {
    const char* what;
    std::function<bool(float*)> sweep;
    bool hit;
    float t;
};

template <size_t N> void check_sweeps(const SweepCase (&cases)[N], float tolerance) {
    for (const SweepCase& c : cases) {
        float t = UNTOUCHED;
        EXPECT_EQ(c.sweep(&t), c.hit) << c.what;
        EXPECT_NEAR(t, c.hit ? c.t : UNTOUCHED, tolerance) << c.what;
    }
}

inline OBox moved(const OBox& b, const D3DVECTOR& v, float t) {
    OBox r = b;
    r.center = at(b.center, v, t);
    return r;
}

// An oriented box with edges of the given lengths, turned about z only (upright) or freely.
inline OBox random_obox(std::mt19937& rng, const D3DVECTOR& centre, float min_edge, float max_edge,
                        bool upright) {
    std::uniform_real_distribution<float> len(min_edge, max_edge), unit(-1, 1), angle(0, 6.2831853f);
    D3DMATRIX m;
    if (upright) {
        matrix_rotation_z(m, angle(rng));
    } else {
        Quaternion q = {unit(rng), unit(rng), unit(rng), unit(rng)};
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = {q.x / n, q.y / n, q.z / n, q.w / n};
        matrix_from_quaternion(m, q);
    }
    const float a = len(rng), b = len(rng), c = len(rng);
    return {{m._11 * a, m._12 * a, m._13 * a},
            {m._21 * b, m._22 * b, m._23 * b},
            {m._31 * c, m._32 * c, m._33 * c},
            centre};
}

// Separation of two oriented boxes along the 15 separating axes: the largest gap found
// (positive when apart, at most 0 when they overlap). The axes are worked out once, so that
// the box `a` can be moved along a displacement cheaply.
class BoxPair {
public:
    BoxPair(const OBox& a, const OBox& b) {
        const D3DVECTOR ea[3] = {a.edge_1, a.edge_2, a.edge_3}, eb[3] = {b.edge_1, b.edge_2, b.edge_3};
        D3DVECTOR axes[15];
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            axes[n++] = ea[i];
            axes[n++] = eb[i];
            for (int j = 0; j < 3; ++j)
                cross_product(axes[n++], ea[i], eb[j]);
        }
        for (int k = 0; k < n; ++k) {
            const float l = length(axes[k]);
            if (l < 1e-4f) continue;
            const D3DVECTOR u = {axes[k].x / l, axes[k].y / l, axes[k].z / l};
            float r = 0;
            for (int i = 0; i < 3; ++i)
                r += (std::fabs(dot_product(ea[i], u)) + std::fabs(dot_product(eb[i], u))) / 2;
            unit[count] = u;
            reach[count] = r;
            ++count;
        }
        d = {b.center.x - a.center.x, b.center.y - a.center.y, b.center.z - a.center.z};
    }
    // With `a` moved by v * t.
    float separation(const D3DVECTOR& v, float t) const {
        const D3DVECTOR e = {d.x - v.x * t, d.y - v.y * t, d.z - v.z * t};
        float best = -1e30f;
        for (int k = 0; k < count; ++k)
            best = std::max(best, std::fabs(dot_product(e, unit[k])) - reach[k]);
        return best;
    }

private:
    D3DVECTOR unit[15];
    float reach[15];
    int count = 0;
    D3DVECTOR d;
};

inline float obox_separation(const OBox& a, const OBox& b) {
    return BoxPair(a, b).separation({0, 0, 0}, 0);
}

// Distance from a point to a vertical cylinder (0 inside).
inline float point_cylinder_distance(const D3DVECTOR& p, const D3DVECTOR& c, float r, float h) {
    const float radial = std::max(0.0f, std::hypot(p.x - c.x, p.y - c.y) - r);
    const float vertical = std::max(0.0f, std::fabs(p.z - c.z) - h / 2);
    return std::hypot(radial, vertical);
}

inline float footprint_distance(float x, float y, const BoundBox& b) {
    const float gx = std::max({b.min.x - x, 0.0f, x - b.max.x}),
                gy = std::max({b.min.y - y, 0.0f, y - b.max.y});
    return std::hypot(gx, gy);
}

// Steps t through 0, 1/1000, ..., 1: `hit` when some step is in contact (separation <= 0),
// `t` the first such step, `closest` the smallest separation met up to 50 steps past it. The
// separations change no faster than the distance travelled (`travel` over the whole step), so
// steps that cannot reach half the present separation are passed over.
struct Sampled {
    bool hit = false;
    float t = 0;
    float closest = 1e30f;
};

template <class Separation> Sampled sample(Separation separation, float travel) {
    Sampled s;
    int last = 1000;
    for (int i = 0; i <= last;) {
        const float t = i / 1000.0f;
        const float sep = separation(t);
        s.closest = std::min(s.closest, sep);
        if (sep <= 0 && !s.hit) {
            s.hit = true;
            s.t = t;
            last = std::min(1000, i + 50);
        }
        int step = 1;
        if (sep > 0 && travel > 0) step = std::max(1, int(sep / (2 * travel) * 1000));
        i += step;
    }
    return s;
}

// Checks one sweep against the sampler; false when the case lies too near grazing to judge
// (within 1e-4 plus one step's travel). Mismatches are counted, with the first few described.
struct Tally {
    int judged = 0, hit = 0, wrong = 0;
};

template <class Separation>
void judge(Tally& tally, const char* what, bool got, float t, float travel, Separation separation) {
    const Sampled s = sample(separation, travel);
    if (std::fabs(s.closest) < 1e-4f + travel / 1000) return;
    ++tally.judged;
    tally.hit += s.hit;
    const bool ok = got == s.hit && (!got || (t >= s.t - 1e-3f - 1e-5f && t <= s.t + 1e-5f));
    if (!ok) {
        if (++tally.wrong <= 5)
            ADD_FAILURE() << what << ": answered " << got << " t " << t << ", sampler " << s.hit << " t "
                          << s.t << " closest " << s.closest;
    }
}

} // namespace sampler
