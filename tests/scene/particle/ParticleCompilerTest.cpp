/*
 * Feeds short particle scripts to the tokenizer and to ParticleEmitter::compile, then checks the
 * token classes, the error texts and the values left in emitters, sequences and events. Scripts
 * reach the parser as text, and each outcome is read back through compile's return value, the
 * emitter and the global particle_compile_message, which holds the result of the latest compile
 * only. Most tests are tables of rows run by one loop, with a fresh emitter for each row. The
 * tokenizer and the random stream are also shared globals, so a test that depends on their state
 * sets it first. Sequences and events are numbered from 1.
 */
#include "scene/particle/ParticleEmitter.h"
#include "scene/particle/ParticleEvent.h"
#include "scene/particle/ParticleSequence.h"
#include "scene/particle/ParticleTokenizer.h"
#include "scene/particle/ScalarEvent.h"

#include "core/Misc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {
// A std::string, so that EXPECT_EQ against the compile message compares characters and not
// addresses.
const std::string ok_message = "0 error(s), you're good to go!";

// A script with one sequence around the given sequence items.
std::string in_sequence(const std::string& items) {
    return "PARTICLESYSTEM \" T \" 1.00 {\n EVENTSEQUENCE \" Seq \" {\n" + items + "\n }\n}\n";
}

// The cast is unchecked, so the caller must know that event i is a scalar one, such as SIZE. The
// index i counts from 1.
const ScalarEvent* scalar(const ParticleSequence* s, int i) {
    return static_cast<const ScalarEvent*>(s->event(i));
}
} // namespace

// Numbers and punctuation are told by their first character alone, so "(1" is an open paren and a
// lone "-" a number, while ".5" is unknown because a dot does not begin a number. Words must match
// in full, in either case: "Size2" and "Colors" fail although they begin with a keyword.
TEST(ParticleCompiler, ClassifiesByFirstCharacterAndWholeKeywords) {
    struct Case {
        const char* text;
        int32_t type;
    } cases[] = {
        {"1.5", PTOK_NUMBER},
        {"-", PTOK_NUMBER},
        {".5", PTOK_UNKNOWN},
        {"=1", PTOK_EQUALS},
        {",", PTOK_COMMA},
        {"(1", PTOK_OPEN_PAREN},
        {")", PTOK_CLOSE_PAREN},
        {"{", PTOK_OPEN_BRACE},
        {"}", PTOK_CLOSE_BRACE},
        {"\" a \"", PTOK_QUOTED},
        {"particleSystem", PTOK_PARTICLESYSTEM},
        {"EventSequence", PTOK_EVENTSEQUENCE},
        {"Random", PTOK_RANDOM},
        {"xyz", PTOK_XYZ},
        {"rgba", PTOK_RGBA},
        {"Texture", PTOK_TEXTURE},
        {"model", PTOK_MODEL},
        {"fade", PTOK_FADE},
        {"so", PTOK_SO},
        {"at", PTOK_AT},
        {"Initial", PTOK_INITIAL},
        {"final", PTOK_FINAL},
        {"color_add", PTOK_COLOR_OP_WORD},
        {"Alpha_Texture", PTOK_ALPHA_OP_WORD},
        {"position", PTOK_SYSTEM_VECTOR},
        {"rotation_speed", PTOK_NUMERIC},
        {"Has_Rotation", PTOK_NUMERIC},
        {"SourceBlending", PTOK_NUMERIC},
        {"orientation", PTOK_VECTOR},
        {"ColorOp", PTOK_COLOROP},
        {"alphaop", PTOK_ALPHAOP},
        {"ColorAlpha", PTOK_SCALAR_EVENT},
        {"EventTimer", PTOK_SCALAR_EVENT},
        {"Velocity", PTOK_VECTOR_EVENT},
        {"Color", PTOK_COLOR_EVENT},
        {"Size2", PTOK_UNKNOWN},
        {"Colors", PTOK_UNKNOWN},
        {"_SIZE", PTOK_UNKNOWN},
        {"Zebra", PTOK_UNKNOWN},
        {"\xc4SIZE", PTOK_UNKNOWN},
    };
    // The last row begins with a byte above 0x7F, which is negative where char is signed; it must
    // come out as unknown and not be taken for a letter or skipped to reach SIZE.
    for (const Case& c : cases)
        EXPECT_EQ(ParticleTokenizer::classify(c.text), c.type) << c.text;
}

