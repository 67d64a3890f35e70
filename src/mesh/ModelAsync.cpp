// The background load of a model: the files are read on the loader's thread and the mesh
// records a slice at a time, one state change per call of load_step. States 10 l + 1, 2,
// 3 and 9 read, fill, upload and close level l (0 the main mesh); 61 and 62 the shadow
// part, 69 to 72 the shadow volume and the end.
#include "mesh/Model.h"

#include "core/AsyncFile.h"
#include "core/FileMem.h"
#include "core/FileTxt.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoadState.h"
#include "mesh/SkinData.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// These values start above 49, the highest state a level can reach (10 * 4 + 9), so one comparison
// with PART_S_WAIT separates the two ranges.
enum : int8_t { PART_S_WAIT = 61, PART_S_UPLOAD = 62, PART_V_START = 69, PART_V_WAIT = 71, END = 72 };

// Takes the pointer by reference and nulls it, so a second close of the same read only deletes
// null.
void close_read(AsyncFile*& read) {
    delete read;
    read = nullptr;
}

} // namespace

// Starts nothing but the read of the main file; the rest happens in load_step. While a load is
// pending, or once the model is loaded, the call returns with nothing changed.
void Model::load_async(const char* file_path, int32_t model_kind, int32_t allow_hw, int32_t flags) {
    if (load_state || loaded) return;
    kind = int16_t(model_kind);
    allow_hw_skinning = int8_t(allow_hw != 0);
    level_flags = int16_t(flags);
    levels_read = 0;
    std::snprintf(path, sizeof path, "%s", file_path);
    // The name is the plain file name, without its level suffix cut.
    const char* file = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') file = p + 1;
    std::string n = file;
    if (const size_t dot = n.rfind('.'); dot != std::string::npos) n.resize(dot);
    // A file "chair#2.smo" gives the name "chair#2". Longer names are cut to 32 characters, which
    // leaves the last byte of the array for the terminator.
    const size_t len = std::min(n.size(), size_t(NAME_LEN));
    std::memcpy(name, n.data(), len);
    name[len] = 0;
    // The read is null when there is no such file. The state still becomes 1, and the first
    // load_step then cancels the load, so is_idle() turns true with loaded unset.
    level_reads[0] = model_dir.start_read(path);
    load_state = 1;
}

// Serves as the abort and also as the normal end of a load. Until finish_levels runs, the pending
// mesh and skin belong to the load and are freed here; afterwards they are the same objects as
// mesh and skin, and the two comparisons keep them alive.
void Model::cancel_load() {
    for (AsyncFile*& read : level_reads)
        close_read(read);
    close_read(part_s_read);
    close_read(part_v_read);
    if (pending_mesh != mesh) Plane::free_plane(pending_mesh);
    if (pending_skin != skin) SkinData::free_skin(pending_skin);
    pending_mesh = nullptr;
    pending_skin = nullptr;
    delete animated_state;
    animated_state = nullptr;
    delete static_state;
    static_state = nullptr;
    load_state = 0;
}

void Model::wait_for_pending_load() {
    while (load_state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        load_step();
    }
}

// Companion files are named as the blocking load names them: from the folder and the name
// cut at "#", level k only when the main file stands for an earlier level.
std::string Model::companion(int32_t k, const char* part) const {
    const std::string full = path;
    const char* dot = std::strrchr(path, '.');
    const std::string ext = dot ? dot : "";
    std::string base = full.substr(0, full.size() - ext.size());
    const size_t slash = base.find_last_of("\\/");
    // The search starts at the last separator, so a "#" in a folder name is not taken for a level
    // suffix.
    const size_t hash = base.find('#', slash == std::string::npos ? 0 : slash);
    int32_t first = 0;
    if (hash != std::string::npos) {
        // For "chair#2.smo" first becomes 1 and base "chair", so level 1 gives an empty string and
        // level 2 "chair#3.smo". For "chair.smo" first stays 0 and level 1 is "chair#2.smo".
        first = std::max(std::atoi(base.c_str() + hash + 1) - 1, 0);
        base.resize(hash);
    }
    // Parts do not depend on the level: "chair#2.smo" leads to "chair#S.smo". The shadow volume of
    // an animated model has the extension .SMO whatever the main file has.
    if (part) return base + part + (kind == ANIMATED && part[1] == 'V' ? std::string(".SMO") : ext);
    if (first >= k) return {};
    return base + "#" + std::to_string(k + 1) + ext;
}

