#pragma once
// A scratch game folder made the current folder for the test, with a writer for the
// long-name resource archives the game reads.
#include "support/TestPaths.h"
#include "core/FileTestDir.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

class GameFolder : public FileTestDir {
public:
    GameFolder() {
        char buf[4096];
        old_dir = getcwd(buf, sizeof buf) ? buf : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~GameFolder() { EXPECT_EQ(chdir(old_dir.c_str()), 0); }

    // Archive: member count, then count + 1 entries of a 34-byte name and the absolute offset of
    // the member (the last one the end of the data), then the members.
    void write_archive(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& members) {
        std::vector<uint8_t> out;
        auto put32 = [&out](int32_t v) {
            for (int i = 0; i < 4; i++)
                out.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        const int32_t n = static_cast<int32_t>(members.size());
        put32(n);
        int32_t offset = 4 + (n + 1) * 38;
        for (int32_t i = 0; i <= n; i++) {
            char entry[34] = {};
            if (i < n) std::strncpy(entry, members[i].first.c_str(), 33);
            out.insert(out.end(), entry, entry + 34);
            put32(offset);
            if (i < n) offset += static_cast<int32_t>(members[i].second.size());
        }
        for (const auto& m : members)
            out.insert(out.end(), m.second.begin(), m.second.end());
        write(name, out);
    }

    // Lines joined with the carriage return and line feed the text reader expects.
    static std::string lines(std::initializer_list<const char*> list) {
        std::string s;
        for (const char* l : list)
            s += std::string(l) + "\r\n";
        return s;
    }

    // A sample text source of data/, with the carriage-return line ends the data builder gives it.
    static std::string sample(const std::string& name) {
        const auto root = std::filesystem::path(MV_TEST_FIXTURES).parent_path().parent_path();
        std::ifstream in(root / "data" / name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::string text;
        for (char ch; in.get(ch);) {
            if (ch == '\r') continue;
            if (ch == '\n') text += '\r';
            text += ch;
        }
        return text;
    }

    std::string old_dir;
};
