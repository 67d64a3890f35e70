// Morph animations: the ".MA" reader and the weight curves evaluated into a morph.
#include "mesh/MorphAnim.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/MorphData.h"
#include "shell/Sys.h"

#include <cmath>
#include <cstring>
#include <string>

// Loads, copies and plays back curves that give each morph target a weight over time. A track sits
// at the index of the target it drives, so the morph's targets must be in place before tracks are
// read or copied. `load` goes through `read` and marks the animation loaded only when that
// succeeds. `evaluate` turns a time into one weight per target and hands them to the morph's
// `set_weights`; it changes the morph, not the animation.
MorphAnim* MorphAnim::make_new() {
    return new (mem_alloc(sizeof(MorphAnim))) MorphAnim();
}

// The object was built by placement new in a memory-manager block, so its destructor is called by
// hand to release the tracks before the block goes back.
void MorphAnim::free_anim(MorphAnim*& anim) {
    if (!anim) return;
    anim->~MorphAnim();
    mem_del(anim);
}

void MorphAnim::clear() {
    // The key arrays go first, since their pointers live in the track array.
    for (int32_t i = 0; tracks && i < track_count; ++i)
        mem_del(tracks[i].keys);
    mem_del(tracks);
    loaded = track_count = 0;
    length = 0;
}

bool MorphAnim::read(FileMem& file, const MorphData& morph) {
    clear();
    MeshRecordIn in(file);
    const int32_t count = in.i32();
    length = in.f32();
    // Each track names a target of the morph and holds at least its key count; never more
    // tracks than targets.
    if (!in.has_items(count, 54) || count > morph.target_count) return false;
    // Zeroed room for every target: one the file doesn't name keeps a track without keys and so a
    // weight of 0.
    if (morph.target_count > 0)
        tracks = static_cast<Track*>(mem_alloc_zero(sizeof(Track) * size_t(morph.target_count)));
    track_count = morph.target_count;
    bool ok = true;
    for (int32_t i = 0; i < count && ok; ++i) {
        char name[MorphData::TARGET_NAME_SIZE + 1] = {};
        in.bytes(name, MorphData::TARGET_NAME_SIZE);
        // Counts from 1, with 0 for no match, hence t - 1 as the track's index.
        const int32_t t = morph.find_target(name);
        const int32_t keys = in.i32();
        // An unknown target, a second track of one target, or keys past the end.
        if (t == 0 || tracks[t - 1].keys || !in.has_items(keys, 8)) {
            ok = false;
            break;
        }
        Track& track = tracks[t - 1];
        if (keys > 0) track.keys = static_cast<Key*>(mem_alloc(sizeof(Key) * size_t(keys)));
        track.key_count = keys;
        for (int32_t k = 0; k < keys; ++k) {
            track.keys[k].time = in.f32();
            track.keys[k].weight = in.f32();
            // Keys come in time order.
            if (!std::isfinite(track.keys[k].time) || (k > 0 && track.keys[k].time < track.keys[k - 1].time))
                ok = false;
        }
    }
    if (!ok || !in.ok) {
        clear();
        return false;
    }
    return true;
}

void MorphAnim::load(const char* folder, const char* file, const MorphData& morph) {
    if (loaded) return;
    const std::string path = std::string(folder ? folder : "") + (file ? file : "") + ".MA";
    FileMem f;
    if (!misc.is_file_exist(path.c_str()) || !f.file_open(path.c_str(), 0, 0) || !read(f, morph)) {
        error_report.fatal("Error loading Morph Animation : %1s", path.c_str());
        return;
    }
    loaded = 1;
}

void MorphAnim::copy_from(const MorphAnim& source, const MorphData& morph) {
    if (loaded || &source == this) return;
    loaded = 1;
    length = source.length;
    track_count = morph.target_count;
    if (track_count > 0) tracks = static_cast<Track*>(mem_alloc_zero(sizeof(Track) * size_t(track_count)));
    // The two morphs have the same targets; tracks past the source's stay empty.
    for (int32_t i = 0; i < track_count && i < source.track_count; ++i) {
        const Track& from = source.tracks[i];
        if (from.key_count <= 0) continue;
        tracks[i].keys = static_cast<Key*>(mem_alloc(sizeof(Key) * size_t(from.key_count)));
        std::memcpy(tracks[i].keys, from.keys, sizeof(Key) * size_t(from.key_count));
        tracks[i].key_count = from.key_count;
    }
}

void MorphAnim::evaluate(MorphData& morph, float t, int32_t loop) const {
    // The morph was already written in this tick; `apply` stores last_update only after calling
    // here.
    if (morph.last_update == sys.game_time_ms) return;
    const int32_t n = morph.target_count;
    float stack[STACK_WEIGHTS];
    float* weights = n > STACK_WEIGHTS ? static_cast<float*>(mem_alloc(sizeof(float) * size_t(n))) : stack;
    for (int32_t j = 0; j < n; ++j)
        weights[j] = 0;
    // Track and target counts may differ; targets past the tracks keep weight 0.
    const int32_t tracks_used = track_count < n ? track_count : n;
    if (loop) {
        // A loop of no length stands at its start.
        if (!(length > 0))
            t = 0;
        else if (t >= length)
            t = std::fmod(t, length);
    }
    // A run without looping that reached its end holds the last key's weight, whatever that key's
    // time.
    if (!loop && t >= length) {
        for (int32_t j = 0; j < tracks_used; ++j)
            if (tracks[j].key_count > 0) weights[j] = tracks[j].keys[tracks[j].key_count - 1].weight;
    } else {
        for (int32_t j = 0; j < tracks_used; ++j) {
            const Track& track = tracks[j];
            int32_t k = 0;
            while (k < track.key_count && t >= track.keys[k].time)
                ++k;
            // keys[k - 1] is the last key at or before t.
            if (k == 0) continue;
            if (k == track.key_count) {
                weights[j] = track.keys[k - 1].weight;
                continue;
            }
            // The search leaves a.time <= t < b.time, so the divisor isn't 0 even where keys share
            // a time. With keys (0, 0) and (100, 1) at t = 25, h is 0.75 and the weight 0.75 * 0 +
            // 0.25 * 1 = 0.25.
            const Key& a = track.keys[k - 1];
            const Key& b = track.keys[k];
            const float h = (b.time - t) / (b.time - a.time);
            weights[j] = h * a.weight + (1 - h) * b.weight;
        }
    }
    morph.set_weights(weights);
    if (weights != stack) mem.del(weights, MEM_SOURCE_FILE, __LINE__);
}
