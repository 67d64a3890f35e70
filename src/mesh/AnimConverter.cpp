/*
 * Turns a command line into a run of animation loads and returns how many were attempted. The
 * parsed options pick one of two routes: loose files found by a folder walk and loaded by path, or
 * members of two archives copied into memory and read from there. Either way a set lives for one
 * pass of its loop, so nothing carries over between sets except the count. The loads return no
 * result that is looked at here, so a set reported as damaged still counts.
 */
#include "mesh/AnimConverter.h"

#include "core/ErrorReport.h"
#include "core/FileMem.h"
#include "core/ResLx.h"
#include "mesh/AnimDef.h"
#include "platform/PathResolve.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

bool has_extension(const std::string& name, const char* ext) {
    // The size test keeps the subtraction from wrapping on short names and rejects a bare ".AM2";
    // ext must be four characters long, dot included.
    return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ext) == 0;
}

// Every file of folder matching the pattern, loaded as a set and freed.
int32_t load_matching(const std::filesystem::path& folder, const std::string& game_folder,
                      const std::string& pattern, bool sub_folders) {
    int32_t loaded = 0;
    std::error_code ec;
    // The listing is finished before any load or recursion, so only one directory is open at a
    // time. A folder that cannot be opened gives an empty list and adds 0.
    std::vector<std::filesystem::directory_entry> entries;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        entries.push_back(e);
    for (const auto& e : entries) {
        const std::string name = e.path().filename().string();
        if (e.is_directory(ec)) {
            // Sub-folders are entered whatever their name, as the pattern applies to files only.
            // The separator is added here because AnimDef::load joins folder and name directly.
            if (sub_folders) loaded += load_matching(e.path(), game_folder + name + "\\", pattern, true);
            continue;
        }
        if (!e.is_regular_file(ec) || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0 ||
            !has_extension(name, ".AM2"))
            continue;
        AnimDef set;
        // The extension is cut because load appends its own: "walk.AM2" is passed as "walk", and a
        // newer "walk.AMT" may be what is read.
        set.load(game_folder.c_str(), name.substr(0, name.size() - 4).c_str());
        ++loaded;
    }
    return loaded;
}

std::vector<uint8_t> member_bytes(ResLx& archive, int32_t n) {
    const uint8_t* bytes = archive.read(n);
    const int32_t size = archive.get_data_size(n);
    return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
}

} // namespace

AnimConverterOptions anim_converter_options(int argc, const char* const* argv) {
    AnimConverterOptions o;
    int names = 0;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // A lone "-" counts as a name.
        if (a[0] == '-' && a[1]) {
            // A tolerance stands right after its letter or as the next argument.
            auto value = [&]() -> float {
                // "-d0.01" and "-d 0.01" both give 0.01, while a final "-d" gives 0, not the
                // default.
                if (a[2]) return float(std::atof(a + 2));
                return i + 1 < argc ? float(std::atof(argv[++i])) : 0.0f;
            };
            switch (a[1]) {
            case 'L':
                o.pairs = true;
                break;
            case 's':
                o.sub_folders = true;
                break;
            case 'd':
                o.rotation_tolerance = value();
                break;
            case 'q':
                o.translation_tolerance = value();
                break;
            case 't':
                o.time_span = value();
                break;
            default:
                break;
            }
        } else if (names < 2) {
            o.names[names++] = a;
        }
    }
    return o;
}

int32_t anim_converter_main(int argc, const char* const* argv) {
    const AnimConverterOptions o = anim_converter_options(argc, argv);
    if (!o.pairs) {
        std::string pattern = o.names[0] ? o.names[0] : "*.AM2";
        for (char& c : pattern)
            if (c == '\\') c = '/';
        // "anim\orc\*.AM2" splits into "anim/orc/" and "*.AM2"; the folder keeps its last slash.
        const size_t slash = pattern.rfind('/');
        std::string game_folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
        const std::string file_pattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
        const std::string folder = resolve_game_path(game_folder.empty() ? "." : game_folder.c_str());
        return load_matching(folder, game_folder, file_pattern, o.sub_folders);
    }
    if (!o.names[0] || !o.names[1]) {
        error_report.fatal("please specify am2 and am3 resource files");
        return 0;
    }
    ResLx am2_archive, am3_archive;
    am2_archive.init(o.names[0], false, false);
    am3_archive.init(o.names[1], false, false);
    int32_t loaded = 0;
    // Members are numbered from 1, which leaves index 0 to mean that no bone member was found.
    for (int32_t n = 1; n <= am2_archive.count; ++n) {
        const std::string member = am2_archive.get_entry(n)->name;
        if (!has_extension(member, ".AM2")) continue;
        const std::string bones = member.substr(0, member.size() - 4) + ".AM3";
        std::vector<uint8_t> a = member_bytes(am2_archive, n);
        const int32_t b_index = am3_archive.get_index(bones.c_str());
        std::vector<uint8_t> b = b_index ? member_bytes(am3_archive, b_index) : std::vector<uint8_t>();
        // Declared after the byte vectors and so destroyed before them: the buffers outlive the
        // files opened on them.
        FileMem a_file, b_file;
        a_file.file_open_mem(a.data(), int32_t(a.size()), 0);
        std::snprintf(a_file.file_name, sizeof a_file.file_name, "%s", member.c_str());
        if (b_index) {
            b_file.file_open_mem(b.data(), int32_t(b.size()), 0);
            std::snprintf(b_file.file_name, sizeof b_file.file_name, "%s", bones.c_str());
        }
        AnimDef set;
        set.load_from_files(a_file, b_index ? &b_file : nullptr, 0);
        ++loaded;
    }
    return loaded;
}