// Reads one slice of the level's mesh. The in-memory file is opened anew on each call, so the
// position has to come from the resume_offset kept in the reader's state.
void Model::step_reader(int32_t level) {
    AsyncFile* read = level_reads[level];
    Plane* target = level ? pending_mesh->lods[level - 1] : pending_mesh;
    SkinData* target_skin =
        kind == ANIMATED ? (level ? pending_skin->lods[level - 1] : pending_skin) : nullptr;
    FileMem file;
    open_finished_read(file, read, level ? companion(level, nullptr).c_str() : path);
    int32_t result;
    if (kind == ANIMATED) {
        file.file_seek(animated_state->resume_offset, 0);
        result = target->load_animated_step(file, target_skin, *animated_state, allow_hw_skinning, 1);
    } else {
        file.file_seek(static_state->resume_offset, 0);
        result = target->load_static_step(file, *static_state, 1);
    }
    // More slices remain: the state is left alone, and the next load_step comes back here.
    if (result == -1) return;
    if (result == 1) {
        if (kind == ANIMATED && target->vertex_format != 7) target->buffer_mode = 1;
        if (level) target->share_bones(*pending_mesh);
        load_state = int8_t(10 * level + 3);
        return;
    }
    // A damaged main record ends the load; a damaged level stays, as in the blocking load.
    if (level == 0) {
        cancel_load();
        return;
    }
    // State 9 follows directly, so a damaged level skips the upload of state 3.
    target->share_bones(*pending_mesh);
    load_state = int8_t(10 * level + 9);
}

// Hands the pending mesh and skin to the model. The pending pointers keep their values, because
// cancel_load compares them with mesh and skin to know that these must not be freed.
void Model::finish_levels() {
    mesh = pending_mesh;
    skin = pending_skin;
    if (kind == ANIMATED) {
        take_skin_bounds();
        is_static = 0;
    } else {
        calc_bounds();
        is_static = 1;
    }
    set_lod_params(levels_read);
    if (skin) skin->set_lod_count(mesh->lod_count);
}