// Every message a script can reach, in the program's words; a failure leaves no sequence.
TEST(ParticleCompiler, FailuresGiveTheirMessage) {
    // Leaves the system block open, so each row that uses it supplies the rest, closing brace
    // included. A row that omits the brace tests the end-of-file message.
    const std::string sys = "PARTICLESYSTEM \" T \" 1.00 { ";
    // Both members are strings and not pointers because many rows are built by concatenation, and
    // the text must outlive the expression that made it.
    struct Case {
        std::string script;
        std::string message;
    } cases[] = {
        {"", "This script is too small to be valid."},
        {"PARTICLESYSTEM", "This script is too small to be valid."},
        {"Particle System \" T \" 1.00 { }", "First word must be ParticleSystem."},
        {"PARTICLESYSTEM T 1.00 { }", "Must name particle system."},
        {"PARTICLESYSTEM \" T \" v1 { }", "Must have version number."},
        {"PARTICLESYSTEM \" T \" 1.0 { }",
         "Version number mismatched.  The program currently supports version 1.00."},
        {"PARTICLESYSTEM \" T \" 1.00 POSITION", "Missing opening brace for ParticleSystem block."},
        {"PARTICLESYSTEM \" T \" 1.00 {", "Unexpected end-of-file."},
        {sys + "POSITION = XYZ(1, 2, 3)", "Unexpected end-of-file."},
        {sys + "POSITION XYZ(1, 2, 3) }", "Expected equals sign!"},
        {sys + "LIFETIME = 2 }", "Unknown particle system property!"},
        {sys + "EVENTSEQUENCE \" S \" { } POSITION = XYZ(0, 0, 0) }",
         "Cannot specify any particle system properties after specifying sequences."},
        {sys + "SIZE }", "Unexpected \"SIZE\" in Particle System Block!"},
        {sys + "EVENTSEQUENCE S { } }", "Must name particle sequence block!"},
        {sys + "EVENTSEQUENCE \" S \" LIFETIME = 1 }", "Expected opening brace for particle sequence block!"},
        {sys + "EVENTSEQUENCE \" S \" { }", "Unexpected end-of-file."},
        {in_sequence("INITIAL SIZE = 1 LIFETIME = 2"),
         "Cannot specify any sequence properties after specifying events."},
        {in_sequence("SOURCEBLENDING = 2"), "Unknown sequence numeric property!"},
        {in_sequence("LIFETIME 2"), "Expected equals sign!"},
        {in_sequence("TEXTURE = PSMOKE"), "Expected filename after texture sequence property."},
        {in_sequence("MODEL = 3"), "Expected filename after texture sequence property."},
        {in_sequence("POSITION = XYZ(0, 0, 0)"), "Unexpected \"POSITION\" in Sequence Block!"},
        {in_sequence("SO"), "Unexpected \"SO\" in Sequence Block!"},
        {in_sequence("INITIAL LIFETIME = 1"), "Expecting particle property after time specifier!"},
        {in_sequence("FADE SO AT 1 EVENTTIMER = 0"), "Fading is not supported on this event."},
        {in_sequence("FADE AT 1 SIZE = 1"), "Expecting \"so\" after \"fade\"."},
        {in_sequence("FADE SO INITIAL SIZE = 1"), "Cannot use \"fade so\" modifier on \"initial\" times."},
        {in_sequence("FADE SO SIZE = 1"),
         "Expected time specifier: \"[fade so] at\", \"initial\", or \"[fade so] final\""},
        {in_sequence("EMITRATE = XYZ(1,2,3)"), "Expecting either Random(...) or a number value."},
        {in_sequence("LIFETIME = RANDOM 1"), "Expecting opening paren after Random keyword."},
        {in_sequence("LIFETIME = RANDOM (1, 2)"), "Expecting first number within Random(...)."},
        {in_sequence("LIFETIME = RANDOM(a, 2)"), "Expecting first number within Random(...)."},
        {in_sequence("LIFETIME = RANDOM(1 2)"), "Expecting comma within Random(...)."},
        {in_sequence("LIFETIME = RANDOM(1, b)"), "Expecting second number within Random(...)."},
        {in_sequence("LIFETIME = RANDOM(1, 2, 3)"), "Missing close paren on Random(...)."},
        {in_sequence("GRAVITY = 5"), "Expecting XYZ(...)!"},
        {in_sequence("GRAVITY = XYZ 1"), "Expecting ( after XYZ!"},
        {in_sequence("GRAVITY = XYZ(1 2, 3)"), "Vector components must be seperated by a comma."},
        {in_sequence("GRAVITY = XYZ(1, 2 3)"), "Vector components must be seperated by a comma."},
        {in_sequence("GRAVITY = XYZ(1, 2, 3, 4)"), "Expecting ) to close vector."},
        {in_sequence("INITIAL COLOR = 5"), "Expecting RGBA(...)!"},
        {in_sequence("INITIAL COLOR = RGBA 1"), "Expecting ( after RGBA!"},
        {in_sequence("INITIAL COLOR = RGBA(1, 2, 3 4)"), "Color components must be seperated by a comma."},
        {in_sequence("INITIAL COLOR = RGBA(1, 2, 3, 4, 5)"), "Expecting ) to close vector."},
        {in_sequence("COLOROP = MODULATE"),
         "Expecting color op mode (COLOR_MODULATE, COLOR_VERTEX or COLOR_TEXTURE)."},
        {in_sequence("COLOROP = COLOR_ADD"), "Invalid color op mode!"},
        {in_sequence("ALPHAOP = COLOR_VERTEX"),
         "Expecting alpha op mode (ALPHA_MODULATE, ALPHA_VERTEX or ALPHA_TEXTURE)."},
        {in_sequence("ALPHAOP = ALPHA_ADD"), "Invalid alpha op mode!"},
        {in_sequence("INITIAL SIZE 1"), "Expecting = after Size."},
        {in_sequence("INITIAL COLOR 1"), "Expecting = after Color."},
        {in_sequence("INITIAL COLORRED 1"), "Expecting = after ColorRed."},
        {in_sequence("INITIAL COLORGREEN 1"), "Expecting = after ColorGreen."},
        {in_sequence("INITIAL COLORBLUE 1"), "Expecting = after ColorBlue."},
        {in_sequence("INITIAL COLORALPHA 1"), "Expecting = after ColorAlpha."},
        {in_sequence("INITIAL VELOCITY 1"), "Expecting = after Velocity."},
        {in_sequence("INITIAL VELOCITYX 1"), "Expecting = after VelocityX."},
        {in_sequence("INITIAL VELOCITYY 1"), "Expecting = after VelocityY."},
        {in_sequence("INITIAL VELOCITYZ 1"), "Expecting = after VelocityZ."},
        {in_sequence("INITIAL EVENTTIMER 1"), "Expecting = after EventTimer."},
        // The long unexpected word is cut with the rest of the message.
        {sys + std::string(400, 'W') + " }", ("Unexpected \"" + std::string(400, 'W')).substr(0, 255)},
    };
    // In the last row, the words before the long name take 12 characters, so 243 of the 400
    // letters fit into the 255 that are kept, and the closing quote and the rest of the sentence
    // are lost.
    for (const Case& c : cases) {
        ParticleEmitter e;
        e.init();
        EXPECT_FALSE(e.compile(c.script.c_str())) << c.script;
        EXPECT_EQ(particle_compile_message, c.message) << c.script;
        // The count is not trivially zero: some rows fail after a sequence was opened or even
        // completed, as when POSITION follows a finished EVENTSEQUENCE, and that sequence must be
        // gone again.
        EXPECT_EQ(e.sequence_count(), 0) << c.script;
    }
}

