#pragma once
// The sample figures stand on z and face -y, as the world does. Tests that draw them with the
// device's plain projection (x right, y up, depth z away from the viewer) turn them with this
// matrix so that they stand up the picture: world (x, y, z) is drawn at (x, z, -y), the figure
// seen as its source was drawn (its faces wound the same way on the picture).
#include "platform/math/MathTypes.h"

inline const D3DMATRIX& facing_viewer() {
    static const D3DMATRIX m = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
    return m;
}
