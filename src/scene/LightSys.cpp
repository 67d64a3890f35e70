/*
 * Runs the time-of-day lighting: it reads presets, scattering and a day schedule from text, and
 * keeps one current preset that is moved a little at each update. Two blends act on it, the day's
 * change toward the schedule entry in force and a special change laid over it, and their weights
 * add up to 1 when either is started. The result goes to the scene's lights, the sky billboards
 * and the shaders' scattering values. load has to come first, as it fills the tables the rest
 * index. A separate test tells whether a point is hidden from the camera.
 */
#include "scene/LightSys.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "core/ResLx.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "nav/CollisionTests.h"
#include "render/BoundSphere.h"
#include "render/Light.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TransformNode.h"
#include "render/VertexShaderManager.h"
#include "scene/Billboard.h"
#include "scene/DayTime.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
constexpr float DEG = 3.14159265358979f / 180.0f;
constexpr float DAY_MINUTES = 1440.0f;
constexpr int32_t CITY_BUILDING_TYPE = 10;
// Actors whose bounding sphere has this radius or less do not block the line of sight.
constexpr float SMALL_RADIUS = 200.0f;
constexpr int32_t SEE_THROUGH_BLEND = 10;
constexpr int32_t COLLISION_PLANE_KIND = 7;

// The values of a preset, scattering or schedule text, each behind one label word. Anything
// missing or not a number stops the game naming the file and the line.
class PresetReader {
public:
    FileTxt text;
    std::string file;

    // The whole token has to be consumed: 12a fails just as a token without digits does, because
    // end must reach the terminating zero.
    int32_t integer() {
        const char* t = value();
        char* end = nullptr;
        const long v = std::strtol(t, &end, 10);
        if (end == t || *end) fail("a whole number", t);
        return int32_t(v);
    }
    float real() {
        const char* t = value();
        char* end = nullptr;
        const double v = std::strtod(t, &end);
        if (end == t || *end) fail("a number", t);
        return float(v);
    }
    // The rest of the line after the label, at most 63 characters kept.
    void line(char* out, size_t size) {
        label();
        const char* t = text.get_line_rest(1);
        if (!t) fail("a name", "the end of the file");
        std::snprintf(out, size, "%s", t);
    }
    [[noreturn]] void fail(const char* wanted, const char* found) {
        error_report.fatal("%s, line %d: %s was expected, not \"%s\".", file.c_str(), line_number(), wanted,
                           found);
        std::abort(); // a fatal report does not come back
    }
    // Counts the line breaks before the read position, so the number given is that of the line
    // where reading stopped.
    int32_t line_number() const {
        int32_t n = 1;
        if (text.text && text.read_pos)
            for (const char* p = text.text; p < text.read_pos; ++p)
                if (*p == '\n') ++n;
        return n;
    }

private:
    void label() {
        if (!text.get_token(1)) fail("a value", "the end of the file");
    }
    const char* value() {
        label();
        const char* t = text.get_token(1);
        if (!t) fail("a value", "the end of the file");
        return t;
    }
};

std::string map_path(const char* name, const char* ext) {
    return std::string("MAP\\") + name + ext;
}

