#pragma once
// The base of everything placed in a 3D world: a type code, a position, three angles and a
// scale. The drawn model of an object asks its owner, through the callbacks here, whether
// and how it may be drawn; the base's answers depend on the type code alone. The 27 virtual
// operations keep their slot order; kinds override them.
#include "platform/math/MathTypes.h"

#include <cstdint>

class File;
class View3D;

// Type codes the base's defaults decide by.
enum : int32_t {
    WORLD_TYPE_EFFECT_HOST = 2,  // host of a running particle effect: drawn in pass 3
    WORLD_TYPE_NO_FADE = 7,      // never distance-faded; hidden while the sector extras are off
    WORLD_TYPE_UNIT_BODY = 10,   // a unit's body: fades at the kinds' draw distance
    WORLD_TYPE_HIDDEN = 18,      // fades at the kinds' distance; not drawn unless a kind allows it
    WORLD_TYPE_PATH_MARKER = 19, // the interior path finder's marker: drawn in pass 3
};

class WorldObject {
public:
    static constexpr int32_t RECORD_SIZE = 32;

    int32_t type = 0;
    float x = 0, y = 0, z = 0;
    float h_dir = 0; // radians, not wrapped
    float v_dir = 0;
    float r_dir = 0;
    float scale = 0; // kinds that need 1 set it themselves
    // The physics step's count for the object's bodies, zeroed at the start of every step; not
    // part of the stored record.
    int32_t physics_counter = 0;

    WorldObject() = default;
    // Not virtual: a kind deleted through a base pointer declares its own virtual destructor.
    ~WorldObject() { WorldObject::deinit(); }

    virtual void init() {}
    virtual void deinit() {}
    // The 32-byte record, field by field; 1 only when every step succeeded.
    virtual int32_t write(File* file);
    virtual int32_t read(File* file);
    virtual void spare_hook_1(int32_t) {}
    virtual void spare_hook_2(int32_t) {}
    virtual int32_t get_render_pass();
    virtual float* set_position(float new_x, float new_y, float new_z);
    virtual D3DVECTOR* get_position(D3DVECTOR* out);
    virtual void place_at(float new_x, float new_y, float new_z) { set_position(new_x, new_y, new_z); }
    virtual float get_h_dir() { return h_dir; }
    virtual float get_h_dir_degree() { return h_dir / DEGREE; }
    virtual void set_h_dir(float radians) { h_dir = radians; }
    virtual float get_v_dir() { return v_dir; }
    virtual float get_v_dir_degree() { return v_dir / DEGREE; }
    virtual void set_v_dir(float radians) { v_dir = radians; }
    virtual float get_r_dir() { return r_dir; }
    virtual float get_r_dir_degree() { return r_dir / DEGREE; }
    virtual void set_r_dir(float radians) { r_dir = radians; }
    virtual float get_scale() { return scale; }
    virtual void set_scale(float s) { scale = s; }
    // 1 when the object's models fade out beyond the distance written to out.
    virtual int32_t get_fade_distance(const View3D* view, float* out);
    virtual uint8_t is_type_enabled();
    virtual void update_lights() {}
    virtual int32_t note_drawn(int32_t drawn) { return drawn; }
    virtual void spare_hook_3(int32_t) {}
    virtual uint8_t can_draw_in_view(const View3D*, int32_t) { return 1; }

    // Signed turn in -pi to pi that would make the heading face (tx, ty).
    float get_turn_to_point(float tx, float ty);

private:
    static constexpr float DEGREE = 0.017453292f;
};