// A failure releases the sequences built so far and keeps the system fields already read.
// A count or rate beyond what one sequence may ask is refused at its value, naming the script
// and the line; the bounds themselves compile.
TEST(ParticleCompiler, CountsAndRatesBeyondTheBoundsAreRefusedNamingScriptAndLine) {
    // The items go through in_sequence, so a line number in a message counts the two header lines
    // as well. The first row sits exactly on the limits, 50000 particles and a rate of 1000000 in
    // both directions, which shows that the limits are inclusive.
    struct Case {
        const char* items;
        const char* message; // null: compiles
    } cases[] = {
        {"NUMPARTICLES = 50000 EMITRATE = RANDOM(-1000000, 1000000)", nullptr},
        {"NUMPARTICLES = RANDOM(2000000000, 50000)", nullptr}, // the maximum is the count
        {"LIFETIME = 1\n NUMPARTICLES = 50001",
         "Script \" T \", line 4: NUMPARTICLES = 50001 is more than 50000."},
        {"NUMPARTICLES = 2000000000", "Script \" T \", line 3: NUMPARTICLES = 2e+09 is more than 50000."},
        {"NUMPARTICLES = -nan", "Script \" T \", line 3: NUMPARTICLES = -nan is more than 50000."},
        {"EMITRATE = 1e30",
         "Script \" T \", line 3: EMITRATE = 1e+30 is beyond 1000000 particles per second."},
        {"EMITRATE = RANDOM(0, 1000001)",
         "Script \" T \", line 3: EMITRATE = 1000001 is beyond 1000000 particles per second."},
        {"EMITRATE = -1e999",
         "Script \" T \", line 3: EMITRATE = -inf is beyond 1000000 particles per second."},
    };
    for (const Case& c : cases) {
        ParticleEmitter e;
        e.init();
        // The script is a temporary that ends with this statement, so the checks below can rely
        // only on what compile has stored elsewhere.
        const bool ok = e.compile(in_sequence(c.items).c_str());
        // Rows without a message must compile, and they leave the loop here because a null pointer
        // is no text to compare with.
        if (!c.message) {
            EXPECT_TRUE(ok) << c.items << ": " << particle_compile_message;
            continue;
        }
        // A NaN compares false with every number, so a plain "greater than 50000" test would let
        // -nan pass; the check has to refuse whatever is not within the limit. Likewise -1e999
        // overflows to minus infinity, so the rate is bounded below as well as above.
        EXPECT_FALSE(ok) << c.items;
        // The number's format is part of the text. 1000001 must appear with all seven digits,
        // where the six digits of a default %g would print 1e+06, yet 2000000000 is expected as
        // 2e+09.
        EXPECT_STREQ(particle_compile_message, c.message);
        EXPECT_EQ(e.sequence_count(), 0);
    }
}

