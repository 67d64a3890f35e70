// Loading an animation set: the choice between the animation file and its cache, the two
// readers, the bone file and the conversion of model-space keys to parent-relative keys.
#include "mesh/AnimDef.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/KeptFiles.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "mesh/BoneNameRes.h"
#include "mesh/BoneTree.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/ModelDir.h"
#include "platform/PathResolve.h"
#include "platform/math/MathLib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>

namespace {

// Last-write time of a loose file in nanoseconds; 0 when there is no such file. `stamp`, when
// given, takes the file's stamp from the same status.
int64_t loose_time(const std::string& path, FileStamp* stamp = nullptr) {
    struct stat st;
    const bool found = stat_game_path(path.c_str(), st);
    if (stamp) *stamp = found ? stamp_of_status(st) : FileStamp{};
    if (!found || !S_ISREG(st.st_mode)) return 0;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool in_directory(const std::string& path) {
    return model_dir.find(path.c_str()) != nullptr;
}

// Opens an archive member the model directory knows, else the loose file.
bool open_anim_file(FileMem& f, const std::string& path) {
    return model_dir.open_file(f, path.c_str(), 0) != 0;
}

template <class Key> Key* grow_keys(Key* keys, int32_t old_count, int32_t added) {
    return static_cast<Key*>(
        mem_resize_keep(keys, sizeof(Key) * size_t(old_count), sizeof(Key) * size_t(old_count + added)));
}

template <class Track> void free_tracks(Track*& tracks, int32_t count) {
    if (!tracks) return;
    for (int32_t i = 0; i < count; ++i)
        mem_del(tracks[i].keys);
    mem_del(tracks);
}

void damaged(const std::string& path) {
    error_report.show("The animation file %s is damaged.", path.c_str());
}

// The stamp of an animation or bone file: a member of the model directory's archives goes
// with its archive's file, a loose file with its own.
FileStamp anim_file_stamp(const std::string& path) {
    if (const ModelEntry* e = model_dir.find(path.c_str())) {
        const char* dot = std::strrchr(path.c_str(), '.');
        const int32_t k = dot ? model_dir.extension_number(dot) : 0;
        const ResLx* archive = k ? model_dir.get_archive(e->folder[k - 1]) : nullptr;
        return archive ? stamp_game_path(archive->file_name) : FileStamp{};
    }
    return stamp_game_path(path.c_str());
}

// What a set read from its files depends on: the file read, its bone file and the bone-name
// table the bones took their ids from.
struct AnimSources {
    FileStamp anim, bones;
    uint32_t bone_names = 0;
    bool operator!=(const AnimSources& o) const {
        return anim != o.anim || bones != o.bones || bone_names != o.bone_names;
    }
};

// Sets read whole and sound, by the path of the file read, kept for the sets asked for again
// after a game ends. Never destroyed as a static: the program's release, which empties it
// (forget_kept_files), may run from a global's destructor after this file's statics are gone.
KeptCache<AnimDef, AnimSources>& kept_sets() {
    static auto* kept = [] {
        on_forget_kept_files([] { kept_sets().clear(); });
        return new KeptCache<AnimDef, AnimSources>(512, int64_t(64) << 20);
    }();
    return *kept;
}

template <class T> T* copy_block(const T* from, int32_t count, size_t spare) {
    if (!from) return nullptr;
    const size_t bytes = sizeof(T) * size_t(std::max(count, 0));
    auto* to = static_cast<T*>(mem_alloc_zero(bytes + spare));
    if (bytes) std::memcpy(to, from, bytes);
    return to;
}

template <class Track> Track* copy_tracks(const Track* from, int32_t count, size_t spare) {
    Track* to = copy_block(from, count, spare);
    for (int32_t i = 0; to && i < count; ++i)
        to[i].keys = copy_block(from[i].keys, from[i].key_count, 0);
    return to;
}

} // namespace

void AnimDef::copy_read_data(const AnimDef& from) {
    free_data();
    delete bone_tree;
    bone_tree = from.bone_tree ? new BoneTree(*from.bone_tree) : nullptr;
    std::memcpy(header_words, from.header_words, sizeof header_words);
    track_count = from.track_count;
    animation_count = from.animation_count;
    animations = copy_block(from.animations, from.animation_count, 1);
    name_index = copy_block(from.name_index, from.name_index ? from.animation_count : 0, 0);
    tracks = copy_tracks(from.tracks, from.track_count, 1);
    material_track_count = from.material_track_count;
    colour_tracks = copy_tracks(from.colour_tracks, from.material_track_count, 0);
    alpha_tracks = copy_tracks(from.alpha_tracks, from.material_track_count, 0);
    extra_count = from.extra_count;
    extras = copy_block(from.extras, from.extra_count, 0);
    keys_relative = from.keys_relative;
}

void AnimDef::load(const char* folder_in, const char* name_in) {
    wait_for_pending_load();
    if (loaded) return;
    // The set's three files lie in one folder: a status of it answers for those missing.
    const PathLookupBatch batch;
    const std::string base = std::string(folder_in) + name_in;
    const std::string a = base + ".AM2", t = base + ".AMT";
    LooseStamps loose;
    const int32_t choice = choose_file(folder_in, name_in, false, &loose);
    if (choice < 0) {
        error_report.fatal("Error loading Animation : %1s", a.c_str());
        return;
    }
    if (!name[0] && std::strlen(name_in) < 32) std::strcpy(name, name_in);
    if (!folder[0] && std::strlen(folder_in) < 256) std::strcpy(folder, folder_in);
    const bool cache = choice == 1;
    const std::string& path = cache ? t : a;
    // The statuses the choice took serve where they are the files read (not archive members).
    const auto stamp = [&](const std::string& p, int k) {
        return loose.known[k] && !in_directory(p) ? loose.files[k] : anim_file_stamp(p);
    };
    const AnimSources sources{stamp(path, cache ? 1 : 0), stamp(base + ".AM3", 2), bone_name_res.generation};
    // A set read before from the same files is copied from the kept one.
    if (const std::shared_ptr<AnimDef> kept = kept_sets().find(path, sources)) {
        copy_read_data(*kept);
        loaded = 2;
        return;
    }
    FileMem file;
    const bool read = open_anim_file(file, path) && (cache ? read_amt(file) : read_am2(file));
    if (!read) damaged(path);
    build_name_index();
    loaded = 2;
    const bool bones = load_bones(folder_in, name_in);
    if (bones && !cache) make_keys_relative();
    // Only a set read whole is kept: a damaged file is read (and reported) again.
    if (!read || (!bones && sources.bones.exists) || !sources.anim.exists) return;
    auto copy = std::make_shared<AnimDef>();
    copy->copy_read_data(*this);
    kept_sets().keep(path, sources, copy,
                     int64_t(key_memory()) + int64_t(animation_count) * int64_t(sizeof(AnimRecord)));
}

int32_t AnimDef::choose_file(const char* folder_in, const char* name_in, bool both_members,
                             LooseStamps* stamps) {
    const std::string base = std::string(folder_in) + name_in;
    const std::string a = base + ".AM2", t = base + ".AMT", b = base + ".AM3";
    LooseStamps unused;
    LooseStamps& s = stamps ? *stamps : unused;
    const int64_t a_time = loose_time(a, &s.files[0]);
    s.known[0] = true;
    if (!a_time && !in_directory(a)) return -1;
    // The cache is taken when the directory holds it, or when a loose one is newer than both
    // loose sources; each file's time is asked only when the answer still depends on it (a
    // missing loose file costs several system calls, and a load asks for every set).
    if (in_directory(t) && (!both_members || in_directory(b))) return 1;
    const int64_t t_time = loose_time(t, &s.files[1]);
    s.known[1] = true;
    if (!t_time || t_time <= a_time) return 0;
    const int64_t b_time = loose_time(b, &s.files[2]);
    s.known[2] = true;
    return !b_time || t_time > b_time ? 1 : 0;
}

void AnimDef::free_data() {
    free_tracks(tracks, track_count);
    free_tracks(colour_tracks, material_track_count);
    free_tracks(alpha_tracks, material_track_count);
    mem_del(extras);
    mem_del(name_index);
    mem_del(animations);
    track_count = animation_count = material_track_count = extra_count = 0;
    keys_relative = 0;
}

void AnimDef::deinit() {
    cancel_pending_load();
    // Also a set that was only read into (never marked loaded) gives its arrays back.
    delete bone_tree;
    bone_tree = nullptr;
    free_data();
    for (int32_t i = subset_count; i >= 1; --i) {
        subsets[i - 1]->deinit();
        delete subsets[i - 1];
        subsets[i - 1] = nullptr;
    }
    subset_count = 0;
    loaded = 0;
}

bool AnimDef::read_records(MeshRecordIn& in) {
    in.bytes(header_words, 8);
    if (!in.has_items(animation_count, RECORD_SIZE)) return false;
    animations = static_cast<AnimRecord*>(mem_alloc_zero(sizeof(AnimRecord) * size_t(animation_count) + 1));
    for (int32_t i = 0; i < animation_count; ++i) {
        AnimRecord& r = animations[i];
        in.bytes(r.name, 50);
        r.name[50] = 0;
        r.attribute = in.i32();
        r.start = in.f32();
        r.end = in.f32();
    }
    return in.ok;
}

bool AnimDef::read_am2_head(MeshRecordIn& in) {
    track_count = in.i32();
    animation_count = in.i32();
    // Every track holds at least its key count.
    if (!in.ok || track_count < 0 || !in.has_items(track_count, 4) || !read_records(in)) return false;
    tracks = static_cast<AnimTrack*>(mem_alloc_zero(sizeof(AnimTrack) * size_t(track_count) + 1));
    reset_track_progress();
    return true;
}

int32_t AnimDef::read_amt_head(MeshRecordIn& in) {
    track_count = in.i32();
    in.i32();
    keys_relative = in.i32();
    animation_count = in.i16();
    if (in.ok && animation_count == 0) {
        // A cache without animations is unusable: nothing more is read from it.
        track_count = 0;
        return 2;
    }
    if (!in.ok || track_count < 0 || !in.has_items(track_count, 4) || !read_records(in)) return 0;
    in.i16();
    in.i32();
    if (!in.has_items(track_count, 4)) return 0;
    tracks = static_cast<AnimTrack*>(mem_alloc_zero(sizeof(AnimTrack) * size_t(track_count) + 1));
    reset_track_progress();
    return 1;
}

void AnimDef::reset_track_progress() {
    current_track = 0;
    track_keys = -1;
    keys_done = 0;
}

bool AnimDef::read_tracks(MeshRecordIn& in, bool cache, uint32_t start, bool budget) {
    const int64_t key_size = cache ? int64_t(sizeof(AnimKey)) : 52;
    while (current_track < track_count && in.ok) {
        if (budget && Misc::get_time() - start >= TRACK_BUDGET_MS) return false;
        AnimTrack& track = tracks[current_track];
        if (track_keys < 0) {
            track_keys = in.i32();
            if (!in.has_items(track_keys, key_size)) return true;
            track.keys = grow_keys(track.keys, track.key_count, track_keys);
            keys_done = 0;
        }
        while (keys_done < track_keys) {
            // Keys in bursts; a slice stops within a track when it runs long.
            const int32_t burst =
                budget ? std::min(KEY_BURST, track_keys - keys_done) : track_keys - keys_done;
            for (int32_t k = 0; k < burst; ++k) {
                AnimKey& key = track.keys[track.key_count + k];
                if (cache) {
                    key.time = in.f32();
                    key.rotation = {in.f32(), in.f32(), in.f32(), in.f32()};
                    key.translation = {in.f32(), in.f32(), in.f32()};
                } else {
                    const float time = in.f32();
                    float v[12];
                    for (float& x : v)
                        x = in.f32();
                    D3DMATRIX m = {};
                    for (int c = 0; c < 3; ++c)
                        for (int r = 0; r < 4; ++r)
                            m.m[r][c] = v[c * 4 + r];
                    m.m[3][3] = 1;
                    key.set_from_matrix(time, m);
                }
            }
            track.key_count += burst;
            keys_done += burst;
            if (budget && keys_done < track_keys && Misc::get_time() - start > TRACK_STOP_MS) return false;
        }
        ++current_track;
        track_keys = -1;
    }
    return true;
}

int32_t AnimDef::read_am2(FileMem& file) {
    MeshRecordIn in(file);
    if (read_am2_head(in) && read_tracks(in, false, 0, false) && in.ok && read_extensions(in)) return 1;
    free_data();
    return 0;
}

int32_t AnimDef::read_amt(FileMem& file) {
    MeshRecordIn in(file);
    const int32_t head = read_amt_head(in);
    if (head == 2) return 1;
    if (head == 1 && read_tracks(in, true, 0, false) && in.ok && read_extensions(in)) return 1;
    free_data();
    return 0;
}

bool AnimDef::read_extensions(MeshRecordIn& in) {
    // A file that ends where a tag would stand has no further blocks.
    while (in.ok && in.left() > 0) {
        const int32_t tag = in.i32();
        if (tag == 0) break;
        // Any other tag is a lone word without a length.
        if (tag == 1 && !read_material_block(in)) return false;
    }
    return in.ok;
}

bool AnimDef::read_material_block(MeshRecordIn& in) {
    const int32_t m = in.i32();
    // Each material holds at least its three counts; a second block must agree in size.
    if (!in.has_items(m, 12) || ((colour_tracks || alpha_tracks) && m != material_track_count)) return false;
    material_track_count = m;
    for (int32_t i = 0; i < m && in.ok; ++i) {
        const int32_t c = in.i32();
        if (!in.has_items(c, 16)) return false;
        if (c > 0) {
            if (!colour_tracks)
                colour_tracks = static_cast<ColourTrack*>(mem_alloc_zero(sizeof(ColourTrack) * size_t(m)));
            ColourTrack& track = colour_tracks[i];
            track.keys = grow_keys(track.keys, track.key_count, c);
            for (int32_t k = 0; k < c; ++k)
                track.keys[track.key_count + k] = {in.f32(), in.f32(), in.f32(), in.f32()};
            track.key_count += c;
        }
        const int32_t a = in.i32();
        if (!in.has_items(a, 8)) return false;
        if (a > 0) {
            if (!alpha_tracks)
                alpha_tracks = static_cast<AlphaTrack*>(mem_alloc_zero(sizeof(AlphaTrack) * size_t(m)));
            AlphaTrack& track = alpha_tracks[i];
            track.keys = grow_keys(track.keys, track.key_count, a);
            for (int32_t k = 0; k < a; ++k)
                track.keys[track.key_count + k] = {in.f32(), in.f32()};
            track.key_count += a;
        }
        const int32_t x = in.i32();
        if (x >= 1) {
            if (!in.has_items(x, EXTRA_RECORD_SIZE)) return false;
            extras = grow_keys(extras, extra_count, x);
            for (int32_t k = 0; k < x; ++k) {
                AnimExtraRecord& e = extras[extra_count + k];
                in.bytes(e.head, 4);
                e.index = in.i32();
                if (e.index == -1) e.index = BoneTree::NONE;
                in.bytes(e.name, 50);
                e.name[50] = 0;
                e.tail = in.u8();
            }
            extra_count += x;
        }
    }
    return in.ok;
}

void AnimDef::build_name_index() {
    if (name_index || animation_count <= 0) return;
    name_index = static_cast<int32_t*>(mem_alloc(sizeof(int32_t) * size_t(animation_count)));
    for (int32_t i = 0; i < animation_count; ++i)
        name_index[i] = i;
    std::sort(name_index, name_index + animation_count, [this](int32_t x, int32_t y) {
        return strcasecmp(animations[x].name, animations[y].name) < 0;
    });
}

int32_t AnimDef::find_by_name(const char* wanted) const {
    if (animation_count <= 0 || !name_index || !wanted) return 0;
    auto name_at = [this](int32_t i) { return animations[name_index[i]].name; };
    int32_t lo = 0, hi = animation_count - 1;
    if (strcasecmp(wanted, name_at(lo)) < 0 || strcasecmp(wanted, name_at(hi)) > 0) return 0;
    while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        if (strcasecmp(wanted, name_at(mid)) < 0)
            hi = mid;
        else
            lo = mid;
    }
    if (strcasecmp(wanted, name_at(lo)) == 0) return name_index[lo] + 1;
    if (strcasecmp(wanted, name_at(hi)) == 0) return name_index[hi] + 1;
    return 0;
}

