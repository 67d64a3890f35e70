#pragma once
// One loaded animation set: named animations sharing one set of key tracks (one per bone),
// optional colour and alpha tracks per material, the set's bone tree and up to 25 sub-sets.
// It is read from an animation file (.AM2) or from its converted cache (.AMT) when that is
// fresh, with the bone tree from the bone file (.AM3). Times are milliseconds.
#include "core/KeptFiles.h"
#include "mesh/AnimTrack.h"

#include <cstdint>

class AsyncFile;
class BoneTree;
class FileMem;
class MeshRecordIn;
class Plane;

struct AnimRecord {
    char name[51];
    uint8_t flag;      // set by the owner, not read here; not part of the files
    int32_t attribute; // 1 is tested by game code
    float start;
    float end;
    float length() const { return end - start; }
};

// A record of the material block kept with the set; nothing else reads it.
struct AnimExtraRecord {
    uint8_t head[4];
    int32_t index; // -1 in the file is kept as -999
    char name[51];
    uint8_t tail;
};

class AnimDef {
public:
    static constexpr int MAX_SUBSETS = 25;
    static constexpr int RECORD_SIZE = 62;
    static constexpr int EXTRA_RECORD_SIZE = 59;

    int8_t loaded = 0; // 0 not loaded, 2 loaded
    int8_t load_state = 0;
    int16_t set_number = 0;
    int16_t owner_value = 0;
    char folder[257] = {};
    char name[33] = {};
    int32_t track_count = 0;
    int32_t animation_count = 0;
    uint8_t header_words[8] = {};
    AnimRecord* animations = nullptr;
    int32_t* name_index = nullptr;
    AnimTrack* tracks = nullptr;
    BoneTree* bone_tree = nullptr;
    int32_t keys_relative = 0;
    int16_t subset_count = 0;
    int32_t material_track_count = 0;
    ColourTrack* colour_tracks = nullptr;
    AlphaTrack* alpha_tracks = nullptr;
    int32_t extra_count = 0;
    AnimExtraRecord* extras = nullptr;
    AnimDef* subsets[MAX_SUBSETS] = {};

    // The background load: the three reads, the position reached in the animation file,
    // the track being read and the bones still to convert.
    AsyncFile* am2_read = nullptr;
    AsyncFile* amt_read = nullptr;
    AsyncFile* am3_read = nullptr;
    int32_t saved_position = 0;
    int32_t current_track = 0;
    int32_t track_keys = -1; // keys of the current track, -1 before its count is read
    int32_t keys_done = 0;
    int32_t* work_list = nullptr; // bones in the order of conversion
    int32_t work_next = 0;
    int32_t work_count = 0;
    int32_t work_key = 0; // the next key of the bone being converted

    // Background load states
    enum : int8_t {
        IDLE = 0,
        START = 1,
        AM2_WAIT = 3,
        AM2_TRACKS = 4,
        AM2_EXTENSIONS = 5,
        AM3_WAIT = 6,
        CONVERT = 7,
        FINISH = 9,
        AMT_WAIT = 13,
        AMT_TRACKS = 14,
        AMT_EXTENSIONS = 15,
        AMT_BONES = 19
    };

    AnimDef() = default;
    AnimDef(const AnimDef&) = delete;
    AnimDef& operator=(const AnimDef&) = delete;
    ~AnimDef() { deinit(); }

    // Blocking load of folder + name + ".AM2" (or its cache) and ".AM3"; nothing when
    // loaded. A missing animation file ends the program; a damaged one leaves the set
    // without animations. A set read whole is kept for the program's later loads of the same
    // files, which copy it while the files and the bone-name table are unchanged.
    void load(const char* folder, const char* name);
    void deinit();
    // The new sub-set count; a set with 25 sub-sets takes no more.
    int32_t add_subset(const char* folder, const char* name);
    AnimDef* get_subset(int32_t n) const;
    // 1-based animation number in this set (not its sub-sets), 0 when absent; any case.
    int32_t find_by_name(const char* name) const;
    // The animation number and (in `subset`) the sub-set holding it, 0 for this set; both 0
    // when absent. A set without animations of its own searches no sub-set.
    int32_t find_animation(const char* name, int8_t caller_type, void* caller, int16_t& subset) const;
    int32_t find_animation_index(const char* name, int8_t caller_type, void* caller) const;
    const AnimRecord& get_animation(int32_t n, int16_t subset) const;
    // Reads folder + name + ".AM3" into a new bone tree; 0 when there is none or it is damaged.
    int32_t load_bones(const char* folder, const char* name);
    // Keys in model space become keys relative to the parent bone; once per set.
    void make_keys_relative();

