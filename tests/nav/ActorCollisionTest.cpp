// Actor-to-actor collision: the shapes each actor carries, placed by its root node and its scale,
// standing and moving, for every pair of shape kinds.
#include "mesh/Actor.h"
#include "nav/ActorCollision.h"
#include "render/Math3D.h"
#include "CollisionSampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {
// An actor at `at`, turned by `degrees` about z, scaled by `scale`, carrying one shape.
std::unique_ptr<Actor> shaped_actor(int kind, std::initializer_list<float> data, const D3DVECTOR& at,
                                    float degrees = 0, float scale = 1) {
    auto actor = std::make_unique<Actor>();
    actor->set_position(at);
    D3DMATRIX turn;
    actor->set_rotation(matrix_rotation_z(turn, degrees * 3.14159265f / 180));
    if (scale != 1) actor->set_scale(scale);
    actor->collision.kind = int8_t(kind);
    std::copy(data.begin(), data.end(), actor->collision.data);
    return actor;
}

// The three shapes of unit size about the actor's origin: each reaches 1 along x.
std::unique_ptr<Actor> unit_shape(int kind, const D3DVECTOR& at, float degrees = 0) {
    switch (kind) {
    case CollisionShape::SPHERE:
        return shaped_actor(kind, {0, 0, 0, 1}, at, degrees);
    case CollisionShape::BOX:
        return shaped_actor(kind, {-1, -1, -1, 1, 1, 1}, at, degrees);
    default:
        return shaped_actor(kind, {0, 0, 0, 1, 2}, at, degrees);
    }
}
} // namespace