void Model::load_step() {
    if (!load_state) return;
    // A sprite has a single state. Its text is parsed before cancel_load deletes the read that
    // holds the bytes; a missing or failed file leaves loaded unset.
    if (kind == SPRITE) {
        AsyncFile* read = level_reads[0];
        if (read && !read->done) return;
        if (read && read->error == AsyncFile::NO_ERROR && read->buffer) {
            FileTxt text;
            text.file_open_mem(static_cast<const uint8_t*>(read->buffer), read->bytes_read);
            build_sprite(text);
            loaded = 1;
        }
        cancel_load();
        return;
    }
    // State 23 is level 2, step 3. The part states also end in 1, 2 or 9, so each level branch
    // below must test the range as well as the step.
    const int32_t level = load_state < PART_S_WAIT ? load_state / 10 : 0;
    const int32_t step = load_state % 10;
    if (load_state < PART_S_WAIT && step == 1) {
        AsyncFile* read = level_reads[level];
        if (!read) {
            if (level == 0) {
                cancel_load();
                return;
            }
            load_state = int8_t(10 * level + 9);
            return;
        }
        if (!read->done) return;
        FileMem file;
        // Only tests that the bytes can be opened; step_reader opens them again under the level's
        // own path.
        if (!open_finished_read(file, read, path)) {
            if (level == 0) {
                cancel_load();
                return;
            }
            load_state = int8_t(10 * level + 9);
            return;
        }
        if (level == 0) {
            pending_mesh = Plane::make_new(1, 0);
            if (kind == ANIMATED) pending_skin = SkinData::make_new();
        } else {
            // The level's slot has to be set up before state 2, where step_reader fills lods[level
            // - 1].
            pending_mesh->set_lod(level, nullptr);
            if (kind == ANIMATED) pending_skin->set_lod(level, nullptr);
            ++levels_read;
        }
        if (kind == ANIMATED) {
            // One reader state serves all levels in turn. Without the reset a level would resume
            // at the offset where the one before it stopped.
            if (!animated_state) animated_state = new PlaneLoadState;
            animated_state->reset();
        } else {
            if (!static_state) static_state = new StaticLoadState;
            static_state->reset();
        }
        load_state = int8_t(10 * level + 2);
        return;
    }
    if (load_state < PART_S_WAIT && step == 2) {
        step_reader(level);
        return;
    }
    if (load_state < PART_S_WAIT && step == 3) {
        Plane* target = level ? pending_mesh->lods[level - 1] : pending_mesh;
        target->modified = 0;
        target->rebuild_buffers();
        load_state = int8_t(10 * level + 9);
        return;
    }
    if (load_state < PART_S_WAIT && step == 9) {
        // Looks for the next level whose bit, k - 1, is set. With level bits 0x5 the main mesh is
        // followed by level 1 (state 11), then level 3 (state 31), and then the levels are
        // finished.
        for (int32_t k = level + 1; (level_flags & LEVEL_BITS) && k <= Plane::LOD_LEVELS; ++k) {
            if (!(level_flags & (1 << (k - 1)))) continue;
            const std::string file = companion(k, nullptr);
            if (file.empty()) continue;
            level_reads[k] = model_dir.start_read(file.c_str());
            load_state = int8_t(10 * k + 1);
            return;
        }
        // Must come before the part states, which attach their planes to mesh.
        finish_levels();
        if (level_flags & PART_S) {
            part_s_read = model_dir.start_read(companion(0, "#S").c_str());
            load_state = PART_S_WAIT;
        } else {
            // Without PART_V the load goes to PART_V_WAIT with a null read, which falls through to
            // END.
            load_state = (level_flags & PART_V) ? PART_V_START : PART_V_WAIT;
        }
        return;
    }
    switch (load_state) {
    case PART_S_WAIT: {
        if (part_s_read && !part_s_read->done) return;
        FileMem file;
        const std::string s_path = companion(0, "#S");
        if (!open_finished_read(file, part_s_read, s_path.c_str())) {
            load_state = PART_V_START;
            return;
        }
        // Unlike the levels, the shadow part is read whole within this one call; only its upload
        // waits for the next.
        Plane* part = Plane::make_new(1, 1);
        if (kind == ANIMATED) {
            SkinData* part_skin = SkinData::make_new();
            part->load_animated(file, part_skin, 0, 0);
            mesh->attach_part_s(part);
            skin->attach_shadow_skin(part_skin);
            if (part->vertex_format != 7) part->buffer_mode = 1;
        } else {
            part->load_static(file, 0);
            mesh->attach_part_s(part);
        }
        part->share_bones(*mesh);
        load_state = PART_S_UPLOAD;
        return;
    }
    case PART_S_UPLOAD:
        mesh->part_s->rebuild_buffers();
        mesh->part_s->modified = 0;
        load_state = PART_V_START;
        return;
    case PART_V_START:
        if (level_flags & PART_V) part_v_read = model_dir.start_read(companion(0, "#V").c_str());
        load_state = PART_V_WAIT;
        return;
    case PART_V_WAIT: {
        if (part_v_read && !part_v_read->done) return;
        FileMem file;
        const std::string v_path = companion(0, "#V");
        if (open_finished_read(file, part_v_read, v_path.c_str())) {
            Plane* part = make_shadow_volume(file, kind == ANIMATED);
            if (kind == ANIMATED)
                part->rebuild_buffers();
            else
                part->set_changed(Plane::CHANGED_ALL);
            part->modified = 0;
            mesh->attach_part_v(part);
        }
        load_state = END;
        return;
    }
    case END:
        // loaded is set only here for a mesh model, after the parts are attached. The cancel_load
        // that follows drops the reads and reader states and makes the model idle.
        mesh->find_texture_transform(name, kind);
        loaded = 1;
        cancel_load();
        return;
    default:
        cancel_load();
        return;
    }
}
