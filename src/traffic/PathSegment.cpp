/*
 * Turns a distance along a line or an arc into a point and a heading. The constructors fix the
 * length once, and the queries use clamped distance / length as the fraction of the way, so a
 * segment of zero length answers with its start instead of dividing by zero.
 */
#include "traffic/PathSegment.h"

#include "core/Misc.h"

#include <cmath>

namespace {
constexpr float PI = 3.1415927f;

// std::fmod keeps the sign, so -90 stays -90 and needs the added 360 to become 270.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}
} // namespace

float PathSegment::clamp_distance(float d) const {
    return float(misc.clamp_double(d, 0.0, double(length)));
}

PathLine::PathLine(float x0, float y0, float x1, float y1, uint8_t tag_)
    : start_x(x0), start_y(y0), dir_x(x1 - x0), dir_y(y1 - y0) {
    tag = tag_;
    length = std::sqrt(dir_x * dir_x + dir_y * dir_y);
    // A line towards +x gives atan2(1, 0), which is 90 degrees.
    heading = wrap_degrees(std::atan2(x1 - x0, y0 - y1) * 180.0f / PI);
}

float PathLine::x_at(float d) const {
    return length > 0.0f ? start_x + dir_x * clamp_distance(d) / length : start_x;
}

float PathLine::y_at(float d) const {
    return length > 0.0f ? start_y + dir_y * clamp_distance(d) / length : start_y;
}

PathArc::PathArc(float cx, float cy, float r, float start, float end, uint8_t tag_)
    : centre_x(cx), centre_y(cy), radius(r), start_angle(start), sweep(end - start) {
    tag = tag_;
    length = radius * std::fabs(sweep) / 360.0f * 2.0f * PI;
}

float PathArc::angle_at(float d) const {
    return length > 0.0f ? start_angle + sweep * clamp_distance(d) / length : start_angle;
}

// Angles run clockwise from -y: 0 degrees points towards -y, 90 towards +x.
float PathArc::x_at(float d) const {
    return centre_x + radius * std::sin(angle_at(d) * PI / 180.0f);
}

float PathArc::y_at(float d) const {
    return centre_y - radius * std::cos(angle_at(d) * PI / 180.0f);
}

float PathArc::heading_at(float d) const {
    const float a = angle_at(d);
    // Travel is a quarter turn from the radius: at angle 0 a positive sweep heads 90, a negative
    // one 270.
    return wrap_degrees(sweep > 0.0f ? a + 90.0f : a - 90.0f);
}
