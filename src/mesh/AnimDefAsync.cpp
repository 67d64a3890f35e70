// The animation set's paths beside the blocking load: the background load in slices, the
// load from two given files, key thinning, the cache writer and the small helpers.
#include "mesh/AnimDef.h"

#include "core/AsyncFile.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/BoneTree.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/ModelDir.h"
#include "platform/PathResolve.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

// Advances a background animation load in slices, and beside it loads a set from two given files,
// drops redundant keys, writes the cache and edits sub-sets and records. load_async only stores
// the names; each load_step call then moves load_state on or leaves it: start the reads, head,
// tracks, extensions, bones, conversion, release. The place reached is kept in members
// (saved_position in the file, work_next and work_key in the conversion), so the next call carries
// on from there. Damaged animation data still goes on to the bone stage, with the set left without
// animations.
constexpr float THIN_ROTATION = 0.003f;
constexpr float THIN_TRANSLATION = 0.03f;
// Keys are dropped only between two keys less than this far apart. A longer gap already present in
// a track stays, because neighbouring keys are accepted without the test.
constexpr float THIN_SPAN_MS = 250.1f;

std::string set_path(const AnimDef& set, const char* ext) {
    return std::string(set.folder) + set.name + ext;
}

void anim_damaged(const std::string& path) {
    error_report.show("The animation file %s is damaged.", path.c_str());
}

// The pointer is cleared as well as deleted, so closing a read twice, or one that was never
// started, does nothing.
void close_read(AsyncFile*& read) {
    delete read;
    read = nullptr;
}

} // namespace

// A set that is loaded or already loading ignores the call. The limits keep the copies inside the
// members: at most 31 characters of name and 255 of folder, plus the terminator. Nothing is read
// here; the first load_step call does that.
void AnimDef::load_async(const char* folder_in, const char* name_in) {
    if (load_state != IDLE || loaded) return;
    if (name[0] || folder[0] || std::strlen(name_in) >= 32 || std::strlen(folder_in) >= 256) {
        error_report.fatal("Error loading Animation : %s%s", folder_in, name_in);
        return;
    }
    std::strcpy(name, name_in);
    std::strcpy(folder, folder_in);
    load_state = START;
}

// Ends the use of all three reads and of the conversion list, whichever of them exist. load_state
// is left alone, so each caller sets the next state itself.
void AnimDef::release_reads() {
    close_read(am2_read);
    close_read(amt_read);
    close_read(am3_read);
    mem_del(work_list);
    work_next = work_count = work_key = 0;
}

// Once the extensions step has set loaded, the animations are kept and only the reads and the work
// list go.
void AnimDef::cancel_pending_load() {
    if (load_state == IDLE) return;
    // A load given up half-way leaves nothing of itself behind.
    if (!loaded) {
        delete bone_tree;
        bone_tree = nullptr;
        free_data();
    }
    release_reads();
    load_state = IDLE;
}

// Drives the same state machine from the calling thread until it reaches IDLE. The pause gives the
// loader's thread time to finish a read between steps.
void AnimDef::wait_for_pending_load() {
    while (load_state != IDLE) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        load_step();
    }
}

// Tracks from the saved position for about 2 ms; the next state once all are read.
void AnimDef::step_tracks(AsyncFile* read, bool cache, int8_t next) {
    FileMem file;
    const std::string path = set_path(*this, cache ? ".AMT" : ".AM2");
    open_finished_read(file, read, path.c_str());
    file.file_seek(saved_position, 0);
    const uint32_t start = Misc::get_time();
    bool finished;
    bool good;
    {
        MeshRecordIn in(file);
        finished = read_tracks(in, cache, start, true);
        good = in.ok;
    }
    saved_position = file.file_pos();
    if (!good) {
        anim_damaged(path);
        // Later tracks cannot be located after a damaged one, so all animation data goes. The
        // state still moves on, which lets the bones load.
        free_data();
        load_state = next;
    } else if (finished) {
        load_state = next;
    }
}

// Reads what follows the tracks and marks the set loaded, also after damage: the set then counts
// as loaded but holds no animations. The caller chooses the next state, and the bones come after
// this step.
bool AnimDef::step_extensions(AsyncFile* read) {
    // Data freed by a damaged track has no blocks left to read.
    if (tracks || track_count == 0) {
        const bool cache = read == amt_read;
        const std::string path = set_path(*this, cache ? ".AMT" : ".AM2");
        FileMem file;
        open_finished_read(file, read, path.c_str());
        file.file_seek(saved_position, 0);
        MeshRecordIn in(file);
        if (animation_count && !read_extensions(in)) {
            anim_damaged(path);
            free_data();
        }
    }
    build_name_index();
    loaded = 2;
    return true;
}

