#pragma once
// The sample-data build: walks the source folder and makes one output per source.
//
//   NAME.csv                 -> NAME, a dBASE table (see Table.h)
//   NAME.SET/                -> NAME.SET, a data set: a short-name archive of the folder's
//                               tables (*.csv), which must hold HEADER with the set's code
//                               NAME and its display name
//   NAME.lx/                 -> NAME, a long-name archive of the folder's files
//   NAME.x/                  -> NAME, a short-name archive of the folder's files
//   NAME.tex                 -> NAME, a texture drawn from the source (see Texture.h)
//   NAME.mesh                -> NAME, a mesh record (see Mesh.h)
//   NAME.morph               -> NAME, morph targets over a mesh source (a .MDA; see Mesh.h)
//   NAME.walls               -> NAME, a building mesh file (see BuildingMesh.h)
//   NAME.facade              -> NAME, a static model of building mesh walls (see BuildingMesh.h)
//   NAME.anim                -> NAME, an animation or bone file (.AM2, .AM3; see Anim.h)
//   NAME.wave                -> NAME, a WAV sound synthesised from the source (see Sound.h)
//   NAME.music               -> NAME, the same sound encoded as Ogg Vorbis (see Music.h)
//   NAME.movie               -> NAME, a generated Ogg Theora movie with a tone (see Movie.h)
//   NAME.font                -> NAME, a font sheet rendered from a TrueType font (see Font.h)
//   a file with a binary extension (.png, .wav ...) -> copied byte for byte
//   NAME.bytes               -> NAME, copied byte for byte (a text whose line ends stay as
//                               written)
//   any other file           -> copied as game text: UTF-8 to code page 1252, CR LF line
//                               ends; .TXR files are also checked as text resources
//   OPINION.TXT              -> OPINION.TXT as game text, and OPINION.RES, the opinion
//                               rules compiled by the game's own compiler
//   NAME.PAL.txt             -> NAME.RES, a palette (see Palette.h)
//   NAME.FLR.txt             -> NAME.FLR, a floor map: a FLIC animation, one frame a floor
//                               (see Flic.h)
//   NAME.MAP.txt             -> NAME.MAP, a city map file (see CityMap.h)
//   NAME.BMR.txt             -> NAME.BMR, a 24-bit storey bitmap (see StoreyBitmap.h)
//   NAME.layout              -> NAME, a restaurant layout file (see FirmLayout.h)
//   NAME.flrm                -> NAME, a place's floor map (see FloorMapFile.h); not a member
//                               of an archive that takes the folder's files ("from")
//   NAME.shapes              -> NAME, a table of pointer shapes, and I_NAME, the shapes
//                               themselves (see Shapes.h)
//   NAME.variants            -> one game-text file per variant of a shared body (see
//                               Variants.h)
//   any other folder         -> the same folder in the game folder
// Inside an archive folder, NAME.csv becomes the table member NAME and any other file
// the member of its own name (a texture, binary or game text as above; NAME.GRI.grid and
// NAME.GR2.grid a terrain grid file, see Terrain.h); a file ".order" lists the
// member names in index order, otherwise they stand in byte order of their names. A file
// ".pack" holds settings, one a line: "from FOLDER" (the files of that folder of the sources
// are members too, unless the archive folder has its own of the name), "upper-case" (member
// names in upper case) and "zero-end" (each member
// ends with one zero byte, as the readers of script packs expect).
// Names beginning with '.' and *.md files are not sources.
//
// The build is incremental: a manifest in the game folder keeps, for each output, a
// signature of its inputs (paths, sizes, times) and of the builder itself; an output
// whose signature is unchanged and which still exists is not made again. An output is
// written only when its bytes change, through a temporary file and a rename. Outputs
// that no source makes any more are removed. The same sources always give the same bytes.
#include "Anim.h"
#include "Archive.h"
#include "BuildingMesh.h"
#include "CityMap.h"
#include "FirmLayout.h"
#include "FloorMapFile.h"
#include "Flic.h"
#include "Font.h"
#include "Mesh.h"
#include "Movie.h"
#include "Music.h"
#include "Palette.h"
#include "Shapes.h"
#include "Sound.h"
#include "StoreyBitmap.h"
#include "Table.h"
#include "Text.h"
#include "Texture.h"
#include "Terrain.h"
#include "TxrCheck.h"
#include "Variants.h"

