#pragma once
// Region codes and clipping against axis-aligned rectangles and boxes: segments clipped by
// moving an end onto the boundary line of its first outside bit, polygons clipped against the
// two vertical lines and then the two horizontal ones. Bounds are inclusive: a point on a
// boundary has no bit for it.

class Clipping {
public:
    // 2D region code bits.
    enum : int { ABOVE = 1, BELOW = 2, RIGHT = 4, LEFT = 8 };
    // 3D region code bits.
    enum : int { Z_ABOVE = 1, Z_BELOW = 2, Y_BELOW = 4, Y_ABOVE = 8, X_BELOW = 16, X_ABOVE = 32 };

    static int outcode_2d(float x, float y, float xmin, float xmax, float ymin, float ymax);
    static int outcode_3d(float x, float y, float z, float xmin, float xmax, float ymin, float ymax,
                          float zmin, float zmax) {
        return (x > xmax ? X_ABOVE : 0) | (x < xmin ? X_BELOW : 0) | (y > ymax ? Y_ABOVE : 0) |
               (y < ymin ? Y_BELOW : 0) | (z < zmin ? Z_BELOW : 0) | (z > zmax ? Z_ABOVE : 0);
    }
    // 1 when a part of the segment lies in the rectangle, its ends then moved onto it; else 0,
    // and the ends may have been moved.
    static int clip_segment_2d(float& x1, float& y1, float& x2, float& y2, float xmin, float xmax, float ymin,
                               float ymax);
    // points holds n (x, y) pairs.
    static bool polygon_overlaps_rect(const float* points, int n, float xmin, float xmax, float ymin,
                                      float ymax);
    // True when a part of the segment lies in the box; nothing is written back.
    static bool segment_meets_box(float x1, float y1, float z1, float x2, float y2, float z2, float xmin,
                                  float xmax, float ymin, float ymax, float zmin, float zmax);
};