TEST(ParticleCompiler, FailureKeepsSystemFieldsAndAGoodScriptStartsAfresh) {
    ParticleEmitter e;
    e.init();
    // Sequence A is complete when B fails at "LIFETIME = x", so the failure has both a finished
    // and a half-read sequence to release.
    const char* bad = "PARTICLESYSTEM \" Kept \" 1.00 { POSITION = XYZ(1, 2, 3) SOURCEBLENDING = 5 "
                      "EVENTSEQUENCE \" A \" { INITIAL SIZE = 1 } EVENTSEQUENCE \" B \" { LIFETIME = x } }";
    EXPECT_FALSE(e.compile(bad));
    EXPECT_STREQ(particle_compile_message, "Expecting either Random(...) or a number value.");
    EXPECT_EQ(e.sequence_count(), 0);
    // The system name is stored with its quotes and inner spaces, unlike a sequence name, which is
    // stripped of them.
    EXPECT_STREQ(e.name, "\" Kept \"");
    EXPECT_EQ(e.position_range.max.z, 3.0f);
    EXPECT_EQ(e.source_blend, 5);

    // Reuses the emitter that has just failed. RANDOM(6, 6) leaves one possible result, so the
    // position can be compared exactly.
    EXPECT_TRUE(e.compile("particlesystem \" New \" 1.00 { POSITION = XYZ(4, 5, RANDOM(6, 6)) }"));
    // The error text of the failed compile must have been replaced, not merely left beside a true
    // return value.
    EXPECT_EQ(particle_compile_message, ok_message);
    EXPECT_EQ(e.sequence_count(), 0); // a system without sequences compiles
    EXPECT_EQ(e.position.x, 4.0f);
    EXPECT_EQ(e.position.z, 6.0f);
}

