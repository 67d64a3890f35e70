#pragma once
// A scratch folder for file tests, removed with everything in it when the test ends, or when
// the process that made it ends through exit (a death test's child ends without destructors).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class FileTestDir {
public:
    FileTestDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "mvfileXXXXXX").string();
        char* made = mkdtemp(templ.data());
        EXPECT_NE(made, nullptr);
        dir = templ;
        if (made) remember(dir);
    }
    ~FileTestDir() {
        forget(dir);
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

private:
    // Folders still alive, with the process that made them: a forked child leaves its
    // parent's folders alone.
    struct Live {
        std::mutex lock;
        std::vector<std::pair<std::string, pid_t>> dirs;
    };
    static Live& live() {
        static Live* l = [] {
            auto* made = new Live;
            std::atexit([] {
                std::error_code ec;
                for (const auto& [path, pid] : live().dirs)
                    if (pid == getpid()) std::filesystem::remove_all(path, ec);
            });
            return made;
        }();
        return *l;
    }
    static void remember(const std::string& path) {
        Live& l = live();
        std::lock_guard<std::mutex> hold(l.lock);
        l.dirs.emplace_back(path, getpid());
    }
    static void forget(const std::string& path) {
        Live& l = live();
        std::lock_guard<std::mutex> hold(l.lock);
        std::erase_if(l.dirs, [&](const auto& d) { return d.first == path; });
    }
};
