#pragma once
// A traffic light of a crossing: a car light (three lamps for the road and two beside it) or a
// pedestrian light (two lamps). The crossing tells it stop, amber or go; the light colours the
// lamp materials of its actor to match.
#include "scene/WorldObject.h"

#include <cstdint>

class City;
class Plane;
class RoadPiece;

class TrafficLight : public WorldObject {
public:
    enum : uint8_t { STOP = 0, AMBER = 1, GO = 2, SHOW_AGAIN = 3 };
    enum : uint8_t { KIND_CAR = 1, KIND_PEDESTRIAN = 2 };
    // Lamp colours, words 0xAARRGGBB with alpha 0.
    static constexpr uint32_t GREEN = 0x0000FF00, RED = 0x00FF0000, YELLOW = 0x00FFFF00, DARK = 0;

    uint8_t active = 0;
    uint8_t kind = 0; // KIND_CAR or KIND_PEDESTRIAN
    int32_t id = 0;   // its slot in `traffic_light_array`
    int16_t model = 0;
    uint8_t state = STOP;
    int32_t city_id = 0;
    int32_t road_piece = 0; // in the city's road array
    int32_t actor = 0;      // slot in the views' actor array, 0 none

    virtual ~TrafficLight() = default;
    // Stores the four values once; a light already active keeps its own.
    void init(int32_t city, int32_t road, int16_t model_number, uint8_t light_kind);
    void deinit() override { active = 0; }
    float* set_position(float nx, float ny, float nz) override;
    void set_h_dir(float radians) override { h_dir = radians; }
    // In a shadow map only at the shadow detail (and camera distance) that allows it.
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;
    bool casts_shadow(const View3D* view) const;

    City* get_city() const;
    RoadPiece* get_road_piece() const;
    // 0 stop, 1 amber, 2 go; 3 shows the stored state again. Without an actor only stored.
    void set_state(uint8_t s);
    // The saved record: the world object and the state byte. Reading refuses a short record
    // or a state past SHOW_AGAIN.
    int32_t write(File* file) override;
    int32_t read(File* file) override;
    // The colour each lamp material (from 1) shows in a state; null for a state or kind with
    // no colours.
    static const uint32_t* lamp_colours(uint8_t light_kind, uint8_t s, int32_t* count);
};

// Whether a small street object (a signal, a car, a walker) is drawn in this pass: always,
// except in a shadow pass, which takes them by the shadow detail (the middle levels only
// while the city camera is near).
bool street_object_casts_shadow(const View3D* view);