float wrap_degrees(float a) {
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 on the next line.
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

// Derives the direction from the angle: 0 degrees gives x 0 and z -1, 90 degrees gives x 1 and z
// about 0. The y component is left as it was. Whoever changes sun_angle has to call this
// afterwards, or the sky and the scattering keep the old direction.
void point_sun(LightPreset& p) {
    const float a = wrap_degrees(p.sun_angle) * DEG;
    p.scatter.sun_direction[0] = std::sin(a);
    p.scatter.sun_direction[2] = -std::cos(a);
}

// The fraction is cut off before the clamp, so 254.9 gives 254 and 300 gives 255.
uint8_t to_byte(float v) {
    return uint8_t(std::clamp(int32_t(v), 0, 255));
}

void put_colour(Light* light, const PresetLight& l) {
    light->colour[0] = to_byte(l.red);
    light->colour[1] = to_byte(l.green);
    light->colour[2] = to_byte(l.blue);
    light->colour[3] = to_byte(l.alpha);
}

// The sun colour and the five multipliers blend as one run of floats from the sun colour on,
// the intensity between them staying 100.
constexpr int SUN_COLOR_AND_MULTIPLIERS = 3 + 1 + 5;

// Indexes past the end of sun_color into the fields behind it, so ScatterParams has to keep the
// sun colour, the intensity and the five multipliers adjacent and in this order.
void step_scatter(ScatterParams& into, const ScatterParams& delta, float w) {
    float* a = into.sun_color;
    const float* d = delta.sun_color;
    for (int i = 0; i < SUN_COLOR_AND_MULTIPLIERS; ++i)
        if (i != 3) a[i] += w * d[i];
}

void delta_scatter(ScatterParams& delta, const ScatterParams& target, const ScatterParams& from,
                   float minutes) {
    // The caller must not pass 0 minutes, as the differences are divided by them; both blend
    // starters check this first.
    float* d = delta.sun_color;
    const float* t = target.sun_color;
    const float* f = from.sun_color;
    for (int i = 0; i < SUN_COLOR_AND_MULTIPLIERS; ++i)
        d[i] = i == 3 ? 0 : (t[i] - f[i]) / minutes;
}

// Per-minute deltas of every light toward the target; the angles only for the day's changes.
void light_deltas(LightPreset& delta, const LightPreset& from, const LightPreset& target, float per,
                  bool angles) {
    for (int32_t i = 0; i < LightPreset::MAX_LIGHTS; ++i) {
        const PresetLight& a = from.lights[i];
        const PresetLight& b = target.lights[i];
        PresetLight& l = delta.lights[i];
        l.blue = (b.blue - a.blue) * per;
        l.green = (b.green - a.green) * per;
        l.red = (b.red - a.red) * per;
        l.alpha = (b.alpha - a.alpha) * per;
        // Without angles, heading and tilt keep the zeros reset_blend gave them, so a special
        // change leaves the lights' directions to the day's change.
        if (angles) {
            l.heading = (b.heading - a.heading) * per;
            l.tilt = (b.tilt - a.tilt) * per;
        }
        // The flag is not blended: step_lights copies it on the first step, so a light goes on or
        // off at the start of a change.
        l.enabled = b.enabled;
    }
}

// The colours move by the weighted step, the angles by the step alone.
void step_lights(LightPreset& current, const LightPreset& delta, float step, float w) {
    for (int32_t i = 0; i < current.light_count && i < LightPreset::MAX_LIGHTS; ++i) {
        PresetLight& l = current.lights[i];
        const PresetLight& d = delta.lights[i];
        l.blue += w * d.blue;
        l.green += w * d.green;
        l.red += w * d.red;
        l.alpha += w * d.alpha;
        l.heading += step * d.heading;
        l.tilt += step * d.tilt;
        l.enabled = d.enabled;
    }
}

// Clears the weight too, so a caller that still needs it has to save it first. The scattering part
// gets its defaults rather than zeros.
void reset_blend(LightBlend& b) {
    std::memset(static_cast<void*>(&b), 0, sizeof b);
    b.delta.scatter.set_defaults();
}

// The presets of a .lgt file; special files carry every value of every light.
LightPreset* read_presets(const char* name, bool special, int16_t* count_out, int16_t* lights_out) {
    PresetReader r;
    r.file = map_path(name, ".lgt");
    r.text.file_open(r.file.c_str());
    // The file starts with the number of lights per preset, then the number of presets; every
    // preset has the same number of lights.
    const int32_t lights = r.integer();
    if (lights < 0 || lights > LightPreset::MAX_LIGHTS)
        r.fail("at most 9 lights per preset", std::to_string(lights).c_str());
    const int32_t count = r.integer();
    if (count < 0 || count > 0x7FFF) r.fail("a number of presets", std::to_string(count).c_str());
    auto* presets =
        static_cast<LightPreset*>(mem_alloc_zero(sizeof(LightPreset) * size_t(std::max(count, 1))));
    for (int32_t p = 0; p < count; ++p) {
        LightPreset& preset = presets[p];
        preset.light_count = int16_t(lights);
        preset.scatter.set_defaults();
        for (int32_t i = 0; i < lights; ++i) {
            PresetLight& l = preset.lights[i];
            l.enabled = r.integer() != 0;
            // In the common file a light that is off consists of its flag alone. Reading on would
            // take the next light's values for this one's and shift the rest of the file.
            if (!l.enabled && !special) continue;
            // The name is repeated with each light that is read and the last one stays, so a
            // preset whose lights are all skipped has an empty name.
            r.line(preset.name, sizeof preset.name);
            l.kind = uint8_t(r.integer());
            l.blue = float(r.integer());
            l.green = float(r.integer());
            l.red = float(r.integer());
            l.alpha = float(r.integer());
            l.heading = r.real() * DEG;
            l.tilt = r.real() * DEG;
        }
    }
    *count_out = int16_t(count);
    *lights_out = int16_t(lights);
    return presets;
}

// The file holds one block per preset in the order of the .lgt file, without a count of its own,
// so read_presets has to run first. The name in each block is read only to move past it.
void read_scattering(const char* name, LightPreset* presets, int16_t count) {
    PresetReader r;
    r.file = map_path(name, ".sca");
    r.text.file_open(r.file.c_str());
    char ignored[LightPreset::NAME_SIZE];
    for (int32_t p = 0; p < count; ++p) {
        LightPreset& preset = presets[p];
        ScatterParams& s = preset.scatter;
        r.line(ignored, sizeof ignored);
        s.beta1_multiplier = r.real();
        s.beta2_multiplier = r.real();
        s.inscatter_multiplier = r.real();
        s.hg_g = r.real();
        s.extinction_multiplier = r.real();
        for (float& c : s.sun_color)
            c = r.real();
        for (int k = 0; k < 3; ++k)
            r.real(); // a direction, computed from the angle instead
        preset.sun_angle = r.real();
        s.sun_intensity = 100.0f;
        point_sun(preset);
    }
}
} // namespace

