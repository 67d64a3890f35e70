/*
 * Turns texture-coordinate animation texts into numbered models and entries, and finds them again
 * by name. load hands each archive text and then each loose file to parse, which appends one model
 * with its curves, plus the entries whose stages point at those curves. build_indexes comes last
 * and sorts the numbers by name. find_model and find_entry search these indexes, or scan in number
 * order while an index is null. Curve numbers inside a text count from 0, model and entry numbers
 * from 1.
 */
#include "render/TextureTransformRes.h"

#include "core/ErrorReport.h"
#include "core/FileList.h"
#include "core/FileTxt.h"
#include "core/Misc.h"
#include "core/ResLx.h"
#include "platform/PathResolve.h"
#include "render/TexStageAnim.h"
#include "render/TexTranGrow.h"
#include "render/TokenReader.h"
#include "render/UvCurveCompose.h"
#include "render/UvCurveConst.h"
#include "render/UvCurveCosine.h"
#include "render/UvCurveLinear.h"
#include "render/UvCurveSine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

TextureTransformRes::TextureTransformRes()
    : entry_index(nullptr), model_index(nullptr), models(nullptr), model_count(0), model_capacity(0),
      entries(nullptr), entry_count(0), entry_capacity(0) {}

TextureTransformRes::~TextureTransformRes() {
    unload();
}

void TextureTransformRes::load() {
    std::string archive_name = std::string(FOLDER) + ARCHIVE_NAME;
    if (misc.is_file_exist(archive_name.c_str())) {
        ResLx archive;
        archive.init(archive_name.c_str(), true, false);
        for (int32_t i = 1; i <= archive.count; i++) {
            FileTxt txt;
            txt.file_open_mem(archive.read(i), archive.get_data_size(i));
            const std::string source = archive_name + "(" + archive.get_entry(i)->name + ")";
            parse(txt, source.c_str());
        }
        archive.deinit();
    }
    load_folder(FOLDER);
    build_indexes();
}

void TextureTransformRes::load_folder(const char* folder) {
    FileList files;
    files.scan((std::string(folder) + "*" + EXTENSION).c_str(), 0);
    for (int32_t i = 1; i <= files.count; i++) {
        const std::string path = std::string(folder) + files.get_entry(i)->name;
        FileTxt txt;
        txt.file_open(path.c_str());
        parse(txt, path.c_str());
    }
    // Subfolders in the same case-blind order as the files.
    std::vector<std::string> folders;
    // opendir needs a path of the host system, so the game path with its backslashes is resolved
    // first.
    const std::string dir = resolve_game_path(folder);
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            struct stat st;
            // Entering "." or ".." would recurse without end. Flag 0 makes fstatat follow links,
            // so a link to a folder counts as a folder.
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 &&
                fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                folders.emplace_back(e->d_name);
        }
        // Closed before the recursion below, so nested folders do not pile up open directory
        // handles.
        closedir(d);
    }
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string& name : folders)
        load_folder((std::string(folder) + name + "\\").c_str());
}

void TextureTransformRes::unload() {
    // Entries are raw blocks without a destructor call, so clear has to run before the block is
    // given back. They go before the models because their stages refer to the models' curves.
    for (int32_t i = 0; i < entry_count; i++) {
        entries[i]->clear();
        mem_del(entries[i]);
    }
    mem_del(entries);
    mem_del(entry_index);
    mem_del(model_index);
    for (int32_t i = 0; i < model_count; i++)
        models[i].clear();
    mem_del(models);
    // With the counts at zero, get_model and get_entry return null for every number.
    model_count = model_capacity = 0;
    entry_count = entry_capacity = 0;
}

// ---- Reading one text

