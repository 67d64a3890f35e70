#pragma once
// A scene: the sectors, lights, actors and billboards one or more views draw. Its life cycle
// stands here; the scene's contents come with the scene itself.
#include <cstdint>
#include <vector>

class Light;

class Scene {
public:
    // Scene-wide lights.
    int32_t light_count = 0;
    Light** lights = nullptr;
    Light* dot3_light = nullptr; // the light of dot3-lit materials, none when null

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Starts empty; a scene that was in use is taken down first.
    void init();
    void deinit();
    // Takes the light out of the scene-wide list; the later ones move down.
    void remove_light(Light* light);

private:
    uint8_t ready = 0;

public:
    // ---- what the mesh drawing reads and switches ----
    uint32_t flags = 0;                  // 0x10: stencil marking
    std::vector<uint8_t> light_saved_on; // per scene-wide light: on at the last turn-off
    bool is_stencil_marking() const { return (flags & 0x10) != 0; }
    // The scene-wide lights off for drawing they must not reach, and back as they were.
    void turn_off_lights();
    void restore_lights();
};

// The scene of the engine's own view.
extern Scene main_scene;
