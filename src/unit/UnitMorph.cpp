/*
 * Turns morph script text into timed keys, merges key lists, and plays a unit's keys onto its
 * actor's morph targets. Text passes through read_keys and parse_line into MorphKey records, which
 * add_morph_key wraps as MorphInstance records laid end to end in the unit's byte vector. Playback
 * starts with start_morphs, because a start of 0 marks an instance as not running. After that
 * process_morphs ends the instances whose time has passed, and apply_morphs writes the current
 * key's weights over those of the key before it. The merge tool shares the parser but touches no
 * unit.
 */
#include "unit/UnitMorph.h"

#include "core/File.h"
#include "core/Misc.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/MorphData.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "shell/Sys.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>

namespace {
constexpr float FULL_WEIGHT = 100;

// A NaN comes out as 100, because std::min returns its first argument when the comparison fails.
float clamp_weight(float w) {
    return std::max(0.0f, std::min(FULL_WEIGHT, w));
}

void morph_tool_message(const char* text) {
    platform_message_box(platform_main_window(), text, "INTRO", MBT_OK | MBT_ICON_ERROR, MBA_OK);
}

bool has_text_suffix(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".TXT") == 0;
}

// Binary mode keeps the CR LF pairs as they stand. An empty file still counts as read; false means
// it could not be opened.
bool read_whole_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// The caller checks the range. The pointer leads into the vector's own storage, so any resize of
// the vector may leave it dangling.
MorphInstance* instance_at(std::vector<uint8_t>& bytes, size_t n) {
    return reinterpret_cast<MorphInstance*>(bytes.data() + n * sizeof(MorphInstance));
}
} // namespace

// ---- keys ----

const MorphEntry* MorphKey::find_entry(const char* name) const {
    for (int32_t i = 0; i < entry_count; ++i)
        if (!strcasecmp(entries[i].name, name)) return &entries[i];
    return nullptr;
}

// Weights for a name already present add up and stop at 100: 60 and then 70 give 100. The name
// search comes before the test for room, so a full key still takes more weight for the names it
// has.
bool MorphKey::add_entry(const char* name, float weight) {
    for (int32_t i = 0; i < entry_count; ++i)
        if (!strcasecmp(entries[i].name, name)) {
            entries[i].weight = clamp_weight(entries[i].weight + weight);
            return true;
        }
    if (entry_count >= MAX_ENTRIES) return false;
    MorphEntry& e = entries[entry_count++];
    std::memset(&e, 0, sizeof e);
    // The saved game keeps 21 bytes a name: longer names are cut to 20 characters.
    std::snprintf(e.name, sizeof e.name, "%.*s", MorphEntry::NAME_SIZE - 1, name);
    // The kind comes from the first two letters alone, in either case, which is why write_line
    // need not store it.
    e.kind = int16_t(strncasecmp(e.name, "EX", 2) == 0 ? 2 : 1);
    e.weight = clamp_weight(weight);
    return true;
}

// For "1.5s,MOUTH_A[50]|EXSMILE" strtod stops at index 3, the "s", and the entries begin at index
// 5: MOUTH_A with 50, then EXSMILE with the full 100. The record is zeroed first so that every
// early return leaves an empty key.
bool MorphKey::parse_line(const char* line) {
    std::memset(this, 0, sizeof *this);
    if (!line || !*line || *line == '/' || *line == '\r' || *line == '\n') return false;
    std::string text(line, strnlen(line, MAX_LINE));
    if (const size_t end = text.find_first_of("\r\n"); end != std::string::npos) text.resize(end);
    char* after = nullptr;
    const double seconds = std::strtod(text.c_str(), &after);
    if (!after || after == text.c_str() || !std::isfinite(seconds)) return false;
    const size_t marker = size_t(after - text.c_str());
    if (marker + 1 >= text.size() || (text[marker] != 's' && text[marker] != 'S') || text[marker + 1] != ',')
        return false;
    time = float(seconds);
    size_t pos = marker + 2;
    int32_t read = 0;
    bool sound = true;
    // The test is <= so that a bar at the very end yields one more, empty entry, which voids the
    // line. After a proper last entry pos is size + 1 and the loop ends.
    while (pos <= text.size() && read < MAX_ENTRIES) {
        size_t bar = text.find('|', pos);
        if (bar == std::string::npos) bar = text.size();
        std::string entry = text.substr(pos, std::min<size_t>(bar - pos, MAX_ENTRY_TEXT));
        pos = bar + 1;
        // Counts the entries read, not those stored, so a repeated name also uses up one of the
        // 25.
        ++read;
        while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
        float weight = FULL_WEIGHT;
        if (const size_t open = entry.find('['); open != std::string::npos) {
            // atof stops at the closing bracket. A bracket without a number gives 0 and a negative
            // weight is clamped to 0, so both void the line below.
            weight = clamp_weight(float(std::atof(entry.c_str() + open + 1)));
            entry.resize(open);
        }
        // One bad entry rejects the whole line, including the entries already added.
        if (entry.empty() || weight == 0) {
            sound = false;
            break;
        }
        add_entry(entry.c_str(), weight);
    }
    if (!sound || entry_count == 0) {
        std::memset(this, 0, sizeof *this);
        return false;
    }
    return true;
}

