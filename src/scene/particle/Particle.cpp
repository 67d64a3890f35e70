/*
 * Advances one particle through a frame and manages the model it may carry. A slot is cleared by
 * reset, moved by step until its age reaches its lifetime, and given up through release, which
 * destroys the model, or detach, which only takes it out of its sector. Within a step the clocks
 * come first, then place, size and colour, then velocity, and last the model is brought in line.
 */
#include "scene/particle/Particle.h"

#include "core/Misc.h"
#include "core/Saturate.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Color.h"
#include "scene/Sector.h"

#include <cmath>
#include <cstring>

namespace {
// A colour channel moved on by its rate, within 0..255. An endless rate over no time gives no
// number: the channel then stays.
uint8_t channel_after(uint8_t channel, float rate, float dt) {
    const float v = float(channel) + rate * dt;
    // NaN is unequal to itself, so this test catches it before the conversion to a byte. Channel
    // 250 at rate 100 over 0.1 s gives 260, held at 255.
    return v != v ? channel : uint8_t(saturate_int32(v, 0, 255));
}
} // namespace

void Particle::reset() {
    // Saved across the memset, which also drops the model pointer without freeing it, so a model
    // has to be released before.
    const int32_t slot_flag = active;
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    active = slot_flag;
    in_use = 1;
    lifetime = 1.0f;
    reserved = 1.0f;
    size = 1.0f;
    colour[0] = colour[1] = colour[2] = colour[3] = 255;
}

void Particle::release() {
    if (model) {
        if (TransformNode* node = model->get_root()) node->set_parent(nullptr);
        if (model->sector) model->sector->remove_actor(model);
        model->deinit();
        delete model;
        model = nullptr;
    }
    in_use = 0;
}

int32_t Particle::attach(int32_t, Sector* sector) {
    in_use = 1;
    if (sector && model && model->sector != sector) {
        sector->add_actor(model);
        return 1;
    }
    return 0;
}

void Particle::detach() {
    if (model && model->sector) model->sector->remove_actor(model);
    in_use = 0;
    age = 0;
}

uint8_t Particle::step(float dt, const D3DVECTOR& origin, const D3DVECTOR& movement, uint8_t mode, uint8_t,
                       D3DMATRIX rotation) {
    if (!in_use) return 0;
    if (age_bonus > 0) {
        dt += age_bonus;
        age_bonus = 0;
    }
    age += dt;
    event_time += dt;
    // Written as a negation so that a NaN age or lifetime also ends the particle.
    if (!(age < lifetime)) return 0;

    offset.x += velocity.x * dt;
    offset.y += velocity.y * dt;
    offset.z += velocity.z * dt;
    if (mode == 0) {
        position.x += velocity.x * dt;
        position.y += velocity.y * dt;
        position.z += velocity.z * dt;
    } else {
        if (movement.x != 0 || movement.y != 0 || movement.z != 0) {
            // A fast emitter drags its particles only partly along, except in mode 3.
            const float k = mode == 3 ? 1.0f : float(misc.clamp_double(10.0 * length(movement), 1.0, 40.0));
            // A movement of length 0.5 gives k = 5, so the offset takes a fifth of it; up to
            // length 0.1 it takes the whole, from 4 on a fortieth.
            offset.x += movement.x / k;
            offset.y += movement.y / k;
            offset.z += movement.z / k;
        }
        // Turned as a copy: the stored offset stays unrotated, so the rotation does not build up
        // from step to step.
        D3DVECTOR v = offset;
        if (model && mode != 2) point_transform(v, rotation);
        position = vector_add(origin, v);
    }

    bool size_changed = false, colour_changed = false, hold_model = false;
    if (size_rate != 0) {
        size += size_rate * dt;
        size_changed = true;
    }
    for (int c = 0; c < 4; ++c) {
        const float r = colour_rate[c];
        if (r < 0) {
            if (colour[c] == 0) {
                // A fully faded particle stays where it was drawn last.
                if (c == 3) hold_model = true;
                continue;
            }
            colour[c] = channel_after(colour[c], r, dt);
            colour_changed = true;
        } else if (r > 0 && colour[c] != 255) {
            colour[c] = channel_after(colour[c], r, dt);
            colour_changed = true;
        }
    }
    // Velocity changes after the move, so acceleration shows from the next step on.
    velocity.x += acceleration.x * dt;
    velocity.y += acceleration.y * dt;
    velocity.z += acceleration.z * dt;

    if (model && !hold_model) {
        model->set_position(position);
        if (size_changed) model->set_scale(size);
        if (colour_changed && model->plane) {
            Color c;
            c.set_rgba_bytes(colour[0], colour[1], colour[2], colour[3]);
            model->plane->color = c.get_raw();
        }
    }
    return 1;
}