#include "core/Database.h"
#include "food/OpinRes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace mvdata {

namespace fs = std::filesystem;

enum class JobKind {
    TEXT,
    BINARY,
    TABLE,
    DATA_SET,
    ARCHIVE_LONG,
    ARCHIVE_SHORT,
    SHAPE_TABLE,
    SHAPE_FILE,
    VARIANT,
    PALETTE,
    FLOOR_MAP,
    FIRM_LAYOUT,
    PLACE_FLOOR_MAP,
    STOREY_BITMAP,
    CITY_MAP,
    TEXTURE,
    MESH,
    MORPH,
    BUILDING_MESH,
    FACADE,
    ANIM,
    WAVE,
    MUSIC,
    MOVIE,
    FONT,
    OPINION
};

struct Job {
    JobKind kind;
    fs::path source;    // a file, or a folder for archives and data sets
    std::string output; // relative to the game folder, '/' separators
    std::vector<fs::path> inputs;
};

struct BuildResult {
    int built = 0;
    int up_to_date = 0;
    int removed = 0;
};

inline const char* const MANIFEST_NAME = ".mvdata-manifest";

inline bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::string lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

inline bool is_binary_name(const std::string& name) {
    static const char* const BINARY[] = {".bin", ".png", ".bmp", ".tga", ".dds", ".jpg", ".jpeg", ".wav",
                                         ".ogg", ".ogv", ".flc", ".fli", ".ttf", ".ico", ".raw",  ".lzw"};
    std::string l = lower(name);
    for (const char* ext : BINARY)
        if (ends_with(l, ext)) return true;
    return false;
}

inline bool is_source_name(const std::string& name) {
    return !name.empty() && name[0] != '.' && !ends_with(lower(name), ".md");
}

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw BuildError(p.string(), "cannot be read");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> to_bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The entries of a folder in byte order of their names, so every walk is the same.
inline std::vector<fs::directory_entry> sorted_entries(const fs::path& dir) {
    std::vector<fs::directory_entry> list;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        list.push_back(e);
    std::sort(list.begin(), list.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
        return a.path().filename().string() < b.path().filename().string();
    });
    return list;
}

// ---- archive settings (.pack) ----

struct PackSettings {
    std::vector<std::string> from; // folders of the sources whose files are members too
    bool upper_case = false;
    bool zero_end = false;
};

inline PackSettings pack_settings(const fs::path& file) {
    PackSettings settings;
    std::vector<std::string> lines = split_lines(read_file(file));
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string line = trim(lines[n]);
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("from ", 0) == 0 && !trim(line.substr(5)).empty())
            settings.from.push_back(trim(line.substr(5)));
        else if (line == "upper-case")
            settings.upper_case = true;
        else if (line == "zero-end")
            settings.zero_end = true;
        else
            throw BuildError(where(file.string(), int(n + 1)),
                             "\"" + line +
                                 "\": a setting is \"from FOLDER\", \"upper-case\" or \"zero-end\"");
    }
    return settings;
}

// ---- planning ----