int32_t AnimDef::find_animation(const char* wanted, int8_t caller_type, void* caller, int16_t& subset) const {
    subset = 0;
    if (animation_count <= 0) return 0;
    if (const int32_t n = find_by_name(wanted)) return n;
    for (int16_t s = 1; s <= subset_count; ++s) {
        int16_t inner = 0;
        if (const int32_t n = subsets[s - 1]->find_animation(wanted, caller_type, caller, inner)) {
            subset = s;
            return n;
        }
    }
    return 0;
}

int32_t AnimDef::find_animation_index(const char* wanted, int8_t caller_type, void* caller) const {
    int16_t subset = 0;
    return find_animation(wanted, caller_type, caller, subset);
}

const AnimRecord& AnimDef::get_animation(int32_t n, int16_t subset) const {
    const AnimDef& set = subset ? *subsets[subset - 1] : *this;
    return set.animations[n - 1];
}

int32_t AnimDef::add_subset(const char* folder_in, const char* name_in) {
    if (subset_count >= MAX_SUBSETS) return subset_count;
    AnimDef* sub = new AnimDef;
    sub->load(folder_in, name_in);
    sub->set_number = set_number;
    subsets[subset_count++] = sub;
    return subset_count;
}

AnimDef* AnimDef::get_subset(int32_t n) const {
    return n >= 1 && n <= subset_count ? subsets[n - 1] : nullptr;
}