// ---- loading ---------------------------------------------------------------------------------

void LightSys::load_presets() {
    mem_del(presets);
    presets = read_presets("common", false, &preset_count, &light_count);
    read_scattering("common", presets, preset_count);
}

void LightSys::load_special_presets() {
    mem_del(special_presets);
    int16_t lights = 0;
    special_presets = read_presets("special", true, &special_count, &lights);
    read_scattering("special", special_presets, special_count);
}

// The archive is named after the folder, the member after the map: folder city and map north give
// city_city.res in MAP\city and the member NORTH.DAY. Without a folder the map name serves for
// both. The common presets must be loaded already, as the entries name them.
void LightSys::load_day(const char* map_name, const char* folder) {
    const char* m = folder ? folder : map_name;
    const std::string archive_path = std::string("MAP\\") + m + "\\" + m + "_" + m + ".res";
    std::string member = std::string(map_name) + ".day";
    for (char& c : member)
        c = char(std::toupper(uint8_t(c)));
    ResLx archive;
    archive.init(archive_path.c_str(), true, false);
    const int32_t n = archive.get_index(member.c_str());
    // Index 0 means that the archive has no such member; it ends in the same fatal report as a
    // failed read.
    const uint8_t* bytes = n ? archive.read(n) : nullptr;
    if (!bytes)
        error_report.fatal("%s: the day schedule %s is missing.", archive_path.c_str(), member.c_str());

    PresetReader r;
    r.file = archive_path + "\\" + member;
    r.text.file_open_mem(bytes, archive.get_data_size(n));
    const int32_t count = r.integer();
    if (count < 0 || count > 0x7FFF) r.fail("a number of entries", std::to_string(count).c_str());
    day_value_1 = r.real();
    day_value_2 = r.real() / 100;
    day_value_3 = r.real();
    day_value_4 = r.real() / 100;
    r.line(sky_name, sizeof sky_name);
    r.line(day_text_2, sizeof day_text_2);
    r.line(day_text_3, sizeof day_text_3);
    mem_del(entries);
    entries = static_cast<DayEntry*>(mem_alloc_zero(sizeof(DayEntry) * size_t(std::max(count, 1))));
    entry_count = int16_t(count);
    char name[LightPreset::NAME_SIZE];
    for (int32_t i = 0; i < count; ++i) {
        r.line(name, sizeof name);
        // Names are resolved to 1-based indices once, here, so the entries are only valid with the
        // presets now loaded.
        entries[i].preset = find_preset(name);
        if (!entries[i].preset) r.fail("the name of a preset of MAP\\common.lgt", name);
        entries[i].start = r.real();
        entries[i].duration = r.real();
    }
}