// The files of an archive folder, and of the folders its settings take members from.
inline void plan_archive_inputs(const fs::path& root, Job& job) {
    for (const fs::directory_entry& m : sorted_entries(job.source)) {
        std::string mname = m.path().filename().string();
        if (m.is_directory() && is_source_name(mname))
            throw BuildError(m.path().string(), "an archive folder holds files only");
        if (is_source_name(mname) || mname == ".order" || mname == ".pack") job.inputs.push_back(m.path());
    }
    if (!fs::exists(job.source / ".pack")) return;
    for (const std::string& from : pack_settings(job.source / ".pack").from) {
        const fs::path folder = root / from;
        if (!fs::is_directory(folder))
            throw BuildError((job.source / ".pack").string(), "\"" + from + "\" is no folder of the sources");
        for (const fs::directory_entry& m : sorted_entries(folder))
            if (m.is_regular_file() && is_source_name(m.path().filename().string()))
                job.inputs.push_back(m.path());
    }
}

inline void plan_folder(const fs::path& root, const fs::path& dir, const std::string& rel,
                        std::vector<Job>& jobs) {
    for (const fs::directory_entry& e : sorted_entries(dir)) {
        std::string name = e.path().filename().string();
        if (!is_source_name(name)) continue;
        std::string out_dir = rel.empty() ? "" : rel + "/";
        if (e.is_directory()) {
            Job job{JobKind::DATA_SET, e.path(), out_dir + name, {}};
            if (ends_with(name, ".SET")) {
                job.kind = JobKind::DATA_SET;
            } else if (ends_with(name, ".lx")) {
                job.kind = JobKind::ARCHIVE_LONG;
                job.output = out_dir + name.substr(0, name.size() - 3);
            } else if (ends_with(name, ".x")) {
                job.kind = JobKind::ARCHIVE_SHORT;
                job.output = out_dir + name.substr(0, name.size() - 2);
            } else {
                plan_folder(root, e.path(), out_dir + name, jobs);
                continue;
            }
            plan_archive_inputs(root, job);
            jobs.push_back(job);
        } else if (ends_with(name, ".csv")) {
            jobs.push_back({JobKind::TABLE, e.path(), out_dir + name.substr(0, name.size() - 4), {e.path()}});
        } else if (ends_with(name, ".tex")) {
            jobs.push_back(
                {JobKind::TEXTURE, e.path(), out_dir + name.substr(0, name.size() - 4), {e.path()}});
        } else if (ends_with(name, ".mesh")) {
            jobs.push_back({JobKind::MESH, e.path(), out_dir + name.substr(0, name.size() - 5), {e.path()}});
        } else if (ends_with(name, ".morph")) {
            const MorphSource morph = parse_morph(read_file(e.path()), e.path().string());
            jobs.push_back({JobKind::MORPH, e.path(), out_dir + name.substr(0, name.size() - 6),
                            {e.path(), e.path().parent_path() / morph.mesh}});
        } else if (ends_with(name, ".walls")) {
            jobs.push_back(
                {JobKind::BUILDING_MESH, e.path(), out_dir + name.substr(0, name.size() - 6), {e.path()}});
        } else if (ends_with(name, ".facade")) {
            jobs.push_back({JobKind::FACADE, e.path(), out_dir + name.substr(0, name.size() - 7), {e.path()}});
        } else if (ends_with(name, ".anim")) {
            jobs.push_back({JobKind::ANIM, e.path(), out_dir + name.substr(0, name.size() - 5), {e.path()}});
        } else if (ends_with(name, ".wave")) {
            jobs.push_back({JobKind::WAVE, e.path(), out_dir + name.substr(0, name.size() - 5), {e.path()}});
        } else if (ends_with(name, ".music")) {
            jobs.push_back({JobKind::MUSIC, e.path(), out_dir + name.substr(0, name.size() - 6), {e.path()}});
        } else if (ends_with(name, ".movie")) {
            jobs.push_back({JobKind::MOVIE, e.path(), out_dir + name.substr(0, name.size() - 6), {e.path()}});
        } else if (ends_with(name, ".font")) {
            jobs.push_back({JobKind::FONT, e.path(), out_dir + name.substr(0, name.size() - 5), {e.path()}});
        } else if (ends_with(name, ".PAL.txt")) {
            jobs.push_back(
                {JobKind::PALETTE, e.path(), out_dir + name.substr(0, name.size() - 8) + ".RES", {e.path()}});
        } else if (ends_with(name, ".FLR.txt")) {
            jobs.push_back(
                {JobKind::FLOOR_MAP, e.path(), out_dir + name.substr(0, name.size() - 4), {e.path()}});
        } else if (ends_with(name, ".BMR.txt")) {
            jobs.push_back(
                {JobKind::STOREY_BITMAP, e.path(), out_dir + name.substr(0, name.size() - 4), {e.path()}});
        } else if (ends_with(name, ".MAP.txt")) {
            jobs.push_back(
                {JobKind::CITY_MAP, e.path(), out_dir + name.substr(0, name.size() - 4), {e.path()}});
        } else if (ends_with(name, ".flrm")) {
            jobs.push_back(
                {JobKind::PLACE_FLOOR_MAP, e.path(), out_dir + name.substr(0, name.size() - 5), {e.path()}});
        } else if (ends_with(name, ".layout")) {
            jobs.push_back(
                {JobKind::FIRM_LAYOUT, e.path(), out_dir + name.substr(0, name.size() - 7), {e.path()}});
        } else if (ends_with(name, ".bytes")) {
            jobs.push_back(
                {JobKind::BINARY, e.path(), out_dir + name.substr(0, name.size() - 6), {e.path()}});
        } else if (ends_with(name, ".shapes")) {
            const std::string stem = name.substr(0, name.size() - 7);
            jobs.push_back({JobKind::SHAPE_TABLE, e.path(), out_dir + stem, {e.path()}});
            jobs.push_back({JobKind::SHAPE_FILE, e.path(), out_dir + "I_" + stem, {e.path()}});
        } else if (ends_with(name, ".variants")) {
            for (const Variant& v : parse_variants(read_file(e.path()), e.path().string()).variants)
                jobs.push_back({JobKind::VARIANT, e.path(), out_dir + v.name, {e.path()}});
        } else if (name == "OPINION.TXT") {
            // The opinion rules: the text as game text, and the game's own compiler's output.
            jobs.push_back({JobKind::TEXT, e.path(), out_dir + name, {e.path()}});
            jobs.push_back({JobKind::OPINION, e.path(), out_dir + "OPINION.RES", {e.path()}});
        } else {
            jobs.push_back({is_binary_name(name) ? JobKind::BINARY : JobKind::TEXT,
                            e.path(),
                            out_dir + name,
                            {e.path()}});
        }
    }
}

