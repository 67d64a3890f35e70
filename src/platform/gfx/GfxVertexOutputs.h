#pragma once
// What the game's vertex programs (the fragments of "SHADER\vs20.res") hand the pixel side:
// the pixel programs and, where none is bound, the texture stages. Three families of draws
// have outputs beyond the plain colours and texture coordinates: shadow maps, dot3 lighting
// and atmospheric scattering.
//
// ---- shadow maps ----
// For the shadow pixel programs (kinds 6, 7, 15 and 18), in texture coordinates. Each vertex of a shadow-map
// draw is also seen from the shadow light: p is its position in the light's clip space (the light's view and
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

// ---- dot3 lighting ----
// For the dot3 pixel programs (kind 10, per-pixel dot3 lighting) and the texture stages of a
// dot3 draw (format-5 vertices with material flag 0x1).
//
// Texture space is the vertex's own: its tangent, binormal and normal (format 5 carries them as
// texture coordinates 1, 3 and 2) taken to the world and made unit length. A normal map holds
// the normal in it as a colour: x along the tangent in red, y along the binormal in green, z
// along the normal in blue, each as 0.5 + 0.5 v.
//
// Diffuse colour: the vertex-lit colour, as on any lit draw (emissive, ambient and the lights;
//   with the per-pixel switch on, the directional light of the dot3 slot is left out of it, as the
//   dot3 light is added per pixel instead).
// Specular colour: the direction towards the dot3 light in texture space, as 0.5 + 0.5 l (alpha
//   1), the colour a DOTPRODUCT3 stage takes against the normal map. Nothing specular is lit on
//   the dot3 path, and its blend modes leave the specular add off.
// Texture coordinate 1: the dot3 light's diffuse colour (r, g, b, 1).
// Texture coordinate 2: the unit direction from the vertex towards the eye in texture space
//   (x, y, z, 1), not biased.
// Texture coordinate 3: the eye ray reflected about the vertex normal, in the cube map's axes
//   (x, y, z, 1), as the cube-map stage modes read it in texture coordinate 1.
// Texture coordinate 6: the diffuse colour again (r, g, b, a), clamped to 0 to 1.
// Texture coordinate 0 keeps the vertex's texture coordinates; the diffuse texture and the normal
// map are both read there.
constexpr int GFX_DOT3_LIGHT_COLOR_TEXCOORD = 1;
constexpr int GFX_DOT3_EYE_TEXCOORD = 2;
constexpr int GFX_DOT3_CUBE_TEXCOORD = 3;
constexpr int GFX_DOT3_DIFFUSE_TEXCOORD = 6;

// ---- atmospheric scattering ----
// For the texture stages (and the pixel programs) of draws with atmospheric scattering: material flag 0x40
// (lit by the sun: stage modes 22, 23, 27, 28, 29, 33, 36 and 37) and flag 0x800 (scattering as the fog of
// vertex-lit materials).
//
// Per vertex, along the ray from the eye: the extinction E (red, green, blue) of the light the
// surface sends, its mean e, and the in-scattered sunlight Lin. The surface colour is, for flag
// 0x40, the sunlit terrain reflectance (times the vertex colour; with shadow receiving, 0x4040,
// without the cosine of the sun, which the shadow pixel programs apply as the falloff of
// texture coordinate 4), and for flag 0x800 the vertex-lit diffuse colour.
//
// Diffuse colour: the surface colour x E / e (rgb); alpha the vertex's alpha, which blends the
//   two textures of stage modes 24, 27 and 29.
// Specular colour: Lin (rgb); alpha e.
// The stage modes that end in BLENDCURRENTALPHA(CURRENT, SPECULAR) with the specular alpha as
// the current alpha (22, 27, 28, 29) thus draw surface x textures x E + Lin x (1 - e); stage
// mode 23 draws texture x Lin + Lin.
// Flag 0x800 also writes the fog factor of the linear fog range.
// Texture coordinates of the scattering stage modes: stage modes 24 and 27 read both blended
// textures with set 0; 28 reads the light map with set 1; 29 reads the blended textures with set
// 0 and the light map (stage 2) with set 1.
