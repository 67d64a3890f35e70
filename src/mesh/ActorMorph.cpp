// The morph targets attached to an actor: adding, finding and driving them by name. The
// actor's draw writes each one into the plane it draws.
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/MorphAnim.h"
#include "mesh/MorphData.h"
#include "shell/Sys.h"

// Takes over the morph, which free_morphs later releases. The array grows by two entries at a time
// and holds pointers, so a morph returned earlier stays valid when the array moves.
MorphData* Actor::keep_morph(MorphData* m) {
    if (morph_count >= morph_capacity) {
        morph_capacity += 2;
        morphs = static_cast<MorphData**>(mem_resize(morphs, sizeof(MorphData*) * size_t(morph_capacity)));
    }
    morphs[morph_count++] = m;
    return m;
}

void Actor::free_morphs() {
    for (int32_t i = 0; morphs && i < morph_count; ++i)
        MorphData::free_morph(morphs[i]);
    mem_del(morphs);
    // Both counts go to zero so that the next keep_morph allocates again instead of writing into
    // the freed array.
    morph_count = morph_capacity = 0;
}

MorphData* Actor::add_morph(const char* morph_name, const char* folder, const char* file,
                            const D3DMATRIX* matrix) {
    // The new morph is kept whatever load does, as its outcome is not examined here.
    MorphData* m = MorphData::make_new();
    m->load(morph_name, folder, file, matrix);
    return keep_morph(m);
}

MorphData* Actor::add_morph_copy(const MorphData& source, const D3DMATRIX* matrix) {
    MorphData* m = MorphData::make_new();
    m->copy_from(source, matrix);
    return keep_morph(m);
}

MorphData* Actor::find_morph(const char* morph_name) const {
    // Names compare without regard to case. Adding does not reject duplicates, so the earliest
    // morph of a name is the one found and driven.
    if (!morph_name) return nullptr;
    for (int32_t i = 0; i < morph_count; ++i)
        if (misc.text_equal_nocase(morphs[i]->name, morph_name)) return morphs[i];
    return nullptr;
}

void Actor::set_morph_target(const char* morph_name, const char* target_name) {
    // An unknown morph name is silently ignored, here and in the blend calls below.
    if (MorphData* m = find_morph(morph_name)) m->set_target(target_name);
}

void Actor::blend_morph_target(const char* morph_name, const char* target_name, int32_t duration) {
    if (MorphData* m = find_morph(morph_name)) m->blend_to(target_name, duration);
}

void Actor::blend_morph_target_at(const char* morph_name, const char* target_name, uint32_t start,
                                  int32_t duration) {
    if (MorphData* m = find_morph(morph_name)) m->blend_to_at(target_name, start, duration);
}

void Actor::play_morph_animation(const char* morph_name, const char* folder, const char* file) {
    MorphData* m = find_morph(morph_name);
    if (!m) return;
    // A new animation replaces the one playing.
    MorphAnim::free_anim(m->anim);
    m->anim = MorphAnim::make_new();
    m->anim->load(folder, file, *m);
    // The start is taken after loading, so the time spent reading the file does not count as
    // playing time.
    m->anim_start = sys.game_time_ms;
    m->anim_playing = 1;
}