inline std::vector<Job> plan(const fs::path& data_dir) {
    if (!fs::is_directory(data_dir)) throw BuildError(data_dir.string(), "is not a folder");
    std::vector<Job> jobs;
    plan_folder(data_dir, data_dir, "", jobs);
    // The game finds names without regard to case: two outputs may not differ by case only.
    std::map<std::string, const Job*> seen;
    for (const Job& j : jobs) {
        auto [it, fresh] = seen.emplace(lower(j.output), &j);
        if (!fresh)
            throw BuildError(j.source.string(),
                             "makes " + j.output + ", as does " + it->second->source.string());
    }
    return jobs;
}

// ---- making outputs ----

// A table through the game's own dBASE writer.
inline std::vector<uint8_t> table_file(const std::string& csv, const fs::path& source,
                                       const fs::path& scratch) {
    std::vector<uint8_t> image = table_image(parse_table(csv, source.string()));
    Database db;
    db.open_mem(image.data(), true, int32_t(image.size()), source.string().c_str());
    if (db.field_count() < 1) throw BuildError(source.string(), "a table needs at least one field");
    db.write(scratch.string().c_str());
    db.close();
    std::vector<uint8_t> bytes = to_bytes(read_file(scratch));
    fs::remove(scratch);
    return bytes;
}