int32_t AnimDef::load_bones(const char* folder_in, const char* name_in) {
    const std::string path = std::string(folder_in) + name_in + ".AM3";
    if (!in_directory(path) && !loose_time(path)) return 0;
    FileMem file;
    BoneTree* tree = new BoneTree;
    if (!open_anim_file(file, path) || !tree->read(file)) {
        error_report.show("The bone file %s is damaged.", path.c_str());
        delete tree;
        return 0;
    }
    delete bone_tree;
    bone_tree = tree;
    return 1;
}

void AnimDef::make_keys_relative() {
    if (keys_relative || !bone_tree) return;
    keys_relative = 1;
    for (int32_t i = 0; i < bone_tree->bone_count; ++i)
        if (bone_tree->get_parent(i) == BoneTree::ROOT) convert_from(i);
}

void AnimDef::convert_from(int32_t bone) {
    // Children first, so that each is made relative to its parent's model-space keys.
    for (int32_t c = bone_tree->get_last_child(bone); c != BoneTree::NONE; c = bone_tree->get_prev_sibling(c))
        convert_from(c);
    convert_bone(bone, bone_tree->get_parent(bone));
}

void AnimDef::convert_bone(int32_t bone, int32_t parent) {
    convert_bone_keys(bone, parent, 0, INT32_MAX);
}