// Rebuilds everything for a map and brings the light to where the schedule has it at this minute.
// It copies the preset the running change started from, creates the lights, then starts that
// change and advances it by the minutes already gone. The clearing also zeroes the special weight,
// so the day's change gets its full weight of 1.
void LightSys::load(const char* map_name, Scene* scene, const char* folder) {
    clear(scene);
    load_presets();
    load_special_presets();
    load_day(map_name, folder);

    const float now = day_time.now();
    int32_t b = 0;
    // The last entry that has started wins, which relies on the entries being sorted by start.
    for (int32_t i = 1; i <= entry_count; ++i)
        if (entries[i - 1].start <= now) b = i;
    // Without an entry before this one to start from, the first preset holds until the
    // schedule reaches an entry.
    const bool hold = entry_count == 0 || (entry_count == 1 && b == 0);
    if (hold) {
        entry_index = 0;
        copy_preset(1);
    } else if (b == 0) {
        entry_index = 1;
        copy_preset(entries[entry_count - 2].preset);
    } else if (b == 1) {
        entry_index = 1;
        // The schedule is a ring: the first entry's change starts from the preset of the day's
        // last entry.
        copy_preset(entries[entry_count - 1].preset);
    } else {
        entry_index = int16_t(b);
        // With starts 300, 720 and 1200 and the time 800, b is 2: the preset of the entry at 300
        // is copied and the change of the entry at 720 is advanced by 80 minutes. If that change
        // takes only 60, it is completed.
        copy_preset(entries[b - 2].preset);
    }
    create_lights(scene);
    if (!hold) {
        const DayEntry& e = entries[entry_index - 1];
        start_transition(e.preset, e.duration);
        float since = now - e.start;
        if (since < 0) since += DAY_MINUTES;
        advance_day_blend(since);
    }
    // The catching up above already covers the time until now; without this the first update would
    // count its minutes from an old time.
    last_time = now;
}

// Each light's place in lights matches its place in current.lights, which apply_to_lights relies
// on. A light the scene could not give leaves its slot null and is skipped there.
void LightSys::create_lights(Scene* scene) {
    if (!scene) return;
    for (int32_t i = 0; i < current.light_count; ++i) {
        const PresetLight& l = current.lights[i];
        Light* light = scene->add_light();
        if (!light) continue;
        if (l.kind == 0) {
            light->init(Light::AMBIENT);
        } else if (l.kind == 1) {
            light->init(Light::DIRECTIONAL);
            light->shadow_level = 1; // the sun casts the shadows
            scene->set_shadow_light(light);
        }
        light->heading = l.heading;
        light->tilt = l.tilt;
        put_colour(light, l);
        light->enabled = l.enabled;
        light->set_changed();
        lights[i] = light;
    }
}

void LightSys::forget_billboard(Billboard*& billboard, Scene* scene) {
    if (!billboard) return;
    if (scene) {
        // Only the scene that holds it may delete it: a sun or moon added to another scene is
        // that scene's to delete with itself.
        bool held = false;
        for (int32_t i = 0; i < scene->billboard_count && !held; ++i)
            held = scene->billboards[i] == billboard;
        if (held) {
            scene->remove_billboard(billboard);
            delete billboard;
        }
    } else {
        // The scene it was added to still owns it and deletes it with itself.
        error_report.show("LightSys remove billboard without scene");
    }
    billboard = nullptr;
}

// Only the pointers to the lights are dropped here; the scene's lights themselves are not removed.
// The sun and the moon, however, are taken out of the scene that is passed in, if it holds them.
void LightSys::clear(Scene* scene) {
    mem_del(presets);
    mem_del(special_presets);
    mem_del(entries);
    preset_count = special_count = entry_count = 0;
    light_count = 0;
    std::fill(std::begin(lights), std::end(lights), nullptr);
    std::memset(static_cast<void*>(&current), 0, sizeof current);
    std::memset(static_cast<void*>(&day_blend), 0, sizeof day_blend);
    std::memset(static_cast<void*>(&special_blend), 0, sizeof special_blend);
    day_value_1 = day_value_2 = day_value_3 = day_value_4 = 0;
    forget_billboard(moon, scene);
    forget_billboard(sun, scene);
}

// ---- presets and blends ----------------------------------------------------------------------

int16_t LightSys::find_preset(const char* name) const {
    for (int32_t i = 0; i < preset_count; ++i)
        if (!strcasecmp(presets[i].name, name)) return int16_t(i + 1);
    return 0;
}

