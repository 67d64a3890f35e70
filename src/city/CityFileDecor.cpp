/*
 * Reads the decor section of a city file and finds a model for the records in it. The read loop
 * checks the count against the bytes left, read_record takes the folder and name fields, and
 * read_placement adds the decor from the bytes after them. The layout table decides which fields a
 * variant has, so the cursor stays in step only while the table agrees with those reads. A model
 * comes from the array first, then from a load, an earlier replacement or a file dialog; the last
 * model and the replacements live as long as the section object.
 */
#include "city/CityFileDecor.h"

#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "core/ErrorReport.h"
#include "platform/FileDialog.h"
#include "platform/HardwareCursor.h"
#include "screens/front/LoadingProgress.h"
#include "shell/SystemDialog.h"
#include "tables/ShadowRes.h"
#include "view/CityView.h"

#include <filesystem>
#include <map>
#include <strings.h>

namespace city_file {

uint8_t emitter_kind(char letter) {
    switch (letter) {
    case 'c':
        return 1;
    case 'f':
        return 2;
    case 's':
        return 3;
    case 't':
        return 5;
    default:
        return 4;
    }
}

char emitter_letter(uint8_t kind) {
    // A kind outside 1..5 is stored as the visitors' letter, which reads back as kind 4.
    static constexpr char LETTERS[] = {'r', 'c', 'f', 's', 'r', 't'};
    // The table is indexed by the kind itself, so the unused kind 0 needs an entry too; kind 6 and
    // above take the fallback instead of reading past the end.
    return kind <= 5 ? LETTERS[kind] : 'r';
}

namespace {

// A relative path below the game folder with backslashes, or "" when it is anything else.
std::string relative_game_path(std::string path) {
    // Done first, so the tests below have one kind of separator to look for.
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path[0] == '/') {
        std::error_code error;
        std::string base = std::filesystem::current_path(error).string();
        if (error) return "";
        // The closing slash keeps a sibling folder out: with base /games/city, the path
        // /games/city2/a would otherwise match.
        if (base.empty() || base.back() != '/') base += '/';
        if (path.compare(0, base.size(), base) != 0) return "";
        path.erase(0, base.size());
    }
    // A colon means a drive letter, which the test for a leading slash does not catch.
    if (path.find(':') != std::string::npos) return "";
    std::string out;
    size_t start = 0;
    // The bound includes path.size(), where the last part is empty. "MODEL//./DECOR/" comes out as
    // "MODEL\DECOR\": the empty part and the dot add nothing.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        // One ".." refuses the whole path, even where it would stay below the game folder.
        if (part == "..") return "";
        if (!part.empty() && part != ".") {
            out += part;
            if (end < path.size()) out += '\\';
        }
        start = end + 1;
    }
    return out;
}

constexpr const char* DEFAULT_FOLDER = "MODEL\\EXTERIOR\\DECOR\\";

// The folder each decor variant's dialog opens in; the last choice for the rest of the run.
std::string& initial_folder(int variant) {
    // Static, so a choice outlives the section that asked for it. The caller gets a reference and
    // ask writes the new folder through it.
    static std::map<int, std::string> folders;
    auto it = folders.find(variant);
    if (it == folders.end()) it = folders.emplace(variant, DEFAULT_FOLDER).first;
    return it->second;
}

} // namespace

struct DecorLayout {
    int variant;
    size_t folder, name; // text field lengths; 0: no folder
    // Either 0 or 17 bytes: a 9-byte text and two 4-byte floats.
    size_t shadow;       // the shadow fields before the placement
    bool overrides;
};
// Widths are in bytes and must match what read_placement consumes. The shortest record of variant
// 31 is 261 + 41 + 17 + 20 + 2 = 341 bytes.
constexpr DecorLayout LAYOUTS[] = {
    {3, 0, 21, 0, false},  {4, 51, 31, 0, false},   {5, 261, 41, 0, false},
    {6, 261, 41, 0, true}, {31, 261, 41, 17, true},
};