// Puts a bone in after all its descendants, going from the last child to the first. A child is
// converted against its parent, so the parent's keys must still be in model space at that time.
// With bone 0 having children 1 and 2, and 1 having child 3, the list is 2, 3, 1, 0.
void AnimDef::add_to_work_list(int32_t bone) {
    for (int32_t c = bone_tree->get_last_child(bone); c != BoneTree::NONE; c = bone_tree->get_prev_sibling(c))
        add_to_work_list(c);
    work_list[work_count++] = bone;
}

void AnimDef::build_work_list() {
    mem_del(work_list);
    // The extra byte keeps the request above zero for a tree without bones.
    work_list = static_cast<int32_t*>(mem_alloc(sizeof(int32_t) * size_t(bone_tree->bone_count) + 1));
    work_count = work_next = work_key = 0;
    for (int32_t i = 0; i < bone_tree->bone_count; ++i)
        if (bone_tree->get_parent(i) == BoneTree::ROOT) add_to_work_list(i);
}

// Does the work of one state per call and returns; a read that is not done leaves the state as it
// is, so the caller simply calls again.
void AnimDef::load_step() {
    switch (load_state) {
    case START: {
        const int32_t choice = choose_file(folder, name, true);
        const std::string a = set_path(*this, ".AM2"), b = set_path(*this, ".AM3");
        if (choice == 1) {
            amt_read = model_dir.start_read(set_path(*this, ".AMT").c_str());
            am3_read = model_dir.start_read(b.c_str());
            load_state = AMT_WAIT;
        } else {
            am2_read = model_dir.start_read(a.c_str());
            if (!am2_read) {
                error_report.fatal("Cannot open %s", a.c_str());
                return;
            }
            am3_read = model_dir.start_read(b.c_str());
            load_state = AM2_WAIT;
        }
        break;
    }
    case AM2_WAIT:
    case AMT_WAIT: {
        const bool cache = load_state == AMT_WAIT;
        AsyncFile* read = cache ? amt_read : am2_read;
        // Without a read there is nothing to wait for, so the load ends with loaded still 0.
        if (!read) {
            release_reads();
            load_state = IDLE;
            break;
        }
        if (!read->done) break;
        const std::string path = set_path(*this, cache ? ".AMT" : ".AM2");
        FileMem file;
        if (!open_finished_read(file, read, path.c_str())) {
            release_reads();
            load_state = IDLE;
            break;
        }
        int32_t head;
        {
            MeshRecordIn in(file);
            head = cache ? read_amt_head(in) : (read_am2_head(in) ? 1 : 0);
        }
        // The tracks begin where the head ended; the first track slice seeks to this position.
        saved_position = file.file_pos();
        if (head == 0) {
            // A damaged head leaves the set without animations, as the blocking load does.
            anim_damaged(path);
            free_data();
            // The track state is skipped, but the extensions state is still needed: it builds the
            // name index and sets loaded.
            load_state = cache ? AMT_EXTENSIONS : AM2_EXTENSIONS;
        } else if (head == 2) {
            load_state = AMT_EXTENSIONS;
        } else {
            load_state = cache ? AMT_TRACKS : AM2_TRACKS;
        }
        break;
    }
    case AM2_TRACKS:
        step_tracks(am2_read, false, AM2_EXTENSIONS);
        break;
    case AMT_TRACKS:
        step_tracks(amt_read, true, AMT_EXTENSIONS);
        break;
    case AM2_EXTENSIONS:
        step_extensions(am2_read);
        load_state = AM3_WAIT;
        break;
    case AMT_EXTENSIONS:
        step_extensions(amt_read);
        load_state = AMT_BONES;
        break;
    case AM3_WAIT:
    case AMT_BONES: {
        // Only a read that exists is waited for. If the bone file then cannot be opened, the load
        // ends here, but the animations read earlier stay and loaded remains 2.
        if (am3_read && !am3_read->done) break;
        const std::string b = set_path(*this, ".AM3");
        FileMem file;
        if (!open_finished_read(file, am3_read, b.c_str())) {
            release_reads();
            load_state = IDLE;
            break;
        }
        // The file is read into a new tree, which replaces the held one only when it was read
        // whole.
        BoneTree* tree = new BoneTree;
        if (!tree->read(file)) {
            error_report.show("The bone file %s is damaged.", b.c_str());
            delete tree;
            release_reads();
            load_state = IDLE;
            break;
        }
        delete bone_tree;
        bone_tree = tree;
        // Keys that are already relative must not be converted again. The cache path never
        // converts here; its bones are the last thing it loads, so it goes straight to IDLE.
        if (load_state == AM3_WAIT && !keys_relative) {
            build_work_list();
            load_state = CONVERT;
        } else {
            release_reads();
            load_state = load_state == AM3_WAIT ? FINISH : IDLE;
        }
        break;
    }
    case CONVERT: {
        const uint32_t start = Misc::get_time();
        // The budget is checked before each bone and, inside a bone, after each burst of 100 keys
        // against the slightly longer stop time. A bone with 250 keys takes three bursts, starting
        // at 0, 100 and 200.
        while (work_next < work_count && Misc::get_time() - start < TRACK_BUDGET_MS) {
            const int32_t bone = work_list[work_next];
            // The tree may have more bones than the set has tracks; such a bone has no keys and is
            // only stepped over.
            const int32_t keys = bone < track_count ? tracks[bone].key_count : 0;
            // A bone in bursts of keys; the slice stops within a bone when it runs long.
            while (work_key < keys) {
                convert_bone_keys(bone, bone_tree->get_parent(bone), work_key, work_key + CONVERT_BURST);
                work_key += CONVERT_BURST;
                // work_next still names this bone and work_key the next burst, so the following
                // call resumes inside it.
                if (work_key < keys && Misc::get_time() - start > TRACK_STOP_MS) return;
            }
            ++work_next;
            work_key = 0;
        }
        if (work_next >= work_count) {
            // Set only when the whole list is done, since the flag speaks for all tracks at once.
            keys_relative = 1;
            load_state = FINISH;
        }
        break;
    }
    case FINISH:
        release_reads();
        load_state = IDLE;
        break;
    default:
        break;
    }
}