std::string MorphKey::write_line() const {
    std::string out = misc.format_float(time, 0);
    out += "s,";
    for (int32_t i = 0; i < entry_count; ++i) {
        if (i) out += '|';
        out += entries[i].name;
        // A full weight is left out, since parse_line takes a missing bracket as 100. Other
        // weights are rounded to whole percents, so 50.4 is written as [50].
        if (entries[i].weight != FULL_WEIGHT) {
            char w[24];
            std::snprintf(w, sizeof w, "[%d]", int32_t(std::lround(entries[i].weight)));
            out += w;
        }
    }
    out += "\r\n";
    return out;
}

// ---- the scripts' keys and the merge ----

std::vector<MorphKey> UnitMorph::read_keys(const char* text, size_t size) {
    std::vector<MorphKey> keys;
    size_t pos = 0;
    while (text && pos < size) {
        size_t end = pos;
        // A last line without a newline is still read, as the scan also stops at the end of the
        // text.
        while (end < size && text[end] != '\n')
            ++end;
        const std::string line(text + pos, std::min<size_t>(end - pos, MorphKey::MAX_LINE));
        MorphKey key;
        if (key.parse_line(line.c_str())) keys.push_back(key);
        pos = end + 1;
    }
    return keys;
}

// The list must already be in time order for the binary search to work. Times are compared
// exactly; at an equal time the weights of shared names add up, and new names are dropped once the
// key is full.
void UnitMorph::merge_key(std::vector<MorphKey>& list, const MorphKey& key) {
    const float time = key.time; // read by value: the key is a packed record
    auto at = std::lower_bound(list.begin(), list.end(), time,
                               [](const MorphKey& k, float t) { return k.time < t; });
    if (at != list.end() && at->time == time) {
        for (int32_t i = 0; i < key.entry_count; ++i)
            at->add_entry(key.entries[i].name, key.entries[i].weight);
        return;
    }
    list.insert(at, key);
}

namespace {
void merge_one(std::vector<MorphKey>& out, float time, const char* name, float weight) {
    MorphKey k;
    std::memset(&k, 0, sizeof k);
    k.time = time;
    k.add_entry(name, weight);
    UnitMorph::merge_key(out, k);
}
} // namespace

// Both lists must be in time order, because the search for neighbours stops at the first later
// key. Only keys of the other kind count as neighbours, and a key without one on both sides gets
// no interpolated weights.
std::vector<MorphKey> UnitMorph::merge(const std::vector<MorphKey>& a, const std::vector<MorphKey>& b) {
    std::vector<MorphKey> out;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<MorphKey>& own = pass == 0 ? a : b;
        const std::vector<MorphKey>& other = pass == 0 ? b : a;
        for (const MorphKey& k : own) {
            const MorphKey *before = nullptr, *after = nullptr;
            for (const MorphKey& o : other) {
                if (o.kind() == k.kind()) continue;
                // The other list's key at this very time is added whole in its own pass, so
                // interpolating here would count its weights twice.
                if (o.time == k.time) {
                    before = after = nullptr;
                    break;
                }
                if (o.time < k.time) {
                    before = &o;
                } else {
                    after = &o;
                    break;
                }
            }
            if (before && after) {
                // The span is above 0, since before is strictly earlier than k and after strictly
                // later. With neighbours at 1 s (weight 40) and 3 s (weight 80), a key at 1.5 s
                // has t = 0.25 and u = 0.75, giving 0.75 * 40 + 0.25 * 80 = 50.
                const float span = after->time - before->time;
                const float t = (k.time - before->time) / span, u = (after->time - k.time) / span;
                for (int32_t i = 0; i < before->entry_count; ++i) {
                    const MorphEntry& e = before->entries[i];
                    const MorphEntry* c = after->find_entry(e.name);
                    merge_one(out, k.time, e.name, (1 - t) * e.weight + t * (c ? c->weight : 0));
                }
                // Names found only in the later neighbour rise from 0: 1 - u equals t, so a weight
                // of 80 at t = 0.25 gives 20.
                for (int32_t i = 0; i < after->entry_count; ++i)
                    if (!before->find_entry(after->entries[i].name))
                        merge_one(out, k.time, after->entries[i].name, (1 - u) * after->entries[i].weight);
            }
            for (int32_t i = 0; i < k.entry_count; ++i)
                merge_one(out, k.time, k.entries[i].name, k.entries[i].weight);
        }
    }
    return out;
}