std::string safe_folder(const char* folder) {
    // Folders keep their trailing backslash.
    std::string relative = relative_game_path(folder);
    // The empty folder stays empty; a backslash added to it would make a path from the root.
    if (!relative.empty() && relative.back() != '\\') relative += '\\';
    return relative;
}

bool DecorSection::read(int variant) {
    int32_t count;
    if (!in.get(count)) return false;
    if (variant == 2) {
        // The old records are 22 bytes each and are stepped over, so the cursor ends after the
        // section. A negative count skips nothing.
        const bool whole = in.fits(count, 22) && in.skip(size_t(count > 0 ? count : 0) * 22);
        error_report.show("Your CityFile is outdated. Decors are not loaded.");
        return whole;
    }
    const DecorLayout* layout = nullptr;
    for (const DecorLayout& l : LAYOUTS)
        if (l.variant == variant) layout = &l;
    // Tests the whole count against the smallest record before a model is loaded: 1000 records of
    // variant 31 need at least 341000 bytes. A negative count passes here and the loop below then
    // runs no times.
    if (!in.fits(count,
                 int64_t(layout->folder + layout->name + layout->shadow + 20 + (layout->overrides ? 2 : 0))))
        return false;
    const int32_t every = count / 10;
    uint16_t counter = 0;
    int16_t steps = 0;
    for (int32_t i = 0; i < count; ++i) {
        if (!read_record(layout, variant)) return false;
        if (variant == 31 && every && ++counter == every) {
            loading_progress.step("Load Decor");
            counter = 0;
            ++steps;
        }
    }
    // Brings the bar to at least 11 steps. With 7 records `every` is 0 and the 11 steps come here;
    // with 25 it is 2, the loop made 12 and none is added.
    if (variant == 31)
        for (; steps <= 10; ++steps)
            loading_progress.step("Load Decor");
    return true;
}

namespace {
// True when a fixed-length text field holds exactly `text` (a text without NUL bytes).
bool field_holds(const char* field, size_t size, const std::string& text) {
    // A text as long as the field has no NUL after it, hence the two ways to match. For a field of
    // size 0 the empty text matches and no byte of it is read.
    const size_t n = text.size();
    return n <= size && !std::memcmp(field, text.data(), n) && (n == size || !field[n]);
}
} // namespace

bool DecorSection::read_record(const DecorLayout* layout, int variant) {
    const size_t field_size = layout->folder + layout->name;
    if (!in.fits(1, int64_t(field_size))) return false;
    // These point into the reader's own bytes and stay good after the skip, which moves nothing
    // but the cursor.
    const char* raw_folder = reinterpret_cast<const char*>(in.here());
    const char* raw_name = raw_folder + layout->folder;
    in.skip(field_size);
    // Files list many copies of a model one after another: the texts of the record before
    // name the model found for it, and only the texts are compared, not the bytes after them.
    if (last_model && field_holds(raw_folder, layout->folder, last_folder) &&
        field_holds(raw_name, layout->name, last_name))
        return read_placement(layout, last_model);
    // The raw texts are kept, not the cleaned folder, because the next record is compared by its
    // raw bytes. strnlen stops at the field's end when there is no NUL.
    last_folder.assign(raw_folder, strnlen(raw_folder, layout->folder));
    last_name.assign(raw_name, strnlen(raw_name, layout->name));
    last_model =
        resolve(safe_folder(last_folder.c_str()).c_str(), last_name.c_str(), !layout->folder, variant);
    return read_placement(layout, last_model);
}