// A set already loaded answers 1 without touching the files. The result speaks for the animation
// file alone: a damaged bone file is reported but does not change it. After a damaged animation
// file the set is still marked loaded.
int32_t AnimDef::load_from_files(FileMem& am2, FileMem* am3, int32_t header_only) {
    if (loaded) return 1;
    int32_t good;
    if (header_only) {
        MeshRecordIn in(am2);
        good = read_am2_head(in) ? 1 : 0;
        // read_am2 drops its own data on failure, but the head reader used alone leaves that to
        // its caller.
        if (!good) free_data();
    } else {
        good = read_am2(am2);
    }
    if (!good) anim_damaged(am2.file_name);
    build_name_index();
    loaded = 2;
    if (am3) {
        BoneTree* tree = new BoneTree;
        if (tree->read(*am3)) {
            delete bone_tree;
            bone_tree = tree;
            // Conversion needs both the tracks and the tree, so it comes last; with only the head
            // read there are no keys to convert.
            if (!header_only) make_keys_relative();
        } else {
            error_report.show("The bone file %s is damaged.", am3->file_name);
            delete tree;
        }
    }
    return good;
}

// Works greedily from each kept key j: it looks for the furthest key e within the span such that
// all keys between are reproduced by interpolating j to e, keeps e and goes on from there. With
// keys at 0, 100, 200 and 300 ms on a straight line, 0 reaches 200 but not 300, so 0, 200 and 300
// remain. The first and last keys always stay.
void AnimDef::thin_keys() {
    auto close = [](float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; };
    // Whether key k lies on the interpolation from j to e.
    auto reproduced = [&](const AnimKey& j, const AnimKey& e, const AnimKey& k) {
        const AnimKey i = AnimKey::interpolate(j, e, (k.time - j.time) / (e.time - j.time));
        const bool same = close(i.rotation.x, k.rotation.x, THIN_ROTATION) &&
                          close(i.rotation.y, k.rotation.y, THIN_ROTATION) &&
                          close(i.rotation.z, k.rotation.z, THIN_ROTATION) &&
                          close(i.rotation.w, k.rotation.w, THIN_ROTATION);
        // A quaternion and its negative are the same rotation, so a match with all four signs
        // turned counts too.
        const bool negated = close(i.rotation.x, -k.rotation.x, THIN_ROTATION) &&
                             close(i.rotation.y, -k.rotation.y, THIN_ROTATION) &&
                             close(i.rotation.z, -k.rotation.z, THIN_ROTATION) &&
                             close(i.rotation.w, -k.rotation.w, THIN_ROTATION);
        return (same || negated) && close(i.translation.x, k.translation.x, THIN_TRANSLATION) &&
               close(i.translation.y, k.translation.y, THIN_TRANSLATION) &&
               close(i.translation.z, k.translation.z, THIN_TRANSLATION);
    };
    for (int32_t t = 0; t < track_count; ++t) {
        AnimTrack& track = tracks[t];
        const int32_t n = track.key_count;
        // With fewer than three keys there is none between two others to drop.
        if (n < 3) continue;
        AnimKey* kept = static_cast<AnimKey*>(mem_alloc(sizeof(AnimKey) * size_t(n)));
        int32_t count = 0;
        int32_t j = 0;
        kept[count++] = track.keys[0];
        while (j < n - 1) {
            int32_t next = j + 1;
            for (int32_t e = j + 2; e < n && track.keys[e].time - track.keys[j].time < THIN_SPAN_MS; ++e) {
                // An end key at the same time as j is refused, which also keeps the division in
                // the interpolation away from zero. A refused e does not end the search; a later
                // one may still fit.
                bool all = track.keys[e].time > track.keys[j].time;
                for (int32_t k = j + 1; k < e && all; ++k)
                    all = reproduced(track.keys[j], track.keys[e], track.keys[k]);
                if (all) next = e;
            }
            kept[count++] = track.keys[next];
            j = next;
        }
        // The kept keys are moved to a block of their exact size; the working copy had room for
        // all n, the most that can be kept.
        mem_del(track.keys);
        track.keys = static_cast<AnimKey*>(mem_alloc(sizeof(AnimKey) * size_t(count)));
        std::memcpy(track.keys, kept, sizeof(AnimKey) * size_t(count));
        track.key_count = count;
        mem_del(kept);
    }
}