inline std::vector<uint8_t> text_file(const fs::path& source) {
    std::string text = game_text(read_file(source), source.string());
    if (lower(source.extension().string()) == ".txr") check_txr(text, source.string());
    return to_bytes(text);
}

// The members of an archive folder in index order.
inline std::vector<Member> folder_members(const Job& job, bool tables_only, const fs::path& scratch) {
    std::vector<Member> members;
    fs::path order_file;
    PackSettings settings;
    for (const fs::path& p : job.inputs) {
        std::string name = p.filename().string();
        if (name == ".order" && p.parent_path() == job.source) {
            order_file = p;
            continue;
        }
        if (name == ".pack" && p.parent_path() == job.source) {
            settings = pack_settings(p);
            continue;
        }
        if (ends_with(name, ".flrm") && p.parent_path() != job.source) continue;
        bool table = ends_with(name, ".csv");
        if (tables_only && !table) throw BuildError(p.string(), "a data set holds tables (.csv) only");
        if (table)
            members.push_back({name.substr(0, name.size() - 4), table_file(read_file(p), p, scratch)});
        else if (ends_with(name, ".tex"))
            members.push_back({name.substr(0, name.size() - 4),
                               texture_file(read_file(p), name.substr(0, name.size() - 4), p.string())});
        else if (ends_with(name, ".mesh"))
            members.push_back(
                {name.substr(0, name.size() - 5), mesh_file(read_file(p), p.string(), scratch)});
        else if (ends_with(name, ".anim"))
            members.push_back({name.substr(0, name.size() - 5), anim_file(read_file(p), p.string())});
        else if (ends_with(name, ".wave"))
            members.push_back({name.substr(0, name.size() - 5), wave_file(read_file(p), p.string())});
        else if (ends_with(name, ".grid"))
            members.push_back({name.substr(0, name.size() - 5),
                               terrain_grid_file(read_file(p), ends_with(name, ".GR2.grid"), p.string())});
        else if (is_binary_name(name))
            members.push_back({name, to_bytes(read_file(p))});
        else
            members.push_back({name, text_file(p)});
    }
    // A member of the folder itself stands in for the one of its name taken from another
    // folder (the folder's own files come first).
    std::vector<Member> unique;
    for (Member& m : members)
        if (std::none_of(unique.begin(), unique.end(), [&](const Member& u) { return u.name == m.name; }))
            unique.push_back(std::move(m));
    members.swap(unique);
    for (Member& m : members) {
        if (settings.upper_case)
            for (char& c : m.name)
                c = char(std::toupper(static_cast<unsigned char>(c)));
        if (settings.zero_end) m.bytes.push_back(0);
    }
    std::sort(members.begin(), members.end(),
              [](const Member& a, const Member& b) { return a.name < b.name; });
    if (order_file.empty()) return members;

    std::vector<Member> ordered;
    std::vector<std::string> lines = split_lines(read_file(order_file));
    for (size_t n = 0; n < lines.size(); ++n) {
        std::string name = trim(lines[n]);
        if (name.empty()) continue;
        auto it =
            std::find_if(members.begin(), members.end(), [&](const Member& m) { return m.name == name; });
        if (it == members.end())
            throw BuildError(where(order_file.string(), int(n + 1)),
                             "no member \"" + name + "\" (or it is listed twice)");
        ordered.push_back(std::move(*it));
        members.erase(it);
    }
    if (!members.empty())
        throw BuildError(order_file.string(), "does not list the member \"" + members.front().name + "\"");
    return ordered;
}

