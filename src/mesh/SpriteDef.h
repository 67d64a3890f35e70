#pragma once
// A sprite model: a flat figure cut from texture sheets. Per animation and view direction a
// timed run of frames, each a rectangle of a texture placed at an offset from the sprite's
// origin. Read from the sprite text, sorted and indexed once; actors then ask which frames to
// show for an animation, a direction and a time, and rebuild a plane of one quad per frame.
#include "platform/math/MathTypes.h"

#include <cstdint>

class FileTxt;
class Plane;
class Texture;

struct SpriteDirection {
    int16_t first; // into the sorted frames
    int16_t count;
    int16_t max_linear; // highest linear frame number
    int8_t max_sub;     // highest sub-frame number
};

struct SpriteAnimation {
    static constexpr int DIRECTIONS = 16;

    char name[52];
    uint8_t loop;
    int16_t id; // 1, 2 ... in the order of the animation lines; 0 the default animation
    int32_t duration;
    SpriteDirection dirs[DIRECTIONS];
};

struct SpriteFrame {
    int16_t animation; // id of its animation
    int8_t direction;
    int8_t sub_frame;     // layers shown at the same time
    int32_t time;         // -1 when keyed by a linear frame number
    int16_t linear_frame; // -1 when keyed by time
    int16_t texture;
    int16_t rect[4];   // x, y, width, height in texels
    int16_t offset[2]; // corner relative to the sprite's origin
    uint8_t colour_op;
    uint8_t alpha_op;
    uint8_t colour[4]; // red, green, blue, alpha
};

struct SpriteTexture {
    char name[65];
    Texture* texture; // while loaded
};

class SpriteDef {
public:
    static constexpr int NAME_LEN = 32;
    static constexpr int ANIM_NAME_LEN = 50;
    static constexpr int TEXTURE_NAME_LEN = 64;
    static constexpr int MAX_DIRECTIONS = SpriteAnimation::DIRECTIONS;
    static constexpr int ALPHA_OPS = 5;

    int16_t id;
    char name[NAME_LEN + 1];
    uint8_t animated;
    uint8_t sprite_dir;
    uint8_t bitmap_dir;
    SpriteAnimation* animations;
    int16_t animation_count;
    int16_t animation_capacity;
    SpriteFrame* frames;
    int16_t frame_count;
    int16_t frame_capacity;
    SpriteTexture* textures;
    int16_t texture_count;
    int16_t texture_capacity;
    int32_t texture_users;
    int16_t left, top, right, bottom; // extent of all frames, always taking in the origin
    float pixel_length;

    SpriteDef(int16_t new_id, const char* new_name);
    ~SpriteDef() { clear(); }
    SpriteDef(const SpriteDef&) = delete;
    SpriteDef& operator=(const SpriteDef&) = delete;

    // A new definition from a sprite text, null when the text is no sprite.
    static SpriteDef* load(FileTxt& file);
    // The header and the frame blocks after the sprite's name.
    void parse(FileTxt& file);
    void finish();
    // Drops the textures whatever their user count, then every array.
    void clear();

    // Index of a new record at the end; -1 when its 16-bit count is full.
    int32_t add_animation();
    int32_t add_frame();
    // Index of the texture record of that name (any case); with add a new record, else -1.
    int32_t find_texture(const char* texture_name, int32_t add);
    void load_textures(int32_t background);
    void release_textures();
    Texture* get_texture(int32_t index) const;

    // Index (not id) of the animation of that name (any case), -1 when none.
    int32_t find_animation(const char* anim_name) const;
    int32_t find_animation_id(const char* anim_name) const;
    int32_t get_animation_duration(const char* anim_name) const;

    // The first frame of the group to show, -1 (count 0) when there is none.
    int32_t get_frame(int32_t animation, int32_t direction, uint32_t time, int32_t* mirrored,
                      int32_t* count) const;
    int32_t get_frame_by_name(const char* anim_name, int32_t direction, uint32_t time, int32_t* mirrored,
                              int32_t* count) const;

    // Rebuilds the (format 1) plane with one quad per frame of the group. A tint entry is 4
    // bytes: the frame's position in the group, red, green, blue.
    void build_quads(Plane* plane, int32_t first, int32_t count, const D3DMATRIX& matrix, int32_t mirrored,
                     float scale, const uint8_t* tints = nullptr, int32_t tint_count = 0);

private:
    void add_default_animation();
    void parse_header(FileTxt& file, bool* ended);
    void parse_frames(FileTxt& file);
};