int16_t LightSys::find_special_preset(const char* name) const {
    for (int32_t i = 0; i < special_count; ++i)
        if (!strcasecmp(special_presets[i].name, name)) return int16_t(i + 1);
    return -1;
}

// An index out of range leaves the current preset as it is.
void LightSys::copy_preset(int32_t index) {
    if (index >= 1 && index <= preset_count) current = presets[index - 1];
}

void LightSys::start_transition(int32_t index, float minutes) {
    // Read before anything else because the special change in force, even a finished one, limits
    // the day's share: a special weight of 0.25 leaves 0.75.
    const float special_weight = special_blend.weight;
    reset_blend(day_blend);
    day_blend.remaining = minutes;
    day_blend.weight = 1 - special_weight;
    if (index < 1 || index > preset_count) return;
    const LightPreset& t = presets[index - 1];
    LightPreset& d = day_blend.delta;
    d.light_count = t.light_count;
    std::memcpy(d.name, t.name, sizeof d.name);
    // A change of no length has nothing to approach (and no deltas to divide out).
    const float per = minutes > 0 ? 1 / minutes : 0;
    // The deltas start from the current values, not from the previous entry's preset, so a change
    // that interrupts another goes on without a jump. Red from 100 to 160 in 30 minutes gives 2
    // per minute.
    light_deltas(d, current, t, per, true);
    if (per != 0) delta_scatter(d.scatter, t.scatter, current.scatter, minutes);
    // From 350 to 10 degrees the difference is -340, which becomes a turn of 20 through 360.
    float turn = t.sun_angle - current.sun_angle;
    if (turn < 0) turn += 360; // the sun only moves forward
    d.sun_angle = turn * per;
}

void LightSys::advance_day_blend(float minutes) {
    if (day_blend.remaining <= 0) {
        reset_blend(day_blend);
        return;
    }
    // The step stops at the minutes left, so a long pause between updates cannot carry the values
    // past the target. The remainder may fall below 0, and the next call then resets the blend.
    const float step = std::min(minutes, day_blend.remaining);
    const float w = step * day_blend.weight;
    const LightPreset& d = day_blend.delta;
    step_lights(current, d, step, w);
    step_scatter(current.scatter, d.scatter, w);
    // The sun's angle moves by the unweighted step, like the lights' angles, so the sun keeps its
    // pace while a special change holds most of the colour weight.
    current.sun_angle += step * d.sun_angle;
    if (current.sun_angle > 360) current.sun_angle = 0;
    point_sun(current);
    day_blend.remaining -= minutes;
}

void LightSys::start_special_blend(int32_t special_index, float minutes, float weight) {
    reset_blend(special_blend);
    special_blend.remaining = minutes;
    special_blend.weight = weight;
    day_blend.weight = 1 - weight;
    if (special_index < 1 || special_index > special_count) return;
    const LightPreset& t = special_presets[special_index - 1];
    LightPreset& d = special_blend.delta;
    d.light_count = t.light_count;
    const float per = minutes > 0 ? 1 / minutes : 0;
    light_deltas(d, current, t, per, false);
    if (per != 0) delta_scatter(d.scatter, t.scatter, current.scatter, minutes);
}

void LightSys::advance_special_blend(float minutes) {
    if (special_blend.remaining <= 0) {
        // The weight outlives the change, as start_transition reads it for later day changes:
        // after a special change of weight 0.4 they go on with 0.6.
        const float weight = special_blend.weight;
        reset_blend(special_blend);
        special_blend.weight = weight;
        return;
    }
    const float step = std::min(minutes, special_blend.remaining);
    const float w = step * special_blend.weight;
    const LightPreset& d = special_blend.delta;
    step_lights(current, d, step, w); // its angle deltas are zero
    step_scatter(current.scatter, d.scatter, w);
    special_blend.remaining -= minutes;
}

// Advances both blends by the minutes since the last update and passes the result to the lights
// before it looks at the schedule. A change that starts here therefore begins to move at the next
// update.
void LightSys::update(Scene*) {
    const float now = day_time.now();
    const float m = day_time.since(last_time);
    advance_day_blend(m);
    advance_special_blend(m);
    apply_to_lights();
    last_time = now;
    for (int32_t i = 1; i <= entry_count; ++i) {
        const DayEntry& e = entries[i - 1];
        // An entry is in force until the next one starts, the last until midnight. Before the
        // day's first start none is, and the change of the evening before goes on.
        const bool in_force = i == entry_count ? e.start <= now : e.start <= now && now <= entries[i].start;
        if (in_force && entry_index != i) {
            start_transition(e.preset, e.duration);
            entry_index = int16_t(i);
        }
    }
}