// The stored values: conversions of numbers, vectors, operations, names and times.
TEST(ParticleCompiler, PropertiesAreStoredAsConverted) {
    // Each row pairs sequence items with its own checks. Every lambda has a type of its own, so
    // std::function gives them a common one, and its signature fixes what their auto parameters
    // become.
    struct Case {
        std::string items;
        std::function<void(const ParticleEmitter&, const ParticleSequence&)> check;
    } cases[] = {
        {"TIMEDELAY = 1.5", [](auto&, auto& s) { EXPECT_EQ(s.time_delay, 1500.0f); }},
        {"NUMPARTICLES = RANDOM(10, 20)", [](auto&, auto& s) { EXPECT_EQ(s.max_particles, 20); }},
        {"LOOP = RANDOM(0, 1)", [](auto&, auto& s) { EXPECT_EQ(s.loop, 0); }},
        {"TEXTURENUMBER = 4.9 TEXTUREPERIOD = RANDOM(0.25, 9) RCHANGE = 1",
         [](auto&, auto& s) {
             // The fraction is dropped, not rounded: 4.9 gives 4 and not 5.
             EXPECT_EQ(s.frame_count, 4);
             // A field holding one number takes the first value of Random, here 0.25, and ignores
             // the 9. NUMPARTICLES differs and takes the second.
             EXPECT_EQ(s.frame_period, 0.25f);
             EXPECT_EQ(s.random_frames, 1);
         }},
        {"FOLLOWCAMERA = 258 SELFROTATION = -1 HAS_ROTATION = 1 ISSMO = 1",
         [](auto&, auto& s) {
             // Only the low byte is kept: 258 is 256 + 2, so 2 remains.
             EXPECT_EQ(s.follow_camera, 2);
             // By the same rule -1 becomes 255.
             EXPECT_EQ(s.self_rotation, 255);
             EXPECT_EQ(s.has_rotation, 1);
             EXPECT_EQ(s.model_particles, 1);
         }},
        {"LIFETIME = RANDOM(3, 1) EMITRATE = 7 SELFROTSPEED = RANDOM(1, 2) ROTATION_SPEED = -1 ORIR = "
         "RANDOM(30, 40)",
         [](auto&, auto& s) {
             EXPECT_EQ(s.lifetime.min, 3.0f); // no order is enforced
             EXPECT_EQ(s.lifetime.max, 1.0f);
             // A plain number fills both ends of a range, so EMITRATE = 7 has 7 as its maximum
             // too.
             EXPECT_EQ(s.emit_rate.max, 7.0f);
             EXPECT_EQ(s.self_rotation_speed.max, 2.0f);
             EXPECT_EQ(s.rotation_speed.min, -1.0f);
             EXPECT_EQ(s.orientation_roll, 30.0f);
         }},
        {"GRAVITY = XYZ(RANDOM(-1, 1), 2, -3) SPAWNDIR = XYZ(0, 0, RANDOM(1, 2)) EMITRADIUS = XYZ(1, 1, 1)",
         [](auto&, auto& s) {
             // Each vector component carries its own range, so one may be random while its
             // neighbours are fixed; the plain -3 also becomes a minimum.
             EXPECT_EQ(s.gravity.min.x, -1.0f);
             EXPECT_EQ(s.gravity.max.x, 1.0f);
             EXPECT_EQ(s.gravity.min.z, -3.0f);
             EXPECT_EQ(s.spawn_direction.max.z, 2.0f);
             EXPECT_EQ(s.emit_radius.min.y, 1.0f);
         }},
        {"ORIENTATION = XYZ(RANDOM(5, 1), 0, 1) SELFROTAXIS = XYZ(0, 1, 0) ROTATION_CENTER = XYZ(1, 2, 3) "
         "ROTATION_AXIS = XYZ(0, 0, 1) OFFSET = XYZ(RANDOM(7, 8), 0, 0)",
         [](auto&, auto& s) {
             EXPECT_EQ(s.orientation.x, 5.0f); // the minimum only
             EXPECT_EQ(s.self_rotation_axis.y, 1.0f);
             EXPECT_EQ(s.rotation_centre.z, 3.0f);
             EXPECT_EQ(s.rotation_axis.z, 1.0f);
             EXPECT_EQ(s.offset.x, 7.0f);
         }},
        {"colorop = color_texture alphaop = Alpha_Vertex",
         [](auto&, auto& s) {
             // The mode words are matched in either case. The colour values seen here, 1 and 2,
             // share no bits with the alpha values 16 and 32.
             EXPECT_EQ(s.color_op, 2);
             EXPECT_EQ(s.alpha_op, 16);
         }},
        {"COLOROP = COLOR_VERTEX ALPHAOP = ALPHA_TEXTURE",
         [](auto&, auto& s) {
             EXPECT_EQ(s.color_op, 1);
             EXPECT_EQ(s.alpha_op, 32);
         }},
        {"TEXTURE = \" PSMOKE \" MODEL = \" CUP.X \" MODEL = \"  \"",
         [](auto&, auto& s) {
             // The quote and the space inside it are removed at both ends, so " PSMOKE " gives
             // PSMOKE.
             EXPECT_STREQ(s.texture_name, "PSMOKE");
             EXPECT_STREQ(s.model_name, "CUP.X"); // an empty name leaves it
             EXPECT_EQ(s.texture, nullptr);       // no texture of that name here
             EXPECT_EQ(s.model, nullptr);
             EXPECT_STREQ(s.name, "Seq");
         }},
        {"LIFETIME = RANDOM(1, 3) FINAL SIZE = 1 INITIAL SIZE = 2",
         [](auto&, auto& s) {
             // An assertion and not an expectation, because the lines below dereference both
             // events.
             ASSERT_EQ(s.event_count(), 2);
             EXPECT_EQ(s.event(1)->time, 0.0f); // sorted by time
             EXPECT_EQ(s.event(2)->time, 3.0f); // the lifetime's maximum
             // The script gives FINAL first, so its value of 1 in second place proves that the
             // events were reordered and not just given new times.
             EXPECT_EQ(scalar(&s, 2)->value.min, 1.0f);
         }},
        {"FINAL SIZE = 1", [](auto&, auto& s) { EXPECT_EQ(s.event(1)->time, 0.0f); }},
        {"AT RANDOM(2, 2) VELOCITYZ = RANDOM(-1, 1) fade so at 5 size = 2",
         [](auto&, auto& s) {
             // RANDOM(2, 2) fixes the first time at 2, so the order against the event at 5 is
             // certain.
             ASSERT_EQ(s.event_count(), 2);
             EXPECT_EQ(s.event(1)->kind, PEV_VELOCITYZ);
             EXPECT_EQ(s.event(1)->time_min, 2.0f);
             // Every event points back to the sequence that holds it, so the address must be that
             // of the stored sequence.
             EXPECT_EQ(s.event(1)->sequence, &s);
             EXPECT_EQ(s.event(2)->fade, 1);
             EXPECT_EQ(s.event(2)->time, 5.0f);
         }},
    };
    for (const Case& c : cases) {
        ParticleEmitter e;
        e.init();
        const std::string script = in_sequence(c.items);
        // Stops the test on failure, since there would be no sequence to hand to the check below.
        ASSERT_TRUE(e.compile(script.c_str())) << c.items << ": " << particle_compile_message;
        EXPECT_EQ(particle_compile_message, ok_message);
        ASSERT_EQ(e.sequence_count(), 1);
        c.check(e, *e.sequence(1));
    }
}