    // The readers of the two animation layouts; 0 when the file is damaged (the set then
    // holds nothing read from it).
    int32_t read_am2(FileMem& file);
    int32_t read_amt(FileMem& file);

    // The background load: load_async names the set, load_step advances it once per call
    // (reads on the loader's thread, tracks and conversions in slices of about 2 ms) and
    // is_idle tells when it is over. A name or folder already held, or too long, is fatal.
    void load_async(const char* folder, const char* name);
    void load_step();
    bool is_idle() const { return load_state == IDLE; }
    // Reads like the blocking load from the two given files (the bone file may be null);
    // with header_only only the animation records. 0 when the animation file is damaged.
    int32_t load_from_files(FileMem& am2, FileMem* am3, int32_t header_only);
    // Drops the keys that interpolation reproduces (per track).
    void thin_keys();
    // Writes folder + name + ".AMT" in the cache layout; 0 when it cannot be written.
    int32_t write_cache();
    // Total memory of the bone keys, 32 bytes a key.
    int32_t key_memory() const;
    // Removes sub-set n (1-based); the later ones move down. 0 when there is no such sub-set.
    int32_t remove_subset(int32_t n);
    // The attribute word or the flag byte of animation n (1-based) or of the named one (this
    // set only); 0 when there is no such animation. The _all forms set every animation.
    int32_t set_attribute(int32_t n, int32_t value);
    int32_t set_attribute(const char* anim, int32_t value);
    void set_all_attributes(int32_t value);
    int32_t set_flag(int32_t n, uint8_t value);
    int32_t set_flag(const char* anim, uint8_t value);
    void set_all_flags(uint8_t value);
    static void fill_key(AnimKey& key, float time, const Quaternion& rotation, const D3DVECTOR& translation);
    // Two members of the interface with no work to do: one answers 1, one does nothing.
    int32_t spare_check() const { return 1; }
    void spare_hook() {}

    // Samples one animation into the bone nodes and material colours of `mesh`.
    void compute_pose(Plane* mesh, int32_t animation, int16_t subset, float time, int32_t loop,
                      const int32_t* bone_map, AnimKey* blend_keys, float blend_time, AnimDef** cache_owner,
                      int32_t* key_cache);

private:
    static constexpr uint32_t TRACK_BUDGET_MS = 2;
    static constexpr uint32_t TRACK_STOP_MS = 3;
    static constexpr int32_t KEY_BURST = 256;
    static constexpr int32_t CONVERT_BURST = 100;

    bool read_am2_head(MeshRecordIn& in);
    // 1 read, 2 a cache without animations (nothing more to read), 0 damaged.
    int32_t read_amt_head(MeshRecordIn& in);
    void reset_track_progress();
    // Reads tracks from the current one on; with budget it stops after about 2 ms from
    // start and answers false (not finished). A damaged track turns in.ok off.
    bool read_tracks(MeshRecordIn& in, bool cache, uint32_t start, bool budget);
    // The stamps of the loose animation file, cache and bone file (in that order) where the
    // choice took their status.
    struct LooseStamps {
        FileStamp files[3];
        bool known[3] = {};
    };
    // -1 no animation file, 0 the animation file, 1 its cache (with both_members a cache
    // in the directory counts only when the bone file is there too).
    static int32_t choose_file(const char* folder, const char* name, bool both_members,
                               LooseStamps* stamps = nullptr);
    void wait_for_pending_load();
    void cancel_pending_load();
    void release_reads();
    void step_tracks(AsyncFile* read, bool cache, int8_t next);
    bool step_extensions(AsyncFile* read);
    void build_work_list();
    void add_to_work_list(int32_t bone);
    bool read_records(MeshRecordIn& in);
    bool read_extensions(MeshRecordIn& in);
    bool read_material_block(MeshRecordIn& in);
    void build_name_index();
    void free_data();
    // Takes a copy of what another set read from its files (bones, records, tracks).
    void copy_read_data(const AnimDef& from);
    void convert_bone(int32_t bone, int32_t parent);
    void convert_bone_keys(int32_t bone, int32_t parent, int32_t first, int32_t end);
    void convert_from(int32_t bone);
    void sample_materials(Plane* mesh, float t);
};
