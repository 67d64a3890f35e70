#pragma once
// The plane segments that road-tile paths are made of: straight lines and circular arcs,
// asked for a position and a heading (degrees) at a distance along them. Angles and headings
// share one convention: 0 degrees points towards -y, 90 towards +x. A distance outside the
// segment is taken at its nearer end.
#include <cstdint>

class PathLine;
class PathArc;

class PathSegment {
public:
    int8_t position = 0; // 1-based place in its tile path
    float length = 0.0f;
    uint8_t tag = 0;

    virtual ~PathSegment() = default;
    virtual float x_at(float distance) const = 0;
    virtual float y_at(float distance) const = 0;
    virtual float heading_at(float distance) const = 0;
    virtual PathLine* as_line() { return nullptr; }
    virtual PathArc* as_arc() { return nullptr; }

protected:
    float clamp_distance(float d) const;
};

class PathLine : public PathSegment {
public:
    float start_x, start_y;
    float dir_x, dir_y;
    float heading;

    PathLine(float x0, float y0, float x1, float y1, uint8_t tag);
    float x_at(float distance) const override;
    float y_at(float distance) const override;
    float heading_at(float) const override { return heading; }
    PathLine* as_line() override { return this; }
};

class PathArc : public PathSegment {
public:
    float centre_x, centre_y;
    float radius;
    float start_angle; // degrees
    float sweep;       // degrees, signed

    PathArc(float centre_x, float centre_y, float radius, float start_angle, float end_angle, uint8_t tag);
    float x_at(float distance) const override;
    float y_at(float distance) const override;
    float heading_at(float distance) const override;
    PathArc* as_arc() override { return this; }

private:
    float angle_at(float distance) const;
};
