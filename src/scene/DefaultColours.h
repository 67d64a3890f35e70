#pragma once
// The engine's default colours as Direct3D colour words: the vertex colour new geometry
// takes and the colour views clear to.
#include <cstdint>

extern uint32_t default_vertex_colour; // 0xFFF0F0F0
extern uint32_t default_clear_colour;  // 0xFF000000, opaque black
