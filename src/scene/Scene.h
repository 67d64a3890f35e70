#pragma once
// A scene: the sectors, lights, actors and billboards one or more views draw. Its life cycle
// stands here; the scene's contents come with the scene itself.
#include <cstdint>

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    // Starts empty; a scene that was in use is taken down first.
    void init();
    void deinit();

private:
    uint8_t ready = 0;
};

// The scene of the engine's own view.
extern Scene main_scene;
