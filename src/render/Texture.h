#pragma once
// One device texture with what the engine keeps around it: its name in the texture cache,
// a reference count, an age for delayed release, a background read still to complete,
// and cached answers about its alpha channel. Five kinds derive from it (2D, cube, bump,
// render target, depth). Textures are made only by the texture manager's new_ operations
// and destroyed only by its release when the count reaches 0.
#include <cstdint>

class AsyncFile;
class GfxTexture;
class TextureManager;

class Texture {
public:
    enum Kind : int32_t {
        KIND_NONE = 0,
        KIND_2D = 1,
        KIND_CUBE = 2,
        KIND_BUMP = 3,
        KIND_RENDER_TARGET = 4,
        KIND_DEPTH = 5
    };
    static constexpr int NAME_LEN = 64;

    GfxTexture* base_texture = nullptr; // what the device binds
    int32_t kind = KIND_NONE;
    int32_t refcount = 1;
    int32_t age = 0;
    TextureManager* manager = nullptr;
    char name[NAME_LEN + 1] = "";
    int32_t width = 0; // of level 0
    int32_t height = 0;
    uint32_t mip_levels = 0; // while a read is pending: the level count forced on it
    int32_t alpha_kind = -1; // cached answers; -1 not yet known
    int32_t alpha_bits = -1;
    AsyncFile* pending_read = nullptr;
    int32_t urgent_count = 0; // pumps for which the pending read counts as urgent

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    // Bytes of every level (and face) on the device; 0 without a device texture.
    virtual int32_t get_memory_size();
    // 1 when some texel of level 0 is not (nearly) opaque, 0 when none is, -2 when it
    // cannot be told (not ready, compressed or unknown formats), -1 while loading.
    virtual int32_t get_alpha_kind();
    // The bits of alpha the format stores; -2 when not ready; -1 for formats not listed.
    virtual int32_t get_alpha_bits();

    // Takes a reference to the device texture and stores it with its sizes and kind.
    void attach(GfxTexture* base, int32_t width, int32_t height, uint32_t levels, int32_t kind);
    // The same from a device texture of the kind: sizes and levels from the texture itself.
    virtual void attach_d3d_texture(GfxTexture* texture, int32_t kind);
    void set_name(const char* new_name);
    bool is_ready() const;
    bool is_loading() const;
    int32_t raise_priority(int32_t priority);

protected:
    // The device texture the kinds keep for themselves (one reference of its own).
    GfxTexture* d3d_texture = nullptr;

    void release_d3d_texture();
    // get_alpha_kind's scan of level 0, for every kind that looks at its texels.
    int32_t scan_alpha_kind();
};

// Reports a failed texture creation by its result and ends the program.
void texture_creation_failed(int32_t result);
