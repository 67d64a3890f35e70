/*
 * Reads texture effect scripts from a resource archive into a table of records and finds an effect
 * by name. load hands each archive member to parse, which takes it word by word through
 * ScriptReader, with one stage layout for version 1 and a shorter one for version 2. Once the
 * names are read, build_index sorts the record numbers for the binary search in find. Records
 * start zeroed, and the parser counts on that for fields it does not reach. Each record owns its
 * frame duration arrays, which free_record releases before the table goes.
 */
#include "render/TextureEffectRes.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "render/TokenReader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

TextureEffectRes::TextureEffectRes() : sorted_index(nullptr), records(nullptr), count(0), loaded(0) {}

TextureEffectRes::~TextureEffectRes() {
    deinit();
}

void TextureEffectRes::init() {
    load();
    loaded = 1;
}

void TextureEffectRes::free_record(TextureEffect& rec) {
    for (float*& durations : rec.frame_durations)
        mem_del(durations);
}

void TextureEffectRes::deinit() {
    if (!loaded) return;
    for (int i = 0; i < count; i++)
        free_record(records[i]);
    mem_del(records);
    mem_del(sorted_index);
    count = 0;
    loaded = 0;
}

void TextureEffectRes::load() {
    ResLx archive;
    archive.init(ARCHIVE_NAME, true, false);
    // The archive's count is 32-bit; the record count is not.
    count = static_cast<int16_t>(std::clamp<int32_t>(archive.count, 0, INT16_MAX));
    records = static_cast<TextureEffect*>(mem_alloc_zero(std::max<size_t>(1, count * sizeof(TextureEffect))));
    for (int i = 1; i <= count; i++) {
        TextureEffect& rec = records[i - 1];
        rec.index = static_cast<int16_t>(i);
        FileTxt txt;
        txt.file_open_mem(archive.read(i), archive.get_data_size(i));
        const std::string source = std::string(ARCHIVE_NAME) + "(" + archive.get_entry(i)->name + ")";
        parse(rec, txt, source.c_str());
    }
    // Sorting has to wait until parse has filled in the names.
    build_index();
    archive.deinit();
}

// The index holds record numbers from 1, not positions: the names "Water" and "fire" give 2, 1.
// The stable sort keeps records of equal name in record order.
void TextureEffectRes::build_index() {
    mem_del(sorted_index);
    sorted_index = static_cast<int32_t*>(mem_alloc(std::max<size_t>(1, count * sizeof(int32_t))));
    for (int i = 0; i < count; i++)
        sorted_index[i] = i + 1;
    std::stable_sort(sorted_index, sorted_index + count, [this](int32_t a, int32_t b) {
        return strcasecmp(records[a - 1].name, records[b - 1].name) < 0;
    });
}

