#pragma once
// The device layer's vertex shaders, made on first use from the current settings. Only the
// release that the video options ask for stands here until the shaders are built.
class VertexShaderManager {
public:
    // Releases every shader, so that the next use makes it again with the new settings.
    void release_all();
};
