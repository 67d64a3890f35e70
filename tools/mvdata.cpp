// The sample-data builder: turns the text sources in data/ into a game folder.
//   mvdata <data source folder> <game folder>
// It writes the same bytes every time and rewrites only what changed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
// Writes the bytes unless the file already holds exactly them.
bool write_if_changed(const fs::path& path, const std::vector<uint8_t>& bytes) {
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::vector<uint8_t> old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == bytes) return true;
        }
    }
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "mvdata: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A palette source (RESOURCE/<name>.PAL.txt: 256 lines "red green blue", # comments)
// becomes RESOURCE/<name>.RES: 8 header bytes, then 256 triples of bytes.
bool build_palette(const fs::path& src, const fs::path& dst) {
    std::ifstream in(src);
    std::vector<uint8_t> bytes(8, 0);
    std::string line;
    int line_no = 0, entries = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int rgb[3];
        if (!(fields >> rgb[0] >> rgb[1] >> rgb[2]) || entries >= 256) {
            std::fprintf(stderr, "mvdata: %s line %d: expected 256 lines of red green blue\n",
                         src.string().c_str(), line_no);
            return false;
        }
        for (int c : rgb) {
            if (c < 0 || c > 255) {
                std::fprintf(stderr, "mvdata: %s line %d: %d is not 0-255\n", src.string().c_str(), line_no,
                             c);
                return false;
            }
            bytes.push_back(uint8_t(c));
        }
        ++entries;
    }
    if (entries != 256) {
        std::fprintf(stderr, "mvdata: %s: %d entries, 256 expected\n", src.string().c_str(), entries);
        return false;
    }
    return write_if_changed(dst, bytes);
}

bool build_palettes(const fs::path& data, const fs::path& game) {
    const std::string suffix = ".PAL.txt";
    std::error_code ec;
    bool ok = true;
    for (const auto& entry : fs::directory_iterator(data / "RESOURCE", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string stem = name.substr(0, name.size() - suffix.size());
        ok = build_palette(entry.path(), game / "RESOURCE" / (stem + ".RES")) && ok;
    }
    return ok;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mvdata <data folder> <game folder>\n");
        return 2;
    }
    std::error_code ec;
    fs::create_directories(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "mvdata: cannot create %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    const fs::path data = argv[1], game = argv[2];
    if (!build_palettes(data, game)) return 1;
    return 0;
}
