#include "nav/Clipping.h"

#include <vector>

int Clipping::outcode_2d(float x, float y, float xmin, float xmax, float ymin, float ymax) {
    int code = 0;
    if (x < xmin) code |= LEFT;
    if (x > xmax) code |= RIGHT;
    if (y < ymin) code |= BELOW;
    if (y > ymax) code |= ABOVE;
    return code;
}

int Clipping::clip_segment_2d(float& x1, float& y1, float& x2, float& y2, float xmin, float xmax, float ymin,
                              float ymax) {
    int c1 = outcode_2d(x1, y1, xmin, xmax, ymin, ymax);
    int c2 = outcode_2d(x2, y2, xmin, xmax, ymin, ymax);
    for (;;) {
        if ((c1 | c2) == 0) return 1;
        if (c1 & c2) return 0;
        // Each move lands exactly on a boundary line and only shortens the segment toward the
        // other end, so no bit comes back and the loop ends.
        const bool first = c1 != 0;
        const int c = first ? c1 : c2;
        float x, y;
        if (c & ABOVE) {
            y = ymax;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (c & BELOW) {
            y = ymin;
            x = x1 + (x2 - x1) * (y - y1) / (y2 - y1);
        } else if (c & RIGHT) {
            x = xmax;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        } else {
            x = xmin;
            y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
        }
        if (first) {
            x1 = x;
            y1 = y;
            c1 = outcode_2d(x1, y1, xmin, xmax, ymin, ymax);
        } else {
            x2 = x;
            y2 = y;
            c2 = outcode_2d(x2, y2, xmin, xmax, ymin, ymax);
        }
    }
}

namespace {
// The codes of a polygon: their AND (shared outside bits) and their OR (0 when all are inside).
struct ClipCodes {
    int all_share;
    int any;
};

ClipCodes clip_polygon_codes(const float* p, int n, float xmin, float xmax, float ymin, float ymax) {
    ClipCodes r = {~0, 0};
    for (int k = 0; k < n; ++k) {
        const int c = Clipping::outcode_2d(p[2 * k], p[2 * k + 1], xmin, xmax, ymin, ymax);
        r.all_share &= c;
        r.any |= c;
    }
    return r;
}

// One clipping pass against the lines coordinate = lo and coordinate = hi on axis `a` (0 for x,
// 1 for y): points between them stay, an edge that crosses a line adds the crossing.
int clip_polygon_pass(const float* in, int n, float* out, int a, float lo, float hi) {
    const int b = 1 - a;
    int count = 0;
    auto crossing = [&](int k, int m, float value) {
        const float ka = in[2 * k + a], kb = in[2 * k + b], ma = in[2 * m + a], mb = in[2 * m + b];
        out[2 * count + a] = value;
        out[2 * count + b] = kb + (mb - kb) * (value - ka) / (ma - ka);
        ++count;
    };
    for (int k = 0; k < n; ++k) {
        const int m = (k + 1) % n;
        const float ka = in[2 * k + a], ma = in[2 * m + a];
        const bool k_low = ka<lo, k_high = ka> hi, m_low = ma<lo, m_high = ma> hi;
        if (k_low) {
            if (!m_low) crossing(k, m, lo);
        } else if (k_high) {
            if (!m_high) crossing(k, m, hi);
        } else {
            out[2 * count] = in[2 * k];
            out[2 * count + 1] = in[2 * k + 1];
            ++count;
        }
        if (m_low && !k_low) crossing(k, m, lo);
        if (m_high && !k_high) crossing(k, m, hi);
    }
    return count;
}
} // namespace

bool Clipping::polygon_overlaps_rect(const float* points, int n, float xmin, float xmax, float ymin,
                                     float ymax) {
    if (n <= 0) return false;
    ClipCodes codes = clip_polygon_codes(points, n, xmin, xmax, ymin, ymax);
    if (codes.all_share) return false;
    if (codes.any == 0) return true;

    // Each pass at most doubles the count; small polygons (the box faces) stay on the stack.
    constexpr int SMALL = 16;
    float small_a[4 * SMALL], small_b[8 * SMALL];
    std::vector<float> big_a, big_b;
    float* first = small_a;
    float* second = small_b;
    if (n > SMALL) {
        big_a.resize(size_t(4) * n);
        big_b.resize(size_t(8) * n);
        first = big_a.data();
        second = big_b.data();
    }
    const int n1 = clip_polygon_pass(points, n, first, 0, xmin, xmax);
    codes = clip_polygon_codes(first, n1, xmin, xmax, ymin, ymax);
    if (n1 == 0 || codes.all_share) return false;
    if (codes.any == 0) return true;
    return clip_polygon_pass(first, n1, second, 1, ymin, ymax) > 0;
}

bool Clipping::segment_meets_box(float x1, float y1, float z1, float x2, float y2, float z2, float xmin,
                                 float xmax, float ymin, float ymax, float zmin, float zmax) {
    float p[2][3] = {{x1, y1, z1}, {x2, y2, z2}};
    int code[2] = {outcode_3d(x1, y1, z1, xmin, xmax, ymin, ymax, zmin, zmax),
                   outcode_3d(x2, y2, z2, xmin, xmax, ymin, ymax, zmin, zmax)};
    // Bit order 1, 2, 4, 8, 16, 32: the plane each bit names, as (axis, value).
    const int axis_of[6] = {2, 2, 1, 1, 0, 0};
    const float value_of[6] = {zmax, zmin, ymin, ymax, xmin, xmax};
    for (;;) {
        if ((code[0] | code[1]) == 0) return true;
        if (code[0] & code[1]) return false;
        const int e = code[0] != 0 ? 0 : 1;
        int bit = 0;
        while (!(code[e] & (1 << bit)))
            ++bit;
        const int a = axis_of[bit];
        const float* s = p[0];
        const float* f = p[1];
        const float t = (value_of[bit] - s[a]) / (f[a] - s[a]);
        float moved[3];
        for (int k = 0; k < 3; ++k)
            moved[k] = k == a ? value_of[bit] : s[k] + t * (f[k] - s[k]);
        for (int k = 0; k < 3; ++k)
            p[e][k] = moved[k];
        code[e] = outcode_3d(p[e][0], p[e][1], p[e][2], xmin, xmax, ymin, ymax, zmin, zmax);
    }
}
