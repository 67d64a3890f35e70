#pragma once
// A scratch folder for file tests, removed with everything in it when the test ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class FileTestDir {
public:
    FileTestDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "mvfileXXXXXX").string();
        char* made = mkdtemp(templ.data());
        EXPECT_NE(made, nullptr);
        dir = templ;
    }
    ~FileTestDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A path inside the folder, as the game would write it (backslashes allowed).
    std::string path(const std::string& name) const { return dir + "/" + name; }

    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::filesystem::path p(dir + "/" + name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void write_text(const std::string& name, const std::string& text) const {
        write(name, std::vector<uint8_t>(text.begin(), text.end()));
    }
    std::vector<uint8_t> read(const std::string& name) const {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string dir;
};
