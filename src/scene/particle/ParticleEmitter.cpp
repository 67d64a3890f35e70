/*
 * Turns the text of a particle script into sequences of timed events, and manages who owns the
 * result. Compiling runs the shared tokenizer through the system block, which hands each sequence
 * block to a parser of its own; script errors are thrown and end in compile, which drops what was
 * built and keeps the message. An emitter either owns its sequences or borrows them from a
 * template that counts its borrowers, and owns_sequences decides which of the two a release has to
 * undo.
 */
#include "scene/particle/ParticleEmitter.h"

#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "scene/Sector.h"
#include "scene/particle/ColorChannelEvent.h"
#include "scene/particle/ColorEvent.h"
#include "scene/particle/EventTimerEvent.h"
#include "scene/particle/ParticleList.h"
#include "scene/particle/ParticleSequence.h"
#include "scene/particle/ParticleTokenizer.h"
#include "scene/particle/SizeEvent.h"
#include "scene/particle/VelocityAxisEvent.h"
#include "scene/particle/VelocityEvent.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {
// A quoted name or file name without two characters at each end: the quotes and the space
// that scripts write inside them.
std::string strip_quoted(const char* text) {
    const size_t length = std::strlen(text);
    // A quoted text of 8 characters yields the 4 in its middle. Without the test, length - 4 would
    // wrap around for shorter texts, as it is unsigned.
    return length > 4 ? std::string(text + 2, length - 4) : std::string();
}

// Enters on the property word and leaves on the first token of its value, so a caller must take
// the word's text and line before calling.
void expect_equals(ParticleTokenizer& t) {
    t.advance();
    t.expect(PTOK_EQUALS, "Expected equals sign!");
    t.advance();
}

// Keeps only the low eight bits of the truncated value: 1 stays 1, 256 becomes 0.
uint8_t low_byte(float v) {
    return static_cast<uint8_t>(ParticleTokenizer::truncate(v));
}

// Stores a numeric property of a sequence by its word; false for a word that is none.
bool store_numeric(ParticleSequence& s, const char* word, const FloatRange& r) {
    struct Slot {
        const char* word;
        void (*store)(ParticleSequence&, const FloatRange&);
    };
    // Which end of the range counts depends on the property: NUMPARTICLES = RANDOM(10, 20) stores
    // 20, LOOP = RANDOM(2, 5) stores 2, and LIFETIME keeps both ends. TIMEDELAY is multiplied by
    // 1000, so 1.5 is held as 1500.
    static const Slot slots[] = {
        {"LIFETIME", [](ParticleSequence& s, const FloatRange& r) { s.lifetime = r; }},
        {"EMITRATE", [](ParticleSequence& s, const FloatRange& r) { s.emit_rate = r; }},
        {"SELFROTSPEED", [](ParticleSequence& s, const FloatRange& r) { s.self_rotation_speed = r; }},
        {"ROTATION_SPEED", [](ParticleSequence& s, const FloatRange& r) { s.rotation_speed = r; }},
        {"NUMPARTICLES", [](ParticleSequence& s,
                            const FloatRange& r) { s.max_particles = ParticleTokenizer::truncate(r.max); }},
        {"LOOP",
         [](ParticleSequence& s, const FloatRange& r) { s.loop = ParticleTokenizer::truncate(r.min); }},
        {"TEXTURENUMBER", [](ParticleSequence& s,
                             const FloatRange& r) { s.frame_count = ParticleTokenizer::truncate(r.min); }},
        {"FOLLOWCAMERA", [](ParticleSequence& s, const FloatRange& r) { s.follow_camera = low_byte(r.min); }},
        {"SELFROTATION", [](ParticleSequence& s, const FloatRange& r) { s.self_rotation = low_byte(r.min); }},
        {"HAS_ROTATION", [](ParticleSequence& s, const FloatRange& r) { s.has_rotation = low_byte(r.min); }},
        {"ISSMO", [](ParticleSequence& s, const FloatRange& r) { s.model_particles = low_byte(r.min); }},
        {"RCHANGE", [](ParticleSequence& s, const FloatRange& r) { s.random_frames = low_byte(r.min); }},
        {"TEXTUREPERIOD", [](ParticleSequence& s, const FloatRange& r) { s.frame_period = r.min; }},
        {"ORIR", [](ParticleSequence& s, const FloatRange& r) { s.orientation_roll = r.min; }},
        {"TIMEDELAY", [](ParticleSequence& s, const FloatRange& r) { s.time_delay = r.min * 1000; }},
    };
    for (const Slot& slot : slots) {
        if (!strcasecmp(word, slot.word)) {
            slot.store(s, r);
            return true;
        }
    }
    return false;
}