TEST(ActorCollision, StandingPairs) {
    struct Case {
        const char* what;
        std::unique_ptr<Actor> a, b;
        bool overlaps;
    } cases[] = {
        {"spheres at scale 2, 3.9 apart", shaped_actor(1, {0, 0, 0, 1}, {0, 0, 0}, 0, 2),
         shaped_actor(1, {0, 0, 0, 1}, {3.9f, 0, 0}, 0, 2), true},
        {"spheres at scale 2, 4.1 apart", shaped_actor(1, {0, 0, 0, 1}, {0, 0, 0}, 0, 2),
         shaped_actor(1, {0, 0, 0, 1}, {4.1f, 0, 0}, 0, 2), false},
        // The sphere's centre lies off the shape's origin: it moves with the actor's turn and scale,
        // to (0, 2, 0) with radius 1.
        {"sphere off its actor's origin", shaped_actor(1, {1, 0, 0, 0.5f}, {0, 0, 0}, 90, 2),
         shaped_actor(1, {0, 0, 0, 0.5f}, {0, 3.4f, 0}), true},
        {"sphere off its actor's origin, apart", shaped_actor(1, {1, 0, 0, 0.5f}, {0, 0, 0}, 90, 2),
         shaped_actor(1, {0, 0, 0, 0.5f}, {0, 4.6f, 0}), false},
        // A box turned 45 degrees reaches 1.41 along x with its edge; unturned only 1.
        {"sphere by a turned box's edge", unit_shape(2, {0, 0, 0}, 45),
         shaped_actor(1, {0, 0, 0, 0.3f}, {1.35f, 0, 0}), true},
        {"sphere by an unturned box's face", unit_shape(2, {0, 0, 0}),
         shaped_actor(1, {0, 0, 0, 0.3f}, {1.35f, 0, 0}), false},
        // A box at scale 2 reaches 2; the sphere's radius is halved in the box's frame.
        {"sphere by a box at scale 2", shaped_actor(1, {0, 0, 0, 1}, {2.9f, 0, 0}),
         shaped_actor(2, {-1, -1, -1, 1, 1, 1}, {0, 0, 0}, 0, 2), true},
        {"sphere off a box at scale 2", shaped_actor(1, {0, 0, 0, 1}, {3.1f, 0, 0}),
         shaped_actor(2, {-1, -1, -1, 1, 1, 1}, {0, 0, 0}, 0, 2), false},
        {"boxes, one turned", unit_shape(2, {0, 0, 0}, 45), unit_shape(2, {2.3f, 0, 0}), true},
        {"boxes, one turned, apart", unit_shape(2, {0, 0, 0}, 45), unit_shape(2, {2.5f, 0, 0}), false},
        {"box and cylinder", unit_shape(2, {0, 0, 0}), unit_shape(3, {1.9f, 0, 0}), true},
        {"cylinder over a box", unit_shape(3, {0, 0, 2.1f}), unit_shape(2, {0, 0, 0}), false},
        {"cylinder and sphere", unit_shape(3, {0, 0, 0}), unit_shape(1, {1.9f, 0, 0.5f}), true},
        {"sphere and cylinder apart", unit_shape(1, {2.1f, 0, 0}), unit_shape(3, {0, 0, 0}), false},
        {"cylinders", unit_shape(3, {0, 0, 0}), unit_shape(3, {1.5f, 1.5f, 1}), false},
        {"cylinders touching", unit_shape(3, {0, 0, 0}), unit_shape(3, {1.2f, 1.2f, 1}), true},
        {"no shape", shaped_actor(0, {}, {0, 0, 0}), unit_shape(1, {0, 0, 0}), false},
        {"unknown kind", unit_shape(1, {0, 0, 0}), shaped_actor(4, {0, 0, 0, 1, 2}, {0, 0, 0}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActorCollision::actors_overlap(*c.a, *c.b), c.overlaps) << c.what;
}

TEST(ActorCollision, MovingPairs) {
    // Every pair of kinds, A from x = -5 toward B at the origin: their surfaces meet when the
    // actors are 2 apart, after 3 of the 8 units they close in.
    const char* kinds[4] = {"", "sphere", "box", "cylinder"};
    for (int ka = 1; ka <= 3; ++ka) {
        for (int kb = 1; kb <= 3; ++kb) {
            const auto a = unit_shape(ka, {-5, 0, 0});
            const auto b = unit_shape(kb, {0, 0, 0}, 90); // a quarter turn changes none of the shapes
            float t = sampler::UNTOUCHED;
            EXPECT_TRUE(ActorCollision::actors_sweep(&t, *a, {8, 0, 0}, *b, {0, 0, 0}))
                << kinds[ka] << " " << kinds[kb];
            EXPECT_NEAR(t, 0.375f, 1e-5f) << kinds[ka] << " " << kinds[kb];
            // Both moving toward each other close in alike.
            t = sampler::UNTOUCHED;
            EXPECT_TRUE(ActorCollision::actors_sweep(&t, *a, {4, 0, 0}, *b, {-4, 0, 0}))
                << kinds[ka] << " " << kinds[kb];
            EXPECT_NEAR(t, 0.375f, 1e-5f) << kinds[ka] << " " << kinds[kb];
            // Both moving the same way: no contact.
            t = sampler::UNTOUCHED;
            EXPECT_FALSE(ActorCollision::actors_sweep(&t, *a, {8, 0, 0}, *b, {8, 0, 0}))
                << kinds[ka] << " " << kinds[kb];
            EXPECT_EQ(t, sampler::UNTOUCHED);
        }
    }
    // A sphere moving at a box turned 45 degrees meets its vertical edge at 1.41.
    const auto turned = unit_shape(2, {0, 0, 0}, 45);
    const auto ball = unit_shape(1, {-5, 0, 0});
    float t = sampler::UNTOUCHED;
    EXPECT_TRUE(ActorCollision::actors_sweep(&t, *ball, {8, 0, 0}, *turned, {0, 0, 0}));
    EXPECT_NEAR(t, (5 - 1.41421356f - 1) / 8, 1e-5f);
    t = sampler::UNTOUCHED;
    EXPECT_TRUE(ActorCollision::actors_sweep(&t, *turned, {0, 0, 0}, *ball, {8, 0, 0}));
    EXPECT_NEAR(t, (5 - 1.41421356f - 1) / 8, 1e-5f);
    // Overlapping sphere actors moving together touch from the start.
    t = sampler::UNTOUCHED;
    EXPECT_TRUE(ActorCollision::actors_sweep(&t, *ball, {1, 0, 0}, *unit_shape(1, {-4, 0, 0}), {1, 0, 0}));
    EXPECT_EQ(t, 0);
    // No shape, or a kind above 3: never.
    const auto none = shaped_actor(0, {}, {0, 0, 0});
    const auto unknown = shaped_actor(4, {0, 0, 0, 1, 2}, {0, 0, 0});
    t = sampler::UNTOUCHED;
    EXPECT_FALSE(ActorCollision::actors_sweep(&t, *ball, {8, 0, 0}, *none, {0, 0, 0}));
    EXPECT_FALSE(ActorCollision::actors_sweep(&t, *unknown, {0, 0, 0}, *ball, {8, 0, 0}));
    EXPECT_EQ(t, sampler::UNTOUCHED);
}