// A data set names itself in HEADER: code (C 8) and display name (C 60), and its file is
// named after the code.
inline void check_set_header(const Job& job, const std::vector<Member>& members) {
    auto it =
        std::find_if(members.begin(), members.end(), [](const Member& m) { return m.name == "HEADER"; });
    if (it == members.end())
        throw BuildError(job.source.string(), "a data set needs the table HEADER (HEADER.csv)");
    std::string header_src = (job.source / "HEADER.csv").string();
    const std::vector<uint8_t>& image = it->bytes;
    Database db;
    db.open_mem(image.data(), true, int32_t(image.size()), header_src.c_str());
    if (db.field_offset("CODE") != 0 || db.field_width("CODE") != 8 || db.field_offset("NAME") != 8 ||
        db.field_width("NAME") != 60)
        throw BuildError(header_src, "HEADER starts with the fields CODE:C:8,NAME:C:60");
    const uint8_t* rec = db.read(1);
    if (!rec) throw BuildError(header_src, "HEADER needs a record: the set's code and name");
    std::string code = trim(std::string(reinterpret_cast<const char*>(rec), 8));
    std::string stem = job.source.filename().string();
    stem = stem.substr(0, stem.size() - 4);
    if (code != stem)
        throw BuildError(header_src, "the code \"" + code + "\" must be the set's name \"" + stem + "\"");
}

// The opinion rules compiled by the game's compiler from the same text the game folder holds.
inline std::vector<uint8_t> opinion_file(const fs::path& source) {
    std::vector<uint8_t> bytes;
    if (opinion_res.compile_text(game_text(read_file(source), source.string()), source.string().c_str(), bytes))
        throw BuildError(source.string(), "the opinion rules do not compile (see the message above)");
    return bytes;
}

inline std::vector<uint8_t> make_output(const Job& job, const fs::path& scratch) {
    switch (job.kind) {
    case JobKind::BINARY:
        return to_bytes(read_file(job.source));
    case JobKind::TEXT:
        return text_file(job.source);
    case JobKind::TEXTURE:
        return texture_file(read_file(job.source), job.output, job.source.string());
    case JobKind::MESH:
        return mesh_file(read_file(job.source), job.source.string(), scratch);
    case JobKind::MORPH: {
        const MorphSource morph = parse_morph(read_file(job.source), job.source.string());
        const fs::path mesh = job.source.parent_path() / morph.mesh;
        return morph_file(morph, read_file(mesh), mesh.string(), job.source.string());
    }
    case JobKind::BUILDING_MESH:
        return building_mesh_file(read_file(job.source), job.source.string(), scratch);
    case JobKind::FACADE:
        return facade_model_file(read_file(job.source), job.source.string(), scratch);
    case JobKind::ANIM:
        return anim_file(read_file(job.source), job.source.string());
    case JobKind::TABLE:
        return table_file(read_file(job.source), job.source, scratch);
    case JobKind::DATA_SET: {
        std::vector<Member> members = folder_members(job, true, scratch);
        check_set_header(job, members);
        return archive_image(members, false, job.source.string());
    }
    case JobKind::ARCHIVE_LONG:
    case JobKind::ARCHIVE_SHORT:
        return archive_image(folder_members(job, false, scratch), job.kind == JobKind::ARCHIVE_LONG,
                             job.source.string());
    case JobKind::WAVE:
        return wave_file(read_file(job.source), job.source.string());
    case JobKind::MUSIC:
        return music_file(read_file(job.source), job.source.string());
    case JobKind::MOVIE:
        return movie_file(read_file(job.source), job.source.string());
    case JobKind::FONT:
        return font_file(read_file(job.source), job.source.string());
    case JobKind::PALETTE:
        return palette_file(read_file(job.source), job.source.string());
    case JobKind::FLOOR_MAP:
        return floor_map_file(read_file(job.source), job.source.string());
    case JobKind::PLACE_FLOOR_MAP:
        return floor_map_text_file(read_file(job.source), job.source.string());
    case JobKind::FIRM_LAYOUT:
        return firm_layout_file(read_file(job.source), job.source.string());
    case JobKind::STOREY_BITMAP:
        return storey_bitmap_file(read_file(job.source), job.source.string());
    case JobKind::CITY_MAP:
        return city_map_file(read_file(job.source), job.source.string());
    case JobKind::SHAPE_TABLE:
    case JobKind::SHAPE_FILE: {
        std::vector<uint8_t> shapes;
        std::string table_csv;
        shape_outputs(read_file(job.source), job.source.string(), shapes, table_csv);
        return job.kind == JobKind::SHAPE_FILE ? shapes : table_file(table_csv, job.source, scratch);
    }
    case JobKind::OPINION:
        return opinion_file(job.source);
    case JobKind::VARIANT:
        return to_bytes(game_text(variant_text(read_file(job.source), job.source.string(), job.output),
                                  job.source.string()));
    }
    return {};
}