// The first three words keep the whole range, the others just its minima, so a RANDOM(a, b) in
// ORIENTATION or OFFSET counts as its lower end. A word matching none of these leaves the sequence
// unchanged.
void store_vector(ParticleSequence& s, const char* word, const VectorRange& v) {
    if (!strcasecmp(word, "SPAWNDIR"))
        s.spawn_direction = v;
    else if (!strcasecmp(word, "EMITRADIUS"))
        s.emit_radius = v;
    else if (!strcasecmp(word, "GRAVITY"))
        s.gravity = v;
    else if (!strcasecmp(word, "ORIENTATION"))
        s.orientation = v.min;
    else if (!strcasecmp(word, "SELFROTAXIS"))
        s.self_rotation_axis = v.min;
    else if (!strcasecmp(word, "ROTATION_CENTER"))
        s.rotation_centre = v.min;
    else if (!strcasecmp(word, "ROTATION_AXIS"))
        s.rotation_axis = v.min;
    else if (!strcasecmp(word, "OFFSET"))
        s.offset = v.min;
}

// A particle count or emission rate beyond what one sequence may ask is refused, naming the
// script and the line, as a script author needs to find it.
void check_bound(const char* script, int32_t line, const char* word, const FloatRange& r) {
    // The tests below ask whether a value is within bounds and negate the answer, so NaN, which
    // fails such comparisons, is refused too.
    if (!strcasecmp(word, "NUMPARTICLES")) {
        if (!(r.max <= float(ParticleSequence::MAX_PARTICLES)))
            ParticleTokenizer::fail("Script %s, line %d: NUMPARTICLES = %.7g is more than %d.", script, line,
                                    double(r.max), ParticleSequence::MAX_PARTICLES);
    } else if (!strcasecmp(word, "EMITRATE")) {
        const float bound = ParticleSequence::MAX_EMIT_RATE;
        // Either end can break the bound, as a rate may be negative: both must lie in
        // -bound..bound.
        for (const float rate : {r.min, r.max})
            if (!(rate >= -bound && rate <= bound))
                ParticleTokenizer::fail(
                    "Script %s, line %d: EMITRATE = %.7g is beyond %d particles per second.", script, line,
                    double(rate), int32_t(bound));
    }
}

// These types open a property, which is accepted only before the first event of its block.
bool is_sequence_property(int32_t type) {
    return type == PTOK_NUMERIC || type == PTOK_VECTOR || type == PTOK_COLOROP || type == PTOK_ALPHAOP ||
           type == PTOK_TEXTURE || type == PTOK_MODEL;
}

// These types open an event: a time first, then the event's word and its value.
bool is_time_word(int32_t type) {
    return type == PTOK_FADE || type == PTOK_AT || type == PTOK_INITIAL || type == PTOK_FINAL;
}
} // namespace

void ParticleEmitter::init() {
    // A second call keeps the mesh and the sequences; without this test both would be replaced and
    // lost. After a deinit the flag is 0 and the emitter can be set up anew.
    if (initialised) return;
    // The quad mesh is refilled every frame through the dynamic buffers.
    plane = Plane::make_new(4, 1);
    plane->create(0, 0, 0, 1);
    plane->owner_kind = PLANE_KIND_PARTICLES;
    sequences = new DynArray(sizeof(ParticleSequence*), 30, 0);
    owns_sequences = 1;
    users = 0;
    idle = IDLE_COUNTDOWN;
    template_emitter = nullptr;
    lists = nullptr;
    attach_mode = 1;
    initialised = 1;
}

