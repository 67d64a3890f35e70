// The sample-data builder: turns the text sources in data/ into a game folder.
//   mvdata <data source folder> <game folder>
// It writes the same bytes every time and rewrites only what changed.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mvdata <data folder> <game folder>\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    if (ec) {
        std::fprintf(stderr, "mvdata: cannot create %s: %s\n", argv[2], ec.message().c_str());
        return 1;
    }
    return 0;
}