int32_t UnitMorph::merge_files(int32_t count, char** args) {
    char text[400];
    if (count != 2) {
        std::snprintf(text, sizeof text, "Error: Illegal number of arguments: %d\r\nexpecting 2 arguments only.",
                      count);
        morph_tool_message(text);
        return 1;
    }
    std::vector<MorphKey> lists[2];
    for (int32_t n = 0; n < 2; ++n) {
        std::string name = args[n] ? args[n] : "";
        if (!has_text_suffix(name)) name += ".TXT";
        std::string bytes;
        if (!read_whole_file(name, bytes)) {
            std::snprintf(text, sizeof text, "Error: File not found: %s\r\n", name.c_str());
            morph_tool_message(text);
            return 1;
        }
        // Going through merge_key sorts the file's keys by time, the order merge depends on.
        for (const MorphKey& k : read_keys(bytes.data(), bytes.size()))
            merge_key(lists[n], k);
    }
    std::string out;
    for (const MorphKey& k : merge(lists[0], lists[1]))
        out += k.write_line();
    // Written whole before it takes the name, so that a failure leaves no half file behind.
    const char* temporary = "INTRO.TXT.tmp";
    {
        // The enclosing block closes the stream before the rename, which needs the data flushed
        // and the file no longer open.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.data(), std::streamsize(out.size()));
        if (!file) {
            morph_tool_message("Error: INTRO.TXT could not be written.\r\n");
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, "INTRO.TXT", ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        morph_tool_message("Error: INTRO.TXT could not be written.\r\n");
        return 1;
    }
    return 0;
}

// ---- a unit's morph instances ----

int32_t Unit::morph_count() const {
    return int32_t(morphs.size() / sizeof(MorphInstance));
}

// Null outside the range, which lets add_morph_key ask for index -1 on an empty list. The pointer
// holds only until morphs is resized.
MorphInstance* Unit::get_morph(int32_t n) {
    return n >= 0 && n < morph_count() ? instance_at(morphs, size_t(n)) : nullptr;
}

// The keys are appended to those the unit already has, in file order and unsorted. An empty file
// succeeds and adds nothing.
bool Unit::load_morph_script(const char* name) {
    if (!name) return false;
    const std::string path = std::string("SCRIPT\\UNIT\\") + name + ".txt";
    if (!misc.is_file_exist(path.c_str())) return false;
    File file;
    if (!file.file_open(path.c_str(), 0)) return false;
    const int32_t size = file.file_size();
    std::vector<char> bytes(size_t(std::max(size, 0)));
    const bool read = size <= 0 || file.file_read(bytes.data(), uint32_t(size));
    file.file_close();
    if (!read) return false;
    for (const MorphKey& k : UnitMorph::read_keys(bytes.data(), bytes.size()))
        add_morph_key(name, k);
    return true;
}

void Unit::load_look_morphs() {
    // Loading appends, so the old keys must go first or they would pile up at each change of look.
    free_morphs();
    UnitHead* head = model_res.get_head(get_accessory_model());
    if (head && head->has_face_morphs()) load_morph_script(FACE_SCRIPT);
}

void Unit::add_morph_key(const char* script, const MorphKey& key) {
    MorphInstance inst;
    std::memset(&inst, 0, sizeof inst);
    std::snprintf(inst.script, sizeof inst.script, "%.*s", MorphInstance::SCRIPT_NAME_SIZE - 1, script ? script : "");
    inst.key = key;
    inst.offset = int32_t(std::lround(double(key.time) * 1000));
    // The gap is measured from the last instance held, whichever script it came from; the first
    // has 0. Keys at 1.5 s and 2 s get offsets 1500 and 2000, the second a gap of 500. A key
    // earlier than the one before it gets a negative gap.
    if (const MorphInstance* prev = get_morph(morph_count() - 1))
        inst.gap = int32_t(std::lround(double(key.time - prev->key.time) * 1000));
    const size_t at = morphs.size();
    morphs.resize(at + sizeof inst);
    std::memcpy(morphs.data() + at, &inst, sizeof inst);
}

void Unit::start_morphs(int32_t loop) {
    const int32_t now = int32_t(sys.game_time_ms);
    // A clock reading of 0 is stored as 1, since 0 would mean not running.
    for (int32_t n = 0; n < morph_count(); ++n)
        get_morph(n)->start = now ? now : 1;
    if (loop)
        flags |= FLAG_MORPH_ACTIVE;
    else
        flags &= uint8_t(~FLAG_MORPH_ACTIVE);
}

void Unit::stop_morphs() {
    for (int32_t n = 0; n < morph_count(); ++n)
        get_morph(n)->start = 0;
    // Without clearing the flag, process_morphs would find everything stopped and start the script
    // again.
    flags &= uint8_t(~FLAG_MORPH_ACTIVE);
}

void Unit::process_morphs() {
    if (morphs.empty()) return;
    const int64_t now = int64_t(sys.game_time_ms);
    // Instances that end in this pass still count as running, so the restart waits for the next
    // pass.
    bool all_stopped = true;
    for (int32_t n = 0; n < morph_count(); ++n) {
        MorphInstance* m = get_morph(n);
        if (!m->start) continue;
        all_stopped = false;
        // An instance's window opens at start + offset and lasts for its gap: started at 10000
        // with offset 2000 and gap 500, it runs from 12000 to 12500. The sum is taken in 64 bits
        // so that it cannot overflow.
        const int64_t at = int64_t(m->start) + m->offset;
        // Both tests are needed because the gap may be negative, which would otherwise end the key
        // before its own time.
        if (now >= at && now >= at + m->gap) m->start = 0;
    }
    // A looping script starts again one frame after its last key ended.
    if ((flags & FLAG_MORPH_ACTIVE) && all_stopped) start_morphs(1);
}

// Returns the first running instance whose window holds the present time, with its neighbour in
// the list as previous. Null means that no window is open and none has ended, as before the first
// key's time.
const MorphInstance* Unit::current_morph(const MorphInstance** previous) {
    const int64_t now = int64_t(sys.game_time_ms);
    *previous = nullptr;
    for (int32_t n = 0; n < morph_count(); ++n) {
        const MorphInstance* m = get_morph(n);
        const int64_t at = int64_t(m->start) + m->offset;
        if (m->start && at <= now && now <= at + m->gap) {
            if (n > 0) *previous = get_morph(n - 1);
            return m;
        }
    }
    // Between windows and after the script the last ended key is held, with previous left null.
    // Instances never started have a start of 0 too and count as ended here.
    const MorphInstance* last = nullptr;
    for (int32_t n = 0; n < morph_count(); ++n) {
        const MorphInstance* m = get_morph(n);
        if (!m->start || int64_t(m->start) + m->offset + m->gap == now) last = m;
    }
    return last;
}

void Unit::apply_morphs(Actor* actor) {
    if (morphs.empty()) return;
    const MorphInstance* previous = nullptr;
    const MorphInstance* key = current_morph(&previous);
    if (!key) return;
    MorphData* set = actor && actor->morph_count > 0 ? actor->morphs[0] : nullptr;
    // The weights by the targets of the actor's morph set; without one, by the key's entries.
    morph_buffer.assign(size_t(set ? set->target_count : 0), 0.0f);
    // find_target counts from 1, with 0 for a name the set lacks, hence t - 1. Weights are
    // assigned, not added, and go from percent to a fraction, 50 becoming 0.5.
    const auto weigh = [&](const MorphInstance* m, MorphData* data, std::vector<float>& out) {
        for (int32_t i = 0; m && i < m->key.entry_count; ++i)
            if (const int32_t t = data->find_target(m->key.entries[i].name))
                out[size_t(t - 1)] = m->key.entries[i].weight / FULL_WEIGHT;
    };
    if (set) {
        // The previous key goes first so that the current one wins on shared targets. Targets
        // named only by the previous key keep its weight, and those in neither stay 0.
        weigh(previous, set, morph_buffer);
        weigh(key, set, morph_buffer);
    }
    for (int32_t n = 0; actor && n < actor->morph_count; ++n) {
        MorphData* data = actor->morphs[n];
        if (!data || data->target_count <= 0) continue;
        // Weights are looked up anew for each set, as the position and number of targets belong to
        // the set.
        std::vector<float> weights(size_t(data->target_count), 0.0f);
        weigh(previous, data, weights);
        weigh(key, data, weights);
        data->set_weights(weights.data());
    }
}