// Afterwards sequences is null although owns_sequences is 1, so a caller that goes on has to
// supply an array, as compile and share_script do.
void ParticleEmitter::release_sequences() {
    if (owns_sequences) {
        clear_sequences();
        delete sequences;
    } else if (template_emitter) {
        // The template's countdown starts afresh when its last borrower leaves, not with each one.
        if (--template_emitter->users == 0) template_emitter->idle = IDLE_COUNTDOWN;
    }
    sequences = nullptr;
    template_emitter = nullptr;
    owns_sequences = 1;
}

void ParticleEmitter::deinit(int32_t keep_plane) {
    // Makes a repeated call do nothing, such as the destructor's after an explicit deinit.
    if (!initialised) return;
    delete[] lists;
    lists = nullptr;
    release_sequences();
    if (actor) {
        // The actor leaves its sector first, and the callback runs while the actor still exists.
        if (actor->sector) actor->sector->remove_actor(actor);
        if (release_callback) release_callback(this);
        // The actor's own mesh goes with the actor.
        if (actor->plane == plane) plane = nullptr;
        actor->deinit();
        delete actor;
        actor = nullptr;
    }
    // plane is null here when it was the actor's mesh, which keeps it from being freed twice.
    if (!keep_plane && plane) free_plane();
    running = 0;
    initialised = 0;
}

void ParticleEmitter::free_plane() {
    if (!plane) return;
    plane->clear();
    Plane::free_plane(plane);
}

void ParticleEmitter::share_script(ParticleEmitter* source) {
    if (!source || !source->sequences) return;
    // Sharing from a borrower leads on to its template, so users is counted on the emitter that
    // owns the array. If B borrows from A and C then shares from B, C borrows from A and A has 2
    // users.
    ParticleEmitter* from = source->owns_sequences ? source : source->template_emitter;
    // An emitter cannot borrow from itself: the release below would destroy the very sequences it
    // is about to take.
    if (!from || from == this) return;
    // The lists belong to the sequences they were made for.
    delete[] lists;
    lists = nullptr;
    release_sequences();
    template_emitter = from;
    ++from->users;
    sequences = from->sequences;
    owns_sequences = 0;
}

ParticleSequence* ParticleEmitter::sequence(int32_t i) const {
    // The array holds pointers, so get gives the address of a slot, which is read once more to
    // reach the sequence.
    void* slot = sequences ? sequences->get(i) : nullptr;
    return slot ? *static_cast<ParticleSequence**>(slot) : nullptr;
}

void ParticleEmitter::clear_sequences() {
    if (!sequences) return;
    // The array knows nothing of what its pointers refer to, so each sequence is deleted here
    // before the slots are cleared. The array itself stays, ready for the next compile.
    for (int32_t i = sequences->count; i >= 1; --i) {
        ParticleSequence* s = sequence(i);
        s->deinit();
        delete s;
    }
    sequences->clear(1);
}

void ParticleEmitter::set_name(const char* text) {
    // Cuts a long text to fit and ends it with a zero: 33 bytes hold 32 characters.
    std::snprintf(name, sizeof name, "%s", text);
}

// One buffer serves all emitters, so the next compilation overwrites the message of the last.
void ParticleEmitter::set_message(const char* text) {
    std::snprintf(particle_compile_message, sizeof particle_compile_message, "%s", text);
}

