#pragma once
// A rectangular grid of 16-bit heights. It can grow a fractal landscape by midpoint
// displacement, and answers heights at any real position, planar over a cell's two
// triangles or bicubic with slopes. Terrain and navigation use it as their height field.
#include <cstdint>

class Plasma {
public:
    int16_t width = 0;  // largest x: width + 1 columns
    int16_t height = 0; // largest y: height + 1 rows
    int16_t* values = nullptr;
    int32_t roughness = 0; // roughness of the last generation, times 8
    int32_t amplitude = 0; // displacement scale of the current level, 320 >> level
    int32_t level = 0;

    Plasma() {}
    Plasma(const Plasma& other);
    Plasma& operator=(const Plasma& other) { return assign(other); }
    ~Plasma() { deinit(); }
    Plasma& assign(const Plasma& other);

    void init(int16_t w, int16_t h, int16_t fill);
    void deinit();

    // No range check: 0 <= x <= width, 0 <= y <= height.
    int16_t get_height(int32_t x, int32_t y) const { return values[y * (width + 1) + x]; }
    void set_height(int32_t x, int32_t y, int16_t v) { values[y * (width + 1) + x] = v; }

    // A new landscape (every point recomputed, random corners); values 1..255.
    void generate(int iterative, int32_t roughness, int32_t seed);
    // The same, computing only the points that are 0, so preset values stay.
    void regenerate(int iterative, int32_t roughness, int32_t seed);
    // Adds n to every value, clamped to 1..255.
    void add_all(int32_t n);
    // counts[j] = number of values whose highest threshold reached is thresholds[j].
    void histogram(int32_t n, const int32_t* thresholds, int32_t* counts) const;
    // Rescales interior points whose whole neighbourhood lies in [lo, hi].
    void stretch_band(int32_t lo, int32_t hi, int32_t factor);

    // Finite-difference slopes at a grid point (grids of at least 3 x 3 points).
    float slope_x(int32_t x, int32_t y) const;
    float slope_y(int32_t x, int32_t y) const;
    float slope_xy(int32_t x, int32_t y) const;

    // Planar height; split 0 cuts cells from (x+1, y) to (x, y+1), split 1 from (x, y) to (x+1, y+1).
    float height_linear(float x, float y, int split) const;
    // Bicubic height; the slopes along x and y go to the outputs that are given.
    float height_bicubic(float x, float y, float* dx_out, float* dy_out) const;

private:
    uint32_t random_seed = 0;

    int32_t random();
    void run(int iterative, int32_t roughness, int32_t seed, bool new_corners);
    int16_t displace(int32_t mx, int32_t my, int32_t ax, int32_t ay, int32_t bx, int32_t by);
    int16_t displace_if_zero(int32_t mx, int32_t my, int32_t ax, int32_t ay, int32_t bx, int32_t by);
    void subdivide(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void iterate_pass(int32_t depth);
    void cell(float x, float y, int32_t& xi, int32_t& yi, float& fx, float& fy) const;
};