void LightSys::apply_to_lights() {
    for (int32_t i = 0; i < current.light_count && i < LightPreset::MAX_LIGHTS; ++i) {
        Light* light = lights[i];
        if (!light) continue;
        const PresetLight& l = current.lights[i];
        light->heading = l.heading;
        light->tilt = l.tilt;
        put_colour(light, l);
        light->enabled = l.enabled;
        if (light->type == Light::DIRECTIONAL) light->intensity = DIRECTIONAL_INTENSITY;
        // Comes after all the fields are written, as it marks the light's new state as a whole.
        light->set_changed();
    }
}

// Jumps to the preset the schedule names for now, without a blend. Setting entry_index keeps
// update from starting that entry's change again.
void LightSys::apply_schedule_now() {
    const float now = day_time.now();
    int32_t b = 0;
    for (int32_t i = 1; i <= entry_count; ++i)
        if (entries[i - 1].start <= now) b = i;
    if (!b) b = entry_count; // before the first start the last entry of the day before holds
    if (b) {
        copy_preset(entries[b - 1].preset);
        entry_index = int16_t(b);
    }
    // Any change still running was computed from the values just replaced; stepping it further
    // would move the light away from the preset.
    reset_blend(day_blend);
    apply_to_lights();
}

void LightSys::clear_scene_lights(View3D* view) {
    if (view && view->scene) view->scene->clear_lights();
}

// ---- the sky ---------------------------------------------------------------------------------

Billboard* LightSys::make_sky_billboard(const D3DVECTOR& at, float size, const char* texture, View3D* view) {
    auto* b = new Billboard;
    b->init(at, size, size, texture, Billboard::FACING, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x1B, 0x10012, 1, 0);
    b->kind = Billboard::KIND_SKY;
    view->scene->add_billboard(b);
    return b;
}

// Keeps the sun and moon at a fixed distance from the camera in opposite directions, so moving the
// camera never brings them nearer. They are created on the first call with a scene and only moved
// after that. Without a camera node they are placed around the origin.
void LightSys::update_sky(View3D* view) {
    if (!view) return;
    D3DVECTOR e = {};
    if (TransformNode* node = view->get_camera_node()) {
        node->update(1);
        e = {node->world._41, node->world._42, node->world._43};
    }
    D3DVECTOR d = {current.scatter.sun_direction[0], current.scatter.sun_direction[1],
                   current.scatter.sun_direction[2]};
    vector_normalize(d);
    const D3DVECTOR moon_at = vector_add(e, vector_mul_scalar(d, SKY_DISTANCE));
    // sun_direction points away from the sun, so the sun lies against it: at 0 degrees its z is
    // negative and the sun stands on the positive z side of the eye.
    const D3DVECTOR sun_at = vector_subtract(e, vector_mul_scalar(d, SKY_DISTANCE));
    Scene* scene = view->scene;
    // Sun and moon belong to the scene they are drawn in; a view without one shows none.
    if (!moon && scene) moon = make_sky_billboard(moon_at, 200, "moon01", view);
    if (moon) moon->set_position(moon_at);

    const float a = current.sun_angle;
    if (scene && scene->sky_overlay) {
        // The overlay fades in from 90 to 100 degrees and out from 270 to 280, so 95 and 275 both
        // give 127. Up to 90 degrees alpha stays -1 and the overlay keeps the colour it had.
        int32_t alpha = -1;
        if (a > 270 && a < 280)
            alpha = int32_t((a - 280) * 255 / -10);
        else if (a > 90 && a < 100)
            alpha = int32_t((a - 90) * 255 / 10);
        else if (a >= 280)
            alpha = 0;
        else if (a >= 100 && a <= 270)
            alpha = 255;
        if (alpha >= 0) scene->sky_overlay->color = uint32_t(uint8_t(alpha)) << 24 | 0xFFFFFF;
    }

    if (!sun && scene) sun = make_sky_billboard(sun_at, 400, "sun01", view);
    if (sun) sun->set_position(sun_at);

    if (VertexShaderManager* vs = sys3d.vs_manager) {
        // The 24th value of the shaders' record is their time value, set per draw; the
        // extinction multiplier stays here.
        ScatteringParams p;
        std::memcpy(static_cast<void*>(&p), &current.scatter, sizeof(float) * 23);
        p.time_param = vs->scattering.time_param;
        vs->set_scattering_params(&p);
    }
}

