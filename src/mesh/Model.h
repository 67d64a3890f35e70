#pragma once
// All geometry of one actor definition: the main mesh with up to four further levels of
// detail, the optional shadow part "#S" and shadow-volume part "#V", the skin of an animated
// model, the sprite definition of a sprite model, the bone tree and the bounds. Files come
// from the model directory's archives, else from loose files, read whole into memory.
#include "platform/math/MathTypes.h"
#include "render/BoundBox.h"

#include <cstdint>
#include <string>

class AsyncFile;
class BoneTree;
class FileMem;
class FileTxt;
struct PlaneLoadState;
struct StaticLoadState;
class Plane;
class SkinData;
class SpriteDef;

class Model {
public:
    static constexpr int NAME_LEN = 32;
    enum : int16_t { STATIC = 0, ANIMATED = 1, SPRITE = 2 };
    // level_flags bits beyond the four level bits
    enum : int32_t { LEVEL_BITS = 0xF, PART_S = 0x100, PART_V = 0x200 };

    int8_t loaded;
    int8_t load_state;
    int16_t kind;
    char name[NAME_LEN + 1];
    Plane* mesh;
    SkinData* skin;
    SpriteDef* sprite;
    int32_t is_static;
    D3DVECTOR bound_centre;
    float bound_radius;
    BoundBox bound_box;
    BoneTree* bone_tree;
    int32_t bones_linked;

    // The background load: the path, the reads of the five levels and of the two parts,
    // the mesh and skin being filled and the readers' states.
    char path[260];
    AsyncFile* level_reads[5];
    AsyncFile* part_s_read;
    AsyncFile* part_v_read;
    Plane* pending_mesh;
    SkinData* pending_skin;
    PlaneLoadState* animated_state;
    StaticLoadState* static_state;
    int16_t level_flags;
    int8_t allow_hw_skinning;
    int8_t levels_read;

    Model();
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Blocking load of the file at path (folder, name, extension) and the companion files
    // level_flags allows. A missing main file ends the program.
    void load(const char* path, int32_t model_kind, int32_t allow_hw_skinning, int32_t level_flags);
    // A model whose main mesh is a new instance of source. An animated instance takes the
    // bounds of the source's vertices (it has no skin data of its own).
    void load_instance(const char* path, int32_t model_kind, Plane* source);
    // Takes the plane over; bounds is null or centre x, y, z and radius.
    void init_from_plane(Plane* plane, const float* bounds);

    Plane* get_mesh() const;

    // The background load of the same files: reads on the loader's thread, the mesh
    // records a slice at a time, one state change per load_step. Nothing is loaded until
    // is_idle() answers true again; cancel_load gives up what is pending.
    void load_async(const char* path, int32_t model_kind, int32_t allow_hw_skinning, int32_t level_flags);
    void load_step();
    bool is_idle() const { return load_state == 0; }
    void cancel_load();

    int32_t load_bone_tree(const char* path);
    int32_t read_bone_tree(FileMem& file);
    int32_t copy_bone_tree(const BoneTree& tree);
    int32_t link_bones();

    void calc_bounds();
    void take_skin_bounds();
    void calc_sprite_bounds();

    // Eight members of the interface with no work to do: three answer 1, three do nothing
    // and two answer 0.
    int32_t spare_check_a() const { return 1; }
    int32_t spare_check_b() const { return 1; }
    int32_t spare_check_c() const { return 1; }
    void spare_hook_a() {}
    void spare_hook_b() {}
    void spare_hook_c() {}
    int32_t spare_query_a() const { return 0; }
    int32_t spare_query_b() const { return 0; }

private:
    void set_name(const char* path, int32_t* first_level);
    void load_static_model(const char* path, const char* base, const char* ext, int32_t first_level,
                           int32_t level_flags);
    void load_animated_model(const char* path, const char* base, const char* ext, int32_t first_level,
                             int32_t allow_hw_skinning, int32_t level_flags);
    void load_sprite_model(const char* path);
    void build_sprite(FileTxt& text);
    Plane* load_shadow_volume(const char* path, int32_t animated);
    Plane* make_shadow_volume(FileMem& file, int32_t animated);
    void wait_for_pending_load();
    // The companion file of the background load: level k (1-4), or the part "#S" / "#V".
    std::string companion(int32_t k, const char* part) const;
    void step_reader(int32_t level);
    void finish_levels();
    void set_lod_params(int32_t levels_read);
};