// Writes the set as it stands in memory, including whether its keys are relative. Every write is
// chained through ok, so the first failure skips the rest and leads to the removal of the
// temporary file.
int32_t AnimDef::write_cache() {
    const std::string tmp = resolve_game_path("ANIM_TMP");
    struct stat st;
    if (stat(tmp.c_str(), &st) != 0) ::mkdir(tmp.c_str(), 0755);
    // Written beside the animation file under a temporary name and renamed when whole, so a
    // failed write never leaves a damaged cache that the next load would prefer.
    const std::string final_path = resolve_game_path(set_path(*this, ".AMT").c_str());
    // Without a slash find_last_of gives npos, and adding 1 wraps to 0, so the folder is empty and
    // the check is skipped.
    const std::string folder_path = final_path.substr(0, final_path.find_last_of('/') + 1);
    if (!folder_path.empty() && stat(folder_path.c_str(), &st) != 0) return 0;
    const std::string temp_path = final_path + ".tmp";
    File f;
    if (!f.file_create(temp_path.c_str(), 0)) return 0;
    // Floats go out as their unchanged bit pattern through the integer writer; 1.0 becomes
    // 0x3F800000.
    auto put_f32 = [&](float v) {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return f.file_put_long(bits);
    };
    bool ok = f.file_put_long(track_count) && f.file_put_long(0) && f.file_put_long(keys_relative) &&
              f.file_put_short(int16_t(animation_count));
    if (ok && animation_count > 0) {
        ok = f.file_write(header_words, 8);
        for (int32_t i = 0; i < animation_count && ok; ++i) {
            // The record is 50 name bytes and three 4-byte values, 62 in all, which is
            // RECORD_SIZE. The flag is not part of it.
            ok = f.file_write(animations[i].name, 50) && f.file_put_long(animations[i].attribute) &&
                 put_f32(animations[i].start) && put_f32(animations[i].end);
        }
    }
    ok = ok && f.file_put_short(0) && f.file_put_long(0);
    for (int32_t t = 0; t < track_count && ok; ++t) {
        const AnimTrack& track = tracks[t];
        ok = f.file_put_long(track.key_count);
        for (int32_t k = 0; k < track.key_count && ok; ++k) {
            const AnimKey& key = track.keys[k];
            ok = put_f32(key.time) && put_f32(key.rotation.x) && put_f32(key.rotation.y) &&
                 put_f32(key.rotation.z) && put_f32(key.rotation.w) && put_f32(key.translation.x) &&
                 put_f32(key.translation.y) && put_f32(key.translation.z);
        }
    }
    if (ok && (material_track_count > 0 || extra_count > 0)) {
        ok = f.file_put_long(1) && f.file_put_long(material_track_count);
        bool extras_written = false;
        for (int32_t m = 0; m < material_track_count && ok; ++m) {
            // A material without colour or alpha keys still writes a zero count, so that the
            // counts keep their places for each material.
            const int32_t c = colour_tracks ? colour_tracks[m].key_count : 0;
            ok = f.file_put_long(c);
            for (int32_t k = 0; k < c && ok; ++k) {
                const ColourKey& key = colour_tracks[m].keys[k];
                ok = put_f32(key.time) && put_f32(key.red) && put_f32(key.green) && put_f32(key.blue);
            }
            const int32_t a = alpha_tracks ? alpha_tracks[m].key_count : 0;
            ok = ok && f.file_put_long(a);
            for (int32_t k = 0; k < a && ok; ++k)
                ok = put_f32(alpha_tracks[m].keys[k].time) && put_f32(alpha_tracks[m].keys[k].alpha);
            // The extra records go with the first material, as they were read into one list.
            const int32_t x = extras_written ? 0 : extra_count;
            extras_written = true;
            ok = ok && f.file_put_long(x);
            for (int32_t k = 0; k < x && ok; ++k) {
                const AnimExtraRecord& e = extras[k];
                // The in-memory mark for no index is turned back into the -1 that the file uses.
                // The record comes to 4 + 4 + 50 + 1 = 59 bytes, EXTRA_RECORD_SIZE.
                ok = f.file_write(e.head, 4) && f.file_put_long(e.index == BoneTree::NONE ? -1 : e.index) &&
                     f.file_write(e.name, 50) && f.file_write(&e.tail, 1);
            }
        }
    }
    ok = ok && f.file_put_long(0);
    f.file_close();
    // The rename happens only after the file is closed and all writes succeeded; otherwise the
    // temporary file is removed and an earlier cache stays as it was.
    if (ok && std::rename(temp_path.c_str(), final_path.c_str()) == 0) return 1;
    std::remove(temp_path.c_str());
    return 0;
}