namespace {

// Reads the sections of one model text.
class TextReader : public TokenReader {
public:
    TextReader(FileTxt& txt, const char* source) : TokenReader(txt), source(source) {}
    // Moves to a section's first word; at the end of the text when the tag is missing.
    void section(const char* tag) {
        // Searching from the start each time lets the sections stand in any order in the text.
        txt.rewind();
        txt.find_text(tag);
    }
    // Lines whose first word starts with ';' are comments.
    void skip_comments() {
        // One byte more than the limit given to read_line. peek leaves the ';' word unread, so
        // read_line takes the comment from there.
        char line[513];
        for (const char* w = peek(); w && w[0] == ';'; w = peek())
            txt.read_line(line, 512);
    }
    // A '['-word that ends a section must be its closing tag.
    void close_section(const char* closing) {
        if (std::strcmp(word(), closing) != 0) error_report.fatal("syntax error in %s", source);
    }
    void unknown_token() { error_report.fatal("unknown token in %s", source); }

private:
    const char* source;
};

// Reads one curve after its opening brace and leaves the closing brace to read_curves. An unknown
// kind is reported and gives null, which ends the section.
UvCurve* read_curve(TextReader& r, TexTranModel& model) {
    // Copied because the kind is compared again after further words have been read, as in the SIN
    // and COS branch.
    const std::string kind = r.word();
    auto is = [&kind](const char* k) { return strcasecmp(kind.c_str(), k) == 0; };
    if (is("CONST")) {
        const float offset = r.number();
        return new UvCurveConst(offset, r.number(), 0);
    }
    if (is("CONST2")) {
        const float offset = r.number(), value = r.number();
        return new UvCurveConst(offset, value, static_cast<uint32_t>(r.integer()));
    }
    if (is("LINEAR")) {
        // Each number goes into a variable first: initialisers run from left to right, while C++
        // leaves the order of call arguments open, which could swap the values.
        const float offset = r.number(), start = r.number(), end = r.number();
        return new UvCurveLinear(offset, start, end, static_cast<uint32_t>(r.integer()));
    }
    if (is("SIN") || is("COS")) {
        const float offset = r.number(), frequency = r.number(), amplitude = r.number();
        const auto duration = static_cast<uint32_t>(r.integer());
        const int32_t phase_time = r.integer();
        if (is("SIN")) return new UvCurveSine(offset, frequency, amplitude, duration, phase_time);
        return new UvCurveCosine(offset, frequency, amplitude, duration, phase_time);
    }
    if (is("COMPOSE")) {
        auto* compose = new UvCurveCompose();
        // Only curves defined before the compose can be parts of it.
        for (const char* w = r.peek(); w && std::strcmp(w, "}") != 0; w = r.peek()) {
            // The compose itself is not in the model yet, so it cannot contain itself. With curves
            // 0 and 1 defined, the parts "0 2" keep curve 0 and drop 2 silently.
            const int32_t n = r.integer();
            if (n >= 0 && n < model.curve_count) compose->push(model.curves[n]);
        }
        return compose;
    }
    r.unknown_token();
    return nullptr;
}

void read_curves(TextReader& r, TexTranModel& model) {
    r.section("[CURVE]");
    for (;;) {
        r.skip_comments();
        const char* w = r.peek();
        if (!w) return;
        if (w[0] == '[') {
            r.close_section("[/CURVE]");
            return;
        }
        if (w[0] != '{') return;
        r.skip();
        UvCurve* curve = read_curve(r, model);
        if (!curve) return;
        model.add_curve(curve);
        r.skip(); // the closing brace
    }
}

// Maps an address word, in any letter case, to its mode number; an unknown or missing word gives
// 1, the same as WRAP.
int32_t address_mode(const char* word) {
    static const struct {
        const char* word;
        int32_t mode;
    } modes[] = {{"WRAP", 1}, {"MIRROR", 2}, {"BORDER", 4}, {"CLAMP", 3}, {"MIRRORONCE", 5}};
    for (const auto& m : modes)
        if (strcasecmp(word, m.word) == 0) return m.mode;
    return 1;
}

// A number outside the model's curves, such as -1, yields null, so that channel of the stage gets
// no curve.
UvCurve* model_curve(const TexTranModel& model, int32_t n) {
    return n >= 0 && n < model.curve_count ? model.curves[n] : nullptr;
}

} // namespace

void TextureTransformRes::parse(FileTxt& txt, const char* source) {
    // Growing may move the array, so the reference to the new model is taken only afterwards. It
    // stays valid during this call because nothing below grows models.
    if (model_count == model_capacity) {
        tex_tran_grow(models, model_capacity);
        model_capacity += TEX_TRAN_GROW_STEP;
    }
    TexTranModel& model = models[model_count++];
    TextReader r(txt, source);

    r.section("[HEADER]");
    // A label word stands before the value; the same holds for the name and the kind below.
    r.skip();
    model.version = r.number();

    r.section("[MODEL]");
    r.skip();
    r.text(model.name, sizeof model.name);
    r.skip();
    const char* kind = r.word();
    // Only the first letter counts: S in either case gives 0, anything else, even a missing word,
    // gives 1.
    model.kind = kind[0] == 'S' || kind[0] == 's' ? 0 : 1;

    read_curves(r, model);

    r.section("[ANIMUV]");
    // The exact comparison works because number() rounds the text to float, so "1.1" becomes the
    // same value as 1.1f. Only this version has the four extra words in each block.
    const bool long_blocks = model.version == 1.1f;
    for (;;) {
        r.skip_comments();
        const char* w = r.peek();
        if (!w) break;
        if (w[0] == '[') {
            r.close_section("[/ANIMUV]");
            break;
        }
        if (w[0] != '{' && w[0] != '(') break;
        // Zeroed memory gives an empty model name and sub-name. The kind stays -1 unless at least
        // one stage block follows.
        auto* entry = static_cast<TexTranEntry*>(mem_alloc_zero(sizeof(TexTranEntry)));
        entry->kind = -1;
        if (w[0] == '(') {
            // Skips the parenthesis and a label word before the sub-name. An entry that starts
            // directly with a brace keeps the empty sub-name.
            r.skip();
            r.skip();
            r.text(entry->sub_name, sizeof entry->sub_name);
            r.skip(); // the closing parenthesis
        }
        // Consecutive blocks become stages of the same entry. "{ 0 1 2 -1 }" means material 0,
        // stage 1, curve 2 for u and none for v.
        for (w = r.peek(); w && w[0] == '{'; w = r.peek()) {
            r.skip();
            const int32_t material = r.integer();
            const int32_t stage = r.integer();
            const int32_t u = r.integer();
            const int32_t v = r.integer();
            auto* anim = new TexStageAnim(model_curve(model, u), model_curve(model, v));
            if (long_blocks) {
                anim->loop_u = r.integer() > 0;
                anim->loop_v = r.integer() > 0;
                anim->address_u = address_mode(r.word());
                anim->address_v = address_mode(r.word());
            }
            r.skip(); // the closing brace
            // Copies the whole fixed-size field, so model.name must be at least as large as the
            // entry's model_name.
            std::memcpy(entry->model_name, model.name, sizeof entry->model_name);
            entry->kind = model.kind;
            entry->add_stage(material, stage, anim);
        }
        if (entry_count == entry_capacity) {
            tex_tran_grow(entries, entry_capacity);
            entry_capacity += TEX_TRAN_GROW_STEP;
        }
        entries[entry_count++] = entry;
        // Taken after the increment, so the first entry gets number 1 and sits in entries[0]. The
        // model records this number, which stays right when the array moves.
        entry->number = entry_count;
        model.add_entry(entry->number);
    }

    model.sort_entries();
    model.number = model_count;
}

