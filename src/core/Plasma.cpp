/*
 * Grows and queries a landscape kept row by row in one array of 16-bit heights. Generation seeds a
 * private random stream, draws or keeps the corners, then fills midpoints from coarse to fine, by
 * recursion or in whole-grid passes. Both rest on one convention: 0 marks a point not yet computed
 * and computed heights stay in 1..255, so a point shared by neighbouring cells is set once and
 * then reused. The queries find the cell around a real position and blend its corners; they index
 * the array untested, so init or assign must have filled it first.
 */
#include "core/Plasma.h"

#include "core/Mem.h"
#include "core/Misc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

Plasma::Plasma(const Plasma& other) {
    assign(other);
}

Plasma& Plasma::assign(const Plasma& other) {
    // Without this test a self-assignment would release the very array it is about to copy.
    if (this == &other) return *this;
    deinit();
    width = other.width;
    height = other.height;
    roughness = other.roughness;
    amplitude = other.amplitude;
    level = other.level;
    random_seed = other.random_seed;
    if (other.values) {
        size_t bytes = size_t(width + 1) * (height + 1) * sizeof(int16_t);
        values = static_cast<int16_t*>(mem_alloc(bytes));
        std::memcpy(values, other.values, bytes);
    }
    return *this;
}

void Plasma::init(int16_t w, int16_t h, int16_t fill) {
    deinit();
    width = w;
    height = h;
    // Width and height are the largest coordinates, so a 64 by 64 grid holds 65 * 65 = 4225
    // values.
    size_t count = size_t(w + 1) * (h + 1);
    values = static_cast<int16_t*>(mem_alloc(count * sizeof(int16_t)));
    misc.fill16(values, static_cast<uint16_t>(fill), static_cast<int32_t>(count));
}

void Plasma::deinit() {
    mem_del(values);
    width = 0;
    height = 0;
}

// The generator the rest of the game uses for its random stream, kept private here so a
// landscape does not disturb the game's own sequence.
int32_t Plasma::random() {
    // Unsigned arithmetic makes the overflow wrap by definition. From seed 0 the first two draws
    // are 0 and 346.
    random_seed = random_seed * 22695477u + 1;
    return static_cast<int32_t>((random_seed >> 16) & 0x7FFF);
}

void Plasma::generate(int iterative, int32_t rough, int32_t seed) {
    run(iterative, rough, seed, true);
}

void Plasma::regenerate(int iterative, int32_t rough, int32_t seed) {
    run(iterative, rough, seed, false);
}