// Reading ends at the brace that closes the system block, so the words after it cause no error.
// The blend values follow the rules of other single numbers: RANDOM(2, 5) gives 2, and 6.9 gives
// 6.
TEST(ParticleCompiler, SystemBlendsAndSequencesInOrder) {
    ParticleEmitter e;
    e.init();
    ASSERT_TRUE(
        e.compile("PARTICLESYSTEM \" Two \" 1.00 { SOURCEBLENDING = RANDOM(2, 5) DESTBLENDING = 6.9 "
                  "EVENTSEQUENCE \" First \" { } EVENTSEQUENCE \" Second \" { } } trailing words ignored"));
    EXPECT_EQ(e.source_blend, 2);
    EXPECT_EQ(e.dest_blend, 6);
    ASSERT_EQ(e.sequence_count(), 2);
    EXPECT_STREQ(e.sequence(1)->name, "First");
    EXPECT_STREQ(e.sequence(2)->name, "Second");
    EXPECT_TRUE(e.sequence(1)->initialised);
}

TEST(ParticleCompiler, LongNamesAreCutToTheirFields) {
    // Longer than any of the name fields filled below.
    const std::string big(100, 'N');
    ParticleEmitter e;
    e.init();
    const std::string script = "PARTICLESYSTEM \"" + big + "\" 1.00 { EVENTSEQUENCE \" " + big +
                               " \" { TEXTURE = \" " + big + " \" MODEL = \" " + big + " \" } }";
    ASSERT_TRUE(e.compile(script.c_str())) << particle_compile_message;
    // The system name keeps its opening quote, which uses one of the 32 characters and leaves room
    // for 31 letters.
    EXPECT_EQ(std::string(e.name), "\"" + big.substr(0, 31));
    const ParticleSequence& s = *e.sequence(1);
    // Here the quote and space go before the cut. Cutting first would leave only 30 letters of the
    // 32.
    EXPECT_EQ(std::string(s.name), big.substr(0, 32));
    EXPECT_EQ(std::string(s.model_name), big.substr(0, 32));
    EXPECT_EQ(std::string(s.texture_name), big.substr(0, 64));

    // Quoted texts too short to strip give empty names.
    ASSERT_TRUE(e.compile("PARTICLESYSTEM \"\" 1.00 { EVENTSEQUENCE \"ab\" { } }"));
    // With its quotes the text "ab" has four characters, just the quote and its neighbour at both
    // ends, so nothing is left for a name. Compiling again on the same emitter has also replaced
    // the long-named sequence.
    EXPECT_STREQ(e.sequence(1)->name, "");
}

