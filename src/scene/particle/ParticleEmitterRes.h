#pragma once
// The catalogue of every particle effect: one script per member of "RESOURCE\PSCRIPT.RES".
// A member is compiled into a template emitter the first time somebody asks for it; the
// member number is the script's identity (the template's `script_id`).
#include <cstdint>

class ParticleEmitter;
class ResLx;

struct ParticleScriptEntry {
    char name[34];                     // the member's name in the archive index (upper case)
    int16_t index;                     // the member's number, also the entry's position
    ParticleEmitter* emitter_template; // null until first requested
    // The script did not compile, so later requests answer 0 again.
    uint8_t compile_failed;
};

class ParticleEmitterRes {
public:
    static constexpr const char* ARCHIVE_NAME = "RESOURCE\\PSCRIPT.RES";

    int32_t count = 0;
    ParticleScriptEntry* entries = nullptr;
    uint8_t loaded = 0;
    ResLx* archive = nullptr;

    ParticleEmitterRes() = default;
    ParticleEmitterRes(const ParticleEmitterRes&) = delete;
    ParticleEmitterRes& operator=(const ParticleEmitterRes&) = delete;
    ~ParticleEmitterRes() { free(); }

    void init();
    void load();
    void free();

    // The member number of a script name (any letter case), 0 when it is not there or the
    // archive is not open; with compile set the script is compiled on its first request.
    int32_t find(const char* name, uint8_t compile);
    // Compiles a member into its template unless that happened before. 1 when the template
    // holds the compiled script, 0 when the script did not compile (now or before).
    int32_t compile(int32_t member);
    // Drops the compiled templates that no running effect has used for a long while.
    void purge();

    ParticleScriptEntry* entry(int32_t member) const {
        return member >= 1 && member <= count ? entries + (member - 1) : nullptr;
    }
};

extern ParticleEmitterRes particle_emitter_res;