// Without an index the records are searched in order, so the lowest number wins among equal names;
// the binary search may return another of them. Its comparison must stay the one build_index sorts
// by.
int TextureEffectRes::find(const char* name) const {
    if (!sorted_index) {
        for (int i = 0; i < count; i++)
            if (strcasecmp(records[i].name, name) == 0) return i + 1;
        return 0;
    }
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int cmp = strcasecmp(name, records[sorted_index[mid] - 1].name);
        if (cmp == 0) return sorted_index[mid];
        if (cmp < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

// Operations and arguments share this table, so "arg1" and "texture" both give 2 and the field
// being filled decides the meaning. An unknown word gives 0, the same as "diffuse".
int32_t TextureEffectRes::keyword_value(const char* word) {
    static const struct {
        const char* word;
        int32_t value;
    } table[] = {
        {"disable", 1},
        {"arg1", 2},
        {"arg2", 3},
        {"modulate", 4},
        {"modulate2", 5},
        {"modulate4", 6},
        {"add", 7},
        {"addsigned", 8},
        {"addsigned2", 9},
        {"subtract", 10},
        {"addsmooth", 11},
        {"blenddiffusealpha", 12},
        {"blendtexturealpha", 13},
        {"blendfactoralpha", 14},
        {"blendtexturealphapm", 15},
        {"blendcurrentalpha", 16},
        {"premodulate", 17},
        {"modulatealpha_addcolor", 18},
        {"modulatecolor_addalpha", 19},
        {"modulateinvalpha_addcolor", 20},
        {"modulateinvcolor_addalpha", 21},
        {"bumpenvmap", 22},
        {"bumpenvmapluminance", 23},
        {"dotproduct3", 24},
        {"multiplyadd", 25},
        {"lerp", 26},
        {"force_dword", 0x7FFFFFFF},
        {"current", 1},
        {"diffuse", 0},
        {"selectmask", 15},
        {"specular", 4},
        {"temp", 5},
        {"texture", 2},
        {"tfactor", 3},
        {"complement", 18},
        {"alphareplicate", 32},
    };
    for (const auto& k : table)
        if (strcasecmp(word, k.word) == 0) return k.value;
    return 0;
}

// The position in the list is the WaveKind value, so both must keep the same order: "Sin^2" gives
// 4, WAVE_SIN2. Unlike the keywords, these words must match in letter case, and an unknown one
// counts as Linear.
int32_t TextureEffectRes::wave_kind(const char* word) {
    static const char* const kinds[] = {"Linear", "Sin", "Cos", "Tan", "Sin^2", "Cos^2", "1/x^2"};
    for (int32_t i = 0; i < 7; i++)
        if (std::strcmp(word, kinds[i]) == 0) return i;
    return TextureEffect::WAVE_LINEAR;
}

namespace {

// Reads the words of one effect script.
class ScriptReader : public TokenReader {
public:
    using TokenReader::TokenReader;

    int32_t keyword() { return TextureEffectRes::keyword_value(word()); }
    bool at_end() { return peek() == nullptr; }
    bool flag() { return std::strcmp(word(), "true") == 0; }
    // Consumes the next word when it is key.
    bool optional(const char* key) {
        const char* w = peek();
        if (!w || std::strcmp(w, key) != 0) return false;
        skip();
        return true;
    }
    // Up to three key and value pairs, keyed Para1, Para2, Para3 after the given stem.
    void parameters(const char* stem, float* para) {
        // The stem "UShiftPara" gives the keys "UShiftPara1" to "UShiftPara3". Reading stops at
        // the first key that is missing, and the remaining parameters keep their values.
        char key[48];
        for (int i = 1; i <= TextureEffect::PARA_COUNT; i++) {
            std::snprintf(key, sizeof key, "%s%d", stem, i);
            if (!optional(key)) return;
            para[i - 1] = number();
        }
    }
    // An optional wave: its kind word and parameters, then the rate and the wrap word.
    void shift(const char* type_key, const char* para_stem, int32_t& kind, float* para, float& rate,
               int32_t& address) {
        // Without the type key the kind stays 0 in a zeroed record, which is WAVE_LINEAR, so the
        // rate below still drives a ramp.
        if (optional(type_key)) {
            kind = TextureEffectRes::wave_kind(word());
            parameters(para_stem, para);
        }
        skip();
        rate = number();
        skip();
        address = flag() ? 1 : 3; // wrap, else clamp
    }
};

// A version 2 stage numbered outside the record's room is read, so the script stays in
// step, into this scratch record and dropped.
struct Overflow {
    TextureEffect* rec = nullptr;
    // Cleaning up in the destructor covers the early returns of parse as well.
    ~Overflow() {
        if (rec) {
            TextureEffectRes::free_record(*rec);
            mem_del(rec);
        }
    }
    TextureEffect& get() {
        if (!rec) rec = static_cast<TextureEffect*>(mem_alloc_zero(sizeof(TextureEffect)));
        return *rec;
    }
};

// Sets `s` to the slot to fill and returns the record it belongs to. Layer 1, stage 2 gives 1 x 5
// + 2 = 7 in the real record; a stage of -1 or 5 goes to slot 0 of the scratch record.
TextureEffect& slot_record(TextureEffect& rec, Overflow& overflow, int layer, int stage, int& s) {
    if (layer >= 0 && layer < TextureEffect::MAX_LAYER && stage >= 0 && stage < TextureEffect::MAX_STAGE) {
        s = TextureEffect::slot(layer, stage);
        return rec;
    }
    s = 0;
    TextureEffect& scratch = overflow.get();
    // The scratch slot is reused, so an array left there has to be released before another stage
    // overwrites its pointer.
    TextureEffectRes::free_record(scratch);
    return scratch;
}

// Counts above the limit are refused before this is called, so here it mainly turns a negative
// count into 0.
int16_t fit(int32_t n, int32_t limit) {
    return static_cast<int16_t>(std::clamp(n, 0, limit));
}

void parse_offsets(ScriptReader& r, TextureEffect& e, int s) {
    r.skip();
    e.u_offset[s] = r.number();
    r.skip();
    e.v_offset[s] = r.number();
    r.skip();
    e.u_scale[s] = r.number();
    r.skip();
    e.v_scale[s] = r.number();
}

// A count above these, or above what the record holds, marks the script as damaged: the
// counts set loops and allocations, and no effect of the game comes near them.
constexpr int32_t MAX_FRAMES = 1000;

void refuse(const char* source) {
    error_report.fatal("Damaged texture effect %s.", source ? source : "");
}

// False when the stage is damage (refused); the parse then stops.
bool parse_stage_v1(ScriptReader& r, TextureEffect& e, int s, const char* source) {
    r.skip();
    e.alpha_arg1[s] = r.keyword();
    r.skip();
    e.alpha_arg2[s] = r.keyword();
    if (r.optional("AlphaArg3")) e.alpha_arg0[s] = r.keyword();
    r.skip();
    e.alpha_op[s] = r.keyword();
    r.skip();
    e.color_arg1[s] = r.keyword();
    r.skip();
    e.color_arg2[s] = r.keyword();
    if (r.optional("ColorArg3")) e.color_arg0[s] = r.keyword();
    r.skip();
    e.color_op[s] = r.keyword();
    // The default must be set explicitly, as the zero of a fresh record would mean "diffuse".
    e.result_arg[s] = r.optional("ResultArg") ? r.keyword() : 1; // current
    r.skip();
    e.spare_keyword[s] = r.keyword();

    r.skip();
    e.frame_duration[s] = r.number();
    r.skip();
    e.frame_count[s] = r.integer();
    // The test comes before the allocation, and the count is reset so that the record does not
    // claim frames without a duration array.
    if (e.frame_count[s] > MAX_FRAMES) {
        e.frame_count[s] = 0;
        refuse(source);
        return false;
    }
    r.skip();
    r.text(e.frame_texture[s], sizeof e.frame_texture[s]);
    if (e.frame_count[s] > 0) {
        const int32_t n = e.frame_count[s];
        // Zero filling covers a custom list cut short: the frames it does not reach have duration
        // 0.
        float* durations = static_cast<float*>(mem_alloc_zero(n * sizeof(float)));
        if (r.optional("LayerSecondsPerFrameCustomBegin")) {
            for (int32_t i = 0; i < n && !r.at_end(); i++)
                durations[i] = r.number();
            r.skip(); // the closing word
        } else {
            // Without a custom list the common duration is repeated, so frame_durations has one
            // value per frame in both cases.
            for (int32_t i = 0; i < n; i++)
                durations[i] = e.frame_duration[s];
        }
        e.frame_durations[s] = durations;
    }

    if (r.optional("AlphaChangeType")) {
        e.alpha_change_kind[s] = TextureEffectRes::wave_kind(r.word());
        r.parameters("AlphaChangePara", e.alpha_change_para[s]);
    }
    r.shift("UShiftType", "UShiftPara", e.u_shift_kind[s], e.u_shift_para[s], e.u_shift_rate[s],
            e.u_address[s]);
    r.shift("VShiftType", "VShiftPara", e.v_shift_kind[s], e.v_shift_para[s], e.v_shift_rate[s],
            e.v_address[s]);

    r.skip();
    e.bump_env[s] = r.flag();
    // The six bump values stand in the script only when the flag is true; reading them otherwise
    // would put all later fields out of step.
    if (e.bump_env[s])
        for (float& v : e.bump_value[s]) {
            r.skip();
            v = r.number();
        }
    r.skip();
    e.reflection[s] = r.flag();
    r.skip();
    e.projected[s] = r.flag();
    parse_offsets(r, e, s);
    return true;
}

void parse_stage_v2(ScriptReader& r, TextureEffect& e, int s) {
    r.skip();
    r.text(e.frame_texture[s], sizeof e.frame_texture[s]);
    r.shift("UShiftType", "UShiftPara", e.u_shift_kind[s], e.u_shift_para[s], e.u_shift_rate[s],
            e.u_address[s]);
    r.shift("VShiftType", "VShiftPara", e.v_shift_kind[s], e.v_shift_para[s], e.v_shift_rate[s],
            e.v_address[s]);
    parse_offsets(r, e, s);
}

} // namespace

// `rec` must come in zeroed. A refused script leaves the record with what was read up to that
// point, and its arrays are still released by free_record.
void TextureEffectRes::parse(TextureEffect& rec, FileTxt& txt, const char* source) {
    ScriptReader r(txt);
    Overflow overflow;
    r.skip();
    const float version = r.number();
    // Another version leaves the record without a name or layers, but it keeps its number and its
    // place in the index.
    if (version != 1.0f && version != 2.0f) return;

    r.skip();
    const int32_t layers = r.integer();
    // The raw count is tested because it also bounds the loop below, which writes to arrays of
    // MAX_LAYER entries.
    if (layers > TextureEffect::MAX_LAYER) return refuse(source);
    rec.layer_count = fit(layers, TextureEffect::MAX_LAYER);
    r.skip();
    r.text(rec.name, sizeof rec.name);
    // A script cut short keeps what it had; nothing is read past its end.
    for (int layer = 0; layer < layers && !r.at_end(); layer++) {
        r.skip();
        rec.layer_id[layer] = static_cast<int16_t>(r.integer());
        r.skip();
        const int32_t stages = r.integer();
        if (stages > TextureEffect::MAX_STAGE) return refuse(source);
        rec.stage_count[layer] = fit(stages, TextureEffect::MAX_STAGE);
        // Version 2 scripts do not have these two fields, so they stay 0 there.
        if (version == 1.0f) {
            r.skip();
            rec.base_alpha[layer] = static_cast<int16_t>(r.integer());
            r.skip();
            rec.layer_value[layer] = r.number();
        }
        for (int i = 0; i < stages && !r.at_end(); i++) {
            int s = 0;
            if (version == 1.0f) {
                TextureEffect& target = slot_record(rec, overflow, layer, i, s);
                if (!parse_stage_v1(r, target, s, source)) return;
            } else {
                // Stages are numbered from 1 and may come in any order.
                r.skip();
                // Script stage 3 becomes 2, while 0 or 6 falls outside the record and lands in the
                // scratch one. stage_count still includes such a dropped stage.
                const int32_t stage = r.integer() - 1;
                TextureEffect& target = slot_record(rec, overflow, layer, stage, s);
                parse_stage_v2(r, target, s);
            }
        }
    }
}