// ---- line of sight ---------------------------------------------------------------------------

int32_t LightSys::is_point_visible(View3D* view, const D3DVECTOR& point) {
    if (!view || !view->scene) return 1;
    ViewCamera cam;
    view->get_camera(&cam);
    D3DMATRIX axes;
    matrix_camera(axes, cam.heading, cam.tilt, cam.roll, 0);
    const D3DVECTOR axis = {axes._31, axes._32, axes._33};
    // The camera is given by its target; the eye lies the camera's distance back along the third
    // axis of its rotation.
    const D3DVECTOR eye = vector_subtract(cam.target, vector_mul_scalar(axis, cam.distance));
    const Segment to_eye = {point, eye};
    const Segment from_eye = {eye, point};
    BoundBox box;
    box.min = {std::min(point.x, eye.x), std::min(point.y, eye.y), std::min(point.z, eye.z)};
    box.max = {std::max(point.x, eye.x), std::max(point.y, eye.y), std::max(point.z, eye.z)};

    int32_t count = 0;
    Sector** sectors = view->scene->find_sectors_at(box, &count);
    for (int32_t s = 0; s < count; ++s) {
        Sector* sector = sectors[s];
        float t = 0;
        // The line is tried in both directions, so geometry that reports a hit from only one side
        // still blocks.
        if (sector->box.intersects_segment(to_eye) && sector->geometry &&
            (sector->geometry->intersect_segment(&t, to_eye, 0) ||
             sector->geometry->intersect_segment(&t, from_eye, 0)))
            return 0;
        for (Actor* actor = sector->actor_head; actor; actor = actor->sector_next) {
            if ((actor->owner && actor->owner->type == CITY_BUILDING_TYPE) || actor->state != 0) continue;
            Plane* plane = actor->plane;
            BoundSphere sphere;
            actor->get_bound_sphere(&sphere.centre, &sphere.radius, 1);
            // The sphere test sorts out actors the line cannot meet before the costlier tests
            // below.
            if (!plane || sphere.radius <= SMALL_RADIUS || !segment_intersects_sphere(to_eye, sphere))
                continue;
            if (plane->owner_kind != COLLISION_PLANE_KIND) {
                const int32_t hit = plane->intersect_segment(&t, to_eye, 0);
                // A hit is a face number counted from 1, hence the - 1. If the face's material has
                // the see-through blend mode, the actor does not block.
                if (hit && plane->materials[plane->face_materials[hit - 1]].blend_mode != SEE_THROUGH_BLEND)
                    return 0;
                continue;
            }
            D3DMATRIX to_local;
            actor->get_world_matrix(&to_local);
            // The collision shape is given in the actor's own space, so the world matrix is
            // inverted in place and both ends of the line are taken there.
            matrix_inverse(to_local);
            D3DVECTOR start, end;
            point_transform(start, point, to_local);
            point_transform(end, eye, to_local);
            // Not normalised: the vector spans the whole way from the point to the eye, so its
            // length carries the extent of the line.
            const D3DVECTOR dir = vector_subtract(end, start);
            const CollisionShape& shape = actor->collision;
            const float* v = shape.data;
            bool blocked = false;
            switch (shape.kind) {
            case 0:
                // This kind has no finer shape to test, so meeting the bounding sphere is enough
                // to block.
                return 0;
            case 1: {
                const BoundSphere local = {{v[0], v[1], v[2]}, v[3]};
                blocked = CollisionTests::point_sphere_sweep(&t, start, dir, local);
                break;
            }
            case 2:
                blocked = CollisionTests::segment_box_hit(&t, start.x, start.y, start.z, dir.x, dir.y, dir.z,
                                                          v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            case 3:
                blocked = CollisionTests::segment_cylinder_hit(&t, start.x, start.y, start.z, dir.x, dir.y,
                                                               dir.z, v[0], v[1], v[2], v[3], v[4]);
                break;
            default:
                break;
            }
            if (blocked) return 0;
        }
    }
    return 1;
}