bool DecorSection::read_placement(const DecorLayout* layout, DecorInfo* model) {
    // Without a model, or when decor is not wanted, the rest of the record is passed over.
    Decor* decor = nullptr;
    if ((mask & 0x0008) && model) {
        DecorInfo* info = model;
        if (layout->shadow) {
            char shadow[10] = {};
            float size[2];
            if (!in.get_text(shadow, 9) || !in.take(size, sizeof size)) return false;
            if (info) {
                // The shadow belongs to the model, not to the single decor, so the last record
                // read for a model sets it for the others that share it.
                info->shadow_id = int16_t(shadow_res.find(shadow));
                info->shadow_width = size[0];
                info->shadow_depth = size[1];
            }
        }
        decor = decor_array.get(decor_array.add(city->city_id, 0, model));
        float placed[5];
        if (!in.take(placed, sizeof placed)) return false;
        if (decor) {
            // The five floats are the position's three, then the direction, then the scale, in the
            // order write_sections puts them.
            std::memcpy(decor->placed_position, placed, sizeof decor->placed_position);
            decor->placed_direction = placed[3];
            decor->placed_scale = placed[4];
            city_view.create_decor_actor(decor->decor_id);
        }
    } else if (!in.skip(layout->shadow + 20)) {
        return false;
    }
    if (!layout->overrides) return true;
    int16_t n;
    // An override is two texts of 33 bytes, 66 together.
    if (!in.get(n) || !in.fits(n, 66)) return false;
    // The names still have to be passed over without a decor, or the next record would start in
    // the middle of them.
    if (!decor) return n <= 0 || in.skip(size_t(n) * 66);
    for (int32_t i = 0; i < n; ++i) {
        // One byte more than the field, for the NUL get_text puts after a full one.
        char texture[34] = {}, replacement[34] = {};
        if (!in.get_text(texture, 33) || !in.get_text(replacement, 33)) return false;
        decor->set_texture_override(texture, replacement);
    }
    return true;
}

DecorInfo* DecorSection::resolve(const char* folder, const char* name, bool by_name, int variant) {
    if (DecorInfo* model = decor_info_array.find(name, by_name ? nullptr : folder)) return model;
    if (!by_name)
        if (DecorInfo* model = decor_info_array.get_or_load(name, folder, 1)) return model;
    // Second try without the folder, for a model that is not where the record says; records
    // without a folder come straight here.
    if (DecorInfo* model = decor_info_array.get_or_load(name, "", 1)) return model;
    for (size_t i = substitutions.size(); i-- > 0;) {
        const Substitution& s = substitutions[i];
        if (strcasecmp(s.missing_name.c_str(), name)) continue;
        if (!by_name && strcasecmp(s.missing_folder.c_str(), folder)) continue;
        // The first match ends the search even when find gives null, so a replacement that failed
        // to load does not open the dialog again.
        return decor_info_array.find(s.chosen_name.c_str(), by_name ? nullptr : s.chosen_folder.c_str());
    }
    return ask(by_name ? "" : folder, name, variant);
}

DecorInfo* DecorSection::ask(const char* folder, const char* name, int variant) {
    FileDialogRequest request;
    request.filters = {{"SMO (*.SMO)", "*.SMO"}, {"Building Mesh (*.BDM)", "*.BDM"}};
    request.initial_folder = initial_folder(variant);
    request.title = "(^_^) File not exist, please select a new SMO / BDM (^_^)";
    request.initial_name = name;
    std::string chosen;
    // The dialog stands between two pairs of calls, undone in reverse order, on a pick and on a
    // cancel alike.
    begin_system_dialog();
    hardware_cursor_show_system(true);
    const bool picked = platform_file_dialog(request, chosen);
    hardware_cursor_show_system(false);
    end_system_dialog();
    // A choice outside the game folder counts as cancel: models are game paths.
    const std::string relative = picked ? relative_game_path(chosen) : "";
    if (relative.empty() || relative.back() == '\\') return nullptr;
    const size_t slash = relative.rfind('\\');
    // "MODEL\A\B.SMO" splits after its last backslash into the folder "MODEL\A\" and the name
    // "B.SMO", which loses its extension below.
    const std::string chosen_folder = slash == std::string::npos ? "" : relative.substr(0, slash + 1);
    std::string chosen_name = relative.substr(slash == std::string::npos ? 0 : slash + 1);
    if (const size_t dot = chosen_name.rfind('.'); dot != std::string::npos) chosen_name.erase(dot);
    initial_folder(variant) = chosen_folder;
    DecorInfo* model = decor_info_array.get_or_load(chosen_name.c_str(), chosen_folder.c_str(), 1);
    // Stored whether or not the load worked; resolve reads it for later records with the same
    // missing name.
    substitutions.push_back({folder, name, chosen_folder, chosen_name});
    return model;
}

} // namespace city_file
