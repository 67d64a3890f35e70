/*
 * Loads the script archive's index and builds emitter templates from it on demand. `init` drops
 * whatever was loaded and reads the index afresh; `find` turns a name into a member number and can
 * pass it on to `compile`, which stores the template in the member's entry. `free` and `purge`
 * delete templates again, the first all of them, the second those left idle. Member numbers start
 * at 1, positions in `entries` at 0.
 */
#include "scene/particle/ParticleEmitterRes.h"

#include "core/Mem.h"
#include "core/ResLx.h"
#include "platform/MessageBox.h"
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEmitterManager.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void ParticleEmitterRes::init() {
    free();
    load();
    loaded = 1;
}

void ParticleEmitterRes::load() {
    archive = new ResLx;
    archive->init(ARCHIVE_NAME, false, false);
    count = archive->count > 0 ? archive->count : 0;
    // An empty archive still gets one record. Zeroed memory gives each entry a null template and
    // no failure mark.
    entries = static_cast<ParticleScriptEntry*>(
        mem_alloc_zero((count > 0 ? count : 1) * sizeof(ParticleScriptEntry)));
    for (int32_t i = 1; i <= count; ++i) {
        ParticleScriptEntry& e = entries[i - 1];
        e.index = static_cast<int16_t>(i);
        std::snprintf(e.name, sizeof e.name, "%s", archive->get_entry(i)->name);
    }
}

void ParticleEmitterRes::free() {
    if (!loaded) return;
    // Running and recycled effects borrow the templates' sequences: they end first.
    particle_emitter_manager.delete_all();
    for (int32_t i = 0; i < count; ++i) {
        delete entries[i].emitter_template;
        entries[i].emitter_template = nullptr;
    }
    count = 0;
    mem_del(entries);
    delete archive;
    archive = nullptr;
    loaded = 0;
}

int32_t ParticleEmitterRes::find(const char* name, uint8_t compile_it) {
    if (!archive || !archive->is_open || !name) return 0;
    // Looked up in upper case; the caller's text stays as it is.
    char upper[sizeof(ParticleScriptEntry::name)];
    const size_t length = std::strlen(name);
    if (length >= sizeof upper) return 0; // no member name is that long
    for (size_t i = 0; i <= length; ++i)
        upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
    const int32_t member = archive->get_index(upper);
    // The compile result is not passed on: a script that fails still answers its member number.
    if (member && compile_it) compile(member);
    return member;
}

int32_t ParticleEmitterRes::compile(int32_t member) {
    ParticleScriptEntry* e = entry(member);
    if (!e || !archive) return 0;
    // A failed script keeps its template too, so a second request ends here instead of compiling
    // again.
    if (e->emitter_template) return e->compile_failed ? 0 : 1;

    auto* emitter = new ParticleEmitter;
    emitter->init();
    emitter->script_id = e->index;
    e->emitter_template = emitter;

    // The compiler reads up to a zero byte, which archive members do not carry.
    const int32_t size = archive->get_data_size(member);
    char* text = static_cast<char*>(mem_alloc(size_t(size) + 1));
    const uint8_t* bytes = archive->read(member);
    if (bytes && size > 0) std::memcpy(text, bytes, size_t(size));
    text[bytes ? size : 0] = '\0';
    const bool ok = emitter->compile(text);
    mem_del(text);
    e->compile_failed = ok ? 0 : 1;
    if (!ok) {
        // For whoever writes scripts; the player sees nothing, the effect simply stays empty.
        char line[512];
        std::snprintf(line, sizeof line, "%s: %s: %s", ARCHIVE_NAME, e->name, particle_compile_message);
        platform_debug_output(line);
    }
    return ok ? 1 : 0;
}

// Each call lowers `idle` by one for a template without users and deletes it once the count is
// used up: with `idle` at 2, two calls count down and the third deletes. The next `compile` of
// that member then builds it anew.
void ParticleEmitterRes::purge() {
    for (int32_t i = 0; i < count; ++i) {
        ParticleEmitter*& t = entries[i].emitter_template;
        if (!t || !t->owns_sequences || t->users > 0) continue;
        if (t->idle < 1) {
            delete t;
            t = nullptr;
        } else {
            --t->idle;
        }
    }
}
