#pragma once
// The whole of a file the code under test wrote, as text; empty when it is missing.
#include <fstream>
#include <sstream>
#include <string>

inline std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