void AnimDef::convert_bone_keys(int32_t bone, int32_t parent, int32_t first, int32_t end) {
    // Bones without a track, and parents without keys, keep their keys as read.
    if (parent < 0 || bone >= track_count || parent >= track_count) return;
    const AnimTrack& p = tracks[parent];
    AnimTrack& a = tracks[bone];
    if (p.key_count == 0) return;
    // The parent pair depends only on the key's time, so a later burst finds it again.
    int32_t p0 = 0, p1 = p.key_count > 1 ? 1 : 0;
    for (int32_t i = first; i < a.key_count && i < end; ++i) {
        AnimKey& k = a.keys[i];
        while (k.time > p.keys[p1].time && p1 + 1 < p.key_count) {
            ++p0;
            ++p1;
        }
        AnimKey parent_key = p.keys[p0];
        if (p1 != p0) {
            const float span = p.keys[p1].time - p.keys[p0].time;
            const float f = span > 0 ? (k.time - p.keys[p0].time) / span : 1.0f;
            if (f >= 0.999f)
                parent_key = p.keys[p1];
            else if (f > 0.001f)
                parent_key = AnimKey::interpolate(p.keys[p0], p.keys[p1], f);
        }
        D3DMATRIX inverse;
        const D3DMATRIX parent_matrix = parent_key.to_matrix();
        matrix_inverse(inverse, parent_matrix);
        D3DMATRIX relative;
        matrix_multiply(relative, k.to_matrix(), inverse);
        k.set_from_matrix(k.time, relative);
    }
}