void Plasma::run(int iterative, int32_t rough, int32_t seed, bool new_corners) {
    if (!values) return;
    // With the factor 8 here and the shift by 18 in displace, the largest offset is rough *
    // amplitude / 2.
    roughness = rough * 8;
    random_seed = static_cast<uint32_t>(seed);
    if (new_corners) {
        // Zeroing marks the whole grid as not computed; regenerate skips this, and also the four
        // corner draws, so the same seed hands its numbers to other points.
        std::fill_n(values, size_t(width + 1) * (height + 1), int16_t(0));
        const int32_t corners[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        for (const auto& c : corners)
            set_height(c[0], c[1], static_cast<int16_t>((random() / 256 * 255 >> 7) + 1));
    }
    level = 0;
    // The two ways visit points in a different order and so give the random numbers to different
    // points: one seed yields two landscapes.
    if (!iterative) {
        subdivide(0, 0, width, height);
        return;
    }
    for (int32_t d = 1; d < 16; ++d) {
        iterate_pass(d);
        // After pass d the intervals are at most two steps wide and their midpoints are set. Width
        // 5 with a height no larger ends after pass 3, since 5 < 8.
        if (width < (1 << d) && height < (1 << d)) break;
    }
}

int16_t Plasma::displace(int32_t mx, int32_t my, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    // The draw is centred on zero. With rough 1 (roughness 8) and amplitude 160, r = 32767 gives
    // 16384 * 1280 >> 18 = 80, and r = 0 gives -80.
    int32_t r = random();
    // 32-bit arithmetic that wraps as the generator always has.
    int32_t offset = static_cast<int32_t>(
                         static_cast<uint32_t>(static_cast<int64_t>(r - 16383) * roughness * amplitude)) >>
                     18;
    int32_t v = offset + ((get_height(ax, ay) + get_height(bx, by) + 1) >> 1);
    // The floor is 1 rather than 0, because a stored 0 would read as not computed and be drawn
    // again.
    if (v >= 256) v = 255;
    if (v <= 0) v = 1;
    set_height(mx, my, static_cast<int16_t>(v));
    return static_cast<int16_t>(v);
}

int16_t Plasma::displace_if_zero(int32_t mx, int32_t my, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    int16_t v = get_height(mx, my);
    return v ? v : displace(mx, my, ax, ay, bx, by);
}

void Plasma::subdivide(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // On an oblong grid the shorter side reaches one step first; its midpoint then coincides with
    // a corner that is already set, and splitting goes on along the longer side.
    if (x2 - x1 <= 1 && y2 - y1 <= 1) return;
    ++level;
    // The scale halves per level: 160, 80, 40 and so on, reaching 0 at level 9, from where
    // midpoints are plain averages.
    amplitude = 320 >> level;
    int32_t xm = (x1 + x2) >> 1, ym = (y1 + y2) >> 1;
    int32_t sum = displace_if_zero(xm, y1, x1, y1, x2, y1);
    sum += displace_if_zero(x2, ym, x2, y1, x2, y2);
    sum += displace_if_zero(xm, y2, x1, y2, x2, y2);
    sum += displace_if_zero(x1, ym, x1, y1, x1, y2);
    // The centre takes no random draw, only the rounded mean of the four edge midpoints: 10, 20,
    // 30 and 41 give 103 >> 2 = 25.
    if (get_height(xm, ym) == 0) set_height(xm, ym, static_cast<int16_t>((sum + 2) >> 2));
    subdivide(x1, y1, xm, ym);
    subdivide(xm, y1, x2, ym);
    subdivide(xm, ym, x2, y2);
    subdivide(x1, ym, xm, y2);
    --level;
}

namespace {
struct Interval {
    int32_t lo, mid, hi;
};

// The intervals of one depth along an axis, in increasing order: depth 1 is the whole
// range, each further depth halves every interval of the one before.
void intervals_at(int32_t last, int32_t depth, std::vector<Interval>& out) {
    out.clear();
    struct Pending {
        int32_t lo, hi, depth;
    };
    std::vector<Pending> stack{{0, last, 1}};
    while (!stack.empty()) {
        Pending p = stack.back();
        stack.pop_back();
        int32_t mid = (p.lo + p.hi) >> 1;
        if (p.depth == depth) {
            out.push_back({p.lo, mid, p.hi});
            continue;
        }
        // The upper half is pushed first so that the lower one is popped first, which keeps the
        // output increasing. A range of 0..5 at depth 2 gives (0, 1, 2) and (2, 3, 5).
        stack.push_back({mid, p.hi, p.depth + 1});
        stack.push_back({p.lo, mid, p.depth + 1});
    }
}
} // namespace

void Plasma::iterate_pass(int32_t depth) {
    amplitude = 320 >> depth;
    std::vector<Interval> ys, xs;
    intervals_at(height, depth, ys);
    intervals_at(width, depth, xs);
    for (const Interval& y : ys) {
        for (const Interval& x : xs) {
            displace_if_zero(x.hi, y.mid, x.hi, y.lo, x.hi, y.hi);
            displace_if_zero(x.mid, y.hi, x.lo, y.hi, x.hi, y.hi);
            if (get_height(x.mid, y.mid) != 0) continue;
            // The top and left midpoints need a draw mainly on the grid's border; elsewhere they
            // are the bottom or right midpoint of a cell visited earlier. This relies on the
            // increasing order of the intervals.
            int32_t sum = displace_if_zero(x.mid, y.lo, x.lo, y.lo, x.hi, y.lo);
            sum += displace_if_zero(x.lo, y.mid, x.lo, y.lo, x.lo, y.hi);
            sum += get_height(x.hi, y.mid) + get_height(x.mid, y.hi);
            set_height(x.mid, y.mid, static_cast<int16_t>((sum + 2) >> 2));
        }
    }
}

// The lower clamp also lifts points still at 0 to at least 1, so a later regenerate treats them as
// preset.
void Plasma::add_all(int32_t n) {
    size_t count = size_t(width + 1) * (height + 1);
    for (size_t i = 0; values && i < count; ++i)
        values[i] = static_cast<int16_t>(std::clamp(values[i] + n, 1, 255));
}

void Plasma::histogram(int32_t n, const int32_t* thresholds, int32_t* counts) const {
    for (int32_t j = 0; j < n; ++j)
        counts[j] = 0;
    size_t count = size_t(width + 1) * (height + 1);
    for (size_t i = 0; values && i < count; ++i) {
        // Scanning from the top needs ascending thresholds. With 1, 100 and 200, a height of 150
        // counts under 100; a height below the first threshold is not counted.
        for (int32_t j = n - 1; j >= 0; --j) {
            if (values[i] >= thresholds[j]) {
                ++counts[j];
                break;
            }
        }
    }
}

void Plasma::stretch_band(int32_t lo, int32_t hi, int32_t factor) {
    for (int32_t y = 1; y < height; ++y) {
        for (int32_t x = 1; x < width; ++x) {
            // Points are rewritten in place while later ones still test them as neighbours. That
            // is harmless because a changed point was inside the band and is folded back into it,
            // so the test's outcome stays the same.
            bool inside = true;
            for (int32_t ny = y - 1; ny <= y + 1 && inside; ++ny)
                for (int32_t nx = x - 1; nx <= x + 1 && inside; ++nx) {
                    int32_t v = get_height(nx, ny);
                    inside = v >= lo && v <= hi;
                }
            if (!inside) continue;
            int32_t v = get_height(x, y);
            // The scaling keeps 16 bits; the reflection then folds it back into the band.
            int32_t s = static_cast<int16_t>(factor >= 0 ? lo + (v - lo) * factor : hi + (hi - v) * factor);
            // Each overshoot is mirrored at the bound it crossed. In the band 50..100 with factor
            // 3, height 70 scales to 110 and folds to 90.
            while (s < lo || s > hi)
                s = s > hi ? hi - (s - hi) : lo + (lo - s);
            set_height(x, y, static_cast<int16_t>(s));
        }
    }
}

float Plasma::slope_x(int32_t x, int32_t y) const {
    // The borders use a one-sided three-point formula that is exact for parabolas, like the
    // central difference inside. Heights 10, 13, 18 give slope 2 at the first point and 4 at the
    // second.
    if (x == 0) return (4.0f * get_height(1, y) - get_height(2, y) - 3.0f * get_height(0, y)) / 2;
    if (x == width) return (get_height(x - 2, y) - 4.0f * get_height(x - 1, y) + 3.0f * get_height(x, y)) / 2;
    return (get_height(x + 1, y) - get_height(x - 1, y)) / 2.0f;
}

float Plasma::slope_y(int32_t x, int32_t y) const {
    if (y == 0) return (4.0f * get_height(x, 1) - get_height(x, 2) - 3.0f * get_height(x, 0)) / 2;
    if (y == height)
        return (get_height(x, y - 2) - 4.0f * get_height(x, y - 1) + 3.0f * get_height(x, y)) / 2;
    return (get_height(x, y + 1) - get_height(x, y - 1)) / 2.0f;
}

// Applies the slope_y formulas to slope_x instead of heights, giving the change of the x slope
// along y.
float Plasma::slope_xy(int32_t x, int32_t y) const {
    if (y == 0) return (4 * slope_x(x, 1) - slope_x(x, 2) - 3 * slope_x(x, 0)) / 2;
    if (y == height) return (slope_x(x, y - 2) - 4 * slope_x(x, y - 1) + 3 * slope_x(x, y)) / 2;
    return (slope_x(x, y + 1) - slope_x(x, y - 1)) / 2;
}

void Plasma::cell(float x, float y, int32_t& xi, int32_t& yi, float& fx, float& fy) const {
    // The cell index stops one short of the border so that its right and lower corners exist; x =
    // width therefore gives a fraction of 1. Positions outside the grid get fractions outside 0..1
    // and are extrapolated.
    xi = std::clamp(static_cast<int32_t>(x), 0, std::max(width - 1, 0));
    yi = std::clamp(static_cast<int32_t>(y), 0, std::max(height - 1, 0));
    fx = x - xi;
    fy = y - yi;
}

float Plasma::height_linear(float x, float y, int split) const {
    int32_t xi, yi;
    float fx, fy;
    cell(x, y, xi, yi, fx, fy);
    float h00 = get_height(xi, yi), h10 = get_height(xi + 1, yi);
    float h01 = get_height(xi, yi + 1), h11 = get_height(xi + 1, yi + 1);
    if (split == 0) {
        // Each triangle starts from its own right-angled corner, and both formulas agree on the
        // diagonal. For corners h00 = 10, h10 = 20, h01 = 30, h11 = 60 at fx 0.75, fy 0.5 this
        // gives 32.5, while split 1 gives 37.5.
        if (fx + fy > 1) return h11 + (h10 - h11) * (1 - fy) + (h01 - h11) * (1 - fx);
        return h00 + fx * (h10 - h00) + fy * (h01 - h00);
    }
    if (split == 1) {
        if (fy - fx > 0) return h01 + (1 - fy) * (h00 - h01) + fx * (h11 - h01);
        return h10 + (1 - fx) * (h00 - h10) + fy * (h11 - h10);
    }
    return 0;
}

float Plasma::height_bicubic(float x, float y, float* dx_out, float* dy_out) const {
    int32_t xi, yi;
    float fx, fy;
    cell(x, y, xi, yi, fx, fy);

    // A position within about 0.001 of a grid point on both axes returns the stored height and its
    // slopes directly, skipping the bicubic work.
    auto near0 = [](float f) { return std::fabs(f) <= 0.001f; };
    auto near1 = [](float f) { return f >= 0.999f && f <= 1.001f; };
    int32_t px = -1, py = -1;
    if (near0(fx) && near0(fy)) {
        px = xi, py = yi;
    } else if (near1(fx) || near1(fy)) {
        if (near1(fx) && near0(fy) && xi + 1 <= width)
            px = xi + 1, py = yi;
        else if (near1(fy) && near0(fx) && yi + 1 <= height)
            px = xi, py = yi + 1;
        else if (near1(fx) && near1(fy) && xi + 1 <= width && yi + 1 <= height)
            px = xi + 1, py = yi + 1;
    }
    if (px >= 0) {
        if (dx_out) *dx_out = slope_x(px, py);
        if (dy_out) *dy_out = slope_y(px, py);
        return get_height(px, py);
    }

    // Hermite bicubic on the unit cell: coefficients a[i][j] of x^i y^j from the values,
    // slopes and cross slopes at the four corners.
    float f[2][2], fxv[2][2], fyv[2][2], fxy[2][2];
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            f[i][j] = get_height(xi + i, yi + j);
            fxv[i][j] = slope_x(xi + i, yi + j);
            fyv[i][j] = slope_y(xi + i, yi + j);
            fxy[i][j] = slope_xy(xi + i, yi + j);
        }
    // Each row turns (value at 0, value at 1, slope at 0, slope at 1) into one power's
    // coefficient. Values 10 and 13 with slopes 2 and 4 give 10 + 2x + x^2 and no cubic term.
    const float m[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {-3, 3, -2, -1}, {2, -2, 1, 1}};
    // Rows follow that same order along x and columns along y, so one matrix serves both axes: t =
    // m * k resolves x, then a = t * m transposed resolves y.
    const float k[4][4] = {{f[0][0], f[0][1], fyv[0][0], fyv[0][1]},
                           {f[1][0], f[1][1], fyv[1][0], fyv[1][1]},
                           {fxv[0][0], fxv[0][1], fxy[0][0], fxy[0][1]},
                           {fxv[1][0], fxv[1][1], fxy[1][0], fxy[1][1]}};
    float t[4][4], a[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            t[i][j] = 0;
            for (int l = 0; l < 4; ++l)
                t[i][j] += m[i][l] * k[l][j];
        }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = 0;
            for (int l = 0; l < 4; ++l)
                a[i][j] += t[i][l] * m[j][l];
        }
    const float xp[4] = {1, fx, fx * fx, fx * fx * fx}, yp[4] = {1, fy, fy * fy, fy * fy * fy};
    // Derivatives of the powers; as cells are one unit wide, the resulting slopes are per grid
    // step, like those of slope_x and slope_y.
    const float dxp[4] = {0, 1, 2 * fx, 3 * fx * fx}, dyp[4] = {0, 1, 2 * fy, 3 * fy * fy};
    float h = 0, hx = 0, hy = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            h += a[i][j] * xp[i] * yp[j];
            hx += a[i][j] * dxp[i] * yp[j];
            hy += a[i][j] * xp[i] * dyp[j];
        }
    if (dx_out) *dx_out = hx;
    if (dy_out) *dy_out = hy;
    return h;
}