bool ParticleEmitter::compile(const char* text) {
    init();
    delete[] lists;
    lists = nullptr;
    if (!owns_sequences) {
        // A borrower compiles into sequences of its own, never into its template's.
        release_sequences();
        sequences = new DynArray(sizeof(ParticleSequence*), 30, 0);
    }
    clear_sequences();
    // Set in advance; a throw below replaces it with the reason.
    set_message(SUCCESS_MESSAGE);
    ParticleTokenizer& t = particle_tokenizer;
    try {
        t.reset();
        t.tokenize(text ? text : "");
        t.rewind();
        if (t.tokens.count < 2) ParticleTokenizer::fail("This script is too small to be valid.");
        t.expect(PTOK_PARTICLESYSTEM, "First word must be ParticleSystem.");
        t.advance();
        t.expect(PTOK_QUOTED, "Must name particle system.");
        set_name(t.text());
        t.advance();
        t.expect(PTOK_NUMBER, "Must have version number.");
        // Compared as text, so 1.0 is refused although it is the same number as 1.00.
        if (std::strcmp(t.text(), VERSION))
            ParticleTokenizer::fail("Version number mismatched.  The program currently supports version %s.",
                                    VERSION);
        t.advance();
        t.expect(PTOK_OPEN_BRACE, "Missing opening brace for ParticleSystem block.");
        parse_system_block(t);
        // Drawn only after the whole script has been read, since the block may set the range.
        position = random_vector(position_range);
        return true;
    } catch (const ParticleScriptError& error) {
        set_message(error.text);
    } catch (...) {
        set_message("Unhandled exception in ParticleEmitter::compile.");
    }
    // Reached only after an error. The sequences built up to that point are dropped, so that a
    // half-read script never runs.
    clear_sequences();
    return false;
}

// Enters on the opening brace. Each branch leaves the tokenizer on the token after what it read,
// so the brace that ends the loop is this block's own; it is not consumed.
void ParticleEmitter::parse_system_block(ParticleTokenizer& t) {
    t.advance();
    bool seen_sequence = false;
    while (t.type() != PTOK_CLOSE_BRACE) {
        const int32_t type = t.type();
        if (type == PTOK_EVENTSEQUENCE) {
            seen_sequence = true;
            auto* s = new ParticleSequence;
            s->init();
            // Added before it is parsed: if its block throws, the clearing in compile still finds
            // the sequence and frees it.
            sequences->add(&s);
            parse_sequence_block(*s, t);
        } else if (type == PTOK_SYSTEM_VECTOR || type == PTOK_NUMERIC) {
            if (seen_sequence)
                ParticleTokenizer::fail(
                    "Cannot specify any particle system properties after specifying sequences.");
            const char* word = t.text();
            expect_equals(t);
            if (type == PTOK_SYSTEM_VECTOR) {
                t.parse_vector_range(position_range);
                continue;
            }
            FloatRange r;
            t.parse_range(r);
            // A blend value given as RANDOM(a, b) counts as its lower end.
            const int16_t blend = static_cast<int16_t>(ParticleTokenizer::truncate(r.min));
            if (!strcasecmp(word, "SOURCEBLENDING"))
                source_blend = blend;
            else if (!strcasecmp(word, "DESTBLENDING"))
                dest_blend = blend;
            else
                ParticleTokenizer::fail("Unknown particle system property!");
        } else {
            ParticleTokenizer::fail("Unexpected \"%s\" in Particle System Block!", t.text());
        }
    }
}

