#pragma once
// A cube texture: six square faces, loaded from a file (a cube map, or one square image
// on every face).
#include "render/Texture2D.h"

class CubeTexture : public Texture2D {
public:
    int32_t get_memory_size() override { return levels_memory_size(6); }
    // A cube map looks at no texels: it counts as opaque.
    int32_t get_alpha_kind() override { return alpha_kind = 0; }

    // Faces of `edge` x `edge` texels. A failure ends the program. 1 on success.
    int32_t create(int32_t edge, uint32_t levels);
};