// Tracks of 10 and 5 keys give 15 * 32 = 480 bytes; colour and alpha keys are not counted.
int32_t AnimDef::key_memory() const {
    int32_t keys = 0;
    for (int32_t t = 0; t < track_count; ++t)
        keys += tracks[t].key_count;
    return keys * int32_t(sizeof(AnimKey));
}

int32_t AnimDef::remove_subset(int32_t n) {
    if (n < 1 || n > subset_count) return 0;
    AnimDef* gone = subsets[n - 1];
    // Removing 2 of 3 moves the third into the second slot and clears the last one, so a sub-set
    // number held elsewhere beyond n now means a different set.
    for (int32_t i = n; i < subset_count; ++i)
        subsets[i - 1] = subsets[i];
    subsets[--subset_count] = nullptr;
    gone->deinit();
    delete gone;
    return 1;
}

namespace {
// Sets one field of animation n (1-based), or of every animation when all is set; 0 when
// there is no animation n.
template <typename T>
int32_t set_record_field(AnimRecord* records, int32_t count, int32_t n, bool all, T AnimRecord::*field,
                         T value) {
    if (all) {
        for (int32_t i = 0; i < count; ++i)
            records[i].*field = value;
        // Setting all succeeds even when there are no records.
        return 1;
    }
    if (n < 1 || n > count) return 0;
    records[n - 1].*field = value;
    return 1;
}
} // namespace

int32_t AnimDef::set_attribute(int32_t n, int32_t value) {
    return set_record_field(animations, animation_count, n, false, &AnimRecord::attribute, value);
}

int32_t AnimDef::set_attribute(const char* anim, int32_t value) {
    // find_by_name gives 0 for an unknown name, which the range check turns into the answer 0.
    return set_attribute(find_by_name(anim), value);
}

void AnimDef::set_all_attributes(int32_t value) {
    set_record_field(animations, animation_count, 0, true, &AnimRecord::attribute, value);
}

int32_t AnimDef::set_flag(int32_t n, uint8_t value) {
    return set_record_field(animations, animation_count, n, false, &AnimRecord::flag, value);
}

int32_t AnimDef::set_flag(const char* anim, uint8_t value) {
    return set_flag(find_by_name(anim), value);
}

void AnimDef::set_all_flags(uint8_t value) {
    set_record_field(animations, animation_count, 0, true, &AnimRecord::flag, value);
}

void AnimDef::fill_key(AnimKey& key, float time, const Quaternion& rotation, const D3DVECTOR& translation) {
    key.time = time;
    key.rotation = rotation;
    key.translation = translation;
}
