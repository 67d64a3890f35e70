#pragma once
// The small turning 3D picture that the item detail panel and the performer detail draw of the
// item they show: a private scene lit by its own key and ambient light, a view whose viewport
// lies inside the panel on the interface's render target, and the actors it owns. The camera
// backs off from a start distance to frame the figure, turns by itself every tick and can be
// turned by dragging with the left button strictly inside the viewport.
#include "scene/Scene.h"

#include <cstdint>
#include <vector>

class Actor;
class ActorArray;
class ItemInfo;
class View3D;

class DetailPreview {
public:
    static constexpr float TURN_PER_MS = 0.0003f;
    static constexpr float MAX_DRAG_TURN = 2.9670597f; // 170 degrees
    static constexpr float MIN_PITCH = 0.34906584f;    // 20 degrees
    static constexpr float MAX_PITCH = 1.5707964f;     // 90 degrees
    static constexpr float NEAREST = 20.0f, DISTANCE_STEP = 5.0f;
    static constexpr float CELL_UNITS = 16.0f;

    Scene scene;
    View3D* view = nullptr;
    ActorArray* actors = nullptr;
    std::vector<int32_t> slots; // the `actors` slot of each preview actor, 0 for none made
    int32_t actor_count = 0;    // members of the current picture, 0 none
    float size = 0;             // the sum of the actors' bounding-sphere radii
    int32_t vx1 = 0, vy1 = 0, vx2 = -1, vy2 = -1;

    DetailPreview() = default;
    DetailPreview(const DetailPreview&) = delete;
    DetailPreview& operator=(const DetailPreview&) = delete;
    ~DetailPreview() { deinit(); }

    // The scene, the view on the viewport and the actor array; running out of memory is fatal.
    void init(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void deinit();
    void set_viewport(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Empties the scene and lights it by its own two lights.
    void reset_scene();
    // Room for `count` actors, none made yet.
    void begin(int32_t count);
    // Actor `index` of the picture for the record, lit flat white, idle, shown and counted in
    // `size`; null when the record has no model. `look_up_anim`: an actor without an
    // animation set takes the one the record names.
    Actor* add_actor(int32_t index, int32_t item_record, bool look_up_anim);
    Actor* get_actor(int32_t index) const;
    // Backs the camera off from `start` by 5 until the figure spans `ratio` of `reference`
    // pixels, or the camera stands 20 away.
    void fit(float start, float ratio, float reference);
    // The projected length of the figure's height (-size .. +size at the origin) in pixels.
    float span_pixels() const;
    void set_target_z(float z);
    // The drag step: true when the left button is held strictly inside the viewport (the
    // input is then taken and the camera turned by the mouse's movement).
    bool drag();
    // The tick's turn, at 0.3 radians a second; the pitch returns to 20 degrees.
    void turn(uint32_t elapsed_ms);
    // Takes every actor out of the scene and the array and empties the scene.
    void free();
    void render();
};
