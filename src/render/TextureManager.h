#pragma once
// The reference-counted cache through which every view, material, model, sprite and
// screen obtains its textures by name. A name is resolved to a file by the texture
// directory; the file is decoded at once, or read in the background and completed by the
// per-frame pump (at most two completions a frame). Everyone who asks for a name shares
// one texture object. A texture whose last user lets it go is parked for a few frames,
// so that a screen or model opened again soon does not read its files again.
//
// Textures made by code (render targets, depth textures, generated ones) are kept too,
// without a name.
#include "platform/ImageLoad.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

class ResLx;
class Texture;

class TextureManager {
public:
    static constexpr int32_t LIST_STEP = 64;
    static constexpr int32_t READ_PRIORITY = 110; // behind models and animations (100)

    // A list of texture pointers with its count and capacity.
    struct List {
        int32_t count;
        int32_t capacity;
        Texture** items;
    };

    List named = {};             // by name, without regard to case; equal names may occur
    List unnamed = {};           // by object identity
    List delayed = {};           // parked textures, by object identity
    List loading = {};           // background reads not completed, by object identity
    uint32_t mip_levels = 0;     // forced on every texture decoded from a file; 0 none
    int32_t delayed_release = 0; // 1: a texture released by its last user is parked
    int32_t age_stamp = 0;       // the age add_ref and parking give a texture
    uint32_t lifetime = 0;       // counts the teardowns: a texture taken before one is gone

    // Names the texture directory had no file for (upper case, as far as names are compared),
    // with the deepest search that failed (1 the index, 2 also the on-demand folders): screens
    // ask for their pictures every frame, and a missing one must not cost a search each time.
    // Forgotten when the directory's folders or files change, and at init and deinit.
    std::unordered_map<std::string, uint8_t> missing;
    uint64_t missing_dir_state = 0; // the directory's shape the names were missed in

    TextureManager() = default;
    ~TextureManager() { deinit(); }
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    void init();
    void deinit();

    // The texture of a name with one more reference; null for a null or unknown name or a
    // kind other than 1 (2D), 2 (cube) and 3 (bump). A cached name gives its texture
    // whatever its kind. In the background the texture comes back at once, not yet ready.
    Texture* get(const char* name, int32_t kind = 1, bool background = false, bool search_on_demand = false);
    Texture* find(const char* name);
    // Whether a name is remembered as having no file for a search that deep.
    bool is_known_missing(const char* name, bool search_on_demand);
    void forget_missing();
    int32_t add_ref(Texture* texture);
    void release(Texture* texture);

    Texture* new_texture_2d();
    Texture* new_cube_texture();
    Texture* new_bump_texture();
    Texture* new_render_target();
    Texture* new_depth_texture();
    // The list bookkeeping of a texture's renaming, before the new name is copied.
    void register_name(Texture* texture, const char* new_name);

    void pump_loads(bool flush);
    void flush_loads();
    int32_t purge_delayed(int32_t limit);

    uint32_t get_mip_levels() const { return mip_levels; }
    uint32_t set_mip_levels(uint32_t value) { return mip_levels = value; }
    int32_t total_memory_size();
    // Searches folder, then its sub-folders depth first, for name.DDS, .TGA or .BMP.
    bool find_file(const char* name, const char* folder, char* out_path);
    // Whether a texture file has alpha, by its extension and (DDS) its pixel format.
    bool file_has_alpha(const char* path);
    // The device-free half of loading: the file bytes of a texture of the kind decoded into
    // its image, with the levels the texture gets (`forced_levels`, else a DDS file's own
    // count, else a full chain). False when the bytes cannot be decoded, with the reason in
    // `error` when one is given.
    static bool decode_image(int32_t kind, const void* bytes, size_t size, uint32_t forced_levels,
                             ImageData* image, std::string* error = nullptr);

    // Decodes file bytes (also an image embedded in a model) into the texture of the kind; false when they
    // cannot be decoded, with the reason in `error` when one is given.
    bool decode_into(Texture* texture, int32_t kind, const void* bytes, size_t size, uint32_t forced_levels,
                     std::string* error = nullptr);

private:
    Texture* load(const char* name, int32_t kind, bool background, const char* path, int32_t member,
                  ResLx* archive);
    static void complete_read(void* user_data, void* buffer, int32_t bytes_read);
    Texture* add_new(Texture* texture);
    // Drops the remembered misses when the directory changed since they were noted.
    void check_missing_dir_state();
};

extern TextureManager texture_manager;