// Times given by RANDOM are drawn while compiling, so the same seed must give the same timeline.
TEST(ParticleCompiler, SeededStreamGivesTheSameTimeline) {
    const std::string script = in_sequence("AT RANDOM(0, 10) SIZE = 1 AT RANDOM(0, 10) SIZE = 2 "
                                           "FADE SO AT RANDOM(0, 10) SIZE = 3 AT RANDOM(0, 10) COLORRED = 4");
    float times[2][4];
    for (auto& run : times) {
        // Seeded inside the loop, before each compile; seeding once would let the second run
        // continue the stream and draw other times.
        misc.set_random_seed(1234);
        ParticleEmitter e;
        e.init();
        ASSERT_TRUE(e.compile(script.c_str()));
        const ParticleSequence& s = *e.sequence(1);
        for (int i = 0; i < 4; ++i) {
            // The array counts from 0 and the events from 1.
            run[i] = s.event(i + 1)->time;
            if (i > 0) {
                // Whatever was drawn, the events must stand in order of time; equal times are
                // allowed.
                EXPECT_LE(s.event(i)->time, run[i]);
            }
        }
    }
    // Exact comparison is right for these floats, since both runs repeat the same draws and the
    // same arithmetic.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(times[0][i], times[1][i]);
}

// Words match in either case but must be whole, so COLORS gives no event. MAXSIZE is a second word
// for the size event.
TEST(ParticleCompiler, EventFactoryMatchesWords) {
    struct Case {
        const char* word;
        int32_t kind;
    } cases[] = {{"size", PEV_SIZE},
                 {"COLOR", PEV_COLOR},
                 {"ColorRed", PEV_COLORRED},
                 {"COLORGREEN", PEV_COLORGREEN},
                 {"colorblue", PEV_COLORBLUE},
                 {"COLORALPHA", PEV_COLORALPHA},
                 {"velocity", PEV_VELOCITY},
                 {"VelocityX", PEV_VELOCITYX},
                 {"VELOCITYY", PEV_VELOCITYY},
                 {"VELOCITYZ", PEV_VELOCITYZ},
                 {"EventTimer", PEV_EVENTTIMER},
                 {"MAXSIZE", PEV_SIZE},
                 {"COLORS", -1},
                 {"SPEED", -1},
                 {"", -1}};
    for (const Case& c : cases) {
        ParticleEvent* e = ParticleEmitter::create_event(c.word);
        // A word without an event gives a null pointer, which is mapped to -1 to fit the table.
        EXPECT_EQ(e ? e->kind : -1, c.kind) << c.word;
        // The caller owns the event that create_event returns. Deleting the null of an unknown
        // word does nothing.
        delete e;
    }
}

