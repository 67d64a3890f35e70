#pragma once
// A lens flare drawn in screen space: bitmaps of the set `lens_flare_res` placed along the
// line from a fixed screen point through a bright light's screen position, each with its
// own size, tint and place on that line, faded as the light leaves the screen. While any
// flare list is initialised the texture "LFlare" stays cached through one shared reference.
#include "core/FixedStr.h"
#include "scene/Color.h"

#include <cstdint>

class BmpRes;
class Texture;

#pragma pack(push, 1)
struct LFlareElement {
    Color colour;   // tint; its alpha is replaced when drawing
    int16_t size;   // width and height in pixels
    float position; // 1 at the light, 0 at the centre, negative beyond it
    FixedStr bitmap;
};
#pragma pack(pop)
static_assert(sizeof(LFlareElement) == 411, "flare element layout");

// Where and how one element is drawn.
struct LFlarePlace {
    int32_t x1, y1, x2, y2;
    uint32_t colour; // red in the low byte
};

class LFlare {
public:
    static constexpr const char* TEXTURE_NAME = "LFlare";

    LFlareElement* elements = nullptr; // owned
    int16_t element_count = 0;
    int16_t fade_range = 0; // pixels off screen over which the fade runs
    float fade_min = 0;     // while the light is on screen
    float fade_max = 0;
    int16_t centre_x = 0, centre_y = 0;

    // Shared by every flare list.
    static int16_t use_count;
    static Texture* texture;

    LFlare() = default;
    LFlare(const LFlare&) = delete;
    LFlare& operator=(const LFlare&) = delete;
    // The owner deinitialises a list it initialised.
    ~LFlare() = default;

    void init(int16_t range, float min, float max, int16_t x, int16_t y);
    void deinit();
    // colour: red in the low byte.
    void add(uint32_t colour, int16_t size, float position, const char* bitmap);
    void draw(int16_t light_x, int16_t light_y, float intensity);

    // The fade amount for a light at that screen point: fade_min on screen, growing with the
    // distance off screen up to fade_max. A range of 0 or less jumps from one to the other.
    float fade(int16_t light_x, int16_t light_y) const;
    // The element's square and colour for the light; false when it lies wholly off screen.
    bool place(const LFlareElement& e, int16_t light_x, int16_t light_y, float k, float intensity,
               LFlarePlace* out) const;
};

// The flare bitmaps, loaded from the set "LFLARE" with the interface.
extern BmpRes lens_flare_res;