// ---- Indexes and look-ups

namespace {

// Search key that only borrows the two texts; they must outlive the comparison.
struct EntryKey {
    const char* model_name;
    const char* sub_name;
};

// The model name decides first and the sub-name breaks ties. Sorting and searching share this
// order, because a binary search fails on an index sorted differently.
int compare_entry(const EntryKey& key, const TexTranEntry* e) {
    const int cmp = strcasecmp(key.model_name, e->model_name);
    return cmp ? cmp : strcasecmp(key.sub_name, e->sub_name);
}

} // namespace

// Has to run after the last parse, since look-ups search as many index elements as there are
// models or entries.
void TextureTransformRes::build_indexes() {
    mem_del(entry_index);
    mem_del(model_index);
    // At least one byte is requested even with no entries, because the look-ups take a null index
    // to mean that none was built.
    entry_index = static_cast<int32_t*>(mem_alloc(std::max<size_t>(1, entry_count * sizeof(int32_t))));
    model_index = static_cast<int32_t*>(mem_alloc(std::max<size_t>(1, model_count * sizeof(int32_t))));
    for (int32_t i = 0; i < entry_count; i++)
        entry_index[i] = i + 1;
    for (int32_t i = 0; i < model_count; i++)
        model_index[i] = i + 1;
    // Sorts numbers, not records, so entries keep their places. Names "b" and "A" for 1 and 2 give
    // the index 2, 1; equal names keep their reading order.
    std::stable_sort(entry_index, entry_index + entry_count, [this](int32_t a, int32_t b) {
        const TexTranEntry* ea = get_entry(a);
        return compare_entry({ea->model_name, ea->sub_name}, get_entry(b)) < 0;
    });
    std::stable_sort(model_index, model_index + model_count, [this](int32_t a, int32_t b) {
        return strcasecmp(get_model(a)->name, get_model(b)->name) < 0;
    });
}

TexTranModel* TextureTransformRes::find_model(const char* name, int) const {
    if (!model_index) {
        for (int32_t i = 0; i < model_count; i++)
            if (strcasecmp(models[i].name, name) == 0) return models + i;
        return nullptr;
    }
    // The search returns a position counted from 1, or 0 for no match, hence the "at - 1" below.
    // The callback captures nothing, so it turns numbers into models through the global
    // texture_transform_res.
    const int32_t at = misc.binary_search(
        name, model_index, model_count, sizeof(int32_t),
        [](const void* key, const void* element) {
            return strcasecmp(static_cast<const char*>(key),
                              texture_transform_res.get_model(*static_cast<const int32_t*>(element))->name);
        },
        nullptr);
    return at ? get_model(model_index[at - 1]) : nullptr;
}

TexTranEntry* TextureTransformRes::find_entry(const char* model_name, int, const char* sub_name) const {
    if (!entry_index) {
        for (int32_t i = 0; i < entry_count; i++)
            if (strcasecmp(entries[i]->model_name, model_name) == 0 &&
                (!sub_name || strcasecmp(entries[i]->sub_name, sub_name) == 0))
                return entries[i];
        return nullptr;
    }
    // strcasecmp needs a real string, so a null sub-name is searched as the empty one.
    const EntryKey key = {model_name, sub_name ? sub_name : ""};
    const int32_t at =
        misc.binary_search(&key, entry_index, entry_count, sizeof(int32_t), compare_entry_number, nullptr);
    return at ? get_entry(entry_index[at - 1]) : nullptr;
}

int TextureTransformRes::compare_entry_number(const void* key, const void* element) {
    return compare_entry(*static_cast<const EntryKey*>(key),
                         texture_transform_res.get_entry(*static_cast<const int32_t*>(element)));
}