// The first message of an event's parse: the word is not the event's own.
TEST(ParticleCompiler, EventParseWantsItsOwnWord) {
    // Covers every kind by asking the factory for the event of that kind's own word, so word and
    // create_event must agree.
    for (int32_t kind = 0; kind < ParticleEvent::KIND_COUNT; ++kind) {
        ParticleEvent* e = ParticleEmitter::create_event(ParticleEvent::word(kind));
        ASSERT_NE(e, nullptr);
        // The tokenizer is shared with compile and with the previous pass of this loop, so old
        // tokens are cleared first. After tokenizing, rewind puts the reading position back on the
        // first word, which is where parse begins.
        particle_tokenizer.reset();
        particle_tokenizer.tokenize("OTHER = 1 }");
        particle_tokenizer.rewind();
        std::string message;
        try {
            e->parse(particle_tokenizer);
        } catch (const ParticleScriptError& error) {
            // The text is copied out because the error object does not outlive the handler. If
            // parse throws nothing, the message stays empty and the comparison below fails.
            message = error.text;
        }
        // Indexed by kind, so the entries must follow the order of the kinds, and a new kind needs
        // its text here or the loop reads past the end.
        const char* expected[] = {"Expecting Size!",       "Expecting Color!",     "Expecting ColorRed!",
                                  "Expecting ColorGreen!", "Expecting ColorBlue!", "Expecting ColorAlpha!",
                                  "Expecting Velocity!",   "Expecting VelocityX!", "Expecting VelocityY!",
                                  "Expecting VelocityZ!",  "Expecting EventTimer!"};
        EXPECT_EQ(message, expected[kind]);
        // Reached after a failed parse as well, because the exception is caught above.
        delete e;
    }
}