// Enters on the token that opens the sequence and leaves behind its closing brace. Properties come
// first, then events, and the events are ordered and linked once all of them are in.
void ParticleEmitter::parse_sequence_block(ParticleSequence& s, ParticleTokenizer& t) {
    t.advance();
    t.expect(PTOK_QUOTED, "Must name particle sequence block!");
    s.set_name(strip_quoted(t.text()).c_str());
    t.advance();
    t.expect(PTOK_OPEN_BRACE, "Expected opening brace for particle sequence block!");
    t.advance();

    bool seen_event = false;
    while (t.type() != PTOK_CLOSE_BRACE) {
        const int32_t type = t.type();
        if (is_sequence_property(type)) {
            // Event times are parsed with the sequence's longest lifetime as an argument, so
            // LIFETIME has to be known before the first event.
            if (seen_event)
                ParticleTokenizer::fail("Cannot specify any sequence properties after specifying events.");
            const char* word = t.text();
            const int32_t line = t.current().line;
            expect_equals(t);
            switch (type) {
            case PTOK_NUMERIC: {
                FloatRange r;
                t.parse_range(r);
                // Checked before it is stored, so a refused value never reaches the sequence.
                check_bound(name, line, word, r);
                if (!store_numeric(s, word, r)) ParticleTokenizer::fail("Unknown sequence numeric property!");
                break;
            }
            case PTOK_VECTOR: {
                VectorRange v;
                t.parse_vector_range(v);
                store_vector(s, word, v);
                break;
            }
            case PTOK_COLOROP:
                t.parse_color_op(s.color_op);
                break;
            case PTOK_ALPHAOP:
                t.parse_alpha_op(s.alpha_op);
                break;
            default: // TEXTURE or MODEL: a quoted file name
                t.expect(PTOK_QUOTED, "Expected filename after texture sequence property.");
                if (type == PTOK_TEXTURE)
                    s.set_texture(strip_quoted(t.text()).c_str());
                else
                    s.set_model_name(strip_quoted(t.text()).c_str());
                t.advance();
                break;
            }
        } else if (is_time_word(type)) {
            seen_event = true;
            FloatRange when;
            uint8_t fade;
            // Leaves the tokenizer on the event's word. The time and fade found here are kept
            // aside until the event has been created and has read its own value.
            t.parse_time(when, fade, 0.0f, s.get_lifetime().max);
            const int32_t word_type = t.type();
            if (word_type != PTOK_SCALAR_EVENT && word_type != PTOK_VECTOR_EVENT &&
                word_type != PTOK_COLOR_EVENT)
                ParticleTokenizer::fail("Expecting particle property after time specifier!");
            // Held by the unique_ptr until the sequence takes it over, so a throw from the checks
            // or from parse frees the event.
            std::unique_ptr<ParticleEvent> event(create_event(t.text()));
            if (!event)
                ParticleTokenizer::fail("Unknown event type, or there was an error creating this event.");
            // EVENTTIMER, for one, answers false and is refused when fade is set.
            if (fade && !event->can_fade()) ParticleTokenizer::fail("Fading is not supported on this event.");
            // Script errors pass through with their own message; anything else, such as a failed
            // allocation, is turned into a script error here.
            try {
                event->parse(t);
            } catch (const ParticleScriptError&) {
                throw;
            } catch (...) {
                ParticleTokenizer::fail("Unhandled exception creating event!");
            }
            event->sequence = &s;
            event->time_min = when.min;
            event->time_max = when.max;
            event->fade = fade;
            s.add_event(event.release());
        } else {
            ParticleTokenizer::fail("Unexpected \"%s\" in Sequence Block!", t.text());
        }
    }
    // The order matters: times are drawn before the events are sorted, and fades are linked last,
    // when the events stand in their final order.
    s.randomize_event_times();
    s.sort_events();
    s.link_fades();
    // Steps over this block's brace; left in place, the system block would take it for its own and
    // stop early.
    t.advance();
}

// The caller owns the new event. COLOR and VELOCITY are compared whole, because a search for them
// would also catch the channel and axis words: "colorred" becomes COLORRED, is not equal to COLOR,
// and goes on to give a ColorRedEvent. The other tests accept a word that merely contains the
// name, and SIZE is tried first.
ParticleEvent* ParticleEmitter::create_event(const char* word) {
    std::string w(word ? word : "");
    // The cast keeps toupper defined for characters above 127, which a signed char holds as
    // negative numbers.
    for (char& c : w)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto has = [&w](const char* part) { return w.find(part) != std::string::npos; };
    if (has("SIZE")) return new SizeEvent;
    if (w == "COLOR") return new ColorEvent;
    if (has("COLORRED")) return new ColorRedEvent;
    if (has("COLORGREEN")) return new ColorGreenEvent;
    if (has("COLORBLUE")) return new ColorBlueEvent;
    if (has("COLORALPHA")) return new ColorAlphaEvent;
    if (w == "VELOCITY") return new VelocityEvent;
    if (has("VELOCITYX")) return new VelocityXEvent;
    if (has("VELOCITYY")) return new VelocityYEvent;
    if (has("VELOCITYZ")) return new VelocityZEvent;
    if (has("EVENTTIMER")) return new EventTimerEvent;
    return nullptr;
}
