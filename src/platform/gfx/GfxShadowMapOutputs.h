#pragma once
// What the game's vertex programs hand the shadow pixel programs (kinds 6, 7, 15 and 18)
// in their texture coordinates. Each vertex of a shadow-map draw is also seen from the
// shadow light: p is its position in the light's clip space (the light's view and
// projection of the shadow map, game clip convention: depth 0 to w, y up).
//
// SMPICK4 (texture coordinate 4):
//   x  the vertex's depth from the light, p.z / p.w; in the depth render of a map the slope
//      bias is already subtracted (a constant bias plus a bias growing with the surface's
//      slope to the light);
//   y  the falloff: the cosine between the surface normal and the direction towards the
//      light, clamped to 0 to 1 (0 when the surface faces away); written by receiving draws;
//   z  0;
//   w  1.
// SMPICK5 (texture coordinate 5), written by receiving draws:
//   (0.5 (p.x + p.w), 0.5 (p.w - p.y), p.z, p.w): the shadow map's coordinates for a projected
//   lookup; xy / w is the texel (u to the right, v downwards), z / w the depth to compare.
// Draws on the device's user-clip-plane emulation (format 7 without user clip planes) put
// the vertex's signed distance from the clip plane in texture coordinate 7, x.
constexpr int GFX_SMPICK4_TEXCOORD = 4;
constexpr int GFX_SMPICK5_TEXCOORD = 5;
constexpr int GFX_CLIP_DISTANCE_TEXCOORD = 7;
