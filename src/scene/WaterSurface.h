#pragma once
// One water surface of the city. Only the rebuild that the video options ask for stands
// here until the water is built.
class WaterSurface {
public:
    // Builds the surface again from the water settings of the game options.
    void rebuild();
};