// ---- signatures and the manifest ----

inline uint64_t fnv1a(uint64_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001B3ull;
    }
    return h;
}

inline uint64_t file_hash(const fs::path& p) {
    std::string bytes = read_file(p);
    return fnv1a(0xCBF29CE484222325ull, bytes.data(), bytes.size());
}

inline std::string signature(const Job& job, const fs::path& data_dir, uint64_t builder_hash) {
    uint64_t h = fnv1a(0xCBF29CE484222325ull, &builder_hash, sizeof builder_hash);
    h = fnv1a(h, job.output.data(), job.output.size());
    for (const fs::path& p : job.inputs) {
        std::string rel = fs::relative(p, data_dir).generic_string();
        int64_t size = int64_t(fs::file_size(p));
        int64_t time = int64_t(fs::last_write_time(p).time_since_epoch().count());
        h = fnv1a(h, rel.data(), rel.size() + 1);
        h = fnv1a(h, &size, sizeof size);
        h = fnv1a(h, &time, sizeof time);
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

inline std::map<std::string, std::string> read_manifest(const fs::path& game_dir) {
    std::map<std::string, std::string> m;
    std::ifstream in(game_dir / MANIFEST_NAME, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos) m[line.substr(tab + 1)] = line.substr(0, tab);
    }
    return m;
}

inline void write_if_changed(const fs::path& target, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    if (fs::exists(target, ec) && fs::file_size(target, ec) == bytes.size() &&
        read_file(target) == std::string(bytes.begin(), bytes.end()))
        return;
    fs::create_directories(target.parent_path());
    fs::path tmp = target;
    tmp += ".mvdata-tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out) throw BuildError(tmp.string(), "cannot be written");
    }
    fs::rename(tmp, target);
}

// Builds everything that is out of date. Throws BuildError, naming the source, on bad input;
// the manifest is then left as it was, so the next run tries again.
inline BuildResult build(const fs::path& data_dir, const fs::path& game_dir, uint64_t builder_hash) {
    BuildResult result;
    std::vector<Job> jobs = plan(data_dir);
    fs::create_directories(game_dir);
    std::map<std::string, std::string> old_manifest = read_manifest(game_dir);
    std::map<std::string, std::string> manifest;
    fs::path scratch = game_dir / ".mvdata-table.tmp";

    for (const Job& job : jobs) {
        std::string sig = signature(job, data_dir, builder_hash);
        fs::path target = game_dir / job.output;
        auto old = old_manifest.find(job.output);
        if (old != old_manifest.end() && old->second == sig && fs::exists(target)) {
            ++result.up_to_date;
        } else {
            write_if_changed(target, make_output(job, scratch));
            ++result.built;
        }
        manifest[job.output] = sig;
    }

    for (const auto& [output, sig] : old_manifest) {
        if (manifest.count(output)) continue;
        std::error_code ec;
        if (fs::remove(game_dir / output, ec)) ++result.removed;
    }

    fs::path tmp = game_dir / (std::string(MANIFEST_NAME) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const auto& [output, sig] : manifest)
            out << sig << '\t' << output << '\n';
    }
    fs::rename(tmp, game_dir / MANIFEST_NAME);
    return result;
}

} // namespace mvdata
